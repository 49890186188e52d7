// Structures, wave set-up, run-up and bottom mounds in the march.
//
// Transmission: the marched spectrum of a breakwater cell is divided by a factor F >= 1, so the
// height falls by 1/sqrt(F). B is the width of the body along the waves, a property of the
// structure (its record's width, or default_breakwater_width), not of the cell that holds it:
//   floating breakwater (Macagno's fixed box of width B and draft D in depth h, peak wave
//   number k)
//       F = 1 + (k B sinh(min(kh, 10)) / (2 cosh(min(k |h - D|, 10))))^2
//   porous and permeable breakwaters (crest width B, depth d0 over the crest, upstream height Hp)
//       Kt = min(1, 0.64 (Hp / B)^0.31 + 0.4 d0 / Hp),  F = 1 / Kt^2
//     or, for waves already higher than the upstream ones (rH = H / Hp), F = 1.25 rH^2 (type 6,
//     rH > 0.9) and F = 1.5 rH^2 (type 7, rH > 1.01).
// Set-up: the momentum balance across the column, d(eta)/dx = -(dSxx/dx + dSxy/dy) / (g (h + eta)),
// with the stresses per unit density (m3/s2), in the surf zone, behind it and in the set-down
// before it; seaward of the surf zone a rise of the level is held at 1 cm; the new level is
// smoothed across the wet rows. The momentum a breakwater takes out of the waves goes to the
// structure (moorings, bed), not to the water: the balance counts the waves' stresses as though
// they had kept it. At a shore (the beach reaching the still water within the dry cell ahead) the
// level is at least a shore estimate from the heights; at a wall (a dry cell standing in water the
// beach would still hold) it is the balance alone. After a backward reflection sweep the balance
// is made again with the reflected waves' stresses. Run-up onto dry run-up cells (a beach): every
// cell whose bed lies below the mean level floods, and the set-up balance is carried over it, so
// the mean shoreline moves landward to where the level meets the bed; from there the swash floods
// the cells whose bed lies below the 2 % run-up level
//   R2 = 1.1 (eta_s + S / 2),  S = sqrt(H0 L0 (0.563 beta^2 + 0.004))
// with eta_s the set-up at the mean shoreline, H0 the row's boundary height taken back to deep
// water by linear shoaling, L0 = g Tp^2 / (2 pi) and beta the bed slope about the shoreline
// (Stockdon et al., 2006, their swash S). Run-up onto run-up cells under water (a submerged top):
// a run-up level from the upstream depth and the top elevation R, limited by the running height
// means of the row, which may flood the next cells.
// Mounds: the depth over a mound crest ahead of the march from the crest's submergence and the
// arriving height.
#include <algorithm>
#include <cmath>

#include "wave_solver/column_integrals.h"
#include "wave_solver/column_results.h"
#include "wave_solver/dispersion.h"
#include "wave_solver/march_steps.h"

