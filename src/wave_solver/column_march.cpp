// The column march of one case and its per-column post-processing.
//
//   column:   1    2   ...  c-n  c-n+1 ... c    c+1 ...
//             boundary      upstream  merged step  next step
// A merged step of n columns solves column c from the spectrum of column c-n and fills columns
// c-n+1 .. c by linear increments of energy: column c-n+k holds E(c-n) + k (E(c) - E(c-n)) / n.
#include "wave_solver/column_march.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "wave_solver/column_balance.h"
#include "wave_solver/column_integrals.h"
#include "wave_solver/column_records.h"
#include "wave_solver/column_results.h"
#include "wave_solver/dispersion.h"
#include "wave_solver/march_steps.h"

namespace zan {
namespace {

using Limits = WaveSolverLimits;

// Growth of a windless single-column step by this ratio or more over its explained height is cut.
constexpr float windless_cap_ratio = 1.15f;

// Row `to` takes the spectrum and the row total of row `from`.
void copy_row(WaveColumnState& col, const WaveSpectralBins& bins, int from, int to) {
    for (int b = bins.idir_first; b <= bins.idir_last; ++b)
        for (int f = 1; f <= bins.nf; ++f) col.ecol(to, f, b) = col.ecol(from, f, b);
    col.erow(to) = col.erow(from);
}

// One console line without a heap allocation (the march writes two per column).
void write_column_line(const char* format, double value) {
    char line[64];
    const int n = std::snprintf(line, sizeof line, format, value);
    std::cout.write(line, std::min<int>(n, static_cast<int>(sizeof line) - 1));
    std::cout.flush();
}

// Resets of the march over the working extent (with its spare column and row). The energy flux
// too: the march may stop short of the last column (no wave left in the reference row past the
// middle of the grid), and the flux divergence there must not see a flux an earlier case left.
void reset_case_fields(Model& m) {
    const WaveGrid& g = m.wave_grid;
    WaveSolverFields& fields = m.wave_solver_fields;
    WaveResults& res = m.wave_results;
    const int ni = std::min(g.ni_work + 1, g.dim), nj = std::min(g.nj_work + 1, g.dim);
    for (int j = 1; j <= nj; ++j) {
        std::fill_n(&fields.hs_fwd(1, j), ni, 0.0f);
        std::fill_n(&fields.hs_refl(1, j), ni, 0.0f);
        std::fill_n(&fields.dir_refl(1, j), ni, 0.0f);
        std::fill_n(&res.wave_period(1, j), ni, 1.0f);
        std::fill_n(&res.wave_dir(1, j), ni, 0.0f);
        std::fill_n(&res.wave_setup(1, j), ni, 0.0f);
        std::fill_n(&fields.eflux_x(1, j), ni, 0.0f);
        std::fill_n(&fields.eflux_y(1, j), ni, 0.0f);
        std::copy_n(&fields.icell(1, j), ni, &fields.icell_saved(1, j));
    }
    fields.station_spec.fill(0.0f);
    WaveBoundaryRows& rows = m.wave_rows;
    const float hs = m.wave_case.hs_input;
    for (int j = 1; j <= nj; ++j) {
        rows.hs_qp_mean(j) = hs;
        rows.hs_steady_mean(j) = hs;
        rows.hs_trend_mean(j) = hs;
    }
}

// The height up to which the solved row j of column c grows by the physics of its solve, for a
// single-column step without wind, from the upstream spectra carried across cell (c, j) by the
// cell's along-march action flux (compute_along_march_gain: the Doppler shift and action flux of
// a current, shoaling):
// - the upstream height hp, and the carried heights of rows j - 1, j and j + 1 taken whole (the
//   diffusion of diffraction and the turning of refraction between neighbouring rows);
// - when these leave the row growing by 15 % or more, the lateral transport of the step: a bin
//   travelling at theta crosses dx tan(theta) / dy rows while the step crosses its width dx, and
//   the implicit step of the column system gives row j, in a bin with t = dx |tan(theta)| / dy,
//   1 / (1 + t) of its own upstream energy and t / (1 + t) of what the row before it on the bin's
//   upwind side holds, which took the same share of the row before it, and so on to the end of
//   the wet strip (a weighted mean of the upstream energies of the rows on that side). So energy
//   enters a row from farther than its neighbours within one column: in the shadow of a
//   breakwater on cells as wide as a wavelength under a broad sea the rows several rows from the
//   lit water gain by a fifth or more in one column, whatever the incident height.
// No neighbourhood bounds the growth; what this height leaves out (growth a solve gives beyond
// both, such as the energy turned into the directions beside those a current blocks) is cut.
float explained_height(Model& m, int c, int j, float hp, float hs, float* gain) {
    const WaveSpectralBins& bins = m.wave_bins;
    const WaveColumnState& col = m.wave_column;
    const WaveGrid& g = m.wave_grid;
    const Array2<float>& hs_fwd = m.wave_solver_fields.hs_fwd;
    const int nj = g.nj_work;
    compute_along_march_gain(column_records(m), c, j, gain);
    float href = hp;
    for (int q = std::max(j - 1, 1); q <= std::min(j + 1, nj); ++q) {
        float e_up = 0, e_carried = 0;
        for (int f = 1; f <= bins.nf; ++f) {
            const float* g_f = gain + (f - 1) * wave_max_dirs;
            for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
                const float e = col.ecol_prev(q, f, b);
                e_up += e;
                e_carried += e * g_f[b - 1];
            }
        }
        if (!(e_up > 0)) continue;
        href = std::max(href, hs_fwd(c - 1, q) * std::sqrt(e_carried / e_up));
    }
    if (!(hs / href >= windless_cap_ratio)) return href;
    // The wet rows of column c that the step's lateral transport connects with row j.
    int s = j, e = j;
    while (s > 1 && g.depth_work(c, s - 1) >= 0.01f) --s;
    while (e < nj && g.depth_work(c, e + 1) >= 0.01f) ++e;
    // The weights of rows beyond the upwind end of the strip go to its end row (an open side row
    // takes the outward neighbour equal to itself); a tail below 1e-4 is left out.
    const float dx = col.march_width;
    float e_lateral = 0;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
        const float sn = bins.sinth(b), cs = bins.costh(b);
        const int step = sn > 0 ? -1 : 1;  // towards the rows the bin comes from
        for (int f = 1; f <= bins.nf; ++f) {
            float tail = 1, sum = 0;
            for (int q = j;; q += step) {
                const float e_q = col.ecol_prev(q, f, b);
                const float t = std::fabs(sn) * dx / (g.dy_work(q) * cs);
                const float pass = t / (1 + t);
                if (sn == 0 || q + step < s || q + step > e || tail * pass < 1e-4f) {
                    sum += tail * e_q;
                    break;
                }
                sum += tail / (1 + t) * e_q;
                tail *= pass;
            }
            e_lateral += sum * gain[(f - 1) * wave_max_dirs + b - 1];
        }
    }
    return std::max(href, 4.0f * std::sqrt(e_lateral));
}

}  // namespace

