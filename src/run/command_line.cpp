// Command line: run mode, card or legacy case mode, the wave simulation file and the steering
// interval. Every check writes its message to the console and the run log, waits for Enter and
// stops.
#include "run/command_line.h"

#include <algorithm>
#include <filesystem>

#include "base/console.h"
#include "base/free_format.h"
#include "base/free_reader.h"
#include "base/stop.h"
#include "run/run_log.h"

namespace zan {
namespace {

// A name written "in its field": padded with blanks to the field width, longer names kept whole.
std::string in_field(const std::string& name, int width) {
    // For example, "a.sim" in a field of 100 gets 95 blanks appended, while a 120-character name
    // is returned unchanged.
    std::string s = name;
    if (static_cast<int>(s.size()) < width) s.append(static_cast<size_t>(width) - s.size(), ' ');
    return s;
}

// Marked noreturn, so the checks in parse_command_line can call it without an else branch or a
// return after it.
[[noreturn]] void stop_on_argument(const std::string& message) {
    stop_program(free_line(message), StopLog::console_and_log, StopWait::wait_for_enter);
}

bool file_exists(const std::string& name) {
    // The error_code overload turns a path that cannot be checked into "does not exist" instead of
    // an exception.
    std::error_code ec;
    return std::filesystem::exists(name, ec);
}

// The steering interval in hours: the argument read as one real in free format, as an input file
// is read (so 1.5, 1.5D0 and 1.5E0 are the same). False when the text holds no real number.
bool read_interval_hours(const std::string& text, float& hours) {
    // This goes through the same free-format reader as the input files, so the accepted number
    // forms match theirs.
    FreeReader reader;
    open_free_text(reader, "command line", text);
    start_free_list(reader);
    return read_free_real(reader, hours) == FreeRead::ok;
}

// Only dots after the last "/" count: for "runs.v2/case" the slash is at index 7, so the search
// starts at 8 and finds no extension.
size_t last_component_start(const std::string& arg) {
    const size_t slash = arg.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The three run modes and their arguments.
std::vector<std::string> usage_lines() {
    return {
        "Usage: zan [wave.sim] [case.zancards | case.flp] [steering interval in hours]",
        "  zan case.zancards              flow model alone, configured by a card file",
        "  zan wave.sim                   wave model alone, one case per spectrum record",
        "  zan wave.sim case.zancards [h] flow and wave models coupled, the wave model run every",
        "                                 h hours (3 when not given); the .sim file comes first",
        "  zan [case.flp]                 legacy case mode: asks for a case name and reads",
        "                                 INPUT/<name>.geo, .bnd, .flp, .riv, .wse (.win);",
        "                                 coupled without an argument, flow alone with one",
        "  zan --version                  the version; zan --help or -h: this text",
        "The run log ZAN_DIAG.TXT is written in the working directory; exit status 0 after a",
        "normal end, 1 after a fatal error.",
    };
}

}  // namespace

std::vector<std::string> option_argument_lines(const std::vector<std::string>& args) {
    // Only the first dash argument that is not a number decides. Any such argument other than the
    // version spellings, "--help" included, gets the usage text.
    for (const std::string& arg : args) {
        if (arg.empty() || arg[0] != '-') continue;
        float number = 0;
        // "-3" reads as a real, so it is skipped here and left for parse_command_line to reject as
        // a negative interval.
        if (read_interval_hours(arg, number)) continue;  // a negative number, not an option
        if (arg == "--version" || arg == "-version" || arg == "-v" || arg == "-V") {
            return {std::string("zan ") + kProgramVersion + " RELEASE"};
        }
        return usage_lines();
    }
    return {};
}

std::string file_extension(const std::string& arg, bool& found) {
    // The first dot wins, so "a.b.sim" gives "b.sim", which matches no known extension and stops
    // the run. Trailing blanks are trimmed, so "case.zancards  " gives "zancards".
    const size_t dot = arg.find('.', last_component_start(arg));
    found = dot != std::string::npos;
    if (!found) return {};
    std::string ext = arg.substr(dot + 1);
    const size_t last = ext.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : ext.substr(0, last + 1);
}

std::string file_stem(const std::string& arg) {
    // For example, "INPUT/bay.flp" gives the case name "INPUT/bay".
    const size_t dot = arg.find('.', last_component_start(arg));
    return dot == std::string::npos ? arg : arg.substr(0, dot);
}

void parse_command_line(Model& model) {
    RunControl& rc = model.run;
    // Every field is reset to its default first, so with no arguments the run keeps the default
    // steering interval and falls through to legacy case mode.
    rc = RunControl{};
    const int n = static_cast<int>(model.args.size());
    if (n == 0) return;

    // Two arguments mean no interval was given; the default is kept in seconds, so it is divided
    // by 3600 to report it in hours.
    if (n == 2) {
        const std::vector<std::string> warning = {
            free_line(), free_line("WARNING: No steering interval specified"),
            free_line("         Using default value of ", rc.steer_interval / 3600.0f, " hours"),
            free_line()};
        write_console_and_log(warning);
    }

    bool flow_file = false;
    bool sim_file = false;
    // Only the first two arguments can name files, and an argument with no dot is skipped, so it
    // sets neither flag.
    for (int k = 0; k < std::min(n, 2); ++k) {
        const std::string& arg = model.args[static_cast<size_t>(k)];
        bool has_dot = false;
        const std::string ext = file_extension(arg, has_dot);
        if (!has_dot) continue;
        if (ext == "zancards") {
            rc.card_file = arg;
            if (!file_exists(rc.card_file)) {
                stop_on_argument("ERROR: " + in_field(rc.card_file, 80) + " does not exist");
            }
            flow_file = true;
            rc.card_mode = true;
        } else if (ext == "sim") {
            if (!file_exists(arg)) {
                stop_on_argument("ERROR: " + in_field(arg, 100) + " does not exist");
            }
            rc.waves_on = true;
            rc.sim_file = arg;
            sim_file = true;
        } else if (ext == "flp") {
            // The case name is taken before the existence check; a later .zancards or .flp
            // argument overrides card_mode.
            rc.case_name = file_stem(arg);
            if (!file_exists(arg)) {
                stop_on_argument("ERROR: " + in_field(arg, 100) + " does not exist");
            }
            flow_file = true;
            rc.card_mode = false;
        } else {
            // An unknown extension stops the run with this message even when the file exists.
            stop_on_argument("File not found: " + in_field(arg, 100));
        }
    }

    // No file argument at all also selects coupled mode: the legacy case mode asks for the case
    // name later.
    if (flow_file && sim_file) {
        rc.run_mode = RunMode::coupled;
    } else if (flow_file) {
        rc.run_mode = RunMode::flow_only;
    } else if (sim_file) {
        rc.run_mode = RunMode::wave_only;
    } else {
        rc.run_mode = RunMode::coupled;
    }

    // With four or more arguments this block is skipped and the interval keeps its default. Zero
    // hours is accepted, and 1.5 hours is stored as 5400 s.
    if (n == 3) {
        const std::string& text = model.args[2];
        float hours = 0;
        if (!read_interval_hours(text, hours)) {
            stop_on_argument("ERROR: Steering interval " + text + " is not a number");
        }
        if (hours < 0) {
            stop_on_argument("ERROR: Steering interval " + text + " is negative");
        }
        write_console(
            {free_line(), free_line("STEERING INTERVAL: ", hours, " hours"), free_line()});
        rc.steer_interval = hours * 3600.0f;
    }
}

}  // namespace zan
