// Boundary column of a record: scaled and turned input spectrum in every row of column 1.
#include "wave_solver/boundary_column.h"

#include <array>
#include <cmath>

#include "wave/bin_shift.h"
#include "wave/wave_bounds.h"

namespace zan {

// Column 1 of the working grid gets, in every row, the record's spectrum times the row's
// bnd_factor, stored in both ecol and ecol_prev so the first march step starts from matching
// copies.
void init_boundary_column(WaveColumnRecords& rec) {
    const WaveGrid& grid = rec.grid;
    const WaveSpectralBins& bins = rec.bins;
    const WaveInputSpectrum& in = rec.input;
    WaveBoundaryRows& rows = rec.rows;
    WaveColumnState& col = rec.column;
    const int nj = grid.nj_work;
    col.march_width = grid.dx_work(1);
    col.march_up_col = 0;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
        for (int f = 1; f <= bins.nf; ++f) {
            const float spec = in.spec_in(f, b);
            for (int r = 1; r <= nj; ++r) {
                const float e = rows.bnd_factor(r) * spec;
                col.ecol(r, f, b) = e;
                col.ecol_prev(r, f, b) = e;
            }
        }
    }
    if (rec.options.ibnd == 2) {
        // Sized one past the bin count so that bin numbers index e directly.
        std::array<float, wave_max_dirs + 1> e{};  // e[b]: bin b
        for (int r = 1; r <= nj; ++r) {
            const float shift = rows.bnd_shift(r);
            // Rows turned by less than 0.01 keep their unshifted spectrum.
            if (std::fabs(shift) < 0.01f) continue;
            for (int f = 1; f <= bins.nf; ++f) {
                for (int b = bins.idir_first; b <= bins.idir_last; ++b) e[b] = col.ecol(r, f, b);
                shift_spectrum_bins(&e[1], 1, bins.idir_first, bins.idir_last, shift);
                for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
                    col.ecol(r, f, b) = e[b];
                    // Both copies are overwritten, so they stay equal after the shift.
                    col.ecol_prev(r, f, b) = e[b];
                }
            }
        }
    }
    const float hs = rec.wave_case.hs_input;
    for (int r = 1; r <= nj; ++r) {
        // Row energy is Hs squared over 16, the inverse of Hs = 4 sqrt(E): Hs 2 m gives 0.25.
        col.erow_prev(r) = 0.0625f * (hs * hs);
        rows.hs_row(r) = hs;
        rows.dir_row(r) = rec.wave_case.main_dir;
    }
}

}  // namespace zan
