// Pressure-correction (water-level correction) equation of the outer iterations.
//
// After the u and v equations of an outer iteration, the correction pp of p = grav * level is
// solved as equation 1 so that the face fluxes satisfy continuity,
//   area (level - level_old) / dtime + sum over faces of the outflow = 0,
// with the fluxes corrected in proportion to the differences of pp across the faces (the
// consistent SIMPLEC form). Called in this order by the outer iteration, then the solve.
#pragma once

namespace zan {
struct Model;

// Face fluxes (m3/s) from the new cell velocities by momentum interpolation, and the face
// coefficients of pp (acoef of equation 1), each interior face assembled once by the cell for
// which it is the south or west face; then set_boundary_face_fluxes. Reads u, v, h, p, wetflag,
// hface, dapu, dapv, dsumu, dsumv, pgrad_u, pgrad_v and the grid; writes flux and acoef.
void assemble_pressure_correction(Model& model);

// Storage term and mass imbalance of every active cell: sp = -wetflag area / (grav dtime),
// su = -(outflow wetflag + (p - p_old) wetflag area / (grav dtime)); a cell that wets this step
// starts from the water it held, p_old := grav (zb + h_held). Reads flux, p, p_old, wetflag,
// wetflag_old, h_held.
void add_mass_imbalance_source(Model& model);

// Dry cells (pp follows the mean of the neighbours), no correction across dry, land and river
// faces, the level held at water-level faces and, with a Coriolis parameter, at cross-shore faces
// along the wind and wave set-up profile. Writes acoef, sp, su, pp of the boundary ghosts and
// xsh_eta. A dry cell without active neighbours is reported on the console with a wait for Enter.
void apply_pressure_correction_boundaries(Model& model);

}  // namespace zan
