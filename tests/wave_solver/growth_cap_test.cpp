// The height cap of a windless single-column step against the transport of the step itself: the
// implicit column system carries a direction at theta across a cell of width dx and height dy
// with t = dx tan(theta) / dy, the row taking 1 / (1 + t) of its own upstream energy and
// t / (1 + t) of what the row before it on the direction's upwind side holds after the step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "wave_solver/column_fixture.h"
#include "wave_solver/column_march.h"

namespace zan {
namespace {

// Nine rows of 100 m square cells, 30 m deep, one frequency and one direction, 45 degrees (t = 1:
// each row takes half of its own upstream energy and half of what the row below it holds). The
// upstream column carries 3 m in rows 1-4 and 1 m in rows 5-9. Row j of the step then holds
// E_j / 2 + E_(j-1) / 4 + E_(j-2) / 8 + ..., the rows beyond row 1 counting as row 1 (the open
// side row): row 5 gets sqrt(1/2 + 9/2) = 2.236 m, row 7 sqrt(7/8 + 9/8) = 1.414 m and row 8
// sqrt(15/16 + 9/16) = 1.225 m, more than their own rows and the rows beside them brought (1 m).
// A row that grows 15 % or more beyond the largest of that height and the heights its upstream
// row and neighbours carry (row 5: 3 m, from row 4) is cut to sqrt(1.32) times it; a row that
// grows less is kept.
TEST(GrowthCap, ARowIsCutBackToWhatTheStepsTransportBringsItFromTheRowsBelow) {
    const int nj = 9, bin = 27;  // 27 x 5 - 90 = 45 degrees
    auto fx = testing::make_column_fixture(3, nj, 30, 100, 1);
    Model& m = fx.m();
    m.wave_case.wind_speed = 0;
    ASSERT_NEAR(m.wave_bins.theta(bin), 3.14159265f / 4, 1e-6f);
    WaveColumnState& col = m.wave_column;
    const auto energy = [](float h) { return h * h / 16; };
    struct Row {
        const char* what;
        int j;
        float solved;    // m, the height the solve gave
        float expected;  // m, after the cap
    };
    const float k = std::sqrt(1.32f);
    const std::vector<Row> rows = {
        {"beside the high rows: cut to its neighbour's height", 5, 4.0f, k * 3.0f},
        {"two rows above them: cut to what the transport brings", 7, 4.0f, k * std::sqrt(2.0f)},
        {"three rows above them, within 15 % of what it brings: kept", 8, 1.35f, 1.35f},
        {"grown by less than 15 %: kept", 6, 1.1f, 1.1f},
    };
    for (int j = 1; j <= nj; ++j) {
        const float up = j <= 4 ? 3.0f : 1.0f;
        m.wave_solver_fields.hs_fwd(1, j) = up;
        col.ecol_prev(j, 1, bin) = energy(up);
        col.ecol(j, 1, bin) = energy(up);
        col.erow(j) = energy(up);
    }
    for (const Row& r : rows) {
        col.ecol(r.j, 1, bin) = energy(r.solved);
        col.erow(r.j) = energy(r.solved);
    }
    cap_solved_heights(m, 2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_NEAR(4 * std::sqrt(col.ecol(r.j, 1, bin)), r.expected, 1e-4f * r.expected);
    }
    for (int j : {1, 2, 3, 4, 9}) EXPECT_EQ(col.ecol(j, 1, bin), col.ecol_prev(j, 1, bin));
}

}  // namespace
}  // namespace zan
