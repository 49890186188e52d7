// Wave forcing from radiation-stress gradients and the dissipation field from the energy-flux
// divergence, on small hand-filled working grids.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "run/model.h"
#include "wave/flux_dissipation.h"
#include "wave/wave_arrays.h"
#include "wave/wave_forcing.h"

namespace zan {
namespace {

// A working grid of ni x nj cells of 10 m, 5 m deep, breaking everywhere (no deep-water decay);
// every value beyond the grid is NaN, so a read outside it shows in the results.
std::unique_ptr<Model> forcing_grid(int ni, int nj) {
    auto m = std::make_unique<Model>();
    allocate_wave_arrays(*m, ni, nj);
    WaveGrid& g = m->wave_grid;
    g.ni_work = ni;
    g.nj_work = nj;
    g.dx_work.fill(NAN);
    g.dy_work.fill(NAN);
    g.depth_work.fill(NAN);
    m->wave_results.sxx.fill(NAN);
    m->wave_results.sxy.fill(NAN);
    m->wave_results.syy.fill(NAN);
    m->wave_solver_fields.eflux_x.fill(NAN);
    m->wave_solver_fields.eflux_y.fill(NAN);
    for (int i = 1; i <= ni; ++i) g.dx_work(i) = 10;
    for (int j = 1; j <= nj; ++j) g.dy_work(j) = 10;
    for (int i = 1; i <= ni; ++i) {
        for (int j = 1; j <= nj; ++j) {
            g.depth_work(i, j) = 5;
            m->wave_results.break_index(i, j) = 1;
            m->wave_results.sxx(i, j) = 3;
            m->wave_results.sxy(i, j) = 1;
            m->wave_results.syy(i, j) = 2;
            m->wave_solver_fields.eflux_x(i, j) = 50;
            m->wave_solver_fields.eflux_y(i, j) = 0;
        }
    }
    m->wave_case.hs_input = 2;
    return m;
}

TEST(WaveForcing, UniformStressesGiveNoForceAnywhere) {
    auto m = forcing_grid(4, 5);
    compute_wave_forcing(m->wave_grid, m->wave_case, m->wave_results);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 5; ++j) {
            EXPECT_EQ(m->wave_results.wave_fx(i, j), 0);
            EXPECT_EQ(m->wave_results.wave_fy(i, j), 0);
        }
}

TEST(WaveForcing, ForceIsTheNegativeStressDivergenceLimitedNearDryCellsAndDampedOffshore) {
    // Sxx rising by 1 per column: dSxx/dx = 2 / 20 = 0.1 everywhere (one-sided at the ends).
    struct Case {
        const char* what;
        int dry_sides;     // side neighbours of cell (3, 3) made dry
        float depth;       // depth of cell (3, 3)
        int breaking;      // break_index of cell (3, 3)
        double magnitude;  // expected |F|
    };
    const double lim = 0.0005 * std::sqrt(200.0);
    const Case cases[] = {
        {"plain", 0, 5, 1, 0.1},
        {"one dry side neighbour", 1, 5, 1, lim},
        {"two dry side neighbours", 2, 5, 1, lim / 2},
        {"nearly dry cell", 0, 0.005f, 1, 0},
        {"deep, not breaking", 0, 20, 0, 0.1 / std::exp(10.0)},
        {"deep, breaking", 0, 20, 1, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = forcing_grid(5, 5);
        WaveResults& res = m->wave_results;
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 5; ++j) res.sxx(i, j) = static_cast<float>(i);
        m->wave_grid.depth_work(3, 3) = c.depth;
        res.break_index(3, 3) = c.breaking;
        if (c.dry_sides >= 1) m->wave_grid.depth_work(4, 3) = 0;
        if (c.dry_sides >= 2) m->wave_grid.depth_work(3, 4) = -1;
        compute_wave_forcing(m->wave_grid, m->wave_case, res);
        const double f = std::hypot(res.wave_fx(3, 3), res.wave_fy(3, 3));
        EXPECT_NEAR(f, c.magnitude, 1e-5 * c.magnitude + 1e-12);
        if (c.magnitude > 0) {
            EXPECT_LT(res.wave_fx(3, 3), 0);  // down the stress gradient
        }
        EXPECT_NEAR(res.forcing_grad(1, 3, 1), 0.1f, 1e-6f);  // one-sided edge stencil
        EXPECT_NEAR(res.forcing_grad(5, 3, 1), 0.1f, 1e-6f);
    }
}

TEST(WaveForcing, NarrowGridsReadNothingOutsideTheGrid) {
    struct Case {
        int ni, nj;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{1, 2}, Case{2, 2}, Case{2, 4}}) {
        SCOPED_TRACE(c.ni * 10 + c.nj);
        auto m = forcing_grid(c.ni, c.nj);
        WaveResults& res = m->wave_results;
        for (int i = 1; i <= c.ni; ++i)
            for (int j = 1; j <= c.nj; ++j) {
                res.sxx(i, j) = static_cast<float>(i);
                res.syy(i, j) = static_cast<float>(2 * j);
                m->wave_solver_fields.eflux_x(i, j) = -100 * static_cast<float>(i);
                m->wave_solver_fields.eflux_y(i, j) = -100 * static_cast<float>(j);
            }
        compute_wave_forcing(m->wave_grid, m->wave_case, res);
        compute_flux_dissipation(m->wave_grid, m->wave_solver_fields, res);
        for (int i = 1; i <= c.ni; ++i) {
            for (int j = 1; j <= c.nj; ++j) {
                // Two cells: (S(2) - S(1)) / ((d(1) + d(2)) / 2); one cell: no gradient.
                const float dsxx = c.ni == 2 ? 0.1f : 0.0f;
                const float dsyy = c.nj == 2 ? 0.2f : (c.nj == 1 ? 0.0f : 0.2f);
                EXPECT_FLOAT_EQ(res.wave_fx(i, j), -dsxx);
                EXPECT_FLOAT_EQ(res.wave_fy(i, j), -dsyy);
                const float ddx = c.ni == 2 ? -10.0f : 0.0f, ddy = c.nj >= 2 ? -10.0f : 0.0f;
                EXPECT_FLOAT_EQ(res.dissipation(i, j), ddx + ddy);
            }
        }
    }
}

