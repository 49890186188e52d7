// Placeholder coupling. A coupled run cannot reach these: the wave model stops the run first.
#include "coupling/coupling_services.h"

namespace zan {

void setup_wave_coupling(Model&) {}
void compute_flow_to_wave_weights(Model&) {}
void compute_wave_to_flow_weights(Model&) {}
void transfer_waves_to_flow(Model&) {}
void compute_mean_boundary_level(Model&, float, float& level) {
    level = 0.0f;
}
void run_steering_step(Model&) {}

}  // namespace zan
