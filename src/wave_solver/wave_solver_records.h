// The wave solver's records: the march state of the column being solved (WaveColumnState), the
// per-row boundary and running values (WaveBoundaryRows), the per-cell solver fields
// (WaveSolverFields), the solver's limits (WaveSolverLimits) and the five-coefficient system of
// one wet strip and one frequency (ColumnSystem).
//
// Indexing: working grid (column i = 1..ni_work along the march, row j = 1..nj_work across it);
// spectral arrays are (row, frequency bin, direction bin). Energies are variances per bin in m2:
// a row's significant height is 4 sqrt of the sum of its bins. The per-row and per-cell fields
// are sized once by allocate_wave_solver_records to the square side of the wave grid (both
// orientations fit); the spectral fields and the column system are sized by
// fit_wave_solver_records to the rows, frequencies, direction bins and backward reflection
// entries of a case, and grow between cases only when a case needs more than those before it.
#pragma once

#include "base/arrays.h"
#include "wave/wave_bounds.h"
#include "wave_solver/wave_kinematics.h"

namespace zan {

struct WaveColumnState {
    Array3<float> ecol;       // m2, (row, f, b) spectrum of the current (before: upstream) column
    Array3<float> ecol_prev;  // m2, upstream column's spectrum; per-column increment when merged
    Array3<float> wavenum;    // 1/m, (row, f, b) wave number of the last solved column
    Array1<float> erow;       // m2, total energy per row of the current column
    Array1<float> erow_prev;  // m2, row totals of the upstream column; increment when merged
    float march_width = 0;    // m, width of the current march step
    // Upstream column of the step being solved: c - n for a step of n columns (c - 1 for a single
    // column, column 1 itself for the boundary column); 0 when the caller did not say (c - 1).
    int march_up_col = 0;
    int march_stop_col = 9999;  // column from which steps are no longer merged
    Array1<float> col_min_depth = Array1<float>(wave_line_size);  // m, smallest depth per column
    float wavelen0 = 0;  // m, deep-water wavelength of the case
    // The side rows (row 1, row nj) behind land in that row: whether a dry cell of the row lies
    // in the columns up to side_scan_col, the last column scanned (note_side_row_land).
    int side_scan_col = 0;
    bool side_land_low = false, side_land_high = false;
    int surf_flag = 0;  // 1 once a column with a dry or breaking cell was met
    int refl_mode = 0;  // 1 from the start of the backward reflection sweep
    // m2 s, (row, b) wave action N = E / sigma of the frequency being solved: scratch of the
    // column solve, with no meaning after it.
    Array2<float> action;
    Array2<float> sigma_cur;  // rad/s, (row, b) intrinsic frequency at the column, -1 unset
    Array2<float> sigma_up;   // rad/s, (row, b) intrinsic frequency upstream, -1 unset
    Array3<float> corner_c;   // m/s, (corner row j + 1, b, side + 1) phase speed at the corners
    Array3<float> corner_cg;  // m/s, group velocity at the same corners
    // (Without a current in the strip, strip_current false, corner_c, corner_cg and corner_cg_up
    // are the same for every bin and held at bin idir_first only.)
    // Merged step: group velocity on the upstream face line of the step (corner column
    // march_up_col + 1), (corner row j + 1, b); unused in a single-column step.
    Array2<float> corner_cg_up;
    // Current at the corners (m/s, working frame), (corner row j + 1, line): line 1 and 2 the
    // sides of corner_c, line 3 the upstream face line of a merged step; the mean of the wet
    // cells around each corner node. strip_current is false when all are zero (no current).
    Array2<float> corner_u;
    Array2<float> corner_v;
    bool strip_current = false;
    // Energy (m2) of the solved column's rows that came from upstream, and the part of it in
    // directions an opposing current blocked (dissipated there); blocked_col is the column they
    // belong to. Only a run with the current option adds to them.
    Array1<float> row_up_energy;
    Array1<float> row_blocked;
    int blocked_col = 0;
    // 1/s, the depth-induced breaking sink of each row of the solved column (the same at every
    // frequency; 0 where no strip holds the row or the sink is off), for the breaking flags.
    Array1<float> row_break_rate;
    Array1<float> strip_depth;     // m, (strip row) depth for the row's breaking, >= 0.01
    Array1<float> strip_slope;     // bottom slope along the row direction, + where shoaling
    Array1<float> strip_wavelen;   // m, wavelength at the row's period
    Array1<float> strip_celerity;  // m/s, phase speed at the row's period
    Array1<float> strip_sigma;     // rad/s, intrinsic frequency at the row's period
    Array2<float> dir_dist;        // (row, b) directional distribution of the wind-only start
    Array1<float> row_action_sum;  // row sums of action of the wind-only start
    // Dispersion of a depth and frequency kept for the next use: (row, f) at the cell centres,
    // (corner row, f) on the corner lines; see cached_depth_kinematics.
    Array2<DepthKinematics> centre_kin;
    Array2<DepthKinematics> corner_kin;
    // Forward reflection entry of each row of the column being solved (first entry of the list
    // in that cell, 0 when unlisted), built once per column solve for fwd_refl_entry_col; 0 when
    // no index is current and the assembly searches the list itself.
    Array1<int> fwd_refl_entry = Array1<int>(wave_line_size);
    int fwd_refl_entry_col = 0;
};

struct WaveBoundaryRows {
    Array1<float> bnd_factor = Array1<float>(wave_line_size);  // factor of the input spectrum
    Array1<float> bnd_shift = Array1<float>(wave_line_size);   // direction offset in bins
    Array1<float> hs_bnd = Array1<float>(wave_line_size);      // m, reference height per row
    Array1<float> hs_row = Array1<float>(wave_line_size);      // m, height in the latest column
    Array1<float> dir_row = Array1<float>(wave_line_size);     // radians, mean direction likewise
    Array1<float> runup_coef = Array1<float>(wave_line_size);  // run-up coefficient of the row
    Array1<float> hs_qp_mean = Array1<float>(wave_line_size);  // m, running mean of H / sqrt(Qp)
    Array1<float> hs_steady_mean = Array1<float>(wave_line_size);  // m, running mean of the march
    Array1<float> hs_trend_mean = Array1<float>(wave_line_size);   // m, weighted running mean
};

struct WaveSolverFields {
    Array2<float> hs_fwd;        // m, wave height of the forward march
    Array2<float> hs_refl;       // m, wave height of the reflection sweep
    Array2<float> dir_refl;      // degrees, mean direction of the reflection sweep
    Array2<float> eflux_x;       // energy flux along the working x axis
    Array2<float> eflux_y;       // energy flux along the working y axis
    Array2<int> icell;           // cell code (classes of the case, updated by the solver)
    Array2<int> icell_saved;     // copy of icell taken at the start of the march, for the sweep
    Array3<float> station_spec;  // (station, f, b) spectrum at stations 1..kout, then nesting
                                 // points kout + 1..kout + nout
    Array3<float> refl_spec;     // (entry, f, b) forward spectrum at each backward entry
};

// Limits of the solver. The march limits are fixed; the iteration limits depend on the grid
// spacing dx of the depth file (choose_solver_limits).
struct WaveSolverLimits {
    static constexpr float march_max_width = 250.0f;  // m, largest summed width of a merged step
    static constexpr float march_min_depth = 10.0f;   // m, depth of every cell of a merged column
    static constexpr int march_single_cols = 20;      // strong wind: columns below it one by one
    static constexpr int march_wind_max_cols[4] = {10, 3, 2, 1};  // merged-column caps with wind
    static constexpr float fine_grid_dx = 0.5f;  // m, dx at or below it is a fine grid
    int lr_max_iter = 500;                       // line relaxation iterations
    int gs_max_iter = 1000;                      // Gauss-Seidel sweeps
    float solver_tol = 1e-3f;                    // relative change that ends the iteration
    float solver_value_cap = 5000;               // largest value the solvers keep
};

inline WaveSolverLimits choose_solver_limits(float dx) {
    WaveSolverLimits lim;
    if (dx <= WaveSolverLimits::fine_grid_dx) {
        lim.lr_max_iter = 5000;
        lim.gs_max_iter = 10000;
        lim.solver_tol = 1e-6f;
    }
    return lim;
}

// The five-coefficient system of one wet strip (rows s..e) and one frequency. Unknown
// n = (r - s) * ndir + (b - idir_first) + 1; slot 1 the unknown itself, 2 row r - 1, 3 row r + 1,
// 4 bin b - 1, 5 bin b + 1 (index 0: no coupling).
struct ColumnSystem {
    Array2<float> sys_coef;  // (slot, n) coefficients a1..a5
    Array2<int> sys_index;   // (slot, n) unknown each coefficient multiplies, 0 none
    Array1<float> sys_rhs;   // (n) right-hand side
    Array1<float> sys_x;     // (n) iterate of the Gauss-Seidel solvers
    int n_unknowns = 0;      // unknowns of the current strip
    // Solver scratch, sized with the system: the Gauss-Seidel start values, the line
    // relaxation's grid of the strip's rows and bins with a border of zeros (and its copy at the
    // start of an iteration), and the Thomas algorithm's two sweeps of one line.
    Array1<float> sys_x0;    // (n) start values
    Array1<float> lr_x;      // ((rows + 2) x (bins + 2)) iterate with its zero border
    Array1<float> lr_x_old;  // the same at the start of the iteration
    Array1<float> tri_c;     // modified upper coefficients of one line
    Array1<float> tri_d;     // modified right-hand side of one line
    // The line relaxation of up to system_lanes frequencies of one strip side by side, one
    // frequency per lane: each value is stored as system_lanes consecutive floats, lane by lane.
    static constexpr int system_lanes = 8;
    // false: every frequency is solved on its own (the lanes give the same numbers; the tests
    // compare the two).
    bool frequency_lanes = true;
    Array1<float> lane_sys;    // (a1..a5, rhs of unknown n) x lanes: ((n - 1) * 6 + slot) * lanes
    Array1<float> lane_sigma;  // (n) x lanes, intrinsic frequency that turns action into energy
    Array1<float> lane_x;      // the line relaxation's grid with its zero border, x lanes
    Array1<float> lane_x_old;  // the same at the start of the iteration
    Array1<float> lane_c;      // Thomas sweeps of one line, x lanes
    Array1<float> lane_d;
};

// Sizes the per-row and per-cell solver fields for a wave grid whose square fields have side dim
// (rows of a column at most dim) and empties the spectral fields and the column system. Called
// once by the set-up.
void allocate_wave_solver_records(WaveColumnState& col, WaveSolverFields& fields, ColumnSystem& sys,
                                  int dim);

// What a case needs of the spectral fields: rows (working rows plus one), frequencies, direction
// bins (the last solved bin index) and the captured backward reflection entries (0 without the
// backward reflection).
struct WaveSolverSizes {
    int rows = 0;
    int nf = 0;
    int bins = 0;
    int refl_entries = 0;
};

// Grows ecol, ecol_prev, wavenum, the per-frequency work fields, the dispersion caches,
// refl_spec (at most wave_max_refl_cells entries) and the column system to hold want. Every value
// they hold stays at its index, new elements are 0, and nothing moves when the fields are large
// enough: a case reads what the cases before it left, as in fields sized once for all cases.
// Called by the case preparation, before the march; allocates nothing inside it.
void fit_wave_solver_records(WaveColumnState& col, WaveSolverFields& fields, ColumnSystem& sys,
                             const WaveSolverSizes& want);
// Sizes station_spec for n_spectra station and nesting spectra.
void allocate_station_spectra(WaveSolverFields& fields, int n_spectra);

}  // namespace zan
