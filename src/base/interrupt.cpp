// The interrupt note: an async-signal-safe handler that sets one flag and nothing else.
#include "base/interrupt.h"

#include <signal.h>

#include <csignal>

#include "base/free_format.h"
#include "base/stop.h"

namespace zan {
namespace {

// The one piece of state a signal handler may touch: written by the handler, read between steps.
volatile std::sig_atomic_t interrupt_signal = 0;

extern "C" void note_interrupt(int signal_number) {
    interrupt_signal = signal_number;
}

}  // namespace

void catch_interrupts() {
    struct sigaction action {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    // SA_RESTART: a write to an output file interrupted by the signal goes on instead of failing
    // half-way; a wait for a line typed at the console is ended by the signal all the same
    // (read_typed_line waits in pselect, which never restarts). SA_RESETHAND: the second signal
    // takes its default action and ends the program.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int caught_interrupt() {
    return static_cast<int>(interrupt_signal);
}

const char* interrupt_name(int signal_number) {
    switch (signal_number) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

void stop_interrupted_run(int signal_number, const std::string& where, const std::string& outputs) {
    const int status = 128 + signal_number;
    stop_program({free_line("Run interrupted by ", interrupt_name(signal_number)) + where,
                  outputs.empty() ? free_line("  The exit status is ", status)
                                  : free_line("  ", outputs, "; the exit status is ", status)},
                 StopLog::console_and_log, StopWait::no_wait, status);
}

}  // namespace zan
