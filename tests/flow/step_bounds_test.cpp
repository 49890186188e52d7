// The physical bounds of a step: a speed of Froude number 10 (depths under 1 m counted as 1 m)
// and a level 20 m above the highest water in and beside a cell at the start of the step. A step
// beyond them is halved like a diverging one; a run whose step stays beyond them after the last
// halving stops, naming the step, the cell, the time and the quantity, with exit status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <regex>
#include <string>

#include "base/free_format.h"
#include "flow/boundary_lists.h"
#include "flow/flow_fixture.h"
#include "flow/flow_model.h"
#include "flow/flow_startup.h"
#include "flow/step_bounds.h"
#include "flow/time_loop.h"
#include "run/model.h"
#include "support/card_run.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

// Cell (1, 2) of a 3 x 3 basin of 10 m cells, bed at -2 m, still and wet at the datum, given a
// state after the step: its level, its level at the start of the step (below -2 m: dry), the
// level a water-level boundary on its west face holds in the step (its ghost dry at the start of
// the step; none: land) and its speed.
struct BoundCase {
    const char* what;
    float level;      // m after the step
    float old_level;  // m at the start of the step
    float sea;        // m held beyond the west face, NAN for land
    float speed;      // m/s
    StepBound found;
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.what;
}

class StepBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(StepBounds, HoldAtFroudeTenAndTwentyMetresAboveTheWaterBeside) {
    const BoundCase& tc = GetParam();
    Model m;
    testing::set_run_constants(m);
    testing::build_test_grid(m, 3, 3, {10.0f}, {10.0f}, -2.0f);
    const float g = m.settings.grav;
    const int c = testing::cell_id(m, 1, 2);
    for (int i = 1; i <= m.grid.NCELLSD; ++i) {
        m.flow.p_old(i) = 0.0f;
        m.flow.p(i) = 0.0f;
        m.flow.wetflag(i) = i <= m.grid.NCELLS ? 1 : 0;
    }
    m.flow.p(c) = g * tc.level;
    m.flow.p_old(c) = g * tc.old_level;
    m.flow.wetflag(c) = tc.old_level > -2.0f ? 1 : 0;
    if (!std::isnan(tc.sea)) {
        BoundaryLists& bl = m.bnd_lists;
        bl.nwse = 1;
        bl.wse_ptr = {0, 1};
        for (Array1<int>* a : {&bl.wse_cell, &bl.wse_face, &bl.wse_side}) a->resize(1, 0);
        bl.wse_cell(1) = c;
        bl.wse_face(1) = 4;
        bl.wse_side(1) = 4;
        m.flow.p(m.grid.nbcell(c, 4)) = g * tc.sea;
    }
    // The speed at 30 degrees from the x axis: both components count.
    m.flow.u(c) = tc.speed * std::cos(0.5236f);
    m.flow.v(c) = tc.speed * std::sin(0.5236f);
    const StepBreach b = find_step_breach(m);
    EXPECT_EQ(b.bound, tc.found);
    if (tc.found != StepBound::none) {
        EXPECT_EQ(b.cell, c);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, StepBounds,
    ::testing::Values(
        // 4 m deep: sqrt(g h) = 6.26 m/s, the bound 62.6 m/s.
        BoundCase{"Froude 9.9 in 4 m", 2.0f, 0.0f, NAN, 9.9f * std::sqrt(9.81f * 4.0f),
                  StepBound::none},
        BoundCase{"Froude 10.1 in 4 m", 2.0f, 0.0f, NAN, 10.1f * std::sqrt(9.81f * 4.0f),
                  StepBound::speed},
        // A film of 2 cm counts as 1 m: 31.3 m/s.
        BoundCase{"30 m/s in 2 cm", -1.98f, -1.98f, NAN, 30.0f, StepBound::none},
        BoundCase{"32 m/s in 2 cm", -1.98f, -1.98f, NAN, 32.0f, StepBound::speed},
        BoundCase{"19.9 m above the water beside it", 19.9f, 0.0f, NAN, 0.0f, StepBound::none},
        BoundCase{"20.1 m above the water beside it", 20.1f, 0.0f, NAN, 0.0f,
                  StepBound::level_rise},
        // 10 cm of water that a boundary's rise floods, or nothing does.
        BoundCase{"flooded to 24 m by a water-level boundary at 25 m", 24.0f, -1.9f, 25.0f, 0.0f,
                  StepBound::none},
        BoundCase{"at 24 m beside land and water at the datum", 24.0f, -1.9f, NAN, 0.0f,
                  StepBound::level_rise},
        // Its old level lay 3 m below its bed: a dry cell's level follows its neighbours'.
        BoundCase{"dry cell's level at 24 m", 24.0f, -5.0f, NAN, 0.0f, StepBound::none},
        // A level below the bed is no water: the cell has given the 2 m it held, no more.
        BoundCase{"level 10.5 m below the bed", -12.5f, 0.0f, NAN, 0.0f, StepBound::none}),
    testing::NameFromWords());

TEST(StepBounds, TheCellFurthestBeyondItsBoundIsNamed) {
    Model m;
    testing::set_run_constants(m);
    testing::build_test_grid(m, 4, 1, {10.0f}, {10.0f}, -2.0f);
    for (int i = 1; i <= m.grid.NCELLSD; ++i) m.flow.wetflag(i) = 1;
    const float g = m.settings.grav;
    m.flow.u(2) = 50.0f;      // Froude 11.3 in 2 m: 1.13 times its bound
    m.flow.p(3) = g * 40.0f;  // 40 m above the water beside it: twice its bound
    m.flow.v(4) = -400.0f;    // Froude 90: 9 times
    const StepBreach b = find_step_breach(m);
    EXPECT_EQ(b.bound, StepBound::speed);
    EXPECT_EQ(b.cell, 4);
    EXPECT_FLOAT_EQ(b.value, 400.0f);
    EXPECT_EQ(describe_step_breach(b),
              "the speed of cell 4 is 400.0 m/s in 2.0 m of water: a Froude number of " +
                  free_real(400.0f / (10.0f * std::sqrt(9.81f * 2.0f)) * 10.0f) +
                  ", more than 10.0");
    // In water shallower than 1 m the Froude number is that of 1 m.
    m.flow.p(4) = g * -1.5f;
    const StepBreach thin = find_step_breach(m);
    EXPECT_EQ(thin.cell, 4);
    EXPECT_EQ(describe_step_breach(thin),
              "the speed of cell 4 is 400.0 m/s in 0.5 m of water: a Froude number of " +
                  free_real(400.0f / (10.0f * std::sqrt(9.81f * 1.0f)) * 10.0f) +
                  " with the depth taken as 1.0 m, more than 10.0");
}

// A basin of 6 x 4 cells of 20 m, 2 m deep, whose cell (3, 2) the start gives a current of
// 2141 m/s and a level 300 m up, as a blown-up run would have it: the column spills into the
// cells about it at speeds no flow has, however short the step (a dam break of 300 m sends its
// front at 2 sqrt(g h) = 108 m/s at most), and the run stops after the tenth halving of its first
// step, naming the cell furthest beyond the bounds.
TEST(StepBoundsDeathTest, BlownUpRunStopsNamingTheCellTheTimeAndTheQuantity) {
    testing::TempDir dir;
    ASSERT_GE(testing::write_grid_file(
                  "grid.h5", testing::make_uniform_grid(6, 4, 20.0f, 20.0f, 2.0f, 0.025f)),
              0);
    ASSERT_GE(testing::write_parameter_file("params.h5", testing::ParameterFileSpec{}), 0);
    testing::write_text_file("case.zancards",
                             testing::fixture_file_cards() +
                                 "HYDRO_TIMESTEP 60.0\nDURATION_RUN 0.1\nDURATION_RAMP 0.0\n");
    EXPECT_EXIT(
        {
            std::freopen("/dev/null", "r", stdin);
            std::freopen("console.txt", "w", stdout);
            Model m;
            m.run.run_mode = RunMode::flow_only;
            m.run.card_mode = true;
            m.run.card_file = "case.zancards";
            initialise_flow_model(m);
            begin_time_loop(m.clock);
            const int c = m.grid.file_cell_map(6 + 3);
            m.flow.u(c) = 2141.0f;
            m.flow.u_old(c) = 2141.0f;
            m.flow.p(c) = m.settings.grav * 300.0f;
            m.flow.p_old(c) = m.flow.p(c);
            while (time_loop_continues(m.clock)) run_time_step(m);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string console = testing::read_text_file("console.txt");
    const std::string log = testing::read_text_file("ZAN_DIAG.TXT");
    size_t halvings = 0;
    for (size_t at = console.find("Time Step Reduced, Recalculate"); at != std::string::npos;
         at = console.find("Time Step Reduced, Recalculate", at + 1))
        ++halvings;
    EXPECT_EQ(halvings, static_cast<size_t>(kMaxStepReductions));
    EXPECT_NE(console.find(" Outside the physical bounds of a flow at time 60.0 s, step 1: the "),
              std::string::npos)
        << console;
    for (const std::string& text : {console, log}) {
        EXPECT_NE(text.find(" ERROR: Step 1 leaves the physical bounds of a flow after 10 "
                            "reductions of the time step:"),
                  std::string::npos)
            << text;
        // The quantity and its cell, within two cells of the column; its place and the time.
        std::smatch what, place;
        ASSERT_TRUE(std::regex_search(text, what,
                                      std::regex("\n   the (water level|speed) of cell ([0-9]+) ")))
            << text;
        ASSERT_TRUE(std::regex_search(
            text, place,
            std::regex("\n Cell " + what[2].str() + " is column i = ([0-9]+), row j = ([0-9]+) ")))
            << text;
        EXPECT_LE(std::abs(std::stoi(place[1].str()) - 3) + std::abs(std::stoi(place[2].str()) - 2),
                  2);
        EXPECT_NE(text.find("   at time 60.0 s (0.016666668 h), step 1"), std::string::npos)
            << text;
    }
    // The run log ends with the stop.
    EXPECT_NE(log.rfind("The run stops: its outputs hold the steps before this one\n"),
              std::string::npos);
    EXPECT_EQ(log.find("END OF SIMULATION"), std::string::npos);
}

}  // namespace
}  // namespace zan
