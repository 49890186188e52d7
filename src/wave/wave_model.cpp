// Wave model driver. The spectral wave model is not part of this build yet: a run that needs it
// stops with a clear message instead of pretending to succeed.
#include "wave/wave_model.h"

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"

namespace zan {

void run_wave_model(Model& /*model*/, RunMode /*run_mode*/, int /*steer_cycle*/) {
    stop_program(free_line("ERROR: The wave model is not available in this build"),
                 StopLog::console_and_log, StopWait::no_wait);
}

void show_continue_prompt() {
    write_console(" Press <RETURN> to continue...");
}

}  // namespace zan
