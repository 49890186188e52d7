// Gauss-Seidel and SOR sweeps and the solve driver on M-matrix systems of real cell grids.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow/flow_constants.h"
#include "flow/gauss_seidel.h"
#include "flow/solve_transport.h"
#include "flow/solver_systems.h"
#include "run/model.h"
#include "support/cell_grid_builders.h"

namespace zan {
namespace {

using testing::build_telescoping_grid;
using testing::build_uniform_grid;
using testing::dense_direct_solve;
using testing::fill_m_matrix_system;

// Gives equations 1 to 5 the same sweep count and relaxation, so a test may run any equation
// number and get the same settings; simplec and gravity are also set on every model the tests
// build.
void set_solver(Model& m, MatrixSolver s, int sweeps, float relax) {
    m.sys.nsolv = s;
    for (int e = 1; e <= 5; ++e) {
        m.sys.nsweep[static_cast<size_t>(e)] = sweeps;
        m.sys.relax[static_cast<size_t>(e)] = relax;
    }
    m.settings.simplec = 1.0f;
    m.settings.grav = grav_default;
}

enum class GridKind { uniform, telescoping };

// Both grids are kept small, because dense_direct_solve builds a full NCELLS by NCELLS matrix in
// double to compare with.
void build_grid(Model& m, GridKind kind) {
    switch (kind) {
        case GridKind::uniform:
            build_uniform_grid(m, 6, 5, 10.0f, 20.0f);
            break;
        case GridKind::telescoping:
            build_telescoping_grid(m, 4, 4, 5.0f, {{2, 2}, {3, 2}, {2, 3}});
            break;
    }
}

// The eqn field picks which equation's settings and resid slot the driver uses. With the SOR
// choice, equation 3 is swept by Gauss-Seidel, so the same solver choice can take different paths.
struct PointCase {
    const char* name;
    GridKind grid;
    MatrixSolver solver;
    int eqn;
};

class PointSolverAgreesWithDirectSolve : public ::testing::TestWithParam<PointCase> {};

// With relaxation 1 the driver's system is the plain one, so 3000 sweeps must reach the dense
// solution to within 1e-4 of its largest magnitude.
TEST_P(PointSolverAgreesWithDirectSolve, AfterManySweeps) {
    const PointCase& pc = GetParam();
    Model m;
    build_grid(m, pc.grid);
    set_solver(m, pc.solver, 3000, 1.0f);
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 17u, 0.5f, 0.3f, -0.2f, 0.001f);
    // Element i-1 of ref holds cell i.
    const std::vector<double> ref = dense_direct_solve(m, phi);
    const SolverReport rep = solve_transport_equation(m, phi, pc.eqn);
    double scale = 0;
    // The tolerance is scaled by the largest reference magnitude, because the random sources can
    // make the solution large or small.
    for (double v : ref) scale = std::max(scale, std::fabs(v));
    for (int i = 1; i <= m.grid.NCELLS; ++i)
        EXPECT_NEAR(phi(i), ref[static_cast<size_t>(i - 1)], 1.0e-4 * scale) << "cell " << i;
    // The point solvers run every sweep they are given, with no early stop, so the count reported
    // is exactly nsweep.
    EXPECT_EQ(rep.iterations, 3000);
    EXPECT_TRUE(rep.converged);
    // The stored measure is taken before the sweeps, as the zero-sweep test shows. phi starts at
    // zero and the sources are random, so the measure is positive.
    EXPECT_GT(m.sys.resid[static_cast<size_t>(pc.eqn)], 0.0f);
}

// Test names come from PointCase::name.
INSTANTIATE_TEST_SUITE_P(
    Grids, PointSolverAgreesWithDirectSolve,
    ::testing::Values(
        PointCase{"GaussSeidelUniform", GridKind::uniform, MatrixSolver::gauss_seidel, 2},
        PointCase{"GaussSeidelTelescoping", GridKind::telescoping, MatrixSolver::gauss_seidel, 1},
        PointCase{"SorUniform", GridKind::uniform, MatrixSolver::sor, 1},
        PointCase{"SorTelescoping", GridKind::telescoping, MatrixSolver::sor, 1},
        PointCase{"SorChoiceSweepsMomentumByGaussSeidel", GridKind::telescoping, MatrixSolver::sor,
                  3}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

// With no sweeps, phi must be bitwise unchanged, but the residual is still measured and stored.
TEST(PointSolvers, ZeroSweepsStillMeasureTheResidualAndLeavePhi) {
    for (MatrixSolver s : {MatrixSolver::gauss_seidel, MatrixSolver::sor}) {
        Model m;
        build_grid(m, GridKind::uniform);
        set_solver(m, s, 0, 1.0f);
        Array1<float> phi;
        fill_m_matrix_system(m, phi, 3u, 1.0f, 0.0f, 0.0f, 0.0f);
        const Array1<float> before = phi;
        solve_transport_equation(m, phi, 1);
        EXPECT_EQ(phi.store, before.store);
        EXPECT_GT(m.sys.resid[1], 0.0f);
    }
}

// phi is set to the dense solution rounded to float. A SOR update, 1.8 times the Gauss-Seidel
// value minus 0.8 times the old value, then moves each cell only by float rounding. The measure,
// taken at the start, is near zero.
TEST(PointSolvers, OneSorSweepOnASolvedSystemLeavesPhi) {
    Model m;
    build_grid(m, GridKind::uniform);
    set_solver(m, MatrixSolver::sor, 1, 1.0f);
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 5u, 1.0f, 0.0f, 0.0f, 0.01f);
    const std::vector<double> ref = dense_direct_solve(m, phi);
    for (int i = 1; i <= m.grid.NCELLS; ++i)
        phi(i) = static_cast<float>(ref[static_cast<size_t>(i - 1)]);
    const Array1<float> before = phi;
    solve_transport_equation(m, phi, 1);
    for (int i = 1; i <= m.grid.NCELLS; ++i)
        EXPECT_NEAR(phi(i), before(i), 1.0e-5f * (1.0f + std::fabs(before(i))));
    EXPECT_LT(m.sys.resid[1], 1.0e-5f);
}

// Each cell's residual is weighted by its wetflag, so a fully dry grid measures 0 whatever the
// system.
TEST(PointSolvers, ResidualMeasureIsZeroWhenEveryCellIsDry) {
    Model m;
    build_grid(m, GridKind::telescoping);
    set_solver(m, MatrixSolver::gauss_seidel, 2, 1.0f);
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 9u, 1.0f, 0.1f, 0.1f, 0.0f);
    m.flow.wetflag.fill(0);
    solve_transport_equation(m, phi, 4);
    EXPECT_EQ(m.sys.resid[4], 0.0f);
}

// Cell 2's residual of 100 is dropped by its wetflag 0, yet it still counts in the divisor n = 2.
// Zero sweeps keep phi at 0, so the residual is su alone.
TEST(PointSolvers, ResidualMeasureScalesByTheDiagonalAndCountsDryCells) {
    // One cell with ap = 2 and residual 4, the other dry: sqrt((4/2)^2 / 2) = sqrt(2).
    Model m;
    build_uniform_grid(m, 2, 1, 1.0f, 1.0f);
    set_solver(m, MatrixSolver::gauss_seidel, 0, 1.0f);
    Array1<float> phi(m.grid.NCELLSD, 0.0f);
    m.sys.sp(1) = -2.0f;
    m.sys.su(1) = 4.0f;
    m.sys.sp(2) = -1.0f;
    m.sys.su(2) = 100.0f;
    m.flow.wetflag(2) = 0;
    solve_transport_equation(m, phi, 5);
    EXPECT_FLOAT_EQ(m.sys.resid[5], std::sqrt(2.0f));
}

}  // namespace

