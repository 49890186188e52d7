// Dissipation field from the energy-flux divergence, with the stencils of the wave forcing.
#include "wave/flux_dissipation.h"

#include <algorithm>

#include "wave/grid_derivatives.h"

namespace zan {

void compute_flux_dissipation(const WaveGrid& grid, const WaveSolverFields& fields,
                              WaveResults& results) {
    const int ni = grid.ni_work, nj = grid.nj_work;
    if (ni < 1 || nj < 1) return;
    // With three rows or more, the edge rows are copied instead of using the one-sided stencil.
    // For nj = 5, rows 2 to 4 are computed, then row 1 takes row 2 and row 5 takes row 4.
    const bool copy_edges = nj >= 3;
    const int j_first = copy_edges ? 2 : 1, j_last = copy_edges ? nj - 1 : nj;
    auto dx = [&](int i) { return grid.dx_work(i); };
    auto dy = [&](int j) { return grid.dy_work(j); };
    for (int j = j_first; j <= j_last; ++j) {
        // fx runs along row j with the column widths, and fy runs along column i with the row
        // heights.
        auto fx = [&](int i) { return fields.eflux_x(i, j); };
        for (int i = 1; i <= ni; ++i) {
            auto fy = [&](int jj) { return fields.eflux_y(i, jj); };
            const float div = line_derivative(i, ni, fx, dx) + line_derivative(j, nj, fy, dy);
            // A positive divergence, that is, a gain, is clipped to 0.
            results.dissipation(i, j) = std::min(0.0f, div);
        }
    }
    if (!copy_edges) return;
    for (int i = 1; i <= ni; ++i) {
        results.dissipation(i, 1) = results.dissipation(i, 2);
        results.dissipation(i, nj) = results.dissipation(i, nj - 1);
    }
}

}  // namespace zan
