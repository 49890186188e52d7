// The offshore boundary condition of one spectrum record: the record's input spectrum (energy
// per bin), scaled per boundary row and, with nested boundary input (ibnd 2), turned per row by
// its own fractional number of bins, becomes the spectrum of every row of the first column.
#pragma once

#include "wave_solver/column_records.h"

namespace zan {

// Writes ecol and ecol_prev (rows 1..nj_work, frequencies 1..nf, solved bins), erow_prev
// (0.0625 hs_input^2, m2), hs_row, dir_row and march_width = dx_work(1). Called by the case loop
// right before the march.
void init_boundary_column(WaveColumnRecords& rec);

}  // namespace zan
