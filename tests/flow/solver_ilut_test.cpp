// The sparse-row copy of the cell system and its incomplete LU factor.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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
    // The x vector has room for the ghost cells, which stay zero; only the active entries 1..n are
    // drawn, so the operator sees no boundary values.
    const int n = m.grid.NCELLS;
    Array1<float> x(m.grid.NCELLSD, 0.0f), ax(n, 0.0f), back(n, 0.0f);
    // The fixed seed makes the three trial vectors the same on every run, so the error bound is
    // reproducible.
    unsigned state = 99u;
    float worst = 0;
    for (int trial = 0; trial < 3; ++trial) {
        float xmax = 0;
        for (int i = 1; i <= n; ++i) {
            x(i) = 2.0f * next_uniform(state) - 1.0f;
            xmax = std::max(xmax, std::fabs(x(i)));
        }
        // The cell operator maps x to A x, and the preconditioner maps that back. If the factor is
        // an exact inverse, back equals x up to rounding.
        apply_cell_operator(m, ap, x, ax);
        apply_ilut_preconditioner(m, n, ax, back);
        // The error is divided by the largest |x| of the trial, so the bound does not depend on
        // the scale of the random vector. The worst value over all three trials is kept.
        for (int i = 1; i <= n; ++i) worst = std::max(worst, std::fabs(back(i) - x(i)) / xmax);
    }
    return worst;
}

// lfil = n lets a row keep all of its fill, and droptol 0 drops nothing, so the factor is a
// complete LU. With permtol 0.5, an off-diagonal entry takes the pivot only when its magnitude
// exceeds twice the diagonal's.
IlutSettings exact_settings(int n) {
    IlutSettings s;
    s.lfil = n;
    s.droptol = 0.0f;
    s.permtol = 0.5f;
    return s;
}

TEST(SparsePattern, RowsHoldLowerNeighboursDiagonalThenUpperNeighbours) {
    Model m;
    // A 3 x 3 grid with coarse cell (2, 2) refined gives joint cells whose face counts differ, so
    // rows have unequal numbers of neighbours.
    build_telescoping_grid(m, 3, 3, 4.0f, {{2, 2}});
    m.sys.nsolv = MatrixSolver::gmres;
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    const SparseMatrix& a = m.solver.csr;
    const int n = m.grid.NCELLS;
    // Row pointers are one-based, so the first row starts at position 1.
    ASSERT_EQ(a.csr_ia(1), 1);
    int faces_to_active = 0;
    for (int j = 1; j <= n; ++j) {
        const int p0 = a.csr_ia(j);
        const int p1 = a.csr_ia(j + 1);
        // Each row holds its lower neighbours, one diagonal and its upper neighbours, with nothing
        // else.
        ASSERT_EQ(p1 - p0, a.nlower(j) + 1 + a.nupper(j));
        EXPECT_EQ(a.csr_ja(p0 + a.nlower(j)), j);
        // Columns rise strictly within a row. Lower entries are therefore neighbours with smaller
        // cell numbers, and upper entries those with larger.
        for (int p = p0 + 1; p < p1; ++p) EXPECT_LT(a.csr_ja(p - 1), a.csr_ja(p));
        // lower_slot and upper_slot give the face slot of each entry, so the column must be the
        // neighbour across that face.
        for (int k = 1; k <= a.nlower(j); ++k)
            EXPECT_EQ(m.grid.nbcell(j, a.lower_slot(j, k)), a.csr_ja(p0 + k - 1));
        for (int k = 1; k <= a.nupper(j); ++k)
            EXPECT_EQ(m.grid.nbcell(j, a.upper_slot(j, k)), a.csr_ja(p0 + a.nlower(j) + k));
        for (int k = 1; k <= m.grid.ncface(j); ++k) faces_to_active += m.grid.nbcell(j, k) <= n;
    }
    // The stored entries are one diagonal per cell plus one entry per face towards an active cell.
    // Faces to ghost cells add none.
    EXPECT_EQ(a.csr_ia(n + 1) - 1, n + faces_to_active);
    // The last cell is an upper entry of its lower neighbours' rows and has no upper entries.
    EXPECT_EQ(a.nupper(n), 0);
    EXPECT_GT(a.nlower(n), 0);
}