TEST(FluxDissipation, AFallingFluxDissipatesAndARisingOneGivesZero) {
    // Uniform 10 m cells, eflux_x falling by 200 from column 2 to column 4: -200 / 20 = -10 at
    // column 3 (m2/s); a flux rising along x gives no positive dissipation.
    auto m = forcing_grid(5, 4);
    WaveSolverFields& fl = m->wave_solver_fields;
    for (int j = 1; j <= 4; ++j) {
        fl.eflux_x(2, j) = 300;
        fl.eflux_x(3, j) = 200;
        fl.eflux_x(4, j) = 100;
        fl.eflux_x(5, j) = 400;
    }
    fl.eflux_y(1, 2) = 7;  // a change along y in column 1 only
    compute_flux_dissipation(m->wave_grid, fl, m->wave_results);
    const WaveResults& res = m->wave_results;
    for (int j = 1; j <= 4; ++j) EXPECT_FLOAT_EQ(res.dissipation(3, j), -10);
    EXPECT_EQ(res.dissipation(5, 2), 0);  // converging: energy gained, not dissipated
    EXPECT_EQ(res.dissipation(5, 3), 0);
    // Edge rows copy their inner neighbours; edge columns use the one-sided stencils.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(res.dissipation(i, 1), res.dissipation(i, 2));
        EXPECT_EQ(res.dissipation(i, 4), res.dissipation(i, 3));
    }
    EXPECT_FLOAT_EQ(res.dissipation(1, 3), std::min(0.0f, (-3 * 50 + 4 * 300 - 200) / 20.0f +
                                                              (-3 * 0 + 4 * 0 - 0) / 20.0f));
}

}  // namespace
}  // namespace zan