// Under-relaxation and the momentum diagonals of the driver.
namespace {

// With alpha = 1 the old-value term (1 - alpha) ap phi is zero, so su must be bitwise unchanged.
TEST(SolveDriver, RelaxationOneLeavesTheSourceUnchanged) {
    Model m;
    build_uniform_grid(m, 3, 3, 1.0f, 1.0f);
    set_solver(m, MatrixSolver::gauss_seidel, 1, 1.0f);
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 11u, 1.0f, 0.0f, 0.0f, 0.1f);
    for (int i = 1; i <= m.grid.NCELLS; ++i) phi(i) = 0.5f * static_cast<float>(i);
    const Array1<float> su = m.sys.su;
    solve_transport_equation(m, phi, 1);
    EXPECT_EQ(m.sys.su.store, su.store);
}

// The driver divides ap by alpha and adds (1 - alpha) ap phi to su. For example, if the sum of
// acoef minus sp is 4, then ap = 5 and su gains 0.2 * 5 * phi = phi. Zero sweeps keep phi at the
// old value the check uses.
TEST(SolveDriver, UnderRelaxationAddsTheOldValueTermToTheSource) {
    Model m;
    build_uniform_grid(m, 3, 3, 1.0f, 1.0f);
    set_solver(m, MatrixSolver::gauss_seidel, 0, 0.8f);
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 11u, 1.0f, 0.0f, 0.0f, 0.1f);
    // Each cell gets a distinct nonzero old value, so the term added to su differs from cell to
    // cell.
    for (int i = 1; i <= m.grid.NCELLS; ++i) phi(i) = 0.5f * static_cast<float>(i);
    const Array1<float> su = m.sys.su;
    solve_transport_equation(m, phi, 2);
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        float s = 0;
        for (int k = 1; k <= m.grid.ncface(i); ++k) s += m.sys.acoef(i, k);
        const float ap = (s - m.sys.sp(i)) * (1.0f / 0.8f);
        EXPECT_FLOAT_EQ(m.sys.su(i), su(i) + phi(i) * (1.0f - 0.8f) * ap);
        EXPECT_FLOAT_EQ(m.flow.dapu(i), 1.0f / (ap + eps));
        EXPECT_FLOAT_EQ(m.flow.dsumu(i), m.flow.dapu(i) * 1.0f * s);
    }
}

