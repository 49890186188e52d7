// The spectral balance of one column: a wave train crossing a flat bottom, strips and shadows,
// and degenerate columns.
#include <gtest/gtest.h>

#include <cmath>

#include "wave_solver/column_balance.h"
#include "wave_solver/column_fixture.h"
#include "wave_solver/column_integrals.h"
#include "wave_solver/dispersion.h"

namespace zan {
namespace {

constexpr int kNormalBin = 18;  // 0 degrees with 35 bins of 5 degrees

testing::ColumnFixture flat_column(int isolv) {
    auto fx = testing::make_column_fixture(3, 8, 10, 20, 3, 35);
    fx.m().wave_options.isolv = isolv;
    testing::fill_upstream_bin(fx.m(), kNormalBin, 0.01f);
    return fx;
}

TEST(ColumnBalance, ANormallyIncidentWaveTrainCrossesAFlatBottomUnchanged) {
    for (int isolv : {0, 1, 2, 3}) {  // 3: no solver, the upstream action is carried over
        SCOPED_TRACE(isolv);
        auto fx = flat_column(isolv);
        Model& m = fx.m();
        WaveColumnRecords rec = fx.rec();
        ::testing::internal::CaptureStdout();
        solve_wave_column(rec, 2, 0);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        for (int r = 1; r <= 8; ++r) {
            EXPECT_NEAR(m.wave_column.erow(r), 0.03f, 3e-5f) << r;
            for (int f = 1; f <= 3; ++f) {
                EXPECT_NEAR(m.wave_column.ecol(r, f, kNormalBin), 0.01f, 1e-5f);
                EXPECT_NEAR(m.wave_column.ecol(r, f, kNormalBin + 3), 0, 1e-7f);
                EXPECT_GT(m.wave_column.wavenum(r, f, kNormalBin), 0);
            }
        }
    }
}

TEST(ColumnBalance, MudDampsAWaveTrainByItsPerCellRateOverAUniformDepth) {
    // A train along the march over 10 m of water: each cell keeps u / (u + D) of what enters it,
    // u = Cg / dx the outflow rate and D = 4 omega^2 / C^2 mu the mud damping, with
    // mu = min(1, H / (h + 0.01)) times the mud field; on two cell sizes.
    for (const float dx : {20.0f, 50.0f}) {
        for (const float mud : {0.0f, 0.01f, 1.0f, 10.0f}) {
            SCOPED_TRACE(::testing::Message() << "dx " << dx << " m, mud " << mud);
            auto fx = testing::make_column_fixture(3, 6, 10, dx, 3, 35);
            Model& m = fx.m();
            m.wave_options.akap = 0;
            testing::fill_upstream_bin(m, kNormalBin, 0.01f);
            for (int r = 1; r <= 6; ++r) {
                m.wave_solver_fields.hs_fwd(1, r) = 0.5f;
                m.wave_grid.mud_work(2, r) = mud;
            }
            WaveColumnRecords rec = fx.rec();
            solve_wave_column(rec, 2, 0);
            const float mu = 0.5f / 10.01f * mud;
            for (int f = 1; f <= 3; ++f) {
                const float omega = m.wave_case.wave_twopi * m.wave_bins.freq(f);
                const WaveKinematics w = depth_kinematics(10, omega).still;
                const double u = w.cg / dx;
                const double d = 4.0 * omega * omega / (w.c * w.c) * mu;
                const double want = 0.01 * u / (u + d);
                for (int r = 1; r <= 6; ++r)
                    EXPECT_NEAR(m.wave_column.ecol(r, f, kNormalBin), want, 2e-6 * want) << r;
            }
            EXPECT_EQ(m.wave_column.row_break_rate(3), 0.0f);
        }
    }
}

TEST(ColumnBalance, AWindOnlyStartOverAFlatBottomKeepsTheUpstreamDirectionalShape) {
    auto fx = testing::make_column_fixture(3, 6, 10, 20, 2, 35);
    Model& m = fx.m();
    m.wave_case.hs_input = 0.05f;
    m.wave_case.wind_speed = 5;
    m.wave_case.wind_peak_omega = 1;
    for (int j = 1; j <= 6; ++j)
        for (int f = 1; f <= 2; ++f)
            for (int b = 15; b <= 21; ++b)
                m.wave_column.ecol(j, f, b) = 0.001f * static_cast<float>(1 + std::abs(b - 18));
    WaveColumnRecords rec = fx.rec();
    solve_wave_column(rec, 2, 0);
    for (int j = 1; j <= 6; ++j) {
        for (int f = 1; f <= 2; ++f) {
            const float peak = m.wave_column.ecol(j, f, 18);
            ASSERT_GT(peak, 0);
            for (int b = 15; b <= 21; ++b)
                EXPECT_NEAR(m.wave_column.ecol(j, f, b) / peak,
                            static_cast<float>(1 + std::abs(b - 18)), 1e-4f);
            EXPECT_NEAR(m.wave_column.ecol(j, f, 10) / peak, 0, 1e-6f);
        }
    }
}

TEST(ColumnBalance, RowsOutsideEverySolvedStripCarryNoEnergy) {
    struct Case {
        const char* what;
        int codes[6];     // column 2, rows 1..6
        int prev_last;    // code of row 6 in column 1
        bool any_energy;  // in rows 1..6
    };
    const Case cases[] = {
        {"dry column", {0, 0, 0, 0, 0, 0}, 2, false},
        // Row 6 keeps code 8 (the row behind it is dry): the grid's side closes the strip.
        {"strip open at the last row", {2, 1, 1, 1, 1, 8}, 0, true},
        {"side row alone beside a dry row", {2, 0, 4, 1, 1, 2}, 2, true},
        {"top row alone over a dry row", {2, 1, 1, 5, 0, 2}, 2, true},
        {"two strips around a dry row", {2, 1, 5, 0, 4, 2}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fx = testing::make_column_fixture(3, 6, 10, 20, 2, 35);
        Model& m = fx.m();
        testing::fill_upstream_bin(m, kNormalBin, 0.01f);
        for (int r = 1; r <= 6; ++r) {
            m.wave_solver_fields.icell(2, r) = c.codes[r - 1];
            if (c.codes[r - 1] == 0) m.wave_grid.depth_work(2, r) = -1;
        }
        m.wave_solver_fields.icell(1, 6) = c.prev_last;
        WaveColumnRecords rec = fx.rec();
        solve_wave_column(rec, 2, 0);
        for (int r = 1; r <= 6; ++r) {
            const bool wet_strip_row = c.any_energy && c.codes[r - 1] != 0;
            if (wet_strip_row) {
                // A row of code 8 (dry behind it) takes only what spreads in from its strip.
                EXPECT_GT(m.wave_column.erow(r), c.codes[r - 1] == 8 ? 0.0f : 0.01f) << r;
            } else {
                EXPECT_EQ(m.wave_column.erow(r), 0) << r;
                EXPECT_EQ(m.wave_column.ecol(r, 1, kNormalBin), 0) << r;
            }
        }
    }
}

TEST(ColumnBalance, DiffractionSpreadsEnergyIntoTheShadowOfADryCell) {
    auto fx = testing::make_column_fixture(3, 8, 10, 20, 1, 35);
    Model& m = fx.m();
    testing::fill_upstream_bin(m, kNormalBin, 0.01f);
    // Row 2 lies behind a dry cell (code 6) and closes the first strip; row 3 is the first row
    // of the second strip and sees the shadow on its low-row side: the bins turned towards it
    // (below the normal bin) fill.
    m.wave_solver_fields.icell(2, 2) = 6;
    m.wave_solver_fields.icell(1, 2) = 0;
    m.wave_grid.depth_work(1, 2) = -1;
    WaveColumnRecords rec = fx.rec();
    solve_wave_column(rec, 2, 0);
    float low_bins_next_to_shadow = 0, low_bins_far = 0;
    for (int b = 1; b < kNormalBin; ++b) {
        low_bins_next_to_shadow += m.wave_column.ecol(3, 1, b);
        low_bins_far += m.wave_column.ecol(7, 1, b);
    }
    EXPECT_GT(low_bins_next_to_shadow, 1e-4f);
    EXPECT_GT(low_bins_next_to_shadow, 10 * low_bins_far);
    // Without diffraction nothing turns.
    auto plain = testing::make_column_fixture(3, 8, 10, 20, 1, 35);
    Model& p = plain.m();
    testing::fill_upstream_bin(p, kNormalBin, 0.01f);
    p.wave_solver_fields.icell(2, 2) = 6;
    p.wave_options.akap = 0;
    WaveColumnRecords prec = plain.rec();
    solve_wave_column(prec, 2, 0);
    EXPECT_NEAR(p.wave_column.ecol(3, 1, kNormalBin - 5), 0, 1e-9f);
}

TEST(ColumnBalance, DegenerateColumnsGiveFiniteNonNegativeEnergies) {
    struct Case {
        const char* what;
        float depth, energy, current;
        int first, last;
        int isolv;
    };
    const Case cases[] = {
        {"depth at the floor", 0.01f, 0.01f, 0, 0, 0, 0},
        {"zero energy", 10, 0, 0, 0, 0, 1},
        {"one-bin window", 10, 0.01f, 0, 18, 18, 0},
        {"blocking current", 2, 0.01f, -6, 0, 0, 2},
        {"blocking current, line relaxation", 2, 0.01f, -6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fx = testing::make_column_fixture(3, 5, c.depth, 20, 3, 35, c.first, c.last);
        Model& m = fx.m();
        m.wave_options.isolv = c.isolv;
        testing::fill_upstream_bin(m, kNormalBin, c.energy);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 5; ++j) m.wave_grid.u_work(i, j) = c.current;
        WaveColumnRecords rec = fx.rec();
        ::testing::internal::CaptureStdout();
        solve_wave_column(rec, 2, 0);
        ::testing::internal::GetCapturedStdout();
        compute_column_radiation_stress(m.wave_column, m.wave_grid, m.wave_bins, m.wave_results, 2);
        compute_column_energy_flux(m.wave_column, m.wave_grid, m.wave_bins, m.wave_solver_fields,
                                   2);
        for (int r = 1; r <= 5; ++r) {
            EXPECT_TRUE(std::isfinite(m.wave_column.erow(r))) << r;
            EXPECT_GE(m.wave_column.erow(r), 0) << r;
            EXPECT_TRUE(std::isfinite(m.wave_results.sxx(2, r))) << r;
            EXPECT_TRUE(std::isfinite(m.wave_solver_fields.eflux_x(2, r))) << r;
            for (int f = 1; f <= 3; ++f)
                for (int b = m.wave_bins.idir_first; b <= m.wave_bins.idir_last; ++b)
                    ASSERT_TRUE(std::isfinite(m.wave_column.ecol(r, f, b)));
        }
    }
}

}  // namespace
}  // namespace zan
