// Linear dispersion with a current: the explicit start, Newton's refinement, the no-current
// fallback; the cell-centre, corner and row kinematics of one strip of the column being solved.
#include "wave_solver/dispersion.h"

#include <algorithm>
#include <cmath>

namespace zan {
namespace {

constexpr float g = 9.806f;

float capped(float a) {
    return std::min(a, 10.0f);
}

// kh / sinh(2kh) with 2kh capped at 10; its limit 0.5 at kh = 0.
float group_ratio_term(float kh) {
    if (kh == 0) return 0.5f;
    return kh / std::sinh(capped(2 * kh));
}

// Phase speed, group velocity and intrinsic frequency of wave number k on depth h.
WaveKinematics kinematics_of_root(float k, float h) {
    WaveKinematics w;
    const float kh = k * h;
    w.k = k;
    w.sigma = std::sqrt(g * k * std::tanh(capped(kh)));
    w.c = w.sigma / k;
    w.cg = w.c * (0.5f + group_ratio_term(kh));
    return w;
}

enum class RootSearch { found, none, failed };

// The root of the Doppler-shifted relation on the branch of waves that advance relative to the
// water: G(k) = sigma(k) + Un k - omega = 0 with sigma(k) = sqrt(g k tanh(kh)) (kh capped at 10)
// and sigma > 0. sigma(k) is concave (the group velocity falls with k), so G is concave:
//   - Un >= 0: G rises from -omega at k = 0; one root, below k0. A first Newton step from k0
//     lands at or left of it, and from the left Newton's iterates rise to the root without
//     passing it.
//   - Un < 0: G < 0 for every k <= k0 (sigma < omega there). G rises to its greatest value where
//     Cg = -Un, the blocking point; the waves advance only left of it. From k0 the iterates rise
//     to the smaller root; where G' <= 0 is reached with G still negative, G's greatest value is
//     negative and no root exists: the current blocks the waves.
// k holds the root when found. Iterations are capped at 60 (a double root converges linearly).
RootSearch find_advancing_root(float h, float omega, float un, float k_start, float& k) {
    k = k_start;
    if (!(k > 0)) return RootSearch::failed;
    for (int it = 1; it <= 60; ++it) {
        const float kh = k * h;
        const float t = std::tanh(capped(kh));
        const float sigma = std::sqrt(g * k * t);
        if (!(sigma > 0)) return RootSearch::failed;
        const float gk = sigma + un * k - omega;
        // d sigma / dk = g (tanh(kh) + kh / cosh^2(kh)) / (2 sigma); beyond the cap tanh is held.
        const float sech2 = kh < 10 ? 1 - t * t : 0.0f;
        const float dgk = g * (t + kh * sech2) / (2 * sigma) + un;
        if (!(dgk > 0)) return gk < 0 ? RootSearch::none : RootSearch::failed;
        float k_new = k - gk / dgk;
        if (!(k_new > 0)) k_new = k / 2;  // not met on a concave G; kept as a guard
        if (std::fabs(k_new - k) < 1e-5f * k_new) {
            k = k_new;
            return RootSearch::found;
        }
        k = k_new;
    }
    return RootSearch::failed;
}

struct CornerCurrent {
    float u = 0, v = 0;
};

// Current at corner node (i, j) of the working grid: the mean of the wet cells among the four
// that share it, (i - 1, j - 1), (i, j - 1), (i - 1, j) and (i, j); zero with no wet cell. Land
// carries no current, so it is left out rather than counted as still water.
CornerCurrent corner_current(const WaveGrid& grid, int i, int j) {
    CornerCurrent cc;
    int wet = 0;
    for (int ci = i - 1; ci <= i; ++ci) {
        if (ci < 1 || ci > grid.ni_work) continue;
        for (int cj = j - 1; cj <= j; ++cj) {
            if (cj < 1 || cj > grid.nj_work || !(grid.depth_work(ci, cj) >= 0.01f)) continue;
            cc.u += grid.u_work(ci, cj);
            cc.v += grid.v_work(ci, cj);
            ++wet;
        }
    }
    if (wet > 1) {
        cc.u /= static_cast<float>(wet);
        cc.v /= static_cast<float>(wet);
    }
    return cc;
}

}  // namespace

DepthKinematics depth_kinematics(float h, float omega) {
    DepthKinematics d;
    d.h = h;
    d.omega = omega;
    const float x = omega * std::sqrt(h / g);
    const float den = std::pow(1 - std::exp(-std::pow(x, 2.5f)), 0.4f);
    // For x so small that exp(-x^2.5) rounds to 1 the root takes its shallow-water limit kh = x.
    d.kh0 = den > 0 ? x * x / den : x;
    d.k0 = d.kh0 / h;
    d.fallback.k = d.k0;
    d.fallback.sigma = omega;
    if (d.k0 > 0) {
        d.fallback.c = omega / d.k0;
        d.fallback.cg = (omega / d.k0) * (0.5f + group_ratio_term(d.kh0));
    } else {  // zero frequency: the long-wave speed
        d.fallback.c = std::sqrt(g * h);
        d.fallback.cg = d.fallback.c;
    }
    d.still = d.k0 < 1e-5f ? d.fallback : kinematics_of_root(d.k0, h);
    return d;
}

WaveKinematics kinematics_with_current(const DepthKinematics& d, float theta, float u, float v) {
    if (u == 0 && v == 0) {  // no current: no iteration, and the waves always advance
        if (d.k0 < 1e-5f || d.still.cg <= 0) return d.fallback;
        return d.still;
    }
    WaveKinematics blocked = d.fallback;
    blocked.blocked = true;
    const float speed = std::sqrt(u * u + v * v);
    const float un = u * std::cos(theta) + v * std::sin(theta);
    const float h = d.h;
    const float omega = d.omega;
    float k = d.k0;
    // A current of any direction shifts the frequency by Un k: also one across the waves (a
    // tidal stream across a swell) changes the wave number and, through its gradient, the
    // direction. Below 0.05 m/s the shift is left out.
    if (speed < 0.05f) {
        if (k < 1e-5f) return d.fallback;
        if (un + d.still.cg <= 0) return blocked;
        return d.still;
    }
    // Newton's method on F(k) = (Un k - omega)^2 - g k tanh(kh).
    bool converged = false;
    for (int it = 1; it <= 40; ++it) {
        const float kh = k * h;
        const float t = std::tanh(capped(kh));
        const float ch = std::cosh(capped(kh));
        const float a = un * k - omega;
        const float f = a * a - g * k * t;
        const float fp = 2 * a * un - g * t - g * h * k / (ch * ch);
        if (std::fabs(fp) < 1e-10f) break;
        const float k_new = k - f / fp;
        if (std::fabs(k_new - k) / k_new < 1e-5f) {
            k = k_new;
            converged = true;
            break;
        }
        k = k_new;
        if (std::fabs(h * k_new) >= 30 || h * k_new <= 0) break;
    }
    if (converged && k >= 1e-5f && omega - un * k > 0) {
        const WaveKinematics w = kinematics_of_root(k, h);
        if (un + w.cg > 0) return w;
    }
    // The iteration gave up (in deep water it leaves kh >= 30 after one step), or it found a
    // root off the branch of waves that advance (a negative intrinsic frequency, or the short
    // root beyond the blocking point where the current carries the waves back): the advancing
    // root decides. Blocking is where it does not exist.
    switch (find_advancing_root(h, omega, un, d.k0, k)) {
        case RootSearch::found:
            if (k >= 1e-5f) {
                const WaveKinematics w = kinematics_of_root(k, h);
                if (un + w.cg > 0) return w;
            }
            return blocked;
        case RootSearch::none:
            return blocked;
        case RootSearch::failed:
            break;
    }
    return d.fallback;
}

const DepthKinematics& cached_depth_kinematics(Array2<DepthKinematics>& cache, int slot, int f,
                                               float h, float omega) {
    DepthKinematics& d = cache(slot, f);
    if (!(d.h == h && d.omega == omega)) d = depth_kinematics(h, omega);
    return d;
}

int upstream_column(const WaveColumnState& col, int c) {
    if (c <= 1) return 1;
    return col.march_up_col >= 1 && col.march_up_col < c ? col.march_up_col : c - 1;
}

void compute_column_kinematics(WaveColumnRecords& rec, int c, int s, int e, int f) {
    const WaveGrid& grid = rec.grid;
    const WaveSpectralBins& bins = rec.bins;
    WaveColumnState& col = rec.column;
    const float omega = rec.wave_case.wave_twopi * bins.freq(f);
    const int c_up = upstream_column(col, c);
    for (int r = s; r <= e; ++r) {
        // The upstream cell first: its depth is usually the one the row's slot still holds from
        // the column before.
        if (c > 1) {
            const DepthKinematics& up = cached_depth_kinematics(
                col.centre_kin, r, f, std::max(0.01f, grid.depth_work(c_up, r)), omega);
            const float uu = grid.u_work(c_up, r), vu = grid.v_work(c_up, r);
            if (uu == 0 && vu == 0) {  // still water: the same answer for every direction
                const float sigma = kinematics_with_current(up, 0.0f, 0.0f, 0.0f).sigma;
                for (int b = bins.idir_first; b <= bins.idir_last; ++b) col.sigma_up(r, b) = sigma;
            } else {
                for (int b = bins.idir_first; b <= bins.idir_last; ++b)
                    col.sigma_up(r, b) = kinematics_with_current(up, bins.theta(b), uu, vu).sigma;
            }
        }
        const DepthKinematics& here = cached_depth_kinematics(
            col.centre_kin, r, f, std::max(0.01f, grid.depth_work(c, r)), omega);
        const float u = grid.u_work(c, r), v = grid.v_work(c, r);
        const WaveKinematics still = kinematics_with_current(here, 0.0f, 0.0f, 0.0f);
        for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
            const WaveKinematics w =
                u == 0 && v == 0 ? still : kinematics_with_current(here, bins.theta(b), u, v);
            col.sigma_cur(r, b) = w.sigma;
            col.wavenum(r, f, b) = w.k;
        }
        if (c == 1) {
            for (int b = bins.idir_first; b <= bins.idir_last; ++b)
                col.sigma_up(r, b) = col.sigma_cur(r, b);
        }
    }
}

