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
#include <bit>
#include <cmath>
#include <cstdint>

#include "wave/wave_options.h"
#include "wave_solver/breaking_sinks.h"
#include "wave_solver/dispersion.h"

namespace zan {
namespace {

constexpr float g = 9.806f;

// Slots of the per-bin tables of a call: bins 0..wave_max_dirs and three more, so that a group of
// four bins starting at any solved bin stays inside.
constexpr int bin_slots = wave_max_dirs + 4;

// The per-bin steps of the assembly are inlined into each of its two writers (see SystemSlots).
#define ZAN_BIN_STEP __attribute__((always_inline)) inline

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

// Where the assembly puts the equations: the one-frequency arrays of the ColumnSystem, or one
// lane of its lane layout (coefficients, right-hand side and intrinsic frequency stored
// lane-interleaved for the lane relaxation; the coupling indices stay in sys_index, as the strip
// ends read them). Both receive the same values from the same arithmetic.
struct SystemSlots {
    ColumnSystem& sys;
    float& coef(int slot, int n) { return sys.sys_coef(slot, n); }
    int& index(int slot, int n) { return sys.sys_index(slot, n); }
    float& rhs(int n) { return sys.sys_rhs(n); }
    void put_sigma(int, float) {}
};

struct LaneSlots {
    static constexpr int L = ColumnSystem::system_lanes;
    float* slots;  // lane_sys at the lane
    float* sigma;  // lane_sigma at the lane
    Array2<int>& indices;
    float& coef(int slot, int n) { return slots[((n - 1) * 6 + slot - 1) * L]; }
    int& index(int slot, int n) { return indices(slot, n); }
    float& rhs(int n) { return slots[((n - 1) * 6 + 5) * L]; }
    void put_sigma(int n, float s) { sigma[(n - 1) * L] = s; }
};

// The side of the strip an end row closes: the first row couples outwards through slot 2 (row
// r - 1), the last through slot 3 (row r + 1).
enum class StripEnd { first, last };

// Whether a closing code makes an end a land end: 4 or 6 at the first row, 5 or 7 at the last.
bool is_land_end(StripEnd end, int code) {
    return end == StripEnd::first ? code == 4 || code == 6 : code == 5 || code == 7;
}

// Closes the outward slot (2 at the first row, 3 at the last) of equation n at a reflecting end:
// the outward coefficient times R^2 goes to the bin mirrored about the wall angle alpha in the
// same row, for the bins that travel towards the wall. A mirrored bin outside the solved window
// couples to nothing.
template <typename Slots>
void reflect_end_slot(Slots& sys, int n, int slot, int inner_slot, int b, float th, bool first_row,
                      float r_coef, float alpha, const WaveSpectralBins& bins, int n_mirror,
                      float deg2rad) {
    const float wall = alpha * deg2rad;
    const bool towards = first_row ? wall <= th : th <= wall;
    const float value = towards ? r_coef * r_coef * sys.coef(slot, n) : 0.0f;
    const int b_mirror = n_mirror + 1 - b + static_cast<int>(2 * alpha * deg2rad / bins.dtheta);
    if (b_mirror < bins.idir_first || b_mirror > bins.idir_last) {
        sys.coef(slot, n) = 0;
        sys.index(slot, n) = 0;
        return;
    }
    const int m = n - b + b_mirror;
    for (int other : {1, inner_slot, 4, 5}) {
        if (sys.index(other, n) == m) {
            sys.coef(other, n) += value;
            return;
        }
    }
    sys.coef(slot, n) = value;
    sys.index(slot, n) = m;
}

// Folds the outward slot of equation n at the grid's side as at a line of symmetry: what the row
// beyond the side would send into bin b is what the row itself holds in the bin mirrored about the
// side (theta into -theta), so the whole outward coefficient, diffusion and transport, goes to
// that bin of the same row (its own diagonal for the bin along the side, to_diagonal). A mirrored
// bin outside the solved window couples to nothing.
template <typename Slots>
void fold_end_slot(Slots& sys, int n, int slot, int inner_slot, int b, const WaveSpectralBins& bins,
                   int n_mirror, float& to_diagonal) {
    const float value = sys.coef(slot, n);
    const int b_mirror = n_mirror + 1 - b;
    sys.coef(slot, n) = 0;
    sys.index(slot, n) = 0;
    if (b_mirror < bins.idir_first || b_mirror > bins.idir_last) return;
    const int m = n - b + b_mirror;
    if (m == n) {
        to_diagonal += value;
        return;
    }
    for (int other : {inner_slot, 4, 5}) {
        if (sys.index(other, n) == m) {
            sys.coef(other, n) += value;
            return;
        }
    }
    sys.coef(slot, n) = value;
    sys.index(slot, n) = m;
}

// Kinematics at a bin edge and the depth derivative of its intrinsic frequency,
// dsigma/dh = g k^2 / (2 sigma cosh^2(k h)).
struct EdgeTerms {
    WaveKinematics w;
    float dsdh = 0;
};

ZAN_BIN_STEP EdgeTerms edge_terms(const WaveKinematics& w, float hp) {
    const float ch = std::cosh(capped(w.k * hp));
    return {w, g * powi(w.k, 2) / (2 * w.sigma * (ch * ch))};
}

template <typename Slots>
void remove_slot(Slots& sys, int n, int slot) {
    sys.coef(slot, n) = 0;
    sys.index(slot, n) = 0;
}

// What every row and bin of one call shares: the constants of the frequency and the column, the
// step's upstream face, and the sines and cosines of the bin edges th -+ dth / 2 and of the wind
// relative to each bin.
struct StripConstants {
    int ndir = 0, n_rows = 0;
    float omega = 0, dth = 0, twopi = 0, wind = 0, dx = 0;
    bool in_sweep = false;
    float k_quad = 0, k_freq = 0, k_fric = 0, k_wc = 0, k_wind0 = 0, u_fetch = 0;
    bool limiter = false;
    float kappa = 0;
    int n_mirror = 0;  // pi / dtheta - 1 of the bin set
    float f_dm = 1, sqrt_f_dm = 1;
    float r_cap = 10, omega_1 = 0;
    // The wind seed's factors of the frequency alone: 1 / omega^5 and the low-frequency cut-off
    // exp(-0.74 min(10, (omega_1 / omega)^4)), evaluated once per call.
    float seed_inv_omega5 = 0, seed_cutoff = 0;
    BreakingFormula formula = BreakingFormula::goda;
    int c_up = 0;
    bool merged = false;
    int up_line = 0;  // corner line of the step's upstream face
    int up_side = 1;  // corner_u / corner_v line of the upstream face
    bool current = false;
    // The codes that close the strip's first and last row (strip_end_codes).
    StripEndCodes ends;
    // By bin, with room for a group of four bins past the last (compute_row_bin_rates); cth and
    // sth are the bins' own cosines and sines.
    std::array<float, bin_slots> sin_lo{}, cos_lo{}, sin_hi{}, cos_hi{}, cos_wind{}, cth{}, sth{};
    std::array<float, bin_slots> wind_spread{};  // the case's directional wind weights
};

StripConstants strip_constants(const WaveColumnRecords& rec, int c, int s, int e, float fq,
                               float dfq, int n_deep_cols) {
    const WaveOptions& opt = rec.options;
    const WaveGrid& grid = rec.grid;
    const WaveCase& wc = rec.wave_case;
    const WaveSpectralBins& bins = rec.bins;
    const WaveColumnState& col = rec.column;
    StripConstants k;
    k.ndir = bins.idir_last - bins.idir_first + 1;
    k.n_rows = e - s + 1;
    k.ends = strip_end_codes(rec.fields.icell, c, s, e, grid.nj_work, col.side_land_low,
                             col.side_land_high);
    k.omega = wc.wave_twopi * fq;
    k.dth = bins.dtheta;
    k.twopi = wc.wave_twopi;
    k.wind = wc.wind_speed;
    k.dx = col.march_width;
    k.in_sweep = wc.refl_sweep == 1;
    const float omega = k.omega, dth = k.dth, twopi = k.twopi, wind = k.wind;
    k.k_quad = 2 * powi(omega, 8) / (powi(twopi * dth, 2) * powi(dfq, 3) * g);
    k.k_freq = 0.5f * powi(omega, 5) / (powi(twopi, 2) * powi(dfq, 4) * g);
    k.k_fric = 0.5f * powi(omega, 2) / std::sqrt(g);
    k.k_wc = 0.01f * std::pow(omega, 3.5f) / (g * dth * dfq);
    k.k_wind0 = 1.7e-5f * powi(omega, 2) / (g * dth * 0.03f);
    k.u_fetch = wind * std::tanh(capped(50 * c / grid.dx_work(1)));
    k.limiter = opt.iprp != -1 && col.march_width > 300;
    k.kappa = c <= n_deep_cols ? 0.0f : opt.akap;
    if (grid.col_2d_flag(c) == 0) k.kappa = std::min(k.kappa, 1.0f);
    k.n_mirror = wc.dir_mode == 2 ? bins.idir_last : rec.input.nd;
    k.f_dm = wc.dir_mode == 2 ? std::pow(static_cast<float>(rec.input.nd + 1) /
                                             static_cast<float>(bins.idir_last + 1),
                                         1.4f)
                              : 1.0f;
    k.sqrt_f_dm = std::sqrt(k.f_dm);
    if (wind >= 0.1f) {
        k.r_cap = wc.hs_input < 0.5f ? 1.5f : 10.0f;
        k.omega_1 = std::min(1.25f, 3 * wc.wind_peak_omega);
        k.seed_inv_omega5 = 1 / powi(omega, 5);
        k.seed_cutoff = std::exp(-0.74f * std::min(10.0f, powi(k.omega_1 / omega, 4)));
    }
    k.formula = breaking_formula(opt.iwvbk);
    // Upstream column and face line of the step (corner column c for a single column).
    k.c_up = upstream_column(col, c);
    k.merged = k.c_up < c - 1;
    k.up_line = k.merged ? k.c_up + 1 : c;
    k.up_side = k.merged ? 3 : 1;
    k.current = col.strip_current;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
        const float th = bins.theta(b);
        k.sin_lo[b] = std::sin(th - dth / 2);
        k.cos_lo[b] = std::cos(th - dth / 2);
        k.sin_hi[b] = std::sin(th + dth / 2);
        k.cos_hi[b] = std::cos(th + dth / 2);
        k.cos_wind[b] = std::cos(wc.wind_dir - th);
        k.cth[b] = bins.costh(b);
        k.wind_spread[b] = wc.wind_spread(b);
        k.sth[b] = bins.sinth(b);
    }
    return k;
}

// What every bin of strip row j (grid row r) shares: depth, upstream height, period, the source
// and sink factors, the bottom gradient over the step, the breaking rate, the current of the cell
// and the wall of a reflecting end.
struct RowContext {
    int j = 0, r = 0, code = 0;
    float t_row = 0, h = 0, hp = 0, rho_p = 0;
    float kq_q = 0, kf_q = 0, mu = 0, dy = 0, kappa_y = 0, dh_x = 0, dh_y = 0, d_br = 0;
    const DepthKinematics* edge_depth = nullptr;
    float u_cell = 0, v_cell = 0, tanh_hs_bnd = 0;
    bool with_current = false;
    float mult = 0, x_fric = 0.01f, fr = 0;
    bool upstream_dry = false, no_upstream_energy = false;
    float r_coef = 0, alpha = 0;  // wall of a reflecting end row, 0 without one
    // Current differences of the cell from the corner currents, like dh_x and dh_y: along the
    // step (downstream face less upstream face) and across the row (upper face less lower face);
    // all 0 without a current in the strip.
    float du_x = 0, du_y = 0, dv_x = 0, dv_y = 0;
    // The gradients the turning rates take: the differences above over dx (along the step) and
    // dy (across the row).
    float gh_x = 0, gh_y = 0, gu_x = 0, gu_y = 0, gv_x = 0, gv_y = 0;
    // The current through the faces of the row (0 without a current): along the march through
    // the step's upstream and downstream faces, across it through the faces towards r - 1 and
    // r + 1.
    float u_up = 0, u_dn = 0, v_lo = 0, v_hi = 0;
    // The corner tables at bin 1 of corner row j (the face towards r - 1; corner row j + 1, the
    // face towards r + 1, is the next element) on either side, and on the upstream face line of a
    // merged step; consecutive bins lie `corner_stride` elements apart (`up_stride` on that line).
    const float *c_side1 = nullptr, *c_side2 = nullptr, *cg_side1 = nullptr, *cg_side2 = nullptr;
    const float* cg_up_line = nullptr;
    int corner_stride = 0, up_stride = 0;
};

// The forward reflection entry of cell (c, r): from the column's index when it is current.
int forward_reflection_entry(const WaveColumnRecords& rec, int c, int r) {
    const WaveColumnState& col = rec.column;
    return col.fwd_refl_entry_col == c && r <= col.fwd_refl_entry.size()
               ? col.fwd_refl_entry(r)
               : find_forward_reflection_entry(rec.reflection, c, r);
}

// The row context of strip row j. k_wind is the wind input factor carried from row to row: it
// rises to 1.25 k_wind0 at the first row of the strip that is deeper than 20 m (or at every row
// with a wind of 20 m/s or more) and stays so for the rows after it.
RowContext row_context(WaveColumnRecords& rec, const StripConstants& k, float& k_wind, int c, int s,
                       int j, float fq, int f) {
    const WaveOptions& opt = rec.options;
    const WaveGrid& grid = rec.grid;
    const WaveCase& wc = rec.wave_case;
    WaveColumnState& col = rec.column;
    RowContext row;
    const int r = s + j - 1;
    row.j = j;
    row.r = r;
    row.code = rec.fields.icell(c, r);
    const int code = row.code;
    row.t_row =
        c >= 2 ? rec.results.wave_period(c - 1, r) : (grid.max_depth_col1 < 0.01f ? 1.0f : wc.tp);
    const float h = grid.depth_work(c, r);
    row.h = h;
    row.hp = std::max(0.01f, h);
    const float omega = k.omega;
    if (k.wind <= 0.1f) {
        row.rho_p = (k.twopi / row.t_row) / omega;
    } else {
        row.rho_p = (k.twopi / (row.t_row + 1)) / omega;
        if (h > 20 || k.wind >= 20) k_wind = 1.25f * k.k_wind0;
    }
    if (opt.nonln == 1) {
        const float rr = std::min(k.r_cap, row.rho_p);
        const float shallow =
            std::min(std::cosh(std::min(9.424f, std::fabs(h) * powi(omega, 2) / g)) / 6200,
                     std::tanh(capped(powi(h / 100, 2))));
        const float q = powi(rr, 12) * powi(shallow, 2);
        row.kq_q = k.k_quad * q;
        row.kf_q = k.k_freq * q;
    }
    const float hs_up = c >= 2 ? rec.fields.hs_fwd(k.c_up, r) : wc.hs_input;
    row.mu = std::min(1.0f, hs_up / (std::fabs(h) + 0.01f)) * grid.mud_work(c, r);
    row.dy = grid.dy_work(r);
    row.kappa_y = k.kappa / (2 * omega * powi(row.dy, 2));
    row.dh_x = (grid.depth_node(c + 1, r) + grid.depth_node(c + 1, r + 1)) / 2 -
               (grid.depth_node(k.up_line, r) + grid.depth_node(k.up_line, r + 1)) / 2;
    row.dh_y = (grid.depth_node(c, r + 1) + grid.depth_node(c + 1, r + 1)) / 2 -
               (grid.depth_node(c, r) + grid.depth_node(c + 1, r)) / 2;
    row.d_br = compute_breaking_sink(k.formula, breaking_row(rec, c, j, r));
    col.row_break_rate(r) = row.d_br;
    row.edge_depth = &cached_depth_kinematics(col.centre_kin, r, f, row.hp, omega);
    row.u_cell = grid.u_work(c, r);
    row.v_cell = grid.v_work(c, r);
    row.tanh_hs_bnd = std::tanh(capped(rec.rows.hs_bnd(r)));
    row.with_current = row.u_cell != 0 || row.v_cell != 0;
    row.mult = 1 / k.dth;
    if (opt.igrav == 1)
        row.mult = row.mult * std::tanh(capped(5 * fq * powi(hs_up, 2))) *
                   std::tanh(capped(std::sqrt(g * hs_up) / (k.wind + 0.01f)));
    if (c >= 2) row.x_fric = rec.fields.hs_fwd(k.c_up, r) / std::sqrt(row.hp);
    row.fr = grid.friction_work(c, r);
    if (row.fr > 0.08f && row.x_fric > 0.5f)
        row.fr = 0.08f + (row.fr - 0.08f) * (wc.tp >= 8 ? 0.25f : 0.5f);
    row.upstream_dry = c >= 2 && grid.depth_work(c - 1, r) < 0.1f;
    row.no_upstream_energy = code >= 6 && code <= 9;

    if (k.current) {
        auto face = [](const Array2<float>& q, int jj, int line) {
            return (q(jj, line) + q(jj + 1, line)) / 2;
        };
        auto row_face = [](const Array2<float>& q, int jj) { return (q(jj, 1) + q(jj, 2)) / 2; };
        row.du_x = face(col.corner_u, j, 2) - face(col.corner_u, j, k.up_side);
        row.dv_x = face(col.corner_v, j, 2) - face(col.corner_v, j, k.up_side);
        row.du_y = row_face(col.corner_u, j + 1) - row_face(col.corner_u, j);
        row.dv_y = row_face(col.corner_v, j + 1) - row_face(col.corner_v, j);
        row.u_up = (col.corner_u(j, k.up_side) + col.corner_u(j + 1, k.up_side)) / 2;
        row.u_dn = (col.corner_u(j, 2) + col.corner_u(j + 1, 2)) / 2;
        row.v_lo = (col.corner_v(j, 1) + col.corner_v(j, 2)) / 2;
        row.v_hi = (col.corner_v(j + 1, 1) + col.corner_v(j + 1, 2)) / 2;
    }
    row.gh_x = row.dh_x / k.dx;
    row.gh_y = row.dh_y / row.dy;
    row.gu_x = row.du_x / k.dx;
    row.gu_y = row.du_y / row.dy;
    row.gv_x = row.dv_x / k.dx;
    row.gv_y = row.dv_y / row.dy;
    row.c_side1 = &col.corner_c(j, 1, 1);
    row.c_side2 = &col.corner_c(j, 1, 2);
    row.cg_side1 = &col.corner_cg(j, 1, 1);
    row.cg_side2 = &col.corner_cg(j, 1, 2);
    row.corner_stride = col.corner_c.extent1();
    if (k.merged) {
        row.cg_up_line = &col.corner_cg_up(j, 1);
        row.up_stride = col.corner_cg_up.extent1();
    }

    // Reflecting ends: the wall of the cell, found once for all bins of the row.
    const bool first_reflects = j == 1 && is_land_end(StripEnd::first, k.ends.first);
    const bool last_reflects = j == k.n_rows && is_land_end(StripEnd::last, k.ends.last);
    if ((first_reflects || last_reflects) && wc.fwd_refl_on == 1) {
        const int e = forward_reflection_entry(rec, c, r);
        row.r_coef = e > 0 ? rec.reflection.refl_coef_fwd(e) : 0.0f;
        row.alpha = e > 0 ? rec.reflection.refl_angle_fwd(e) : 0.0f;
    }
    return row;
}

// The speeds of the faces of bin b of strip row j from the corner kinematics (corner row j - 1 is
// the face towards row r - 1, corner row j the face towards row r + 1, array index + 1), and the
// parts of the bin's equation made of them alone. Without a current in the strip the corner
// kinematics are those of the depth alone, the same for every bin and held at the first solved bin
// (compute_corner_kinematics), and so are these: the assembly then takes them once per row.
struct FaceSpeeds {
    float c_lo = 0, cg_lo = 0;   // phase speed and group velocity of the face towards r - 1
    float cg_hi = 0;             // group velocity of the face towards r + 1
    float cg_up = 0, cg_dn = 0;  // group velocity of the step's upstream and downstream faces
    float p_lo = 0, p_hi = 0;    // C Cg of the two row faces
    float p_m = 0;               // their mean
    float mud = 0;               // mud damping, 4 omega^2 / c_lo^2 mu
    // Diffraction: kappa_y p_m, and the outward couplings (p_m / 2 - p_lo) kappa_y and
    // (p_m / 2 - p_hi) kappa_y, each still to be multiplied by cos^2 of the bin.
    float dif_m = 0, dif_lo = 0, dif_hi = 0;
};

ZAN_BIN_STEP FaceSpeeds face_speeds(const StripConstants& k, const RowContext& row, int b) {
    const int at = (b - 1) * row.corner_stride;  // corner row j; at + 1 is corner row j + 1
    const float* c1 = row.c_side1 + at;
    const float* c2 = row.c_side2 + at;
    const float* g1 = row.cg_side1 + at;
    const float* g2 = row.cg_side2 + at;
    FaceSpeeds fs;
    fs.c_lo = (c1[0] + c2[0]) / 2;
    const float c_hi = (c1[1] + c2[1]) / 2;
    fs.cg_lo = (g1[0] + g2[0]) / 2;
    fs.cg_hi = (g1[1] + g2[1]) / 2;
    const float* gu = k.merged ? row.cg_up_line + (b - 1) * row.up_stride : nullptr;
    fs.cg_up = k.merged ? (gu[0] + gu[1]) / 2 : (g1[0] + g1[1]) / 2;
    fs.cg_dn = (g2[0] + g2[1]) / 2;
    fs.p_lo = fs.c_lo * fs.cg_lo;
    fs.p_hi = c_hi * fs.cg_hi;
    fs.p_m = (fs.p_lo + fs.p_hi) / 2;
    fs.mud = 4 * powi(k.omega, 2) / powi(fs.c_lo, 2) * row.mu;
    fs.dif_m = row.kappa_y * fs.p_m;
    fs.dif_lo = (fs.p_m / 2 - fs.p_lo) * row.kappa_y;
    fs.dif_hi = (fs.p_m / 2 - fs.p_hi) * row.kappa_y;
    return fs;
}

// Transport of bin b through its faces.
struct BinTransport {
    float u_in = 0, u_out = 0;  // along-march transport through the upstream and downstream faces
    float v_lo = 0, v_hi = 0;   // across-strip transport through the row faces
    bool blocked = false;       // an opposing current lets nothing of this direction past
};

ZAN_BIN_STEP BinTransport bin_transport(const StripConstants& k, const RowContext& row,
                                        const FaceSpeeds& fs, float th, float cth, float sth) {
    const float dx = k.dx, dy = row.dy;
    BinTransport t;
    if (k.current) {  // the action travels with Cg + U
        const float out = fs.cg_dn * cth + row.u_dn;
        t.u_in = std::max(0.0f, (fs.cg_up * cth + row.u_up) / dx);
        t.u_out = std::max(0.0f, out / dx);
        t.v_lo = (fs.cg_lo * sth + row.v_lo) / dy;
        t.v_hi = (fs.cg_hi * sth + row.v_hi) / dy;
        t.blocked = (row.u_dn < 0 && out <= 0) ||
                    kinematics_with_current(*row.edge_depth, th, row.u_cell, row.v_cell).blocked;
    } else {
        t.u_in = std::max(0.0f, fs.cg_up * cth / dx);
        t.u_out = std::max(0.0f, fs.cg_dn * cth / dx);
        t.v_lo = fs.cg_lo * sth / dy;
        t.v_hi = fs.cg_hi * sth / dy;
    }
    return t;
}

// Kinematics of the two bin edges of a bin and what the sources and sinks take from them;
// without a current they are those of the depth alone, the same for every bin of the row.
struct EdgeKinematics {
    EdgeTerms lo, hi;
    float n_b = 0, kh_m = 0, k_m = 0, tanh_kh_m = 0, sinh2_fric = 0;
    float turn_lo = 0, turn_hi = 0;  // mult dsigma/dh of either edge
    float d_fr = 0;                  // bottom friction
};

ZAN_BIN_STEP void compute_edge_kinematics(EdgeKinematics& ek, const StripConstants& k,
                                          const RowContext& row, float th, float dth) {
    const float hp = row.hp;
    ek.lo = edge_terms(
        kinematics_with_current(*row.edge_depth, th - dth / 2, row.u_cell, row.v_cell), hp);
    ek.hi = edge_terms(
        kinematics_with_current(*row.edge_depth, th + dth / 2, row.u_cell, row.v_cell), hp);
    ek.n_b = (ek.lo.w.cg + ek.hi.w.cg) / (ek.lo.w.c + ek.hi.w.c);
    ek.kh_m = (ek.lo.w.k * hp + ek.hi.w.k * hp) / 2;
    ek.k_m = (ek.lo.w.k + ek.hi.w.k) / 2;
    ek.tanh_kh_m = std::tanh(capped(ek.kh_m));
    const float sk = std::sinh(std::min(5.0f, ek.kh_m));
    ek.sinh2_fric = sk * sk;
    ek.turn_lo = row.mult * ek.lo.dsdh;
    ek.turn_hi = row.mult * ek.hi.dsdh;
    ek.d_fr = row.x_fric * k.k_fric * row.fr / ek.sinh2_fric;
}

// Refraction through the two bin edges of bin b: the turning rates (per bin width) at the lower
// and upper edge, positive towards larger angles. The bottom gradient across the ray turns the
// wave number by -(1/k) dsigma/dh dh/dm, and with a current its gradient across the ray adds
// -(1/k) k . dU/dm = -(cos(th) du/dm + sin(th) dv/dm), with d/dm = -sin(th) d/dx + cos(th) d/dy
// the derivative along the crest (towards larger angles) at the edge angle th.
struct EdgeTurning {
    float f_l = 0, f_u = 0;
};

ZAN_BIN_STEP float current_turning(const RowContext& row, float s, float c) {
    const float du_m = -s * row.gu_x + c * row.gu_y;
    const float dv_m = -s * row.gv_x + c * row.gv_y;
    return -(c * du_m + s * dv_m);
}

ZAN_BIN_STEP EdgeTurning edge_turning(const StripConstants& k, const RowContext& row,
                                      const EdgeKinematics& ek, int b) {
    EdgeTurning t;
    t.f_l = ek.turn_lo * (row.gh_x * k.sin_lo[b] - row.gh_y * k.cos_lo[b]) / ek.lo.w.k;
    t.f_u = ek.turn_hi * (row.gh_x * k.sin_hi[b] - row.gh_y * k.cos_hi[b]) / ek.hi.w.k;
    if (k.current) {
        t.f_l += row.mult * current_turning(row, k.sin_lo[b], k.cos_lo[b]);
        t.f_u += row.mult * current_turning(row, k.sin_hi[b], k.cos_hi[b]);
    }
    return t;
}

// The transport and turning rates of every bin of a row whose kinematics are the same for every
// bin (no current in the strip or the cell): the expressions of bin_transport and edge_turning,
// four bins at a time in vector operations (GCC vector types, no fused multiply-adds), each bin
// with the same IEEE operations; the divisions, which bound the bin loop, so go four at a time.
struct RowBinRates {
    std::array<float, bin_slots> u_in, u_out, v_lo, v_hi, f_l, f_u;
    // Without the nonlinear term (a calm or a windy row) also the coefficients a1..a5 of each
    // bin's equation before its strip end is closed (a4 of the first and a5 of the last bin are
    // not used); in a windy row the upstream action after the wind seed and the wind's growth
    // rate.
    std::array<float, bin_slots> a1, a2, a3, a4, a5, action, gain;
};

typedef float BinQuad __attribute__((vector_size(4 * sizeof(float))));
typedef float BinQuadU __attribute__((vector_size(4 * sizeof(float)), may_alias, aligned(4)));

inline BinQuad load_bins(const float* p) {
    return *reinterpret_cast<const BinQuadU*>(p);
}
inline void store_bins(float* p, BinQuad v) {
    *reinterpret_cast<BinQuadU*>(p) = v;
}
// std::max(0.0f, v) bin by bin: v where 0 < v, else +0.
inline BinQuad positive_part(BinQuad v) {
    const BinQuad zero{};
    return v > zero ? v : zero;
}
// std::min(0.0f, v) bin by bin: v where v < 0, else +0.
inline BinQuad negative_part(BinQuad v) {
    const BinQuad zero{};
    return v < zero ? v : zero;
}

// The coefficients a1..a5 of bins b..b+3 of a row whose kinematics are the same for every bin,
// from their transport and turning rates in `out` and the sink of whitecapping or breaking on the
// diagonal, as the bin loop forms them.
inline void store_row_coefficients(RowBinRates& out, const StripConstants& k, const FaceSpeeds& fs,
                                   const EdgeKinematics& ek, int b, BinQuad sink) {
    const BinQuad cth = load_bins(&k.cth[b]);
    const BinQuad c2 = cth * cth;
    const BinQuad v_lo = load_bins(&out.v_lo[b]), v_hi = load_bins(&out.v_hi[b]);
    const BinQuad f_l = load_bins(&out.f_l[b]), f_u = load_bins(&out.f_u[b]);
    const BinQuad d_total = fs.mud + load_bins(&out.u_out[b]) + fs.dif_m * c2 + ek.d_fr + sink;
    store_bins(&out.a1[b], d_total + positive_part(v_hi) + positive_part(-v_lo) +
                               positive_part(f_u) + positive_part(-f_l));
    store_bins(&out.a2[b], fs.dif_lo * c2 + -positive_part(v_lo));
    store_bins(&out.a3[b], fs.dif_hi * c2 + negative_part(v_hi));
    store_bins(&out.a4[b], -positive_part(f_l));
    store_bins(&out.a5[b], negative_part(f_u));
}

void compute_row_bin_rates(RowBinRates& out, const StripConstants& k, const RowContext& row,
                           const FaceSpeeds& fs, const EdgeKinematics& ek,
                           const WaveSpectralBins& bins, bool calm) {
    const float dx = k.dx, dy = row.dy;
    const float cg_up = fs.cg_up, cg_dn = fs.cg_dn, cg_lo = fs.cg_lo, cg_hi = fs.cg_hi;
    const float gh_x = row.gh_x, gh_y = row.gh_y;
    const float turn_lo = ek.turn_lo, turn_hi = ek.turn_hi, k_lo = ek.lo.w.k, k_hi = ek.hi.w.k;
    for (int b = bins.idir_first; b <= bins.idir_last; b += 4) {
        const BinQuad cth = load_bins(&k.cth[b]), sth = load_bins(&k.sth[b]);
        store_bins(&out.u_in[b], positive_part(cg_up * cth / dx));
        store_bins(&out.u_out[b], positive_part(cg_dn * cth / dx));
        store_bins(&out.v_lo[b], cg_lo * sth / dy);
        store_bins(&out.v_hi[b], cg_hi * sth / dy);
        const BinQuad lo = gh_x * load_bins(&k.sin_lo[b]) - gh_y * load_bins(&k.cos_lo[b]);
        const BinQuad hi = gh_x * load_bins(&k.sin_hi[b]) - gh_y * load_bins(&k.cos_hi[b]);
        store_bins(&out.f_l[b], turn_lo * lo / k_lo);
        store_bins(&out.f_u[b], turn_hi * hi / k_hi);
    }
    if (!calm) return;
    // The diagonal of a calm row (source_sink_diagonal without whitecapping, wind and the
    // nonlinear term): its only sink besides friction is breaking.
    const BinQuad d_br = BinQuad{} + std::max(row.d_br, 0.0f);
    for (int b = bins.idir_first; b <= bins.idir_last; b += 4)
        store_row_coefficients(out, k, fs, ek, b, d_br);
}

// The diagonal of equation n without the across-strip and refraction transport: the outflow
// downstream, diffraction, and the sources and sinks (mud, bottom friction, whitecapping,
// breaking, nonlinear transfer between bins and frequencies). The wind may seed the bin's
// upstream action first; `action` returns the upstream action the equation carries and
// `wind_gain` the wind input's growth rate (1/s), which acts on that upstream action.
//
// The wind input is a source on the right-hand side, not a negative term of the diagonal: for
// short waves the growth rate exceeds the outflow Cg cos(theta) / dx of a wide cell (at 10 m/s
// and 250 m from about 0.7 Hz on), and a diagonal made negative so gives negative action, or
// line relaxation that diverges to overflow and NaN. As a source the action of a cell is
// (u_in + gain) N_up / (u_out + sinks): positive, growing by 1 + gain dx / Cg over a cell.
// log10 of the wind's speed ratio, kept for the exact argument of its last evaluation: without a
// current the ratio is the same for every bin of a row.
struct Log10Memo {
    std::uint32_t arg_bits = 0xffffffffu;  // a NaN: no value kept yet
    float value = 0;
};

float memo_log10(Log10Memo& memo, float x) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    if (bits != memo.arg_bits) {
        memo.arg_bits = bits;
        memo.value = std::log10(x);
    }
    return memo.value;
}