// Step 5: caps of unphysical growth of a single-column step.
void cap_solved_heights(Model& m, int c) {
    const WaveGrid& g = m.wave_grid;
    const WaveSpectralBins& bins = m.wave_bins;
    WaveColumnState& col = m.wave_column;
    const WaveBoundaryRows& rows = m.wave_rows;
    const Array2<float>& hs_fwd = m.wave_solver_fields.hs_fwd;
    const bool wind = m.wave_case.wind_speed >= 0.1f;
    const int nj = g.nj_work;
    std::array<float, wave_max_freqs * wave_max_dirs> gain;
    for (int j = 1; j <= nj; ++j) {
        const float h = g.depth_work(c, j);
        if (!(h >= 0.01f)) continue;
        if (!wind) {
            if (c == 1) return;
            const float hs = 4.0f * std::sqrt(col.erow(j)), hp = hs_fwd(c - 1, j);
            if (hs < 0.5f || hp < 0.5f) continue;
            if (!(hs / hp >= 1.15f)) continue;
            // Growth of 15 % or more beyond what the solved physics explains is cut back to
            // 1.155 times the explained height.
            const float href = explained_height(m, c, j, hp, hs, gain.data());
            const float r = hs / href;
            if (r >= windless_cap_ratio) {
                col.erow(j) = href * href / 12.0f;
                scale_row(col, bins, j, 1.32f / (r * r));
            }
        } else if (c == 1) {
            const float hb = rows.hs_bnd(j);
            const float r = 4.0f * std::sqrt(std::max(col.erow(j), 1e-15f)) / hb;
            if (r >= 1.2f) {
                col.erow(j) = 0.0625f * (hb * hb);
                scale_row(col, bins, j, 1.0f / (r * r));
            }
        } else {
            if (col.erow(j) < 1e-5f) continue;
            const float hs = 4.0f * std::sqrt(col.erow(j)), hp = hs_fwd(c - 1, j);
            if (!(hp / hs <= 0.85f)) continue;
            float href = hp;
            if (g.depth_work(c - 1, j) < 0.01f) {
                href = 0.5f;
            } else if (hp < 0.4f) {
                if (h < 0.5f) continue;
                href = 0.4f;
            }
            const float r = hs / href;
            if (r >= 1.5f) {
                col.erow(j) = href * href / 8.0f;
                scale_row(col, bins, j, 2.0f / (r * r));
            }
        }
    }
}

