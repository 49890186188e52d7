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
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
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
    f.lower_terms.resize(static_cast<int>(std::min<long long>(lfil, n) * n), MatrixTerm{});
    f.upper_terms.resize(static_cast<int>(std::min<long long>(lfil - 1, n) * n), MatrixTerm{});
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
    f.wl.resize(n, 0.0f);
    f.l_pending.resize((n + 63) / 64 + 1, 0);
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

namespace {

// The arrays of one factorisation as zero-based views of the one-based arrays: element p of an
// array is at [p - 1].
struct IlutArrays {
    int n = 0;
    int lfil = 0;
    float droptol = 0;
    float permtol = 0;
    double zero_pivot = 0;
    const double* val = nullptr;  // the matrix
    const int* ja = nullptr;
    const int* ia = nullptr;
    const float* row_norm = nullptr;
    double* alu = nullptr;  // the factor
    int* jlu = nullptr;
    int* ju = nullptr;
    int* iperm = nullptr;
    float* w = nullptr;   // the row's diagonal and U part from ii on, the kept multipliers from 1
    int* jw = nullptr;    // their columns; jw[n + c - 1] the position of U column c in the row
    float* wl = nullptr;  // the row's L part by column
    std::uint64_t* lpend = nullptr;  // bit c - 1: column c of the L part not yet eliminated
};

bool l_pending(const std::uint64_t* bits, int c) {
    return (bits[(c - 1) >> 6] >> ((c - 1) & 63)) & 1u;
}

void flip_l_pending(std::uint64_t* bits, int c) {
    bits[(c - 1) >> 6] ^= std::uint64_t{1} << ((c - 1) & 63);
}

// The smallest pending column from `from` on; one must exist.
int next_l_pending(const std::uint64_t* bits, int from) {
    int k = (from - 1) >> 6;
    std::uint64_t word = bits[k] & (~std::uint64_t{0} << ((from - 1) & 63));
    while (word == 0) word = bits[++k];
    return (k << 6) + std::countr_zero(word) + 1;
}

// Row ii of the factor, stored from alu/jlu position ju0 on (ju0 advances). kExchanged: an
// earlier row has exchanged columns, so columns are looked up in iperm. Returns whether this row
// exchanged two columns.
template <bool kExchanged>
bool factor_row(const IlutArrays& c, int ii, int& ju0) {
    const int n = c.n;
    double* alu = c.alu;
    int* jlu = c.jlu;
    int* iperm = c.iperm;
    float* w = c.w;
    int* jw = c.jw;
    float* wl = c.wl;
    std::uint64_t* lpend = c.lpend;
    const float tnorm = c.row_norm[ii - 1];

    // Unpack the row: L part into wl by column (its pending bits set), diagonal at w(ii), U part
    // from w(ii+1) on with jw(n+c) pointing to the position of factor column c.
    int lenu = 1;
    int npend = 0;
    int lmin = ii;
    jw[ii - 1] = ii;
    w[ii - 1] = 0.0f;
    jw[n + ii - 1] = ii;
    for (int p = c.ia[ii - 1]; p < c.ia[ii]; ++p) {
        const int col = c.ja[p - 1];
        const int k = kExchanged ? iperm[n + col - 1] : col;
        const float t = static_cast<float>(c.val[p - 1]);
        if (k < ii) {
            flip_l_pending(lpend, k);
            wl[k - 1] = t;
            ++npend;
            lmin = std::min(lmin, k);
        } else if (k == ii) {
            w[ii - 1] = t;
        } else {
            ++lenu;
            const int jpos = ii + lenu - 1;
            jw[jpos - 1] = k;
            w[jpos - 1] = t;
            jw[n + k - 1] = jpos;
        }
    }

    // Eliminate the L part in increasing column order, fill-in included (a fill-in column lies
    // above the row that makes it, so the order takes it in turn). The kept multipliers go to
    // w(1..len), jw(1..len) in that order.
    int len = 0;
    int jrow = lmin - 1;
    while (npend > 0) {
        jrow = next_l_pending(lpend, jrow + 1);
        flip_l_pending(lpend, jrow);
        --npend;
        const float fact = static_cast<float>(static_cast<double>(wl[jrow - 1]) * alu[jrow - 1]);
        if (std::fabs(fact) <= c.droptol) continue;

        const int pend = jlu[jrow];
        for (int p = c.ju[jrow - 1]; p < pend; ++p) {
            const float s = static_cast<float>(static_cast<double>(fact) * alu[p - 1]);
            const int j = kExchanged ? iperm[n + jlu[p - 1] - 1] : jlu[p - 1];
            if (j < ii) {
                if (l_pending(lpend, j)) {
                    wl[j - 1] = wl[j - 1] - s;
                } else {
                    flip_l_pending(lpend, j);
                    wl[j - 1] = -s;
                    ++npend;
                }
            } else {
                const int jpos = jw[n + j - 1];
                if (jpos != 0) {
                    w[jpos - 1] = w[jpos - 1] - s;
                } else {
                    ++lenu;
                    const int i = ii + lenu - 1;
                    jw[i - 1] = j;
                    jw[n + j - 1] = i;
                    w[i - 1] = -s;
                }
            }
        }
        ++len;
        w[len - 1] = fact;
        jw[len - 1] = jrow;
    }

    // Clear the back pointers of the diagonal and the U part.
    for (int k = 1; k <= lenu; ++k) jw[n + jw[ii + k - 2] - 1] = 0;

    // L part: the min(len, lfil) largest multipliers, stored in original column numbers.
    const int nl = std::min(len, c.lfil);
    quick_split(w, jw, len, nl);
    for (int k = 1; k <= nl; ++k) {
        alu[ju0 - 1] = static_cast<double>(w[k - 1]);
        jlu[ju0 - 1] = kExchanged ? iperm[jw[k - 1] - 1] : jw[k - 1];
        ++ju0;
    }
    c.ju[ii - 1] = ju0;

    // U part: drop small entries, keep the lfil - 1 largest.
    len = 0;
    const float utol = c.droptol * tnorm;
    for (int k = 1; k <= lenu - 1; ++k) {
        if (std::fabs(w[ii + k - 1]) > utol) {
            ++len;
            w[ii + len - 1] = w[ii + k - 1];
            jw[ii + len - 1] = jw[ii + k - 1];
        }
    }
    lenu = len + 1;
    len = std::min(lenu, c.lfil);
    quick_split(w + ii, jw + ii, lenu - 1, len);

    // Column exchange: the largest U entry replaces the diagonal when it exceeds it by more
    // than 1/permtol.
    int imax = ii;
    float xmax = std::fabs(w[ii - 1]);
    const float xmax0 = xmax;
    for (int k = ii + 1; k <= ii + len - 1; ++k) {
        const float t = std::fabs(w[k - 1]);
        if (t > xmax && t * c.permtol > xmax0) {
            imax = k;
            xmax = t;
        }
    }
    const bool swapped = imax != ii;
    if (swapped) {
        std::swap(w[ii - 1], w[imax - 1]);
        const int j = jw[imax - 1];
        std::swap(iperm[ii - 1], iperm[j - 1]);
        iperm[n + iperm[ii - 1] - 1] = ii;
        iperm[n + iperm[j - 1] - 1] = j;
    }

    // U's off-diagonal entries, in original column numbers.
    for (int k = ii + 1; k <= ii + len - 1; ++k) {
        jlu[ju0 - 1] = kExchanged || swapped ? iperm[jw[k - 1] - 1] : jw[k - 1];
        alu[ju0 - 1] = static_cast<double>(w[k - 1]);
        ++ju0;
    }

    // A zero pivot becomes 0.0011 times the row's mean magnitude (product in double).
    if (w[ii - 1] == 0.0f)
        w[ii - 1] = static_cast<float>(c.zero_pivot * static_cast<double>(tnorm));
    alu[ii - 1] = 1.0 / static_cast<double>(w[ii - 1]);
    jlu[ii] = ju0;
    return swapped;
}

}  // namespace

