// A river that reaches the sea through a narrow channel under a tide: the prescribed inflow
// enters in full, whatever the channel's width, and the channel stays wet while it holds water.
//
//   column  1 ............ 12 13 ........ 20
//           R  channel (W rows, B below the datum)   basin 3 m deep, tide on column 20
//           R  flats beside it, 0.5 m above the datum: dry at low water, wet at high water
//
// The river string R covers the channel's cells of column 1 and pushes its water east. At high
// water the flats flood and the channel lies in water wider than three cells; at low water it
// is W cells wide and holds B - 1 m and what the river adds. A channel 2.2 m deep holds 1.2 m
// then, more than the 0.3 m above which no cell takes the strip tests. A channel 1.2 m deep
// holds 0.2 m: there only the river's claim on its channel keeps it wet. A small river leaves
// it below 0.3 m; a large one raises the reach above 0.3 m while the mouth stays shallower, a
// neck between a reach kept for its depth and the basin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "run/model.h"
#include "support/card_run.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::CellStringSpec;
using testing::GridFileSpec;
using testing::ParameterFileSpec;

constexpr int kNi = 20, kNj = 8, kChannelEnd = 12;
constexpr float kDx = 50.0f;
constexpr double kTidePeriod = 12.42;  // hours
constexpr double kRunHours = 2.0 * kTidePeriod;

int file_cell(int i, int j) {
    return (j - 1) * kNi + i;
}

// Rows of a channel of w cells, about the middle of the grid.
bool in_channel(int j, int w) {
    const int first = (kNj - w) / 2 + 1;
    return j >= first && j < first + w;
}

struct ChannelCase {
    const char* what;
    int width;               // cells
    float bed;               // m below the datum
    bool river;              // false: a tidal creek, closed at its head
    double q;                // m3/s of the river
    double min_share;        // of the prescribed volume that must enter
    double low_water_below;  // m that no channel cell reaches about low water (0: unchecked)
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
    *os << c.what;
}

GridFileSpec channel_grid(int w, float bed) {
    GridFileSpec grid = testing::make_uniform_grid(kNi, kNj, kDx, kDx, 3.0f, 0.025f);
    for (int j = 1; j <= kNj; ++j) {
        for (int i = 1; i <= kChannelEnd; ++i) {
            grid.depths[static_cast<size_t>(file_cell(i, j) - 1)] = in_channel(j, w) ? bed : -0.5f;
        }
    }
    return grid;
}

ParameterFileSpec channel_strings(const ChannelCase& c) {
    CellStringSpec tide;
    tide.path = "Boundaries/Tide";
    for (int j = 1; j <= kNj; ++j) tide.cells.push_back(file_cell(kNi, j));
    // M2 of 1 m, starting at high water.
    for (int k = 0; k <= 4 * 26; ++k) {
        const double t = 0.25 * k;
        tide.times.push_back(static_cast<float>(t));
        tide.water_level.push_back(static_cast<float>(std::cos(2.0 * M_PI * t / kTidePeriod)));
    }
    ParameterFileSpec params;
    params.strings.push_back(tide);
    if (c.river) {
        CellStringSpec river;
        river.path = "Boundaries/River";
        for (int j = 1; j <= kNj; ++j) {
            if (in_channel(j, c.width)) river.cells.push_back(file_cell(1, j));
        }
        river.times = {0.0f, 30.0f};
        const float per_cell = static_cast<float>(c.q / c.width);
        river.flow = {per_cell, per_cell};
        params.strings.push_back(river);
    }
    return params;
}

class RiverChannel : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(RiverChannel, DeliversItsInflowAndKeepsTheChannelWetWhileItHoldsWater) {
    const ChannelCase& c = GetParam();
    testing::TempDir dir;
    ASSERT_GE(testing::write_grid_file("grid.h5", channel_grid(c.width, c.bed)), 0);
    ASSERT_GE(testing::write_parameter_file("params.h5", channel_strings(c)), 0);
    std::string cards = testing::fixture_file_cards() + "HYDRO_TIMESTEP 120.0\nDURATION_RUN " +
                        std::to_string(kRunHours) +
                        "\nDURATION_RAMP 0.02\nHDRIVER_CELLSTRING params.h5 \"Boundaries/Tide\"\n";
    if (c.river) cards += "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"\n";
    testing::write_text_file("case.zancards", cards);

