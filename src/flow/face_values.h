// Value of a cell field at a face toward a wet neighbour, shared by the pressure force of the
// momentum equations (p) and the velocity correction (pp): interpolated between the two cells,
// or extrapolated from the inside of the cell when the neighbour is the ghost behind a river
// face, whose level the inflow does not set; and the flux through a boundary face from the
// velocity and depth of the ghost behind it.
#pragma once

#include <cstddef>

#include "base/arrays.h"
#include "flow/face_directions.h"
#include "run/cell_grid.h"

namespace zan {

// Value of a at the face of cell i across slot k toward its wet neighbour n = nbcell(i, k):
//   n not a river ghost: fx a(n) + (1 - fx) a(i);
//   n a river ghost: (1 + fo) a(i) - fo a(o) through the face toward o on the side opposite k
//   (simple cell: slot of that side; joint cell: mean over the faces of that side, a(i) if
//   there is none).
//
//      o ------ i ---|--- n
//                 face
// Reads nbcell, fx, iriv_ghost, ncface, face_side. Callers: the pressure force of the momentum
// assembly and the velocity correction after the pressure-correction solve.
inline float face_value_toward_wet(const CellGrid& g, const Array1<float>& a, int i, int k,
                                   bool simple) {
    const int n = g.nbcell(i, k);
    if (g.iriv_ghost(n) != 1) {
        const float fx = g.fx(i, k);
        return fx * a(n) + (1.0f - fx) * a(i);
    }
    if (simple) {
        const int ko = kOppositeSide[static_cast<size_t>(side_index(k))];
        const float fo = g.fx(i, ko);
        return (1.0f + fo) * a(i) - fo * a(g.nbcell(i, ko));
    }
    const int opposite = kOppositeSide[static_cast<size_t>(side_index(g.face_side(i, k)))];
    float sum = 0.0f;
    int count = 0;
    for (int m = 1; m <= g.ncface(i); ++m) {
        if (g.face_side(i, m) != opposite || opposite == 0) continue;
        const float fm = g.fx(i, m);
        sum += (1.0f + fm) * a(i) - fm * a(g.nbcell(i, m));
        ++count;
    }
    return count > 0 ? sum / static_cast<float>(count) : a(i);
}

// Volume flux (m3/s) through face slot k of cell c from the ghost gh = nbcell(c, k) behind it:
//   (u(gh) dy(gh) |nx| + v(gh) dx(gh) |ny|) h(gh),  |nx|, |ny| of the face's side.
// Reads nbcell, face_side, cell_dx, cell_dy, u, v, h. Callers: the boundary face fluxes and the
// river inflow distribution.
inline float ghost_face_flux(const CellGrid& g, const FlowState& f, int c, int k) {
    const int gh = g.nbcell(c, k);
    const size_t s = static_cast<size_t>(side_index(g.face_side(c, k)));
    return (f.u(gh) * g.cell_dy(gh) * kAbsNx[s] + f.v(gh) * g.cell_dx(gh) * kAbsNy[s]) * f.h(gh);
}

}  // namespace zan
