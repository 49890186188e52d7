// Salinity transport is not part of this build: a run that asks for it stops with a clear message
// rather than computing without it.
#include "base/free_format.h"
#include "base/stop.h"
#include "transport/transport_services.h"

namespace zan {

void init_salinity(Model&) {
    stop_program(free_line("ERROR: Salinity transport is not available in this build"),
                 StopLog::console_and_log, StopWait::no_wait);
}
void solve_salinity_step(Model&) {}

}  // namespace zan