// s^1.5 of the whitecapping steepness; a steepness of 0 (a bin without action) gives +0, as the
// power itself does for +0 and -0.
float whitecap_power(float s) {
    return s == 0 ? 0.0f : std::pow(s, 1.5f);
}

ZAN_BIN_STEP float source_sink_diagonal(WaveColumnRecords& rec, const StripConstants& k,
                                        float k_wind, const RowContext& row, const FaceSpeeds& fs,
                                        const BinTransport& t, const EdgeKinematics& ek, int b,
                                        int f, float c2, float& action, float& wind_gain,
                                        Log10Memo& log_rho) {
    const WaveOptions& opt = rec.options;
    const WaveCase& wc = rec.wave_case;
    const WaveSpectralBins& bins = rec.bins;
    WaveColumnState& col = rec.column;
    const int r = row.r;
    const float omega = k.omega, wind = k.wind, dth = k.dth;
    const float c_lo = fs.c_lo, cg_lo = fs.cg_lo;
    const float d_dif = fs.dif_m * c2;
    action = col.action(r, b);
    // Whitecapping, only where it is kept: without wind (below 0.01 m/s) it is 0, and so it is on
    // an open boundary row of the wind-turned grid.
    const bool w_cap_dropped = wc.iprp_work == 3 && row.code == 2;
    float w_cap = 0;
    if (!(wind < 0.01f) && !w_cap_dropped) {
        const float a_wc = action > 0 ? 2 * std::sqrt(omega * action) : 0.0f;
        const float s_w = a_wc / c_lo;
        const float f_w = std::min(
            2.0f, (1 + 0.3f * wind) / std::sqrt(powi(wind, 2) + 2 * wind * cg_lo * k.cos_wind[b] +
                                                powi(cg_lo, 2) + 0.1f));
        w_cap = k.k_wc * cg_lo * f_w * whitecap_power(s_w) / ek.tanh_kh_m;
        if (!k.in_sweep) w_cap = w_cap / (5 * row.tanh_hs_bnd + 1);
    }
    float s_wind = 0;
    if (!k.in_sweep && wind >= 0.1f) {
        float d = k.cos_wind[b] * k.u_fetch - cg_lo;
        if (d > 1 && wc.hs_input > 1) {
            w_cap = w_cap / 5;
            d = 1;
        }
        const float d_plus = std::max(0.0f, d);
        const float rho = wind > cg_lo ? wind / cg_lo : 1.0f;
        s_wind = k_wind * d_plus * memo_log10(log_rho, rho) / rho;
        if (row.t_row < 10)
            s_wind = s_wind / (3 * row.tanh_hs_bnd + 1);
        else
            s_wind = s_wind / (row.tanh_hs_bnd + 1);
        float seed = k.f_dm * wc.wind_spread(b) * d_plus / rho * 0.03f * dth * k.seed_inv_omega5 *
                     k.seed_cutoff;
        if (row.upstream_dry) seed = 0;
        col.action(r, b) = std::max(col.action(r, b), seed);
        action = col.action(r, b);
        if (k.limiter) w_cap = std::min(w_cap, s_wind);
    }
    const float d_fr = ek.d_fr;
    s_wind = s_wind * k.sqrt_f_dm;
    if (w_cap_dropped) {
        s_wind = 0;
        w_cap = 0;
    }
    if (wind < 0.01f) w_cap = 0;  // no wind, no whitecapping: forward or reflected
    wind_gain = s_wind;
    float d_total = fs.mud + t.u_out + d_dif + d_fr + std::max(row.d_br, w_cap);
    if (opt.nonln == 1 && k.r_cap > row.rho_p) {
        const float n_b = ek.n_b, kh_m = ek.kh_m, k_m = ek.k_m;
        if (kh_m < wc.wave_pi) {
            const float n_lo = b > bins.idir_first ? col.action(r, b - 1) : action;
            const float n_hi = b < bins.idir_last ? col.action(r, b + 1) : action;
            const float nl = ((powi(2 * n_b - 1, 2) * std::cosh(std::min(10.0f, 2 * kh_m)) + 1) /
                                  2 / powi(n_b, 2) -
                              1) /
                             (n_b * omega);
            d_total = d_total - nl * row.kq_q *
                                    (powi(n_lo, 3) - 2 * powi(action, 3) + powi(n_hi, 3)) *
                                    powi(k_m, 3) * powi(n_b, 4) / (action + 1e-10f);
        }
        const float e_lo = f > 1 ? col.ecol(r, f - 1, b) : 0.0f;
        const float e_hi = f < bins.nf ? col.ecol(r, f + 1, b) : 0.0f;
        const float e_0 = col.ecol(r, f, b);
        d_total = d_total - n_b * row.kf_q *
                                (3 * powi(e_hi, 3) - 2 * powi(e_0, 3) - powi(e_lo, 3)) *
                                powi(k_m, 3) * powi(n_b, 4) / (action + 1e-10f);
    }
    return d_total;
}

