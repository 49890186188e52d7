// Console lines, run-log appends and the wait for Enter.
#include "base/console.h"

#include <fstream>
#include <iostream>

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

void wait_for_enter() {
    std::string line;
    std::getline(std::cin, line);
}

}  // namespace zan
