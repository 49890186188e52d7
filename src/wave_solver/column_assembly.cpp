// Assembly of the strip system of one column and frequency, with its source and sink terms and
// its strip ends; the forward reflection lookups of the reflecting ends.
//
// Along-march transport: action enters with (Cg_up cos(theta) + U_up) / Dx through the upstream
// face line of the step and leaves with (Cg_dn cos(theta) + U_dn) / Dx through the downstream one;
// across the strip with (Cg sin(theta) + V) / dy at the row faces (upwind), diffraction with
// kappa / (2 omega dy^2) C Cg cos^2(theta) between rows, and refraction through the bin edges
// with the turning rate (dsigma/dh / k) of the bottom gradient over the step. A step that merges
// n columns takes its upstream face and its depth change from column c - n, so that the action
// flux is conserved over the whole step. Where an opposing current blocks a direction
// (Cg cos(theta) + U <= 0 downstream, or no Doppler-shifted root) nothing of it gets past: its
// upstream action is dissipated.
#include "wave_solver/column_assembly.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "wave/wave_options.h"
#include "wave_solver/breaking_sinks.h"
#include "wave_solver/dispersion.h"

namespace zan {
namespace {

constexpr float g = 9.806f;

// x^n by repeated squaring (the integer powers of the source terms).
float powi(float x, int n) {
    float r = 1;
    float b = x;
    while (n > 0) {
        if (n & 1) r *= b;
        n >>= 1;
        if (n > 0) b *= b;
    }
    return r;
}

float capped(float a) {
    return std::min(a, 10.0f);
}

// Closes the outward slot (2 at the first row, 3 at the last) of equation n at a reflecting end:
// the outward coefficient times R^2 goes to the bin mirrored about the wall angle alpha in the
// same row, for the bins that travel towards the wall. A mirrored bin outside the solved window
// couples to nothing.
void reflect_end_slot(ColumnSystem& sys, int n, int slot, int inner_slot, int b, float th,
                      bool first_row, float r_coef, float alpha, const WaveSpectralBins& bins,
                      int n_mirror, float deg2rad) {
    const float wall = alpha * deg2rad;
    const bool towards = first_row ? wall <= th : th <= wall;
    const float value = towards ? r_coef * r_coef * sys.sys_coef(slot, n) : 0.0f;
    const int b_mirror = n_mirror + 1 - b + static_cast<int>(2 * alpha * deg2rad / bins.dtheta);
    if (b_mirror < bins.idir_first || b_mirror > bins.idir_last) {
        sys.sys_coef(slot, n) = 0;
        sys.sys_index(slot, n) = 0;
        return;
    }
    const int m = n - b + b_mirror;
    for (int other : {1, inner_slot, 4, 5}) {
        if (sys.sys_index(other, n) == m) {
            sys.sys_coef(other, n) += value;
            return;
        }
    }
    sys.sys_coef(slot, n) = value;
    sys.sys_index(slot, n) = m;
}

// Kinematics at a bin edge and the depth derivative of its intrinsic frequency,
// dsigma/dh = g k^2 / (2 sigma cosh^2(k h)).
struct EdgeTerms {
    WaveKinematics w;
    float dsdh = 0;
};

EdgeTerms edge_terms(const WaveKinematics& w, float hp) {
    const float ch = std::cosh(capped(w.k * hp));
    return {w, g * powi(w.k, 2) / (2 * w.sigma * (ch * ch))};
}

void remove_slot(ColumnSystem& sys, int n, int slot) {
    sys.sys_coef(slot, n) = 0;
    sys.sys_index(slot, n) = 0;
}

}  // namespace

int find_forward_reflection_entry(const WaveReflectionLists& refl, int c, int r) {
    const int n = std::min(refl.n_refl_fwd, refl.refl_cells_fwd.extent2());
    for (int k = 1; k <= n; ++k)
        if (refl.refl_cells_fwd(1, k) == c && refl.refl_cells_fwd(2, k) == r) return k;
    return 0;
}

float lookup_forward_reflection_coef(const WaveReflectionLists& refl, int c, int r) {
    const int k = find_forward_reflection_entry(refl, c, r);
    return k > 0 ? refl.refl_coef_fwd(k) : 0.0f;
}

float lookup_forward_reflection_angle(const WaveReflectionLists& refl, int c, int r) {
    const int k = find_forward_reflection_entry(refl, c, r);
    return k > 0 ? refl.refl_angle_fwd(k) : 0.0f;
}

void index_forward_reflection_column(const WaveReflectionLists& refl, int c, int nj,
                                     WaveColumnState& col) {
    const int rows = std::min(nj, col.fwd_refl_entry.size());
    for (int r = 1; r <= rows; ++r) col.fwd_refl_entry(r) = 0;
    const int n = std::min(refl.n_refl_fwd, refl.refl_cells_fwd.extent2());
    for (int k = 1; k <= n; ++k) {
        const int r = refl.refl_cells_fwd(2, k);
        if (refl.refl_cells_fwd(1, k) == c && r >= 1 && r <= rows && col.fwd_refl_entry(r) == 0)
            col.fwd_refl_entry(r) = k;
    }
    col.fwd_refl_entry_col = c;
}

int assemble_column_system(WaveColumnRecords& rec, int c, int s, int e, float fq, float dfq, int f,
                           int n_deep_cols) {
    const WaveOptions& opt = rec.options;
    const WaveGrid& grid = rec.grid;
    const WaveCase& wc = rec.wave_case;
    const WaveSpectralBins& bins = rec.bins;
    WaveColumnState& col = rec.column;
    ColumnSystem& sys = rec.system;

    const int ndir = bins.idir_last - bins.idir_first + 1;
    const int n_rows = e - s + 1;
    const int n_unknowns = ndir * n_rows;
    sys.n_unknowns = n_unknowns;

    // Constants of the call.
    const float omega = wc.wave_twopi * fq;
    const float dth = bins.dtheta;
    const float twopi = wc.wave_twopi;
    const float wind = wc.wind_speed;
    const float dx = col.march_width;
    const bool in_sweep = wc.refl_sweep == 1;
    const float k_quad = 2 * powi(omega, 8) / (powi(twopi * dth, 2) * powi(dfq, 3) * g);
    const float k_freq = 0.5f * powi(omega, 5) / (powi(twopi, 2) * powi(dfq, 4) * g);
    const float k_fric = 0.5f * powi(omega, 2) / std::sqrt(g);
    const float k_wc = 0.01f * std::pow(omega, 3.5f) / (g * dth * dfq);
    const float k_wind0 = 1.7e-5f * powi(omega, 2) / (g * dth * 0.03f);
    float k_wind = k_wind0;
    const float u_fetch = wind * std::tanh(capped(50 * c / grid.dx_work(1)));
    const bool limiter = opt.iprp != -1 && col.march_width > 300;
    float kappa = c <= n_deep_cols ? 0.0f : opt.akap;
    if (grid.col_2d_flag(c) == 0) kappa = std::min(kappa, 1.0f);
    const int n_mirror =
        wc.dir_mode == 2 ? bins.idir_last : rec.input.nd;  // pi / dtheta - 1 of the bin set
    const float f_dm = wc.dir_mode == 2 ? std::pow(static_cast<float>(rec.input.nd + 1) /
                                                       static_cast<float>(bins.idir_last + 1),
                                                   1.4f)
                                        : 1.0f;
    float r_cap = 10;
    float omega_1 = 0;
    if (wind >= 0.1f) {
        r_cap = wc.hs_input < 0.5f ? 1.5f : 10.0f;
        omega_1 = std::min(1.25f, 3 * wc.wind_peak_omega);
    }
    const BreakingFormula formula = breaking_formula(opt.iwvbk);
    // Upstream column and face line of the step (corner column c for a single column).
    const int c_up = upstream_column(col, c);
    const bool merged = c_up < c - 1;
    const int up_line = merged ? c_up + 1 : c;
    const int up_side = merged ? 3 : 1;  // corner_u / corner_v line of the upstream face
    const bool current = col.strip_current;

    // The five slots of every unknown are contiguous: clear the strip's whole block at once.
    std::fill_n(sys.sys_coef.column(1), 5 * n_unknowns, 0.0f);
    std::fill_n(sys.sys_index.column(1), 5 * n_unknowns, 0);
    std::fill_n(sys.sys_rhs.data(), n_unknowns, 0.0f);

    // Sines and cosines of the bin edges, th -+ dth / 2, and of the wind relative to each bin.
    std::array<float, wave_max_dirs + 1> sin_lo{}, cos_lo{}, sin_hi{}, cos_hi{}, cos_wind{};
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
        const float th = bins.theta(b);
        sin_lo[b] = std::sin(th - dth / 2);
        cos_lo[b] = std::cos(th - dth / 2);
        sin_hi[b] = std::sin(th + dth / 2);
        cos_hi[b] = std::cos(th + dth / 2);
        cos_wind[b] = std::cos(wc.wind_dir - th);
    }

