// Level orders of the Gauss-Seidel sweeps and of the triangular solves of the incomplete factor.
//
// Gauss-Seidel levels of a Cartesian grid of 4 x 3 cells numbered row by row from the
// south-west (one block; a cell's level is one more than those of its west and south
// neighbours), and the sweep order of the cell numbers that follows:
//
//   row 3:  2  3  4  5
//   row 2:  1  2  3  4        1 | 2 5 | 3 6 9 | 4 7 10 | 8 11 | 12
//   row 1:  0  1  2  3
#include "flow/level_order.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "run/model.h"

namespace zan {
namespace {

// Writes rows first..last (level of row r in level[r - 1], 0..top) to out[0..], level by level,
// within a level in increasing row number (decreasing when `descending`). count holds top + 1.
void place_by_level(const int* level, int first, int last, int top, bool descending, int* count,
                    int* out) {
    for (int l = 0; l <= top; ++l) count[l] = 0;
    for (int r = first; r <= last; ++r) ++count[level[r - 1]];
    int start = 0;
    for (int l = 0; l <= top; ++l) {
        const int c = count[l];
        count[l] = start;
        start += c;
    }
    if (descending) {
        for (int r = last; r >= first; --r) out[count[level[r - 1]]++] = r;
    } else {
        for (int r = first; r <= last; ++r) out[count[level[r - 1]]++] = r;
    }
}

// Appends the entries at positions first..last (one-based) of the factor's alu and jlu to terms
// from terms[next] on, and returns the position after them.
int copy_terms(const double* alu, const int* jlu, int first, int last, MatrixTerm* terms,
               int next) {
    for (int p = first; p <= last; ++p) {
        const double v = alu[p - 1];
        assert(v != v || static_cast<double>(static_cast<float>(v)) == v);
        terms[next++] = MatrixTerm{static_cast<float>(v), jlu[p - 1] - 1};
    }
    return next;
}

}  // namespace

int level_block_size(const CellGrid& g) {
    const int n = g.NCELLS;
    int band = 0;
    for (int i = 1; i <= n; ++i) {
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int j = g.nbcell(i, k);
            if (j >= 1 && j <= n) band = std::max(band, j > i ? j - i : i - j);
        }
    }
    const long long rows = std::max<long long>(kLevelBlockMin, 16LL * band);
    return static_cast<int>(std::max<long long>(1, std::min<long long>(rows, n)));
}

void order_sweep_cells(Model& m) {
    const CellGrid& g = m.grid;
    SolverWorkspace& ws = m.solver;
    const int n = std::max(g.NCELLS, 0);
    ws.sweep_order.resize(n, 0);
    ws.sweep_change.resize(n, 0.0f);
    int terms = 0;
    for (int i = 1; i <= n; ++i) terms += g.ncface(i);
    ws.sweep_terms.resize(terms, MatrixTerm{});
    ws.sweep_end.resize(n, 0);
    ws.sweep_su.resize(n, 0.0f);
    ws.sweep_diag.resize(n, 0.0f);
    std::vector<int> level(static_cast<size_t>(n), 0);
    const int block = std::max(ws.level_block, 1);
    std::vector<int> count(static_cast<size_t>(block) + 1, 0);
    for (int b0 = 1; b0 <= n; b0 += block) {
        const int b1 = std::min(n, b0 + block - 1);
        int top = 0;
        for (int i = b0; i <= b1; ++i) {
            // After the lower neighbours of the block (their new values are read) ...
            int lev = level[static_cast<size_t>(i - 1)];
            for (int k = 1; k <= g.ncface(i); ++k) {
                const int j = g.nbcell(i, k);
                if (j >= b0 && j < i) lev = std::max(lev, level[static_cast<size_t>(j - 1)] + 1);
            }
            level[static_cast<size_t>(i - 1)] = lev;
            top = std::max(top, lev);
            // ... and before the higher ones (their old values are read).
            for (int k = 1; k <= g.ncface(i); ++k) {
                const int j = g.nbcell(i, k);
                if (j > i && j <= b1) {
                    int& lj = level[static_cast<size_t>(j - 1)];
                    lj = std::max(lj, lev + 1);
                }
            }
        }
        place_by_level(level.data(), b0, b1, top, false, count.data(),
                       ws.sweep_order.data() + (b0 - 1));
    }
}

void order_factor_block(IluFactor& f, int b0, int b1) {
    const int* jlu = f.ilu_jlu.data();
    const int* ju = f.ilu_ju.data();
    const double* alu = f.ilu_alu.data();
    int* level = f.row_level.data();
    int* count = f.level_count.data();
    // Forward solve: row i reads the rows of its L entries, all numbered below i.
    int top = 0;
    for (int i = b0; i <= b1; ++i) {
        int lev = 0;
        for (int p = jlu[i - 1]; p < ju[i - 1]; ++p) {
            const int c = jlu[p - 1];
            if (c >= b0 && c < i) lev = std::max(lev, level[c - 1] + 1);
        }
        level[i - 1] = lev;
        top = std::max(top, lev);
    }
    int* order = f.fwd_order.data() + (b0 - 1);
    place_by_level(level, b0, b1, top, false, count, order);
    int next = b0 > 1 ? f.lower_end(b0 - 1) : 0;
    for (int q = b0 - 1; q < b1; ++q) {
        const int i = f.fwd_order.data()[q];
        next = copy_terms(alu, jlu, jlu[i - 1], ju[i - 1] - 1, f.lower_terms.data(), next);
        f.lower_end.data()[q] = next;
    }
    // Backward solve: row i reads the rows of its U entries, all numbered above i.
    top = 0;
    for (int i = b1; i >= b0; --i) {
        int lev = 0;
        for (int p = ju[i - 1]; p < jlu[i]; ++p) {
            const int c = jlu[p - 1];
            if (c > i && c <= b1) lev = std::max(lev, level[c - 1] + 1);
        }
        level[i - 1] = lev;
        top = std::max(top, lev);
    }
    order = f.bwd_order.data() + (b0 - 1);
    place_by_level(level, b0, b1, top, true, count, order);
    next = b0 > 1 ? f.upper_end(b0 - 1) : 0;
    for (int q = b0 - 1; q < b1; ++q) {
        const int i = f.bwd_order.data()[q];
        next = copy_terms(alu, jlu, ju[i - 1], jlu[i] - 1, f.upper_terms.data(), next);
        f.upper_end.data()[q] = next;
        f.upper_diag.data()[q] = alu[i - 1];
    }
}

void order_factor_rows(IluFactor& f, int n) {
    const int block = std::max(f.level_block, 1);
    for (int b0 = 1; b0 <= n; b0 += block) order_factor_block(f, b0, std::min(n, b0 + block - 1));
}

}  // namespace zan
