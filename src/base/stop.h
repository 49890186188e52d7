// The one routine that ends the program.
//
// After a fatal check the message goes to the console and then to the run log (every stop, so that
// a batch run's ZAN_DIAG.TXT always ends with the reason it stopped), the program waits for Enter
// where the check says so (returning at once at end of input), and exits with status 1. A run
// interrupted by a signal ends here too, with the status 128 + the signal's number. A normal end
// (the end of a flow run, or the wave model's end at its last spectrum record) exits with status 0
// through `end_program` (128 + the signal's number when a signal came during the last step). Every
// end removes this run's lock of the run log. Nothing else in the program calls exit.
#pragma once

#include <string>
#include <vector>

namespace zan {

// The first two values append the message to the run log. `console_only` marks a check whose
// message was once written to the console alone; the lines a caller has already logged itself are
// not passed again. `not_written` leaves the run log alone: the check that found that the run log
// would overwrite a file that is not a run log.
enum class StopLog { console_only, console_and_log, not_written };
enum class StopWait { no_wait, wait_for_enter };

[[noreturn]] void stop_program(const std::vector<std::string>& lines, StopLog log, StopWait wait,
                               int exit_status = 1);
[[noreturn]] void stop_program(const std::string& line, StopLog log, StopWait wait);

// Normal end of the run: flushes the console and exits with status 0, or, when a signal was noted
// (it came during the last step or record), says so and exits with 128 + the signal's number.
[[noreturn]] void end_program();

// The line that follows a file that could not be opened or written: the system's reason for the
// failure `error` (an errno value: a full disk, a folder without write permission, ...).
std::string system_reason_line(int error);

}  // namespace zan
