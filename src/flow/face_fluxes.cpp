// Face fluxes and corrections (placeholder).
#include "flow/face_fluxes.h"

#include "run/model.h"

namespace zan {
void correct_velocity_and_pressure(Model&) {}
void set_boundary_face_fluxes(Model&) {}
void compute_face_fluxes(Model&) {}
void compute_cell_velocities(Model&) {}
}  // namespace zan
