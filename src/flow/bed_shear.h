// Bed shear stress and bottom friction coefficient.
#pragma once

namespace zan {
struct Model;
// Quadratic bottom friction on every cell 1..NCELLSD from Manning's n and the current velocity:
// cb = grav n^2 / h^0.3333, uv = |U| (m/s), taub = wetflag densit cb |U|^2 (Pa), ustar =
// sqrt(taub/densit) (m/s); in a coupled run the combined speed wavecur_speed = sqrt(|U|^2 +
// wave_bottom_friction_coef waveob^2) and taub = wetflag densit cb |U| wavecur_speed. Reads u, v,
// h, wetflag, cmann, waveob and the settings; writes cb, uv, taub, ustar (and wavecur_speed).
// Callers: compute_cell_velocities (end of each step) and compute_eddy_viscosity (each outer
// iteration).
void compute_bed_shear(Model& model);
}  // namespace zan