TEST(SparseMatrixValues, AreMinusTheFaceCoefficientsAndTheDiagonal) {
    Model m;
    // In the 3 x 2 grid, cell 2 is the middle of the south row. Its slots are N, E, S, W, and the
    // south face leads to a ghost cell.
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
    // There are four entries, not five, because the ghost across the south face has no column.
    ASSERT_EQ(a.csr_ia(3) - p, 4);
    EXPECT_EQ(a.csr_ja(p), 1);
    // Off-diagonal values are the face coefficients negated and widened to double. The diagonal is
    // ap itself.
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

// The factor is exact on both grid kinds: the uniform grid has only four-face rows, and the
// telescoping grid has joint rows with more faces.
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
    // factor_ilut reports 0 for this well-posed system.
    EXPECT_EQ(factor_ilut(m, m.grid.NCELLS), 0);
    // These rows are diagonally dominant enough that no entry passes the permtol test.
    EXPECT_FALSE(m.solver.ilu.columns_exchanged);
    // The 2e-5 bound leaves room for single-precision rounding in the operator and the vectors.
    EXPECT_LT(preconditioned_identity_error(m, ap), 2.0e-5f);
}

INSTANTIATE_TEST_SUITE_P(Grids, IlutWithLargeFillAndNoDropping,
                         ::testing::Values(ExactCase{"Uniform", false},
                                           ExactCase{"Telescoping", true}),
                         [](const ::testing::TestParamInfo<ExactCase>& info) {
                             // Each instance is named after its case, e.g.
                             // Grids/IlutWithLargeFillAndNoDropping.Uniform.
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
    // The default GMRES thresholds drop entries and limit fill. The checks below bound how far the
    // factor is from the inverse.
    factor_ilut(m, m.grid.NCELLS);
    const float err = preconditioned_identity_error(m, ap);
    EXPECT_GT(err, 1.0e-6f);  // fill is limited, so the factor is not exact ...
    EXPECT_LT(err, 0.5f);     // ... but it is close to the inverse
}

// A fill limit of 0 would keep no entries at all, so allocation must raise it.
TEST(Ilut, FillLimitBelowOneStillKeepsEveryDiagonal) {
    Model m;
    build_uniform_grid(m, 6, 5, 1.0f, 1.0f);
    Array1<float> phi;
    fill_m_matrix_system(m, phi, 9u, 1.0f, 0.2f, 0.0f, 0.0f);
    IlutSettings none;
    none.lfil = 0;
    allocate_sparse_matrix(m, none);
    build_csr_pattern(m);
    // allocate_sparse_matrix raises lfil 0 to 1.
    EXPECT_EQ(m.solver.ilu.settings.lfil, 1);
    const int n = m.grid.NCELLS;
    // Positions 1..n hold the inverse pivots and position n+1 the end pointer, so the storage must
    // exceed n even when no off-diagonal entries fit.
    EXPECT_GE(m.solver.ilu.ilu_alu.size(), n + 1);
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    factor_ilut(m, n);
    // The end pointer of the last row stays inside the storage.
    EXPECT_LE(m.solver.ilu.ilu_jlu(n + 1), m.solver.ilu.ilu_alu.size() + 1);
    // With one entry per row, the bound is loose.
    EXPECT_LT(preconditioned_identity_error(m, ap), 1.0f);
}

TEST(Ilut, RowWithOnlyGhostNeighboursFactorsToTheInverseDiagonal) {
    Model m;
    build_uniform_grid(m, 1, 1, 1.0f, 1.0f);
    m.sys.nsolv = MatrixSolver::gmres;
    // All four faces of the single cell lead to ghost cells, so the row is its diagonal alone.
    // Here ap = 4 x 0.5 - (-2) = 4.
    for (int k = 1; k <= 4; ++k) m.sys.acoef(1, k) = 0.5f;
    m.sys.sp(1) = -2.0f;
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    factor_ilut(m, 1);
    // The stored diagonal is the inverse pivot, 1 / 4.
    EXPECT_EQ(m.solver.ilu.ilu_alu(1), 1.0 / 4.0);
    // Equal pointers mean the row stores no off-diagonal entry.
    EXPECT_EQ(m.solver.ilu.ilu_jlu(2), m.solver.ilu.ilu_jlu(1));
}

TEST(Ilut, ZeroPivotIsReplacedAndAnEmptyRowGetsAnInfiniteInverse) {
    // Three cells in a row. Cell 1: ap 1, no coupling to cell 2. Cell 2: ap 0 and its west
    // neighbour only, so its pivot stays 0 after elimination. Cell 3: every coefficient 0.
    Model m;
    build_uniform_grid(m, 3, 1, 1.0f, 1.0f);
    m.sys.nsolv = MatrixSolver::gmres;
    // With sp(1) = -1 and no face coefficients, ap(1) = 1.
    m.sys.sp(1) = -1.0f;
    m.sys.acoef(2, 4) = 0.4f;  // west face of cell 2, towards cell 1
    m.sys.sp(2) = 0.4f;        // ap(2) = 0.4 - 0.4 = 0
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    const Array1<float> ap = plain_diagonal(m);
    ASSERT_EQ(ap(2), 0.0f);
    ASSERT_EQ(ap(3), 0.0f);
    fill_csr_values(m, ap);
    // Row 2 has a zero pivot but no upper entry large enough to swap in. Row 3's coefficients are
    // all zero, so its tnorm is 0.
    factor_ilut(m, 3);
    // tnorm is the mean magnitude of the row's stored entries: 0.4 over three entries.
    const float tnorm = 0.4f / 3.0f;  // row 2: -0.4, 0 and 0 towards cell 3
    // 0.0011 x tnorm in double: one unit in the last place above what the single-precision drop
    // tolerance 0.001f plus 0.0001 would give for this row.
    const float pivot = static_cast<float>(0.0011 * static_cast<double>(tnorm));
    EXPECT_FALSE(m.solver.ilu.columns_exchanged);
    // Row 1 has no coupling, so its inverse pivot is 1 / ap(1).
    EXPECT_EQ(m.solver.ilu.ilu_alu(1), 1.0);
    // The zero pivot is replaced by zero_pivot x tnorm, and its inverse is stored.
    EXPECT_EQ(m.solver.ilu.ilu_alu(2), 1.0 / static_cast<double>(pivot));
    // For row 3, tnorm = 0, so the replacement pivot is also 0 and its inverse in double is
    // infinite.
    EXPECT_TRUE(std::isinf(m.solver.ilu.ilu_alu(3)));
}

TEST(Ilut, ZeroDiagonalWithAnUpperEntryExchangesColumns) {
    Model m;
    build_uniform_grid(m, 2, 1, 1.0f, 1.0f);
    m.sys.nsolv = MatrixSolver::gmres;
    // Cell 1 couples east to cell 2 with a matrix entry of -0.3.
    m.sys.acoef(1, 2) = 0.3f;  // east face of cell 1 towards cell 2
    m.sys.sp(1) = 0.3f;        // ap(1) = 0
    m.sys.sp(2) = -1.0f;
    allocate_sparse_matrix(m);
    build_csr_pattern(m);
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    factor_ilut(m, 2);
    // Any nonzero upper entry beats a zero diagonal, since |w| x permtol > 0. Column 2 therefore
    // takes the pivot.
    EXPECT_TRUE(m.solver.ilu.columns_exchanged);
    // The pivot is now the exchanged entry -0.3, held in float before it is inverted in double.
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
    // With no exchange, the permutation stays the identity.
    for (int j = 1; j <= m.grid.NCELLS; ++j) EXPECT_EQ(m.solver.ilu.iperm(j), j);
}

// A system whose row 5 couples to its upper neighbour 6 with more than twice its diagonal.
void fill_exchange_system(Model& m, Array1<float>& phi, unsigned seed) {
    // The 4 x 3 grid is numbered row by row from the south-west, so cell 5 starts the middle row.
    build_uniform_grid(m, 4, 3, 1.0f, 1.0f);
    fill_m_matrix_system(m, phi, seed, 1.0f, 0.0f, 0.0f, 0.0f);
    // Row 5 (west edge, middle row): slots N, E, S, W; east neighbour is cell 6.
    m.sys.acoef(5, 2) = 10.0f;
    // Since 10 x 0.5 = 5 > 2.5, cell 6's column takes row 5's pivot under permtol 0.5.
    m.sys.sp(5) = 10.5f;  // ap(5) = 13 - 10.5 = 2.5 < 10 / 2
}

TEST(IlutColumnExchange, KeepsThePatternAndMapsThePreconditionedVectorBack) {
    Model m;
    Array1<float> phi;
    fill_exchange_system(m, phi, 40u);
    allocate_sparse_matrix(m, exact_settings(m.grid.NCELLS));
    build_csr_pattern(m);
    // The column pattern is copied before factorising so it can be compared afterwards.
    const Array1<int> pattern = m.solver.csr.csr_ja;
    const Array1<float> ap = plain_diagonal(m);
    fill_csr_values(m, ap);
    factor_ilut(m, m.grid.NCELLS);
    EXPECT_TRUE(m.solver.ilu.columns_exchanged);
    // Position 5 of the permutation now holds original column 6.
    EXPECT_EQ(m.solver.ilu.iperm(5), 6);
    // The exchange renumbers only the factor's columns and leaves the matrix's column pattern as
    // built.
    EXPECT_EQ(m.solver.csr.csr_ja.store, pattern.store);
    EXPECT_LT(preconditioned_identity_error(m, ap), 2.0e-5f);
    // A second factorisation of the same pattern is the same exact inverse.
    fill_csr_values(m, ap);
    factor_ilut(m, m.grid.NCELLS);
    EXPECT_EQ(m.solver.csr.csr_ja.store, pattern.store);
    EXPECT_LT(preconditioned_identity_error(m, ap), 2.0e-5f);
}

// The factorisation written row by row as the threshold algorithm states it, one-based: the row
// in w/jw with back pointers, the smallest remaining L column found by a linear search and
// exchanged into place, the quick-split selections, the pivot test and the renumbering.
struct PlainFactor {
    // alu[1..n] holds the inverse pivots, and jlu[1..n+1] the row start pointers, with jlu[1] =
    // n+2. The L and U entries of each row follow, with their columns in jlu. ju[i] marks where
    // row i's U part begins.
    std::vector<double> alu;
    std::vector<int> jlu, ju;
};

// This reorders a[off+1..off+m], carrying ind along, so that the c entries of largest magnitude
// come first. It does nothing when c lies outside 1..m.
void plain_split(std::vector<float>& a, std::vector<int>& ind, int off, int m, int c) {
    if (c < 1 || c > m) return;
    int first = 1;
    int last = m;
    for (;;) {
        int mid = first;
        const float key = std::fabs(a[off + mid]);
        // This partitions around a[off+first], moving every larger magnitude in front of it.
        for (int j = first + 1; j <= last; ++j) {
            if (std::fabs(a[off + j]) > key) {
                ++mid;
                std::swap(a[off + mid], a[off + j]);
                std::swap(ind[off + mid], ind[off + j]);
            }
        }
        // The key moves to position mid. If mid is c, the first c entries are the largest;
        // otherwise only the side containing c is searched further.
        std::swap(a[off + mid], a[off + first]);
        std::swap(ind[off + mid], ind[off + first]);
        if (mid == c) return;
        if (mid > c) {
            last = mid - 1;
        } else {
            first = mid + 1;
        }
    }
}

PlainFactor plain_ilut(const SparseMatrix& a, int n, const IlutSettings& st) {
    PlainFactor f;
    // Slots 1..n+1 hold the pivots and pointers. Each row then stores at most lfil L entries and
    // lfil-1 U entries.
    const int cap = n + 2 + (2 * st.lfil) * n;
    f.alu.assign(cap + 1, 0.0);
    f.jlu.assign(cap + 1, 0);
    f.ju.assign(n + 1, 0);
    // w holds the working row: L values at 1..lenl, the diagonal at ii, U values from ii+1. jw
    // holds their columns in 1..n, and jw[n+col] points back to a column's position, with 0
    // meaning absent.
    std::vector<float> w(n + 2, 0.0f);
    std::vector<int> jw(2 * n + 1, 0), iperm(2 * n + 1, 0);
    int ju0 = n + 2;
    f.jlu[1] = ju0;
    // iperm[i] is the original column at position i, and iperm[n+c] the position of original
    // column c. Both start as the identity.
    for (int j = 1; j <= n; ++j) iperm[j] = iperm[n + j] = j;
    for (int ii = 1; ii <= n; ++ii) {
        const int j1 = a.csr_ia(ii), j2 = a.csr_ia(ii + 1) - 1;
        // The running sum is rounded to float at each step. tnorm is the mean magnitude of the
        // row.
        float tsum = 0;
        for (int p = j1; p <= j2; ++p)
            tsum = static_cast<float>(static_cast<double>(tsum) + std::fabs(a.csr_val(p)));
        const float tnorm = tsum / static_cast<float>(j2 - j1 + 1);
        int lenu = 1, lenl = 0;
        // The diagonal slot is always present, with value 0 until the row supplies one.
        jw[ii] = ii;
        w[ii] = 0;
        jw[n + ii] = ii;
        for (int p = j1; p <= j2; ++p) {
            // Columns are placed by their current position, so the exchanges made by earlier rows
            // apply.
            const int k = iperm[n + a.csr_ja(p)];
            const float t = static_cast<float>(a.csr_val(p));
            if (k < ii) {
                ++lenl;
                jw[lenl] = k;
                w[lenl] = t;
                jw[n + k] = lenl;
            } else if (k == ii) {
                w[ii] = t;
            } else {
                ++lenu;
                const int jpos = ii + lenu - 1;
                jw[jpos] = k;
                w[jpos] = t;
                jw[n + k] = jpos;
            }
        }
        int len = 0;
        // The smallest remaining L column is found by linear search each step, so rows are
        // eliminated in rising order even after fill-in adds smaller columns at the end.
        for (int jj = 1; jj <= lenl; ++jj) {
            int jrow = jw[jj], k = jj;
            for (int j = jj + 1; j <= lenl; ++j)
                if (jw[j] < jrow) {
                    jrow = jw[j];
                    k = j;
                }
            if (k != jj) {
                std::swap(jw[jj], jw[k]);
                // After the swap, both back pointers are set to their new positions.
                jw[n + jrow] = jj;
                jw[n + jw[k]] = k;
                std::swap(w[jj], w[k]);
            }
            jw[n + jrow] = 0;
            // The multiplier is the entry times row jrow's inverse pivot, which is already stored.
            const float fact = static_cast<float>(static_cast<double>(w[jj]) * f.alu[jrow]);
            // A multiplier of magnitude at most droptol is dropped before it updates the row. The
            // test is absolute, not scaled by tnorm.
            if (std::fabs(fact) <= st.droptol) continue;
            // Only row jrow's U part, from ju to the next row's start, updates the working row.
            for (int p = f.ju[jrow]; p <= f.jlu[jrow + 1] - 1; ++p) {
                const float s = static_cast<float>(static_cast<double>(fact) * f.alu[p]);
                const int j = iperm[n + f.jlu[p]];
                const int jpos = jw[n + j];
                // An updated column at or beyond ii goes to the U part and one before ii to the L
                // part. Each becomes new fill when its back pointer is 0.
                if (j >= ii) {
                    if (jpos == 0) {
                        ++lenu;
                        const int i = ii + lenu - 1;
                        jw[i] = j;
                        jw[n + j] = i;
                        w[i] = -s;
                    } else {
                        w[jpos] = w[jpos] - s;
                    }
                } else if (jpos == 0) {
                    ++lenl;
                    jw[lenl] = j;
                    jw[n + j] = lenl;
                    w[lenl] = -s;
                } else {
                    w[jpos] = w[jpos] - s;
                }
            }
            // Kept multipliers are packed at the front. len never passes jj, so no unprocessed
            // entry is overwritten.
            ++len;
            w[len] = fact;
            jw[len] = jrow;
        }
        // The U back pointers are cleared so the next row starts with all of them at zero.
        for (int k = 1; k <= lenu; ++k) jw[n + jw[ii + k - 1]] = 0;
        const int nl = std::min(len, st.lfil);
        // Only the lfil largest multipliers are kept for L. Their columns are stored in original
        // numbering until the final renumbering.
        plain_split(w, jw, 0, len, nl);
        for (int k = 1; k <= nl; ++k) {
            f.alu[ju0] = w[k];
            f.jlu[ju0] = iperm[jw[k]];
            ++ju0;
        }
        f.ju[ii] = ju0;
        len = 0;
        for (int k = 1; k <= lenu - 1; ++k) {
            // U entries are dropped relative to the row, at droptol x tnorm, and the survivors are
            // packed after the diagonal.
            if (std::fabs(w[ii + k]) > st.droptol * tnorm) {
                ++len;
                w[ii + len] = w[ii + k];
                jw[ii + len] = jw[ii + k];
            }
        }
        lenu = len + 1;
        // len counts the diagonal, so at most lfil-1 off-diagonal U entries remain.
        len = std::min(lenu, st.lfil);
        plain_split(w, jw, ii, lenu - 1, len);
        int imax = ii;
        float xmax = std::fabs(w[ii]);
        const float xmax0 = xmax;
        for (int k = ii + 1; k <= ii + len - 1; ++k) {
            // An entry takes the pivot only when its magnitude exceeds both the current maximum
            // and |diagonal| / permtol. With permtol 0.5, that means more than twice the diagonal.
            if (std::fabs(w[k]) > xmax && std::fabs(w[k]) * st.permtol > xmax0) {
                imax = k;
                xmax = std::fabs(w[k]);
            }
        }
        std::swap(w[ii], w[imax]);
        const int j = jw[imax];
        // Both directions of the permutation are updated for the two exchanged positions.
        std::swap(iperm[ii], iperm[j]);
        iperm[n + iperm[ii]] = ii;
        iperm[n + iperm[j]] = j;
        for (int k = ii + 1; k <= ii + len - 1; ++k) {
            f.jlu[ju0] = iperm[jw[k]];
            f.alu[ju0] = w[k];
            ++ju0;
        }
        // A zero pivot becomes zero_pivot x tnorm. For an all-zero row this is still 0, and the
        // inverse below is infinite.
        if (w[ii] == 0.0f) w[ii] = static_cast<float>(st.zero_pivot * static_cast<double>(tnorm));
        f.alu[ii] = 1.0 / static_cast<double>(w[ii]);
        f.jlu[ii + 1] = ju0;
    }
    // Every stored column is finally renumbered from original to permuted position.
    for (int p = f.jlu[1]; p <= f.jlu[n + 1] - 1; ++p) f.jlu[p] = iperm[n + f.jlu[p]];
    return f;
}

// The factor's every entry, bit for bit, is that of the row-by-row algorithm: with the default
// thresholds (dropping in both parts, fill-in beyond the limit), with a small fill limit, and
// with a column exchange, on a uniform and on a telescoping grid.
TEST(Ilut, EntriesAreThoseOfTheRowByRowAlgorithm) {
    struct Case {
        const char* name;
        int grid;  // 0 uniform, 1 telescoping, 2 the exchange system
        int lfil;
        float droptol;
    };
    // The thresholds of the four cases cover dropping in L and U, fill beyond a small limit, a
    // large fill limit on joint rows, and a column exchange.
    const Case cases[] = {{"uniform, GMRES thresholds", 0, 8, 0.001f},
                          {"uniform, fill 2, coarse drop", 0, 2, 0.05f},
                          {"telescoping, BiCGSTAB thresholds", 1, 35, 0.001f},
                          {"column exchange, fill 3", 2, 3, 0.001f}};
    for (const Case& c : cases) {
        Model m;
        Array1<float> phi;
        if (c.grid == 0) {
            build_uniform_grid(m, 23, 17, 2.0f, 3.0f);
            fill_m_matrix_system(m, phi, 7u, 1.0f, 0.5f, 0.25f, 0.01f);
        } else if (c.grid == 1) {
            build_telescoping_grid(m, 6, 5, 3.0f, {{2, 2}, {3, 2}, {2, 3}, {4, 4}});
            fill_m_matrix_system(m, phi, 11u, 1.0f, 0.5f, 0.25f, 0.01f);
        } else {
            fill_exchange_system(m, phi, 40u);
        }
        // The GMRES defaults supply permtol and zero_pivot, and each case overrides the fill limit
        // and drop tolerance.
        IlutSettings st = ilut_settings_for(MatrixSolver::gmres);
        st.lfil = c.lfil;
        st.droptol = c.droptol;
        allocate_sparse_matrix(m, st);
        build_csr_pattern(m);
        const Array1<float> ap = plain_diagonal(m);
        fill_csr_values(m, ap);
        const int n = m.grid.NCELLS;
        // The reference comes from the same matrix values that factor_ilut reads.
        const PlainFactor want = plain_ilut(m.solver.csr, n, st);
        // Twice: the second factorisation starts from the work arrays the first left.
        for (int round = 1; round <= 2; ++round) {
            factor_ilut(m, n);
            const IluFactor& f = m.solver.ilu;
            ASSERT_EQ(f.ilu_jlu(n + 1), want.jlu[n + 1]) << c.name;
            for (int p = 1; p < want.jlu[n + 1]; ++p) {
                // Position n+1 holds only the end pointer, checked above, and plain_ilut never
                // writes its value slot.
                if (p == n + 1) continue;
                // Comparing the bit patterns catches any rounding difference, including a
                // different order of float and double operations.
                ASSERT_EQ(std::bit_cast<std::uint64_t>(f.ilu_alu(p)),
                          std::bit_cast<std::uint64_t>(want.alu[p]))
                    << c.name << ", position " << p;
                ASSERT_EQ(f.ilu_jlu(p), want.jlu[p]) << c.name << ", position " << p;
            }
            for (int i = 1; i <= n; ++i) ASSERT_EQ(f.ilu_ju(i), want.ju[i]) << c.name;
            // Only the exchange system has an entry passing the permtol test.
            EXPECT_EQ(f.columns_exchanged, c.grid == 2) << c.name;
        }
    }
}

TEST(IlutColumnExchange, SecondKrylovSolveOnTheSamePatternIsStillRight) {
    for (MatrixSolver s : {MatrixSolver::gmres, MatrixSolver::bicgstab}) {
        Model m;
        Array1<float> phi;
        fill_exchange_system(m, phi, 41u);
        m.sys.nsolv = s;
        // Each equation index gets 30 sweeps, and relaxation 1 leaves the solution unscaled.
        m.sys.nsweep = {0, 30, 30, 30, 30, 30};
        m.sys.relax = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        m.settings.grav = grav_default;
        for (int round = 1; round <= 2; ++round) {
            if (round == 2) {
                // New values on the same pattern: another right-hand side and boundary values.
                fill_m_matrix_system(m, phi, 77u, 1.0f, 0.0f, 0.0f, 0.0f);
                // The refill resets row 5, so its strong east coupling is set again and the
                // exchange recurs on the second solve.
                m.sys.acoef(5, 2) = 10.0f;
                m.sys.sp(5) = 10.5f;
            }
            // The direct reference is taken before the solve, which overwrites phi.
            const std::vector<double> ref = dense_direct_solve(m, phi);
            const SolverReport rep = solve_transport_equation(m, phi, 1);
            EXPECT_TRUE(rep.converged) << "solver " << static_cast<int>(s) << " round " << round;
            EXPECT_TRUE(m.solver.ilu.columns_exchanged);
            double scale = 0;
            for (double v : ref) scale = std::max(scale, std::fabs(v));
            // The tolerance is 1 % of the largest reference magnitude, so cells near zero are
            // judged on the field's scale.
            for (int i = 1; i <= m.grid.NCELLS; ++i)
                EXPECT_NEAR(phi(i), ref[static_cast<size_t>(i - 1)], 1.0e-2 * scale)
                    << "solver " << static_cast<int>(s) << " round " << round << " cell " << i;
        }
    }
}

}  // namespace
}  // namespace zan
