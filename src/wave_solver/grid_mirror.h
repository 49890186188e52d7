// Mirror of the working grid along the march, for the backward reflection sweep: column c of the
// mirrored grid is column ni_work + 1 - c of the forward grid. Cell fields swap columns c and
// ni_work + 1 - c; nodes, which sit at the lower-left corners of the cells, swap node columns c and
// ni_work + 2 - c; the current along the march changes sign in every column.
//
//   forward  node  1   2   3  ...  ni  ni+1        cell c spans nodes c .. c+1
//   mirrored node ni+1 ni ni-1 ...  2   1           cell ni+1-c spans the same two nodes
#pragma once

#include "wave/wave_grid.h"

namespace zan {

// dx_work, depth_work, u_work, v_work (rows 1..nj_work + 1) and depth_node (node rows
// 1..nj_work + 1). Applying it twice restores the grid bit for bit.
void mirror_working_grid(WaveGrid& g);

}  // namespace zan