// The sentinel -7 cannot be a written value, because dapu = 1/(ap + eps) is positive for these
// systems. Cells n and 1 serve as samples of the whole array.
TEST(SolveDriver, MomentumDiagonalsAreWrittenOnlyByTheirOwnEquation) {
    for (int eqn = 1; eqn <= 5; ++eqn) {
        Model m;
        build_grid(m, GridKind::telescoping);
        set_solver(m, MatrixSolver::gauss_seidel, 1, 0.7f);
        Array1<float> phi;
        fill_m_matrix_system(m, phi, 2u, 1.0f, 0.2f, 0.0f, 0.0f);
        m.flow.dapu.fill(-7.0f);
        m.flow.dsumu.fill(-7.0f);
        m.flow.dapv.fill(-7.0f);
        m.flow.dsumv.fill(-7.0f);
        solve_transport_equation(m, phi, eqn);
        const int n = m.grid.NCELLS;
        EXPECT_EQ(m.flow.dapu(n) != -7.0f, eqn == 2) << "eqn " << eqn;
        EXPECT_EQ(m.flow.dsumu(1) != -7.0f, eqn == 2) << "eqn " << eqn;
        EXPECT_EQ(m.flow.dapv(n) != -7.0f, eqn == 3) << "eqn " << eqn;
        EXPECT_EQ(m.flow.dsumv(1) != -7.0f, eqn == 3) << "eqn " << eqn;
        // Ghost rows are never written.
        EXPECT_EQ(m.flow.dapu(m.grid.NCELLSD), -7.0f);
    }
}

// A cell fixed by acoef 0, sp -1, su = value takes its value with relaxation 1: in one
// Gauss-Seidel update; through the SOR iteration phi = 1.8 value - 0.8 phi, which contracts by
// 0.8 per sweep; within the relative tolerance of the Krylov solvers.
struct FixedCase {
    MatrixSolver solver;
    int eqn;
    int sweeps;
    // The tolerance is relative to the fixed value, and 0 demands it exactly.
    float tolerance;
};

// SOR on equation 2 must be exact after one sweep, as a Gauss-Seidel update would be, rather than
// showing the 0.8 contraction. SOR on equation 1 starts from phi 0, so its error after 120 sweeps
// is 3.25 * 0.8^120, about 8e-12.
TEST(SolveDriver, FixedCellTakesItsValueWithEverySolver) {
    const FixedCase cases[] = {{MatrixSolver::gauss_seidel, 1, 1, 0.0f},
                               {MatrixSolver::sor, 2, 1, 0.0f},
                               {MatrixSolver::sor, 1, 120, 1.0e-6f},
                               {MatrixSolver::bicgstab, 1, 20, 1.0e-3f},
                               {MatrixSolver::gmres, 1, 20, 1.0e-3f}};
    for (const FixedCase& fc : cases) {
        Model m;
        build_grid(m, GridKind::telescoping);
        set_solver(m, fc.solver, fc.sweeps, 1.0f);
        Array1<float> phi;
        fill_m_matrix_system(m, phi, 21u, 1.0f, 0.1f, 0.3f, 0.0f);
        const int fixed = 7;
        // With its coefficients at zero and sp = -1, cell 7's equation reads 1 * phi = 3.25. Its
        // neighbours still couple to it.
        for (int k = 1; k <= m.grid.ncface(fixed); ++k) m.sys.acoef(fixed, k) = 0.0f;
        m.sys.sp(fixed) = -1.0f;
        m.sys.su(fixed) = 3.25f;
        solve_transport_equation(m, phi, fc.eqn);
        EXPECT_NEAR(phi(fixed), 3.25f, fc.tolerance * 3.25f)
            << "solver " << static_cast<int>(fc.solver) << " eqn " << fc.eqn;
    }
}

TEST(SolveDriver, FixedCellApproachesItsValueGeometricallyUnderRelaxation) {
    Model m;
    build_uniform_grid(m, 3, 3, 1.0f, 1.0f);
    set_solver(m, MatrixSolver::gauss_seidel, 1, 0.5f);
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 4u, 1.0f, 0.0f, 0.0f, 0.0f);
    // This zeroes the four face coefficients of cell 5.
    for (int k = 1; k <= 4; ++k) m.sys.acoef(5, k) = 0.0f;
    m.sys.sp(5) = -1.0f;
    m.sys.su(5) = 2.0f;
    phi(5) = 1.0f;
    // With alpha 0.5, ap = 1/0.5 = 2 and su = 2 + 0.5 * 2 * 1 = 3, so phi = 3/2.
    solve_transport_equation(m, phi, 1);
    // One update gives alpha * value + (1 - alpha) * old.
    EXPECT_FLOAT_EQ(phi(5), 1.5f);
}

}  // namespace
}  // namespace zan