void compute_along_march_gain(const WaveColumnRecords& rec, int c, int r, float* gain) {
    const WaveGrid& grid = rec.grid;
    const WaveSpectralBins& bins = rec.bins;
    const bool with_current = rec.options.icur >= 1;
    const int c_up = std::max(c - 1, 1);
    // Corner currents of the upstream face (line c) and the downstream face (line c + 1), rows r
    // and r + 1 of the corner nodes.
    CornerCurrent cur[2][2];
    if (with_current)
        for (int side = 0; side <= 1; ++side)
            for (int q = 0; q <= 1; ++q) cur[side][q] = corner_current(grid, c + side, r + q);
    const float u_up = (cur[0][0].u + cur[0][1].u) / 2;
    const float u_dn = (cur[1][0].u + cur[1][1].u) / 2;
    for (int f = 1; f <= bins.nf; ++f) {
        const float omega = rec.wave_case.wave_twopi * bins.freq(f);
        const DepthKinematics here =
            depth_kinematics(std::max(0.01f, grid.depth_work(c, r)), omega);
        const DepthKinematics up =
            depth_kinematics(std::max(0.01f, grid.depth_work(c_up, r)), omega);
        DepthKinematics corner[2][2];
        for (int side = 0; side <= 1; ++side)
            for (int q = 0; q <= 1; ++q)
                corner[side][q] =
                    depth_kinematics(std::max(0.01f, grid.depth_node(c + side, r + q)), omega);
        float* g_f = gain + (f - 1) * wave_max_dirs;
        for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
            const float th = bins.theta(b), cth = bins.costh(b);
            const WaveKinematics w =
                kinematics_with_current(here, th, grid.u_work(c, r), grid.v_work(c, r));
            const float sigma_up =
                kinematics_with_current(up, th, grid.u_work(c_up, r), grid.v_work(c_up, r)).sigma;
            float cg[2];
            for (int side = 0; side <= 1; ++side) {
                float sum = 0;
                for (int q = 0; q <= 1; ++q)
                    sum +=
                        kinematics_with_current(corner[side][q], th, cur[side][q].u, cur[side][q].v)
                            .cg;
                cg[side] = sum / 2;
            }
            const float in = std::max(0.0f, cg[0] * cth + u_up);
            const float out = cg[1] * cth + u_dn;
            const bool passes = !w.blocked && out > 0 && sigma_up >= 1e-10f;
            g_f[b - 1] = passes ? w.sigma / sigma_up * (in / out) : 0.0f;
        }
    }
}

