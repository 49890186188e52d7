// The divergence report of the solve driver: a non-finite solution value stops the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/free_format.h"
#include "flow/flow_constants.h"
#include "flow/solve_transport.h"
#include "flow/solver_systems.h"
#include "run/model.h"
#include "support/cell_grid_builders.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

enum class Fault { nan_source, zero_diagonal };

struct DivergenceCase {
    const char* name;
    Fault fault;
    int cell;
    int eqn;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A 4 x 3 grid (12 cells) with one Gauss-Seidel sweep, so that the fault shows first in its own
// cell and reaches only the cells after it.
void build_faulty_system(Model& m, Array1<float>& phi, const DivergenceCase& dc, int ni = 4,
                         int nj = 3) {
    testing::build_uniform_grid(m, ni, nj, 10.0f, 10.0f);
    m.sys.nsolv = MatrixSolver::gauss_seidel;
    m.sys.nsweep = {0, 1, 1, 1, 1, 1};
    m.sys.relax = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    m.settings.grav = grav_default;
    m.settings.simplec = 1.0f;
    m.clock.iter = 3;
    testing::fill_m_matrix_system(m, phi, 50u, 1.0f, 0.0f, 0.0f, 0.0f);
    for (int c = 1; c <= m.grid.NCELLSD; ++c) {
        m.flow.u(c) = 0.5f;
        m.flow.p(c) = 2.0f * grav_default;
        m.flow.h(c) = 4.0f;
    }
    switch (dc.fault) {
        case Fault::nan_source:
            m.sys.su(dc.cell) = std::numeric_limits<float>::quiet_NaN();
            break;
        case Fault::zero_diagonal:
            // No coefficients and no slope: ap = 0 and the update divides by zero (infinity).
            for (int k = 1; k <= m.grid.ncface(dc.cell); ++k) m.sys.acoef(dc.cell, k) = 0.0f;
            m.sys.sp(dc.cell) = 0.0f;
            m.sys.su(dc.cell) = 1.0f;
            break;
    }
}

class NonFiniteSolution : public ::testing::TestWithParam<DivergenceCase> {};

TEST_P(NonFiniteSolution, IsReportedAtItsCellAndStopsTheRun) {
    const DivergenceCase& dc = GetParam();
    zan::testing::TempDir dir;
    Model m;
    Array1<float> phi;
    build_faulty_system(m, phi, dc);
    const std::string head = "^ Divergent in solving Eq\\. " + std::to_string(dc.eqn) +
                             " near cell " + std::to_string(dc.cell) + " 3 ";
    EXPECT_EXIT(
        {
            // Console lines are checked on the error stream; the wait for Enter meets end of input.
            dup2(STDERR_FILENO, STDOUT_FILENO);
            if (!std::freopen("/dev/null", "r", stdin)) std::abort();
            solve_transport_equation(m, phi, dc.eqn);
        },
        ::testing::ExitedWithCode(1), head);

    const std::vector<std::string> log = lines_of(zan::testing::read_text_file("ZAN_DIAG.TXT"));
    const int n = m.grid.NCELLS;
    ASSERT_EQ(static_cast<int>(log.size()), 3 + 1 + 2 * (n - dc.cell + 1));
    const float x = m.grid.x(dc.cell), y = m.grid.y(dc.cell);
    EXPECT_EQ(log[0],
              free_line("Divergent in solving Eq. ", dc.eqn, " near cell ", dc.cell, 3, x, y));
    // The cell's coefficients: ap, its four acoef, su, sp; then u, v, level, depth, bed.
    EXPECT_EQ(static_cast<int>(lines_of(log[1]).size()), 1);
    EXPECT_EQ(log[2], free_line(0.5f, 0.0f, 2.0f, 4.0f, -2.0f));
    EXPECT_EQ(log[3], " " + std::string(60, '-'));
    for (int j = dc.cell; j <= n; ++j) {
        const size_t at = 4 + 2 * static_cast<size_t>(j - dc.cell);
        EXPECT_EQ(log[at].rfind(" " + std::to_string(j) + " ", 0), 0u) << log[at];
        EXPECT_EQ(log[at + 1], free_line(j, 0.5f, 0.0f, 2.0f, 4.0f, -2.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NonFiniteSolution,
    ::testing::Values(DivergenceCase{"NanInPressureCorrection", Fault::nan_source, 7, 1},
                      DivergenceCase{"InfinityFromZeroDiagonal", Fault::zero_diagonal, 6, 2},
                      DivergenceCase{"NanInTheLastCellGivesOneCellAfterTheSeparator",
                                     Fault::nan_source, 12, 5}),
    [](const ::testing::TestParamInfo<DivergenceCase>& info) {
        return std::string(info.param.name);
    });

TEST(NonFiniteSolution, InGhostCellOnlyIsReportedWhereItReachesAnActiveCell) {
    zan::testing::TempDir dir;
    Model m;
    Array1<float> phi;
    build_faulty_system(m, phi, {"none", Fault::nan_source, 1, 1});
    m.sys.su(1) = 0.0f;
    // The east ghost of cell 8 (east edge, middle row): cell 8 is the first to see it.
    const int ghost = m.grid.nbcell(8, 2);
    ASSERT_GT(ghost, m.grid.NCELLS);
    phi(ghost) = std::numeric_limits<float>::infinity();
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            if (!std::freopen("/dev/null", "r", stdin)) std::abort();
            solve_transport_equation(m, phi, 1);
        },
        ::testing::ExitedWithCode(1), "^ Divergent in solving Eq\\. 1 near cell 8 ");
}

TEST(NonFiniteSolution, ReportOfALargeGridListsEveryFollowingCellOnce) {
    // More cells after the faulty one than the report writes in one block.
    zan::testing::TempDir dir;
    Model m;
    Array1<float> phi;
    build_faulty_system(m, phi, {"none", Fault::nan_source, 2, 1}, 50, 45);
    EXPECT_EXIT(
        {
            if (!std::freopen("/dev/null", "r", stdin)) std::abort();
            if (!std::freopen("/dev/null", "w", stdout)) std::abort();
            solve_transport_equation(m, phi, 1);
        },
        ::testing::ExitedWithCode(1), "");
    const std::vector<std::string> log = lines_of(zan::testing::read_text_file("ZAN_DIAG.TXT"));
    const int n = m.grid.NCELLS;
    ASSERT_EQ(static_cast<int>(log.size()), 3 + 1 + 2 * (n - 1));
    for (int j = 2; j <= n; ++j) {
        const size_t at = 4 + 2 * static_cast<size_t>(j - 2);
        ASSERT_EQ(log[at].rfind(" " + std::to_string(j) + " ", 0), 0u) << log[at];
    }
}

TEST(FiniteSolution, IsNotReported) {
    zan::testing::TempDir dir;
    Model m;
    Array1<float> phi;
    build_faulty_system(m, phi, {"none", Fault::nan_source, 1, 1});
    m.sys.su(1) = 1.0f;
    solve_transport_equation(m, phi, 1);
    for (int i = 1; i <= m.grid.NCELLS; ++i) EXPECT_TRUE(std::isfinite(phi(i)));
    EXPECT_EQ(zan::testing::read_text_file("ZAN_DIAG.TXT"), "");
}

}  // namespace
}  // namespace zan
