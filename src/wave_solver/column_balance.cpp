// Column spectral balance: cell codes, wet strips, upstream action, diffraction spreading next to
// sheltered rows, the wind-only start, the strip systems and their solution, energy again.
//
// Strips of a column (rows scanned from row 1): a row with a code above 0 opens a strip; the
// next row with a code above 0 that is neither 1 nor 8 closes it; blocked rows (code -1) in
// between belong to it. A dry row (code 0) or the grid's side met first ends the strip at its
// last wet row.
//
//     row:   1   2   3   4   5   6   7
//     code:  2   1   1   5   0   4   2        strips [1, 4] and [6, 7]
#include "wave_solver/column_balance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/console.h"
#include "base/free_format.h"
#include "wave_solver/column_assembly.h"
#include "wave_solver/column_solvers.h"
#include "wave_solver/dispersion.h"
#include "wave_solver/lane_relaxation.h"

namespace zan {
namespace {

// Codes of column c as the solve needs them (the same at every frequency).
void update_cell_codes(WaveColumnRecords& rec, int c, int nj) {
    Array2<int>& icell = rec.fields.icell;
    if (c > 1) {
        for (int r = 1; r <= nj; ++r) {
            if (icell(c, r) < 8) continue;
            const int prev = icell(c - 1, r);
            if (prev == 2)
                icell(c, r) = 2;
            else if (prev == 1)
                icell(c, r) = 1;
        }
    }
    if (icell(c, 1) == 1) icell(c, 1) = 2;
    if (icell(c, nj) == 1) icell(c, nj) = 2;
    if (icell(c, 1) == 0) {
        for (int r = 2; r <= nj; ++r) {
            if (icell(c, r) != 0) {
                icell(c, r) = 4;
                break;
            }
        }
    }
    if (icell(c, nj) == 0) {
        for (int r = nj - 1; r >= 1; --r) {
            if (icell(c, r) != 0) {
                icell(c, r) = 5;
                break;
            }
        }
    }
}

// Whether the side rows of column c lie behind land in that row: land in a side row that ends
// within its column (a column with water in another row: a breakwater or a headland rooted at the
// grid's side, not a shore across the grid). The columns of the march up to c are scanned once
// (a march, or the reflection sweep, that starts again from a lower column scans again from
// column 1), so the cost does not grow with the square of the columns.
void note_side_row_land(WaveColumnRecords& rec, int c, int nj) {
    WaveColumnState& col = rec.column;
    const Array2<int>& icell = rec.fields.icell;
    if (c <= col.side_scan_col) {
        col.side_scan_col = 0;
        col.side_land_low = col.side_land_high = false;
    }
    for (int i = col.side_scan_col + 1; i <= c; ++i) {
        if (icell(i, 1) != 0 && icell(i, nj) != 0) continue;
        bool water = false;
        for (int j = 1; j <= nj && !water; ++j) water = icell(i, j) != 0;
        if (!water) continue;
        col.side_land_low = col.side_land_low || icell(i, 1) == 0;
        col.side_land_high = col.side_land_high || icell(i, nj) == 0;
    }
    col.side_scan_col = c;
}

// Calls visit(s, e) for every strip of column c, in order from row 1. A strip that meets a dry
// row (code 0) or the grid's side before its closing row ends at its last wet row there: land
// and the side both close it, so a row alone between them (the row of a one-row grid, a side row
// beside an island) is a strip of its own and no strip reaches across land. Each end is then
// closed by what lies beyond it (strip_end_codes), not by the end row's code alone.
template <typename Visit>
void for_each_strip(const Array2<int>& icell, int c, int nj, Visit visit) {
    int r = 1;
    while (r <= nj) {
        if (icell(c, r) <= 0) {
            ++r;
            continue;
        }
        int q = r + 1;
        while (q <= nj) {
            const int code = icell(c, q);
            if (code == 0 || (code > 0 && code != 1 && code != 8)) break;
            ++q;
        }
        if (q <= nj && icell(c, q) > 0) {
            visit(r, q);
        } else {
            int e = q - 1;
            while (icell(c, e) <= 0) --e;
            visit(r, e);
        }
        r = q + 1;
    }
}

// Bin of the largest action of row r (scan from 0 at idir_first, moving on only at a strictly
// larger value), and that value.
void peak_of_row(const Array2<float>& action, int r, int first, int last, int& p, float& m) {
    p = first;
    m = 0;
    for (int b = first; b <= last; ++b) {
        if (action(r, b) > m) {
            m = action(r, b);
            p = b;
        }
    }
}

// Raises action(r, b) of bins b0..b1 to level(b) where it is below; returns whether any bin was
// raised.
template <typename Level>
bool raise_bins_to(Array2<float>& action, int r, int b0, int b1, Level level) {
    bool raised = false;
    for (int b = b0; b <= b1; ++b) {
        const float w = level(b);
        if (action(r, b) < w) {
            action(r, b) = w;
            raised = true;
        }
    }
    return raised;
}

// Along-march flux of row r's action in the bins first..last, per unit group velocity: without a
// current the bins of a row share one group velocity, so that sum N cos(theta) is the action that
// crosses the row's upstream face up to that common factor (a current's share of the transport,
// which differs from bin to bin, is left aside).
float row_march_flux(const Array2<float>& action, const Array1<float>& costh, int r, int first,
                     int last) {
    float flux = 0;
    for (int b = first; b <= last; ++b) flux = flux + action(r, b) * costh(b);
    return flux;
}

// Widens the directional spreading of the strip's plain rows next to a sheltered neighbour (a
// row of code above 5, which receives no upstream energy): the side towards the neighbour with
// weights A (p - b) / ((2m+1) m (m+1)) of the peak, the other side with weights that grow from
// the peak over a reach of the window shortened by B, scaled by 100 over the distance of the
// peak from the middle bin. The spreading turns the row's waves and creates none: a row whose
// bins were raised is scaled back to the along-march flux that reached it, so that the energy
// that passes a breakwater's tip is shared between the lit row and the shadow, not added to.
void spread_into_shadow(WaveColumnRecords& rec, int c, int s, int e) {
    const WaveSpectralBins& bins = rec.bins;
    const Array2<int>& icell = rec.fields.icell;
    Array2<float>& action = rec.column.action;
    const int nj = rec.grid.nj_work;
    const int first = bins.idir_first, last = bins.idir_last;
    const float akap = rec.options.akap;
    const float a_side = 15 * akap;
    const int b_reach = static_cast<int>(std::lround(akap * akap * akap)) / 9 + 2;
    const float m_d = rec.wave_case.dir_mode == 2 ? 0.5f * static_cast<float>(last)
                                                  : 0.5f * static_cast<float>(rec.input.nd);
    for (int r = s; r <= e; ++r) {
        if (r == 1 || r == nj || icell(c, r) != 1) continue;
        const bool low_shadow = icell(c, r - 1) > 5, high_shadow = icell(c, r + 1) > 5;
        if (!low_shadow && !high_shadow) continue;
        const float flux_in = row_march_flux(action, bins.costh, r, first, last);
        bool raised = false;
        int p;
        float m_peak;
        if (low_shadow) {
            peak_of_row(action, r, first, last, p, m_peak);
            if (p != first) {
                const int m = p - 1;
                const float den = static_cast<float>((2 * m + 1) * m * (m + 1));
                raised |= raise_bins_to(action, r, first, p - 1, [&](int b) {
                    return static_cast<float>(p - b) * m_peak * a_side / den;
                });
            }
            const int q = std::min(last, last - (last - p) / b_reach);
            if (q >= p) {
                const int n = q - p + 1;
                const float den = static_cast<float>((2 * n + 1) * n * (n + 1));
                const float far = std::fabs(static_cast<float>(p) - m_d) + 1;
                raised |= raise_bins_to(action, r, p, q, [&](int b) {
                    return static_cast<float>(b - p + 1) * m_peak / den * 100 / far;
                });
            }
        }
        if (high_shadow) {
            peak_of_row(action, r, first, last, p, m_peak);
            if (p != last) {
                const int m = last - p;
                const float den = static_cast<float>((2 * m + 1) * m * (m + 1));
                raised |= raise_bins_to(action, r, p + 1, last, [&](int b) {
                    return static_cast<float>(b - p) * m_peak * a_side / den;
                });
            }
            const int q = std::max(first, first + (p - first) / b_reach);
            if (q <= p) {
                const int n = p - q + 1;
                const float den = static_cast<float>((2 * n + 1) * n * (n + 1));
                const float far = std::fabs(static_cast<float>(p) - m_d) + 1;
                raised |= raise_bins_to(action, r, q, p, [&](int b) {
                    return static_cast<float>(p - b + 1) * m_peak / den * 100 / far;
                });
            }
        }
        if (!raised) continue;
        const float flux_out = row_march_flux(action, bins.costh, r, first, last);
        if (!(flux_out > flux_in)) continue;
        const float keep = flux_in / flux_out;
        for (int b = first; b <= last; ++b) action(r, b) = action(r, b) * keep;
    }
}

// The upstream action of rows s..e at frequency f (kinematics first), widened into the shadow
// of sheltered rows.
void prepare_upstream_action(WaveColumnRecords& rec, int c, int s, int e, int f) {
    const WaveSpectralBins& bins = rec.bins;
    WaveColumnState& col = rec.column;
    const int first = bins.idir_first, last = bins.idir_last;
    compute_column_kinematics(rec, c, s, e, f);
    for (int r = s; r <= e; ++r) {
        for (int b = first; b <= last; ++b) {
            const float sig = col.sigma_up(r, b);
            col.action(r, b) = sig >= 1e-10f ? col.ecol(r, f, b) / sig : 0.0f;
        }
    }
    if (rec.wave_case.refl_sweep != 1 && rec.options.akap != 0 && c > 1)
        spread_into_shadow(rec, c, s, e);
}

// The wind-only start: over a flat strip the solved action keeps the upstream directional shape.
bool wind_only_start(const WaveCase& wc) {
    return wc.hs_input < 0.1f && wc.wind_speed >= 0.1f;
}

// The wind-only start keeps each row's upstream directional distribution and its sum.
void keep_directional_shape(WaveColumnState& col, int s, int e, int first, int last) {
    for (int r = s; r <= e; ++r) {
        float sum = 0;
        for (int b = first; b <= last; ++b) sum = sum + col.action(r, b);
        sum = 1e-20f + sum;
        col.row_action_sum(r) = sum;
        for (int b = first; b <= last; ++b) col.dir_dist(r, b) = col.action(r, b) / sum;
    }
}

// After the solve, the rows of a flat strip take the kept shape with their solved total. Only
// this record's own fields enter: the heights of the record before (still in WaveResults while
// the march runs) say nothing of this record's sea, so a wind-only record gives the same field
// whatever was computed before it.
void restore_directional_shape(WaveColumnRecords& rec, int c, int s, int e) {
    const WaveGrid& grid = rec.grid;
    WaveColumnState& col = rec.column;
    const int first = rec.bins.idir_first, last = rec.bins.idir_last;
    float h_mean = 0;
    for (int r = s; r <= e; ++r) h_mean = h_mean + grid.depth_work(c, r);
    h_mean = h_mean / static_cast<float>(e - s + 1);
    for (int r = s; r <= e; ++r) {
        if (grid.depth_work(c, r) != h_mean || !(col.row_action_sum(r) > 1e-20f)) continue;
        float sum = 0;
        for (int b = first; b <= last; ++b) sum = sum + col.action(r, b);
        for (int b = first; b <= last; ++b) col.action(r, b) = sum * col.dir_dist(r, b);
    }
}

// The steps both column solves take for one strip and one frequency, once the strip's row tables
// are in place: the upstream action with its kinematics, the directional shape of the wind-only
// start and the corner kinematics; then the assembled strip system (assemble_strip_frequency
// returns the number of unknowns).
void prepare_strip_frequency(WaveColumnRecords& rec, int c, int s, int e, int f) {
    const WaveSpectralBins& bins = rec.bins;
    prepare_upstream_action(rec, c, s, e, f);
    if (wind_only_start(rec.wave_case))
        keep_directional_shape(rec.column, s, e, bins.idir_first, bins.idir_last);
    compute_corner_kinematics(rec, c, s, e, bins.freq(f), f);
}

int assemble_strip_frequency(WaveColumnRecords& rec, int c, int s, int e, int f, int n_deep_cols) {
    const WaveSpectralBins& bins = rec.bins;
    prepare_strip_frequency(rec, c, s, e, f);
    return assemble_column_system(rec, c, s, e, bins.freq(f), bins.dfreq(f), f, n_deep_cols);
}

// One strip at one frequency, frequency by frequency: assembled and solved by the chosen solver.
void solve_strip(WaveColumnRecords& rec, int c, int s, int e, int f, int n_deep_cols) {
    compute_strip_row_tables(rec, c, s, e);
    const int n_unknowns = assemble_strip_frequency(rec, c, s, e, f, n_deep_cols);
    // isolv outside 0..2: no solve, the strip carries the upstream action.
    switch (rec.options.isolv) {
        case 0:
            solve_by_line_relaxation(rec, c, s, e, n_unknowns);
            break;
        case 1:
            solve_by_gauss_seidel(rec, c, s, e, n_unknowns);
            break;
        case 2:
            solve_by_checked_gauss_seidel(rec, c, s, e, n_unknowns);
            break;
        default:
            break;
    }
    if (wind_only_start(rec.wave_case)) restore_directional_shape(rec, c, s, e);
}

// Energy of a bin from its solved action and the column's intrinsic frequency; a negative
// frequency (unset) or energy gives none.
float energy_of_action(float action, float sigma) {
    const float en = action * sigma;
    return (sigma < 0 || en < 0) ? 0.0f : en;
}

// The solved action of rows s..e back to energy at frequency f, with the column's frequencies.
void store_strip_energy(WaveColumnState& col, int s, int e, int f, int first, int last) {
    for (int b = first; b <= last; ++b)
        for (int r = s; r <= e; ++r)
            col.ecol(r, f, b) = energy_of_action(col.action(r, b), col.sigma_cur(r, b));
}

// Adds frequency f of every row to the row totals, bin by bin.
void add_row_totals(WaveColumnState& col, int nj, int f, int first, int last) {
    for (int r = 1; r <= nj; ++r)
        for (int b = first; b <= last; ++b) col.erow(r) = col.erow(r) + col.ecol(r, f, b);
}

// Whether the column's frequencies can be solved side by side: the nonlinear term couples
// neighbouring frequencies and the wind-only start keeps per-frequency shapes of its own, and the
// lanes only run the line relaxation.
bool frequencies_in_lanes(const WaveColumnRecords& rec) {
    return rec.system.frequency_lanes && rec.options.isolv == 0 && rec.options.nonln != 1 &&
           !wind_only_start(rec.wave_case);
}

// A "GSM TYPE 2" line of the line relaxation, printed when the column is done in the order the
// frequency-by-frequency solve prints them (by frequency, then by strip).
struct RelaxationLine {
    int f = 0;
    int strip = 0;
    float residual = 0;
};

}  // namespace

int plan_frequency_batches(int nf, std::array<int, wave_max_freqs>& size) {
    constexpr int L = ColumnSystem::system_lanes, half = L / 2;
    const int batches = (std::max(nf, 0) + L - 1) / L;
    const bool narrow = (nf + half - 1) / half < 2 * batches;  // the rest fits in half the width
    const int narrow_size = narrow ? std::min(half, nf) : 0;
    const int wide = batches - (narrow ? 1 : 0);
    const int wide_total = nf - narrow_size;
    for (int k = 0; k < wide; ++k) size[k] = wide_total / wide + (k < wide_total % wide ? 1 : 0);
    if (narrow) size[batches - 1] = narrow_size;
    return batches;
}

namespace {

// solve_wave_column with the frequencies of each strip solved side by side in the batches of
// plan_frequency_batches. A strip without a reflecting end has each frequency's system assembled
// straight into its lane; a strip with one is assembled frequency by frequency, and a frequency
// whose end couples to a mirrored bin is solved on its own. Every strip and frequency gets the
// numbers of the frequency-by-frequency solve: the strips and frequencies do not read each
// other's systems, each row sums its frequencies in the same order, and the lanes repeat the
// one-frequency arithmetic.
void solve_column_in_lanes(WaveColumnRecords& rec, int c, int n_deep_cols) {
    const WaveSpectralBins& bins = rec.bins;
    WaveColumnState& col = rec.column;
    ColumnSystem& sys = rec.system;
    const int nj = rec.grid.nj_work;
    const int first = bins.idir_first, last = bins.idir_last;
    const int ndir = last - first + 1;
    constexpr int L = ColumnSystem::system_lanes;
    const int max_iter = rec.limits.lr_max_iter;
    std::vector<RelaxationLine> lines;  // only a strip that does not converge adds one
    std::array<int, wave_max_freqs> batch_size{};
    const int n_batches = plan_frequency_batches(bins.nf, batch_size);
    auto clear_rows = [&](int r0, int r1) {
        for (int f = 1; f <= bins.nf; ++f)
            for (int b = first; b <= last; ++b)
                for (int r = r0; r <= r1; ++r) col.ecol(r, f, b) = 0;
    };
    int strip = 0, next_row = 1;
    for_each_strip(rec.fields.icell, c, nj, [&](int s, int e) {
        ++strip;
        clear_rows(next_row, s - 1);  // rows of no solved strip carry no energy
        next_row = e + 1;
        const int n_rows = e - s + 1;
        compute_strip_row_tables(rec, c, s, e);
        const bool may_reflect = strip_end_may_reflect(rec, c, s, e);
        int f0 = 1;
        for (int batch = 0; batch < n_batches; ++batch) {
            const int f_end = f0 + batch_size[batch];
            std::array<int, L> lane_f{};
            int used = 0;
            for (int f = f0; f < f_end; ++f) {
                if (!may_reflect) {
                    prepare_strip_frequency(rec, c, s, e, f);
                    assemble_column_system_in_lane(rec, used, c, s, e, bins.freq(f), bins.dfreq(f),
                                                   f, n_deep_cols);
                    lane_f[used++] = f;
                    continue;
                }
                const int n_unknowns = assemble_strip_frequency(rec, c, s, e, f, n_deep_cols);
                if (strip_has_mirrored_end(sys, n_rows, ndir)) {  // a reflecting end: on its own
                    const SolverReport rep = relax_strip_lines(rec, s, e, n_unknowns);
                    if (rep.iterations == max_iter) lines.push_back({f, strip, rep.residual});
                    store_strip_energy(col, s, e, f, first, last);
                    continue;
                }
                put_system_in_lane(sys, used, n_rows, ndir, col.sigma_cur, s, first);
                lane_f[used++] = f;
            }
            f0 = f_end;
            if (used == 0) continue;
            const int width = used <= L / 2 ? L / 2 : L;  // the lanes the batch runs on
            for (int l = used; l < width; ++l) put_idle_system_in_lane(sys, l, n_rows, ndir);
            std::array<SolverReport, L> reports;
            solve_lanes_by_line_relaxation(sys, rec.limits, n_rows, ndir, used, reports.data());
            const float* x = sys.lane_x.data();
            const float* sig = sys.lane_sigma.data();
            for (int l = 0; l < used; ++l) {
                const int f = lane_f[l];
                if (reports[l].iterations == max_iter)
                    lines.push_back({f, strip, reports[l].residual});
                for (int i = 1; i <= n_rows; ++i) {
                    for (int q = 1; q <= ndir; ++q) {
                        const int n = (i - 1) * ndir + q;
                        col.ecol(s + i - 1, f, first + q - 1) =
                            energy_of_action(x[(i * (ndir + 2) + q) * L + l], sig[(n - 1) * L + l]);
                    }
                }
            }
        }
    });
    clear_rows(next_row, nj);
    for (int f = 1; f <= bins.nf; ++f) add_row_totals(col, nj, f, first, last);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const RelaxationLine& a, const RelaxationLine& b) {
                         return a.f != b.f ? a.f < b.f : a.strip < b.strip;
                     });
    for (const RelaxationLine& line : lines)
        write_console(free_line("GSM TYPE 2 ", max_iter, line.residual));
}

}  // namespace

