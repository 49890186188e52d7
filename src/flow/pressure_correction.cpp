// Pressure-correction equation (placeholder).
#include "flow/pressure_correction.h"

#include "run/model.h"

namespace zan {
void assemble_pressure_correction(Model&) {}
void add_mass_imbalance_source(Model&) {}
void apply_pressure_correction_boundaries(Model&) {}
}  // namespace zan
