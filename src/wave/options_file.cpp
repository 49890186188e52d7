// The options file.
//
// Positional layout: line 1 holds, in free format, iprp icur ibk irs kout ibnd iwet ibf iark
// iarkr akap bf ark arkr iwvbk nonln igrav isolv ixmdf iproc. Keyword layout (a "!" in columns
// 1-150 of line 1): lines "value !name", read from line 1 again, at most 50 lines; blank lines
// are passed over and the first other line without a "!" ends the options and begins the station
// lists. Then kout lines "i j", one line nout, nout lines "i j" (input orientation).
//
// Lines the reader does not use warn on the console and in the run log, naming the file, the line
// and its text: an option line whose "!" names no keyword (a misspelt "!ibk" for "!ibre", with the
// keyword meant when one is clearly nearest; a line that begins with "!" and names nothing near a
// keyword is taken as a comment and passed over quietly), and lines after the last nesting point.
#include "wave/options_file.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "base/nearest_word.h"
#include "base/trim_blanks.h"
#include "wave/wave_bounds.h"
#include "wave/wave_input.h"

namespace zan {
namespace {

enum class OptionKind { integer, real };

struct OptionKey {
    const char* key;
    OptionKind kind;
    int WaveOptions::*int_field;
    float WaveOptions::*real_field;
};

const OptionKey kOptionKeys[] = {
    {"!iprp", OptionKind::integer, &WaveOptions::iprp, nullptr},
    {"!icur", OptionKind::integer, &WaveOptions::icur, nullptr},
    {"!ibre", OptionKind::integer, &WaveOptions::ibk, nullptr},
    {"!irs", OptionKind::integer, &WaveOptions::irs, nullptr},
    {"!kout", OptionKind::integer, &WaveOptions::kout, nullptr},
    {"!ibnd", OptionKind::integer, &WaveOptions::ibnd, nullptr},
    {"!iwet", OptionKind::integer, &WaveOptions::iwet, nullptr},
    {"!ibf", OptionKind::integer, &WaveOptions::ibf, nullptr},
    {"!iark", OptionKind::integer, &WaveOptions::iark, nullptr},
    {"!iarkr", OptionKind::integer, &WaveOptions::iarkr, nullptr},
    {"!akap", OptionKind::real, nullptr, &WaveOptions::akap},
    {"!bf", OptionKind::real, nullptr, &WaveOptions::bf},
    {"!ark", OptionKind::real, nullptr, &WaveOptions::ark},
    {"!arkr", OptionKind::real, nullptr, &WaveOptions::arkr},
    {"!iwvb", OptionKind::integer, &WaveOptions::iwvbk, nullptr},
    {"!nonln", OptionKind::integer, &WaveOptions::nonln, nullptr},
    {"!igrav", OptionKind::integer, &WaveOptions::igrav, nullptr},
    {"!isolv", OptionKind::integer, &WaveOptions::isolv, nullptr},
};

// The keywords' names without their "!", the words a misspelt keyword is compared with.
const std::string_view kOptionKeyNames[] = {"iprp", "icur", "ibre", "irs",   "kout",  "ibnd",
                                            "iwet", "ibf",  "iark", "iarkr", "akap",  "bf",
                                            "ark",  "arkr", "iwvb", "nonln", "igrav", "isolv"};

// Options written by a name that is not their keyword: ibk and iwvbk have shorter keywords,
// ixmdf and iproc have none and keep their defaults in the keyword layout.
struct OptionAlias {
    const char* name;
    const char* key;  // nullptr: no keyword
    int WaveOptions::*field;
};
const OptionAlias kOptionAliases[] = {{"ibk", "!ibre", &WaveOptions::ibk},
                                      {"iwvbk", "!iwvb", &WaveOptions::iwvbk},
                                      {"ixmdf", nullptr, &WaveOptions::ixmdf},
                                      {"iproc", nullptr, &WaveOptions::iproc}};

bool is_blank_line(const std::string& s) {
    return s.find_first_not_of(" \t") == std::string::npos;
}

// Whether keyword k occurs in the line at a start column 1..145 (with "!iark" and "!ark" not
// followed by "r").
bool line_has_key(const std::string& line, const char* k) {
    const size_t len = std::strlen(k);
    const bool no_r = std::strcmp(k, "!iark") == 0 || std::strcmp(k, "!ark") == 0;
    for (size_t c = 0; c < 145 && c + len <= line.size(); ++c) {
        if (line.compare(c, len, k) != 0) continue;
        if (no_r && c + len < line.size() && line[c + len] == 'r') continue;
        return true;
    }
    return false;
}

// The word written after the first "!" of a line (blanks after the "!" passed over), lower case.
std::string word_after_mark(const std::string& line) {
    size_t c = line.find('!');
    if (c == std::string::npos) return {};
    c = line.find_first_not_of(" \t", c + 1);
    std::string word;
    for (; c != std::string::npos && c < line.size(); ++c) {
        const unsigned char ch = static_cast<unsigned char>(line[c]);
        if (!std::isalnum(ch) && ch != '_') break;
        word += static_cast<char>(std::tolower(ch));
    }
    return word;
}

// The hint for a word that is no keyword: the keyword of an option named by its own name, or the
// keyword one slip away (letter case aside) when no other is as near; none otherwise.
std::optional<std::string> keyword_hint(const std::string& word) {
    if (word.empty()) return std::nullopt;
    for (const OptionAlias& a : kOptionAliases) {
        if (word != a.name) continue;
        if (a.key) return std::string("         The keyword of option ") + a.name + " is " + a.key;
        return std::string("         Option ") + a.name +
               " has no keyword: it keeps its default, " + free_int(WaveOptions{}.*a.field) +
               ", in this layout (the positional layout sets it)";
    }
    const NearestWord n = find_nearest_word(word, kOptionKeyNames);
    if (n.distance > 1 || n.tied) return std::nullopt;
    return "         Did you mean !" + std::string(n.word) + "?";
}

// An option line that sets nothing: warns naming the file, the line and its text, with the
// keyword meant when one is clear. A line that begins with "!" and names nothing near a keyword
// is a comment.
void warn_unused_option_line(const std::string& file, int line_no, const std::string& line) {
    const std::optional<std::string> hint = keyword_hint(word_after_mark(line));
    if (line.find_first_not_of(" \t") == line.find('!') && !hint) return;
    std::vector<std::string> lines = {
        free_line("WARNING: Options file " + file + ", line ", line_no,
                  ": \"" + trim_trailing_blanks(line) + "\" names no option; the line is ignored")};
    if (hint) lines.push_back(free_line(*hint));
    write_console_and_log(lines);
}

void read_positional_options(WaveOptions& o, const std::string& name, const std::string& line1) {
    FreeReader t;
    open_free_text(t, name, line1);
    start_free_list(t);
    struct Positional {
        const char* name;
        int* i;
        float* f;
    };
    const Positional order[] = {
        {"iprp", &o.iprp, nullptr},   {"icur", &o.icur, nullptr},   {"ibk", &o.ibk, nullptr},
        {"irs", &o.irs, nullptr},     {"kout", &o.kout, nullptr},   {"ibnd", &o.ibnd, nullptr},
        {"iwet", &o.iwet, nullptr},   {"ibf", &o.ibf, nullptr},     {"iark", &o.iark, nullptr},
        {"iarkr", &o.iarkr, nullptr}, {"akap", nullptr, &o.akap},   {"bf", nullptr, &o.bf},
        {"ark", nullptr, &o.ark},     {"arkr", nullptr, &o.arkr},   {"iwvbk", &o.iwvbk, nullptr},
        {"nonln", &o.nonln, nullptr}, {"igrav", &o.igrav, nullptr}, {"isolv", &o.isolv, nullptr},
        {"ixmdf", &o.ixmdf, nullptr}, {"iproc", &o.iproc, nullptr}};
    // A null item or a slash keeps a value and the read goes on; the end of the line or a value
    // that cannot be read leaves the rest at their defaults, without the iproc rule. An
    // unreadable value is reported, with the default its option keeps.
    for (const Positional& p : order) {
        const FreeRead s = p.i ? read_free_int(t, *p.i) : read_free_real(t, *p.f);
        if (s == FreeRead::end_of_file) return;
        if (s == FreeRead::bad_value) {
            const std::string taken = p.i ? free_int(*p.i) : free_real(*p.f);
            write_console_and_log(free_line("*** options file " + name + ": \"" + t.error_item +
                                            "\" is not " + t.error_kind + "; " + p.name +
                                            " and the options after it keep their defaults (" +
                                            p.name + " = " + taken + ") ***"));
            return;
        }
    }
    if (o.iproc == 0 || o.isolv != 1) o.iproc = 1;
}

void read_keyword_options(WaveOptions& o, FreeReader& r) {
    // Back to line 1: the reader is reopened on the same file.
    const std::string name = r.file_name;
    close_free_reader(r);
    open_wave_file_or_stop(r, name, "options");
    std::string line;
    for (int n = 0; n < wave_max_option_lines; ++n) {
        if (read_free_record(r, line) != FreeRead::ok) return;
        if (line.size() > static_cast<size_t>(wave_option_columns))
            line.resize(wave_option_columns);
        if (is_blank_line(line)) continue;
        if (line.find('!') == std::string::npos) {
            step_back_record(r);  // the first station line
            return;
        }
        bool used = false;
        for (const OptionKey& k : kOptionKeys) {
            if (!line_has_key(line, k.key)) continue;
            used = true;
            FreeReader t;
            open_free_text(t, name, line);
            start_free_list(t);
            const FreeRead s = k.kind == OptionKind::integer ? read_free_int(t, o.*k.int_field)
                                                             : read_free_real(t, o.*k.real_field);
            if (s == FreeRead::end_of_file || s == FreeRead::bad_value) {
                t.error_line = r.line;
                stop_wave_read(t, s, std::string("the option ") + (k.key + 1));
            }
        }
        if (!used) warn_unused_option_line(name, r.line, line);
    }
}

void check_wave_options(WaveOptions& o, const std::string& name) {
    if (o.akap > 4.0f) {
        o.akap = 4.0f;
        write_console_and_log("*** diffraction coef akap > 4, reset to 4 ***");
    }
    if (o.bf > 1.0f) {
        o.bf = 1.0f;
        write_console_and_log("*** bottom friction coef bf > 1, reset to 1 ***");
    }
    if (o.ibf == 0) o.bf = 0.0f;
    if (o.ark > 1.0f) {
        o.ark = 1.0f;
        write_console_and_log("*** norm reflect index ark > 1, reset to 1 ***");
    }
    if (o.arkr > 1.0f) {
        o.arkr = 1.0f;
        write_console_and_log("*** sea reflect index arkr > 1, reset to 1 ***");
    }
    if (o.isolv < 0 || o.isolv > 2) {
        o.isolv = 0;
        write_console_and_log("*** linear solver isolv not 0-2, reset to 0 ***");
    }
    if (o.ibnd < 0) {
        o.ibnd = 1;
        write_console_and_log("*** nested boundary ibnd < 0, reset to 1 ***");
    }
    if (o.kout < 0 || o.kout > wave_max_stations) {
        stop_wave(free_line("ERROR: Options file ", name, ": kout = ", o.kout,
                            " output stations, allowed 0 to ", wave_max_stations));
    }
    // The switches' documented values (iprp: -1 fast mode, 1 no wind, 2 and 3 wind; ibf, iark
    // and iarkr: every value from 3, or from 2, on acts alike, so only negative ones are out).
    const struct {
        const char* name;
        int value, low, high;
    } ranges[] = {
        {"iprp", o.iprp, -1, 3},    {"icur", o.icur, 0, 3},       {"ibk", o.ibk, 0, 3},
        {"irs", o.irs, 0, 2},       {"ibnd", o.ibnd, 0, 2},       {"iwet", o.iwet, 0, 1},
        {"ibf", o.ibf, 0, INT_MAX}, {"iark", o.iark, 0, INT_MAX}, {"iarkr", o.iarkr, 0, INT_MAX},
        {"iwvbk", o.iwvbk, 0, 3},   {"nonln", o.nonln, 0, 1},     {"igrav", o.igrav, 0, 1}};
    for (const auto& r : ranges) {
        if (r.value >= r.low && r.value <= r.high) continue;
        if (r.high == INT_MAX) {
            stop_wave(free_line("ERROR: Options file ", name, ": ", r.name, " = ", r.value,
                                ", allowed ", r.low, " or more"));
        }
        stop_wave(free_line("ERROR: Options file ", name, ": ", r.name, " = ", r.value,
                            ", allowed ", r.low, " to ", r.high));
    }
}

void echo_wave_options(const WaveOptions& o) {
    std::string l2, l5;
    for (int v : {o.iprp, o.icur, o.ibk, o.irs, o.kout, o.ibnd, o.iwet, o.ibf, o.iark, o.iarkr})
        l2 += fmt_i(v, 3) + fmt_x(5);
    for (float v : {o.akap, o.bf, o.ark, o.arkr}) l5 += fmt_f(v, 7, 4) + fmt_x(1);
    for (int v : {o.iwvbk, o.nonln, o.igrav, o.isolv, o.ixmdf, o.iproc})
        l5 += fmt_i(v, 3) + fmt_x(5);
    write_console({std::string("iprp    icur    ibk     irs    kout") +
                       "     ibnd     iwet    ibf     iark    iarkr",
                   l2, "",
                   std::string("akap    bf      ark     arkr    iwvbk") +
                       "   nonln    igrav   isolv   ixmdf   iproc",
                   l5, ""});
}

// One "i j" line of the lists (one free-format record; further values ignored); stops when it
// is missing or unreadable, or when the cell lies outside the grid.
void read_cell_line(Model& m, FreeReader& r, int& i, int& j, const std::string& what) {
    read_wave_int(r, i, what);
    read_wave_int(r, j, what, false);
    const WaveGrid& g = m.wave_grid;
    if (i < 1 || i > g.ni || j < 1 || j > g.nj) {
        stop_wave(free_line("ERROR: Options file ", r.file_name, ": ", what, " at (", i, ",", j,
                            ") lies outside the wave grid of ", g.ni, " x ", g.nj, " cells"));
    }
}

// Lines after the last nesting point are never read: a station or nesting point listed beyond
// kout or nout is lost there. Warns once, at the first such line that is not blank, with the
// counts that end the lists.
void warn_of_lines_after_the_lists(FreeReader& r, int kout, int nout, int nout_line) {
    const int last_line = r.line;
    std::string line;
    while (read_free_record(r, line) == FreeRead::ok) {
        if (is_blank_line(line)) continue;
        write_console_and_log(
            {free_line(
                 "WARNING: Options file " + r.file_name + ", line ", r.line,
                 ": \"" + trim_trailing_blanks(line) + "\" is not read, nor any line after it"),
             free_line("         The lists end at line ", last_line,
                       ", after the stations (kout = ", kout,
                       ") and the nesting points (nout = ", nout, ", on line ", nout_line, ")")});
        return;
    }
}

}  // namespace

void set_default_wave_options(WaveOptions& o) {
    o = WaveOptions{};
}

void read_wave_options(Model& m) {
    WaveOptions& o = m.wave_options;
    FreeReader& r = m.wave_files.options;
    set_default_wave_options(o);
    std::string line1;
    const FreeRead s = read_free_record(r, line1);
    if (s != FreeRead::ok) stop_wave_read(r, s, "the options");
    if (line1.size() > static_cast<size_t>(wave_option_columns)) line1.resize(wave_option_columns);
    if (line1.find('!') != std::string::npos) {
        read_keyword_options(o, r);
    } else {
        read_positional_options(o, r.file_name, line1);
    }
    check_wave_options(o, r.file_name);
    echo_wave_options(o);
}

void read_station_lists(Model& m) {
    FreeReader& r = m.wave_files.options;
    WaveStations& st = m.wave_stations;
    const int kout = m.wave_options.kout;
    for (int s = 1; s <= kout; ++s) {
        read_cell_line(m, r, st.station_ij(1, s), st.station_ij(2, s),
                       "station " + std::to_string(s));
    }
    st.nout = 0;
    m.wave_files.nout_line_read = false;
    start_free_list(r);
    int nout = 0;
    const FreeRead s = read_free_int(r, nout);
    if (s == FreeRead::end_of_file) return;
    if (s == FreeRead::bad_value) stop_wave_read(r, s, "the number of nesting points");
    // kout is already within 0..wave_max_stations, so the room left cannot overflow.
    if (nout < 0 || nout > wave_max_stations - kout) {
        stop_wave({free_line("ERROR: Options file ", r.file_name, ": ", kout,
                             " stations and nout = ", nout, " nesting points, allowed 0 to ",
                             wave_max_stations, " together"),
                   free_line("       File ", r.file_name, ", line ", r.line)});
    }
    st.nout = nout;
    const int nout_line = r.line;
    for (int p = 1; p <= nout; ++p) {
        read_cell_line(m, r, st.nest_i(p), st.nest_j(p), "nesting point " + std::to_string(p));
    }
    m.wave_files.nout_line_read = true;
    warn_of_lines_after_the_lists(r, kout, nout, nout_line);
}

}  // namespace zan
