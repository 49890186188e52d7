// Run log, banner and run report: the record of one run in "ZAN_DIAG.TXT".
//
// The banner goes to the console and to a freshly created log; the start and end reports go to
// both, the end report with the elapsed processor time and wall-clock time split into hours,
// minutes and seconds.
#include "run/run_log.h"

#include <sys/time.h>

#include <cerrno>
#include <cstring>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/console.h"
#include "base/free_format.h"
#include "base/run_lock.h"
#include "base/stop.h"

namespace zan {
namespace {

std::string pad56(std::string s) {
    if (s.size() < 56) s.append(56 - s.size(), ' ');
    return s;
}

double process_cpu_seconds() {
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return 0.0;
    return static_cast<double>(ts.tv_sec) + 1.0e-9 * static_cast<double>(ts.tv_nsec);
}

// Local time of day: hour*3600 + minute*60 + second + millisecond*0.001.
double local_seconds_since_midnight() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm lt{};
    time_t secs = tv.tv_sec;
    localtime_r(&secs, &lt);
    const long ms = tv.tv_usec / 1000;
    return lt.tm_hour * 3600.0 + lt.tm_min * 60.0 + lt.tm_sec + ms * 0.001;
}

// Whether the run log may replace the file of its name: there is none, or no regular file (a
// directory is not written, as before), or an empty one, or the log of an earlier run (it begins
// with the banner's blank line and rule). Any other file may be an input of this run, named
// ZAN_DIAG.TXT or reached through a link of that name, and creating the log would erase it.
bool run_log_may_replace_its_file(const std::vector<std::string>& banner) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(kRunLogName, ec) || ec) return true;
    if (std::filesystem::file_size(kRunLogName, ec) == 0 && !ec) return true;
    std::ifstream in(kRunLogName);
    std::string first, second;
    if (!std::getline(in, first) || !std::getline(in, second)) return false;
    return first == banner[0] && second == banner[1];
}

}  // namespace

std::vector<std::string> banner_lines() {
    const std::string rule = " " + std::string(55, '*');
    return {
        free_line(),
        rule,
        pad56("        ZAN coastal and estuarine modelling"),
        pad56("          Nearshore flow, waves and sediment"),
        // The flow component is released with the program: its version is the program's own.
        std::string("           ZAN-Flow, Version ") + kProgramVersion,
        std::string("         ZAN, Version ") + kProgramVersion + " RELEASE",
        "               Last updated - 05/03/2009                ",
        rule,
        free_line(),
    };
}

namespace {

std::string working_folder() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::current_path(ec);
    return ec ? std::string(".") : p.string();
}

// The run log cannot be written: said first, before any input is read, and the run goes on with
// its messages on the console alone (its outputs may lie in another folder, beside the card file).
void warn_run_log_not_written(const std::string& why) {
    write_console({free_line("WARNING: The run log ", kRunLogName,
                             " cannot be written in the folder ", working_folder(), ": ", why),
                   free_line("         The run goes on without it: its warnings and messages are "
                             "on the console only")});
}

}  // namespace

void open_run_log() {
    const auto lines = banner_lines();
    write_console(lines);
    const RunLockResult lock = take_run_lock();
    if (lock.take == RunLockTake::held) {
        stop_program(
            {free_line("ERROR: Another run is going in the folder ", working_folder(),
                       ": the run log ", kRunLogName, " there is in use (lock file ", kRunLockName,
                       ", held by ", lock.holder, ")"),
             free_line("       Two runs in one folder would write one log and each other's "
                       "outputs: wait for that run to end, or run in another folder; nothing was "
                       "written"),
             free_line("       A run that ended leaves no lock: remove ", kRunLockName,
                       " only when no run is going there")},
            StopLog::not_written, StopWait::no_wait);
    }
    if (lock.take == RunLockTake::not_writable) {
        warn_run_log_not_written(lock.error);
        return;
    }
    if (!run_log_may_replace_its_file(lines)) {
        stop_program(
            {free_line("ERROR: The file ", kRunLogName,
                       " in the working directory is not a run log: creating the run log would "
                       "erase it"),
             free_line("       It may be an input of this run (a file of that name, or a link to "
                       "one): rename or move it, or run in another directory; nothing was "
                       "written")},
            StopLog::not_written, StopWait::no_wait);
    }
    std::ofstream log(kRunLogName, std::ios::trunc);
    if (!log) {
        const int error = errno;
        warn_run_log_not_written(std::filesystem::is_directory(kRunLogName)
                                     ? std::string("a folder of that name stands in its place")
                                     : std::string(std::strerror(error)));
        return;
    }
    for (const auto& l : lines) log << l << '\n';
}

void report_run_start(RunLog& log) {
    write_console_and_log({free_line(), " " + std::string(25, '*'), "  START OF SIMULATION ",
                           " " + std::string(25, '*')});
    log.cpu_start = process_cpu_seconds();
    log.clock_start = local_seconds_since_midnight();
}

std::string elapsed_time_line(const std::string& label, double e) {
    const long long h = static_cast<long long>(std::floor(e / 3600.0));
    const double r = e - 3600.0 * static_cast<double>(h);
    const long long m = static_cast<long long>(std::floor(r)) / 60;
    const double s = r - 60.0 * static_cast<double>(m);
    const std::string ss = std::to_string(static_cast<long long>(std::floor(s)));
    if (h >= 1) {
        return label + std::to_string(h) + " hrs, " + std::to_string(m) + " min, " + ss + " s";
    }
    return label + std::to_string(m) + " min, " + ss + " s";
}

double clock_difference(double clock_start, double clock_end) {
    double e = clock_end - clock_start;
    if (e < 0) e += 86400.0;
    return e;
}

void report_run_end(RunLog& log) {
    const std::string rule = " " + std::string(19, '*');
    write_console_and_log(rule);
    write_console_and_log(" END OF SIMULATION ");
    log.cpu_end = process_cpu_seconds();
    write_console_and_log(elapsed_time_line("  - CPU time: ", log.cpu_end - log.cpu_start));
    log.clock_end = local_seconds_since_midnight();
    write_console_and_log(
        elapsed_time_line("  - Clock time: ", clock_difference(log.clock_start, log.clock_end)));
    write_console_and_log(rule);
}

}  // namespace zan
