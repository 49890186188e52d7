// The interrupt note: an async-signal-safe handler that sets one flag and nothing else.
#include "base/interrupt.h"

#include <signal.h>

#include <csignal>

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
    // half-way. SA_RESETHAND: the second signal takes its default action and ends the program.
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

}  // namespace zan
