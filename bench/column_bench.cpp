// Times the spectral balance of one march column with each column solver and prints the time per
// column and per unknown and frequency. The column is 200 rows of 20 m on a bottom that shoals
// from 12 m to 6 m along the march with an alongshore bar, 35 direction bins and 20 frequencies,
// a 10-degree oblique swell, no wind; column 2 is solved from the boundary spectrum repeatedly.
//
//   column_bench            200 rows, 20 frequencies
//   column_bench ROWS NF    other sizes
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "run/model.h"
#include "wave/wave_arrays.h"
#include "wave_solver/boundary_column.h"
#include "wave_solver/column_balance.h"

namespace {

void build_case(zan::Model& m, int nj, int nf) {
    const int ni = 4;
    zan::allocate_wave_arrays(m, ni, nj);
    zan::WaveGrid& g = m.wave_grid;
    g.ni = g.ni_work = ni;
    g.nj = g.nj_work = nj;
    g.dx = 20;
    g.max_depth_col1 = 12;
    for (int i = 1; i <= ni + 1; ++i) g.dx_work(i) = 20;
    for (int j = 1; j <= nj + 1; ++j) g.dy_work(j) = 20;
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j)
            g.depth_work(i, j) =
                12 - 2.0f * static_cast<float>(i) + std::sin(0.05f * static_cast<float>(j));
    for (int i = 1; i <= ni + 1; ++i)
        for (int j = 1; j <= nj + 1; ++j)
            g.depth_node(i, j) = g.depth_work(std::min(i, ni), std::min(j, nj));
    for (int i = 1; i <= g.dim; ++i) g.col_2d_flag(i) = 1;
    zan::WaveSpectralBins& bins = m.wave_bins;
    zan::WaveCase& wc = m.wave_case;
    bins.nf = nf;
    for (int f = 1; f <= nf; ++f) {
        bins.freq(f) = 0.05f + 0.01f * static_cast<float>(f);
        bins.dfreq(f) = 0.01f;
    }
    m.wave_input.nd = 35;
    bins.dtheta = wc.wave_deg2rad * 5;
    for (int b = 1; b <= 35; ++b) {
        bins.theta(b) = static_cast<float>(b) * bins.dtheta - wc.wave_halfpi;
        bins.costh(b) = std::cos(bins.theta(b));
        bins.sinth(b) = std::sin(bins.theta(b));
    }
    bins.idir_first = 1;
    bins.idir_last = 35;
    wc.tp = 10;
    wc.hs_input = 1.5f;
    wc.peak_bin = 5;
    m.wave_column.wavelen0 = 156;
    m.wave_limits = zan::choose_solver_limits(g.dx);
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j) {
            m.wave_solver_fields.icell(i, j) = (j == 1 || j == nj) ? 2 : 1;
            m.wave_results.wave_period(i, j) = 10;
            m.wave_solver_fields.hs_fwd(i, j) = 1.5f;
        }
    for (int j = 1; j <= nj; ++j) {
        m.wave_rows.bnd_factor(j) = 1;
        m.wave_rows.hs_bnd(j) = 1.5f;
    }
    for (int f = 1; f <= nf; ++f)
        for (int b = 18; b <= 22; ++b)
            m.wave_input.spec_in(f, b) = 0.002f * std::exp(-std::fabs(static_cast<float>(f) - 5));
}

}  // namespace

int main(int argc, char** argv) {
    const int nj = argc > 1 ? std::atoi(argv[1]) : 200;
    const int nf = argc > 2 ? std::atoi(argv[2]) : 20;
    if (nj < 3 || nj > 999 || nf < 1 || nf > 40) {
        std::fprintf(stderr, "column_bench: ROWS 3..999, NF 1..40\n");
        return 1;
    }
    const char* names[] = {"line relaxation", "Gauss-Seidel", "checked Gauss-Seidel"};
    for (int isolv = 0; isolv <= 2; ++isolv) {
        auto m = std::make_unique<zan::Model>();
        build_case(*m, nj, nf);
        m->wave_options.isolv = isolv;
        zan::WaveColumnRecords rec = zan::column_records(*m);
        const int reps = 5;
        double total = 0;
        for (int k = 0; k < reps; ++k) {
            zan::init_boundary_column(rec);
            const auto t0 = std::chrono::steady_clock::now();
            zan::solve_wave_column(rec, 2, 0);
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        const double per_col = total / reps;
        double energy = 0;  // a check that the timed work is the same from build to build
        for (int j = 1; j <= nj; ++j) energy += m->wave_column.erow(j);
        std::printf(
            "%-22s rows %4d  nf %2d  %8.2f ms per column  %7.1f ns per unknown and frequency"
            "  energy %.9g\n",
            names[isolv], nj, nf, 1e3 * per_col, 1e9 * per_col / (35.0 * nj * nf), energy);
    }
    return 0;
}
