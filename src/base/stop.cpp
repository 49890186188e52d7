// Fatal stop and normal end of the program.
#include "base/stop.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "base/console.h"
#include "base/free_format.h"
#include "base/interrupt.h"
#include "base/run_lock.h"

namespace zan {

void stop_program(const std::vector<std::string>& lines, StopLog log, StopWait wait,
                  int exit_status) {
    write_console(lines);
    if (log != StopLog::not_written) append_run_log(lines);
    if (wait == StopWait::wait_for_enter) wait_for_enter();
    std::cout.flush();
    release_run_lock();
    std::exit(exit_status);
}

void stop_program(const std::string& line, StopLog log, StopWait wait) {
    stop_program(std::vector<std::string>{line}, log, wait);
}

void end_program() {
    // A signal that came during the last step or record: the run has ended as it would have, and
    // says so; its exit status still tells a calling script that it was interrupted.
    const int signal_number = caught_interrupt();
    if (signal_number != 0) {
        write_console_and_log(
            {free_line("Run interrupted by ", interrupt_name(signal_number),
                       " during its last step or record: the run ended as it would have, its "
                       "outputs whole"),
             free_line("  The exit status is ", 128 + signal_number)});
        std::cout.flush();
        release_run_lock();
        std::exit(128 + signal_number);
    }
    std::cout.flush();
    release_run_lock();
    std::exit(0);
}

std::string system_reason_line(int error) {
    if (error == 0) return free_line("       The system gave no reason for the failure");
    return free_line("       The system's reason: ", std::strerror(error));
}

}  // namespace zan
