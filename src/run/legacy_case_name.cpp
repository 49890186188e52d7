// The case name of the legacy case mode, typed at the console, and the case-file names derived
// from it: inputs under "INPUT/", Tecplot results under "RESULT/". Names are kept whole.
#include <filesystem>
#include <string>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "run/legacy_case_input.h"
#include "run/model.h"

namespace zan {

namespace {

// Width to which the echoed name is padded with trailing blanks; a longer name is echoed whole,
// never cut.
constexpr size_t kNameField = 32;

// Only space and tab count as blanks, both for trimming the typed line and for ending the stem.
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

[[noreturn]] void stop_on_name(const std::string& line) {
    stop_program(free_line(line), StopLog::console_only, StopWait::no_wait);
}

}  // namespace

// Scans to the first blank: "bay run2" gives "bay", a name without blanks is its own stem and an
// empty name gives an empty stem.
std::string legacy_case_stem(const std::string& case_name) {
    size_t blank = 0;
    while (blank < case_name.size() && !is_blank(case_name[blank])) ++blank;
    return case_name.substr(0, blank);
}

void ask_case_name(Model& model, std::istream& in) {
    write_console({free_line(), free_line("Key in case name (up to 12 characters)")});
    std::string line;
    // A failed read, the end of the input included, leaves an empty line, which then stops as a
    // missing name.
    if (!read_typed_line(in, line)) line.clear();
    // A line ending in CR LF would otherwise keep the CR, which is not a blank and would survive
    // the trimming into the name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = 0;
    while (first < line.size() && is_blank(line[first])) ++first;
    size_t last = line.size();
    while (last > first && is_blank(line[last - 1])) --last;
    // Example: "  bay run2  " becomes "bay run2", the inner blank kept.
    const std::string name = line.substr(first, last - first);
    if (name.empty()) stop_on_name("ERROR: No case name was given");

    model.run.case_name = name;
    std::string field = name;
    if (field.size() < kNameField) field.append(kNameField - field.size(), ' ');
    write_console(free_line("Case name for this run: " + field));

    // The files take the stem, not the whole name: the name "bay run2" reads INPUT/bay.geo.
    const std::string stem = legacy_case_stem(name);
    RunSettings& s = model.settings;
    s.geo_file = "INPUT/" + stem + ".geo";
    s.bnd_file = "INPUT/" + stem + ".bnd";
    s.riv_file = "INPUT/" + stem + ".riv";
    s.wse_file = "INPUT/" + stem + ".wse";
    s.flp_file = "INPUT/" + stem + ".flp";
    s.his_file = "RESULT/" + stem + ".his";
    s.tec_dat_file = "RESULT/" + stem + ".dat";

    // The error_code overloads give false on a filesystem error instead of throwing, so such an
    // error stops with the message below.
    std::error_code ec;
    if (!std::filesystem::is_directory("RESULT", ec)) {
        stop_on_name("ERROR: The folder RESULT/ for the results of case " + stem +
                     " does not exist");
    }
    if (!std::filesystem::is_regular_file(s.geo_file, ec)) {
        stop_on_name("ERROR: " + s.geo_file + " does not exist");
    }
}

}  // namespace zan