int factor_ilut(Model& m, int n) {
    const SparseMatrix& a = m.solver.csr;
    IluFactor& f = m.solver.ilu;
    assert(n <= a.nrows && n + 1 <= f.w.size() && n <= f.wl.size());
    assert(static_cast<long long>(f.l_pending.size()) * 64 >= n);
    Array1<int>& jlu = f.ilu_jlu;
    Array1<int>& iperm = f.iperm;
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
    f.l_pending.fill(0);

    IlutArrays c;
    c.n = n;
    c.lfil = f.settings.lfil;
    c.droptol = f.settings.droptol;
    c.permtol = f.settings.permtol;
    c.zero_pivot = f.settings.zero_pivot;
    c.val = a.csr_val.data();
    c.ja = a.csr_ja.data();
    c.ia = a.csr_ia.data();
    c.row_norm = row_norm.data();
    c.alu = f.ilu_alu.data();
    c.jlu = jlu.data();
    c.ju = f.ilu_ju.data();
    c.iperm = iperm.data();
    c.w = f.w.data();
    c.jw = jw.data();
    c.wl = f.wl.data();
    c.lpend = f.l_pending.data();

    // Until the first column exchange iperm is the identity and its look-ups are skipped.
    bool exchanged = false;
    const int block = std::max(f.level_block, 1);
    int block_start = 1;
    for (int ii = 1; ii <= n; ++ii) {
        if (exchanged) {
            factor_row<true>(c, ii, ju0);
        } else {
            exchanged = factor_row<false>(c, ii, ju0);
        }
        assert(ju0 <= f.ilu_alu.size() + 1);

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
    const MatrixTerm* lower = f.lower_terms.data();
    const MatrixTerm* upper = f.upper_terms.data();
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
