// Face fluxes, velocity and pressure correction, cell velocities.
//
// flux(i,k) is the volume flux (m3/s) through face slot k of cell i, positive toward north
// through faces of sides 1 and 3 and toward east through faces of sides 2 and 4; both cells of
// an interior face hold the same value (the neighbour's slot is idjface(i,k)).
#pragma once

namespace zan {
struct Model;

// Closes an outer iteration after the pressure-correction solve: corrects u, v and the face
// fluxes with pp (SIMPLEC), adds pp to p on every cell, sets the ghosts behind land, river (and,
// without Coriolis, cross-shore) faces to their cell's level, renews h = max(hmin, p/grav - zb)
// and wetfac = 1, sets the boundary fluxes and keeps (1 - relax(8)) pp as the next start value.
// Reads pp, acoef of equation 1, dapu, dapv, dsumu, dsumv, the grid and the boundary lists.
// Called by the outer iterations.
void correct_velocity_and_pressure(Model& model);

// Final fluxes of the faces that touch a dry cell (0), lie on land (0) or lead to a river, WSE
// or cross-shore ghost (the ghost's velocity times its width and depth; only the cell's slot).
// Callers: assemble_pressure_correction, compute_face_fluxes, correct_velocity_and_pressure.
void set_boundary_face_fluxes(Model& model);

// Every face flux by linear interpolation of h q between the two cells (q = v on south faces,
// u on west faces), then set_boundary_face_fluxes. Callers: the start-up and the restore after a
// time-step reduction.
void compute_face_fluxes(Model& model);

// Cell-centre velocities from the face fluxes (0 in dry cells and below hmin; at a WSE cell the
// component normal to its boundary divides each face's discharge by at least the boundary
// face's depth), the velocities of the ghosts behind WSE and cross-shore faces (continued from
// their cell with the same discharge per width), then compute_bed_shear. Reads flux, hface, h,
// wetflag; writes u, v.
// Called once per time step after the outer iterations.
void compute_cell_velocities(Model& model);

// Net volume outflow of active cell i through its faces, m3/s: the fluxes of its north and east
// faces less those of its south and west faces. Reads flux, ncface, face_side.
float net_face_outflow(const Model& model, int i);

}  // namespace zan
