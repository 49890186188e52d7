// Heights, breaking and period of a marched column against the rules of the depth and slope
// limits, on a hand-built column (no wave numbers: the steepness limit stays out).
#include <gtest/gtest.h>

#include <cmath>

#include "column_fixture.h"
#include "wave_solver/column_results.h"

namespace zan {
namespace {

using testing::make_column_fixture;

// Column 2 of a 1 m deep grid whose corner depths fall by slope * dx across it, a 2 m wave in
// every row; returns the height limit of the middle row as a fraction of the depth.
float limited_height(float slope, bool breaking_behind) {
    auto fx = make_column_fixture(4, 5, 1.0f, 10.0f);
    Model& m = fx.m();
    WaveGrid& g = m.wave_grid;
    for (int j = 1; j <= g.nj_work + 1; ++j) {
        g.depth_node(2, j) = 1.5f;
        g.depth_node(3, j) = 1.5f - slope * g.dx_work(2);
    }
    m.wave_column.wavenum.fill(0.0f);
    m.wave_column.erow.fill(0.25f);  // H = 2 m
    m.wave_rows.dir_row.fill(0.0f);
    m.wave_case.hs_input = 2.0f;
    m.wave_results.break_index.fill(0);
    ColumnResultWork work;
    prepare_column_results(m, work);
    // The limits flagged the column behind: the cap returns to 0.64 h.
    if (breaking_behind) work.limit_broke(3) = 1;
    limit_column_heights(m, work, 2);
    // 2/3 m is not above 1.3 h tanh(10/8), yet the height is held at the depth limit: breaking.
    EXPECT_EQ(m.wave_results.break_index(2, 3), 1);
    return m.wave_solver_fields.hs_fwd(2, 3) / g.depth_work(2, 3);
}

TEST(ColumnResults, DepthLimitJumpsAtSlopeFourPercentAndReturnsBehindBreaking) {
    const struct {
        const char* what;
        float slope;
        bool behind;
        float ratio;
    } cases[] = {
        {"gentle slope", 0.039f, false, 0.64f},
        {"slope 0.04", 0.04f, false, 0.88245f},
        {"steep slope", 1.0f, false, 1.1f},
        {"slope 0.04 behind a breaking cell", 0.04f, true, 0.64f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(limited_height(c.slope, c.behind), c.ratio, 2e-5f);
    }
}

TEST(ColumnResults, DryCellBesideARowFlagsBreakingInShallowWaterAndLowFrequenciesNeverPeak) {
    // A dry cell in the next column, row 4, beside rows 3..5 of column 2 (2 m deep): it flags
    // them where the depth is below twice the height (H 1.26 m), not in front of a quay in deep
    // water for the wave (H 0.4 m).
    const struct {
        float erow;
        int flagged;
    } cases[] = {{0.1f, 1}, {0.01f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.erow);
        auto fx = make_column_fixture(4, 5, 2.0f, 10.0f);
        Model& m = fx.m();
        m.wave_grid.depth_work(3, 4) = 0.0f;  // next column, row above
        m.wave_column.wavenum.fill(0.0f);
        m.wave_column.erow.fill(c.erow);
        m.wave_results.break_index.fill(0);
        WaveSpectralBins& bins = m.wave_bins;
        bins.freq(1) = 0.03f;  // holds most of the energy, below 0.04 Hz
        m.wave_column.ecol.fill(0.0f);
        for (int j = 1; j <= 5; ++j) {
            m.wave_column.ecol(j, 1, bins.idir_first) = 1.0f;
            m.wave_column.ecol(j, 2, bins.idir_first) = 0.1f;
        }
        ColumnResultWork work;
        prepare_column_results(m, work);
        limit_column_heights(m, work, 2);
        compute_column_period_direction(m, work, 2);
        EXPECT_EQ(m.wave_results.break_index(2, 3), c.flagged);
        EXPECT_EQ(m.wave_results.break_index(2, 4), c.flagged);
        EXPECT_EQ(m.wave_results.break_index(2, 5), c.flagged);
        EXPECT_EQ(m.wave_results.break_index(2, 2), 0);
        EXPECT_FLOAT_EQ(m.wave_results.wave_period(2, 3), 1.0f / bins.freq(2));
    }
}

TEST(ColumnResults, AWindSeaHeldAtItsSteepnessLimitKeepsHsSquaredOverSixteenAndItsLongWaves) {
    // A wind sea of three frequencies in 10 m of water, too steep for the wave number at its peak:
    // the row is cut to the limit's energy Hs^2 / 16 in the frequencies from the peak up, and the
    // frequencies below the peak keep theirs.
    const struct {
        const char* what;
        float e[3];  // energy of each frequency (m2), all in the bin along the march
        int peak;    // the frequency of the largest energy
    } cases[] = {
        {"peak in the middle", {0.05f, 0.2f, 0.1f}, 2},
        {"peak at the top", {0.02f, 0.04f, 0.3f}, 3},
        {"peak in the middle, little below it", {0.002f, 0.3f, 0.25f}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto fx = make_column_fixture(4, 5, 10.0f, 10.0f);
        Model& m = fx.m();
        m.wave_case.wind_speed = 10;
        m.wave_rows.dir_row.fill(0.0f);
        m.wave_results.break_index.fill(0);
        WaveColumnState& col = m.wave_column;
        col.ecol.fill(0.0f);
        col.wavenum.fill(0.0f);
        float total = 0;
        for (int j = 1; j <= 5; ++j) {
            for (int f = 1; f <= 3; ++f) {
                col.ecol(j, f, 18) = c.e[f - 1];
                for (int b = 1; b <= 35; ++b) col.wavenum(j, f, b) = 0.6f;  // L 10.5 m
            }
        }
        for (float e : c.e) total += e;
        col.erow.fill(total);
        ColumnResultWork work;
        prepare_column_results(m, work);
        limit_column_heights(m, work, 2);
        const float limit = 0.31f * m.wave_case.wave_pi / 0.6f * std::tanh(6.0f);
        ASSERT_LT(limit, 4 * std::sqrt(total));
        for (int j = 1; j <= 5; ++j) {
            SCOPED_TRACE(j);
            const float hs = m.wave_solver_fields.hs_fwd(2, j);
            EXPECT_NEAR(hs, limit, 1e-5f * limit);
            float e = 0;
            for (int f = 1; f <= 3; ++f)
                for (int b = 1; b <= 35; ++b) e += col.ecol(j, f, b);
            EXPECT_NEAR(e, hs * hs / 16, 1e-6f * hs * hs / 16);
            for (int f = 1; f < c.peak; ++f) EXPECT_EQ(col.ecol(j, f, 18), c.e[f - 1]) << f;
            for (int f = c.peak; f <= 3; ++f) EXPECT_LT(col.ecol(j, f, 18), c.e[f - 1]) << f;
        }
    }
}

}  // namespace
}  // namespace zan
