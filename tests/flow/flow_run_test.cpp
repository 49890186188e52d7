// Whole flow runs in card mode on small grid files: the start-up in its order, the loop length
// with the ramp, and a still basin that stays at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "flow/flow_model.h"
#include "run/model.h"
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
                              "DURATION_RUN 0.05\nDURATION_RAMP 0.00625\n", 9},
                      RunCase{"no outer iterations", "DURATION_RUN 0.05\nMAX_SOLVER_ITER 0\n", 3}));

}  // namespace
}  // namespace zan
