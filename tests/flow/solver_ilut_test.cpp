// The sparse-row copy of the cell system and its incomplete LU factor.
#include <gtest/gtest.h>

#include <cmath>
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
using testing::next_uniform;
using testing::plain_diagonal;

// Largest |M^-1 A x - x| / max|x| over a few pseudo-random x.
float preconditioned_identity_error(Model& m, const Array1<float>& ap) {
    const int n = m.grid.NCELLS;
    Array1<float> x(m.grid.NCELLSD, 0.0f), ax(n, 0.0f), back(n, 0.0f);
    unsigned state = 99u;
    float worst = 0;
    for (int trial = 0; trial < 3; ++trial) {
        float xmax = 0;
        for (int i = 1; i <= n; ++i) {
            x(i) = 2.0f * next_uniform(state) - 1.0f;
            xmax = std::max(xmax, std::fabs(x(i)));
        }
        apply_cell_operator(m, ap, x, ax);
        apply_ilut_preconditioner(m, n, ax, back);
        for (int i = 1; i <= n; ++i) worst = std::max(worst, std::fabs(back(i) - x(i)) / xmax);
    }
    return worst;
}

IlutSettings exact_settings(int n) {
    IlutSettings s;
    s.lfil = n;
    s.droptol = 0.0f;
    s.permtol = 0.5f;
    return s;
}

TEST(SparsePattern, RowsHoldLowerNeighboursDiagonalThenUpperNeighbours) {
    Model m;
    build_telescoping_grid(m, 3, 3, 4.0f, {{2, 2}});
    m.sys.nsolv = MatrixSolver::gmres;
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    const SparseMatrix& a = m.solver.csr;
    const int n = m.grid.NCELLS;
    ASSERT_EQ(a.csr_ia(1), 1);
    int faces_to_active = 0;
    for (int j = 1; j <= n; ++j) {
        const int p0 = a.csr_ia(j);
        const int p1 = a.csr_ia(j + 1);
        ASSERT_EQ(p1 - p0, a.nlower(j) + 1 + a.nupper(j));
        EXPECT_EQ(a.csr_ja(p0 + a.nlower(j)), j);
        for (int p = p0 + 1; p < p1; ++p) EXPECT_LT(a.csr_ja(p - 1), a.csr_ja(p));
        for (int k = 1; k <= a.nlower(j); ++k)
            EXPECT_EQ(m.grid.nbcell(j, a.lower_slot(j, k)), a.csr_ja(p0 + k - 1));
        for (int k = 1; k <= a.nupper(j); ++k)
            EXPECT_EQ(m.grid.nbcell(j, a.upper_slot(j, k)), a.csr_ja(p0 + a.nlower(j) + k));
        for (int k = 1; k <= m.grid.ncface(j); ++k) faces_to_active += m.grid.nbcell(j, k) <= n;
    }
    EXPECT_EQ(a.csr_ia(n + 1) - 1, n + faces_to_active);
    // The last cell is an upper entry of its lower neighbours' rows and has no upper entries.
    EXPECT_EQ(a.nupper(n), 0);
    EXPECT_GT(a.nlower(n), 0);
}

TEST(SparseMatrixValues, AreMinusTheFaceCoefficientsAndTheDiagonal) {
    Model m;
    build_uniform_grid(m, 3, 2, 1.0f, 1.0f);
    m.sys.nsolv = MatrixSolver::bicgstab;
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 8u, 1.0f, 0.4f, 0.0f, 0.0f);
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    // Row 2 of the 3 x 2 grid: west neighbour 1, diagonal, east neighbour 3, north neighbour 5.
    const SparseMatrix& a = m.solver.csr;
    const int p = a.csr_ia(2);
    ASSERT_EQ(a.csr_ia(3) - p, 4);
    EXPECT_EQ(a.csr_ja(p), 1);
    EXPECT_EQ(a.csr_val(p), -static_cast<double>(m.sys.acoef(2, 4)));
    EXPECT_EQ(a.csr_val(p + 1), static_cast<double>(ap(2)));
    EXPECT_EQ(a.csr_ja(p + 2), 3);
    EXPECT_EQ(a.csr_val(p + 2), -static_cast<double>(m.sys.acoef(2, 2)));
    EXPECT_EQ(a.csr_ja(p + 3), 5);
    EXPECT_EQ(a.csr_val(p + 3), -static_cast<double>(m.sys.acoef(2, 1)));
}

struct ExactCase {
    const char* name;
    bool telescoping;
};

class IlutWithLargeFillAndNoDropping : public ::testing::TestWithParam<ExactCase> {};

