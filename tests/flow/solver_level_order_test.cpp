// The level-ordered triangular solves of the incomplete factor and the level-ordered
// Gauss-Seidel and SOR sweeps give exactly the values of the plain loops in number order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/cell_operator.h"
#include "flow/gauss_seidel.h"
#include "flow/level_order.h"
#include "flow/solver_systems.h"
#include "flow/sparse_matrix.h"
#include "run/model.h"
#include "support/cell_grid_builders.h"

namespace zan {
namespace {

using testing::build_telescoping_grid;
using testing::build_uniform_grid;
using testing::fill_m_matrix_system;
using testing::next_uniform;
using testing::plain_diagonal;

enum class GridKind { cartesian_with_dry_cells, telescoping_with_joint_cells };

// Grids of more than one block of the level order, with an M-matrix system on them. On the
// Cartesian grid every 7th cell is dry: held at a fixed value (acoef 0, sp = -1, su = value),
// its neighbours' faces towards it closed, wetflag 0. With `exchanges`, every 50th cell that
// has an active east neighbour couples to it with more than twice its diagonal, so that the
// factorisation exchanges columns.
void build_system(Model& m, Array1<float>& phi, GridKind kind, bool exchanges) {
    switch (kind) {
        case GridKind::cartesian_with_dry_cells:
            build_uniform_grid(m, 45, 30, 10.0f, 15.0f);
            break;
        case GridKind::telescoping_with_joint_cells:
            build_telescoping_grid(m, 33, 33, 5.0f,
                                   {{3, 3},
                                    {4, 3},
                                    {10, 12},
                                    {11, 12},
                                    {10, 13},
                                    {25, 20},
                                    {15, 28},
                                    {16, 28},
                                    {2, 27},
                                    {29, 5}});
            break;
    }
    fill_m_matrix_system(m, phi, 20u, 1.0f, 0.4f, -0.2f, 0.001f);
    const CellGrid& g = m.grid;
    if (kind == GridKind::telescoping_with_joint_cells) {
        ASSERT_GT(g.njoint, 0);
    }
    LinearSystem& sys = m.sys;
    const int n = g.NCELLS;
    m.flow.wetflag.fill(1);
    if (kind == GridKind::cartesian_with_dry_cells) {
        for (int i = 7; i <= n; i += 7) {
            m.flow.wetflag(i) = 0;
            for (int k = 1; k <= g.ncface(i); ++k) sys.acoef(i, k) = 0.0f;
            sys.sp(i) = -1.0f;
            sys.su(i) = 0.25f;
        }
        for (int i = 1; i <= n; ++i) {
            for (int k = 1; k <= g.ncface(i); ++k) {
                const int nb = g.nbcell(i, k);
                if (nb <= n && m.flow.wetflag(nb) == 0) sys.acoef(i, k) = 0.0f;
            }
        }
    }
    if (exchanges) {
        for (int i = 1; i <= n; i += 50) {
            for (int k = 1; k <= g.ncface(i); ++k) {
                if (g.face_side(i, k) != 2 || g.nbcell(i, k) > n || g.nbcell(i, k) <= i) continue;
                float others = 0;
                for (int q = 1; q <= g.ncface(i); ++q) others += q == k ? 0.0f : sys.acoef(i, q);
                sys.acoef(i, k) = 10.0f;
                sys.sp(i) = others + 10.0f - 2.0f;  // ap(i) = 2, below 10 / 2
                break;
            }
        }
    }
}

// x = (L U)^-1 y by the plain loops: forward rows 1..n, backward rows n..1, each term in double
// rounded to single, then mapped back to the cell numbering.
std::vector<float> row_by_row_preconditioner(const IluFactor& f, int n, const Array1<float>& y) {
    std::vector<float> x(static_cast<size_t>(n) + 1, 0.0f);
    for (int i = 1; i <= n; ++i) {
        float xi = y(i);
        for (int p = f.ilu_jlu(i); p < f.ilu_ju(i); ++p)
            xi = static_cast<float>(static_cast<double>(xi) -
                                    f.ilu_alu(p) * static_cast<double>(x[f.ilu_jlu(p)]));
        x[i] = xi;
    }
    for (int i = n; i >= 1; --i) {
        float xi = x[i];
        for (int p = f.ilu_ju(i); p < f.ilu_jlu(i + 1); ++p)
            xi = static_cast<float>(static_cast<double>(xi) -
                                    f.ilu_alu(p) * static_cast<double>(x[f.ilu_jlu(p)]));
        x[i] = static_cast<float>(f.ilu_alu(i) * static_cast<double>(xi));
    }
    std::vector<float> out(static_cast<size_t>(n) + 1, 0.0f);
    for (int j = 1; j <= n; ++j) out[f.columns_exchanged ? f.iperm(j) : j] = x[j];
    return out;
}

// nsweep Gauss-Seidel (or SOR) sweeps in increasing cell number; returns the report's measure of
// the last sweep's Gauss-Seidel correction, summed in cell order.
float numbered_sweeps(const Model& m, Array1<float>& phi, const Array1<float>& ap, int nsweep,
                      bool sor) {
    const CellGrid& g = m.grid;
    const int n = g.NCELLS;
    float total = 0;
    for (int sweep = 1; sweep <= nsweep; ++sweep) {
        total = 0;
        for (int i = 1; i <= n; ++i) {
            float s = 0;
            for (int k = 1; k <= g.ncface(i); ++k) s += m.sys.acoef(i, k) * phi(g.nbcell(i, k));
            const float old = phi(i);
            phi(i) =
                sor ? ((s + m.sys.su(i)) * 1.8f) / ap(i) + old * -0.8f : (s + m.sys.su(i)) / ap(i);
            const float d = (s + m.sys.su(i)) / ap(i) - old;
            total += static_cast<float>(m.flow.wetflag(i)) * d * d;
        }
    }
    return std::sqrt(total / static_cast<float>(n));
}

struct OrderCase {
    const char* name;
    GridKind grid;
    bool exchanges;
};

class LevelOrderedSolves : public ::testing::TestWithParam<OrderCase> {};

TEST_P(LevelOrderedSolves, PreconditionerEqualsRowByRowSolvesOnEveryEntry) {
    const OrderCase& c = GetParam();
    for (MatrixSolver s : {MatrixSolver::gmres, MatrixSolver::bicgstab}) {
        Model m;
        Array1<float> phi;
        build_system(m, phi, c.grid, c.exchanges);
        const int n = m.grid.NCELLS;
        ASSERT_GT(n, m.solver.level_block);
        m.sys.nsolv = s;
        allocate_sparse_matrix(m);
        build_csr_pattern(m);
        const Array1<float> ap = plain_diagonal(m);
        fill_csr_values(m, ap);
        factor_ilut(m, n);
        EXPECT_EQ(m.solver.ilu.columns_exchanged, c.exchanges);
        // The solves really run out of number order.
        int moved = 0;
        for (int q = 1; q <= n; ++q) moved += m.solver.ilu.fwd_order(q) != q;
        EXPECT_GT(moved, n / 2);

        unsigned state = 5u;
        Array1<float> y(m.grid.NCELLSD, 0.0f);
        for (int i = 1; i <= n; ++i) y(i) = 2.0f * next_uniform(state) - 1.0f;
        const std::vector<float> ref = row_by_row_preconditioner(m.solver.ilu, n, y);
        Array1<float> x(m.grid.NCELLSD, 0.0f);
        apply_ilut_preconditioner(m, n, y, x);
        for (int i = 1; i <= n; ++i)
            EXPECT_EQ(x(i), ref[static_cast<size_t>(i)])
                << "solver " << static_cast<int>(s) << " cell " << i;
        // In place (x and y the same array) gives the same.
        apply_ilut_preconditioner(m, n, y, y);
        for (int i = 1; i <= n; ++i) EXPECT_EQ(y(i), x(i)) << "in place, cell " << i;
    }
}

TEST_P(LevelOrderedSolves, SweepsEqualSweepsInNumberOrderOnEveryEntry) {
    const OrderCase& c = GetParam();
    for (bool sor : {false, true}) {
        Model m;
        Array1<float> phi;
        build_system(m, phi, c.grid, c.exchanges);
        const int n = m.grid.NCELLS;
        m.sys.nsolv = sor ? MatrixSolver::sor : MatrixSolver::gauss_seidel;
        m.sys.nsweep[1] = 4;
        unsigned state = 9u;
        for (int i = 1; i <= n; ++i) phi(i) = next_uniform(state);
        const Array1<float> ap = plain_diagonal(m);
        Array1<float> ref = phi;
        const float start = equation_residual_measure(m, phi, ap);
        const float last = numbered_sweeps(m, ref, ap, 4, sor);

        const SolverReport rep = sor ? solve_sor(m, phi, ap, 1) : solve_gauss_seidel(m, phi, ap, 1);
        EXPECT_GT(n, m.solver.level_block);
        int moved = 0;
        for (int q = 1; q <= n; ++q) moved += m.solver.sweep_order(q) != q;
        EXPECT_GT(moved, n / 2);
        EXPECT_EQ(m.sys.resid[1], start);
        EXPECT_EQ(rep.residual, last);
        for (int i = 1; i <= m.grid.NCELLSD; ++i)
            EXPECT_EQ(phi(i), ref(i)) << (sor ? "SOR" : "Gauss-Seidel") << " cell " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, LevelOrderedSolves,
    ::testing::Values(OrderCase{"CartesianDry", GridKind::cartesian_with_dry_cells, false},
                      OrderCase{"CartesianDryExchanged", GridKind::cartesian_with_dry_cells, true},
                      OrderCase{"Telescoping", GridKind::telescoping_with_joint_cells, false},
                      OrderCase{"TelescopingExchanged", GridKind::telescoping_with_joint_cells,
                                true}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zan
