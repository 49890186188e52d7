// Whole flow runs in card mode on small grid files: the start-up in its order, the loop length
// with the ramp, and a still basin that stays at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>

#include "base/interrupt.h"
#include "base/stop.h"
#include "flow/flow_model.h"
#include "run/model.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

// A closed basin of 8 x 8 cells of 20 m, 2 m deep, with an island of raised bed.
void write_basin_files() {
    testing::GridFileSpec grid = testing::make_uniform_grid(8, 8, 20.0f, 20.0f, 2.0f, 0.025f);
    grid.depths[static_cast<size_t>(3 * 8 + 3)] = -1.0f;  // bed 1 m above the datum: dry
    ASSERT_GE(testing::write_grid_file("basin.h5", grid), 0);
}

std::string basin_cards(const std::string& extra) {
    return "HYDRO_TIMESTEP 60.0\n"
           "STARTING_JDATE 09032\n"
           "GRID_FILE basin.h5\n"
           "BATHYMETRY_DATASET basin.h5 \"Grid/Datasets/Depth\"\n"
           "GRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
           "MANNINGS_N_DATASET basin.h5 \"Grid/Datasets/ManningN\"\n"
           "MATRIX_SOLVER GAUSS-SEIDEL\n" +
           extra;
}

struct RunCase {
    const char* what;
    const char* cards;
    int steps;
};

class StillBasin : public ::testing::TestWithParam<RunCase> {};

TEST_P(StillBasin, StaysAtRestForTheWholeRun) {
    const RunCase tc = GetParam();
    testing::TempDir dir;
    write_basin_files();
    testing::write_text_file("basin.zancards", basin_cards(tc.cards));
    Model m;
    m.run.run_mode = RunMode::flow_only;
    m.run.card_mode = true;
    m.run.card_file = "basin.zancards";
    std::freopen("/dev/null", "r", stdin);
    ::testing::internal::CaptureStdout();
    run_flow_model(m);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.clock.ntime, tc.steps + 1) << tc.what;
    EXPECT_NEAR(m.clock.time, 60.0f * static_cast<float>(tc.steps + 1), 1.0e-3f) << tc.what;
    EXPECT_FLOAT_EQ(m.clock.ramp, 1.0f);
    EXPECT_NE(console.find(" ntime=    1  dt= 6.00000E+01, time= 6.00000E+01"), std::string::npos);
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        EXPECT_NEAR(m.flow.u(c), 0.0f, 1.0e-6f) << tc.what << " cell " << c;
        EXPECT_NEAR(m.flow.v(c), 0.0f, 1.0e-6f) << tc.what << " cell " << c;
        if (m.flow.wetflag(c) == 1) {
            EXPECT_NEAR(m.flow.zs(c), 0.0f, 1.0e-5f) << tc.what;
        }
    }
    int dry = 0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) dry += m.flow.wetflag(c) == 0;
    EXPECT_EQ(dry, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, StillBasin,
    ::testing::Values(RunCase{"six steps, no ramp", "DURATION_RUN 0.1\nDURATION_RAMP 0.0\n", 6},
                      RunCase{"ramp longer than the run",
                              "DURATION_RUN 0.05\nDURATION_RAMP 0.00625\n", 9}),
    testing::NameFromWords());

// A water-level string along the west edge whose level rises by 0.36 m per hour.
TEST(FlowRun, BoundaryLevelIsTakenAtTheTimeOfTheStepAndFillsTheBasin) {
    testing::TempDir dir;
    write_basin_files();
    testing::ParameterFileSpec params;
    testing::CellStringSpec west;
    west.path = "Boundaries/West";
    for (int j = 1; j <= 8; ++j) west.cells.push_back((j - 1) * 8 + 1);
    west.times = {0.0f, 1.0f};
    west.water_level = {0.0f, 0.36f};
    params.strings.push_back(west);
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    testing::write_text_file("basin.zancards",
                             basin_cards("PARAMS_FILE params.h5\n"
                                         "HDRIVER_CELLSTRING params.h5 \"Boundaries/West\"\n"
                                         "DURATION_RUN 0.15\nDURATION_RAMP 0.0\n"));
    Model m;
    m.run.run_mode = RunMode::flow_only;
    m.run.card_mode = true;
    m.run.card_file = "basin.zancards";
    std::freopen("/dev/null", "r", stdin);
    ::testing::internal::CaptureStdout();
    run_flow_model(m);
    ::testing::internal::GetCapturedStdout();
    // The last step ended at 540 s (0.15 h); the clock has advanced past it since.
    EXPECT_NEAR(m.clock.time, 600.0f, 1.0e-3f);
    ASSERT_EQ(m.bnd_lists.nwse, 1);
    EXPECT_NEAR(m.bnd_series.wse_eta(1), 0.054f, 1.0e-6f);
    // The basin (160 m long, 2 m deep: a long wave crosses it in under a step) follows the slowly
    // rising boundary level everywhere within a few percent.
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        if (m.flow.wetflag(c) == 1) {
            EXPECT_NEAR(m.flow.zs(c), 0.054f, 0.003f) << c;
        }
    }
}

// Ctrl-C noted by the end of a step (raised here before the run, so that it is there when the first
// step ends): a run with steps to go stops after that step, naming it; a run of one step has done
// every step, writes its end-of-run outputs (the Tecplot history zone and the run statistics,
// whose writing the run log notes), and ends as it would have, saying that the signal came during
// its last step, with the signal's exit status.
TEST(FlowRunDeathTest, SignalEndsTheRunAfterAStepUnlessThatStepWasTheLast) {
    struct SignalCase {
        const char* what;
        const char* duration;
        const char* line;
        bool end_outputs;
    };
    const SignalCase cases[] = {
        {"three steps", "DURATION_RUN 0.05\n", " Run interrupted by SIGINT after time step 1 of 3",
         false},
        {"one step", "DURATION_RUN 0.02\n",
         " Run interrupted by SIGINT during its last step or record: the run ended as it would "
         "have, its outputs whole",
         true},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        write_basin_files();
        testing::write_text_file(
            "basin.zancards",
            basin_cards(
                std::string(c.duration) +
                "DURATION_RAMP 0.0\nGLOBAL_TECPLOT_FILES ON\nGLOBAL_STATISTICS 0.0 1.0 0.01\n"));
        EXPECT_EXIT(
            {
                std::freopen("/dev/null", "r", stdin);
                std::freopen("console.txt", "w", stdout);
                catch_interrupts();
                std::raise(SIGINT);
                Model m;
                m.run.run_mode = RunMode::flow_only;
                m.run.card_mode = true;
                m.run.card_file = "basin.zancards";
                run_flow_model(m);
                end_program();
            },
            ::testing::ExitedWithCode(128 + SIGINT), "");
        const std::string console = testing::read_text_file("console.txt");
        EXPECT_NE(console.find(c.line), std::string::npos) << console;
        EXPECT_EQ(console.find(" ntime=    2"), std::string::npos);
        // The history receives a zone after every even step and one at the end of the run.
        const bool history =
            testing::read_text_file("basin.his").find("zone t=") != std::string::npos;
        EXPECT_EQ(history, c.end_outputs);
        const bool statistics =
            testing::read_text_file("ZAN_DIAG.TXT").find(" Run statistics: ") != std::string::npos;
        EXPECT_EQ(statistics, c.end_outputs);
    }
}

}  // namespace
}  // namespace zan
