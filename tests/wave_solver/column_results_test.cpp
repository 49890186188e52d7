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

}  // namespace
}  // namespace zan