// The coefficients of a windy row (a wind of 0.1 m/s or more, outside the reflection sweep, no
// nonlinear term) whose kinematics are the same for every bin, after compute_row_bin_rates: the
// whitecapping, the wind input and the wind seed of source_sink_diagonal four bins at a time,
// each bin with the same operations in the same order (its square roots and the whitecapping
// power one bin at a time). Raises the upstream action of row r by the seed, as the bin loop does.
void compute_windy_row(RowBinRates& out, const StripConstants& k, float k_wind,
                       const RowContext& row, const FaceSpeeds& fs, const EdgeKinematics& ek,
                       WaveColumnRecords& rec, Log10Memo& log_rho) {
    const WaveCase& wc = rec.wave_case;
    const WaveSpectralBins& bins = rec.bins;
    Array2<float>& action = rec.column.action;
    const int r = row.r, first = bins.idir_first, last = bins.idir_last;
    const float omega = k.omega, wind = k.wind, c_lo = fs.c_lo, cg_lo = fs.cg_lo;
    const bool w_cap_dropped = wc.iprp_work == 3 && row.code == 2;
    const float wc_row = k.k_wc * cg_lo;
    const float f_w_top = 1 + 0.3f * wind, wind2 = powi(wind, 2), cg2 = powi(cg_lo, 2);
    const float two_wind_cg = 2 * wind * cg_lo;
    const float wc_div = 5 * row.tanh_hs_bnd + 1;
    const bool cut_d = wc.hs_input > 1;
    const float rho = wind > cg_lo ? wind / cg_lo : 1.0f;
    const float log_r = memo_log10(log_rho, rho);
    const float wind_div = row.t_row < 10 ? 3 * row.tanh_hs_bnd + 1 : row.tanh_hs_bnd + 1;
    const float d_br = row.d_br;
    const BinQuad zero{}, one = zero + 1, two = zero + 2;
    for (int b = first; b <= last; b += 4) {
        BinQuad a{};
        for (int q = 0; q < 4 && b + q <= last; ++q) a[q] = action(r, b + q);
        const BinQuad cos_wind = load_bins(&k.cos_wind[b]);
        BinQuad w_cap{};
        if (!w_cap_dropped) {
            BinQuad a_wc{}, root{}, power{};
            const BinQuad f_w_base = wind2 + two_wind_cg * cos_wind + cg2 + 0.1f;
            for (int q = 0; q < 4; ++q) {
                a_wc[q] = a[q] > 0 ? 2 * std::sqrt(omega * a[q]) : 0.0f;
                root[q] = std::sqrt(f_w_base[q]);
            }
            const BinQuad s_w = a_wc / c_lo;
            for (int q = 0; q < 4; ++q) power[q] = whitecap_power(s_w[q]);
            const BinQuad ratio = f_w_top / root;
            const BinQuad f_w = ratio < two ? ratio : two;
            w_cap = wc_row * f_w * power / ek.tanh_kh_m;
            w_cap = w_cap / wc_div;
        }
        BinQuad d = cos_wind * k.u_fetch - cg_lo;
        if (cut_d) {
            const auto over = d > one;
            w_cap = over ? w_cap / 5 : w_cap;
            d = over ? one : d;
        }
        const BinQuad d_plus = positive_part(d);
        BinQuad s_wind = k_wind * d_plus * log_r / rho;
        s_wind = s_wind / wind_div;
        BinQuad seed = k.f_dm * load_bins(&k.wind_spread[b]) * d_plus / rho * 0.03f * k.dth *
                       k.seed_inv_omega5 * k.seed_cutoff;
        if (row.upstream_dry) seed = zero;
        const BinQuad raised = a < seed ? seed : a;
        for (int q = 0; q < 4 && b + q <= last; ++q) action(r, b + q) = raised[q];
        if (k.limiter) w_cap = s_wind < w_cap ? s_wind : w_cap;
        s_wind = s_wind * k.sqrt_f_dm;
        if (w_cap_dropped) {
            s_wind = zero;
            w_cap = zero;
        }
        store_bins(&out.action[b], raised);
        store_bins(&out.gain[b], s_wind);
        store_row_coefficients(out, k, fs, ek, b, d_br < w_cap ? w_cap : zero + d_br);
    }
}