TEST_P(IlutWithLargeFillAndNoDropping, IsAnExactFactorisation) {
    Model m;
    if (GetParam().telescoping) {
        build_telescoping_grid(m, 4, 3, 3.0f, {{2, 2}, {3, 2}, {2, 3}});
    } else {
        build_uniform_grid(m, 7, 6, 2.0f, 3.0f);
    }
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 31u, 1.0f, 0.5f, 0.25f, 0.01f);
    allocate_sparse_matrix(m, exact_settings(m.grid.NCELLS));
    build_csr_pattern(m);
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    EXPECT_EQ(factor_ilut(m, m.grid.NCELLS), 0);
    EXPECT_FALSE(m.solver.ilu.columns_exchanged);
    EXPECT_LT(preconditioned_identity_error(m, ap), 2.0e-5f);
}

INSTANTIATE_TEST_SUITE_P(Grids, IlutWithLargeFillAndNoDropping,
                         ::testing::Values(ExactCase{"Uniform", false},
                                           ExactCase{"Telescoping", true}),
                         [](const ::testing::TestParamInfo<ExactCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Ilut, DefaultThresholdsGiveAnApproximateInverse) {
    Model m;
    build_uniform_grid(m, 12, 10, 1.0f, 1.0f);
    m.sys.nsolv = MatrixSolver::gmres;
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 5u, 1.0f, 0.0f, 0.0f, 0.0f);
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    factor_ilut(m, m.grid.NCELLS);
    const float err = preconditioned_identity_error(m, ap);
    EXPECT_GT(err, 1.0e-6f);  // fill is limited, so the factor is not exact ...
    EXPECT_LT(err, 0.5f);     // ... but it is close to the inverse
}

TEST(Ilut, FillLimitBelowOneStillKeepsEveryDiagonal) {
    Model m;
    build_uniform_grid(m, 6, 5, 1.0f, 1.0f);
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 9u, 1.0f, 0.2f, 0.0f, 0.0f);
    IlutSettings none;
    none.lfil = 0;
    allocate_sparse_matrix(m, none);
    build_csr_pattern(m);
    EXPECT_EQ(m.solver.ilu.settings.lfil, 1);
    const int n = m.grid.NCELLS;
    EXPECT_GE(m.solver.ilu.ilu_alu.size(), n + 1);
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    factor_ilut(m, n);
    EXPECT_LE(m.solver.ilu.ilu_jlu(n + 1), m.solver.ilu.ilu_alu.size() + 1);
    EXPECT_LT(preconditioned_identity_error(m, ap), 1.0f);
}

TEST(Ilut, RowWithOnlyGhostNeighboursFactorsToTheInverseDiagonal) {
    Model m;
    build_uniform_grid(m, 1, 1, 1.0f, 1.0f);
    m.sys.nsolv = MatrixSolver::gmres;
    for (int k = 1; k <= 4; ++k) m.sys.acoef(1, k) = 0.5f;
    m.sys.sp(1) = -2.0f;
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    factor_ilut(m, 1);
    EXPECT_EQ(m.solver.ilu.ilu_alu(1), 1.0 / 4.0);
    EXPECT_EQ(m.solver.ilu.ilu_jlu(2), m.solver.ilu.ilu_jlu(1));
}

TEST(Ilut, ZeroPivotIsReplacedAndAnEmptyRowGetsAnInfiniteInverse) {
    // Three cells in a row. Cell 1: ap 1, no coupling to cell 2. Cell 2: ap 0 and its west
    // neighbour only, so its pivot stays 0 after elimination. Cell 3: every coefficient 0.
    Model m;
    build_uniform_grid(m, 3, 1, 1.0f, 1.0f);
    m.sys.nsolv = MatrixSolver::gmres;
    m.sys.sp(1) = -1.0f;
    m.sys.acoef(2, 4) = 0.4f;  // west face of cell 2, towards cell 1
    m.sys.sp(2) = 0.4f;        // ap(2) = 0.4 - 0.4 = 0
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    const Array1<float> ap = plain_diagonal(m);
    ASSERT_EQ(ap(2), 0.0f);
    ASSERT_EQ(ap(3), 0.0f);
    fill_csr_values(m, ap);
    factor_ilut(m, 3);
    const float tnorm = 0.4f / 3.0f;  // row 2: -0.4, 0 and 0 towards cell 3
    // 0.0011 x tnorm in double: one unit in the last place above what the single-precision drop
    // tolerance 0.001f plus 0.0001 would give for this row.
    const float pivot = static_cast<float>(0.0011 * static_cast<double>(tnorm));
    EXPECT_FALSE(m.solver.ilu.columns_exchanged);
    EXPECT_EQ(m.solver.ilu.ilu_alu(1), 1.0);
    EXPECT_EQ(m.solver.ilu.ilu_alu(2), 1.0 / static_cast<double>(pivot));
    EXPECT_TRUE(std::isinf(m.solver.ilu.ilu_alu(3)));
}

