// Cards of the turbulence model and its coefficients, the friction weights, the boundary cell
// strings (group paths in the parameter file), the wind drag and wind curve, and the block of
// tidal constituents: per constituent its speed (degrees per hour, from its keyword), amplitude
// (m) and phase (degrees).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "base/free_format.h"
#include "base/nearest_word.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "flow/wind.h"
#include "run/card_file.h"
#include "run/card_values.h"
#include "run/model.h"

namespace zan {
namespace {

void echo(const std::string& line) {
    write_console(line);
}

struct Constituent {
    const char* keyword;
    float speed;  // degrees per hour
};

constexpr Constituent kConstituents[] = {
    {"TIDAL_CONSTITUENT_M2", 28.9841f}, {"TIDAL_CONSTITUENT_S2", 30.0f},
    {"TIDAL_CONSTITUENT_N2", 28.4397f}, {"TIDAL_CONSTITUENT_K2", 30.0821f},
    {"TIDAL_CONSTITUENT_K1", 15.0411f}, {"TIDAL_CONSTITUENT_O1", 13.943f},
    {"TIDAL_CONSTITUENT_M4", 57.9682f}, {"TIDAL_CONSTITUENT_M6", 86.9523f},
};
constexpr int kMaxConstituents = 8;

void read_turbulence_model_card(Model& model, CardRead& cr) {
    std::string word;
    if (!card_word(cr, word)) return;
    TurbulenceModel& turbul = model.settings.turbul;
    if (word == "CONSTANT") {
        turbul = TurbulenceModel::constant;
    } else if (word == "FALCONER") {
        turbul = TurbulenceModel::falconer;
    } else if (word == "PARABOLIC") {
        turbul = TurbulenceModel::parabolic;
    } else if (word == "SUBGRID-WU") {
        turbul = TurbulenceModel::subgrid_wu;
    } else if (word == "MIXING-LENGTH") {
        turbul = TurbulenceModel::mixing_length;
    } else if (word == "SUBGRID") {
        turbul = TurbulenceModel::subgrid;
    }
    echo(free_line("TURBULENCE_MODEL ", word));
}

// A cell-string card: a file name that is read and not kept, then the group path, appended. A
// path given twice on cards of one kind would drive its cells twice (two rivers' discharge, two
// level strings where one was meant): it stops the run naming the card and its line.
// A MULTI_HDRIVER path may come twice when it is also a MULTI_VDRIVER path (it is then set up
// once, as a velocity string): its repeats are checked after the last card.
void append_string_path(CardRead& cr, std::vector<std::string>& paths, int& count,
                        bool once = true) {
    skip_card_text(cr);
    std::string path;
    card_text(cr, path);
    if (once && std::find(paths.begin(), paths.end(), path) != paths.end()) {
        stop_program({free_line("ERROR: The cell string " + trim_trailing_blanks(path) +
                                " is given twice: card " + cr.card + " can name a string once"),
                      free_line("       File " + cr.file.file_name + ", line ", cr.file.line)},
                     StopLog::console_and_log, StopWait::no_wait);
    }
    paths.push_back(path);
    count += 1;
}

// WIND_INPUT_CURVE: the wind reader takes the card's record itself and loads the curve from the
// parameter file at once, so PARAMS_FILE must stand before it.
void read_wind_curve_card(Model& model, CardRead& cr) {
    if (cr.wind_curve_read) stop_list_exists(cr, "of wind curve values");
    if (!cr.params_file_given) {
        stop_on_card(
            "ERROR: WIND_INPUT_CURVE must follow PARAMS_FILE, which names the file of "
            "the wind curve",
            "WIND_INPUT_CURVE");
    }
    cr.wind_curve_read = true;
    read_wind_curve(model, cr.file.record);
    echo(free_line("Wind time series read"));
    model.settings.wind_curve_on = true;
}

// A line of the tidal block whose first word is neither a constituent keyword nor the end line:
// a misspelt constituent would take some other constituent's speed, and a misspelt end line
// would read the next card's keyword as an amplitude. Stops naming the line, the word and the
// keyword meant when one is close (console and run log).
[[noreturn]] void stop_unknown_constituent(const CardRead& cr, const std::string& word) {
    std::vector<std::string_view> words;
    for (const Constituent& con : kConstituents) words.emplace_back(con.keyword);
    words.emplace_back("TIDAL_CONSTITUENTS_END");
    const NearestWord best = find_nearest_word(to_upper_case(word), words);
    std::vector<std::string> lines = {
        free_line("ERROR: " + cr.file.file_name + ", line ", cr.file.line,
                  ": " + word + " is no tidal constituent keyword nor TIDAL_CONSTITUENTS_END")};
    if (best.distance <= 3) {
        lines.push_back(free_line("       Did you mean " + std::string(best.word) + "?"));
    }
    lines.push_back(
        free_line("       The constituents are TIDAL_CONSTITUENT_ followed by M2, S2, "
                  "N2, K2, K1, O1, M4 or M6"));
    stop_program(lines, StopLog::console_and_log, StopWait::no_wait);
}

}  // namespace

// Reads: the card file from the TIDAL_CONSTITUENTS_BEGIN record on. Writes: ntidc and the slots
// tidc_speed (degrees/h), tidc_amp (m), tidc_phase (degrees) of BoundaryStrings. Up to eight
// constituent lines, each a constituent keyword, its amplitude and phase; any other first word
// stops the run. Returns with the end line unread (the card loop drops it), after the eighth
// line, or at the end of the file. Called by read_card_file.
void read_tidal_constituents(Model& model, CardRead& cr) {
    BoundaryStrings& b = model.bnd_strings;
    b.ntidc = 0;
    const std::string block_card = cr.card;
    for (int k = 1; k <= kMaxConstituents; ++k) {
        start_free_list(cr.file);
        std::string word;
        const FreeRead st = read_free_text(cr.file, word);
        if (st == FreeRead::bad_value) step_back_record(cr.file);  // the card loop reports it
        if (st != FreeRead::ok) return;
        step_back_record(cr.file);
        float speed = 0.0f;
        bool known = false;
        for (const Constituent& con : kConstituents) {
            if (word == con.keyword) {
                speed = con.speed;
                known = true;
            }
        }
        if (!known && word == "TIDAL_CONSTITUENTS_END") return;
        if (!known) stop_unknown_constituent(cr, word);
        b.ntidc = k;
        b.tidc_speed[k] = speed;
        cr.card = word;
        start_free_list(cr.file);
        std::string again;
        card_text(cr, again);
        card_real(cr, b.tidc_amp[k]);
        card_real(cr, b.tidc_phase[k]);
        cr.card = block_card;
    }
}

// Reads: the current card. Writes: the turbulence, friction and wind fields of RunSettings, the
// paths and counts of BoundaryStrings, the tidal constituents, the wind curve (through
// read_wind_curve). Called by read_card_file for every card.
bool read_flow_boundary_card(Model& model, CardRead& cr) {
    RunSettings& s = model.settings;
    BoundaryStrings& b = model.bnd_strings;
    const std::string& c = cr.card;
    if (c == "ANEMOMETER_HEIGHT") {
        if (cr.wind_curve_read) stop_after_wind_curve(c);
        card_real(cr, s.anemometer_height);
        echo(free_line("Anemometer Height ", s.anemometer_height, " m"));
    } else if (c == "TURBULENCE_MODEL") {
        read_turbulence_model_card(model, cr);
    } else if (c == "VISCOSITY_COEF_WAVE_BREAKING" || c == "EDDY_VISCOSITY_WAVE") {
        card_real(cr, s.eddy_viscosity_wave);
    } else if (c == "EDDY_VISCOSITY_CONSTANT") {
        card_real(cr, s.viscos);
    } else if (c == "EDDY_VISCOSITY_BOTTOM") {
        card_real(cr, s.cvisbot);
    } else if (c == "EDDY_VISCOSITY_HORIZ") {
        card_real(cr, s.eddy_viscosity_horiz);
    } else if (c == "WAVE_BOTTOM_FRICTION_COEF") {
        card_real(cr, s.wave_bottom_friction_coef);
    } else if (c == "HDRIVER_CELLSTRING") {
        append_string_path(cr, b.hdriver_path, b.nhdriver);
    } else if (c == "QDRIVER_CELLSTRING") {
        append_string_path(cr, b.qdriver_path, b.nqdriver);
    } else if (c == "CROSS-SHORE_CELLSTRING") {
        append_string_path(cr, b.xshore_path, b.nxshore);
    } else if (c == "MULTI_HDRIVER_CELLSTRING") {
        append_string_path(cr, b.multih_path, b.nmultih, false);
    } else if (c == "MULTI_VDRIVER_CELLSTRING") {
        append_string_path(cr, b.multiv_path, b.nmultiv);
    } else if (c == "WIND_DRAG_COEFFICIENT") {
        card_real(cr, s.wind_drag_coefficient);
    } else if (c == "WIND_INPUT_CURVE") {
        read_wind_curve_card(model, cr);
    } else if (c == "TIDAL_CONSTITUENTS_BEGIN") {
        read_tidal_constituents(model, cr);
        b.tide_block_read = true;
        echo(free_line("Tidal Constituents read"));
    } else if (c == "TIDAL_CELLSTRING") {
        skip_card_text(cr);
        card_text(cr, b.tidal_path);
        b.tidal_string_given = true;
    } else if (c == "USE_WALL_FRICTION_TERMS") {
        std::string word;
        card_word(cr, word);
    } else {
        return false;
    }
    return true;
}

}  // namespace zan
