// The depth-averaged momentum equations of one outer iteration.
#pragma once

namespace zan {

struct Model;

// The two velocity components. Everything the x and y equations do differently follows from it.
enum class Component { u, v };

// Completes the cell equations of u (x) or v (y) after the convection scheme: transient term
// h_old area (phi - phi_old)/dtime, pressure force -h sum(p_face ds) over the faces normal to the
// component, linearised bottom friction cb |U| area, wind and (coupled runs) wave forcing, and
// the Coriolis force. All terms are volume rates (m4/s2 in su, m3/s in sp).
// Reads wetflag, h_old, u_old/v_old, h, p, u, v, cb, uv, wstressx/y, wetfac, the grid and
// connectivity, iriv_ghost, fcoriolis, dtime, run_mode and in coupled runs wavestrx/y_ramped and
// wavecur_speed; writes sp, su (added to) and pgrad_u or pgrad_v. Called by the outer iterations.
void assemble_momentum(Model& model, Component comp);
void assemble_u_momentum(Model& model);
void assemble_v_momentum(Model& model);

}  // namespace zan