namespace {

// Step 6: a row freed beside a blocked cell takes the spectrum of its wet neighbour.
void fill_blocked_rows(Model& m, int c) {
    const int nj = m.wave_grid.nj_work;
    if (m.wave_case.block_on != 1 || nj < 9) return;
    const Array2<int>& icell = m.wave_solver_fields.icell;
    for (int j = 5; j <= nj - 4; ++j) {
        if (icell(c, j) != 2) continue;
        if (icell(c, j + 1) == 0) copy_row(m.wave_column, m.wave_bins, j - 1, j);
        if (icell(c, j - 1) == 0) copy_row(m.wave_column, m.wave_bins, j + 1, j);
    }
}

// Step 7: the first row takes the second row's state when its wave numbers differ by more than
// 5 % on average (an edge artefact of the column solve).
void mend_edge_row(Model& m) {
    const WaveSpectralBins& bins = m.wave_bins;
    WaveColumnState& col = m.wave_column;
    if (m.wave_grid.nj_work < 2) return;
    float m1 = 0, m2 = 0;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
        for (int f = 1; f <= bins.nf; ++f) {
            m1 += col.wavenum(1, f, b);
            m2 += col.wavenum(2, f, b);
        }
    }
    const float n = static_cast<float>(bins.nf * (bins.idir_last - bins.idir_first + 1));
    m1 /= n;
    m2 /= n;
    if (!(std::fabs(m1 / m2 - 1.0f) > 0.05f)) return;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b)
        for (int f = 1; f <= bins.nf; ++f) col.wavenum(1, f, b) = col.wavenum(2, f, b);
    copy_row(col, bins, 2, 1);
}

// Step 8: for a merged step of n columns ecol_prev becomes the per-column increment and ecol
// the upstream spectrum again.
void start_merged_step(Model& m, int n) {
    const WaveSpectralBins& bins = m.wave_bins;
    WaveColumnState& col = m.wave_column;
    const int nj = m.wave_grid.nj_work;
    const float fn = static_cast<float>(n);
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
        for (int f = 1; f <= bins.nf; ++f) {
            float* e = &col.ecol(1, f, b);
            float* p = &col.ecol_prev(1, f, b);
            for (int j = 0; j < nj; ++j) {
                const float up = p[j];
                p[j] = (e[j] - up) / fn;
                e[j] = up;
            }
        }
    }
    for (int j = 1; j <= nj; ++j) {
        const float up = col.erow_prev(j);
        col.erow_prev(j) = (col.erow(j) - up) / fn;
        col.erow(j) = up;
    }
}

// Step 9.1: one increment further along a merged step.
void advance_merged_column(Model& m) {
    const WaveSpectralBins& bins = m.wave_bins;
    WaveColumnState& col = m.wave_column;
    const int nj = m.wave_grid.nj_work;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
        for (int f = 1; f <= bins.nf; ++f) {
            float* e = &col.ecol(1, f, b);
            const float* p = &col.ecol_prev(1, f, b);
            for (int j = 0; j < nj; ++j) e[j] += p[j];
        }
    }
    for (int j = 1; j <= nj; ++j) col.erow(j) += col.erow_prev(j);
}

