// Cell operator, residual and residual measure of the one linear system of the flow model.
#include "flow/cell_operator.h"

#include <cmath>

#include "run/model.h"

namespace zan {
namespace {

// sum_k acoef(i,k) x(nbcell(i,k)) in slot order, on zero-based views of the one-based arrays.
struct NeighbourSum {
    // Slot k of zero-based cell c is at c + k*na in acoef and at c + k*nn in nbcell, so each array
    // is walked with its own leading extent.
    const float* acoef;
    const int* nbcell;
    const int* ncface;
    size_t na, nn;
    explicit NeighbourSum(const Model& m)
        : acoef(m.sys.acoef.data()),
          nbcell(m.grid.nbcell.data()),
          ncface(m.grid.ncface.data()),
          na(static_cast<size_t>(m.sys.acoef.extent1())),
          nn(static_cast<size_t>(m.grid.nbcell.extent1())) {}
    // Cell i (1-based) over the vector x (zero-based data of a cell-indexed array).
    float operator()(int i, const float* x) const {
        const size_t c = static_cast<size_t>(i - 1);
        float s = 0;
        const int nf = ncface[c];
        // Only the first ncface(i) slots are summed; nbcell holds one-based cell ids, hence the
        // -1, and ghost ids index past NCELLS, so x must span NCELLSD.
        for (int k = 0; k < nf; ++k)
            s += acoef[c + static_cast<size_t>(k) * na] *
                 x[nbcell[c + static_cast<size_t>(k) * nn] - 1];
        return s;
    }
};

}  // namespace

float equation_residual_measure(const Model& m, const Array1<float>& phi, const Array1<float>& ap) {
    const CellGrid& g = m.grid;
    const NeighbourSum sum(m);
    const int n = g.NCELLS;
    // An empty grid returns 0 instead of dividing by zero below.
    if (n <= 0) return 0.0f;
    float total = 0;
    for (int i = 1; i <= n; ++i) {
        const float s = sum(i, phi.data());
        const float r = (m.sys.su(i) - ap(i) * phi(i)) + s;
        // Each term is weighted by wetflag and divided by ap twice; e.g. r = 2, ap = 4, wetflag 1
        // adds 0.25, while wetflag 0 adds nothing but the cell still counts in n.
        total += static_cast<float>(m.flow.wetflag(i)) * r * r / ap(i) / ap(i);
    }
    return std::sqrt(total / static_cast<float>(n));
}

void compute_cell_residual(const Model& m, const Array1<float>& phi, const Array1<float>& ap,
                           Array1<float>& r) {
    const CellGrid& g = m.grid;
    const NeighbourSum sum(m);
    for (int i = 1; i <= g.NCELLS; ++i) {
        const float s = sum(i, phi.data());
        r(i) = (m.sys.su(i) - ap(i) * phi(i)) + s;
    }
}

float compute_cell_residual_and_measure(const Model& m, const Array1<float>& phi,
                                        const Array1<float>& ap, Array1<float>& r) {
    const CellGrid& g = m.grid;
    const NeighbourSum sum(m);
    const int n = g.NCELLS;
    // The same empty-grid guard as equation_residual_measure.
    if (n <= 0) return 0.0f;
    float total = 0;
    for (int i = 1; i <= n; ++i) {
        const float s = sum(i, phi.data());
        const float ri = (m.sys.su(i) - ap(i) * phi(i)) + s;
        // Storing ri and summing it in the same pass makes r and the measure equal those of the
        // separate functions.
        r(i) = ri;
        total += static_cast<float>(m.flow.wetflag(i)) * ri * ri / ap(i) / ap(i);
    }
    return std::sqrt(total / static_cast<float>(n));
}

void apply_cell_operator(const Model& m, const Array1<float>& ap, const Array1<float>& z,
                         Array1<float>& w) {
    const CellGrid& g = m.grid;
    const NeighbourSum sum(m);
    // The neighbour sum is subtracted here but added in the residual, so r = su - A phi.
    for (int i = 1; i <= g.NCELLS; ++i) w(i) = ap(i) * z(i) - sum(i, z.data());
}

}  // namespace zan
