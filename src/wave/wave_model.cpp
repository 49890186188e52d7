// Wave model driver: the set-up (or its skip in later coupled calls), then the case loop over
// the records of the spectrum file.
#include "wave/wave_model.h"

#include "base/console.h"
#include "wave/case_loop.h"
#include "wave/wave_setup.h"

namespace zan {

void run_wave_model(Model& m, RunMode run_mode, int steer_cycle) {
    // Later coupled calls keep every record, open file and counter of the previous call, the
    // set-up's depth minima included (the case preparation reads them as at the first call).
    if (run_mode != RunMode::coupled || steer_cycle < 2) set_up_wave_model(m, run_mode);
    if (run_mode == RunMode::coupled && m.wave_options.irs == 0) m.wave_options.irs = 1;
    run_wave_cases(m, run_mode, steer_cycle);
}

void show_continue_prompt() {
    write_console(" Press <RETURN> to continue...");
}

}  // namespace zan
