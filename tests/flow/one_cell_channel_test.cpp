// A flume one cell wide: a grid of one row (or one column) of 250 m cells, 5 km long and 10 m
// deep on a frictionless bed, the grid's edge on both sides. Driven by a river at its closed
// head and a level held at its mouth, or by a tide at its mouth alone, it keeps its water:
//
//   head                                                   mouth
//   | R  c1  c2  ...                                 c20 | T      R river string (cell 1)
//                                                                 T level or tide (cell 20)
//
// The river's discharge enters in full and leaves at the mouth; under the tide the flume, 5 km
// against a tidal wave about 440 km long, rises and falls as one, its head within a few
// hundredths of the tide's range of its mouth (the quarter-wave gain 1 / cos(k L) is 1.005).
// Under the tide the closed head's cell has one wet neighbour only; with a river there, the
// river's ghost is a second one.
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

constexpr int kCells = 20;
constexpr float kDx = 250.0f, kDepth = 10.0f;
constexpr double kTidePeriod = 12.42;   // hours
constexpr double kTideAmplitude = 0.5;  // m

struct FlumeCase {
    const char* what;
    bool along_y;  // the flume's length along y (one column), else along x (one row)
    bool river;    // river at the head with the level held at the datum at the mouth; else a tide
};

void PrintTo(const FlumeCase& c, std::ostream* os) {
    *os << c.what;
}

ParameterFileSpec flume_strings(bool river) {
    ParameterFileSpec params;
    CellStringSpec mouth;
    mouth.path = "Boundaries/Mouth";
    mouth.cells = {kCells};
    for (int k = 0; k <= 4 * 13; ++k) {
        const double t = 0.25 * k;
        mouth.times.push_back(static_cast<float>(t));
        mouth.water_level.push_back(
            river ? 0.0f
                  : static_cast<float>(kTideAmplitude * std::sin(2.0 * M_PI * t / kTidePeriod)));
    }
    params.strings.push_back(mouth);
    if (river) {
        CellStringSpec head;
        head.path = "Boundaries/River";
        head.cells = {1};
        head.times = {0.0f, 30.0f};
        head.flow = {50.0f, 50.0f};  // m3/s
        params.strings.push_back(head);
    }
    return params;
}

class OneCellFlume : public ::testing::TestWithParam<FlumeCase> {};

TEST_P(OneCellFlume, KeepsItsWaterAndCarriesTheRiverOrTheTide) {
    const FlumeCase& c = GetParam();
    testing::TempDir dir;
    const int ni = c.along_y ? 1 : kCells, nj = c.along_y ? kCells : 1;
    ASSERT_GE(testing::write_grid_file("grid.h5",
                                       testing::make_uniform_grid(ni, nj, kDx, kDx, kDepth, 0.0f)),
              0);
    ASSERT_GE(testing::write_parameter_file("params.h5", flume_strings(c.river)), 0);
    std::string cards = testing::fixture_file_cards() + "HYDRO_TIMESTEP 120.0\nDURATION_RUN " +
                        std::to_string(c.river ? 3.0 : kTidePeriod) +
                        "\nDURATION_RAMP 0.02\nHDRIVER_CELLSTRING params.h5 \"Boundaries/Mouth\"\n";
    if (c.river) cards += "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"\n";
    testing::write_text_file("case.zancards", cards);

    Model m;
    int steps = 0, dry_cell_steps = 0;
    double prescribed = 0, delivered = 0;  // m3, over the last hour
    double head_lag = 0, head_range = 0;   // m: largest head-minus-mouth level, head's extremes
    double head_low = 1e30, head_high = -1e30;
    testing::run_case_cards(m, RunMode::flow_only, [&](Model& model) {
        const FlowState& f = model.flow;
        const CellGrid& g = model.grid;
        const BoundaryLists& b = model.bnd_lists;
        ++steps;
        for (int cell = 1; cell <= g.NCELLS; ++cell) dry_cell_steps += f.wetflag(cell) == 0;
        const int head = g.file_cell_map(1), mouth = g.file_cell_map(kCells);
        const double zhead = f.p(head) / model.settings.grav;
        head_lag = std::max(head_lag, std::fabs(zhead - f.p(mouth) / model.settings.grav));
        head_low = std::min(head_low, zhead);
        head_high = std::max(head_high, zhead);
        if (model.clock.time <= 2.0 * 3600.0) return;
        const double dt = model.clock.dtime;
        for (int k = 1; k <= b.nriver; ++k) {
            prescribed += dt * model.bnd_series.riv_q(k);
            for (int e = b.riv_ptr[static_cast<size_t>(k - 1)] + 1;
                 e <= b.riv_ptr[static_cast<size_t>(k)]; ++e) {
                const int cell = b.riv_cell(e);
                if (f.wetflag(cell) == 1) delivered += dt * std::fabs(f.flux(cell, b.riv_face(e)));
            }
        }
    });
    head_range = head_high - head_low;
    ASSERT_GT(steps, 0);
    EXPECT_EQ(dry_cell_steps, 0) << c.what << ": 10 m of water never dries";
    if (c.river) {
        ASSERT_GT(prescribed, 0.0);
        EXPECT_NEAR(delivered, prescribed, 0.02 * prescribed) << c.what;
    } else {
        const double range = 2.0 * kTideAmplitude;
        EXPECT_NEAR(head_range, range, 0.03 * range) << c.what;
        EXPECT_LT(head_lag, 0.03 * range) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(FlowPhysics, OneCellFlume,
                         ::testing::Values(FlumeCase{"river along x", false, true},
                                           FlumeCase{"river along y", true, true},
                                           FlumeCase{"tide along x", false, false},
                                           FlumeCase{"tide along y", true, false}),
                         testing::NameFromWords());

}  // namespace
}  // namespace zan
