// The steady wave field of one case: the directional spectrum is marched across the working grid
// column by column, from the offshore boundary column 1 to the last column. Each march step
// solves one column (solve_wave_column) from the spectrum of the column before it, caps
// unphysical growth of the solved heights, and post-processes the columns of the step: heights,
// breaking, period and direction, structures, set-up, radiation stress, energy flux or breaking
// dissipation. Deep columns (every interior cell at least 10 m deep) are merged into one step of
// at most 250 m, the skipped columns taking the energy linearly between the two ends. After the
// march the reflected energy of the backward reflection cells is swept back across the grid.
#pragma once

#include "run/model.h"

namespace zan {

// What one march did: the columns solved (march steps) and the columns post-processed.
struct MarchReport {
    int solved_columns = 0;
    int processed_columns = 0;
};

// Reads the case (working grid, cell codes, lists, spectrum bins) and the boundary column that
// init_boundary_column left in ecol, ecol_prev, erow_prev, hs_row, dir_row and march_width.
// Writes hs_fwd, hs_refl, dir_refl, break_index, wave_period, wave_dir, wave_setup, sxx, sxy,
// syy, dissipation, eflux_x, eflux_y, station_spec and the per-row running values. Console:
// "Column " and "Average wave height = " for every post-processed column. Called by the case
// loop once per computed case.
MarchReport sweep_wave_grid(Model& m, int n_deep_cols);

// The caps of unphysical growth after the single-column step that solved column c from column
// c - 1: reads the solved ecol and erow, the upstream spectrum ecol_prev, hs_fwd of column c - 1,
// march_width, the grid and the case; scales the rows it cuts in ecol and erow. Without wind a
// row that grows by 15 % or more beyond the height its step explains (the upstream spectra
// carried across its cell by the along-march action flux, from the row and its neighbours and by
// the step's lateral transport from the rows on each direction's upwind side) is cut back to
// 1.155 times that height. Called by sweep_wave_grid.
void cap_solved_heights(Model& m, int c);

}  // namespace zan
