// Placeholder steering clock. A coupled run cannot reach these: the wave model stops the run first.
#include "coupling/coupling_services.h"

namespace zan {

void compute_mean_boundary_level(Model&, float, float& level) {
    level = 0.0f;
}
void run_steering_step(Model&) {}

}  // namespace zan