// Step 10: the column just finished becomes the upstream column of the next step.
void keep_upstream_column(Model& m) {
    const WaveSpectralBins& bins = m.wave_bins;
    WaveColumnState& col = m.wave_column;
    const int nj = m.wave_grid.nj_work;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b)
        for (int f = 1; f <= bins.nf; ++f)
            std::copy_n(&col.ecol(1, f, b), nj, &col.ecol_prev(1, f, b));
    std::copy_n(&col.erow(1), nj, &col.erow_prev(1));
}

// Step 9: the post-processing of column col.
void post_process_column(Model& m, MarchWork& march, ColumnResultWork& work, int col) {
    const WaveOptions& o = m.wave_options;
    apply_column_structures(m, march, col);
    store_station_spectra(m, work, col);
    write_column_line(" Column %.0f\n", col);
    limit_column_heights(m, work, col);
    compute_column_period_direction(m, work, col);
    if (m.wave_case.bwd_refl_on == 1) capture_backward_reflection(m, col);
    if (m.wave_case.wind_speed >= 0.1f) smooth_reference_heights(m, work, col);
    write_column_line(" Average wave height = %10.4f\n", work.mean_h);
    if (o.irs >= 1) {
        compute_column_radiation_stress(m.wave_column, m.wave_grid, m.wave_bins, m.wave_results,
                                        col);
    }
    if (o.irs >= 2) compute_column_setup_and_runup(m, march, col);
    apply_bottom_mounds(m, col);
    if (o.ibk == 3) {
        compute_column_breaking_dissipation(m.wave_column, m.wave_grid, m.wave_bins, m.wave_case,
                                            m.wave_rows, m.wave_solver_fields, m.wave_results, col);
    } else if (o.ibk == 2) {
        compute_column_energy_flux(m.wave_column, m.wave_grid, m.wave_bins, m.wave_solver_fields,
                                   col);
    }
}

// Rows of a column whose depth and breaking decide the next step: the interior rows 2..nj-1;
// on a grid of one or two rows, which has none, every row.
int first_tested_row(int nj) {
    return nj <= 2 ? 1 : 2;
}
int last_tested_row(int nj) {
    return nj <= 2 ? nj : nj - 1;
}

// Whether every interior cell of column t is at least 10 m deep (blocked cells count as deep) and
// neither side row holds land there: a merged step must not step over land in a side row (a
// breakwater rooted at the grid's side), whose lee the solve of its column starts.
bool column_is_deep(const Model& m, int t) {
    const WaveGrid& g = m.wave_grid;
    const Array2<int>& icell = m.wave_solver_fields.icell;
    for (int j = first_tested_row(g.nj_work); j <= last_tested_row(g.nj_work); ++j) {
        const float d = icell(t, j) == -1 ? Limits::march_min_depth : g.depth_work(t, j);
        if (!(d >= Limits::march_min_depth)) return false;
    }
    return icell(t, 1) != 0 && icell(t, g.nj_work) != 0;
}

// Whether the current of column c reaches unchanged through column t + 1: a merged step
// interpolates the energy between its ends, which holds only where nothing along the step changes
// the waves. Its solve reads the currents of the columns on either side of the solved column (at
// the corner lines) and that of the upstream column, so a step may end at t only when columns
// c .. t + 1 carry one current. A current that changes along the march (shoaling and refraction by
// the current, blocking) is thus seen column by column; a case without current merges as before.
bool current_is_uniform_through(const Model& m, int c, int t) {
    if (m.wave_options.icur < 1) return true;
    const WaveGrid& g = m.wave_grid;
    const int last = std::min(t + 1, g.ni_work);
    for (int i = std::max(c + 1, t - 1); i <= last; ++i)
        for (int j = 1; j <= g.nj_work; ++j)
            if (g.u_work(i, j) != g.u_work(c, j) || g.v_work(i, j) != g.v_work(c, j)) return false;
    return true;
}

