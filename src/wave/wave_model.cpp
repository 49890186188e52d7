// Wave model driver: the set-up (or its skip in later coupled calls), then the case loop over
// the records of the spectrum file.
#include "wave/wave_model.h"

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "wave/wave_setup.h"

namespace zan {

void run_wave_model(Model& m, RunMode run_mode, int steer_cycle) {
    if (run_mode == RunMode::coupled && steer_cycle >= 2) {
        // Later coupled calls keep every record, open file and counter of the previous call;
        // the set-up's two column-1 and grid minima are not kept.
        m.wave_grid.min_depth_col1 = 0.0f;
        m.wave_grid.min_depth = 0.0f;
    } else {
        set_up_wave_model(m, run_mode);
    }
    if (run_mode == RunMode::coupled && m.wave_options.irs == 0) m.wave_options.irs = 1;
    // The case loop is not part of this build yet.
    stop_program(free_line("ERROR: The wave model is not available in this build"),
                 StopLog::console_and_log, StopWait::no_wait);
}

void show_continue_prompt() {
    write_console(" Press <RETURN> to continue...");
}

}  // namespace zan