void compute_column_gradients(WaveColumnRecords& rec, int c, int s, int e, float fq, int f) {
    compute_corner_kinematics(rec, c, s, e, fq, f);
    compute_strip_row_tables(rec, c, s, e);
}

void compute_corner_kinematics(WaveColumnRecords& rec, int c, int s, int e, float fq, int f) {
    const WaveGrid& grid = rec.grid;
    const WaveCase& wc = rec.wave_case;
    const WaveSpectralBins& bins = rec.bins;
    WaveColumnState& col = rec.column;
    const float omega = wc.wave_twopi * fq;
    const int n = e - s + 1;
    const int c_up = upstream_column(col, c);
    const bool merged = c_up < c - 1;
    // Currents at the corner nodes of the strip (only with the current option and a current).
    col.strip_current = false;
    if (rec.options.icur >= 1) {
        const int lines[3] = {c, c + 1, c_up + 1};
        for (int j = 0; j <= n; ++j) {
            for (int l = 0; l < 3; ++l) {
                const CornerCurrent cc = corner_current(grid, lines[l], s + j);
                col.corner_u(j + 1, l + 1) = cc.u;
                col.corner_v(j + 1, l + 1) = cc.v;
                if (cc.u != 0 || cc.v != 0) col.strip_current = true;
            }
        }
    }
    // Corner kinematics: without a current the explicit root, the same for every direction;
    // with one the Doppler-shifted root of each direction.
    //   corner row j (0..n) lies between strip rows j and j + 1, on grid corner row s + j;
    //   side 0 is corner column c (towards c - 1), side 1 corner column c + 1; a merged step
    //   also needs its upstream face line, corner column c_up + 1.
    for (int j = 0; j <= n; ++j) {
        for (int side = 0; side <= 2; ++side) {
            if (side == 2 && !merged) break;
            const int line = side == 2 ? c_up + 1 : c + side;
            const float h = std::max(0.01f, grid.depth_node(line, s + j));
            // Corner line c is the line c + 1 of the column before: kept per corner row (the
            // upstream line of a merged step is not kept, so that line c + 1 stays).
            const DepthKinematics dk =
                f >= 1 && side < 2 ? cached_depth_kinematics(col.corner_kin, s + j + 1, f, h, omega)
                                   : depth_kinematics(h, omega);
            const float uc = col.strip_current ? col.corner_u(j + 1, side + 1) : 0.0f;
            const float vc = col.strip_current ? col.corner_v(j + 1, side + 1) : 0.0f;
            const WaveKinematics still = kinematics_with_current(dk, 0.0f, 0.0f, 0.0f);
            // Without a current in the strip every bin has the same kinematics: the first
            // solved bin holds them for all.
            const int b_last = col.strip_current ? bins.idir_last : bins.idir_first;
            for (int b = bins.idir_first; b <= b_last; ++b) {
                const WaveKinematics w = (uc != 0 || vc != 0)
                                             ? kinematics_with_current(dk, bins.theta(b), uc, vc)
                                             : still;
                if (side == 2) {
                    col.corner_cg_up(j + 1, b) = w.cg;
                    continue;
                }
                col.corner_c(j + 1, b, side + 1) = w.c;
                col.corner_cg(j + 1, b, side + 1) = w.cg;
            }
        }
    }
}

