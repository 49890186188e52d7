// Flow model driver. Until the flow engine is built, a flow run stops with a clear message.
#include "flow/flow_model.h"

#include "base/free_format.h"
#include "base/stop.h"

namespace zan {

void run_flow_model(Model& /*model*/) {
    stop_program(free_line("ERROR: The flow model is not available in this build"),
                 StopLog::console_and_log, StopWait::no_wait);
}

}  // namespace zan