namespace zan {
namespace {

constexpr float g_wave = 9.806f;

void divide_row(WaveColumnState& col, const WaveSpectralBins& bins, int r, float f) {
    col.erow(r) /= f;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b)
        for (int fq = 1; fq <= bins.nf; ++fq) col.ecol(r, fq, b) /= f;
}

// Macagno's transmission factor of a floating box of width `width` and draft `draft` in depth h.
float floating_breakwater_factor(const Model& m, int r, float width, float h, float draft) {
    const int ib = bin_of_direction(m.wave_case, m.wave_bins, m.wave_rows.dir_row(r));
    const int fp = std::clamp(m.wave_case.peak_bin, 1, m.wave_column.wavenum.extent2());
    const float k = std::fabs(m.wave_column.wavenum(r, fp, ib));
    const float t = k * (0.5f * width) * std::sinh(std::min(k * h, 10.0f)) /
                    std::cosh(std::min(k * std::fabs(h - draft), 10.0f));
    return 1 + t * t;
}

// Transmission factor of a porous or permeable breakwater of crest width w.
float porous_breakwater_factor(const Model& m, int col, int r, float w, int type, float depth0) {
    if (col < 2) return 1;
    const float hp = m.wave_solver_fields.hs_fwd(col - 1, r);
    if (!(hp > 0)) return 1;
    const float d0 = depth0 <= 0.01f ? 0.0f : depth0;
    const float kt = std::min(1.0f, 0.64f * std::pow(hp / w, 0.31f) + 0.4f * d0 / hp);
    float f = 1 / (kt * kt);
    const float rh = 4 * std::sqrt(m.wave_column.erow(r)) / hp;
    if (type == 6 && rh > 0.9f) f = 1.25f * rh * rh;
    if (type == 7 && rh > 1.01f) f = 1.5f * rh * rh;
    return f;
}

// True where the cell lies seaward of the surf zone: deeper than 2 m, not breaking, and no
// set-up carried in from upstream (the level of the column before at most 1 cm). There the
// waves only shoal, refract and diffract and set the level down; a rise there comes from
// momentum the march hands to land, a structure or the edge of the grid (the stress falling in
// the lee of an island, the level in front of a quay), not to the water, and is held at 1 cm.
bool seaward_of_surf_zone(const Model& m, int col, int j) {
    return m.wave_grid.depth_work(col, j) > 2.0f && m.wave_results.break_index(col, j) != 1 &&
           m.wave_results.wave_setup(col - 1, j) <= 0.01f;
}

// True where the dry cell ahead of the wet cell (col, j) is a shore: the bed through the cell and
// the one before it, carried on, reaches the still water within the dry cell (h / slope at most
// half this cell and the whole dry cell). A dry cell that stands in water the beach would still
// hold is a wall: a quay, a seawall, the front of a breakwater or of an island.
bool dry_cell_ahead_is_shore(const WaveGrid& g, int col, int j) {
    const float h = g.depth_work(col, j), rise = g.depth_work(col - 1, j) - h;
    if (!(rise > 0)) return false;
    const float run = 0.5f * (g.dx_work(col - 1) + g.dx_work(col));
    const float reach = 0.5f * g.dx_work(col) + g.dx_work(col + 1);
    return h * run <= rise * reach;
}

// The stresses the breakwaters of column col took out of the waves, summed per row into the
// work's row buffers (rows 1 and nj as rows 2 and nj-1, whose stresses they copy); false when
// the column holds none. clear_breakwater_momentum empties the buffers again.
bool gather_breakwater_momentum(const Model& m, MarchWork& work, int col) {
    const ColumnIndex& ix = m.wave_structures.bw_index;
    if (!(ix.begin(col) < ix.end(col))) return false;
    const int nj = m.wave_grid.nj_work;
    for (int p = ix.begin(col); p < ix.end(col); ++p) {
        const int q = ix.entry(p), r = ix.row(p);
        work.row_taken_sxx(r) += work.bw_taken_sxx(q);
        work.row_taken_sxy(r) += work.bw_taken_sxy(q);
    }
    if (nj >= 3) {
        work.row_taken_sxx(1) = work.row_taken_sxx(2);
        work.row_taken_sxy(1) = work.row_taken_sxy(2);
        work.row_taken_sxx(nj) = work.row_taken_sxx(nj - 1);
        work.row_taken_sxy(nj) = work.row_taken_sxy(nj - 1);
    }
    return true;
}

void clear_breakwater_momentum(const Model& m, MarchWork& work, int col) {
    const ColumnIndex& ix = m.wave_structures.bw_index;
    const int nj = m.wave_grid.nj_work;
    for (int p = ix.begin(col); p < ix.end(col); ++p) {
        work.row_taken_sxx(ix.row(p)) = 0;
        work.row_taken_sxy(ix.row(p)) = 0;
    }
    for (int r : {1, nj}) {
        work.row_taken_sxx(r) = 0;
        work.row_taken_sxy(r) = 0;
    }
}

// Set-up of column col (2 <= col < ni_work) from the stress gradients; work holds the row buffer
// and the momentum the column's breakwaters took.
// The level follows the cross-shore momentum balance of the mean flow,
//   g (h + eta) d(eta)/dx = -(dSxx/dx + dSxy/dy),
// stepped from the column before across the face between the two columns, at the total depth of
// that face. It rises where breaking takes momentum out of the waves (the surf zone), keeps what
// the waves carried behind it (the trough of a bar) and falls where shoaling waves gain it (the
// set-down before breaking).
void compute_column_setup(Model& m, MarchWork& work, int col) {
    const WaveGrid& g = m.wave_grid;
    const Array2<float>& d = g.depth_work;
    const WaveResults& res = m.wave_results;
    const Array2<float>& hs = m.wave_solver_fields.hs_fwd;
    Array2<float>& eta = m.wave_results.wave_setup;
    const int nj = g.nj_work;
    auto wet = [&](int j) { return d(col, j) > 0.001f; };
    // Rows 2..nj-1, whose neighbours across the march are rows j -+ 1; on a grid of one or two
    // rows every row, a missing neighbour taken as the row itself (no change across the rows).
    const int lo = nj <= 2 ? 1 : 2, hi = nj <= 2 ? nj : nj - 1;
    auto below = [nj](int j) { return nj <= 2 ? std::max(1, j - 1) : j - 1; };
    auto above = [nj](int j) { return nj <= 2 ? std::min(nj, j + 1) : j + 1; };
    // A breakwater's share of the stress drop is the structure's, not the water's.
    const bool breakwaters = gather_breakwater_momentum(m, work, col);
    const Array1<float>& taken_xx = work.row_taken_sxx;
    const Array1<float>& taken_xy = work.row_taken_sxy;

    for (int j = lo; j <= hi; ++j) {
        if (!wet(j)) continue;
        const float h = d(col, j), hp = d(col - 1, j), ep = eta(col - 1, j);
        float e = ep;
        // Behind a dry cell no momentum flux enters through the face: the level is carried.
        if (hp > 0.001f) {
            float bracket = res.sxx(col, j) - res.sxx(col - 1, j) +
                            0.5f * (res.sxy(col, above(j)) - res.sxy(col, below(j))) *
                                g.dx_work(col) / g.dy_work(j);
            if (breakwaters) {
                bracket += taken_xx(j) + 0.5f * (taken_xy(above(j)) - taken_xy(below(j))) *
                                             g.dx_work(col) / g.dy_work(j);
            }
            const float face_depth = std::max(0.5f * (h + hp) + ep, 0.01f);
            e = ep - bracket / (g_wave * face_depth);
        }
        if (seaward_of_surf_zone(m, col, j)) e = std::min(e, 0.01f);
        eta(col, j) = e;
    }
    if (breakwaters) clear_breakwater_momentum(m, work, col);
    for (int j = lo; j <= hi; ++j) {
        if (!wet(j)) continue;
        if (d(col, below(j)) <= 0.001f) eta(col, j) = eta(col, above(j));
        if (d(col, above(j)) <= 0.001f) eta(col, j) = eta(col, below(j));
        // Before a shore the level is at least the shore estimate from the heights, 0.17 times
        // their mean, averaged with the level before; before a wall it is the balance's.
        if (d(col + 1, j) <= 0.001f && dry_cell_ahead_is_shore(g, col, j))
            eta(col, j) = std::max(eta(col, j),
                                   ((hs(col - 1, j) + hs(col, j)) * 0.085f + eta(col - 1, j)) / 2);
        // The copies and the shore estimate are held as the balance's level is seaward of the
        // surf zone: in front of a quay or breakwater in deep water the waves do not break and
        // raise no shore set-up.
        if (seaward_of_surf_zone(m, col, j)) eta(col, j) = std::min(eta(col, j), 0.01f);
    }
    // Smoothing across the rows over the wet cells of each three; the first and last rows, which
    // take the level of their inner neighbours afterwards, do not count.
    Array1<float>& w = work.smooth_w;
    for (int j = 1; j <= nj; ++j) w(j) = 0;
    for (int j = lo; j <= hi; ++j) {
        if (!wet(j)) continue;
        float sum = eta(col, j);
        int n = 1;
        for (int r : {below(j), above(j)}) {
            if (r == j || r < lo || r > hi || !wet(r)) continue;
            sum += eta(col, r);
            ++n;
        }
        w(j) = sum / static_cast<float>(n);
    }
    for (int j = lo; j <= hi; ++j)
        if (wet(j)) eta(col, j) = w(j);
    if (nj >= 3) {
        if (d(col, 1) > 0.001f) eta(col, 1) = eta(col, 2);
        if (d(col, nj) > 0.001f) eta(col, nj) = eta(col, nj - 1);
    }
}

// Run-up level of row j at the run-up cell (col + 1, j) of list entry u; returns nothing, sets
// the row's level, may flood the next cells.
void run_up_one_cell(Model& m, int col, int j, int u) {
    WaveGrid& g = m.wave_grid;
    Array2<float>& d = g.depth_work;
    Array2<float>& node = g.depth_node;
    Array2<float>& hs = m.wave_solver_fields.hs_fwd;
    Array2<float>& eta = m.wave_results.wave_setup;
    WaveBoundaryRows& rows = m.wave_rows;
    const int ni = g.ni_work, nj = g.nj_work;
    const float tide = m.wave_case.tide, tp = m.wave_case.tp;

    const float top = m.wave_structures.runup_h(u);
    const float dp = d(col - 1, j), eta_p = eta(col - 1, j), hc = d(col, j), h1 = d(col + 1, j);
    const float ru = ((dp - tide) - eta_p + top) / 5;
    const float slope = (dp - hc) / g.dx_work(col);
    if (h1 <= 0.001f && rows.runup_coef(j) == 1.0f)
        rows.runup_coef(j) =
            slope > 0 && slope < 0.25f ? 34 * std::pow(slope, 2.8f) + 0.299f : 0.99999f;
    const float lev = eta_p + ru;
    const float hs_up = hs(col - 1, j);
    const float rr = hs_up > 0 ? hs(col, j) / hs_up : 0.0f;
    if (dp >= 0.01f && hs_up > 0 && rr >= 1.05f) {
        hs(col, j) = 1.1f * hs(col, j) / rr;
        eta(col, j) = 1.1f * lev / rr;
        divide_row(m.wave_column, m.wave_bins, j, rr * rr);
    } else {
        eta(col, j) = lev;
    }
    float e = eta(col, j);
    if (!(hc < 2 * dp)) {
        e = eta_p - ru;
        eta(col, j) = e;
    }
    float limit = 2.3f * rows.hs_qp_mean(j);
    if (tp > 3) limit *= 1 + 1.5f * std::tanh(tp - 3);
    limit = std::max(rows.hs_steady_mean(j), std::min(1.5f * rows.hs_trend_mean(j), limit));
    limit *= rows.runup_coef(j);
    if (e > limit) {
        eta(col, j) = (e + eta_p) / 2;
        return;
    }
    const float x = 2 * e + tide - top;
    if (!(x > 0.001f)) return;
    // The run-up floods the next cell, and past the top elevation the flat land behind it.
    m.wave_solver_fields.icell(col + 1, j) = 1;
    const bool over_top = e > top - tide;
    const float dn = over_top ? std::max(0.01f, tide + e - top) : std::max(0.01f, (hc + x) / 2);
    d(col + 1, j) = dn;
    const float t = dn + hc;
    node(col + 1, j) = j == 1 ? (t + hc) / 3 : (d(col, j - 1) + t) / 3;
    node(col + 1, j + 1) = j == nj ? (t + hc) / 3 : (t + d(col, j + 1)) / 3;
    if (!over_top) return;
    const int last = std::min(col + 31, ni);
    for (int ii = col + 2; ii <= last && d(ii, j) == h1; ++ii) {
        m.wave_solver_fields.icell(ii, j) = 1;
        d(ii, j) = dn;
        node(ii, j) = dn;
        node(ii, j + 1) = dn;
        if (ii == col + 2) eta(col, j) *= 0.5f;
    }
}

// ---- Run-up onto dry run-up cells: the moved mean shoreline and the swash ----

// Slot of column col in MarchWork::flood_still.
int flood_slot(int col) {
    return col % 3 + 1;
}

// Whether cell (col, j) was flooded by the beach run-up of the column before.
bool flooded_by_beach_runup(const MarchWork& work, int col, int j) {
    return !std::isnan(work.flood_still(j, flood_slot(col)));
}

// Still-water depth of cell (col, j): its depth, or for a flooded cell the depth it had before.
float still_depth(const Model& m, const MarchWork& work, int col, int j) {
    return flooded_by_beach_runup(work, col, j) ? work.flood_still(j, flood_slot(col))
                                                : m.wave_grid.depth_work(col, j);
}

// The set-up of the cells of column col that the beach run-up flooded: the same cross-shore
// momentum balance as in the open water, g D d(eta)/dx = -(dSxx/dx + dSxy/dy), over the total depth
// D of the face with the cells' still-water depths (negative on the beach) and the level before.
// The waves of a flooded cell are solved on its total depth, which is deeper than the still-water
// depth on which the waves of the last wet cell were solved: they may come out higher there, which
// is no momentum the water gives back. So the cross-shore stress of the balance is the lowest met
// along the row since the still shoreline (MarchWork::flood_sxx): the level rises by what the waves
// give up in the shallowing film, up to the moved shoreline, and never falls.
void carry_setup_over_flooded_cells(Model& m, MarchWork& work, int col) {
    const WaveGrid& g = m.wave_grid;
    const WaveResults& res = m.wave_results;
    Array2<float>& eta = m.wave_results.wave_setup;
    const int nj = g.nj_work;
    for (int j = 1; j <= nj; ++j) {
        if (!flooded_by_beach_runup(work, col, j) || !(g.depth_work(col, j) > 0.001f)) continue;
        const int above = std::min(j + 1, nj), below = std::max(j - 1, 1);
        const float ep = eta(col - 1, j);
        const float sxx = std::min(res.sxx(col, j), work.flood_sxx(j));
        const float bracket =
            sxx - work.flood_sxx(j) +
            0.5f * (res.sxy(col, above) - res.sxy(col, below)) * g.dx_work(col) / g.dy_work(j);
        work.flood_sxx(j) = sxx;
        const float face_depth = std::max(
            0.5f * (still_depth(m, work, col, j) + still_depth(m, work, col - 1, j)) + ep, 0.01f);
        eta(col, j) = ep - bracket / (g_wave * face_depth);
    }
}

// The 2 % run-up level of row j above the still water, from the set-up eta_s at its mean
// shoreline, column col: R2 = 1.1 (eta_s + S / 2) with the swash S = sqrt(H0 L0 (0.563 beta^2 +
// 0.004)) of Stockdon et al. (2006). H0 is the row's height at the boundary column taken back to
// deep water by linear shoaling (H0 = H sqrt(cg / cg0)), L0 = g Tp^2 / (2 pi), and beta the bed
// slope between the cell before the shoreline and the run-up cell after it (its bed `bed` above the
// still water), within 0 to 0.25.
float swash_runup_level(const Model& m, const MarchWork& work, int col, int j, float eta_s,
                        float bed) {
    const WaveGrid& g = m.wave_grid;
    const float tp = m.wave_case.tp, pi = m.wave_case.wave_pi;
    const float h_bnd = g.depth_work(1, j), hs_bnd = m.wave_solver_fields.hs_fwd(1, j);
    float s = 0;
    if (tp > 0 && hs_bnd > 0 && h_bnd > 0.01f) {
        const float omega = 2 * pi / tp;
        const float cg = depth_kinematics(h_bnd, omega).still.cg, cg0 = g_wave / (2 * omega);
        const float h0 = cg > 0 ? hs_bnd * std::sqrt(cg / cg0) : hs_bnd;
        const float l0 = g_wave * tp * tp / (2 * pi);
        const float run = 0.5f * g.dx_work(col - 1) + g.dx_work(col) + 0.5f * g.dx_work(col + 1);
        const float rise = still_depth(m, work, col - 1, j) + bed;
        const float beta = std::clamp(rise / run, 0.0f, 0.25f);
        s = std::sqrt(h0 * l0 * (0.563f * beta * beta + 0.004f));
    }
    return 1.1f * (std::max(eta_s, 0.0f) + s / 2);
}

// Run-up of row j from the wet cell (col, j) onto the dry run-up cell (col + 1, j) of entry u.
// The cell floods when its bed lies below the mean level of the cell before (the mean shoreline
// moves on) or, once that level no longer reaches it, below the row's run-up level; it takes the
// mean water depth, at least 1 cm (the swash film), and the march solves its waves.
void run_up_dry_cell(Model& m, MarchWork& work, int col, int j, int u) {
    WaveGrid& g = m.wave_grid;
    Array2<float>& d = g.depth_work;
    Array2<float>& node = g.depth_node;
    WaveBoundaryRows& rows = m.wave_rows;
    const int nj = g.nj_work;
    // The bed of the run-up cell above the still water (the working depth of land near the water
    // line and of high land is set to -2 m: the cell's own height is its bed).
    const float hc = d(col, j);
    const float bed = m.wave_structures.runup_h(u) - m.wave_case.tide;
    // The row's coefficient of the submerged-top rule, fixed by its first dry run-up cell.
    if (rows.runup_coef(j) == 1.0f) {
        const float slope = (d(col - 1, j) - hc) / g.dx_work(col);
        rows.runup_coef(j) =
            slope > 0 && slope < 0.25f ? 34 * std::pow(slope, 2.8f) + 0.299f : 0.99999f;
    }
    const float level = m.wave_results.wave_setup(col, j);
    if (!(bed < level) && std::isnan(work.runup_level(j)))
        work.runup_level(j) = swash_runup_level(m, work, col, j, level, bed);
    const float reach =
        std::isnan(work.runup_level(j)) ? level : std::max(level, work.runup_level(j));
    if (!(bed < reach)) return;
    const float dn = std::max(0.01f, level - bed);
    m.wave_solver_fields.icell(col + 1, j) = j == 1 || j == nj ? 2 : 1;
    d(col + 1, j) = dn;
    work.flood_still(j, flood_slot(col + 1)) = -bed;
    if (!flooded_by_beach_runup(work, col, j)) work.flood_sxx(j) = m.wave_results.sxx(col, j);
    const float t = dn + hc;
    node(col + 1, j) = j == 1 ? (t + hc) / 3 : (d(col, j - 1) + t) / 3;
    node(col + 1, j + 1) = j == nj ? (t + hc) / 3 : (t + d(col, j + 1)) / 3;
}

// Run-up of column col onto the run-up cells of column col + 1 (2 <= col < ni_work).
void compute_column_runup(Model& m, MarchWork& work, int col) {
    WaveGrid& g = m.wave_grid;
    Array2<float>& d = g.depth_work;
    Array2<float>& eta = m.wave_results.wave_setup;
    Array2<int>& ic = m.wave_solver_fields.icell;
    const Array2<float>& hs = m.wave_solver_fields.hs_fwd;
    const WaveStructures& st = m.wave_structures;
    const ColumnIndex& ix = st.runup_index;
    const int nj = g.nj_work;
    const float tide = m.wave_case.tide;

    bool met = false;
    int p = ix.begin(col + 1);
    const int p_end = ix.end(col + 1);
    for (int j = 1; j <= nj; ++j) work.flood_still(j, flood_slot(col + 1)) = NAN;
    for (int j = 1; j <= nj; ++j) {
        if (d(col + 1, j) > 0.05f && eta(col + 1, j) > 0.01f)
            eta(col + 1, j) = 0.5f * eta(col + 1, j) + 0.005f;
        while (p < p_end && ix.row(p) < j) ++p;
        if (!(d(col, j) > 0.001f && hs(col, j) / 2 >= d(col + 1, j))) continue;
        for (; p < p_end && ix.row(p) == j; ++p) {
            met = true;
            // A dry run-up cell is a beach (or a top above the water); a later entry of the
            // same cell finds it flooded already.
            if (flooded_by_beach_runup(work, col + 1, j)) continue;
            if (d(col + 1, j) <= 0.001f) {
                run_up_dry_cell(m, work, col, j, ix.entry(p));
            } else {
                run_up_one_cell(m, col, j, ix.entry(p));
            }
        }
    }
    if (!met) return;

    // Smoothing of the levels across the rows, and of the flooded depths of the next column.
    auto row_in = [nj](int j) { return std::clamp(j, 1, nj); };
    Array1<float>& w = work.smooth_w;
    Array1<float>& dd = work.smooth_d;
    for (int j = 1; j <= nj; ++j) {
        w(j) = eta(col, j);
        dd(j) = d(col + 1, j);
    }
    for (int j = 2; j <= nj - 1; ++j) w(j) = (eta(col, j - 1) + eta(col, j) + eta(col, j + 1)) / 3;
    for (int j = 2; j <= nj - 1; ++j) {
        if (ic(col + 1, j) >= 4 && ic(col + 1, j + 1) > 0 && ic(col + 1, j - 1) >= 1)
            ic(col + 1, j) = 1;
        if (d(col, j) > 0.001f) {
            const bool below_dry = d(col, j - 1) <= 0.001f, above_dry = d(col, j + 1) <= 0.001f;
            if (below_dry && !above_dry) w(j) = (eta(col, j) + eta(col, j + 1)) / 2;
            if (above_dry) w(j) = (eta(col, j - 1) + eta(col, j)) / 2;
        }
    }
    if (nj >= 3) {
        w(1) = w(2);
        w(nj) = w(nj - 1);
    }
    for (int j = 2; j <= nj - 1; ++j) {
        const float below = d(col + 1, j - 1), above = d(col + 1, j + 1);
        dd(j) = (below + above) / 2;
        if (above < 0.001f) dd(j) = below / 2;
        if (below < 0.001f) dd(j) = above / 2;
    }
    if (nj >= 3) {
        dd(1) = dd(2);
        dd(nj) = dd(nj - 1);
    }
    int q = ix.begin(col);
    const int q_end = ix.end(col);
    for (int j = 1; j <= nj; ++j) {
        if (d(col, j) > 0.001f) {
            eta(col, j) = w(j);
        } else if (j == 1) {
            eta(col, j) = (w(1) + w(row_in(2))) / 2;
        } else if (j == nj) {
            eta(col, j) = w(nj - 1);
        } else {
            eta(col, j) = (w(j - 1) + w(j) + w(j + 1)) / 3;
        }
        while (q < q_end && ix.row(q) < j) ++q;
        for (; q < q_end && ix.row(q) == j; ++q) {
            const float e = eta(col, j);
            if (flooded_by_beach_runup(work, col, j)) continue;  // its bed is below the reach
            if (std::max(2 * e, e + hs(col, j) / 2) < st.runup_h(ix.entry(q)) - tide) {
                eta(col, j) = 0;
                d(col, j) = 0;
            }
        }
        const float above = d(col + 1, row_in(j == nj ? nj - 1 : j + 1));
        const float below = d(col + 1, row_in(j == 1 ? 2 : j - 1));
        if ((above > 0.001f || below > 0.001f) && d(col + 1, j) < dd(j)) {
            d(col + 1, j) = dd(j);
            g.depth_node(col + 1, j) = g.depth_node(col + 1, j + 1) = (dd(j) + d(col, j)) / 2;
        }
    }
}

// The end rule of the last column (col = ni_work): deep rows take the level of the column
// before; column 1, which has no set-up of its own, takes that of column 2.
void set_end_columns(Model& m) {
    const WaveGrid& g = m.wave_grid;
    const int ni = g.ni_work;
    Array2<float>& eta = m.wave_results.wave_setup;
    for (int j = 1; j <= g.nj_work; ++j) {
        if (g.depth_work(ni, j) > 1.0f) eta(ni, j) = eta(ni - 1, j);
        if (g.depth_work(1, j) > 0.0001f) eta(1, j) = eta(2, j);
    }
}

}  // namespace

