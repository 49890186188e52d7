// Face fluxes, velocity and pressure correction, cell velocities.
#pragma once

namespace zan {
struct Model;
void correct_velocity_and_pressure(Model& model);
void set_boundary_face_fluxes(Model& model);
void compute_face_fluxes(Model& model);
void compute_cell_velocities(Model& model);
}  // namespace zan
