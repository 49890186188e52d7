// Radiation stress, energy flux and breaking dissipation of a column of known spectrum.
#include <gtest/gtest.h>

#include <cmath>

#include "wave_solver/column_fixture.h"
#include "wave_solver/column_integrals.h"

namespace zan {
namespace {

constexpr double g = 9.806;

// A column of nj rows, 5 m deep, with energy e in bin b of frequency 2 and wave number k there;
// a second bin holds energy with no wave number (unsolved), which must add nothing.
testing::ColumnFixture known_column(int nj, int b, float e, float k) {
    auto fx = testing::make_column_fixture(2, nj, 5, 20, 3, 35);
    Model& m = fx.m();
    for (int j = 1; j <= nj; ++j) {
        m.wave_column.ecol(j, 2, b) = e;
        m.wave_column.wavenum(j, 2, b) = k;
        m.wave_column.ecol(j, 1, 5) = 7;  // wave number 0
    }
    return fx;
}

TEST(ColumnIntegrals, AKnownSpectrumGivesTheHandComputedStressesAndFlux) {
    const float e = 0.02f, k = 0.2f, h = 5;
    const double x = 2.0 * k * h, n = (1 + x / std::sinh(x)) / 2;
    const double f = 0.1, cg = 3.14159265 * f * (1 + x / std::sinh(x)) / k;  // = omega n / k
    struct Case {
        int bin;
        double sxx, syy, sxy, fx, fy;
    };
    const double c45 = std::sqrt(0.5);
    const Case cases[] = {
        {18, g * e * (2 * n - 0.5), g * e * (n - 0.5), 0, e * cg, 0},
        {27, g * e * (1.5 * n - 0.5), g * e * (1.5 * n - 0.5), g * e * n / 2, e * cg * c45,
         e * cg * c45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bin);
        auto fx = known_column(4, c.bin, e, k);
        Model& m = fx.m();
        compute_column_radiation_stress(m.wave_column, m.wave_grid, m.wave_bins, m.wave_results, 1);
        compute_column_energy_flux(m.wave_column, m.wave_grid, m.wave_bins, m.wave_solver_fields,
                                   1);
        for (int j = 1; j <= 4; ++j) {
            EXPECT_NEAR(m.wave_results.sxx(1, j), c.sxx, 1e-5 * std::fabs(c.sxx));
            EXPECT_NEAR(m.wave_results.syy(1, j), c.syy, 1e-5 * std::fabs(c.syy));
            EXPECT_NEAR(m.wave_results.sxy(1, j), c.sxy, 1e-5 * std::fabs(c.sxx));
            EXPECT_NEAR(m.wave_solver_fields.eflux_x(1, j), c.fx, 2e-5 * e * cg);
            EXPECT_NEAR(m.wave_solver_fields.eflux_y(1, j), c.fy, 2e-5 * e * cg);
        }
        // The reflected field adds to the normal stresses and takes from the shear stress.
        add_reflected_radiation_stress(m.wave_column, m.wave_grid, m.wave_bins, m.wave_results, 1,
                                       1);
        for (int j = 1; j <= 4; ++j) {
            EXPECT_NEAR(m.wave_results.sxx(1, j), 2 * c.sxx, 2e-5 * std::fabs(c.sxx));
            EXPECT_NEAR(m.wave_results.syy(1, j), 2 * c.syy, 2e-5 * std::fabs(c.syy));
            EXPECT_NEAR(m.wave_results.sxy(1, j), 0, 1e-5 * std::fabs(c.sxx));
        }
    }
}

// On a current the directions of one frequency have wave numbers of their own (the Doppler
// shift Un k differs with the direction): each bin's flux takes its own group velocity.
TEST(ColumnIntegrals, EachDirectionOfAFrequencyCarriesTheFluxOfItsOwnWaveNumber) {
    const float e = 0.02f, h = 5;
    struct Bin {
        int b;
        float k;
        double cos_b, sin_b;
    };
    const double c45 = std::sqrt(0.5);
    const Bin bins[] = {{18, 0.2f, 1, 0}, {27, 0.26f, c45, c45}, {9, 0.17f, c45, -c45}};
    auto fx = known_column(4, 18, e, 0.2f);
    Model& m = fx.m();
    double want_x = 0, want_y = 0;
    for (const Bin& q : bins) {
        const double x = 2.0 * q.k * h;
        const double cg = 3.14159265 * 0.1 * (1 + x / std::sinh(x)) / q.k;
        want_x += e * cg * q.cos_b;
        want_y += e * cg * q.sin_b;
        for (int j = 1; j <= 4; ++j) {
            m.wave_column.ecol(j, 2, q.b) = e;
            m.wave_column.wavenum(j, 2, q.b) = q.k;
        }
    }
    compute_column_energy_flux(m.wave_column, m.wave_grid, m.wave_bins, m.wave_solver_fields, 1);
    for (int j = 1; j <= 4; ++j) {
        EXPECT_NEAR(m.wave_solver_fields.eflux_x(1, j), want_x, 2e-5 * want_x) << "row " << j;
        EXPECT_NEAR(m.wave_solver_fields.eflux_y(1, j), want_y, 2e-5 * want_x) << "row " << j;
    }
}

TEST(ColumnIntegrals, EdgeRowsCopyTheirNeighboursUnlessTheGridIsNarrow) {
    for (int nj : {1, 2, 5}) {
        SCOPED_TRACE(nj);
        auto fx = known_column(nj, 18, 0.02f, 0.2f);
        Model& m = fx.m();
        m.wave_grid.depth_work(1, 1) = 0.0005f;  // dry
        if (nj == 5) m.wave_grid.depth_work(1, 5) = 50;
        compute_column_radiation_stress(m.wave_column, m.wave_grid, m.wave_bins, m.wave_results, 1);
        compute_column_energy_flux(m.wave_column, m.wave_grid, m.wave_bins, m.wave_solver_fields,
                                   1);
        const float wet = m.wave_results.sxx(1, nj == 1 ? 1 : 2);
        if (nj < 3) {  // every row its own: the dry row has no stress and no flux
            EXPECT_EQ(m.wave_results.sxx(1, 1), 0);
            EXPECT_EQ(m.wave_solver_fields.eflux_x(1, 1), 0);
            if (nj == 2) {
                EXPECT_GT(wet, 0);
            }
        } else {  // the first and last rows equal their inner neighbours, whatever their depth
            EXPECT_EQ(m.wave_results.sxx(1, 1), wet);
            EXPECT_EQ(m.wave_results.sxx(1, 5), m.wave_results.sxx(1, 4));
            EXPECT_EQ(m.wave_solver_fields.eflux_x(1, 1), m.wave_solver_fields.eflux_x(1, 2));
            EXPECT_GT(wet, 0);
        }
    }
}

TEST(ColumnIntegrals, BreakingDissipationOfARowAboveItsLimit) {
    // 1 m deep, forward height 1 m, peak wave number 0.9 along the row direction 0.
    struct Case {
        const char* what;
        int first, last, bin_of_k;  // window, and the bin holding the wave number
        float k;
    };
    const Case cases[] = {{"all bins", 0, 0, 18, 0.9f},
                          {"window above the row direction: its first bin", 24, 30, 24, 0.9f},
                          {"no wave number", 0, 0, 18, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fx = testing::make_column_fixture(2, 3, 1, 20, 3, 35, c.first, c.last);
        Model& m = fx.m();
        m.wave_case.peak_bin = 1;
        m.wave_results.dissipation(1, 2) = -0.5f;  // a value left from before
        m.wave_column.wavenum(2, 1, c.bin_of_k) = c.k;
        compute_column_breaking_dissipation(m.wave_column, m.wave_grid, m.wave_bins, m.wave_case,
                                            m.wave_rows, m.wave_solver_fields, m.wave_results, 1);
        const float d = m.wave_results.dissipation(1, 2);
        ASSERT_TRUE(std::isfinite(d));
        if (c.k == 0) {
            EXPECT_EQ(d, -0.5f);
            continue;
        }
        const double k = c.k, kh = k * 1.0;
        const double hb = std::min(0.64, 0.2 * 3.14159265 / k * std::tanh(kh));
        const double cg = (3.14159265 / 10) / k * (1 + 2 * kh / std::sinh(2 * kh));
        const double want = cg * (hb * hb - 1) / 16 / 20;  // path 20 m across the cell
        EXPECT_NEAR(d, want, 1e-5 * std::fabs(want));
        EXPECT_EQ(m.wave_results.dissipation(1, 1), d);
        EXPECT_EQ(m.wave_results.dissipation(1, 3), d);
    }
}

}  // namespace
}  // namespace zan
