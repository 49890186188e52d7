// The program's entry: floating-point mode, run log, command line, start report, the wave or
// flow model, end report.
#pragma once

namespace zan {

// Runs the whole program for the given command line; never returns.
[[noreturn]] void run_program(int argc, char** argv);

// Sets flush-to-zero for results below the normal range, for the whole run.
void set_flush_to_zero();

}  // namespace zan