    Model m;
    double prescribed = 0, delivered = 0;  // m3
    int wet_checks = 0, dried_holding_water = 0;
    double low_water_deepest = 0;  // m, in the hour about each low water
    testing::run_case_cards(m, RunMode::flow_only, [&](Model& model) {
        const FlowState& f = model.flow;
        const CellGrid& g = model.grid;
        const BoundaryLists& b = model.bnd_lists;
        const double dt = model.clock.dtime;
        for (int k = 1; k <= b.nriver; ++k) {
            prescribed += dt * model.bnd_series.riv_q(k);
            for (int e = b.riv_ptr[static_cast<size_t>(k - 1)] + 1;
                 e <= b.riv_ptr[static_cast<size_t>(k)]; ++e) {
                const int cell = b.riv_cell(e);
                // A dry cell takes in nothing: its continuity is not solved.
                if (f.wetflag(cell) == 1) delivered += dt * f.flux(cell, b.riv_face(e));
            }
        }
        // Every channel cell that holds more than 0.1 m is wet.
        const double hours = model.clock.time / 3600.0;
        const bool low_water = std::fabs(hours - 0.5 * kTidePeriod) < 0.5 ||
                               std::fabs(hours - 1.5 * kTidePeriod) < 0.5;
        for (int j = 1; j <= kNj; ++j) {
            if (!in_channel(j, c.width)) continue;
            for (int i = 1; i <= kChannelEnd; ++i) {
                const int cell = g.file_cell_map(file_cell(i, j));
                const float depth = f.p(cell) / model.settings.grav - g.zb(cell);
                if (low_water) low_water_deepest = std::max(low_water_deepest, double{depth});
                if (depth <= 0.1f) continue;
                ++wet_checks;
                dried_holding_water += f.wetflag(cell) == 0;
            }
        }
    });
    EXPECT_GT(wet_checks, 0);
    EXPECT_EQ(dried_holding_water, 0) << "of " << wet_checks << " channel cells holding water";
    if (c.low_water_below > 0) {
        EXPECT_LT(low_water_deepest, c.low_water_below);
    }
    if (c.river) {
        ASSERT_GT(prescribed, 0.0);
        EXPECT_GT(delivered, c.min_share * prescribed)
            << "delivered " << delivered << " m3 of " << prescribed << " m3";
        EXPECT_LT(delivered, 1.02 * prescribed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    NarrowChannels, RiverChannel,
    ::testing::Values(
        ChannelCase{"river through four cells", 4, 2.2f, true, 20.0, 0.98, 0.0},
        ChannelCase{"river through two cells", 2, 2.2f, true, 20.0, 0.98, 0.0},
        ChannelCase{"river through one cell", 1, 2.2f, true, 10.0, 0.98, 0.0},
        ChannelCase{"tidal creek two cells wide", 2, 2.2f, false, 0.0, 0.0, 0.0},
        ChannelCase{"tidal creek one cell wide", 1, 2.2f, false, 0.0, 0.0, 0.0},
        ChannelCase{"small shallow river through two cells", 2, 1.2f, true, 2.0, 0.98, 0.3},
        ChannelCase{"small shallow river through one cell", 1, 1.2f, true, 1.0, 0.98, 0.3},
        ChannelCase{"river through two cells with a shallow neck", 2, 1.2f, true, 20.0, 0.98, 0.0},
        ChannelCase{"river through one cell with a shallow neck", 1, 1.2f, true, 10.0, 0.98, 0.0}),
    testing::NameFromWords());

TEST(RiverChannel, StringThreeCellsWideKeepsItsOneCellNeckWetAndLeavesThroughIt) {
    // The river string covers rows 2 to 4 of column 1 and pushes its water east into a pool
    // two columns wide and 1 m deep, water the strip rule keeps; the one way out is north,
    // through a neck of one cell (column 1, row 5, 0.2 m deep, land to its east) into a basin
    // 3 m deep whose level is held at the datum along its east side:
    //
    //   rows 6-10  basin ~~~~~~~~~~~~~~~~~~~ level held
    //   row 5      N  land ...
    //   rows 2-4   R  pool  land ...          R the river string, N the neck
    //   row 1      land
    //
    // The neck is a strip one cell wide and shallower than 0.3 m, so only the river's claim on
    // it keeps it wet; the channel search must reach it from the string though the string lies
    // in wide water.
    testing::TempDir dir;
    constexpr int ni = 8, nj = 10;
    auto cell = [](int i, int j) { return (j - 1) * ni + i; };
    GridFileSpec grid = testing::make_uniform_grid(ni, nj, kDx, kDx, 3.0f, 0.025f);
    for (int j = 1; j <= 5; ++j) {
        for (int i = 1; i <= ni; ++i) {
            const bool pool = j >= 2 && j <= 4 && i <= 2;
            const bool neck = j == 5 && i == 1;
            grid.depths[static_cast<size_t>(cell(i, j) - 1)] = pool ? 1.0f : neck ? 0.2f : -1.0f;
        }
    }
    ParameterFileSpec params;
    CellStringSpec river;
    river.path = "Boundaries/River";
    river.cells = {cell(1, 2), cell(1, 3), cell(1, 4)};
    river.times = {0.0f, 30.0f};
    river.flow = {0.4f, 0.4f};  // 1.2 m3/s
    params.strings.push_back(river);
    CellStringSpec sea;
    sea.path = "Boundaries/Sea";
    for (int j = 6; j <= nj; ++j) sea.cells.push_back(cell(ni, j));
    sea.times = {0.0f, 30.0f};
    sea.water_level = {0.0f, 0.0f};
    params.strings.push_back(sea);
    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    testing::write_text_file("case.zancards",
                             testing::fixture_file_cards() +
                                 "HYDRO_TIMESTEP 60.0\nDURATION_RUN 2.0\nDURATION_RAMP 0.01\n"
                                 "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"\n"
                                 "HDRIVER_CELLSTRING params.h5 \"Boundaries/Sea\"\n");
    Model m;
    int steps = 0, neck_dry = 0;
    double prescribed = 0, through_neck = 0, neck_deepest = 0;  // m3, m3, m
    testing::run_case_cards(m, RunMode::flow_only, [&](Model& model) {
        const int neck = model.grid.file_cell_map(cell(1, 5));
        const double dt = model.clock.dtime;
        ++steps;
        neck_dry += model.flow.wetflag(neck) == 0;
        neck_deepest = std::max(neck_deepest, double{model.flow.h(neck)});
        // In the second hour, once the head that drives the river through the neck is set up.
        if (model.clock.time <= 3600.0) return;
        prescribed += dt * model.bnd_series.riv_q(1);
        through_neck += dt * model.flow.flux(neck, 1);  // its north face
    });
    EXPECT_EQ(neck_dry, 0) << "of " << steps << " steps";
    EXPECT_LT(neck_deepest, 0.3);  // the strip rule's depth does not keep it
    ASSERT_GT(prescribed, 0.0);
    EXPECT_NEAR(through_neck, prescribed, 0.02 * prescribed);
}

TEST(RiverChannel, RiverCellTheRuleDriesWhileItHoldsWaterIsWarnedOfOnceNamingItsString) {
    // The river cell holds 2 m of water, but a sill stands between it and the basin and the
    // ground beside it lies above the water: no cell of the grid beside it is wet (only the
    // river's ghost is), and it dries. The start says why its string is dry (not the sign of the
    // depths), and the rule's drying of it is warned of once, naming the string, though it dries at
    // every step.
    testing::TempDir dir;
    GridFileSpec grid = testing::make_uniform_grid(kNi, kNj, kDx, kDx, 3.0f, 0.025f);
    for (int j = 1; j <= kNj; ++j) {
        for (int i = 1; i <= 2; ++i) {
            grid.depths[static_cast<size_t>(file_cell(i, j) - 1)] = i == 1 && j == 4 ? 2.0f : -1.0f;
        }
    }
    ParameterFileSpec params;
    CellStringSpec river;
    river.path = "Boundaries/River";
    river.cells = {file_cell(1, 4)};
    river.times = {0.0f, 30.0f};
    river.flow = {5.0f, 5.0f};
    params.strings.push_back(river);
    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    testing::write_text_file("case.zancards",
                             testing::fixture_file_cards() +
                                 "HYDRO_TIMESTEP 120.0\nDURATION_RUN 0.2\nDURATION_RAMP 0.0\n"
                                 "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"\n");
    Model m;
    const std::string console = testing::run_case_cards(m, RunMode::flow_only);
    const std::string log = testing::read_text_file("ZAN_DIAG.TXT");
    for (const std::string& out : {console, log}) {
        EXPECT_NE(out.find("Every cell of flux cell string No. 1 (Boundaries/River) is dry at the "
                           "start"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("Its cells hold up to 2.0 m of water but no wet neighbour in the grid"),
                  std::string::npos);
        EXPECT_EQ(out.find("positive below the datum"), std::string::npos);
        const std::string warning =
            "WARNING: Cell 61 (column 1, row 4) of flux cell string No. 1 "
            "(Boundaries/River) holds 2.0 m but is dried at 0.0 h";
        const size_t first = out.find(warning);
        EXPECT_NE(first, std::string::npos) << out;
        EXPECT_EQ(out.find("(Boundaries/River) holds", first + warning.size()), std::string::npos);
    }
    EXPECT_EQ(m.flow.wetflag(m.grid.file_cell_map(file_cell(1, 4))), 0);
}

}  // namespace
}  // namespace zan