    for (int j = 1; j <= n_rows; ++j) {
        const int r = s + j - 1;
        const int code = rec.fields.icell(c, r);
        const float t_row = c >= 2 ? rec.results.wave_period(c - 1, r)
                                   : (grid.max_depth_col1 < 0.01f ? 1.0f : wc.tp);
        const float h = grid.depth_work(c, r);
        const float hp = std::max(0.01f, h);
        float rho_p;
        if (wind <= 0.1f) {
            rho_p = (twopi / t_row) / omega;
        } else {
            rho_p = (twopi / (t_row + 1)) / omega;
            if (h > 20 || wind >= 20) k_wind = 1.25f * k_wind0;
        }
        float kq_q = 0, kf_q = 0;
        if (opt.nonln == 1) {
            const float rr = std::min(r_cap, rho_p);
            const float shallow =
                std::min(std::cosh(std::min(9.424f, std::fabs(h) * powi(omega, 2) / g)) / 6200,
                         std::tanh(capped(powi(h / 100, 2))));
            const float q = powi(rr, 12) * powi(shallow, 2);
            kq_q = k_quad * q;
            kf_q = k_freq * q;
        }
        const float hs_up = c >= 2 ? rec.fields.hs_fwd(c_up, r) : wc.hs_input;
        const float mu = std::min(1.0f, hs_up / (std::fabs(h) + 0.01f)) * grid.mud_work(c, r);
        const float dy = grid.dy_work(r);
        const float kappa_y = kappa / (2 * omega * powi(dy, 2));
        const float dh_x = (grid.depth_node(c + 1, r) + grid.depth_node(c + 1, r + 1)) / 2 -
                           (grid.depth_node(up_line, r) + grid.depth_node(up_line, r + 1)) / 2;
        const float dh_y = (grid.depth_node(c, r + 1) + grid.depth_node(c + 1, r + 1)) / 2 -
                           (grid.depth_node(c, r) + grid.depth_node(c + 1, r)) / 2;
        const float d_br = compute_breaking_sink(formula, breaking_row(rec, c, j, r));
        const DepthKinematics& edge_depth =
            cached_depth_kinematics(col.centre_kin, r, f, hp, omega);
        const float u_cell = grid.u_work(c, r), v_cell = grid.v_work(c, r);
        const float tanh_hs_bnd = std::tanh(capped(rec.rows.hs_bnd(r)));
        const bool with_current = u_cell != 0 || v_cell != 0;
        float mult = 1 / dth;
        if (opt.igrav == 1)
            mult = mult * std::tanh(capped(5 * fq * powi(hs_up, 2))) *
                   std::tanh(capped(std::sqrt(g * hs_up) / (wind + 0.01f)));
        EdgeTerms edge_lo, edge_hi;
        float n_b = 0, kh_m = 0, k_m = 0, tanh_kh_m = 0, sinh2_fric = 0;
        float x_fric = 0.01f;
        if (c >= 2) x_fric = rec.fields.hs_fwd(c_up, r) / std::sqrt(hp);
        float fr = grid.friction_work(c, r);
        if (fr > 0.08f && x_fric > 0.5f) fr = 0.08f + (fr - 0.08f) * (wc.tp >= 8 ? 0.25f : 0.5f);
        const bool upstream_dry = c >= 2 && grid.depth_work(c - 1, r) < 0.1f;
        const bool no_upstream_energy = code >= 6 && code <= 9;

        // Reflecting ends: the wall of the cell, found once for all bins of the row.
        const bool first_reflects = j == 1 && (code == 4 || code == 6);
        const bool last_reflects = j == n_rows && (code == 5 || code == 7);
        float r_coef = 0, alpha = 0;
        if ((first_reflects || last_reflects) && wc.fwd_refl_on == 1) {
            const int k = col.fwd_refl_entry_col == c && r <= col.fwd_refl_entry.size()
                              ? col.fwd_refl_entry(r)
                              : find_forward_reflection_entry(rec.reflection, c, r);
            r_coef = k > 0 ? rec.reflection.refl_coef_fwd(k) : 0.0f;
            alpha = k > 0 ? rec.reflection.refl_angle_fwd(k) : 0.0f;
        }

        for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
            const int n = (r - s) * ndir + (b - bins.idir_first) + 1;
            const float th = bins.theta(b);
            const float cth = bins.costh(b), sth = bins.sinth(b);
            // Transport velocities from the corner kinematics: corner row j - 1 is the face
            // towards row r - 1, corner row j the face towards row r + 1 (array index + 1).
            const float c_lo = (col.corner_c(j, b, 1) + col.corner_c(j, b, 2)) / 2;
            const float c_hi = (col.corner_c(j + 1, b, 1) + col.corner_c(j + 1, b, 2)) / 2;
            const float cg_lo = (col.corner_cg(j, b, 1) + col.corner_cg(j, b, 2)) / 2;
            const float cg_hi = (col.corner_cg(j + 1, b, 1) + col.corner_cg(j + 1, b, 2)) / 2;
            const float cg_up = merged ? (col.corner_cg_up(j, b) + col.corner_cg_up(j + 1, b)) / 2
                                       : (col.corner_cg(j, b, 1) + col.corner_cg(j + 1, b, 1)) / 2;
            const float cg_dn = (col.corner_cg(j, b, 2) + col.corner_cg(j + 1, b, 2)) / 2;
            const float p_lo = c_lo * cg_lo, p_hi = c_hi * cg_hi;
            const float p_m = (p_lo + p_hi) / 2;
            float u_in, u_out, v_lo, v_hi;
            bool blocked = false;
            if (current) {  // the action travels with Cg + U
                const float uu = (col.corner_u(j, up_side) + col.corner_u(j + 1, up_side)) / 2;
                const float ud = (col.corner_u(j, 2) + col.corner_u(j + 1, 2)) / 2;
                const float vl = (col.corner_v(j, 1) + col.corner_v(j, 2)) / 2;
                const float vh = (col.corner_v(j + 1, 1) + col.corner_v(j + 1, 2)) / 2;
                const float out = cg_dn * cth + ud;
                u_in = std::max(0.0f, (cg_up * cth + uu) / dx);
                u_out = std::max(0.0f, out / dx);
                v_lo = (cg_lo * sth + vl) / dy;
                v_hi = (cg_hi * sth + vh) / dy;
                blocked = (ud < 0 && out <= 0) ||
                          kinematics_with_current(edge_depth, th, u_cell, v_cell).blocked;
            } else {
                u_in = std::max(0.0f, cg_up * cth / dx);
                u_out = std::max(0.0f, cg_dn * cth / dx);
                v_lo = cg_lo * sth / dy;
                v_hi = cg_hi * sth / dy;
            }
            // Refraction through the bin edges; without a current the edge kinematics are
            // those of the depth alone, the same for every bin of the row.
            if (with_current || b == bins.idir_first) {
                edge_lo = edge_terms(
                    kinematics_with_current(edge_depth, th - dth / 2, u_cell, v_cell), hp);
                edge_hi = edge_terms(
                    kinematics_with_current(edge_depth, th + dth / 2, u_cell, v_cell), hp);
                n_b = (edge_lo.w.cg + edge_hi.w.cg) / (edge_lo.w.c + edge_hi.w.c);
                kh_m = (edge_lo.w.k * hp + edge_hi.w.k * hp) / 2;
                k_m = (edge_lo.w.k + edge_hi.w.k) / 2;
                tanh_kh_m = std::tanh(capped(kh_m));
                const float sk = std::sinh(std::min(5.0f, kh_m));
                sinh2_fric = sk * sk;
            }
            const float f_l = mult * edge_lo.dsdh *
                              ((dh_x / dx) * sin_lo[b] - (dh_y / dy) * cos_lo[b]) / edge_lo.w.k;
            const float f_u = mult * edge_hi.dsdh *
                              ((dh_x / dx) * sin_hi[b] - (dh_y / dy) * cos_hi[b]) / edge_hi.w.k;

            // Sources and sinks.
            const float c2 = cth * cth;
            const float d_dif = kappa_y * p_m * c2;
            float action = col.action(r, b);
            // Whitecapping, only where it is kept: without wind (below 0.01 m/s) it is 0.
            float w_cap = 0;
            if (!(wind < 0.01f)) {
                const float a_wc = action > 0 ? 2 * std::sqrt(omega * action) : 0.0f;
                const float s_w = a_wc / c_lo;
                const float f_w =
                    std::min(2.0f, (1 + 0.3f * wind) /
                                       std::sqrt(powi(wind, 2) + 2 * wind * cg_lo * cos_wind[b] +
                                                 powi(cg_lo, 2) + 0.1f));
                w_cap = k_wc * cg_lo * f_w * std::pow(s_w, 1.5f) / tanh_kh_m;
                if (!in_sweep) w_cap = w_cap / (5 * tanh_hs_bnd + 1);
            }
            float s_wind = 0;
            if (!in_sweep && wind >= 0.1f) {
                float d = cos_wind[b] * u_fetch - cg_lo;
                if (d > 1 && wc.hs_input > 1) {
                    w_cap = w_cap / 5;
                    d = 1;
                }
                const float d_plus = std::max(0.0f, d);
                const float rho = wind > cg_lo ? wind / cg_lo : 1.0f;
                s_wind = k_wind * d_plus * std::log10(rho) / rho;
                if (t_row < 10)
                    s_wind = s_wind / (3 * tanh_hs_bnd + 1);
                else
                    s_wind = s_wind / (tanh_hs_bnd + 1);
                float seed = f_dm * wc.wind_spread(b) * d_plus / rho * 0.03f * dth *
                             (1 / powi(omega, 5)) *
                             std::exp(-0.74f * std::min(10.0f, powi(omega_1 / omega, 4)));
                if (upstream_dry) seed = 0;
                col.action(r, b) = std::max(col.action(r, b), seed);
                action = col.action(r, b);
                if (limiter) w_cap = std::min(w_cap, s_wind);
            }
            const float d_fr = x_fric * k_fric * fr / sinh2_fric;
            s_wind = s_wind * std::sqrt(f_dm);
            if (wc.iprp_work == 3 && code == 2) {
                s_wind = 0;
                w_cap = 0;
            }
            if (wind < 0.01f) w_cap = 0;  // no wind, no whitecapping: forward or reflected
            float d_total = 4 * powi(omega, 2) / powi(c_lo, 2) * mu + u_out + d_dif + d_fr -
                            s_wind + std::max(d_br, w_cap);
            if (opt.nonln == 1 && r_cap > rho_p) {
                if (kh_m < wc.wave_pi) {
                    const float n_lo = b > bins.idir_first ? col.action(r, b - 1) : action;
                    const float n_hi = b < bins.idir_last ? col.action(r, b + 1) : action;
                    const float nl =
                        ((powi(2 * n_b - 1, 2) * std::cosh(std::min(10.0f, 2 * kh_m)) + 1) / 2 /
                             powi(n_b, 2) -
                         1) /
                        (n_b * omega);
                    d_total = d_total - nl * kq_q *
                                            (powi(n_lo, 3) - 2 * powi(action, 3) + powi(n_hi, 3)) *
                                            powi(k_m, 3) * powi(n_b, 4) / (action + 1e-10f);
                }
                const float e_lo = f > 1 ? col.ecol(r, f - 1, b) : 0.0f;
                const float e_hi = f < bins.nf ? col.ecol(r, f + 1, b) : 0.0f;
                const float e_0 = col.ecol(r, f, b);
                d_total = d_total - n_b * kf_q *
                                        (3 * powi(e_hi, 3) - 2 * powi(e_0, 3) - powi(e_lo, 3)) *
                                        powi(k_m, 3) * powi(n_b, 4) / (action + 1e-10f);
            }

            // Coefficients of equation n.
            sys.sys_coef(1, n) = d_total + std::max(0.0f, v_hi) + std::max(0.0f, -v_lo) +
                                 std::max(0.0f, f_u) + std::max(0.0f, -f_l);
            sys.sys_index(1, n) = n;
            sys.sys_coef(2, n) = (p_m / 2 - p_lo) * kappa_y * c2 - std::max(0.0f, v_lo);
            sys.sys_index(2, n) = n - ndir;
            sys.sys_coef(3, n) = (p_m / 2 - p_hi) * kappa_y * c2 + std::min(0.0f, v_hi);
            sys.sys_index(3, n) = n + ndir;
            if (b > bins.idir_first) {
                sys.sys_coef(4, n) = -std::max(0.0f, f_l);
                sys.sys_index(4, n) = n - 1;
            }
            if (b < bins.idir_last) {
                sys.sys_coef(5, n) = std::min(0.0f, f_u);
                sys.sys_index(5, n) = n + 1;
            }
            sys.sys_rhs(n) = no_upstream_energy ? 0.0f : u_in * action;
            if (current) col.row_up_energy(r) += action * col.sigma_up(r, b);
            if (blocked) {  // nothing of this direction gets past the current: N = 0
                col.row_blocked(r) += action * col.sigma_up(r, b);
                for (int k = 2; k <= 5; ++k) remove_slot(sys, n, k);
                sys.sys_coef(1, n) = 1;
                sys.sys_rhs(n) = 0;
                continue;
            }

            // Strip ends by the end row's code.
            if (j == 1) {
                switch (code) {
                    case 2:
                        sys.sys_coef(1, n) += sys.sys_coef(2, n);
                        remove_slot(sys, n, 2);
                        break;
                    case 3:
                    case 9:
                        remove_slot(sys, n, 2);
                        break;
                    case 4:
                    case 6:
                        // A reflecting wall: no diffusion into it (its part of the outward
                        // coupling goes to the diagonal, as at a closed end); the transport
                        // towards the wall comes back in the mirrored bin.
                        if (r_coef > 0) {
                            sys.sys_coef(1, n) += (p_m / 2 - p_lo) * kappa_y * c2;
                            sys.sys_coef(2, n) = -std::max(0.0f, v_lo);
                        }
                        reflect_end_slot(sys, n, 2, 3, b, th, true, r_coef, alpha, bins, n_mirror,
                                         wc.wave_deg2rad);
                        break;
                    default:
                        break;
                }
            }
            if (j == n_rows) {
                switch (code) {
                    case 2:
                        sys.sys_coef(1, n) += sys.sys_coef(3, n);
                        remove_slot(sys, n, 3);
                        break;
                    case 3:
                    case 9:
                        remove_slot(sys, n, 3);
                        break;
                    case 5:
                    case 7:
                        if (r_coef > 0) {
                            sys.sys_coef(1, n) += (p_m / 2 - p_hi) * kappa_y * c2;
                            sys.sys_coef(3, n) = std::min(0.0f, v_hi);
                        }
                        reflect_end_slot(sys, n, 3, 2, b, th, false, r_coef, alpha, bins, n_mirror,
                                         wc.wave_deg2rad);
                        break;
                    default:
                        break;
                }
            }
        }
    }
    return n_unknowns;
}

}  // namespace zan
