// Per-column steps of the wave march that act on structures and reflection: transmission through
// breakwaters, the wave set-up and run-up, bottom mounds ahead of the march, and the capture and
// backward sweep of reflected energy. The march (sweep_wave_grid) calls them at their places in
// the post-processing of each column.
#pragma once

#include "base/arrays.h"
#include "run/model.h"

namespace zan {

// Working storage of one march, sized once by allocate_march_work (no allocation per column).
struct MarchWork {
    Array1<float> smooth_w;   // (999) per-row buffer W of the set-up and run-up smoothing (levels)
    Array1<float> smooth_d;   // (999) per-row buffer D of the run-up (depths)
    Array1<int> bwd_entry;    // (2000) backward-list entries found in one sweep column
    Array1<int> bwd_row;      // (2000) their rows
    Array1<float> bwd_coef;   // (2000) their coefficients
    Array1<float> bwd_angle;  // (2000) their wall angles, degrees
    Array1<int> code_row;     // (1000) one row of cell codes while the sweep re-codes the grid
    // Beach run-up (dry run-up cells): the still-water depth (m, <= 0.001, tide included) of the
    // cells the run-up flooded, for three columns in turn (slot col % 3 + 1 holds column col;
    // NaN where the cell was not flooded so), which the set-up balance carries over; and per row
    // the run-up level above the still water (m, NaN until the row's mean shoreline is met) and
    // the lowest cross-shore stress met since the still shoreline (m3/s2).
    Array2<float> flood_still;  // (999, 3)
    Array1<float> runup_level;  // (999)
    Array1<float> flood_sxx;    // (999)
    // Momentum flux the breakwaters take out of the waves (irs >= 2): per breakwater entry the
    // radiation stresses (m3/s2) of the energy its transmission removed, and per row of the
    // column being set up their sums.
    Array1<float> bw_taken_sxx;   // (3000) per breakwater entry
    Array1<float> bw_taken_sxy;   // (3000) per breakwater entry
    Array1<float> row_taken_sxx;  // (1000) per row, 0 outside the column's breakwater rows
    Array1<float> row_taken_sxy;  // (1000) per row, 0 outside the column's breakwater rows
};

void allocate_march_work(MarchWork& work);

// Transmission of the marched spectrum through the breakwaters of types 3, 6 and 7 in working
// column col (before the station spectra); with irs >= 2 keeps in work the stresses each entry
// takes out of the waves.
void apply_column_structures(Model& m, MarchWork& work, int col);

// Set-up of the mean level from the radiation-stress gradients and run-up on the beach for
// working column col (irs >= 2, after the column's radiation stress), with the end rule at the
// last column.
void compute_column_setup_and_runup(Model& m, MarchWork& work, int col);

// The set-up again after the backward reflection sweep (irs >= 2) over columns 2..last_col, the
// last column the march post-processed: the balance of the stresses with the reflected waves'
// added. Not where run-up cells lie in the working grid: there the levels of the march stand.
void recompute_setup_with_reflection(Model& m, MarchWork& work, int last_col);

// Bottom mounds in column col + 1, acting on its depths before it is solved.
void apply_bottom_mounds(Model& m, int col);

// The forward spectrum of column col at the backward-reflection cells (bwd_refl_on = 1).
void capture_backward_reflection(Model& m, int col);

// The backward reflection sweep after the forward march (bwd_refl_on = 1, n_refl_bwd > 0): reads
// icell_saved (the codes at the start of the march) for the mirrored codes; afterwards the grid,
// the forward list and icell are as the forward march left them, and icell_saved holds the same
// codes as icell.
void run_backward_reflection_sweep(Model& m, MarchWork& work, int n_deep_cols);

}  // namespace zan
