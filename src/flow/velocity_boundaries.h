// Boundary conditions of the momentum equations and the wall law of faces towards dry cells.
#pragma once

#include "flow/momentum.h"

namespace zan {

struct Model;

// Imposes every boundary condition of the u (or v) equation on the assembled system: wall
// friction on faces towards dry cells parallel to the component and zero velocity on those
// normal to it; dry cells fixed at zero; river faces at their ghost velocity; water-level faces
// extrapolating the unit discharge into the ghost and fixed only for inflow; cross-shore faces at
// the longshore-current profile (coupled runs) or extrapolated.
// Reads wetflag, u, v, h, vis, cb, wetfac, wstressx/y, the grid, the boundary lists, wse_type,
// wsecell_u/v, the wave fields (coupled runs), elog, cappa, eps, run_mode, iter; writes
// acoef, sp, su, u and v of dry cells and ghosts, wallfric, xsh_u/xsh_v.
// Called by the outer iterations right after the momentum assembler, before the solve.
void apply_velocity_boundary_conditions(Model& model, Component comp);
void apply_u_boundary_conditions(Model& model);
void apply_v_boundary_conditions(Model& model);

// Wall-law coefficient wallfric(cell, slot) (m/s) for the distance dist (m) from the centre to
// the wall and the current speed (m/s), with y+ = dist u* / nu and nu the molecular viscosity
// of water (not EDDY_VISCOSITY_CONSTANT): viscous sublayer nu/dist for y+ <= 11.63, log law
// cappa u* / ln(E y+) above; at most five fixed-point steps from the previous value, stopping
// when the relative change is 0.001 or less.
void iterate_wall_law(Model& model, float dist, float speed, int cell, int slot);

// Gauss-Seidel sweeps of the longshore-current balance along cross-shore string k (forcing =
// bottom friction + lateral mixing) on xsh_u (comp u) or xsh_v (comp v).
void sweep_longshore_current(Model& model, Component comp, int k, int nsweeps);

}  // namespace zan
