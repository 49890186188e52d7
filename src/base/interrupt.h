// Interrupts of a run: Ctrl-C (SIGINT) and SIGTERM (kill, a batch system's time limit).
//
// The handler only notes the signal. The flow time loop and the wave case loop look at the note
// at the end of each time step and before each spectrum record, and end the run there through
// `stop_interrupted_run`, with the line that says where the run was interrupted and the exit
// status 128 + the signal's number. Every output is then whole up to that step or record. A run
// that waits for a line typed at the console (Enter after a warning or a stop, the legacy case
// name) ends at once in the same way. A signal during the last step or record lets the run end
// as it would have, its last outputs written, and then exit with that status. The handler serves
// once: a second signal during a long step ends the program at once, as a signal does by default.
#pragma once

#include <string>

namespace zan {

// Installs the handler for SIGINT and SIGTERM. Called once by the entry, before the run log.
void catch_interrupts();

// The number of the signal that interrupted the run, 0 while none has.
int caught_interrupt();

// "SIGINT", "SIGTERM" or "a signal".
const char* interrupt_name(int signal_number);

// Ends the run after the signal `signal_number` through the stop routine, on the console and in
// the run log: "Run interrupted by <signal><where>", then "  <outputs>; the exit status is <n>"
// ("  The exit status is <n>" when `outputs` is empty), with the exit status n = 128 + the
// signal's number. `where` starts with its blank, e.g. " after time step 4 of 10".
[[noreturn]] void stop_interrupted_run(int signal_number, const std::string& where,
                                       const std::string& outputs);

}  // namespace zan
