// Console lines, run-log appends and the wait for Enter.
#include "base/console.h"

#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iostream>

#include "base/interrupt.h"

namespace zan {

void write_console(const std::vector<std::string>& lines) {
    for (const auto& l : lines) std::cout << l << '\n';
    std::cout.flush();
}

void write_console(const std::string& line) {
    write_console(std::vector<std::string>{line});
}

void append_run_log(const std::vector<std::string>& lines) {
    std::ofstream log(kRunLogName, std::ios::app);
    if (!log) return;
    for (const auto& l : lines) log << l << '\n';
}

void append_run_log(const std::string& line) {
    append_run_log(std::vector<std::string>{line});
}

void write_console_and_log(const std::vector<std::string>& lines) {
    write_console(lines);
    append_run_log(lines);
}

void write_console_and_log(const std::string& line) {
    write_console_and_log(std::vector<std::string>{line});
}

namespace {

enum class ConsoleRead { line, end_of_input, interrupted };

// Standard input a byte at a time, unbuffered, so that no line typed ahead is held where the
// wait cannot see it. SIGINT and SIGTERM are blocked but for the wait itself: pselect lets them
// in atomically, and a signal ends it whatever the handler's SA_RESTART, so a signal noted before
// the wait or during it is always seen here.
ConsoleRead read_standard_input_line(std::string& line) {
    sigset_t interrupts, before;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    sigprocmask(SIG_BLOCK, &interrupts, &before);
    ConsoleRead result = ConsoleRead::end_of_input;
    while (true) {
        if (caught_interrupt() != 0) {
            result = ConsoleRead::interrupted;
            break;
        }
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(STDIN_FILENO, &ready);
        if (pselect(STDIN_FILENO + 1, &ready, nullptr, nullptr, nullptr, &before) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        char c = 0;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (c == '\n') {
            result = ConsoleRead::line;
            break;
        }
        line += c;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (result == ConsoleRead::end_of_input && !line.empty()) result = ConsoleRead::line;
    return result;
}

}  // namespace

bool read_typed_line(std::istream& in, std::string& line) {
    line.clear();
    if (&in != &std::cin) return static_cast<bool>(std::getline(in, line));
    std::cout.flush();
    const ConsoleRead read = read_standard_input_line(line);
    if (read == ConsoleRead::interrupted) {
        stop_interrupted_run(caught_interrupt(), " while it waited for a line typed at the console",
                             "");
    }
    return read == ConsoleRead::line;
}

void wait_for_enter() {
    std::string line;
    read_typed_line(std::cin, line);
}

}  // namespace zan
