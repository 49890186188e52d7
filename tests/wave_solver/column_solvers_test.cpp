// The three column solvers against a direct solve, their treatment of redirected couplings, the
// zero system, the limits by grid spacing, the step limiter and the messages at the limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "wave_solver/column_fixture.h"
#include "wave_solver/column_solvers.h"

namespace zan {
namespace {

// Unknown n of row r and bin b is (r - 1) * kBins + b, so row 2, bin 3 is unknown 8;
// expect_action_matches and the step-limiter test rely on this layout.
constexpr int kRows = 4, kBins = 5, kN = kRows * kBins;

// A diagonally dominant strip system of 4 rows and 5 bins in the layout of the assembly.
testing::ColumnFixture system_fixture() {
    // One column of kRows rows, 10 m deep and 20 m wide, with one frequency and kBins bins; the
    // loops below then overwrite its column system.
    auto fx = testing::make_column_fixture(1, kRows, 10, 20, 1, kBins);
    ColumnSystem& sys = fx.m().column_system;
    sys.n_unknowns = kN;
    for (int n = 1; n <= kN; ++n) {
        // q is the bin inside the row: n = 6 gives q = 1 and n = 10 gives q = 5.
        const int q = (n - 1) % kBins + 1;
        // All five slots are cleared first, so the first and last bins keep index 0 in slots 4 and
        // 5, which direct_solve skips.
        for (int k = 1; k <= 5; ++k) {
            sys.sys_coef(k, n) = 0;
            sys.sys_index(k, n) = 0;
        }
        // The diagonal of 4.0 to 4.2 exceeds the off-diagonal sum 0.5 + 0.4 + 0.3 + 0.2 = 1.4, so
        // every equation is diagonally dominant.
        sys.sys_coef(1, n) = 4 + 0.1f * static_cast<float>(n % 3);
        sys.sys_index(1, n) = n;
        sys.sys_coef(2, n) = -0.5f;
        // Slot 2 couples to the same bin one row back and slot 3 to one row on; in the first row n
        // - kBins is at most 0 and in the last row n + kBins exceeds kN, so those couplings fall
        // outside the system.
        sys.sys_index(2, n) = n - kBins;
        sys.sys_coef(3, n) = -0.4f;
        sys.sys_index(3, n) = n + kBins;
        if (q > 1) {
            sys.sys_coef(4, n) = -0.3f;
            sys.sys_index(4, n) = n - 1;
        }
        if (q < kBins) {
            sys.sys_coef(5, n) = -0.2f;
            sys.sys_index(5, n) = n + 1;
        }
        // Every right-hand side is nonzero, from 1.1 at n = 1 to 3.0 at n = 20.
        sys.sys_rhs(n) = 1 + 0.1f * static_cast<float>(n);
    }
    return fx;
}

// Gaussian elimination in double precision of the system as its indices read it.
std::vector<double> direct_solve(const ColumnSystem& sys, int n_unknowns) {
    // Builds a dense matrix only from slots whose index lies in 1..n, so index 0 and out-of-range
    // indices add nothing, and two slots naming the same unknown add up.
    const int n = n_unknowns;
    std::vector<double> a(static_cast<size_t>(n * n), 0.0), x(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        for (int k = 1; k <= 5; ++k) {
            const int j = sys.sys_index(k, i);
            if (j >= 1 && j <= n) a[static_cast<size_t>((i - 1) * n + j - 1)] += sys.sys_coef(k, i);
        }
        x[static_cast<size_t>(i - 1)] = sys.sys_rhs(i);
    }
    // Forward elimination without pivoting needs nonzero pivots, which the dominant diagonals of
    // system_fixture keep.
    for (int p = 0; p < n; ++p) {
        for (int i = p + 1; i < n; ++i) {
            const double f = a[static_cast<size_t>(i * n + p)] / a[static_cast<size_t>(p * n + p)];
            for (int j = p; j < n; ++j)
                a[static_cast<size_t>(i * n + j)] -= f * a[static_cast<size_t>(p * n + j)];
            x[static_cast<size_t>(i)] -= f * x[static_cast<size_t>(p)];
        }
    }
    // Back substitution, from the last unknown up, on the upper triangle left by the elimination.
    for (int i = n - 1; i >= 0; --i) {
        double s = x[static_cast<size_t>(i)];
        for (int j = i + 1; j < n; ++j)
            s -= a[static_cast<size_t>(i * n + j)] * x[static_cast<size_t>(j)];
        x[static_cast<size_t>(i)] = s / a[static_cast<size_t>(i * n + i)];
    }
    return x;
}

using Solver = SolverReport (*)(WaveColumnRecords&, int, int, int, int);
// Pairs each solver with a name for the failure messages and the test cases.
struct NamedSolver {
    const char* name;
    Solver solve;
};
// All three take the same arguments; the second one appears in the checked solver's limit message,
// as the 7 in the limit test shows.
const NamedSolver kSolvers[] = {{"line relaxation", solve_by_line_relaxation},
                                {"Gauss-Seidel", solve_by_gauss_seidel},
                                {"checked Gauss-Seidel", solve_by_checked_gauss_seidel}};

// Compares each row and bin with the direct answer at the same layout index, to a relative
// tolerance of 1e-4.
void expect_action_matches(const Model& m, const std::vector<double>& x, const char* name) {
    for (int r = 1; r <= kRows; ++r)
        for (int b = 1; b <= kBins; ++b) {
            const double want = x[static_cast<size_t>((r - 1) * kBins + b - 1)];
            EXPECT_NEAR(m.wave_column.action(r, b), want, 1e-4 * std::fabs(want))
                << name << " row " << r << " bin " << b;
        }
}

TEST(ColumnSolvers, AllThreeAgreeWithADirectSolve) {
    for (const NamedSolver& s : kSolvers) {
        auto fx = system_fixture();
        Model& m = fx.m();
        // Spacing 0.5 takes the fine limits (tolerance 1e-6, 5000 and 10000 iterations), which are
        // tight enough for the 1e-4 comparison.
        m.wave_limits = choose_solver_limits(0.5f);
        const std::vector<double> x = direct_solve(m.column_system, kN);
        WaveColumnRecords rec = fx.rec();
        ::testing::internal::CaptureStdout();
        const SolverReport report = s.solve(rec, 1, 1, kRows, kN);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << s.name;
        EXPECT_TRUE(report.converged) << s.name;
        // More than one iteration shows that the answer came from iterating and not from an early
        // exit.
        EXPECT_GT(report.iterations, 1) << s.name;
        expect_action_matches(m, x, s.name);
    }
}

TEST(ColumnSolvers, EverySolverFollowsARedirectedEndSlot) {
    // A reflecting end sends the outward slot of its row to the mirrored bin; every solver,
    // the line relaxation too, solves the system with that coupling and not the zero border.
    for (const NamedSolver& s : kSolvers) {
        auto fx = system_fixture();
        Model& m = fx.m();
        m.wave_limits = choose_solver_limits(0.5f);
        ColumnSystem& sys = m.column_system;
        // First row, bins 1..3: the outward slot 2 now couples to bin b + 2 of the same row;
        // last row, bins 1..2: the outward slot 3 to bin b + 3.
        for (int n = 1; n <= 3; ++n) sys.sys_index(2, n) = n + 2;
        // Last row: unknowns 16 and 17 now couple to 19 and 20.
        for (int n = kN - kBins + 1; n <= kN - kBins + 2; ++n) sys.sys_index(3, n) = n + 3;
        const std::vector<double> redirected = direct_solve(sys, kN);
        // The copy zeroes the same slots and gives the zero-border answer; the check below proves
        // the two answers differ, so the comparison can tell them apart.
        ColumnSystem positional = sys;
        for (int n = 1; n <= kN; ++n) {
            if (n <= 3) positional.sys_index(2, n) = 0;
            if (n > kN - kBins) positional.sys_index(3, n) = 0;
        }
        const std::vector<double> border = direct_solve(positional, kN);
        double differs = 0;
        for (int n = 0; n < kN; ++n)
            differs = std::max(differs, std::fabs(redirected[n] - border[n]));
        EXPECT_GT(differs, 1e-3) << "the redirected couplings must matter";
        WaveColumnRecords rec = fx.rec();
        s.solve(rec, 1, 1, kRows, kN);
        expect_action_matches(m, redirected, s.name);
    }
}

TEST(ColumnSolvers, AZeroRightHandSideGivesZeroWithoutIteratingOrAMessage) {
    for (const NamedSolver& s : kSolvers) {
        auto fx = system_fixture();
        Model& m = fx.m();
        // Every action starts at 3 and the right-hand side is zero: each solver must reset every
        // action to 0 and report 0 iterations.
        for (int n = 1; n <= kN; ++n) m.column_system.sys_rhs(n) = 0;
        for (int r = 1; r <= kRows; ++r)
            for (int b = 1; b <= kBins; ++b) m.wave_column.action(r, b) = 3;
        WaveColumnRecords rec = fx.rec();
        ::testing::internal::CaptureStdout();
        const SolverReport report = s.solve(rec, 1, 1, kRows, kN);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << s.name;
        EXPECT_EQ(report.iterations, 0) << s.name;
        for (int r = 1; r <= kRows; ++r)
            for (int b = 1; b <= kBins; ++b) EXPECT_EQ(m.wave_column.action(r, b), 0) << s.name;
    }
}

TEST(ColumnSolvers, EquationsWithoutADiagonalLeaveFiniteValues) {
    for (const NamedSolver& s : kSolvers) {
        auto fx = system_fixture();
        Model& m = fx.m();
        // Unknowns 6..10 lose their diagonal; only finiteness is checked, and the captured output
        // is dropped because a message may be printed.
        for (int q = 1; q <= kBins; ++q) m.column_system.sys_coef(1, kBins + q) = 0;  // row 2
        WaveColumnRecords rec = fx.rec();
        ::testing::internal::CaptureStdout();
        s.solve(rec, 1, 1, kRows, kN);
        ::testing::internal::GetCapturedStdout();
        for (int r = 1; r <= kRows; ++r)
            for (int b = 1; b <= kBins; ++b)
                EXPECT_TRUE(std::isfinite(m.wave_column.action(r, b))) << s.name << " " << r;
    }
}

TEST(ColumnSolvers, LimitsFollowTheGridSpacing) {
    // 0.5 takes the fine limits and 0.51 the coarse ones; the value cap is checked only for the
    // fine limits.
    const WaveSolverLimits fine = choose_solver_limits(0.5f);
    const WaveSolverLimits coarse = choose_solver_limits(0.51f);
    EXPECT_EQ(fine.lr_max_iter, 5000);
    EXPECT_EQ(fine.gs_max_iter, 10000);
    EXPECT_EQ(fine.solver_tol, 1e-6f);
    EXPECT_EQ(coarse.lr_max_iter, 500);
    EXPECT_EQ(coarse.gs_max_iter, 1000);
    EXPECT_EQ(coarse.solver_tol, 1e-3f);
    EXPECT_EQ(fine.solver_value_cap, 5000);
}

TEST(ColumnSolvers, AtTheLimitTheyReportAndTheCheckedSolverKeepsTheIncomingAction) {
    struct Case {
        NamedSolver solver;
        std::string line_start;
        bool keeps_input;
    };
    // rfind(line_start, 0) == 0 checks that the output begins with the expected text.
    const Case cases[] = {{kSolvers[0], " GSM TYPE 2 2 ", false},
                          {kSolvers[1], " GSM TYPE 2 2 ", false},
                          {kSolvers[2], " GSM TYPE 2: 7 3 ", true}};
    for (const Case& c : cases) {
        auto fx = system_fixture();
        Model& m = fx.m();
        // Two iterations with tolerance 0 can never converge, so every solver takes its limit
        // path.
        m.wave_limits.lr_max_iter = 2;
        m.wave_limits.gs_max_iter = 2;
        m.wave_limits.solver_tol = 0;
        for (int r = 1; r <= kRows; ++r)
            for (int b = 1; b <= kBins; ++b) m.wave_column.action(r, b) = 7;
        WaveColumnRecords rec = fx.rec();
        ::testing::internal::CaptureStdout();
        const SolverReport report = c.solver.solve(rec, 7, 1, kRows, kN);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind(c.line_start, 0), 0u) << c.solver.name << ": " << out;
        EXPECT_FALSE(report.converged) << c.solver.name;
        EXPECT_GT(report.residual, 0) << c.solver.name;
        // All actions start at 7; only the checked solver leaves unknown 8 at that value, while
        // the other two overwrite it.
        EXPECT_EQ(m.wave_column.action(2, 3) == 7, c.keeps_input) << c.solver.name;
    }
}

TEST(ColumnSolvers, TheStepLimiterHoldsUnknownsWithoutAStartValueInAStrongWind) {
    // Runs both iprp signs against both Gauss-Seidel solvers.
    for (int iprp : {1, -1}) {
        for (Solver solve : {solve_by_gauss_seidel, solve_by_checked_gauss_seidel}) {
            auto fx = system_fixture();
            Model& m = fx.m();
            m.wave_options.iprp = iprp;
            m.wave_case.wind_speed = 5;
            m.wave_column.march_width = 301;
            // Unknown 8 (row 2, bin 3) keeps its couplings to nonzero neighbours but has no
            // right-hand side.
            m.column_system.sys_rhs(8) = 0;  // coupled to its neighbours, no start value
            WaveColumnRecords rec = fx.rec();
            solve(rec, 1, 1, kRows, kN);
            if (iprp == 1) {
                // With iprp 1 the limiter holds the unknown at 0, although its neighbours would
                // make it positive, as the iprp -1 case shows.
                EXPECT_EQ(m.wave_column.action(2, 3), 0);
            } else {
                EXPECT_GT(m.wave_column.action(2, 3), 0);
            }
        }
    }
}

}  // namespace
}  // namespace zan
