// The one routine that ends the program.
//
// After a fatal check the message goes to the console, to the run log where the check says so, the
// program waits for Enter where the check says so (returning at once at end of input), and exits
// with status 1. A normal end (the end of a flow run, or the wave model's end at its last spectrum
// record) exits with status 0 through `end_program`. Nothing else in the program calls exit.
#pragma once

#include <string>
#include <vector>

namespace zan {

enum class StopLog { console_only, console_and_log };
enum class StopWait { no_wait, wait_for_enter };

[[noreturn]] void stop_program(const std::vector<std::string>& lines, StopLog log, StopWait wait);
[[noreturn]] void stop_program(const std::string& line, StopLog log, StopWait wait);

// Normal end of the run: flushes the console and exits with status 0.
[[noreturn]] void end_program();

}  // namespace zan
