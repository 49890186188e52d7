// Interrupts of a run: Ctrl-C (SIGINT) and SIGTERM (kill, a batch system's time limit).
//
// The handler only notes the signal. The flow time loop and the wave case loop look at the note
// at the end of each time step and before each spectrum record, and end the run there through the
// stop routine, with the line that says where the run was interrupted and the exit status 128 +
// the signal's number. Every output is then whole up to that step or record. The handler serves
// once: a second Ctrl-C (during a long step, or while the run waits for Enter) ends the program
// at once, as a signal does by default.
#pragma once

namespace zan {

// Installs the handler for SIGINT and SIGTERM. Called once by the entry, before the run log.
void catch_interrupts();

// The number of the signal that interrupted the run, 0 while none has.
int caught_interrupt();

// "SIGINT", "SIGTERM" or "signal <n>".
const char* interrupt_name(int signal_number);

}  // namespace zan
