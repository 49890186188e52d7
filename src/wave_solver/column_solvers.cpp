// Line relaxation and the two Gauss-Seidel solvers of the strip system.
#include "wave_solver/column_solvers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/console.h"
#include "base/free_format.h"

namespace zan {
namespace {

// A Thomas pivot of smaller magnitude leaves its line unchanged for the iteration.
constexpr float tiny_pivot = 1e-20f;

// Thomas algorithm on one line of length len: lower(q) x(q-1) + diag(q) x(q) + upper(q) x(q+1)
// = rhs(q), elimination from the first point, back substitution from the last. Returns false,
// writing nothing, when a pivot falls below 1e-20. x(q) is written through put(q, value).
template <typename Coefs, typename Put>
bool solve_tridiagonal(int len, const Coefs& coefs, Put put, float* cp, float* dp) {
    for (int q = 1; q <= len; ++q) {
        float lower, diag, upper, rhs;
        coefs(q, lower, diag, upper, rhs);
        // The pivots are taken in order from the first point, and cp and dp are read at q - 1, so
        // both buffers need len + 1 slots. For example, with diag 2, off-diagonals 1 and rhs 3 at
        // both points of a two-point line: cp(1) = 0.5, dp(1) = 1.5, the second pivot is 1.5,
        // dp(2) = 1, and back substitution gives x(2) = 1, x(1) = 1.5 - 0.5 = 1.
        const float piv = q == 1 ? diag : diag - lower * cp[q - 1];
        // The early return comes before any put call, so a rejected line keeps its previous values
        // in the caller's storage.
        if (std::fabs(piv) < tiny_pivot) return false;
        cp[q] = upper / piv;
        dp[q] = q == 1 ? rhs / piv : (rhs - lower * dp[q - 1]) / piv;
    }
    // cp(len) is computed but never read: the upper coefficient of the last point couples to
    // nothing.
    float next = dp[len];
    put(len, next);
    for (int q = len - 1; q >= 1; --q) {
        next = dp[q] - cp[q] * next;
        put(q, next);
    }
    return true;
}

// The unknowns are ordered by strip row, then by bin, from a zero-based offset, so row s, bin
// idir_first reads x_of_unknown[0].
void copy_to_action(WaveColumnRecords& rec, int s, int e, const float* x_of_unknown) {
    const WaveSpectralBins& bins = rec.bins;
    const int ndir = bins.idir_last - bins.idir_first + 1;
    for (int r = s; r <= e; ++r)
        for (int b = bins.idir_first; b <= bins.idir_last; ++b)
            rec.column.action(r, b) = x_of_unknown[(r - s) * ndir + (b - bins.idir_first)];
}

// Start values of the Gauss-Seidel solvers: x0 = rhs / a1 where |a1| >= 1e-4. Returns the
// largest |x0|.
float gauss_seidel_start(ColumnSystem& sys, int n_unknowns) {
    float largest = 0;
    for (int n = 1; n <= n_unknowns; ++n) {
        const float a1 = sys.sys_coef(1, n);
        // Equations with a negligible diagonal start at zero. The returned maximum, divided by
        // 1000, becomes the threshold below which an unknown is left out of the residual.
        const float x0 = std::fabs(a1) >= 1e-4f ? sys.sys_rhs(n) / a1 : 0.0f;
        sys.sys_x0(n) = x0;
        sys.sys_x(n) = x0;
        largest = std::max(largest, std::fabs(x0));
    }
    return largest;
}

bool any_start_value(const ColumnSystem& sys, int n_unknowns) {
    for (int n = 1; n <= n_unknowns; ++n)
        if (sys.sys_x0(n) > 1e-20f) return true;
    return false;
}

// The Gauss-Seidel step limiter of strong winds over wide march steps.
bool limiter_acts(const WaveColumnRecords& rec) {
    // All three conditions must hold: the iprp option is not -1, the march step is wider than 300,
    // and there is at least some wind.
    return rec.options.iprp != -1 && rec.column.march_width > 300 &&
           rec.wave_case.wind_speed >= 0.1f;
}

void cap_and_copy_out(WaveColumnRecords& rec, int s, int e, int n_unknowns) {
    ColumnSystem& sys = rec.system;
    const float cap = rec.limits.solver_value_cap;
    // The test is signed, so only positive values above the cap are zeroed. A large negative value
    // is kept.
    for (int n = 1; n <= n_unknowns; ++n)
        if (sys.sys_x(n) > cap) sys.sys_x(n) = 0;
    copy_to_action(rec, s, e, sys.sys_x.data());
}

}  // namespace

SolverReport solve_by_line_relaxation(WaveColumnRecords& rec, int /*c*/, int s, int e,
                                      int n_unknowns) {
    const SolverReport report = relax_strip_lines(rec, s, e, n_unknowns);
    // The line is printed whenever the count reaches lr_max_iter, even when that last iteration
    // met the tolerance.
    if (report.iterations == rec.limits.lr_max_iter)
        write_console(free_line("GSM TYPE 2 ", rec.limits.lr_max_iter, report.residual));
    return report;
}

SolverReport relax_strip_lines(WaveColumnRecords& rec, int s, int e, int n_unknowns) {
    ColumnSystem& sys = rec.system;
    const WaveSpectralBins& bins = rec.bins;
    const int ndir = bins.idir_last - bins.idir_first + 1;
    const int n_rows = e - s + 1;
    // Each row of the padded grid has a border bin on both sides, and the strip has a border row
    // above and below. With ndir = 3 and two rows, w = 5, the grid holds 4 x 5 = 20 floats, and
    // strip row 1, bin 2 sits at 7.
    const int w = ndir + 2;  // grid row stride: bins 0..ndir+1 of the strip's rows 0..n_rows+1
    float* x = sys.lr_x.data();
    float* x_old = sys.lr_x_old.data();
    float* cp = sys.tri_c.data();
    float* dp = sys.tri_d.data();
    auto at = [w](int i, int q) { return i * w + q; };
    // The system's unknown numbers are 1-based and ordered row by row, while at() indexes the
    // padded grid.
    auto unknown = [ndir](int i, int q) { return (i - 1) * ndir + q; };
    const float cap = rec.limits.solver_value_cap;
    SolverReport report;

    // The solves only write interior points, so the border stays zero for the whole call.
    std::fill(x, x + (n_rows + 2) * w, 0.0f);
    // The outward slots of the end rows (2 at the first row, 3 at the last) point at the zero
    // border, unless a reflecting end sent them to the mirrored bin of the same row: those read
    // that unknown instead (lagged in the row solve, explicit in the bin solve).
    std::array<int, wave_max_dirs + 2> before_first{}, after_last{};
    bool first_reflects = false, last_reflects = false;
    for (int q = 1; q <= ndir; ++q) {
        before_first[q] = at(0, q);
        after_last[q] = at(n_rows + 1, q);
        auto mirrored = [&](int slot, int n, int& src) {
            const int m = sys.sys_index(slot, n);
            if (sys.sys_coef(slot, n) == 0.0f || m < 1 || m > n_unknowns) return false;
            // The mirrored unknown number is decoded into its strip row and bin. For example, with
            // ndir = 3, m = 5 is row 2, bin 2.
            src = at((m - 1) / ndir + 1, (m - 1) % ndir + 1);
            return true;
        };
        if (mirrored(2, unknown(1, q), before_first[q])) first_reflects = true;
        if (mirrored(3, unknown(n_rows, q), after_last[q])) last_reflects = true;
    }
    bool any = false;
    for (int i = 1; i <= n_rows; ++i) {
        for (int q = 1; q <= ndir; ++q) {
            const int n = unknown(i, q);
            const float a1 = n <= n_unknowns ? sys.sys_coef(1, n) : 0.0f;
            // Unlike the Gauss-Seidel start, this test is signed: a negative diagonal starts its
            // unknown at zero.
            const float v = a1 > 1e-4f ? sys.sys_rhs(n) / a1 : 0.0f;
            x[at(i, q)] = v;
            if (v > 1e-20f) any = true;
        }
    }
    // Without a positive start value, no iteration runs and the start values are written out as a
    // converged result.
    if (any) {
        float res = 0;
        int it = 0;
        while (it < rec.limits.lr_max_iter) {
            ++it;
            // The snapshot is taken at the start of each iteration, for the residual only.
            std::copy(x, x + (n_rows + 2) * w, x_old);
            // Rows: tridiagonal along the bins, the neighbouring rows at their newest values.
            for (int i = 1; i <= n_rows; ++i) {
                auto coefs = [&](int q, float& lo, float& di, float& up, float& rh) {
                    const int n = unknown(i, q);
                    lo = sys.sys_coef(4, n);
                    di = sys.sys_coef(1, n);
                    up = sys.sys_coef(5, n);
                    // Rows above were already solved in this sweep, so the row before is read at
                    // its new value and the row after at its old one.
                    const float before = x[i == 1 ? before_first[q] : at(i - 1, q)];
                    const float after = x[i == n_rows ? after_last[q] : at(i + 1, q)];
                    rh = sys.sys_rhs(n) - sys.sys_coef(2, n) * before - sys.sys_coef(3, n) * after;
                };
                // The return value is ignored: a row whose pivot fails keeps its values for this
                // pass.
                solve_tridiagonal(
                    ndir, coefs, [&](int q, float v) { x[at(i, q)] = v; }, cp, dp);
            }
            // Bins: tridiagonal along the rows; new values beyond the cap are dropped.
            for (int q = 1; q <= ndir; ++q) {
                auto coefs = [&](int i, float& lo, float& di, float& up, float& rh) {
                    const int n = unknown(i, q);
                    lo = sys.sys_coef(2, n);
                    di = sys.sys_coef(1, n);
                    up = sys.sys_coef(3, n);
                    // At the first and last bin, x reads the zero border column.
                    rh = sys.sys_rhs(n) - sys.sys_coef(4, n) * x[at(i, q - 1)] -
                         sys.sys_coef(5, n) * x[at(i, q + 1)];
                    // The end rows' couplings to the border are dropped by the tridiagonal solve
                    // itself, since the first lower and the last upper coefficients are never
                    // used. A mirrored slot must therefore be moved to the right-hand side
                    // explicitly.
                    if (i == 1 && first_reflects && before_first[q] != at(0, q))
                        rh -= sys.sys_coef(2, n) * x[before_first[q]];
                    if (i == n_rows && last_reflects && after_last[q] != at(n_rows + 1, q))
                        rh -= sys.sys_coef(3, n) * x[after_last[q]];
                };
                // Only the bin pass applies the cap, here on the magnitude. Row-pass values are
                // overwritten unless a pivot fails.
                auto put = [&](int i, float v) { x[at(i, q)] = std::fabs(v) > cap ? 0.0f : v; };
                solve_tridiagonal(n_rows, coefs, put, cp, dp);
            }
            res = 0;
            for (int i = 1; i <= n_rows; ++i) {
                for (int q = 1; q <= ndir; ++q) {
                    const float old = x_old[at(i, q)];
                    // The change is relative to the old value. A point that was zero and moves by
                    // 1e-10 gives 1e10, so a single newly filled point keeps the iteration going.
                    res = std::max(res, std::fabs((x[at(i, q)] - old) / (old + 1e-20f)));
                }
            }
            if (res < rec.limits.solver_tol) break;
        }
        report.iterations = it;
        report.residual = res;
        report.converged = res < rec.limits.solver_tol;
    } else {
        report.converged = true;
    }
    // The result is written whether or not the tolerance was met.
    for (int i = 1; i <= n_rows; ++i)
        for (int q = 1; q <= ndir; ++q)
            rec.column.action(s + i - 1, bins.idir_first + q - 1) = x[at(i, q)];
    return report;
}

SolverReport solve_by_gauss_seidel(WaveColumnRecords& rec, int /*c*/, int s, int e,
                                   int n_unknowns) {
    ColumnSystem& sys = rec.system;
    // For example, a largest start value of 2.0 gives a threshold of 0.002.
    const float thr = gauss_seidel_start(sys, n_unknowns) / 1000;
    const bool limit = limiter_acts(rec);
    const float wind = rec.wave_case.wind_speed;
    SolverReport report;
    report.converged = true;
    if (any_start_value(sys, n_unknowns)) {
        float res = 0;
        int sweeps = 0;
        do {
            ++sweeps;
            res = 0;
            for (int n = 1; n <= n_unknowns; ++n) {
                const float a1 = sys.sys_coef(1, n);
                // An equation with a negligible diagonal keeps its start value, which is zero.
                if (std::fabs(a1) <= 1e-4f) continue;
                float sum = 0;
                for (int k = 2; k <= 5; ++k) {
                    const int i = sys.sys_index(k, n);
                    if (i < 1 || i > n_unknowns) continue;
                    const float a = sys.sys_coef(k, n);
                    if (std::fabs(a) > 1e-4f) sum = sum + a * sys.sys_x(i);
                    // Once a positive neighbour has been read and the partial sum exceeds 100 in
                    // magnitude, the sum gathered so far is discarded.
                    if (sys.sys_x(i) > 1e-18f && std::fabs(sum) > 100) sum = 0;
                }
                const float x_old = sys.sys_x(n);
                float x_new = (sys.sys_rhs(n) - sum) / a1;
                // Steps larger than x0 * wind * 1000 are rejected. For example, with x0 = 1e-3 and
                // wind 10, changes above 10 keep the old value.
                if (limit && std::fabs(x_new - x_old) > sys.sys_x0(n) * wind * 1000) x_new = x_old;
                sys.sys_x(n) = x_new;
                if (std::fabs(x_old) > thr) res = std::max(res, std::fabs((x_new - x_old) / x_old));
            }
        } while (res > rec.limits.solver_tol && sweeps < rec.limits.gs_max_iter);
        report.iterations = sweeps;
        report.residual = res;
        report.converged = res <= rec.limits.solver_tol;
        cap_and_copy_out(rec, s, e, n_unknowns);
        // As in the line relaxation, the message appears whenever the sweep limit is reached,
        // including on a final converged sweep.
        if (sweeps == rec.limits.gs_max_iter)
            write_console(free_line("GSM TYPE 2 ", rec.limits.gs_max_iter, res));
        return report;
    }
    // Without positive start values, the start values themselves, capped, become the action.
    cap_and_copy_out(rec, s, e, n_unknowns);
    return report;
}

SolverReport solve_by_checked_gauss_seidel(WaveColumnRecords& rec, int c, int s, int e,
                                           int n_unknowns) {
    ColumnSystem& sys = rec.system;
    const float thr = gauss_seidel_start(sys, n_unknowns) / 1000;
    const bool limit = limiter_acts(rec);
    const float wind = rec.wave_case.wind_speed;
    SolverReport report;
    report.converged = true;
    if (any_start_value(sys, n_unknowns)) {
        float res = 0;
        int sweeps = 0;
        do {
            ++sweeps;
            res = 0;
            for (int n = 1; n <= n_unknowns; ++n) {
                const float a1 = sys.sys_coef(1, n);
                // This test is strict (< 1e-4), while the unchecked solver skips at <= 1e-4.
                if (std::fabs(a1) < 1e-4f) continue;
                // The first slot must point at the equation's own unknown. Otherwise the whole
                // solve is abandoned before anything is copied.
                if (sys.sys_index(1, n) != n) {
                    write_console(free_line("GSM TYPE 1: ", c));
                    report.iterations = sweeps;
                    report.residual = res;
                    report.converged = false;
                    return report;  // the strip keeps the action it came with
                }
                float sum = 0;
                for (int k = 2; k <= 5; ++k) {
                    const int i = sys.sys_index(k, n);
                    const float a = sys.sys_coef(k, n);
                    // The self-coupling and non-positive neighbour values are skipped entirely,
                    // and the sum is reset before adding, not after.
                    if (std::fabs(a) < 1e-4f || i == n || i < 1 || i > n_unknowns) continue;
                    if (!(sys.sys_x(i) > 1e-18f)) continue;
                    if (std::fabs(sum) > 100) sum = 0;
                    sum = sum + a * sys.sys_x(i);
                }
                const float x_old = sys.sys_x(n);
                float x_new = (sys.sys_rhs(n) - sum) / a1;
                if (limit && std::fabs(x_new - x_old) > sys.sys_x0(n) * wind * 1000) x_new = x_old;
                sys.sys_x(n) = x_new;
                if (std::fabs(x_old) >= thr)
                    res = std::max(res, std::fabs((x_new - x_old) / x_old));
            }
            // The test comes after the sweep, so gs_max_iter + 1 sweeps run before the abort.
            if (sweeps > rec.limits.gs_max_iter) {
                write_console(free_line("GSM TYPE 2: ", c, sweeps, res));
                report.iterations = sweeps;
                report.residual = res;
                report.converged = false;
                return report;  // the strip keeps the action it came with
            }
        } while (res > rec.limits.solver_tol);
        // The loop only leaves here with res <= solver_tol.
        report.iterations = sweeps;
        report.residual = res;
        report.converged = true;
    }
    cap_and_copy_out(rec, s, e, n_unknowns);
    return report;
}

}  // namespace zan
