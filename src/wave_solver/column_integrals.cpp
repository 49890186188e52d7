// Radiation stress, energy flux and breaking dissipation of one solved column.
#include "wave_solver/column_integrals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zan {
namespace {

// Gravity that turns the summed spectral terms into radiation stresses (no water density enters).
constexpr float g = 9.806f;

// 1 + x / sinh(min(x, 10)), with its limit 2 at x = 0.
float one_plus_x_over_sinh(float x) {
    if (x == 0) return 2;
    // The argument is capped at 10 so sinh stays finite: any x at or above 10 divides by sinh(10),
    // so x = 20 gives about 1 + 0.0018, close to the deep-water value 1.
    return 1 + x / std::sinh(std::min(x, 10.0f));
}

// 1 + x / sinh(min(x, 10)) at x = 2 k h for the wave numbers of one row, kept per frequency:
// without a current every direction of a frequency has the same wave number, so the row needs
// the hyperbolic sine once per frequency rather than once per bin.
struct RowGroupFactors {
    float h = 0;
    // Indexed by frequency 1..nf; entry 0 is not used.
    std::array<float, wave_max_freqs + 1> last_k;
    std::array<float, wave_max_freqs + 1> last_value;
};

RowGroupFactors row_group_factors(float h) {
    RowGroupFactors r;
    r.h = h;
    // NaN never equals a wave number, so the first call for each frequency always computes its
    // value.
    r.last_k.fill(std::numeric_limits<float>::quiet_NaN());
    return r;
}

float group_factor(RowGroupFactors& r, int f, float k) {
    // The cached value is reused only while k matches the last one seen for this frequency; a
    // current that changes k from bin to bin recomputes it on every change.
    if (!(r.last_k[f] == k)) {
        r.last_k[f] = k;
        r.last_value[f] = one_plus_x_over_sinh(2 * k * r.h);
    }
    return r.last_value[f];
}

// Rows of a column that are computed; the others copy their inner neighbours.
struct RowRange {
    int first, last;
    bool copy_edges;
};

RowRange inner_rows(int nj) {
    // Grids of fewer than three rows compute every row and copy nothing; from three rows on, rows
    // 1 and nj copy rows 2 and nj - 1.
    if (nj < 3) return {1, nj, false};
    return {2, nj - 1, true};
}

template <typename T>
void copy_edge_rows(Array2<T>& a, int col, int nj) {
    a(col, 1) = a(col, 2);
    a(col, nj) = a(col, nj - 1);
}

struct StressSums {
    float sxx = 0, syy = 0, sxy = 0;
};

// Sums over bins and frequencies E (n cos^2 + n - 1/2), E (n sin^2 + n - 1/2) and E n sin cos,
// where n = Cg / C is half the group factor.
StressSums stress_sums(const WaveColumnState& column, const WaveSpectralBins& bins, int j,
                       float h) {
    StressSums s;
    RowGroupFactors factors = row_group_factors(h);
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
        const float cs = bins.costh(b), sn = bins.sinth(b);
        for (int f = 1; f <= bins.nf; ++f) {
            const float k = column.wavenum(j, f, b);
            // A bin with no positive wave number (zero, negative or NaN) adds nothing.
            if (!(k > 0)) continue;
            const float e = column.ecol(j, f, b);
            // n runs from 1/2 in deep water (large kh) to 1 in very shallow water, where the
            // factor tends to 2.
            const float n = group_factor(factors, f, k) / 2;
            s.sxx = s.sxx + e * (n * (cs * cs + 1) - 0.5f);
            s.syy = s.syy + e * (n * (sn * sn + 1) - 0.5f);
            s.sxy = s.sxy + e * n * sn * cs;
        }
    }
    return s;
}

}  // namespace

void compute_column_radiation_stress(const WaveColumnState& column, const WaveGrid& grid,
                                     const WaveSpectralBins& bins, WaveResults& results, int col) {
    const int nj = grid.nj_work;
    const RowRange rr = inner_rows(nj);
    for (int j = rr.first; j <= rr.last; ++j) {
        const float h = grid.depth_work(col, j);
        // Rows shallower than 1 mm get zero stress rather than being skipped, so they hold no
        // stale values.
        if (h < 0.001f) {
            results.sxx(col, j) = 0;
            results.syy(col, j) = 0;
            results.sxy(col, j) = 0;
            continue;
        }
        const StressSums s = stress_sums(column, bins, j, h);
        results.sxx(col, j) = g * s.sxx;
        results.syy(col, j) = g * s.syy;
        results.sxy(col, j) = g * s.sxy;
    }
    if (rr.copy_edges) {
        copy_edge_rows(results.sxx, col, nj);
        copy_edge_rows(results.syy, col, nj);
        copy_edge_rows(results.sxy, col, nj);
    }
}

void row_radiation_stress(const WaveColumnState& column, const WaveSpectralBins& bins, int j,
                          float h, float& sxx, float& sxy) {
    const StressSums s = stress_sums(column, bins, j, h);
    sxx = g * s.sxx;
    sxy = g * s.sxy;
}

