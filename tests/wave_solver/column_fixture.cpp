/*
 * Builds the test model for the column solver: a uniform grid of ni by nj cells of depth h and
 * square cells of side dx, nf frequencies and nd directions over a half circle, with fixed
 * upstream heights and periods. Corner depths are derived from the cell depths, so a test that
 * changes depth_work afterwards must call build_corner_depths again. The solver records are sized
 * last, from the grid and bin counts already set.
 */
#include "wave_solver/column_fixture.h"

#include <algorithm>
#include <cmath>

#include "wave/wave_arrays.h"
#include "wave_solver/wave_solver_records.h"

namespace zan::testing {

void build_corner_depths(Model& m) {
    WaveGrid& g = m.wave_grid;
    const int ni = g.ni_work, nj = g.nj_work;
    for (int i = 1; i <= ni + 1; ++i) {
        for (int j = 1; j <= nj + 1; ++j) {
            float sum = 0;
            int n = 0;
            // Each corner averages the in-grid cells among the up to four around it: corner (1,1)
            // takes only cell (1,1), while an inner corner takes four. Every corner has at least
            // one such cell, so n is never zero.
            for (int a = i - 1; a <= i; ++a)
                for (int b = j - 1; b <= j; ++b)
                    if (a >= 1 && a <= ni && b >= 1 && b <= nj) {
                        sum += g.depth_work(a, b);
                        ++n;
                    }
            g.depth_node(i, j) = sum / static_cast<float>(n);
        }
    }
}

void fit_fixture_records(Model& m) {
    WaveSolverSizes want;
    // One more row than there are cells, to hold the row corners.
    want.rows = m.wave_grid.nj_work + 1;
    want.nf = m.wave_bins.nf;
    want.bins = std::max(m.wave_bins.idir_last, m.wave_input.nd);
    want.refl_entries = m.wave_reflection.n_refl_bwd;
    fit_wave_solver_records(m.wave_column, m.wave_solver_fields, m.column_system, want);
}

ColumnFixture make_column_fixture(int ni, int nj, float h, float dx, int nf, int nd, int first,
                                  int last) {
    ColumnFixture fx;
    Model& m = fx.m();
    allocate_wave_arrays(m, ni, nj);
    WaveGrid& g = m.wave_grid;
    g.ni = ni;
    g.nj = nj;
    g.dx = dx;
    g.ni_work = ni;
    g.nj_work = nj;
    g.ni_work1 = ni + 1;
    g.nj_work1 = nj + 1;
    g.max_depth_col1 = h;
    for (int i = 1; i <= ni + 1; ++i) g.dx_work(i) = dx;
    for (int j = 1; j <= nj + 1; ++j) g.dy_work(j) = dx;
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j) g.depth_work(i, j) = h;
    build_corner_depths(m);
    for (int i = 1; i <= g.dim; ++i) g.col_2d_flag(i) = 1;

    WaveSpectralBins& bins = m.wave_bins;
    bins.nf = nf;
    for (int f = 1; f <= nf; ++f) {
        bins.freq(f) = 0.08f + 0.02f * static_cast<float>(f - 1);
        bins.dfreq(f) = 0.02f;
    }
    WaveCase& wc = m.wave_case;
    m.wave_input.nd = nd;
    // With nd = 35 the step is 180/36 = 5 degrees and theta(b) = 5b - 90, so bin 18 points at 0
    // degrees.
    bins.dtheta = wc.wave_deg2rad * 180.0f / static_cast<float>(nd + 1);
    for (int b = 1; b <= nd; ++b) {
        bins.theta(b) = static_cast<float>(b) * bins.dtheta - wc.wave_halfpi;
        bins.costh(b) = std::cos(bins.theta(b));
        bins.sinth(b) = std::sin(bins.theta(b));
    }
    // A first or last of 0 means the whole range, and dir_mode is 1 only when a window is given.
    bins.idir_first = first > 0 ? first : 1;
    bins.idir_last = last > 0 ? last : nd;
    wc.dir_mode = first > 0 ? 1 : 0;
    wc.tp = 10;
    wc.peak_bin = 2;
    wc.hs_input = 1;
    m.wave_column.march_width = dx;
    m.wave_column.wavelen0 = 156;
    m.wave_options.akap = 1;
    m.wave_limits = choose_solver_limits(dx);
    for (int i = 1; i <= ni; ++i) {
        for (int j = 1; j <= nj; ++j) {
            m.wave_solver_fields.icell(i, j) = (j == 1 || j == nj) ? 2 : 1;
            m.wave_results.wave_period(i, j) = 10;
            m.wave_solver_fields.hs_fwd(i, j) = 1;
        }
    }
    for (int j = 1; j <= nj; ++j) {
        m.wave_rows.hs_row(j) = 1;
        m.wave_rows.hs_bnd(j) = 1;
        m.wave_rows.bnd_factor(j) = 1;
    }
    fit_fixture_records(m);
    return fx;
}

void fill_upstream_bin(Model& m, int b, float e) {
    for (int j = 1; j <= m.wave_grid.nj_work; ++j)
        for (int f = 1; f <= m.wave_bins.nf; ++f) m.wave_column.ecol(j, f, b) = e;
}

}  // namespace zan::testing
