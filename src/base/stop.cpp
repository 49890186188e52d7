// Fatal stop and normal end of the program.
#include "base/stop.h"

#include <cstdlib>
#include <iostream>

#include "base/console.h"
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
    std::cout.flush();
    release_run_lock();
    std::exit(0);
}

}  // namespace zan
