// GMRES and BiCGSTAB on M-matrix systems of real cell grids.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/cell_operator.h"
#include "flow/flow_constants.h"
#include "flow/krylov_solvers.h"
#include "flow/solve_transport.h"
#include "flow/solver_systems.h"
#include "flow/sparse_matrix.h"
#include "run/model.h"
#include "support/cell_grid_builders.h"

namespace zan {
namespace {

using testing::build_telescoping_grid;
using testing::build_uniform_grid;
using testing::dense_direct_solve;
using testing::fill_m_matrix_system;
using testing::plain_diagonal;

// The squares are summed in double to limit rounding over many cells.
float l2(const Array1<float>& r, int n) {
    double s = 0;
    for (int i = 1; i <= n; ++i) s += static_cast<double>(r(i)) * r(i);
    return static_cast<float>(std::sqrt(s));
}

float l1(const Array1<float>& r, int n) {
    double s = 0;
    for (int i = 1; i <= n; ++i) s += std::fabs(r(i));
    return static_cast<float>(s);
}

enum class GridKind { uniform, telescoping };

struct KrylovCase {
    const char* name;
    GridKind grid;
    MatrixSolver solver;
    float ux;  // convection speed, m/s (0: symmetric system)
};

class KrylovSolverReachesItsTolerance : public ::testing::TestWithParam<KrylovCase> {};

TEST_P(KrylovSolverReachesItsTolerance, OnAnMMatrixSystem) {
    const KrylovCase& kc = GetParam();
    Model m;
    switch (kc.grid) {
        case GridKind::uniform:
            build_uniform_grid(m, 30, 24, 5.0f, 5.0f);
            break;
        case GridKind::telescoping:
            // Two refined patches give joint cells in two places of the grid.
            build_telescoping_grid(m, 12, 10, 5.0f, {{3, 3}, {4, 3}, {3, 4}, {8, 7}, {9, 7}});
            break;
    }
    m.sys.nsolv = kc.solver;
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 23u, 2.0f, kc.ux, -0.5f * kc.ux, 0.0f);
    const Array1<float> ap = plain_diagonal(m);
    const int n = m.grid.NCELLS;
    Array1<float> r(n, 0.0f);
    // The initial residuals, in both norms, set the reduction each solver must reach.
    compute_cell_residual(m, phi, ap, r);
    const float r0_l2 = l2(r, n);
    const float r0_l1 = l1(r, n);
    // Equation 1 gets up to 200 iterations. The checks below require convergence in fewer.
    m.sys.nsweep[1] = 200;

    SolverReport rep;
    if (kc.solver == MatrixSolver::gmres) {
        rep = solve_gmres(m, phi, ap, 1);
    } else {
        rep = solve_bicgstab(m, phi, ap, 1);
    }
    ASSERT_TRUE(rep.converged);
    EXPECT_GE(rep.iterations, 1);
    EXPECT_LT(rep.iterations, 200);
    compute_cell_residual(m, phi, ap, r);
    // GMRES: the estimate is the true Euclidean residual; BiCGSTAB: the updated residual in the
    // sum of magnitudes, which follows the true one up to rounding.
    if (kc.solver == MatrixSolver::gmres) {
        EXPECT_LE(rep.residual, 0.001f);
        EXPECT_LT(l2(r, n), 0.0011f * r0_l2);
    } else {
        EXPECT_LT(rep.residual, 0.001f);
        EXPECT_LT(l1(r, n), 0.0011f * r0_l1);
    }
    // And phi is close to the direct solution.
    const std::vector<double> ref = dense_direct_solve(m, phi);
    double scale = 0, worst = 0;
    for (int i = 1; i <= n; ++i) {
        scale = std::max(scale, std::fabs(ref[static_cast<size_t>(i - 1)]));
        worst = std::max(worst, std::fabs(phi(i) - ref[static_cast<size_t>(i - 1)]));
    }
    // The solution must lie within 1 % of the largest magnitude of the direct solution.
    EXPECT_LT(worst, 0.01 * scale);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, KrylovSolverReachesItsTolerance,
    ::testing::Values(
        KrylovCase{"GmresUniformDiffusion", GridKind::uniform, MatrixSolver::gmres, 0.0f},
        KrylovCase{"GmresTelescopingConvection", GridKind::telescoping, MatrixSolver::gmres, 1.0f},
        KrylovCase{"BicgstabUniformConvection", GridKind::uniform, MatrixSolver::bicgstab, 1.0f},
        KrylovCase{"BicgstabTelescopingDiffusion", GridKind::telescoping, MatrixSolver::bicgstab,
                   0.0f}),
    [](const ::testing::TestParamInfo<KrylovCase>& info) { return std::string(info.param.name); });

TEST(Gmres, ExactStartIsLeftUnchangedButRunsEveryCycle) {
    Model m;
    build_uniform_grid(m, 5, 4, 1.0f, 1.0f);
    m.sys.nsolv = MatrixSolver::gmres;
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 6u, 1.0f, 0.0f, 0.0f, 0.0f);
    // The zero field solves the system with zero sources and boundary values.
    phi.fill(0.0f);
    for (int i = 1; i <= m.grid.NCELLS; ++i) m.sys.su(i) = 0.0f;
    const Array1<float> ap = plain_diagonal(m);
    // The four iterations all run, because the zero start gives a zero residual that the solver
    // does not report as converged.
    m.sys.nsweep[1] = 4;
    const SolverReport rep = solve_gmres(m, phi, ap, 1);
    EXPECT_EQ(rep.iterations, 4);
    EXPECT_FALSE(rep.converged);
    // Every cell of the exact zero start stays exactly zero.
    for (int i = 1; i <= m.grid.NCELLS; ++i) EXPECT_EQ(phi(i), 0.0f);
}

