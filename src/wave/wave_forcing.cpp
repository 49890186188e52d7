// Wave forcing from the radiation-stress gradients, with the dry-neighbour limiter and the decay
// outside the surf zone.
#include "wave/wave_forcing.h"

#include <algorithm>
#include <cmath>

#include "wave/grid_derivatives.h"

namespace zan {
namespace {

// Cells of (i + di, j + dj) for the offsets, indices kept inside the grid, whose depth is 0 or
// less (a clamped index at an edge is the cell itself, which is wet).
int count_dry(const WaveGrid& grid, int i, int j, const int (*offsets)[2], int n_off) {
    int n = 0;
    for (int k = 0; k < n_off; ++k) {
        const int ii = std::clamp(i + offsets[k][0], 1, grid.ni_work);
        const int jj = std::clamp(j + offsets[k][1], 1, grid.nj_work);
        if (grid.depth_work(ii, jj) <= 0) ++n;
    }
    return n;
}

}  // namespace

// Builds the gradients in two passes: along each row with dx_work into forcing_grad slots 1
// (dSxx/dx) and 2 (dSxy/dx), then along each column with dy_work into slots 3 (dSxy/dy) and 4
// (dSyy/dy).
void compute_wave_forcing(const WaveGrid& grid, const WaveCase& wave_case, WaveResults& results) {
    const int ni = grid.ni_work, nj = grid.nj_work;
    // An empty working grid returns with forcing_grad, wave_fx and wave_fy left as they were.
    if (ni < 1 || nj < 1) return;
    Array3<float>& grad = results.forcing_grad;
    auto dx = [&](int i) { return grid.dx_work(i); };
    auto dy = [&](int j) { return grid.dy_work(j); };
    for (int j = 1; j <= nj; ++j) {
        auto sxx = [&](int i) { return results.sxx(i, j); };
        auto sxy = [&](int i) { return results.sxy(i, j); };
        for (int i = 1; i <= ni; ++i) {
            grad(i, j, 1) = line_derivative(i, ni, sxx, dx);
            grad(i, j, 2) = line_derivative(i, ni, sxy, dx);
        }
    }
    for (int i = 1; i <= ni; ++i) {
        auto sxy = [&](int j) { return results.sxy(i, j); };
        auto syy = [&](int j) { return results.syy(i, j); };
        for (int j = 1; j <= nj; ++j) {
            grad(i, j, 3) = line_derivative(j, nj, sxy, dy);
            grad(i, j, 4) = line_derivative(j, nj, syy, dy);
        }
    }
    // Side neighbours are counted first; the diagonal corners count only when no side neighbour is
    // dry.
    static constexpr int sides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static constexpr int corners[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            const float h = grid.depth_work(i, j);
            // Cells shallower than 0.01 m get zero forcing, though their gradients stay stored.
            if (h < 0.01f) {
                results.wave_fx(i, j) = 0;
                results.wave_fy(i, j) = 0;
                continue;
            }
            // Fx pairs slots 1 and 3 (dSxx/dx + dSxy/dy), and Fy pairs slots 2 and 4.
            float fx = -(grad(i, j, 1) + grad(i, j, 3));
            float fy = -(grad(i, j, 2) + grad(i, j, 4));
            int n_dry = count_dry(grid, i, j, sides, 4);
            if (n_dry == 0) n_dry = count_dry(grid, i, j, corners, 4);
            if (n_dry >= 1) {
                // The cap is 0.0005 times the cell diagonal, split over the dry neighbours. For dx
                // = dy = 10 m the diagonal is 14.14 m, so the limit is 0.00707, or 0.00354 with
                // two dry sides. Scaling both components by limit/mag keeps the direction.
                const float limit = 0.0005f *
                                    std::sqrt(grid.dx_work(i) * grid.dx_work(i) +
                                              grid.dy_work(j) * grid.dy_work(j)) /
                                    static_cast<float>(n_dry);
                const float mag = std::sqrt(fx * fx + fy * fy);
                if (limit < mag) {
                    fx = fx * (limit / mag);
                    fy = fy * (limit / mag);
                }
            }
            // Cells with no breaking are divided by exp of the depth beyond 1.75 hs_input, capped
            // at 10. For h = 5 m and hs_input = 2 m the excess is 1.5, so the divisor is about
            // 4.48.
            if (results.break_index(i, j) == 0) {
                const float decay =
                    std::exp(std::min(std::max(h - 1.75f * wave_case.hs_input, 0.0f), 10.0f));
                fx = fx / decay;
                fy = fy / decay;
            }
            results.wave_fx(i, j) = fx;
            results.wave_fy(i, j) = fy;
        }
    }
}

}  // namespace zan
