// Salinity transport and the sediment step are not part of this build: a run that asks for them
// stops with a clear message rather than computing without them.
#include "base/free_format.h"
#include "base/stop.h"
#include "transport/transport_services.h"

namespace zan {

void init_salinity(Model&) {
    stop_program(free_line("ERROR: Salinity transport is not available in this build"),
                 StopLog::console_and_log, StopWait::no_wait);
}
void solve_sediment_step(Model&) {
    stop_program(free_line("ERROR: Sediment transport is not available in this build"),
                 StopLog::console_and_log, StopWait::no_wait);
}
void solve_salinity_step(Model&) {}

}  // namespace zan