// Step 12: the number of columns of the next step after column c, with its march width.
int count_next_step(Model& m, int c) {
    const WaveGrid& g = m.wave_grid;
    WaveColumnState& col = m.wave_column;
    const Array2<int>& icell = m.wave_solver_fields.icell;
    const Array2<int>& brk = m.wave_results.break_index;
    const float wind = m.wave_case.wind_speed;
    const int ni = g.ni_work, nj = g.nj_work;
    int n = 1;
    if (col.surf_flag != 1) {
        for (int j = first_tested_row(nj); j <= last_tested_row(nj); ++j) {
            if (icell(c, j) != -1 && (g.depth_work(c, j) < 0.01f || brk(c, j) == 1)) {
                col.surf_flag = 1;
                break;
            }
        }
        // Land in a side row, as land inside the grid, starts a lee that is marched column by
        // column.
        for (int j : {1, nj})
            if (icell(c, j) != -1 && g.depth_work(c, j) < 0.01f) col.surf_flag = 1;
    }
    if (col.surf_flag != 1) {
        for (int t = c + 2; t <= ni && t < col.march_stop_col; ++t) {
            if (!column_is_deep(m, t)) break;
            if (!current_is_uniform_through(m, c, t)) break;
            ++n;
        }
        if (n > Limits::march_wind_max_cols[0] && wind >= 0.1f) n = Limits::march_wind_max_cols[0];
        if (wind >= 10.0f) {
            const float d = col.col_min_depth(c);
            n = d >= 30.0f ? std::min(n, Limits::march_wind_max_cols[1])
                           : Limits::march_wind_max_cols[2];
            if (d < 20.0f) n = Limits::march_wind_max_cols[3];
            if (c < Limits::march_single_cols) n = 1;
        }
        // A merged step interpolates columns c + 1 .. c + n - 1 without solving them: none of
        // them may hold land or shallow water. The tests above start at c + 2 (and the strong
        // wind's two-column step takes none), so column c + 1 is tested here: a breakwater one
        // column thick in deep water is solved, not stepped over.
        if (n > 1 && c + 1 <= ni && !column_is_deep(m, c + 1)) n = 1;
    }
    int next = c + n;
    if (next > ni) {
        n = ni - c;
        next = ni;
    }
    // Width of the step, at most 250 m over two or more columns.
    float width = 0;
    for (int t = c; t <= next - 1; ++t) {
        width += g.dx_work(t);
        if (width > Limits::march_max_width && n >= 2) {
            const int kept = t - c;
            if (kept == 0) {
                n = 1;
                width = g.dx_work(c);
            } else {
                width -= g.dx_work(t);
                n = kept;
            }
            next = c + n;
            break;
        }
    }
    col.march_width = width;
    if (n > 1) {
        Array2<float>& period = m.wave_results.wave_period;
        for (int j = 1; j <= nj; ++j) period(next - 1, j) = period(c, j);
    }
    return n;
}

}  // namespace

MarchReport sweep_wave_grid(Model& m, int n_deep_cols) {
    MarchReport report;
    MarchWork march;
    allocate_march_work(march);
    ColumnResultWork work;
    prepare_column_results(m, work);
    reset_case_fields(m);
    WaveColumnState& column = m.wave_column;
    column.refl_mode = 0;
    column.surf_flag = 0;
    column.side_scan_col = 0;  // no side row behind land yet (note_side_row_land)
    column.side_land_low = column.side_land_high = false;
    WaveColumnRecords rec = column_records(m);
    const int ni = m.wave_grid.ni_work;
    int c = 1, n = 1;
    while (true) {
        column.march_up_col = c - n;  // the step solves column c from column c - n
        solve_wave_column(rec, c, n_deep_cols);
        ++report.solved_columns;
        if (n == 1) cap_solved_heights(m, c);
        fill_blocked_rows(m, c);
        mend_edge_row(m);
        if (n > 1) start_merged_step(m, n);
        for (int col = c - n + 1; col <= c; ++col) {
            if (n > 1) advance_merged_column(m);
            post_process_column(m, march, work, col);
            ++report.processed_columns;
        }
        keep_upstream_column(m);
        if (c >= ni) break;
        if (m.wave_solver_fields.hs_fwd(c, work.jref) < 1e-15f && c >= ni / 2) break;
        n = count_next_step(m, c);
        c += n;
    }
    column.march_up_col = 0;   // the sweep solves column by column
    column.side_scan_col = 0;  // the sweep's side rows are scanned on its own mirrored grid
    column.side_land_low = column.side_land_high = false;
    if (m.wave_case.bwd_refl_on == 1 && m.wave_reflection.n_refl_bwd != 0) {
        run_backward_reflection_sweep(m, march, n_deep_cols);
        // The level follows the stresses of the forward and the reflected waves together.
        if (m.wave_options.irs >= 2) recompute_setup_with_reflection(m, march, c);
    }
    return report;
}

}  // namespace zan
