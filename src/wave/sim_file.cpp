// The wave simulation file.
//
// Record 1, fixed columns: 1-6 the model keyword, 9-23 x0, 24-38 y0, 39-53 azimuth (degrees),
// each an F15.5 field. With the model keyword ZAN (first three columns), KALBO (five) or TORVEK
// (six), records 2 onward name files: columns 1-6 a file keyword, the name from column 7 (outer
// blanks trimmed, kept whole). Every name but selhts_file is then taken from the simulation file's
// directory: dir (up to its last "/") followed by the name as written, its folders kept; an
// absolute name stands as it is.
#include "wave/sim_file.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/console.h"
#include "base/fixed_field.h"
#include "base/free_format.h"
#include "base/nearest_word.h"
#include "wave/wave_input.h"

namespace zan {
namespace {

std::string trim_blanks(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The file keywords, compared with the leading characters of the keyword field in this order
// (the first match wins), and the name each sets.
struct NameKeyword {
    const char* key;
    std::string WaveFileNames::*name;
};
const NameKeyword kNameKeywords[] = {
    {"OPTS", &WaveFileNames::opts_file}, {"DEP", &WaveFileNames::dep_file},
    {"CURR", &WaveFileNames::curr_file}, {"SPEC", &WaveFileNames::spec_file},
    {"WAVE", &WaveFileNames::wave_file}, {"OBSE", &WaveFileNames::obse_file},
    {"NEST", &WaveFileNames::nest_file}, {"BREAK", &WaveFileNames::break_file},
    {"RADS", &WaveFileNames::rads_file}, {"STRUC", &WaveFileNames::struc_file},
    {"SUR", &WaveFileNames::eta_file},   {"ETA", &WaveFileNames::eta_file},
    {"MUD", &WaveFileNames::mud_file},   {"FRIC", &WaveFileNames::fric_file},
    {"FREF", &WaveFileNames::fref_file}, {"BREF", &WaveFileNames::bref_file},
    {"WIND", &WaveFileNames::wind_file}, {"XMDF", &WaveFileNames::h5_out_file}};
constexpr std::string_view kKeywordWords[] = {"OPTS", "DEP",   "CURR", "SPEC",  "WAVE", "OBSE",
                                              "NEST", "BREAK", "RADS", "STRUC", "SUR",  "ETA",
                                              "MUD",  "FRIC",  "FREF", "BREF",  "WIND", "XMDF"};

// The keyword a keyword field selects, or null for a record to skip.
const NameKeyword* keyword_of_field(const std::string& field) {
    for (const NameKeyword& k : kNameKeywords) {
        if (field.compare(0, std::char_traits<char>::length(k.key), k.key) == 0) return &k;
    }
    return nullptr;
}

// The names held, never opened: a record without a name loses nothing.
bool name_is_held_only(const NameKeyword& k) {
    return k.name == &WaveFileNames::wind_file || k.name == &WaveFileNames::h5_out_file;
}

// A name as the run opens it: taken from the simulation file's directory `dir` (up to its last
// "/"), folders and blanks kept; an absolute name stands as it is.
std::string in_directory(const std::string& dir, const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    return dir + name;
}

void place_in_directory(WaveFileNames& n, const std::string& dir) {
    for (std::string* s : {&n.opts_file, &n.dep_file, &n.curr_file, &n.spec_file, &n.wave_file,
                           &n.obse_file, &n.nest_file, &n.break_file, &n.rads_file, &n.struc_file,
                           &n.eta_file, &n.mud_file, &n.fric_file, &n.fref_file, &n.bref_file,
                           &n.wind_file, &n.h5_out_file, &n.flow_curr_file, &n.flow_eta_file}) {
        *s = in_directory(dir, *s);
    }
}

// A record whose keyword field matches no keyword is passed over; when its first word is one
// slip (or a swap of two letters, or letter case) from a keyword, it is a misspelt keyword, and a
// name the run would have taken goes unread: warned, with the keyword meant. A record that names
// nothing near a keyword is a comment.
void warn_of_unknown_keyword(const std::string& file, int line_no, const std::string& line,
                             const std::string& field) {
    std::string word = field.substr(0, field.find(' '));
    if (word.empty()) return;
    std::string upper = word;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string upper_field = field;
    for (char& ch : upper_field)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (const NameKeyword* k = keyword_of_field(upper_field)) {
        write_console_and_log(
            {free_line(
                 "WARNING: Simulation file " + file + ", line ", line_no,
                 ": \"" + trim_blanks(line) + "\" names no wave file; the line is passed over"),
             free_line("         File keywords are written in capitals: " + std::string(k->key))});
        return;
    }
    const NearestWord near = find_nearest_word(upper, kKeywordWords);
    bool swapped = false;
    if (upper.size() == near.word.size()) {
        for (size_t c = 0; c + 1 < upper.size() && !swapped; ++c) {
            std::string t = upper;
            std::swap(t[c], t[c + 1]);
            swapped = t == near.word;
        }
    }
    if (near.word.empty() || ((near.distance > 1 || near.tied) && !swapped)) return;
    const std::string hint = "Did you mean " + std::string(near.word) + "?";
    write_console_and_log(
        {free_line("WARNING: Simulation file " + file + ", line ", line_no,
                   ": \"" + trim_blanks(line) + "\" names no wave file; the line is passed over"),
         free_line("         " + hint)});
}

// A keyword field (columns 1-6) that holds the start of the name as well ("DEP de" of "DEP
// dep.in"): the name is read from column 7, without its first characters.
void warn_of_name_in_keyword_field(const std::string& file, int line_no, const std::string& field,
                                   const std::string& written) {
    const size_t blank = field.find(' ');
    if (blank == std::string::npos || field.find_first_not_of(' ', blank) == std::string::npos)
        return;
    write_console_and_log(
        {free_line("WARNING: Simulation file " + file + ", line ", line_no,
                   ": the keyword field (columns 1-6) \"" + field +
                       "\" holds the start of the name; the name is read from column 7: \"" +
                       written + "\""),
         free_line("         A file keyword and the blanks after it fill columns 1-6; the name "
                   "starts in column 7")});
}

// Records 2 onward of a file whose record 1 (`rec`, byte-order mark removed) starts with a model
// keyword that names files, then the directory rule. With `tell`, the records that are not taken
// as written are warned of, and a record of a file the run opens that names no file stops the
// run; without it (the names alone, before the set-up) such a record keeps the default name.
void read_name_records(FreeReader& r, const std::string& rec, const std::string& name,
                       WaveFileNames& n, bool tell) {
    std::string model_key = rec.substr(0, 6);
    model_key.resize(6, ' ');
    if (model_key == "TORVEK" || model_key.compare(0, 5, "KALBO") == 0 ||
        model_key.compare(0, 3, "ZAN") == 0) {
        std::string line;
        while (read_free_record(r, line) == FreeRead::ok) {
            std::string field = line.substr(0, 6);
            field.resize(6, ' ');
            const NameKeyword* k = keyword_of_field(field);
            if (!k) {
                if (tell) warn_of_unknown_keyword(name, r.line, line, field);
                continue;
            }
            const std::string written = line.size() > 6 ? trim_blanks(line.substr(6)) : "";
            if (written.empty()) {
                if (!tell) continue;
                if (!name_is_held_only(*k)) {
                    stop_wave(free_line("ERROR: Simulation file " + name + ", line ", r.line,
                                        ": the record " + std::string(k->key) +
                                            " names no file (the name starts in column 7)"));
                }
                write_console_and_log(free_line("WARNING: Simulation file " + name + ", line ",
                                                r.line,
                                                ": the record " + std::string(k->key) +
                                                    " names no file; the line is passed over"));
                continue;
            }
            if (tell) warn_of_name_in_keyword_field(name, r.line, field, written);
            n.*(k->name) = written;
            n.given.push_back({k->name, k->key, written, r.line});
        }
    }
    const size_t slash = name.rfind('/');
    place_in_directory(n, slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
}

// The keyword that sets a name (ETA for the water-level file).
std::string keyword_of_name(std::string WaveFileNames::*name) {
    std::string key;
    for (const NameKeyword& k : kNameKeywords)
        if (k.name == name) key = k.key;
    return key;
}

}  // namespace

std::string get_sim_file_name(const RunControl& run) {
    const std::string& name = run.sim_file;
    if (name == "none") return name;
    if (!wave_file_exists(name)) {
        write_console_and_log(std::string("!ERROR - Simulation file \"") + name +
                              "\" not found, use defaults.");
        return "none";
    }
    return name;
}
namespace {

// A fixed-column real written without a decimal point reads with the five decimals its layout
// implies: an azimuth written "30" is 0.0003 degrees. The run goes on with that value; the
// warning (console and run log) names the field, what was written and what was read.
void warn_implied_decimals(const std::string& rec, int first, const char* what, float value,
                           const std::string& file) {
    if (rec.size() < static_cast<size_t>(first) || value == 0.0f) return;
    const std::string text = trim_blanks(rec.substr(static_cast<size_t>(first - 1), 15));
    if (text.empty() || text.find('.') != std::string::npos) return;
    write_console_and_log(
        {free_line("WARNING: Simulation file " + file + ", line 1: " + what + " \"" + text +
                       "\" (columns ",
                   first, "-", first + 14, ") has no decimal point and reads as ", value),
         free_line("         A number in these fixed columns without a decimal point has 5 "
                   "implied decimals: write ",
                   text, ".0")});
}

}  // namespace

void read_sim_file(Model& m, const std::string& name) {
    WaveFileNames& n = m.wave_names;
    n = WaveFileNames{};
    n.sim_file = name;
    if (name == "none") return;
    FreeReader r;
    open_wave_file_or_stop(r, name, "simulation");
    std::string rec;
    if (read_free_record(r, rec) != FreeRead::ok) return;  // empty file: defaults stand
    // A UTF-8 byte-order mark written by an editor is not part of the model keyword.
    if (rec.compare(0, 3, "\xEF\xBB\xBF") == 0) rec.erase(0, 3);
    const struct {
        int first;
        float* value;
        const char* what;
    } fields[] = {{9, &m.wave_grid.x0, "x0"},
                  {24, &m.wave_grid.y0, "y0"},
                  {39, &m.wave_grid.azimuth, "azimuth"}};
    // The placement bounds: world coordinates the nesting output's 15-column fields hold with
    // the grid added, and an azimuth of at most one turn either way.
    const float limit[] = {1e10f, 1e10f, 360.0f};
    int field = 0;
    for (const auto& f : fields) {
        const float bound = limit[field++];
        const bool read = read_fixed_real(rec, f.first, 15, 5, *f.value);
        // A field beyond the single-precision range reads as an infinity: refused as well.
        if (!read || !std::isfinite(*f.value)) {
            const std::string text =
                rec.size() >= static_cast<size_t>(f.first)
                    ? trim_blanks(rec.substr(static_cast<size_t>(f.first - 1), 15))
                    : std::string();
            const std::string why = read ? "is out of range for a single-precision real number"
                                         : "is not a real number";
            stop_wave({free_line("ERROR: Cannot read " + std::string(f.what) + ": \"" + text +
                                 "\" " + why),
                       free_line("       File " + name + ", line ", 1)});
        }
        if (std::fabs(*f.value) > bound) {
            stop_wave(free_line("ERROR: Simulation file " + name + ": " + f.what + " = ", *f.value,
                                " lies outside -", bound, " to ", bound));
        }
        warn_implied_decimals(rec, f.first, f.what, *f.value, name);
    }
    read_name_records(r, rec, name, n, true);
    close_free_reader(r);
}

WaveFileNames read_sim_file_names(const std::string& name) {
    WaveFileNames n;
    FreeReader r;
    if (name == "none" || !wave_file_exists(name) || !open_free_file(r, name)) return n;
    n.sim_file = name;
    std::string rec;
    if (read_free_record(r, rec) == FreeRead::ok) {
        if (rec.compare(0, 3, "\xEF\xBB\xBF") == 0) rec.erase(0, 3);
        read_name_records(r, rec, name, n, false);
    }
    close_free_reader(r);
    return n;
}

std::string given_name_origin(const WaveFileNames& n, std::string WaveFileNames::*name) {
    const WaveFileNames::Given* given = nullptr;
    for (const WaveFileNames::Given& g : n.given)
        if (g.name == name) given = &g;
    if (!given) return std::string();
    return free_line(given->keyword + " \"" + given->written + "\", simulation file " + n.sim_file +
                         ", line ",
                     given->line)
        .substr(1);
}

bool name_is_given(const WaveFileNames& n, std::string WaveFileNames::*name) {
    return !given_name_origin(n, name).empty();
}

void warn_of_missing_wave_input(const WaveFileNames& n, std::string WaveFileNames::*name,
                                const std::string& kind, const std::string& why,
                                const std::string& without) {
    const std::string origin = given_name_origin(n, name);
    write_console_and_log({free_line("WARNING: The " + kind + " file " + n.*name + " " + why +
                                     (origin.empty() ? std::string() : " (" + origin + ")")),
                           free_line("         " + without)});
}

void open_wave_input_or_stop(FreeReader& r, const WaveFileNames& n,
                             std::string WaveFileNames::*name, const std::string& kind) {
    const std::string& path = n.*name;
    if (open_free_file(r, path)) return;
    const std::string why = wave_file_exists(path) ? "it cannot be read" : "no such file";
    const std::string origin = given_name_origin(n, name);
    std::string where;
    if (!origin.empty()) {
        where = origin;
    } else if (n.sim_file != "none") {
        where = "the default name: simulation file " + n.sim_file + " has no " +
                keyword_of_name(name) + " record";
    } else {
        where = "the default name: no simulation file";
    }
    stop_wave({free_line("ERROR: Cannot open the " + kind + " file " + path),
               free_line("       (" + where + "): " + why)});
}

}  // namespace zan
