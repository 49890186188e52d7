// Per-case indexes of the cell lists by working column. The structure lists (breakwaters, run-up
// cells, mounds) hold input-orientation cells and are placed on the working grid by the corner
// map of the case; the backward reflection list already holds working cells. A march step then
// reads the entries of its own column without searching the lists.
#pragma once

#include "run/model.h"

namespace zan {

// Reads the structure lists, the backward reflection list, imod and the working grid's sizes;
// writes bw_index, runup_index, mound_index and bwd_index. Called once per case by
// classify_working_cells, after the reflection lists are built (and by tests that fill the lists
// by hand).
void index_lists_by_column(Model& m);

}  // namespace zan