void allocate_march_work(MarchWork& work) {
    work.smooth_w.resize(wave_line_size - 1, 0.0f);
    work.smooth_d.resize(wave_line_size - 1, 0.0f);
    work.bwd_entry.resize(2 * wave_line_size, 0);
    work.bwd_row.resize(2 * wave_line_size, 0);
    work.bwd_coef.resize(2 * wave_line_size, 0.0f);
    work.bwd_angle.resize(2 * wave_line_size, 0.0f);
    work.code_row.resize(wave_line_size, 0);
    work.flood_still.resize(wave_line_size - 1, 3, NAN);
    work.runup_level.resize(wave_line_size - 1, NAN);
    work.flood_sxx.resize(wave_line_size - 1, 0.0f);
    work.bw_taken_sxx.resize(wave_max_structures, 0.0f);
    work.bw_taken_sxy.resize(wave_max_structures, 0.0f);
    work.row_taken_sxx.resize(wave_line_size, 0.0f);
    work.row_taken_sxy.resize(wave_line_size, 0.0f);
}

void apply_column_structures(Model& m, MarchWork& work, int col) {
    const WaveStructures& st = m.wave_structures;
    const WaveGrid& g = m.wave_grid;
    const ColumnIndex& ix = st.bw_index;
    const bool keep_taken = m.wave_options.irs >= 2;
    for (int p = ix.begin(col); p < ix.end(col); ++p) {
        const int q = ix.entry(p), r = ix.row(p);
        const float h = g.depth_work(col, r), w = st.bw_width(q);
        const float f = st.bw_type(q) < 6 ? floating_breakwater_factor(m, r, w, h, st.bw_value(q))
                                          : porous_breakwater_factor(m, col, r, w, st.bw_type(q),
                                                                     st.bw_depth0(q));
        if (keep_taken) {
            // The stresses of the energy the structure removes, 1 - 1/F of the row's.
            float sxx = 0, sxy = 0;
            if (f != 1 && h >= 0.001f)
                row_radiation_stress(m.wave_column, m.wave_bins, r, h, sxx, sxy);
            const float lost = 1 - 1 / f;
            work.bw_taken_sxx(q) = sxx * lost;
            work.bw_taken_sxy(q) = sxy * lost;
        }
        if (f != 1) divide_row(m.wave_column, m.wave_bins, r, f);
    }
}