TEST(Ilut, ZeroDiagonalWithAnUpperEntryExchangesColumns) {
    Model m;
    build_uniform_grid(m, 2, 1, 1.0f, 1.0f);
    m.sys.nsolv = MatrixSolver::gmres;
    m.sys.acoef(1, 2) = 0.3f;  // east face of cell 1 towards cell 2
    m.sys.sp(1) = 0.3f;        // ap(1) = 0
    m.sys.sp(2) = -1.0f;
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    factor_ilut(m, 2);
    EXPECT_TRUE(m.solver.ilu.columns_exchanged);
    EXPECT_EQ(m.solver.ilu.ilu_alu(1), 1.0 / static_cast<double>(-0.3f));
}

TEST(Ilut, DiagonallyDominantRowsExchangeNoColumns) {
    Model m;
    build_telescoping_grid(m, 4, 4, 2.0f, {{1, 1}, {4, 4}});
    m.sys.nsolv = MatrixSolver::bicgstab;
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 12u, 1.0f, 2.0f, -1.0f, 0.0f);
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    factor_ilut(m, m.grid.NCELLS);
    EXPECT_FALSE(m.solver.ilu.columns_exchanged);
    for (int j = 1; j <= m.grid.NCELLS; ++j) EXPECT_EQ(m.solver.ilu.iperm(j), j);
}

// A system whose row 5 couples to its upper neighbour 6 with more than twice its diagonal.
void fill_exchange_system(Model& m, Array1<float>& phi, unsigned seed) {
    build_uniform_grid(m, 4, 3, 1.0f, 1.0f);
    fill_m_matrix_system(m, phi, seed, 1.0f, 0.0f, 0.0f, 0.0f);
    // Row 5 (west edge, middle row): slots N, E, S, W; east neighbour is cell 6.
    m.sys.acoef(5, 2) = 10.0f;
    m.sys.sp(5) = 10.5f;  // ap(5) = 13 - 10.5 = 2.5 < 10 / 2
}

TEST(IlutColumnExchange, KeepsThePatternAndMapsThePreconditionedVectorBack) {
    Model m;
    Array1<float> phi;
    fill_exchange_system(m, phi, 40u);
    allocate_sparse_matrix(m, exact_settings(m.grid.NCELLS));
    build_csr_pattern(m);
    const Array1<int> pattern = m.solver.csr.csr_ja;
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    factor_ilut(m, m.grid.NCELLS);
    EXPECT_TRUE(m.solver.ilu.columns_exchanged);
    EXPECT_EQ(m.solver.ilu.iperm(5), 6);
    EXPECT_EQ(m.solver.csr.csr_ja.store, pattern.store);
    EXPECT_LT(preconditioned_identity_error(m, ap), 2.0e-5f);
    // A second factorisation of the same pattern is the same exact inverse.
    fill_csr_values(m, ap);
    factor_ilut(m, m.grid.NCELLS);
    EXPECT_EQ(m.solver.csr.csr_ja.store, pattern.store);
    EXPECT_LT(preconditioned_identity_error(m, ap), 2.0e-5f);
}

TEST(IlutColumnExchange, SecondKrylovSolveOnTheSamePatternIsStillRight) {
    for (MatrixSolver s : {MatrixSolver::gmres, MatrixSolver::bicgstab}) {
        Model m;
        Array1<float> phi;
        fill_exchange_system(m, phi, 41u);
        m.sys.nsolv = s;
        m.sys.nsweep = {0, 30, 30, 30, 30, 30};
        m.sys.relax = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        m.settings.grav = grav_default;
        for (int round = 1; round <= 2; ++round) {
            if (round == 2) {
                // New values on the same pattern: another right-hand side and boundary values.
                fill_m_matrix_system(m, phi, 77u, 1.0f, 0.0f, 0.0f, 0.0f);
                m.sys.acoef(5, 2) = 10.0f;
                m.sys.sp(5) = 10.5f;
            }
            const std::vector<double> ref = dense_direct_solve(m, phi);
            const SolverReport rep = solve_transport_equation(m, phi, 1);
            EXPECT_TRUE(rep.converged) << "solver " << static_cast<int>(s) << " round " << round;
            EXPECT_TRUE(m.solver.ilu.columns_exchanged);
            double scale = 0;
            for (double v : ref) scale = std::max(scale, std::fabs(v));
            for (int i = 1; i <= m.grid.NCELLS; ++i)
                EXPECT_NEAR(phi(i), ref[static_cast<size_t>(i - 1)], 1.0e-2 * scale)
                    << "solver " << static_cast<int>(s) << " round " << round << " cell " << i;
        }
    }
}

}  // namespace
}  // namespace zan
