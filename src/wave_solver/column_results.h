// Per-cell results of one marched column, from its spectrum ecol (m2 per bin):
//   station spectra   density ecol / dfreq / dtheta at the output stations and nesting points;
//   breaking          the depth limit Hb = 0.64 h (h (0.6 + 0.5 tanh((s/0.05)^2)) on bed slopes
//                     s >= 0.04 along the wave direction), the steepness limit 0.31 pi/k tanh(kh)
//                     at the peak frequency, the breaking flag, the forward height H = 4 sqrt(E)
//                     and the column's reference row (its largest height);
//   period            1 / (peak frequency), with the short-period rule of a weak wind sea;
//   direction         atan2 of the energy-weighted sines and cosines of the bins;
//   running means     H / sqrt(Qp) (Qp = 512 m / H^4, spectral peakedness), a steady mean and a
//                     trend mean along the march, read by the run-up;
//   hs_bnd smoothing  with wind, the reference heights re-smoothed across the shallow rows.
// The march (sweep_wave_grid) calls these for every column it post-processes.
#pragma once

#include "base/arrays.h"
#include "run/model.h"

namespace zan {

// Working storage of the column results, sized once per march (nothing is allocated per column).
struct ColumnResultWork {
    Array2<float> freq_energy;  // (row, f) energy of each frequency summed over the solved bins
    Array2<float> bin_energy;   // (row, b) energy of each bin summed over the frequencies
    Array1<float> smooth;       // per-row buffer W of the hs_bnd smoothing
    // Stations and nesting points (entries of station_spec) by working column: the entries of
    // column c are station_entry(station_first(c) .. station_first(c + 1) - 1), with their rows.
    Array1<int> station_first;
    Array1<int> station_entry;
    Array1<int> station_row;
    // Per row along the march: the highest forward height so far (m), and whether the breaking
    // limits flagged the latest column (which keeps the next column's limit at 0.64 h).
    Array1<float> row_peak;
    Array1<int> limit_broke;
    // Per row, with wind: the lowest peak frequency bin the row's sea has reached along the
    // march, where its steepness limit is taken (0 before the first column).
    Array1<int> limit_peak;
    int jref = 1;      // reference row of the latest column (its largest height)
    float hmax = 0;    // m, that height
    float mean_h = 0;  // m, mean forward height over the wet rows of the latest column
};

// Sizes the work for the current case and indexes the stations by their working column.
void prepare_column_results(const Model& m, ColumnResultWork& work);

// The spectra of the stations and nesting points lying in working column col.
void store_station_spectra(Model& m, const ColumnResultWork& work, int col);

// Breaking limit, break_index, hs_fwd and hs_row of column col; rows shallower than 0.01 m keep
// their values. A cell breaks where the limits flag it, where its height is held at a depth limit,
// or where it lies shoreward of its row's highest wave with a height of at least 0.6 h. Sets
// work.jref, work.hmax and work.mean_h; updates work.row_peak and work.limit_broke.
void limit_column_heights(Model& m, ColumnResultWork& work, int col);

// Peak period, running means (irs >= 2) and mean direction of every row of column col.
void compute_column_period_direction(Model& m, ColumnResultWork& work, int col);

// With wind: hs_bnd smoothed over the shallow rows (depth at most 2.5 m) of column col.
void smooth_reference_heights(Model& m, ColumnResultWork& work, int col);

// Working cell of an input cell (i, j) for the case's corner.
WaveCell working_cell_of_case(const Model& m, int i, int j);

// Multiplies row j's spectrum (all frequencies, solved bins) by s.
void scale_row(WaveColumnState& col, const WaveSpectralBins& bins, int j, float s);

// Bin of direction theta (radians): int((theta + pi/2 - dtheta) / dtheta + 1.5), 1 for 0, kept
// within the solved bins.
int bin_of_direction(const WaveCase& wc, const WaveSpectralBins& bins, float theta);

}  // namespace zan
