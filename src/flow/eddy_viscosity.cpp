// Eddy viscosity (placeholder).
#include "flow/eddy_viscosity.h"

#include "run/model.h"

namespace zan {
void compute_eddy_viscosity(Model&) {}
}  // namespace zan