TEST(KrylovSolvers, ZeroIterationsOnlyMeasureTheResidual) {
    for (MatrixSolver s : {MatrixSolver::gmres, MatrixSolver::bicgstab}) {
        Model m;
        build_telescoping_grid(m, 3, 3, 2.0f, {{2, 2}});
        m.sys.nsolv = s;
        Array1<float> phi;
        fill_m_matrix_system(m, phi, 13u, 1.0f, 0.3f, 0.0f, 0.0f);
        const Array1<float> ap = plain_diagonal(m);
        const Array1<float> before = phi;
        // Equation slot 4 is given zero sweeps, so the solver only measures the residual.
        m.sys.nsweep[4] = 0;
        const SolverReport rep =
            s == MatrixSolver::gmres ? solve_gmres(m, phi, ap, 4) : solve_bicgstab(m, phi, ap, 4);
        EXPECT_EQ(rep.iterations, 0);
        EXPECT_FALSE(rep.converged);
        // phi is left bit for bit as it was.
        EXPECT_EQ(phi.store, before.store);
        // The residual stored for slot 4 equals equation_residual_measure of the unchanged phi.
        EXPECT_EQ(m.sys.resid[4], equation_residual_measure(m, phi, ap));
        EXPECT_GT(m.sys.resid[4], 0.0f);
    }
}

TEST(Bicgstab, BreakdownReturnsTheCurrentIterateUnconverged) {
    // A residual of exactly -eps in every cell makes the shifted residual and the shadow vector
    // zero, so (v, r-hat) = 0 in the first iteration.
    Model m;
    build_uniform_grid(m, 4, 4, 1.0f, 1.0f);
    m.sys.nsolv = MatrixSolver::bicgstab;
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 14u, 1.0f, 0.0f, 0.0f, 0.0f);
    phi.fill(0.0f);
    // eps comes from the flow constants. The source equal to -eps in every cell gives the
    // breakdown described above.
    for (int i = 1; i <= m.grid.NCELLS; ++i) m.sys.su(i) = -eps;
    const Array1<float> ap = plain_diagonal(m);
    m.sys.nsweep[1] = 10;
    const SolverReport rep = solve_bicgstab(m, phi, ap, 1);
    EXPECT_FALSE(rep.converged);
    // The solver stops in the iteration where the breakdown occurs.
    EXPECT_EQ(rep.iterations, 1);
    for (int i = 1; i <= m.grid.NCELLS; ++i) EXPECT_EQ(phi(i), 0.0f);
}

TEST(KrylovSolvers, DriverWithDefaultSweepsReducesTheResidual) {
    // The sweep counts set after the cards for GMRES (10, 5, 5, 3, 2) and BiCGSTAB (60, 5, ...).
    for (MatrixSolver s : {MatrixSolver::gmres, MatrixSolver::bicgstab}) {
        Model m;
        build_uniform_grid(m, 20, 20, 2.0f, 2.0f);
        m.sys.nsolv = s;
        m.sys.nsweep = s == MatrixSolver::gmres ? std::array<int, 6>{0, 10, 5, 5, 3, 2}
                                                : std::array<int, 6>{0, 60, 5, 5, 5, 5};
        m.sys.relax = {0, 1.0f, 0.8f, 0.8f, 0.8f, 0.8f, 0.6f, 0.6f, 0.8f, 0.6f, 0.6f};
        m.settings.simplec = 1.0f;
        m.settings.grav = grav_default;
        Array1<float> phi;
        fill_m_matrix_system(m, phi, 19u, 1.0f, 0.2f, 0.1f, 0.0f);
        // The reference residual is taken before solving, since the solve overwrites phi.
        const double before = testing::residual_norm2(m, phi);
        solve_transport_equation(m, phi, 1);
        EXPECT_LT(testing::residual_norm2(m, phi), 1.0e-4 * before);
    }
}

}  // namespace
}  // namespace zan

