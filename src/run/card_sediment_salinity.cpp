// Cards of sediment transport, bed change and salinity: the switches, the grain-size classes
// (diameters in m from the cards' mm, bed fractions, fall velocities in m/s), the capacity formula
// and its coefficients, avalanching and bed slope, constant waves, and the initial and boundary
// salinity. Each per-class list is created by one card, once.
#include <string>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "run/card_values.h"
#include "run/model.h"

namespace zan {
namespace {

// Most size classes: the per-class output datasets are labelled "01" to "10".
constexpr int kMaxSizeClasses = 10;

// The count of a per-class list card: one to ten classes.
int read_class_count(CardRead& cr) {
    int n = 0;
    card_int(cr, n);
    if (n < 1 || n > kMaxSizeClasses) {
        stop_on_card("ERROR: Invalid number of sediment size classes " + std::to_string(n) +
                         " (1 to " + std::to_string(kMaxSizeClasses) + ")",
                     cr.card);
    }
    return n;
}

// Creates a per-class list once; the card that created it is kept for the later checks.
void create_class_list(CardRead& cr, std::string& created_by, const std::string& list) {
    if (!created_by.empty()) stop_list_exists(cr, list + " (from card " + created_by + ")");
    created_by = cr.card;
}

// CONSTANT_GRAIN_SIZE and TRANSPORT_GRAIN_SIZE: one class of the given diameter (mm).
void read_single_grain_card(Model& model, CardRead& cr, bool transport_grain) {
    RunSettings& s = model.settings;
    float d = 0;
    card_real(cr, d);
    create_class_list(cr, cr.sed_diam_card, "of grain sizes");
    s.nsed = 1;
    s.single_size = true;
    s.transport_grain = transport_grain;
    s.sed_diam.resize(1);
    s.sed_diam(1) = d / 1000.0f;
}

// A list card: count n, then n values; `scale` turns the card's unit into the field's.
void read_class_list_card(Model& model, CardRead& cr, std::string& created_by,
                          const std::string& list, Array1<float>& values, float scale) {
    const int card_line = cr.file.line;
    const int n = read_class_count(cr);
    create_class_list(cr, created_by, list);
    model.settings.nsed = n;
    values.resize(n, 0.0f);
    for (int k = 1; k <= n; ++k) {
        float v = 0;
        card_real(cr, v);
        values(k) = v / scale;
    }
    // Values beyond the count would be dropped unseen: a class left out of the run, or a count
    // one short. As with the output time lists, the card stops the run.
    const int more = numbers_left_on_record(cr.file);
    if (more > 0) {
        stop_program(
            {free_line("ERROR: " + cr.file.file_name + ", line ", card_line,
                       ": " + cr.card + " gives a count of ", n, " size classes but lists ",
                       n + more, " values"),
             free_line("       The count is the number of values that follow it, here ", n + more),
             free_line("      Please check card: " + cr.card)},
            StopLog::console_and_log, StopWait::no_wait);
    }
}

void read_fall_velocity_card(Model& model, CardRead& cr) {
    RunSettings& s = model.settings;
    float w = 0;
    card_real(cr, w);
    if (s.nsed > 1) {
        stop_program(free_line("ERROR: Use SEDIMENT_FALL_VELOCITIES for multiple sediment sizes"),
                     StopLog::console_only, StopWait::wait_for_enter);
    }
    create_class_list(cr, cr.sed_wfall_card, "of fall velocities");
    s.sed_wfall.resize(s.nsed, 0.0f);
    s.sed_wfall(s.nsed) = w;
}

void read_adaptation_length_card(Model& model, CardRead& cr) {
    RunSettings& s = model.settings;
    card_real(cr, s.adaptation_length_total);
    if (s.adaptation_length_total < 1.0e-4f) {
        stop_program({free_line("ERROR: Invalid value for total-load adaptation length"),
                      free_line("      Please check card: ADAPTATION_LENGTH_TOTAL")},
                     StopLog::console_and_log, StopWait::wait_for_enter);
    }
}

void read_transport_capacity_card(Model& model, CardRead& cr) {
    std::string word;
    if (!card_word(cr, word)) return;
    const std::string head = word.substr(0, 8);
    if (head == "VAN_RIJN") {
        model.settings.transport_capacity = TransportCapacity::van_rijn;
    } else if (head == "WATANABE") {
        model.settings.transport_capacity = TransportCapacity::watanabe;
    }
}

// SEDIMENT_FALL_VEL_FORM: the formula of the fall velocities that no card gives.
void read_fall_velocity_formula_card(Model& model, CardRead& cr) {
    std::string word;
    if (!card_word(cr, word)) return;
    if (word == "SOULSBY") {
        model.sed_settings.ifallvel = FallVelocityFormula::soulsby;
    } else if (word == "WU-WANG") {
        model.sed_settings.ifallvel = FallVelocityFormula::wu_wang;
    }
}

}  // namespace

// Reads: the current card. Writes: the sediment and salinity fields of RunSettings and ifallvel
// of SedimentSettings. Called by read_card_file for every card.
bool read_sediment_salinity_card(Model& model, CardRead& cr) {
    RunSettings& s = model.settings;
    const std::string& c = cr.card;
    std::string word;
    if (c == "CALC_SEDIMENT_TRANSPORT") {
        if (card_word(cr, word) && word_begins_on(word)) {
            s.calc_sediment = true;
            write_console(free_line("Sediment Transport Activated"));
        }
    } else if (c == "CALC_MORPH_DURING_RAMP") {
        if (card_word(cr, word) && word_begins_on(word)) {
            s.calc_morph_during_ramp = true;
            write_console(free_line("Bedchange calculated during ramp period"));
        }
    } else if (c == "TRACER_BED_FRACTION") {
        card_text(cr, s.tracer_file);
        card_text(cr, s.tracer_path);
        s.tracer_on = true;
    } else if (c == "D50_DATASET") {
        card_text(cr, s.d50_dataset);
    } else if (c == "HIDING_EXPOSURE_COEFFICIENT") {
        card_real(cr, s.hiding_exposure_coefficient);
        cr.hiding_card_given = true;
    } else if (c == "TRANSPORT_CAPACITY") {
        read_transport_capacity_card(model, cr);
    } else if (c == "CONSTANT_GRAIN_SIZE") {
        read_single_grain_card(model, cr, false);
    } else if (c == "TRANSPORT_GRAIN_SIZE") {
        read_single_grain_card(model, cr, true);
    } else if (c == "MULTIPLE_GRAIN_SIZES") {
        read_class_list_card(model, cr, cr.sed_diam_card, "of grain sizes", s.sed_diam, 1000.0f);
        s.single_size = false;
    } else if (c == "MULTIPLE_GRAIN_FRACTIONS") {
        read_class_list_card(model, cr, cr.sed_frac_card, "of grain fractions", s.sed_frac, 1.0f);
        s.sed_frac_given = true;
    } else if (c == "SEDIMENT_DENSITY") {
        card_real(cr, s.sediment_density);
    } else if (c == "SEDIMENT_FALL_VEL_FORM") {
        read_fall_velocity_formula_card(model, cr);
    } else if (c == "SEDIMENT_FALL_VELOCITY") {
        read_fall_velocity_card(model, cr);
    } else if (c == "SEDIMENT_FALL_VELOCITIES") {
        read_class_list_card(model, cr, cr.sed_wfall_card, "of fall velocities", s.sed_wfall, 1.0f);
    } else if (c == "SLOPE_COEFFICIENT") {
        card_real(cr, s.slope_coefficient);
    } else if (c == "SCHMIDT_NUMBER") {
        card_real(cr, s.schmidt_number);
    } else if (c == "SEDIMENT_POROSITY") {
        card_real(cr, s.sediment_porosity);
    } else if (c == "A_COEFFICIENT_WATANABE") {
        card_real(cr, s.a_coefficient_watanabe);
    } else if (c == "BED_LOAD_SCALE_FACTOR") {
        card_real(cr, s.bed_load_scale_factor);
    } else if (c == "SUSP_LOAD_SCALE_FACTOR") {
        card_real(cr, s.susp_load_scale_factor);
    } else if (c == "MORPH_ACCEL_FACTOR") {
        card_real(cr, s.morph_accel_factor);
    } else if (c == "ADAPTATION_LENGTH_TOTAL") {
        read_adaptation_length_card(model, cr);
    } else if (c == "USE_AVALANCHING") {
        card_switch(cr, s.use_avalanching);
    } else if (c == "REPOSE_ANGLE") {
        card_real(cr, s.repose_angle);
    } else if (c == "AVALANCHE_MAXIMUM_ITERATIONS") {
        card_int(cr, s.avalanche_maximum_iterations);
    } else if (c == "USE_BEDSLOPE") {
        card_switch(cr, s.use_bedslope);
    } else if (c == "SEDIMENT_RIVER_BC") {
        if (card_word(cr, word)) {
            s.sediment_river_bc =
                word == "CLEAR_WATER" ? SedimentRiverBc::clear_water : SedimentRiverBc::equilibrium;
        }
    } else if (c == "CONSTANT_WAVE_HEIGHT") {
        card_real(cr, s.constant_wave_height);
        s.constant_waves = true;
        if (cr.constant_wave_card.empty()) cr.constant_wave_card = c;
    } else if (c == "CONSTANT_WAVE_PERIOD") {
        card_real(cr, s.constant_wave_period);
        s.constant_waves = true;
        if (cr.constant_wave_card.empty()) cr.constant_wave_card = c;
    } else if (c == "CONSTANT_WAVE_DIRECTION") {
        card_real(cr, s.constant_wave_direction);
        s.constant_waves = true;
        if (cr.constant_wave_card.empty()) cr.constant_wave_card = c;
    } else if (c == "CALC_SALINITY") {
        if (card_word(cr, word)) s.calc_salinity = word_begins_on(word);
    } else if (c == "SALINITY_IC") {
        card_real(cr, s.salinity_ic);
        s.sal_ic_constant = true;
    } else if (c == "SALINITY_IC_ASCII") {
        card_text(cr, s.salinity_ic_file);
        s.sal_ic_constant = false;
    } else if (c == "SALINITY_CELLSTRING") {
        skip_card_text(cr);
        std::string path;
        card_text(cr, path);
        s.sal_paths.push_back(path);
        s.nsal_strings += 1;
    } else {
        return false;
    }
    return true;
}

// Reads: nsed and the per-class lists. The sediment model needs every list that was given to
// have one entry per size class. Stops naming the card that gave a list of another length.
// Called by read_card_file after the last card.
void check_sediment_lists(Model& model, const CardRead& cr) {
    const RunSettings& s = model.settings;
    if (!s.calc_sediment) return;
    struct Given {
        const std::string& card;
        const Array1<float>& list;
        const char* what;
    };
    const Given lists[] = {{cr.sed_diam_card, s.sed_diam, "grain sizes"},
                           {cr.sed_frac_card, s.sed_frac, "grain fractions"},
                           {cr.sed_wfall_card, s.sed_wfall, "fall velocities"}};
    for (const Given& g : lists) {
        if (g.card.empty() || g.list.size() == s.nsed) continue;
        stop_program({free_line("ERROR: ", g.list.size(), " " + std::string(g.what) + " for ",
                                s.nsed, " sediment size classes"),
                      free_line("      Please check card: " + g.card)},
                     StopLog::console_and_log, StopWait::wait_for_enter);
    }
    check_sediment_values(model, cr);
}

}  // namespace zan
