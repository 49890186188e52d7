// Cell classes, reflection lists and deep-water columns of the working grid of a case.
//
// From the working depth d (m, positive down) of the case: the march stop column (structures
// end the merging of march steps), the mound submergence, the column flags from which the depth
// varies along the columns, the corner depths, the smallest depth per column, the blocked cells,
// the cell code of every cell (icell, below), the leading deep-water columns and the forward and
// backward reflection cells with their wall angles and coefficients.
//
// icell: 0 dry (d <= 0); 1 wet interior; 2 wet side row (row 1 or nj) or a wall cell freed by a
// blocked neighbour; 4 dry below; 5 dry above; 6 dry behind and below; 7 dry behind and above;
// 8 dry behind only; 9 side row with a dry cell behind; -1 blocked. Codes 4 and above are walls.
//
//        j+1   al  u  ar          "behind" is column i - 1 (towards the offshore boundary),
//        j     l  (i,j) r         "ahead" is column i + 1, "above" row j + 1, "below" row j - 1
//        j-1   bl  d  br
#pragma once

#include "run/model.h"

namespace zan {

// Reads depth_work, the structure lists (input cells), wave_setup (the case's water level, input
// cells), tide, the blocked cells of block.dat (n_blocked, blocked_i, blocked_j, working cells,
// with block_on), iark, iarkr, ark, arkr and the reflection fields. Writes ni_work1, nj_work1,
// march_stop_col, mound_submergence, mound_flag, depth_work at mounds and blocked cells,
// col_2d_flag, col_2d_flag3, depth_node, col_min_depth, icell, n_deep_cols, the reflection lists,
// fwd_refl_on and bwd_refl_on, and the lists' column indexes (index_lists_by_column). Stops the run
// when a list used by the case holds more than 1000 cells. Called by the case loop after the
// working grid and its fields.
void classify_working_cells(Model& m);

}  // namespace zan
