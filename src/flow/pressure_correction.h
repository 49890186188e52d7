// Pressure-correction (water-level correction) equation of the outer iterations.
#pragma once

namespace zan {
struct Model;
void assemble_pressure_correction(Model& model);
void add_mass_imbalance_source(Model& model);
void apply_pressure_correction_boundaries(Model& model);
}  // namespace zan