namespace zan {
namespace {

TEST(SolverStorage, IsSizedOnceAndReusedByEverySolve) {
    Model m;
    testing::build_telescoping_grid(m, 5, 4, 3.0f, {{2, 2}, {4, 3}});
    m.sys.nsolv = MatrixSolver::bicgstab;
    m.sys.nsweep = {0, 60, 5, 5, 5, 5};
    m.sys.relax = {0, 1.0f, 0.8f, 0.8f, 0.8f, 0.8f, 0.6f, 0.6f, 0.8f, 0.6f, 0.6f};
    m.settings.grav = grav_default;
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    // BiCGSTAB's default fill limit is 35.
    EXPECT_EQ(m.solver.ilu.settings.lfil, 35);
    // These data pointers are captured to check that later solves reuse the same storage.
    const double* alu = m.solver.ilu.ilu_alu.data();
    const float* ap = m.solver.ap.data();
    const float* y = m.solver.kv.y.data();
    Array1<float> phi;
    for (int eqn = 1; eqn <= 5; ++eqn) {
        testing::fill_m_matrix_system(m, phi, 60u + static_cast<unsigned>(eqn), 1.0f, 0.2f, 0.0f,
                                      0.0f);
        // Five equations of different values share one pattern and one set of buffers.
        solve_transport_equation(m, phi, eqn);
    }
    EXPECT_EQ(m.solver.ilu.ilu_alu.data(), alu);
    EXPECT_EQ(m.solver.ap.data(), ap);
    EXPECT_EQ(m.solver.kv.y.data(), y);
    // The ghost entries of the preconditioned vector stay zero.
    for (int c = m.grid.NCELLS + 1; c <= m.grid.NCELLSD; ++c) EXPECT_EQ(m.solver.kv.y(c), 0.0f);
}

TEST(SolverStorage, MatrixSizedWithoutItsPatternIsPatternedAtTheFirstSolve) {
    Model m;
    testing::build_uniform_grid(m, 8, 6, 2.0f, 2.0f);
    m.sys.nsolv = MatrixSolver::gmres;
    m.sys.nsweep = {0, 30, 5, 5, 3, 2};
    m.sys.relax = {0, 1.0f, 0.8f, 0.8f, 0.8f, 0.8f, 0.6f, 0.6f, 0.8f, 0.6f, 0.6f};
    m.settings.grav = grav_default;
    allocate_sparse_matrix(m);  // no build_csr_pattern
    Array1<float> phi;
    testing::fill_m_matrix_system(m, phi, 71u, 1.0f, 0.3f, 0.0f, 0.0f);
    // The solve builds the missing pattern itself before filling values.
    const SolverReport rep = solve_transport_equation(m, phi, 1);
    EXPECT_TRUE(rep.converged);
    EXPECT_TRUE(m.solver.csr.patterned);
    // The row pointers end exactly at the size of the value array, so no slot goes unused.
    EXPECT_EQ(m.solver.csr.csr_ia(m.grid.NCELLS + 1) - 1, m.solver.csr.csr_val.size());
}

TEST(SolverStorage, FactorFitsTheFillBoundOfGmres) {
    Model m;
    testing::build_uniform_grid(m, 40, 30, 1.0f, 1.0f);
    m.sys.nsolv = MatrixSolver::gmres;
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    const int n = m.grid.NCELLS;
    // Besides the n+1 pivot and pointer slots and one more, the factor holds at most 15
    // off-diagonal entries per row.
    EXPECT_EQ(m.solver.ilu.ilu_alu.size(), n + 1 + 15 * n + 1);
    Array1<float> phi;
    testing::fill_m_matrix_system(m, phi, 70u, 1.0f, 0.0f, 0.0f, 0.0f);
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    factor_ilut(m, n);
    // This counts only the off-diagonal entries the factor stores, from the first row start to the
    // end pointer.
    const int used = m.solver.ilu.ilu_jlu(n + 1) - m.solver.ilu.ilu_jlu(1);
    EXPECT_LE(used, 15 * n);
    EXPECT_GT(used, 4 * n);  // fill-in beyond the 5-point pattern is kept
}

}  // namespace
}  // namespace zan