void solve_wave_column(WaveColumnRecords& rec, int c, int n_deep_cols) {
    const WaveSpectralBins& bins = rec.bins;
    WaveColumnState& col = rec.column;
    const int nj = rec.grid.nj_work;
    const int first = bins.idir_first, last = bins.idir_last;
    col.erow.fill(0);
    col.row_up_energy.fill(0);
    col.row_blocked.fill(0);
    col.row_break_rate.fill(0);
    col.blocked_col = c;
    if (bins.nf < 1 || nj < 1) return;
    update_cell_codes(rec, c, nj);
    note_side_row_land(rec, c, nj);
    if (rec.wave_case.fwd_refl_on == 1) index_forward_reflection_column(rec.reflection, c, nj, col);
    if (frequencies_in_lanes(rec)) {
        solve_column_in_lanes(rec, c, n_deep_cols);
        col.fwd_refl_entry_col = 0;
        return;
    }
    const Array2<int>& icell = rec.fields.icell;

    for (int f = 1; f <= bins.nf; ++f) {
        for_each_strip(icell, c, nj,
                       [&](int s, int e) { solve_strip(rec, c, s, e, f, n_deep_cols); });
        // Back to energy: rows of no solved strip carry none.
        for (int b = first; b <= last; ++b)
            for (int r = 1; r <= nj; ++r) col.ecol(r, f, b) = 0;
        for_each_strip(icell, c, nj,
                       [&](int s, int e) { store_strip_energy(col, s, e, f, first, last); });
        add_row_totals(col, nj, f, first, last);
    }
    col.fwd_refl_entry_col = 0;
}

}  // namespace zan
