// The wave simulation file.
//
// Record 1, fixed columns: 1-6 the model keyword, 9-23 x0, 24-38 y0, 39-53 azimuth (degrees),
// each an F15.5 field. With the model keyword ZAN (first three columns), KALBO (five) or TORVEK
// (six), records 2 onward name files: columns 1-6 a file keyword, the name from column 7 (outer
// blanks trimmed, kept whole). Every name but selhts_file is then placed in the simulation file's
// directory: dir (up to its last "/") followed by the name's own last path component.
#include "wave/sim_file.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "base/console.h"
#include "base/fixed_field.h"
#include "base/free_format.h"
#include "wave/wave_input.h"

namespace zan {
namespace {

std::string trim_blanks(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The name a keyword field selects, or null for a record to skip.
std::string* name_for_keyword(WaveFileNames& n, const std::string& key) {
    auto starts = [&](const char* k) {
        return key.compare(0, std::char_traits<char>::length(k), k) == 0;
    };
    if (starts("OPTS")) return &n.opts_file;
    if (starts("DEP")) return &n.dep_file;
    if (starts("CURR")) return &n.curr_file;
    if (starts("SPEC")) return &n.spec_file;
    if (starts("WAVE")) return &n.wave_file;
    if (starts("OBSE")) return &n.obse_file;
    if (starts("NEST")) return &n.nest_file;
    if (starts("BREAK")) return &n.break_file;
    if (starts("RADS")) return &n.rads_file;
    if (starts("STRUC")) return &n.struc_file;
    if (starts("SUR") || starts("ETA")) return &n.eta_file;
    if (starts("MUD")) return &n.mud_file;
    if (starts("FRIC")) return &n.fric_file;
    if (starts("FREF")) return &n.fref_file;
    if (starts("BREF")) return &n.bref_file;
    if (starts("WIND")) return &n.wind_file;
    if (starts("XMDF")) return &n.h5_out_file;
    return nullptr;
}

void place_in_directory(WaveFileNames& n, const std::string& dir) {
    for (std::string* s :
         {&n.opts_file, &n.dep_file, &n.curr_file, &n.spec_file, &n.wave_file, &n.obse_file,
          &n.nest_file, &n.break_file, &n.rads_file, &n.struc_file, &n.eta_file, &n.mud_file,
          &n.fric_file, &n.fref_file, &n.bref_file, &n.wind_file, &n.h5_out_file}) {
        *s = dir + last_component(*s);
    }
}

// Records 2 onward of a file whose record 1 (`rec`, byte-order mark removed) starts with a model
// keyword that names files, then the directory rule.
void read_name_records(FreeReader& r, const std::string& rec, const std::string& name,
                       WaveFileNames& n) {
    std::string model_key = rec.substr(0, 6);
    model_key.resize(6, ' ');
    if (model_key == "TORVEK" || model_key.compare(0, 5, "KALBO") == 0 ||
        model_key.compare(0, 3, "ZAN") == 0) {
        std::string line;
        while (read_free_record(r, line) == FreeRead::ok) {
            std::string key = line.substr(0, 6);
            key.resize(6, ' ');
            std::string* target = name_for_keyword(n, key);
            if (!target) continue;
            *target = line.size() > 6 ? trim_blanks(line.substr(6)) : std::string();
        }
    }
    const size_t slash = name.rfind('/');
    place_in_directory(n, slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
}

}  // namespace

std::string get_sim_file_name(const RunControl& run) {
    const std::string& name = run.sim_file;
    if (name == "none") return name;
    if (!wave_file_exists(name)) {
        write_console(std::string("!ERROR - Simulation file \"") + name +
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
    read_name_records(r, rec, name, n);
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
        read_name_records(r, rec, name, n);
    }
    close_free_reader(r);
    return n;
}

}  // namespace zan