// What the outward slot of an end row's equation holds: its diffusion part and its transport
// part (the action carried in from the outward row).
struct OutwardCoupling {
    float diffusion = 0;
    float transport = 0;
};

// Closes the strip end of equation n by the code that closes it (strip_end_codes): 2 an open
// boundary row (the outward neighbour taken equal to the row), 3 closed (the outward coupling
// removed), 9 the grid's side beyond a side row behind land in that row (folded into the mirrored
// bin: the side a line of symmetry, as the lee of a breakwater rooted at the grid's side is the
// half of a breakwater's lee beside its mirror image), 4/6 at the first row and 5/7 at the last
// land beyond the end (zero-flux
// diffusion; the transport towards the land absorbed, or reflected into the mirrored bin where the
// cell has a wall). What the end folds into the diagonal is added to it, or to *held when given:
// a row that is both ends of its strip adds the sum of its two ends, the same whichever end is
// which, so that mirrored strips get mirrored equations.
template <typename Slots>
void close_strip_end(Slots& sys, int n, StripEnd end, int code, const OutwardCoupling& out,
                     const RowContext& row, const StripConstants& k, const WaveSpectralBins& bins,
                     int b, float th, float deg2rad, float* held = nullptr) {
    const bool first = end == StripEnd::first;
    const int slot = first ? 2 : 3;
    const int inner_slot = first ? 3 : 2;
    float& to_diagonal = held ? *held : sys.coef(1, n);
    switch (code) {
        case 2:
            to_diagonal += sys.coef(slot, n);
            remove_slot(sys, n, slot);
            return;
        case 3:
            remove_slot(sys, n, slot);
            return;
        case 9:
            fold_end_slot(sys, n, slot, inner_slot, b, bins, k.n_mirror, to_diagonal);
            return;
        default:
            break;
    }
    if (!is_land_end(end, code)) return;
    // No water lies beyond a land end: no diffusion across it (its part of the outward coupling
    // goes to the diagonal, a zero-flux end). The transport towards the land leaves the strip
    // through the diagonal and comes back, R^2 of it, in the mirrored bin of a reflecting wall.
    to_diagonal += out.diffusion;
    sys.coef(slot, n) = out.transport;
    reflect_end_slot(sys, n, slot, inner_slot, b, th, first, row.r_coef, row.alpha, bins,
                     k.n_mirror, deg2rad);
}