void compute_strip_row_tables(WaveColumnRecords& rec, int c, int s, int e) {
    const WaveGrid& grid = rec.grid;
    const WaveCase& wc = rec.wave_case;
    WaveColumnState& col = rec.column;
    const int n = e - s + 1;
    // Index of the column or row beyond the grid, taken at the last one.
    const int c1 = std::min(c + 1, std::max(grid.ni_work, 1));
    for (int j = 1; j <= n; ++j) {
        const int r = s + j - 1;
        const int r1 = std::min(r + 1, std::max(grid.nj_work, 1));
        float t = c >= 2 ? rec.results.wave_period(c - 1, r)
                         : (grid.max_depth_col1 < 0.01f ? 1.0f : wc.tp);
        if (!(t > 0)) t = 1.0f;  // a row without a period yet
        const float omega_t = wc.wave_twopi / t;
        const float a = std::max(0.01f, grid.depth_node(c, r));
        const float b = std::max(0.01f, grid.depth_node(c + 1, r));
        const float d = std::max(0.01f, grid.depth_node(c, r + 1));
        const float f = std::max(0.01f, grid.depth_node(c + 1, r + 1));
        const float gx = ((a + d) - (b + f)) / (grid.dx_work(c) + grid.dx_work(c1));
        const float gy = ((a + b) - (d + f)) / (grid.dy_work(r) + grid.dy_work(r1));
        float h_m = (a + b + d + f) / 4;
        const float h_cell = grid.depth_work(c, r);
        if (wc.fwd_refl_on == 1 && rec.fields.icell(c, r) >= 4) h_m = h_cell;
        if (wc.bwd_refl_on == 1 && h_cell > 0.01f && grid.depth_work(c1, r) <= 0) h_m = h_cell;
        const float dir = rec.rows.dir_row(r);
        const float h_row = std::max(0.01f, h_m);
        const WaveKinematics w = solve_dispersion_with_current(dir, h_row, grid.u_work(c, r),
                                                               grid.v_work(c, r), omega_t);
        col.strip_depth(j) = h_row;
        col.strip_wavelen(j) = wc.wave_twopi / w.k;
        col.strip_celerity(j) = w.c;
        col.strip_sigma(j) = w.sigma;
        col.strip_slope(j) =
            rec.fields.icell(c, r) > 5 ? 0.0f : gx * std::cos(dir) + gy * std::sin(dir);
    }
}

}  // namespace zan