void add_reflected_radiation_stress(const WaveColumnState& column, const WaveGrid& grid,
                                    const WaveSpectralBins& bins, WaveResults& results, int k,
                                    int m) {
    const int nj = grid.nj_work;
    const RowRange rr = inner_rows(nj);
    for (int j = rr.first; j <= rr.last; ++j) {
        // The depth comes from column k while the stresses are added into column m; sxx and syy
        // add, sxy subtracts.
        const float h = grid.depth_work(k, j);
        // Written as a negated test so that a NaN depth is skipped too.
        if (!(h >= 0.001f)) continue;
        const StressSums s = stress_sums(column, bins, j, h);
        results.sxx(m, j) = results.sxx(m, j) + g * s.sxx;
        results.syy(m, j) = results.syy(m, j) + g * s.syy;
        results.sxy(m, j) = results.sxy(m, j) - g * s.sxy;
    }
    if (rr.copy_edges) {
        copy_edge_rows(results.sxx, m, nj);
        copy_edge_rows(results.syy, m, nj);
        copy_edge_rows(results.sxy, m, nj);
    }
}

void compute_column_energy_flux(const WaveColumnState& column, const WaveGrid& grid,
                                const WaveSpectralBins& bins, WaveSolverFields& fields, int col) {
    const int nj = grid.nj_work;
    const RowRange rr = inner_rows(nj);
    for (int j = rr.first; j <= rr.last; ++j) {
        const float h = grid.depth_work(col, j);
        float fx = 0, fy = 0;
        if (h >= 0.001f) {
            RowGroupFactors factors = row_group_factors(h);
            for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
                for (int f = 1; f <= bins.nf; ++f) {
                    const float k = column.wavenum(j, f, b);
                    if (!(k > 0)) continue;
                    // E Cg with Cg = pi f (1 + x / sinh x) / k; E is already the bin's energy.
                    const float p = column.ecol(j, f, b) * 3.1416f * bins.freq(f) *
                                    group_factor(factors, f, k) / k;
                    fx = fx + bins.costh(b) * p;
                    fy = fy + bins.sinth(b) * p;
                }
            }
        }
        fields.eflux_x(col, j) = fx;
        fields.eflux_y(col, j) = fy;
    }
    if (rr.copy_edges) {
        copy_edge_rows(fields.eflux_x, col, nj);
        copy_edge_rows(fields.eflux_y, col, nj);
    }
}

void compute_column_breaking_dissipation(const WaveColumnState& column, const WaveGrid& grid,
                                         const WaveSpectralBins& bins, const WaveCase& wave_case,
                                         const WaveBoundaryRows& rows,
                                         const WaveSolverFields& fields, WaveResults& results,
                                         int col) {
    const int nj = grid.nj_work;
    const RowRange rr = inner_rows(nj);
    const float pi = wave_case.wave_pi;
    const float dth = bins.dtheta;
    // The peak bin is clamped into 1..nf; with nf below 1 it is 1.
    const int fp = std::clamp(wave_case.peak_bin, 1, std::max(bins.nf, 1));
    for (int j = rr.first; j <= rr.last; ++j) {
        const float h = grid.depth_work(col, j);
        // Skipped rows keep whatever dissipation they already held.
        if (!(h > 0.01f) || bins.idir_first > bins.idir_last) continue;
        // Depth-limited height, then capped by 0.2 pi / k tanh(kh), a steepness limit that falls
        // as the wave number rises.
        float hb = 0.64f * h;
        const float theta = rows.dir_row(j);
        // Bin of the row's direction, kept inside the solved window.
        const float pos = (theta + wave_case.wave_halfpi - dth) / dth + 1.5f;
        // A non-finite or huge position becomes 0, which the clamp then moves to idir_first.
        int ib = std::isfinite(pos) && std::fabs(pos) < 1e6f ? static_cast<int>(pos) : 0;
        ib = std::clamp(ib, bins.idir_first, bins.idir_last);
        const float k = std::fabs(column.wavenum(j, fp, ib));
        if (k != 0) hb = std::min(hb, 0.2f * pi / k * std::tanh(std::min(k * h, 10.0f)));
        const float hs = fields.hs_fwd(col, j);
        // Without a wave number there is no group velocity: the row keeps its value.
        if (!(hb < hs) || k == 0) continue;
        // The larger cell spacing stretched by the row's direction: at theta = 0 it is max(dx,
        // dy), and at 45 degrees it is that length times about 1.41.
        const float path = std::max(grid.dx_work(col), grid.dy_work(j)) /
                           std::max(std::cos(theta), std::fabs(std::sin(theta)));
        // Half the group factor times (2 pi / T) / k gives the group velocity, with the column's
        // period for this row.
        const float cg = (pi / results.wave_period(col, j)) / k * one_plus_x_over_sinh(2 * k * h);
        // Negative because hb < hs: with hb = 1 and hs = 2 it is cg times -3/16 over the path
        // length.
        results.dissipation(col, j) = cg * (hb * hb - hs * hs) / 16 / path;
    }
    // The edge rows copy their inner neighbours here as well, even when their own row was skipped
    // above.
    if (rr.copy_edges) copy_edge_rows(results.dissipation, col, nj);
}

}  // namespace zan
