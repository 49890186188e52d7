// Steady spectral balance of one march column: the directional spectrum of column c from the
// spectrum of the column upstream of it, frequency by frequency. The column's cell codes are
// brought up to date, the column is cut into wet strips, the upstream energy becomes wave action
// N = E / sigma, the directional spreading is widened next to rows in the shadow of a dry cell
// (diffraction, scaled by akap), one linear system per strip is built and solved, and the solved
// action becomes energy again with the column's own intrinsic frequencies.
#pragma once

#include <array>

#include "wave/wave_bounds.h"
#include "wave_solver/column_records.h"

namespace zan {

// On entry ecol holds the upstream column's spectrum (for column 1 the boundary spectrum); on
// return ecol (all rows of column c, frequencies 1..nf, solved bins) holds the column's spectrum,
// erow its row totals (m2), wavenum its wave numbers, and icell(c, .) its updated codes.
// n_deep_cols leading columns are solved without diffraction. Called by the march and the
// backward reflection sweep.
void solve_wave_column(WaveColumnRecords& rec, int c, int n_deep_cols);

// The batches in which the lanes solve nf frequencies of a strip side by side, in frequency
// order: as few batches as ColumnSystem::system_lanes allows, no more half-empty vectors than
// needed (what fits in half the lanes, at most one batch, runs on half the vector width), and the
// frequencies spread evenly over the batches of full width: 31 as 8 + 8 + 8 + 7, 9 as 5 + 4,
// 12 as 8 + 4, 17 as 7 + 6 + 4. Returns the number of batches; size[k] frequencies in batch k.
int plan_frequency_batches(int nf, std::array<int, wave_max_freqs>& size);

}  // namespace zan
