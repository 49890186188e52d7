// Integrals of a solved column's spectrum into per-cell quantities: the radiation stresses of the
// forward march and of the reflected waves, the wave energy flux, and the breaking dissipation.
//
// Sums run over the solved bins and all frequencies, skipping every (f, b) whose wave number is
// not positive; E is the variance of the bin (m2), h the cell depth, x = 2 k h and the group
// velocity ratio n = (1 + x / sinh(min(x, 10))) / 2. Per unit water density (g = 9.806):
//     Sxx = g sum E (n (cos^2 + 1) - 1/2),  Syy = g sum E (n (sin^2 + 1) - 1/2),
//     Sxy = g sum E n sin cos                                              (m3/s2)
//     F   = sum E Cg (cos, sin),  Cg = pi f (1 + x / sinh(min(x, 10))) / k   (m3/s)
// The first and last rows of a column take the values of their inner neighbours (on a grid of
// fewer than three rows every row is computed instead).
#pragma once

#include "wave_solver/column_records.h"

namespace zan {

// sxx, sxy, syy of column col from ecol and wavenum.
void compute_column_radiation_stress(const WaveColumnState& column, const WaveGrid& grid,
                                     const WaveSpectralBins& bins, WaveResults& results, int col);

// Sxx and Sxy (m3/s2) of row j of the column's spectrum at depth h, the sums of
// compute_column_radiation_stress for one row.
void row_radiation_stress(const WaveColumnState& column, const WaveSpectralBins& bins, int j,
                          float h, float& sxx, float& sxy);

// Adds the stresses of the reflected spectrum of sweep column k (mirrored grid, depth_work(k, .))
// to column m of the forward grid: to sxx and syy, and with the opposite sign to sxy, since the
// reflected waves travel against the march.
void add_reflected_radiation_stress(const WaveColumnState& column, const WaveGrid& grid,
                                    const WaveSpectralBins& bins, WaveResults& results, int k,
                                    int m);

// eflux_x, eflux_y of column col: the energy flux E Cg of the column (m3/s).
void compute_column_energy_flux(const WaveColumnState& column, const WaveGrid& grid,
                                const WaveSpectralBins& bins, WaveSolverFields& fields, int col);

// dissipation of column col where the forward height exceeds the breaking limit
// Hb = min(0.64 h, 0.2 pi / k tanh(kh)) at the peak frequency and the row's direction:
// Cg (Hb^2 - H^2) / 16 / L over the path L across the cell (m2/s, negative). Other rows keep
// their value.
void compute_column_breaking_dissipation(const WaveColumnState& column, const WaveGrid& grid,
                                         const WaveSpectralBins& bins, const WaveCase& wave_case,
                                         const WaveBoundaryRows& rows,
                                         const WaveSolverFields& fields, WaveResults& results,
                                         int col);

}  // namespace zan
