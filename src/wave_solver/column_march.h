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

}  // namespace zan
