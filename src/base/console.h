// Console and run-log helpers.
//
// A message meant for the user goes first to the console and then, where the check says so, to the
// run log "ZAN_DIAG.TXT" in the working directory. The run log is never held open: every writer
// opens it by name for appending, writes its lines and closes it again.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace zan {

inline constexpr const char* kRunLogName = "ZAN_DIAG.TXT";

// Writes lines to standard output, each followed by a line end, and flushes.
void write_console(const std::vector<std::string>& lines);
void write_console(const std::string& line);

// Opens the run log for appending, writes the lines, closes it. Failure to open is silent: the run
// log is a record for the user, not a reason to stop a run.
void append_run_log(const std::vector<std::string>& lines);
void append_run_log(const std::string& line);

// The usual pair: console first, then the same lines appended to the run log.
void write_console_and_log(const std::vector<std::string>& lines);
void write_console_and_log(const std::string& line);

// Reads one line typed at the console into `line`, without its line end; false at the end of
// input with nothing read (a batch run never hangs). From std::cin the line is read from standard
// input a byte at a time, waiting in pselect with SIGINT and SIGTERM let through only there, so
// that a signal while it waits (or just before) ends the run at once through the interrupt stop
// (exit status 128 + the signal's number); any other stream is read with getline.
bool read_typed_line(std::istream& in, std::string& line);

// Waits for Enter at the console (read_typed_line); returns at once at end of input.
void wait_for_enter();

}  // namespace zan
