// CouplingMaps: the fixed geometry between the flow cells and the wave nodes of a coupled run.
//
// Both grids are rectangles in one plane, each with its own origin and angle. The wave nodes are
// the centres of the wave cells in the wave grid's input orientation (as the depth file gives
// it); everything here is held in the wave grid's frame (x along the wave grid's x axis from its
// origin, the outer corner of cell (1, 1)). Two sets of weights, computed once at the coupled
// start, carry values between the grids:
//   - flow to wave: each node takes the active flow cell that holds it and inverse-distance
//     weights over that cell (slot 0) and its face neighbours (slots 1..6);
//   - wave to flow: each flow cell takes the four nodes of the wave cell that serves it,
//     (i, j), (i+1, j), (i+1, j+1), (i, j+1), with weights that fade to 0 outside the wave grid.
#pragma once

#include "base/arrays.h"

namespace zan {

struct CouplingMaps {
    int wave_ni = 0;            // wave nodes along the wave grid's x axis, input orientation
    int wave_nj = 0;            // wave nodes along its y axis
    Array1<float> cell_xw;      // m, flow cell centre in the wave frame (1..NCELLSD)
    Array1<float> cell_yw;      // m
    Array2<int> cell_wave_ij;   // (cell, 1..2) lower-left node (i, j) serving the cell, 0 none
    Array2<float> cell_wave_w;  // (cell, 1..4) weights of nodes (i,j), (i+1,j), (i+1,j+1), (i,j+1)
    Array2<float> node_x;       // m, (i, j) wave node position in the wave frame
    Array2<float> node_y;       // m
    Array2<int> node_cell;      // (i, j) active flow cell holding the node, 0 none
    Array3<float> node_cell_w;  // (i, j, 1..7) weight of slot 0 (the cell) and slots 1..6
    Array2<float> node_u;       // m/s, current handed to the wave model, wave frame
    Array2<float> node_v;       // m/s
    Array2<float> node_eta;     // m, water level handed to the wave model
    // Work fields of the transfer to the flow cells: the wave results back in input orientation.
    Array2<float> work_fx, work_fy, work_height, work_period, work_dir, work_break, work_diss;
};

// Weight of slot k (0 = the holding cell, 1..6 its face slots) of node (i, j).
inline float& node_slot_weight(CouplingMaps& c, int i, int j, int k) {
    return c.node_cell_w(i, j, k + 1);
}
inline float node_slot_weight(const CouplingMaps& c, int i, int j, int k) {
    return c.node_cell_w(i, j, k + 1);
}

}  // namespace zan