// Closes the ends that equation n of strip row j lies on: the first row's, the last row's, or
// both in a strip of one row.
template <typename Slots>
void close_strip_ends(Slots& sys, int n, int j, const OutwardCoupling& lo,
                      const OutwardCoupling& hi, const RowContext& row, const StripConstants& k,
                      const WaveSpectralBins& bins, int b, float th, float deg2rad) {
    if (j == 1 && j == k.n_rows) {
        float to_first = 0, to_last = 0;
        close_strip_end(sys, n, StripEnd::first, k.ends.first, lo, row, k, bins, b, th, deg2rad,
                        &to_first);
        close_strip_end(sys, n, StripEnd::last, k.ends.last, hi, row, k, bins, b, th, deg2rad,
                        &to_last);
        sys.coef(1, n) += to_first + to_last;
    } else if (j == 1) {
        close_strip_end(sys, n, StripEnd::first, k.ends.first, lo, row, k, bins, b, th, deg2rad);
    } else if (j == k.n_rows) {
        close_strip_end(sys, n, StripEnd::last, k.ends.last, hi, row, k, bins, b, th, deg2rad);
    }
}

}  // namespace

StripEndCodes strip_end_codes(const Array2<int>& icell, int c, int s, int e, int nj, bool land_low,
                              bool land_high) {
    // The grid's side closes an end as the side row's own code does (2 open, 9 folded: the side
    // row behind land in that row), unless that code tells of land beyond the row's other end
    // (update_cell_codes gives a side row beside land 5 in row 1 and 4 in row nj): then the end is
    // the open side row it is. A side row of code 9 that ends a strip away from the side (the one
    // row of a strip that starts at row nj) is closed there (3).
    const auto side = [&](StripEnd end, int code) {
        const bool behind_land = code == 9 || (end == StripEnd::first ? land_low : land_high);
        if (is_land_end(end == StripEnd::first ? StripEnd::last : StripEnd::first, code))
            return behind_land ? 9 : 2;
        return behind_land ? 9 : code;
    };
    // A dry row beyond an end makes it a land end, whatever the end row's code says of it.
    const auto land = [&](StripEnd end, int code) {
        return is_land_end(end, code) ? code : end == StripEnd::first ? 4 : 5;
    };
    const int code_s = icell(c, s), code_e = icell(c, e);
    StripEndCodes ends{code_s == 9 ? 3 : code_s, code_e == 9 ? 3 : code_e};
    if (s == 1)
        ends.first = side(StripEnd::first, code_s);
    else if (icell(c, s - 1) == 0)
        ends.first = land(StripEnd::first, code_s);
    if (e == nj)
        ends.last = side(StripEnd::last, code_e);
    else if (icell(c, e + 1) == 0)
        ends.last = land(StripEnd::last, code_e);
    return ends;
}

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

