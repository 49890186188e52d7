// Bed shear stress (placeholder).
#include "flow/bed_shear.h"

#include "run/model.h"

namespace zan {
void compute_bed_shear(Model&) {}
}  // namespace zan
