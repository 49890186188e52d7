// The run log "ZAN_DIAG.TXT": banner, start and end reports with processor and wall-clock times.
#pragma once

#include <string>
#include <vector>

namespace zan {

// The release of this build: the banner's release line, the run log and "zan --version".
inline constexpr const char* kProgramVersion = "4.00.00";

struct RunLog {
    double cpu_start = 0;  // s of processor time at the start report
    double cpu_end = 0;
    double clock_start = 0;  // s since local midnight at the start report
    double clock_end = 0;
};

// Writes the banner to the console, then creates the run log afresh with the banner. A regular
// file of the log's name that is neither empty nor an earlier run's log (one that does not begin
// with the banner's blank line and rule) is not overwritten: the run stops at once, its message
// on the console alone, before anything is written.
void open_run_log();
// Start lines to the console and the log; starts the processor and wall-clock timers.
void report_run_start(RunLog& log);
// End lines with the elapsed processor and wall-clock times.
void report_run_end(RunLog& log);

// The banner's lines, as written by open_run_log.
std::vector<std::string> banner_lines();
// The end-report time line: label ("  - CPU time: ") and elapsed seconds split into h, min, s.
std::string elapsed_time_line(const std::string& label, double seconds);
// Elapsed wall-clock seconds between two times of day; a run past midnight adds a day.
double clock_difference(double clock_start, double clock_end);

}  // namespace zan
