// M-matrix cell systems and a dense reference solver for the linear-solver tests.
#include "flow/solver_systems.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zan::testing {

// The state wraps modulo 2^32. Its top 24 bits divided by 2^24 give a value in [0, 1) in steps of
// 2^-24.
float next_uniform(unsigned& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
}

void fill_m_matrix_system(Model& m, Array1<float>& phi, unsigned seed, float diffusivity, float ux,
                          float uy, float sink) {
    const CellGrid& g = m.grid;
    LinearSystem& sys = m.sys;
    unsigned state = seed;
    phi.resize(g.NCELLSD, 0.0f);
    // Ghost values are drawn first, then one source per active cell, so the seed fixes both in
    // that order.
    for (int c = g.NCELLS + 1; c <= g.NCELLSD; ++c) phi(c) = 2.0f * next_uniform(state) - 1.0f;
    for (int i = 1; i <= g.NCELLS; ++i) {
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int s = g.face_side(i, k);
            const bool ns = s == 1 || s == 3;
            // Sides 1 and 3 take the mean dy of the two cells as the distance between centres, and
            // the other sides take the mean dx.
            const float normal = ns ? 0.5f * (g.cell_dy(i) + g.cell_dy(g.nbcell(i, k)))
                                    : 0.5f * (g.cell_dx(i) + g.cell_dx(g.nbcell(i, k)));
            const float sign = (s == 1 || s == 2) ? 1.0f : -1.0f;
            const float outflow = sign * (ns ? uy : ux) * g.ds(i, k);  // m2/s out of cell i
            // The diffusive conductance D ds / distance plus the inflow through the face, the
            // upwind part, keeps every coefficient non-negative. For example, an outflow of -3
            // adds 3.
            sys.acoef(i, k) = diffusivity * g.ds(i, k) / normal + std::max(-outflow, 0.0f);
        }
        // A non-negative sink makes sp at most 0, so ap = sum acoef - sp is at least sum acoef.
        sys.sp(i) = -sink * g.area(i);
        sys.su(i) = (2.0f * next_uniform(state) - 1.0f) * g.area(i);
        phi(i) = 0.0f;
    }
}

// Row i gets sum acoef - sp on the diagonal and -acoef at each active neighbour. A ghost
// neighbour's acoef times its phi moves to the right-hand side.
std::vector<double> dense_direct_solve(const Model& m, const Array1<float>& phi) {
    const CellGrid& g = m.grid;
    const LinearSystem& sys = m.sys;
    const int n = g.NCELLS;
    std::vector<double> a(static_cast<size_t>(n) * n, 0.0), b(static_cast<size_t>(n), 0.0);
    auto at = [&](int i, int j) -> double& { return a[static_cast<size_t>(i) * n + j]; };
    for (int i = 1; i <= n; ++i) {
        double s = 0;
        b[static_cast<size_t>(i - 1)] = sys.su(i);
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int nb = g.nbcell(i, k);
            s += sys.acoef(i, k);
            if (nb > n) {
                b[static_cast<size_t>(i - 1)] += static_cast<double>(sys.acoef(i, k)) * phi(nb);
            } else {
                at(i - 1, nb - 1) -= sys.acoef(i, k);
            }
        }
        at(i - 1, i - 1) += s - sys.sp(i);
    }
    for (int col = 0; col < n; ++col) {
        int piv = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(at(r, col)) > std::fabs(at(piv, col))) piv = r;
        // Partial pivoting swaps whole rows of the matrix together with the right-hand side.
        if (piv != col) {
            for (int j = 0; j < n; ++j) std::swap(at(col, j), at(piv, j));
            std::swap(b[static_cast<size_t>(col)], b[static_cast<size_t>(piv)]);
        }
        for (int r = col + 1; r < n; ++r) {
            const double f = at(r, col) / at(col, col);
            // Rows already zero in this column are skipped.
            if (f == 0) continue;
            for (int j = col; j < n; ++j) at(r, j) -= f * at(col, j);
            b[static_cast<size_t>(r)] -= f * b[static_cast<size_t>(col)];
        }
    }
    std::vector<double> x(static_cast<size_t>(n), 0.0);
    for (int r = n - 1; r >= 0; --r) {
        double t = b[static_cast<size_t>(r)];
        for (int j = r + 1; j < n; ++j) t -= at(r, j) * x[static_cast<size_t>(j)];
        x[static_cast<size_t>(r)] = t / at(r, r);
    }
    return x;
}

Array1<float> plain_diagonal(const Model& m) {
    // The array is sized for active cells only, with no ghost rows.
    Array1<float> ap(m.grid.NCELLS, 0.0f);
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        float s = 0;
        for (int k = 1; k <= m.grid.ncface(i); ++k) s += m.sys.acoef(i, k);
        ap(i) = s - m.sys.sp(i);
    }
    return ap;
}

double residual_norm2(const Model& m, const Array1<float>& phi) {
    const CellGrid& g = m.grid;
    double total = 0;
    for (int i = 1; i <= g.NCELLS; ++i) {
        double s = 0, sa = 0;
        for (int k = 1; k <= g.ncface(i); ++k) {
            s += static_cast<double>(m.sys.acoef(i, k)) * phi(g.nbcell(i, k));
            sa += m.sys.acoef(i, k);
        }
        // Ghost neighbours enter through phi, as in the dense solve.
        const double r = m.sys.su(i) - (sa - m.sys.sp(i)) * phi(i) + s;
        total += r * r;
    }
    return total;
}

}  // namespace zan::testing
