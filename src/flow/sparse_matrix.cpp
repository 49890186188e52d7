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

// Quick-split of a(first..first+m-1) with companions ind: rearranges them so that the entry at
// offset c (1-based) has |a| no larger than those before it and no smaller than those after it.
void quick_split(Array1<float>& a, Array1<int>& ind, int offset, int m, int c) {
    if (c < 1 || c > m) return;
    int first = 1;
    int last = m;
    for (;;) {
        int mid = first;
        const float key = std::fabs(a(offset + mid));
        for (int j = first + 1; j <= last; ++j) {
            if (std::fabs(a(offset + j)) > key) {
                ++mid;
                std::swap(a(offset + mid), a(offset + j));
                std::swap(ind(offset + mid), ind(offset + j));
            }
        }
        std::swap(a(offset + mid), a(offset + first));
        std::swap(ind(offset + mid), ind(offset + first));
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
    f.w.resize(n + 1, 0.0f);
    f.jw.resize(2 * n, 0);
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
    a.patterned = true;
}

void ensure_solver_workspace(Model& m) {
    SolverWorkspace& ws = m.solver;
    const bool krylov = uses_krylov(m.sys.nsolv);
    const bool fits = ws.allocated && ws.ncells == m.grid.NCELLS && ws.ncellsd == m.grid.NCELLSD &&
                      (ws.krylov || !krylov);
    if (!fits) allocate_sparse_matrix(m);
    // A matrix sized but not yet patterned would factor empty rows: pattern it once here.
    if (ws.krylov && !ws.csr.patterned) build_csr_pattern(m);
}

void fill_csr_values(Model& m, const Array1<float>& ap) {
    const LinearSystem& sys = m.sys;
    SparseMatrix& a = m.solver.csr;
    int pos = 1;
    for (int j = 1; j <= a.nrows; ++j) {
        for (int k = 1; k <= a.nlower(j); ++k)
            a.csr_val(pos++) = static_cast<double>(-sys.acoef(j, a.lower_slot(j, k)));
        a.csr_val(pos++) = static_cast<double>(ap(j));
        for (int k = 1; k <= a.nupper(j); ++k)
            a.csr_val(pos++) = static_cast<double>(-sys.acoef(j, a.upper_slot(j, k)));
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

    int ju0 = n + 2;
    jlu(1) = ju0;
    for (int j = 1; j <= n; ++j) {
        jw(n + j) = 0;
        iperm(j) = j;
        iperm(n + j) = j;
    }

    for (int ii = 1; ii <= n; ++ii) {
        const int j1 = a.csr_ia(ii);
        const int j2 = a.csr_ia(ii + 1) - 1;
        // Mean magnitude of the row: sum in single precision, each term added in double.
        float tsum = 0;
        for (int p = j1; p <= j2; ++p)
            tsum = static_cast<float>(static_cast<double>(tsum) + std::fabs(a.csr_val(p)));
        const float tnorm = tsum / static_cast<float>(j2 - j1 + 1);

        // Unpack the row into w: L part at 1..lenl, diagonal at ii, U part from ii+1 on;
        // jw(n+c) points to the position of factor column c in the row.
        int lenu = 1;
        int lenl = 0;
        jw(ii) = ii;
        w(ii) = 0.0f;
        jw(n + ii) = ii;
        for (int p = j1; p <= j2; ++p) {
            const int k = iperm(n + a.csr_ja(p));
            const float t = static_cast<float>(a.csr_val(p));
            if (k < ii) {
                ++lenl;
                jw(lenl) = k;
                w(lenl) = t;
                jw(n + k) = lenl;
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

        // Eliminate the L part in increasing column order, fill-in included.
        int len = 0;
        for (int jj = 1; jj <= lenl; ++jj) {
            int jrow = jw(jj);
            int kmin = jj;
            for (int j = jj + 1; j <= lenl; ++j) {
                if (jw(j) < jrow) {
                    jrow = jw(j);
                    kmin = j;
                }
            }
            if (kmin != jj) {
                const int displaced = jw(jj);
                jw(jj) = jrow;
                jw(kmin) = displaced;
                jw(n + jrow) = jj;
                jw(n + displaced) = kmin;
                std::swap(w(jj), w(kmin));
            }
            jw(n + jrow) = 0;

            const float fact = static_cast<float>(static_cast<double>(w(jj)) * alu(jrow));
            if (std::fabs(fact) <= droptol) continue;

            for (int p = ju(jrow); p <= jlu(jrow + 1) - 1; ++p) {
                const float s = static_cast<float>(static_cast<double>(fact) * alu(p));
                const int j = iperm(n + jlu(p));
                const int jpos = jw(n + j);
                if (j >= ii) {
                    if (jpos == 0) {
                        ++lenu;
                        const int i = ii + lenu - 1;
                        jw(i) = j;
                        jw(n + j) = i;
                        w(i) = -s;
                    } else {
                        w(jpos) = w(jpos) - s;
                    }
                } else {
                    if (jpos == 0) {
                        ++lenl;
                        jw(lenl) = j;
                        jw(n + j) = lenl;
                        w(lenl) = -s;
                    } else {
                        w(jpos) = w(jpos) - s;
                    }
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
        quick_split(w, jw, 0, len, nl);
        for (int k = 1; k <= nl; ++k) {
            assert(ju0 <= alu.size());
            alu(ju0) = static_cast<double>(w(k));
            jlu(ju0) = iperm(jw(k));
            ++ju0;
        }
        ju(ii) = ju0;

        // U part: drop small entries, keep the lfil - 1 largest.
        len = 0;
        for (int k = 1; k <= lenu - 1; ++k) {
            if (std::fabs(w(ii + k)) > droptol * tnorm) {
                ++len;
                w(ii + len) = w(ii + k);
                jw(ii + len) = jw(ii + k);
            }
        }
        lenu = len + 1;
        len = std::min(lenu, lfil);
        quick_split(w, jw, ii, lenu - 1, len);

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
        std::swap(w(ii), w(imax));
        const int j = jw(imax);
        std::swap(iperm(ii), iperm(j));
        iperm(n + iperm(ii)) = ii;
        iperm(n + iperm(j)) = j;

        // U's off-diagonal entries, in original column numbers.
        for (int k = ii + 1; k <= ii + len - 1; ++k) {
            assert(ju0 <= alu.size());
            jlu(ju0) = iperm(jw(k));
            alu(ju0) = static_cast<double>(w(k));
            ++ju0;
        }

        // A zero pivot becomes 0.0011 times the row's mean magnitude (product in double).
        if (w(ii) == 0.0f) w(ii) = static_cast<float>(zero_pivot * static_cast<double>(tnorm));
        alu(ii) = 1.0 / static_cast<double>(w(ii));
        jlu(ii + 1) = ju0;
    }

    // The factor's columns in the exchanged numbering.
    bool exchanged = false;
    for (int j = 1; j <= n; ++j) exchanged = exchanged || iperm(j) != j;
    f.columns_exchanged = exchanged;
    if (exchanged) {
        for (int p = jlu(1); p <= jlu(n + 1) - 1; ++p) jlu(p) = iperm(n + jlu(p));
    }
    return 0;
}

void apply_ilut_preconditioner(Model& m, int n, const Array1<float>& y, Array1<float>& x) {
    IluFactor& f = m.solver.ilu;
    assert(n <= y.size() && n <= x.size() && n + 1 <= f.ilu_jlu.size());
    // Zero-based views of the one-based arrays: element p of an array is at [p - 1]. The running
    // value of x(i) is kept in a local: no entry of row i refers to column i itself.
    const double* alu = f.ilu_alu.data();
    const int* jlu = f.ilu_jlu.data();
    const int* ju = f.ilu_ju.data();
    const float* yv = y.data();
    float* xv = x.data();
    // Forward solve with the unit lower factor.
    for (int i = 1; i <= n; ++i) {
        float xi = yv[i - 1];
        const int p1 = ju[i - 1] - 1;
        for (int p = jlu[i - 1]; p <= p1; ++p)
            xi = static_cast<float>(static_cast<double>(xi) -
                                    alu[p - 1] * static_cast<double>(xv[jlu[p - 1] - 1]));
        xv[i - 1] = xi;
    }
    // Backward solve with the upper factor and its inverted diagonal.
    for (int i = n; i >= 1; --i) {
        float xi = xv[i - 1];
        const int p1 = jlu[i] - 1;
        for (int p = ju[i - 1]; p <= p1; ++p)
            xi = static_cast<float>(static_cast<double>(xi) -
                                    alu[p - 1] * static_cast<double>(xv[jlu[p - 1] - 1]));
        xv[i - 1] = static_cast<float>(alu[i - 1] * static_cast<double>(xi));
    }
    // x is in the factor's column numbering; factor column j is cell iperm(j).
    if (f.columns_exchanged) {
        Array1<float>& tmp = f.xperm;
        for (int j = 1; j <= n; ++j) tmp(j) = x(j);
        for (int j = 1; j <= n; ++j) x(f.iperm(j)) = tmp(j);
    }
}

}  // namespace zan
