// The cell system of the active cells as a compressed sparse-row matrix, and its incomplete LU
// factorisation with dual threshold dropping and column pivoting (ILUTP).
//
// Row j of A is cell j: its lower neighbours (numbered below j), the diagonal ap(j), its upper
// neighbours (above j, up to NCELLS), off-diagonals -acoef of the face towards each neighbour.
// Faces towards ghost cells are not in the matrix; their coefficients enter only ap.
//
// The factor keeps, per row, at most lfil multipliers of L (largest in magnitude, those above
// droptol) and at most lfil - 1 entries of U besides the diagonal (largest, those above droptol
// times the row's mean magnitude). When an entry of U exceeds the diagonal by more than 1/permtol
// the two columns are exchanged; the factor then belongs to A Q (Q the column exchange), and the
// preconditioner returns Q (L U)^-1 y, which approximates A^-1 y in the cell numbering.
#include "flow/sparse_matrix.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "flow/level_order.h"
#include "run/model.h"

namespace zan {
namespace {

bool uses_krylov(MatrixSolver s) {
    switch (s) {
        case MatrixSolver::gauss_seidel:
        case MatrixSolver::sor:
            return false;
        case MatrixSolver::bicgstab:
        case MatrixSolver::gmres:
            return true;
    }
    return false;
}

// Quick-split of the m entries a[0..m-1] with their companions ind[0..m-1]: rearranges them so
// that the entry at position c (1-based) has |a| no larger than those before it and no smaller
// than those after it.
void quick_split(float* a, int* ind, int m, int c) {
    if (c < 1 || c > m) return;
    int first = 1;
    int last = m;
    for (;;) {
        int mid = first;
        const float key = std::fabs(a[mid - 1]);
        for (int j = first + 1; j <= last; ++j) {
            if (std::fabs(a[j - 1]) > key) {
                ++mid;
                std::swap(a[mid - 1], a[j - 1]);
                std::swap(ind[mid - 1], ind[j - 1]);
            }
        }
        std::swap(a[mid - 1], a[first - 1]);
        std::swap(ind[mid - 1], ind[first - 1]);
        if (mid == c) return;
        if (mid > c) {
            last = mid - 1;
        } else {
            first = mid + 1;
        }
    }
}

}  // namespace

IlutSettings ilut_settings_for(MatrixSolver nsolv) {
    IlutSettings s;
    s.lfil = nsolv == MatrixSolver::gmres ? 8 : 35;
    s.droptol = 0.001f;
    s.permtol = 0.5f;
    s.zero_pivot = 0.0011;
    return s;
}

namespace {

void size_workspace(Model& m, bool krylov, const IlutSettings& settings) {
    const CellGrid& g = m.grid;
    SolverWorkspace& ws = m.solver;
    const int n = std::max(g.NCELLS, 0);
    const int nd = std::max(g.NCELLSD, 0);
    ws.ncells = n;
    ws.ncellsd = nd;
    ws.ap.resize(n, 0.0f);
    ws.krylov = krylov;
    ws.allocated = true;
    ws.level_block = level_block_size(g);
    order_sweep_cells(m);
    if (!krylov) return;

    // Matrix: one diagonal per row and at most one entry per face to an active cell.
    int nnz = n;
    for (int j = 1; j <= n; ++j) {
        for (int k = 1; k <= g.ncface(j); ++k) {
            const int nb = g.nbcell(j, k);
            if (nb >= 1 && nb <= n && nb != j) ++nnz;
        }
    }
    SparseMatrix& a = ws.csr;
    a.nrows = n;
    a.patterned = false;
    a.csr_val.resize(nnz, 0.0);
    a.csr_ja.resize(nnz, 0);
    a.csr_ia.resize(n + 1, 1);
    a.nlower.resize(n, 0);
    a.nupper.resize(n, 0);
    a.lower_slot.resize(n, kMaxFaces, 0);
    a.upper_slot.resize(n, kMaxFaces, 0);
    a.csr_src.resize(nnz, 0);
    a.acoef_extent = 0;

    // Factor: n + 1 positions of diagonals and row starts, then at most lfil L entries and
    // lfil - 1 U entries per row (never more than the row has columns).
    IluFactor& f = ws.ilu;
    f.settings = settings;
    // Every row keeps at least its diagonal: a fill limit below 1 would size the factor smaller
    // than its n diagonals.
    f.settings.lfil = std::max(settings.lfil, 1);
    const int lfil = f.settings.lfil;
    const long long per_row = std::min<long long>(lfil, n) + std::min<long long>(lfil - 1, n);
    const long long cap = static_cast<long long>(n) + 1 + per_row * n + 1;
    f.ilu_alu.resize(static_cast<int>(cap), 0.0);
    f.ilu_jlu.resize(static_cast<int>(cap), 0);
    f.ilu_ju.resize(n, 0);
    f.iperm.resize(2 * n, 0);
    for (int j = 1; j <= n; ++j) {
        f.iperm(j) = j;
        f.iperm(n + j) = j;
    }
    f.columns_exchanged = false;
    f.lower_terms.resize(static_cast<int>(std::min<long long>(lfil, n) * n), FactorTerm{});
    f.upper_terms.resize(static_cast<int>(std::min<long long>(lfil - 1, n) * n), FactorTerm{});
    f.lower_end.resize(n, 0);
    f.upper_end.resize(n, 0);
    f.upper_diag.resize(n, 0.0);
    f.fwd_order.resize(n, 0);
    f.bwd_order.resize(n, 0);
    for (int j = 1; j <= n; ++j) {
        f.fwd_order(j) = j;
        f.bwd_order(j) = j;
    }
    f.row_norm.resize(n, 0.0f);
    f.w.resize(n + 1, 0.0f);
    f.jw.resize(2 * n, 0);
    f.row_level.resize(n, 0);
    f.level_block = ws.level_block;
    f.level_count.resize(f.level_block + 1, 0);
    f.xperm.resize(n, 0.0f);

    KrylovVectors& kv = ws.kv;
    for (Array1<float>& b : kv.basis) b.resize(n, 0.0f);
    kv.z.resize(nd, 0.0f);
    kv.u.resize(n, 0.0f);
    for (Array1<float>* v : {&kv.r, &kv.rhat, &kv.p, &kv.v, &kv.t}) v->resize(n, 0.0f);
    kv.y.resize(nd, 0.0f);
}

}  // namespace

void allocate_sparse_matrix(Model& m) {
    size_workspace(m, uses_krylov(m.sys.nsolv), ilut_settings_for(m.sys.nsolv));
}

void allocate_sparse_matrix(Model& m, const IlutSettings& settings) {
    size_workspace(m, true, settings);
}

namespace {

// Among the face slots 1..ncface(j), the one whose neighbour has the smallest number in
// (after, below); 0 when there is none. One pass of the selection that orders a row.
int next_neighbour_slot(const CellGrid& g, int j, int after, int below) {
    int pick = 0;
    int pick_slot = 0;
    for (int k = 1; k <= g.ncface(j); ++k) {
        const int nb = g.nbcell(j, k);
        if (nb > after && nb < below && (pick == 0 || nb < pick)) {
            pick = nb;
            pick_slot = k;
        }
    }
    return pick_slot;
}

}  // namespace

void build_csr_pattern(Model& m) {
    const CellGrid& g = m.grid;
    SparseMatrix& a = m.solver.csr;
    const int n = a.nrows;
    int pos = 1;
    a.csr_ia(1) = 1;
    for (int j = 1; j <= n; ++j) {
        // Lower entries: repeatedly the smallest neighbour number below j above the last pick.
        int count = 0;
        int last = 0;
        for (int k = next_neighbour_slot(g, j, last, j); k != 0;
             k = next_neighbour_slot(g, j, last, j)) {
            last = g.nbcell(j, k);
            a.lower_slot(j, ++count) = k;
            a.csr_ja(pos++) = last;
        }
        a.nlower(j) = count;
        a.csr_ja(pos++) = j;
        // Upper entries: likewise above j and at most NCELLS (ghost cells are not unknowns).
        count = 0;
        last = j;
        for (int k = next_neighbour_slot(g, j, last, n + 1); k != 0;
             k = next_neighbour_slot(g, j, last, n + 1)) {
            last = g.nbcell(j, k);
            a.upper_slot(j, ++count) = k;
            a.csr_ja(pos++) = last;
        }
        a.nupper(j) = count;
        a.csr_ia(j + 1) = a.csr_ia(j) + a.nlower(j) + 1 + a.nupper(j);
    }
    // The flat map of the fill: position of acoef(j, slot) in acoef's storage for each entry.
    const int na = m.sys.acoef.extent1();
    a.acoef_extent = na;
    for (int j = 1; j <= n; ++j) {
        const int p0 = a.csr_ia(j);
        for (int k = 1; k <= a.nlower(j); ++k)
            a.csr_src(p0 + k - 1) = (j - 1) + (a.lower_slot(j, k) - 1) * na;
        a.csr_src(p0 + a.nlower(j)) = 0;  // the diagonal comes from ap
        for (int k = 1; k <= a.nupper(j); ++k)
            a.csr_src(p0 + a.nlower(j) + k) = (j - 1) + (a.upper_slot(j, k) - 1) * na;
    }
    a.patterned = true;
}

void ensure_solver_workspace(Model& m) {
    SolverWorkspace& ws = m.solver;
    const bool krylov = uses_krylov(m.sys.nsolv);
    const bool fits = ws.allocated && ws.ncells == m.grid.NCELLS && ws.ncellsd == m.grid.NCELLSD &&
                      (ws.krylov || !krylov);
    if (!fits) allocate_sparse_matrix(m);
    // A matrix sized but not yet patterned would factor empty rows: pattern it once here (and
    // again should the coefficient array have been laid out anew).
    if (ws.krylov && (!ws.csr.patterned || ws.csr.acoef_extent != m.sys.acoef.extent1()))
        build_csr_pattern(m);
}

void fill_csr_values(Model& m, const Array1<float>& ap) {
    SparseMatrix& a = m.solver.csr;
    assert(a.acoef_extent == m.sys.acoef.extent1());
    const float* acoef = m.sys.acoef.data();
    const int* src = a.csr_src.data();
    const int* ia = a.csr_ia.data();
    const int* nlower = a.nlower.data();
    double* val = a.csr_val.data();
    // Zero-based positions: row j (1-based) holds [ia(j) - 1, ia(j + 1) - 1), its diagonal at
    // ia(j) - 1 + nlower(j).
    for (int j = 1; j <= a.nrows; ++j) {
        const int p0 = ia[j - 1] - 1;
        const int pd = p0 + nlower[j - 1];
        const int p1 = ia[j] - 1;
        for (int p = p0; p < pd; ++p) val[p] = static_cast<double>(-acoef[src[p]]);
        val[pd] = static_cast<double>(ap(j));
        for (int p = pd + 1; p < p1; ++p) val[p] = static_cast<double>(-acoef[src[p]]);
    }
}

int factor_ilut(Model& m, int n) {
    const SparseMatrix& a = m.solver.csr;
    IluFactor& f = m.solver.ilu;
    const int lfil = f.settings.lfil;
    const float droptol = f.settings.droptol;
    const float permtol = f.settings.permtol;
    const double zero_pivot = f.settings.zero_pivot;
    Array1<double>& alu = f.ilu_alu;
    Array1<int>& jlu = f.ilu_jlu;
    Array1<int>& ju = f.ilu_ju;
    Array1<int>& iperm = f.iperm;
    Array1<float>& w = f.w;
    Array1<int>& jw = f.jw;
    Array1<float>& row_norm = f.row_norm;

    // Mean magnitude of every row: sum in single precision, each term added in double.
    for (int ii = 1; ii <= n; ++ii) {
        const int j1 = a.csr_ia(ii);
        const int j2 = a.csr_ia(ii + 1) - 1;
        float tsum = 0;
        for (int p = j1; p <= j2; ++p)
            tsum = static_cast<float>(static_cast<double>(tsum) + std::fabs(a.csr_val(p)));
        row_norm(ii) = tsum / static_cast<float>(j2 - j1 + 1);
    }

    int ju0 = n + 2;
    jlu(1) = ju0;
    for (int j = 1; j <= n; ++j) {
        jw(n + j) = 0;
        iperm(j) = j;
        iperm(n + j) = j;
    }
    // Until the first column exchange iperm is the identity and its look-ups are skipped.
    bool exchanged = false;
    const int block = std::max(f.level_block, 1);
    int block_start = 1;

    for (int ii = 1; ii <= n; ++ii) {
        const int j1 = a.csr_ia(ii);
        const int j2 = a.csr_ia(ii + 1) - 1;
        const float tnorm = row_norm(ii);

        // Unpack the row into w: L part at 1..lenl, diagonal at ii, U part from ii+1 on;
        // jw(n+c) points to the position of factor column c in the row. The L part is kept in
        // increasing column order, so that its elimination order is its position order.
        int lenu = 1;
        int lenl = 0;
        jw(ii) = ii;
        w(ii) = 0.0f;
        jw(n + ii) = ii;
        for (int p = j1; p <= j2; ++p) {
            const int c = a.csr_ja(p);
            const int k = exchanged ? iperm(n + c) : c;
            const float t = static_cast<float>(a.csr_val(p));
            if (k < ii) {
                int pos = ++lenl;
                for (; pos > 1 && jw(pos - 1) > k; --pos) {
                    jw(pos) = jw(pos - 1);
                    w(pos) = w(pos - 1);
                    jw(n + jw(pos)) = pos;
                }
                jw(pos) = k;
                w(pos) = t;
                jw(n + k) = pos;
            } else if (k == ii) {
                w(ii) = t;
            } else {
                ++lenu;
                const int jpos = ii + lenu - 1;
                jw(jpos) = k;
                w(jpos) = t;
                jw(n + k) = jpos;
            }
        }

        // Eliminate the L part in increasing column order, fill-in included: position jj holds
        // the smallest column not yet eliminated, and a fill-in column is placed in order among
        // those after it.
        int len = 0;
        for (int jj = 1; jj <= lenl; ++jj) {
            const int jrow = jw(jj);
            jw(n + jrow) = 0;

            const float fact = static_cast<float>(static_cast<double>(w(jj)) * alu(jrow));
            if (std::fabs(fact) <= droptol) continue;

            const int pend = jlu(jrow + 1);
            for (int p = ju(jrow); p < pend; ++p) {
                const float s = static_cast<float>(static_cast<double>(fact) * alu(p));
                const int j = exchanged ? iperm(n + jlu(p)) : jlu(p);
                const int jpos = jw(n + j);
                if (jpos != 0) {
                    w(jpos) = w(jpos) - s;
                } else if (j >= ii) {
                    ++lenu;
                    const int i = ii + lenu - 1;
                    jw(i) = j;
                    jw(n + j) = i;
                    w(i) = -s;
                } else {
                    int pos = ++lenl;
                    for (; pos - 1 > jj && jw(pos - 1) > j; --pos) {
                        jw(pos) = jw(pos - 1);
                        w(pos) = w(pos - 1);
                        jw(n + jw(pos)) = pos;
                    }
                    jw(pos) = j;
                    jw(n + j) = pos;
                    w(pos) = -s;
                }
            }
            ++len;
            w(len) = fact;
            jw(len) = jrow;
        }

        // Clear the back pointers of the U part.
        for (int k = 1; k <= lenu; ++k) jw(n + jw(ii + k - 1)) = 0;

        // L part: the min(len, lfil) largest multipliers, stored in original column numbers.
        const int nl = std::min(len, lfil);
        quick_split(w.data(), jw.data(), len, nl);
        for (int k = 1; k <= nl; ++k) {
            assert(ju0 <= alu.size());
            alu(ju0) = static_cast<double>(w(k));
            jlu(ju0) = exchanged ? iperm(jw(k)) : jw(k);
            ++ju0;
        }
        ju(ii) = ju0;

        // U part: drop small entries, keep the lfil - 1 largest.
        len = 0;
        const float utol = droptol * tnorm;
        for (int k = 1; k <= lenu - 1; ++k) {
            if (std::fabs(w(ii + k)) > utol) {
                ++len;
                w(ii + len) = w(ii + k);
                jw(ii + len) = jw(ii + k);
            }
        }
        lenu = len + 1;
        len = std::min(lenu, lfil);
        quick_split(w.data() + ii, jw.data() + ii, lenu - 1, len);

        // Column exchange: the largest U entry replaces the diagonal when it exceeds it by
        // more than 1/permtol.
        int imax = ii;
        float xmax = std::fabs(w(ii));
        const float xmax0 = xmax;
        for (int k = ii + 1; k <= ii + len - 1; ++k) {
            const float t = std::fabs(w(k));
            if (t > xmax && t * permtol > xmax0) {
                imax = k;
                xmax = t;
            }
        }
        if (imax != ii) {
            std::swap(w(ii), w(imax));
            const int j = jw(imax);
            std::swap(iperm(ii), iperm(j));
            iperm(n + iperm(ii)) = ii;
            iperm(n + iperm(j)) = j;
            exchanged = true;
        }

        // U's off-diagonal entries, in original column numbers.
        for (int k = ii + 1; k <= ii + len - 1; ++k) {
            assert(ju0 <= alu.size());
            jlu(ju0) = exchanged ? iperm(jw(k)) : jw(k);
            alu(ju0) = static_cast<double>(w(k));
            ++ju0;
        }

        // A zero pivot becomes 0.0011 times the row's mean magnitude (product in double).
        if (w(ii) == 0.0f) w(ii) = static_cast<float>(zero_pivot * static_cast<double>(tnorm));
        alu(ii) = 1.0 / static_cast<double>(w(ii));
        jlu(ii + 1) = ju0;

        // A block complete: its rows in the solves' orders, while they are in cache. An
        // exchange renumbers the columns of rows already done, so after one the blocks are
        // ordered once the factor is complete.
        if (ii - block_start + 1 == block || ii == n) {
            if (!exchanged) order_factor_block(f, block_start, ii);
            block_start = ii + 1;
        }
    }

    // The factor's columns in the exchanged numbering.
    f.columns_exchanged = exchanged;
    if (exchanged) {
        for (int p = jlu(1); p <= jlu(n + 1) - 1; ++p) jlu(p) = iperm(n + jlu(p));
        order_factor_rows(f, n);
    }
    f.nrows = n;
    return 0;
}

void apply_ilut_preconditioner(Model& m, int n, const Array1<float>& y, Array1<float>& x) {
    IluFactor& f = m.solver.ilu;
    assert(n == f.nrows && n <= y.size() && n <= x.size() && n + 1 <= f.ilu_jlu.size());
    // Zero-based views of the one-based arrays. The rows go in the level orders of the factor,
    // their entries read from the copies made in those orders; each row's terms are subtracted
    // in its own order, each product formed in double from the entry's value, and the running
    // value of x(i) kept in a local (no entry of row i refers to column i itself).
    const int* fwd = f.fwd_order.data();
    const int* bwd = f.bwd_order.data();
    const FactorTerm* lower = f.lower_terms.data();
    const FactorTerm* upper = f.upper_terms.data();
    const int* lower_end = f.lower_end.data();
    const int* upper_end = f.upper_end.data();
    const double* upper_diag = f.upper_diag.data();
    const float* yv = y.data();
    float* xv = x.data();
    // Forward solve with the unit lower factor.
    int p = 0;
    for (int q = 0; q < n; ++q) {
        const int i = fwd[q] - 1;
        float xi = yv[i];
        for (const int pe = lower_end[q]; p < pe; ++p)
            xi = static_cast<float>(static_cast<double>(xi) -
                                    static_cast<double>(lower[p].value) *
                                        static_cast<double>(xv[lower[p].col]));
        xv[i] = xi;
    }
    // Backward solve with the upper factor and its inverted diagonal, the blocks from the last.
    const int block = std::max(f.level_block, 1);
    for (int b0 = n > 0 ? (n - 1) / block * block : 0; b0 >= 0 && n > 0; b0 -= block) {
        const int b1 = std::min(n, b0 + block);
        p = b0 > 0 ? upper_end[b0 - 1] : 0;
        for (int q = b0; q < b1; ++q) {
            const int i = bwd[q] - 1;
            float xi = xv[i];
            for (const int pe = upper_end[q]; p < pe; ++p)
                xi = static_cast<float>(static_cast<double>(xi) -
                                        static_cast<double>(upper[p].value) *
                                            static_cast<double>(xv[upper[p].col]));
            xv[i] = static_cast<float>(upper_diag[q] * static_cast<double>(xi));
        }
    }
    // x is in the factor's column numbering; factor column j is cell iperm(j).
    if (f.columns_exchanged) {
        Array1<float>& tmp = f.xperm;
        for (int j = 1; j <= n; ++j) tmp(j) = x(j);
        for (int j = 1; j <= n; ++j) x(f.iperm(j)) = tmp(j);
    }
}

}  // namespace zan
