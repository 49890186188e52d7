// River inflow: the discharge of each river string shared among its boundary faces.
#pragma once

namespace zan {

struct Model;

// Shares riv_q(k) of every river string among its faces by the conveyance weight
// h_ghost^riv_expo / n_Manning (times the ghost's wet flag), sets the ghost-cell velocities along
// riv_angle so that the string's face fluxes add up to riv_q in magnitude, and writes those face
// fluxes (m3/s, signed along the grid axes) into the active cell's slot.
// Reads BoundaryLists (river entries), riv_angle, riv_expo, riv_q, nbcell, face_side, cell sizes,
// cmann, h, wetflag; writes u, v of the river ghosts and flux of the river faces.
// Called first in every outer iteration by the time loop.
void distribute_river_discharge(Model& model);

}  // namespace zan
