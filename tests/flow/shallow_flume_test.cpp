// Shallow flumes one, two and three cells wide: 40 cells of 5 m (200 m long), the grid's sides
// on every side, DRYING_DEPTH 0.01 m. The water fills the grid across its width, so no cell is a
// narrow strip of wider water; the flume keeps its water down to the drying depth.
//
//   row nj  | c  c  c  ...  c |
//   ...     | c  c  c  ...  c |      nj = 1, 2 or 3 rows (or columns, the flume along y)
//   row 1   | c  c  c  ...  c | T    T: a tide on the mouth column (the tidal case)
//
// Still water stays still and level (a basin at rest is a solution of the shallow-water
// equations). Under an M2 tide the flume, 200 m against a tidal wave of about 89 km in 0.4 m of
// water, rises and falls as one with its mouth (the quarter-wave gain 1 / cos(k L) is 1.0001),
// and at low water it still holds 0.25 m.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "run/model.h"
#include "support/card_run.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::CellStringSpec;
using testing::ParameterFileSpec;

constexpr int kLength = 40;
constexpr float kDx = 5.0f;
constexpr double kTidePeriod = 12.42;  // hours

struct FlumeCase {
    const char* what;
    int rows;      // cells across the flume
    bool along_y;  // the flume's length along y (rows of the grid file), else along x
    float depth;   // m of still water
};

void PrintTo(const FlumeCase& c, std::ostream* os) {
    *os << c.what;
}

// Grid-file cell of the flume's cell `along` (1 at the head) in its row `across`.
int flume_file_cell(const FlumeCase& c, int along, int across) {
    return c.along_y ? (along - 1) * c.rows + across : (across - 1) * kLength + along;
}

void write_flume_grid(const FlumeCase& c) {
    const int ni = c.along_y ? c.rows : kLength, nj = c.along_y ? kLength : c.rows;
    ASSERT_GE(testing::write_grid_file(
                  "grid.h5", testing::make_uniform_grid(ni, nj, kDx, kDx, c.depth, 0.02f)),
              0);
}

std::string flume_cards(const std::string& extra) {
    return testing::fixture_file_cards() + "DRYING_DEPTH 0.01\nHYDRO_TIMESTEP 30.0\n" + extra;
}

class StillShallowFlume : public ::testing::TestWithParam<FlumeCase> {};

TEST_P(StillShallowFlume, StaysWetLevelAndAtRest) {
    const FlumeCase& c = GetParam();
    testing::TempDir dir;
    write_flume_grid(c);
    ASSERT_GE(testing::write_parameter_file("params.h5", ParameterFileSpec{}), 0);
    testing::write_text_file("case.zancards", flume_cards("DURATION_RUN 0.5\nDURATION_RAMP 0.0\n"));
    Model m;
    int dry_cell_steps = 0;
    float fastest = 0.0f, furthest = 0.0f;  // m/s, m from the still level
    testing::run_case_cards(m, RunMode::flow_only, [&](Model& model) {
        const FlowState& f = model.flow;
        for (int cell = 1; cell <= model.grid.NCELLS; ++cell) {
            dry_cell_steps += f.wetflag(cell) == 0;
            fastest = std::max({fastest, std::fabs(f.u(cell)), std::fabs(f.v(cell))});
            furthest = std::max(furthest, std::fabs(f.p(cell) / model.settings.grav));
        }
    });
    ASSERT_EQ(m.grid.NCELLS, kLength * c.rows);
    EXPECT_EQ(dry_cell_steps, 0);
    EXPECT_LT(fastest, 1.0e-6f);
    EXPECT_LT(furthest, 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P(FlowPhysics, StillShallowFlume,
                         ::testing::Values(FlumeCase{"one row 0.05 m", 1, false, 0.05f},
                                           FlumeCase{"one row 0.25 m", 1, false, 0.25f},
                                           FlumeCase{"one column 0.5 m", 1, true, 0.5f},
                                           FlumeCase{"two rows 0.05 m", 2, false, 0.05f},
                                           FlumeCase{"two columns 0.25 m", 2, true, 0.25f},
                                           FlumeCase{"two rows 0.5 m", 2, false, 0.5f},
                                           FlumeCase{"three columns 0.05 m", 3, true, 0.05f},
                                           FlumeCase{"three rows 0.25 m", 3, false, 0.25f}),
                         testing::NameFromWords());

class TidalShallowFlume : public ::testing::TestWithParam<FlumeCase> {};

TEST_P(TidalShallowFlume, KeepsItsCellsWetAndFollowsTheTide) {
    const FlumeCase& c = GetParam();
    constexpr double kAmplitude = 0.15;  // m
    testing::TempDir dir;
    write_flume_grid(c);
    CellStringSpec mouth;
    mouth.path = "Boundaries/Mouth";
    for (int k = 1; k <= c.rows; ++k) mouth.cells.push_back(flume_file_cell(c, kLength, k));
    for (int k = 0; k <= 4 * 13; ++k) {
        const double t = 0.25 * k;
        mouth.times.push_back(static_cast<float>(t));
        mouth.water_level.push_back(
            static_cast<float>(kAmplitude * std::sin(2.0 * M_PI * t / kTidePeriod)));
    }
    ParameterFileSpec params;
    params.strings.push_back(mouth);
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    testing::write_text_file(
        "case.zancards",
        flume_cards("DURATION_RUN " + std::to_string(kTidePeriod) +
                    "\nDURATION_RAMP 0.02\nHDRIVER_CELLSTRING params.h5 \"Boundaries/Mouth\"\n"));
    Model m;
    int dry_cell_steps = 0;
    double head_low = 1e30, head_high = -1e30, head_lag = 0;
    testing::run_case_cards(m, RunMode::flow_only, [&](Model& model) {
        const FlowState& f = model.flow;
        const float grav = model.settings.grav;
        for (int cell = 1; cell <= model.grid.NCELLS; ++cell)
            dry_cell_steps += f.wetflag(cell) == 0;
        const int head = model.grid.file_cell_map(flume_file_cell(c, 1, 1));
        const int mouth_cell = model.grid.file_cell_map(flume_file_cell(c, kLength, c.rows));
        const double zhead = f.p(head) / grav;
        head_low = std::min(head_low, zhead);
        head_high = std::max(head_high, zhead);
        head_lag = std::max(head_lag, std::fabs(zhead - f.p(mouth_cell) / grav));
    });
    EXPECT_EQ(dry_cell_steps, 0) << "0.25 m of water at low tide is ten times the drying depth";
    const double range = 2.0 * kAmplitude;
    EXPECT_NEAR(head_high - head_low, range, 0.03 * range);
    EXPECT_LT(head_lag, 0.03 * range);
}

INSTANTIATE_TEST_SUITE_P(FlowPhysics, TidalShallowFlume,
                         ::testing::Values(FlumeCase{"one row 0.4 m", 1, false, 0.4f},
                                           FlumeCase{"two columns 0.4 m", 2, true, 0.4f}),
                         testing::NameFromWords());

}  // namespace
}  // namespace zan