namespace {

// The strip system of one frequency, put into `sys`: every slot and right-hand side of the
// strip's unknowns is written, so nothing needs clearing first.
template <typename Slots>
int assemble_into(WaveColumnRecords& rec, Slots& sys, int c, int s, int e, float fq, float dfq,
                  int f, int n_deep_cols) {
    const WaveSpectralBins& bins = rec.bins;
    WaveColumnState& col = rec.column;
    const StripConstants k = strip_constants(rec, c, s, e, fq, dfq, n_deep_cols);
    const int ndir = k.ndir, n_rows = k.n_rows;
    const int n_unknowns = ndir * n_rows;
    rec.system.n_unknowns = n_unknowns;
    const float deg2rad = rec.wave_case.wave_deg2rad;

    float k_wind = k.k_wind0;
    Log10Memo log_rho;
    RowBinRates rates;
    // No wind (and so no whitecapping) and no nonlinear term: the sources and sinks of a row
    // are the same for each of its bins but for the direction.
    const bool calm = k.wind < 0.01f && rec.options.nonln != 1;
    // A wind of 0.1 m/s or more outside the reflection sweep, no nonlinear term: whitecapping,
    // wind input and seed in every bin (compute_windy_row).
    const bool windy = k.wind >= 0.1f && !k.in_sweep && rec.options.nonln != 1;
    for (int j = 1; j <= n_rows; ++j) {
        const RowContext row = row_context(rec, k, k_wind, c, s, j, fq, f);
        const int r = row.r;
        EdgeKinematics ek;
        FaceSpeeds fs;
        // Without a current in the strip or the cell every bin has the same kinematics: the
        // face speeds and edge kinematics once, the rates of all bins together.
        const bool uniform = !k.current && !row.with_current;
        const bool calm_row = uniform && calm, windy_row = uniform && windy;
        if (!k.current) fs = face_speeds(k, row, bins.idir_first);
        if (uniform) {
            compute_edge_kinematics(ek, k, row, bins.theta(bins.idir_first), k.dth);
            compute_row_bin_rates(rates, k, row, fs, ek, bins, calm);
            if (windy_row) compute_windy_row(rates, k, k_wind, row, fs, ek, rec, log_rho);
        }
        if (calm_row || windy_row) {  // the coefficients are formed: the right-hand side, the ends
            for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
                const int n = (r - s) * ndir + (b - bins.idir_first) + 1;
                sys.coef(1, n) = rates.a1[b];
                sys.index(1, n) = n;
                sys.coef(2, n) = rates.a2[b];
                sys.index(2, n) = n - ndir;
                sys.coef(3, n) = rates.a3[b];
                sys.index(3, n) = n + ndir;
                if (b > bins.idir_first) {
                    sys.coef(4, n) = rates.a4[b];
                    sys.index(4, n) = n - 1;
                } else {
                    remove_slot(sys, n, 4);
                }
                if (b < bins.idir_last) {
                    sys.coef(5, n) = rates.a5[b];
                    sys.index(5, n) = n + 1;
                } else {
                    remove_slot(sys, n, 5);
                }
                if (calm_row) {
                    sys.rhs(n) = row.no_upstream_energy ? 0.0f : rates.u_in[b] * col.action(r, b);
                } else {
                    const float action = rates.action[b], wind_gain = rates.gain[b];
                    sys.rhs(n) = row.no_upstream_energy ? 0.0f : rates.u_in[b] * action;
                    if (wind_gain != 0 && !row.no_upstream_energy) sys.rhs(n) += wind_gain * action;
                }
                sys.put_sigma(n, col.sigma_cur(r, b));
                if (j != 1 && j != n_rows) continue;
                const float th = bins.theta(b);
                const float c2 = bins.costh(b) * bins.costh(b);
                const OutwardCoupling lo{fs.dif_lo * c2, -std::max(0.0f, rates.v_lo[b])};
                const OutwardCoupling hi{fs.dif_hi * c2, std::min(0.0f, rates.v_hi[b])};
                close_strip_ends(sys, n, j, lo, hi, row, k, bins, b, th, deg2rad);
            }
            continue;
        }
        for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
            const int n = (r - s) * ndir + (b - bins.idir_first) + 1;
            const float th = bins.theta(b);
            const float cth = bins.costh(b);
            BinTransport t;
            EdgeTurning turn;
            if (uniform) {
                t.u_in = rates.u_in[b];
                t.u_out = rates.u_out[b];
                t.v_lo = rates.v_lo[b];
                t.v_hi = rates.v_hi[b];
                turn.f_l = rates.f_l[b];
                turn.f_u = rates.f_u[b];
            } else {
                if (k.current) fs = face_speeds(k, row, b);
                t = bin_transport(k, row, fs, th, cth, bins.sinth(b));
                if (row.with_current || b == bins.idir_first)
                    compute_edge_kinematics(ek, k, row, th, k.dth);
                turn = edge_turning(k, row, ek, b);
            }
            const float c2 = cth * cth;
            float action = 0, wind_gain = 0;
            const float d_total = source_sink_diagonal(rec, k, k_wind, row, fs, t, ek, b, f, c2,
                                                       action, wind_gain, log_rho);

            // Coefficients of equation n.
            const OutwardCoupling lo{fs.dif_lo * c2, -std::max(0.0f, t.v_lo)};
            const OutwardCoupling hi{fs.dif_hi * c2, std::min(0.0f, t.v_hi)};
            sys.coef(1, n) = d_total + std::max(0.0f, t.v_hi) + std::max(0.0f, -t.v_lo) +
                             std::max(0.0f, turn.f_u) + std::max(0.0f, -turn.f_l);
            sys.index(1, n) = n;
            sys.coef(2, n) = lo.diffusion + lo.transport;
            sys.index(2, n) = n - ndir;
            sys.coef(3, n) = hi.diffusion + hi.transport;
            sys.index(3, n) = n + ndir;
            if (b > bins.idir_first) {
                sys.coef(4, n) = -std::max(0.0f, turn.f_l);
                sys.index(4, n) = n - 1;
            } else {
                remove_slot(sys, n, 4);
            }
            if (b < bins.idir_last) {
                sys.coef(5, n) = std::min(0.0f, turn.f_u);
                sys.index(5, n) = n + 1;
            } else {
                remove_slot(sys, n, 5);
            }
            sys.rhs(n) = row.no_upstream_energy ? 0.0f : t.u_in * action;
            if (wind_gain != 0 && !row.no_upstream_energy) sys.rhs(n) += wind_gain * action;
            sys.put_sigma(n, col.sigma_cur(r, b));
            if (k.current) col.row_up_energy(r) += action * col.sigma_up(r, b);
            if (t.blocked) {  // nothing of this direction gets past the current: N = 0
                col.row_blocked(r) += action * col.sigma_up(r, b);
                for (int slot = 2; slot <= 5; ++slot) remove_slot(sys, n, slot);
                sys.coef(1, n) = 1;
                sys.rhs(n) = 0;
                continue;
            }
            close_strip_ends(sys, n, j, lo, hi, row, k, bins, b, th, deg2rad);
        }
    }
    return n_unknowns;
}

}  // namespace

