// Program entry and the order of the whole run:
//   flush-to-zero, a usage or version request answered, the interrupt handler, run log (its lock)
//   and banner, command line, start report, wave model (mode 1, ends the program itself) or flow
//   model (modes 2 and 3), end report.
#include "run/program.h"

#include <memory>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "base/console.h"
#include "base/interrupt.h"
#include "base/stop.h"
#include "flow/flow_model.h"
#include "kit/xmdf.h"
#include "run/command_line.h"
#include "run/model.h"
#include "run/run_log.h"
#include "wave/wave_model.h"

namespace zan {

void set_flush_to_zero() {
#if defined(__SSE__) || defined(__x86_64__)
    _mm_setcsr(_mm_getcsr() | 0x8000);  // FTZ bit of MXCSR
#endif
}

void run_program(int argc, char** argv) {
    set_flush_to_zero();
    auto model = std::make_unique<Model>();
    for (int k = 1; k < argc; ++k) model->args.emplace_back(argv[k]);
    // "zan --help" or "zan --version": the answer, no run and no file written.
    const std::vector<std::string> answer = option_argument_lines(model->args);
    if (!answer.empty()) {
        write_console(answer);
        end_program();
    }
    xmdf_start_library();

    catch_interrupts();
    open_run_log();
    parse_command_line(*model);
    report_run_start(model->log);
    if (model->run.run_mode == RunMode::wave_only) {
        run_wave_model(*model, model->run.run_mode, model->run.steer_cycle);
    } else {
        run_flow_model(*model);
    }
    report_run_end(model->log);
    end_program();
}

}  // namespace zan