void compute_column_setup_and_runup(Model& m, MarchWork& work, int col) {
    if (m.wave_options.irs < 2) return;
    const WaveGrid& g = m.wave_grid;
    const int ni = g.ni_work;
    if (col >= 2 && col < ni) {
        compute_column_setup(m, work, col);
        carry_setup_over_flooded_cells(m, work, col);
        compute_column_runup(m, work, col);
    }
    if (col == ni && ni >= 2) set_end_columns(m);
}

void recompute_setup_with_reflection(Model& m, MarchWork& work, int last_col) {
    if (m.wave_options.irs < 2) return;
    const WaveGrid& g = m.wave_grid;
    const int ni = g.ni_work;
    const ColumnIndex& runup = m.wave_structures.runup_index;
    if (runup.end(ni) > runup.begin(1)) return;
    // Column 1 held no level while the march stepped from it.
    Array2<float>& eta = m.wave_results.wave_setup;
    for (int j = 1; j <= g.nj_work; ++j) eta(1, j) = 0;
    for (int col = 2; col <= std::min(last_col, ni - 1); ++col) compute_column_setup(m, work, col);
    if (last_col == ni && ni >= 2) set_end_columns(m);
}

void apply_bottom_mounds(Model& m, int col) {
    WaveGrid& g = m.wave_grid;
    Array2<float>& d = g.depth_work;
    Array2<float>& node = g.depth_node;
    const WaveStructures& st = m.wave_structures;
    const ColumnIndex& ix = st.mound_index;
    const int ni = g.ni_work, c1 = col + 1;
    if (col < 1 || c1 > ni) return;
    for (int p = ix.begin(c1); p < ix.end(c1); ++p) {
        const int k = ix.entry(p), r = ix.row(p);
        const bool type4 = st.mound_type(k) == 4;
        const float hgt = m.wave_solver_fields.hs_fwd(col, r);
        const bool has_next = c1 + 1 <= ni;
        float h = d(c1, r), next;
        if (h == 0.01f) {
            // A crest left dry by the case: the depth over it from the arriving height.
            const float lev = m.wave_results.wave_setup(col, r) + st.mound_submergence(k);
            h = (type4 ? 0.89f : 0.73f) * hgt + lev;
            if (h < 0.01f) {
                const float q = std::fabs(lev) / (hgt + 0.01f);
                h = q > 0.5f ? (hgt / (type4 ? 5.0f : 20.0f)) / q : 0.01f;
            }
            d(c1, r) = h;
            next = has_next ? d(c1 + 1, r) : h;
        } else {
            // A submerged crest deepens by up to half the arriving height.
            const float a = hgt / 2;
            h = h + a * std::min(1.0f, h > 0 ? a / h : 1.0f);
            d(c1, r) = h;
            next = has_next ? d(c1 + 1, r) : h;
            if (next <= h && st.mound_flag(k) == 0) {
                if (has_next) d(c1 + 1, r) = h;
                next = h;
            }
        }
        const float v = (h + next) / 2;
        node(c1, r) = v;
        node(c1, r + 1) = v;
        node(c1 + 1, r) = std::max(v, node(c1 + 1, r));
        node(c1 + 1, r + 1) = std::max(v, node(c1 + 1, r + 1));
        const float lee = (type4 ? 0.38f : 0.27f) * hgt;
        const int last = std::min(col + 31, ni);
        for (int ii = col + 2; ii <= last && d(ii, r) == 0.01f; ++ii)
            d(ii, r) = std::min(lee, d(c1, r));
    }
}

}  // namespace zan
