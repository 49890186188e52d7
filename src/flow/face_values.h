// Value of a cell field at a face toward a wet neighbour, shared by the pressure force of the
// momentum equations (p) and the velocity correction (pp): interpolated between the two cells,
// or extrapolated from the inside of the cell when the neighbour is the ghost behind a river
// face, whose level the inflow does not set.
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

}  // namespace zan
