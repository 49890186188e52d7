// Cell operator, residual and residual measure of the one linear system of the flow model.
#include "flow/cell_operator.h"

#include <cmath>

#include "run/model.h"

namespace zan {
namespace {

// sum_k acoef(i,k) x(nbcell(i,k)) in slot order.
inline float neighbour_sum(const CellGrid& g, const LinearSystem& sys, const Array1<float>& x,
                           int i) {
    float s = 0;
    const int nf = g.ncface(i);
    for (int k = 1; k <= nf; ++k) s += sys.acoef(i, k) * x(g.nbcell(i, k));
    return s;
}

}  // namespace

float equation_residual_measure(const Model& m, const Array1<float>& phi, const Array1<float>& ap) {
    const CellGrid& g = m.grid;
    const int n = g.NCELLS;
    if (n <= 0) return 0.0f;
    float total = 0;
    for (int i = 1; i <= n; ++i) {
        const float s = neighbour_sum(g, m.sys, phi, i);
        const float r = (m.sys.su(i) - ap(i) * phi(i)) + s;
        total += static_cast<float>(m.flow.wetflag(i)) * r * r / ap(i) / ap(i);
    }
    return std::sqrt(total / static_cast<float>(n));
}

void compute_cell_residual(const Model& m, const Array1<float>& phi, const Array1<float>& ap,
                           Array1<float>& r) {
    const CellGrid& g = m.grid;
    for (int i = 1; i <= g.NCELLS; ++i) {
        const float s = neighbour_sum(g, m.sys, phi, i);
        r(i) = (m.sys.su(i) - ap(i) * phi(i)) + s;
    }
}

void apply_cell_operator(const Model& m, const Array1<float>& ap, const Array1<float>& z,
                         Array1<float>& w) {
    const CellGrid& g = m.grid;
    for (int i = 1; i <= g.NCELLS; ++i) w(i) = ap(i) * z(i) - neighbour_sum(g, m.sys, z, i);
}

}  // namespace zan