int assemble_column_system(WaveColumnRecords& rec, int c, int s, int e, float fq, float dfq, int f,
                           int n_deep_cols) {
    SystemSlots slots{rec.system};
    return assemble_into(rec, slots, c, s, e, fq, dfq, f, n_deep_cols);
}

bool strip_end_may_reflect(const WaveColumnRecords& rec, int c, int s, int e) {
    const StripEndCodes ends = strip_end_codes(rec.fields.icell, c, s, e, rec.grid.nj_work,
                                               rec.column.side_land_low, rec.column.side_land_high);
    if (ends.first == 9 || ends.last == 9) return true;  // folded at the grid's side
    if (rec.wave_case.fwd_refl_on != 1) return false;
    auto wall = [&](int r) {
        const int entry = forward_reflection_entry(rec, c, r);
        return entry > 0 && rec.reflection.refl_coef_fwd(entry) != 0;
    };
    return (is_land_end(StripEnd::first, ends.first) && wall(s)) ||
           (is_land_end(StripEnd::last, ends.last) && wall(e));
}

int assemble_column_system_in_lane(WaveColumnRecords& rec, int lane, int c, int s, int e, float fq,
                                   float dfq, int f, int n_deep_cols) {
    ColumnSystem& sys = rec.system;
    LaneSlots slots{sys.lane_sys.data() + lane, sys.lane_sigma.data() + lane, sys.sys_index};
    return assemble_into(rec, slots, c, s, e, fq, dfq, f, n_deep_cols);
}

}  // namespace zan
