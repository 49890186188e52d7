// A whole flow run writes its outputs: the solution file at exactly the listed times, the SUPER,
// observation and Tecplot files, the statistics; a cold start clears the old solution file.
// The case is a still 5 x 5 basin, 2 m deep, held at level 0 along its west edge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "output_test_model.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::read_text_file;

const std::string kSol = "basin_sol.h5";

std::string base_cards() {
    return "GRID_FILE grid.h5\n"
           "PARAMS_FILE params.h5\n"
           "BATHYMETRY_DATASET grid.h5 \"Grid/Datasets/Depth\"\n"
           "GRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
           "MANNINGS_N_DATASET grid.h5 \"Grid/Datasets/ManningN\"\n"
           "HDRIVER_CELLSTRING params.h5 \"Boundaries/West\"\n"
           "HYDRO_TIMESTEP 1080.0\n"
           "STARTING_JDATE 24152\n"
           "STARTING_JDATE_HOUR 0.0\n"
           "DURATION_RAMP 0.0\n";
}

void write_basin_inputs() {
    testing::GridFileSpec grid = testing::make_uniform_grid(5, 5, 100.0f, 100.0f, 2.0f, 0.025f);
    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
    testing::ParameterFileSpec params;
    testing::CellStringSpec west;
    west.path = "Boundaries/West";
    west.cells = {1, 6, 11, 16, 21};
    west.times = {0.0f, 100.0f};
    west.water_level = {0.0f, 0.0f};
    params.strings.push_back(west);
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
}

int run_zan(const std::string& cards) {
    testing::write_text_file("basin.zancards", cards);
    return testing::run_zan("basin.zancards");
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

TEST(FlowRunOutput, SolutionFileHoldsTheListedTimesOfEveryGroup) {
    testing::TempDir dir;
    write_basin_inputs();
    testing::write_text_file(kSol, "stale file of an earlier run");  // a cold start removes it
    const std::string cards = base_cards() +
                              "DURATION_RUN 75.6\n"
                              "TIME_SERIES_1 5 0.0 0.3 0.9 0.9 75.3\n"
                              "TIME_SERIES_2 3 0.3 0.5 0.6\n"
                              "WSE_OUT_TIMES_LIST 1\n"
                              "VEL_OUT_TIMES_LIST 1\n"
                              "EDDY_OUT_TIMES_LIST 2\n"
                              "GLOBAL_STATISTICS 0.0 1.2 0.6\n";
    const int status = run_zan(cards);
    ASSERT_EQ(status, 0) << read_text_file("console.txt");
    const std::vector<double> wse = testing::read_times(kSol, "Simulation/Water_Elevation");
    ASSERT_EQ(wse.size(), 4u);
    EXPECT_EQ(wse[0], 0.0);
    EXPECT_NEAR(wse[1], 0.3, 1e-9);
    EXPECT_NEAR(wse[2], 0.9, 1e-9);
    EXPECT_NEAR(wse[3], 75.3, 1e-9);
    EXPECT_EQ(testing::read_times(kSol, "Simulation/Current_Velocity"), wse);
    EXPECT_EQ(testing::read_times(kSol, "Simulation/Current_Magnitude"), wse);
    // 0.5 h falls between two steps and is dropped; the list ends at 0.6 h.
    const std::vector<double> eddy = testing::read_times(kSol, "Simulation/Eddy_Viscosity");
    ASSERT_EQ(eddy.size(), 2u);
    EXPECT_NEAR(eddy[1], 0.6, 1e-9);
    // The still basin stays at rest: level 0 in every cell.
    for (float v : testing::read_values(kSol, "Simulation/Water_Elevation", 4))
        EXPECT_NEAR(v, 0.0f, 1e-4f);
    EXPECT_EQ(testing::read_double_attribute(kSol, "Simulation/Water_Elevation", "Reftime"),
              2460461.5);
    // Statistics at the last computed step, 75.6 h, from the two samples at 0.6 and 1.2 h.
    const std::vector<double> st = testing::read_times(kSol, "Simulation/Wet_Hours");
    ASSERT_EQ(st.size(), 1u);
    EXPECT_NEAR(st[0], 75.6, 1e-6);
    for (float v : testing::read_values(kSol, "Simulation/Wet_Hours", 1)) EXPECT_FLOAT_EQ(v, 1.2f);
    EXPECT_NE(read_text_file("ZAN_DIAG.TXT").find("Run statistics: 2 samples taken"),
              std::string::npos);
    const std::string console = read_text_file("console.txt");
    EXPECT_EQ(count_of(console, "WRITING GLOBAL OUTPUT"), 5u);  // 0, 0.3, 0.6, 0.9, 75.3 h
}

TEST(FlowRunOutput, TextOutputsFollowTheirSteps) {
    testing::TempDir dir;
    write_basin_inputs();
    const std::string cards = base_cards() +
                              "DURATION_RUN 1.5\n"  // 5 steps of 0.3 h
                              "TIME_SERIES_1 2 0.0 0.6\n"
                              "WSE_OUT_TIMES_LIST 1\n"
                              "GLOBAL_SUPER_FILES ON\n"
                              "GLOBAL_TECPLOT_FILES ON\n"
                              "TIME_SERIES_INCREMENT 2160.0\n"
                              "ELEV_OBS_CELLS_BEGIN\n13\n25\nELEV_OBS_CELLS_END\n";
    const int status = run_zan(cards);
    ASSERT_EQ(status, 0) << read_text_file("console.txt");
    // SUPER: a step at the start and after each of the 5 steps, and one more at each output time
    // of the water level.
    const std::string elev = read_text_file("basin_elev.dat");
    EXPECT_EQ(count_of(elev, "\nTS 0 "), 8u);
    EXPECT_EQ(count_of(read_text_file("basin_vel.dat"), "\nTS 0 "), 6u);
    EXPECT_EQ(elev.substr(elev.size() - 6), "ENDDS\n");
    // Observation rows at 0.6 and 1.2 h.
    std::istringstream eta(read_text_file("basin_eta.txt"));
    std::vector<std::string> rows;
    for (std::string l; std::getline(eta, l);) rows.push_back(l);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], " time(hrs)         13        25");
    EXPECT_EQ(rows[1].substr(0, 11), "     0.6000");
    EXPECT_EQ(rows[2].substr(0, 11), "     1.2000");
    // Tecplot history: zones after steps 2 and 4, and the final zone at the last step, 1.5 h.
    const std::string his = read_text_file("basin.his");
    EXPECT_EQ(count_of(his, " zone t="), 3u);
    EXPECT_NE(his.find(" zone t=\"0.6\""), std::string::npos);
    EXPECT_NE(his.find(" zone t=\"1.2\""), std::string::npos);
    EXPECT_NE(his.find(" zone t=\"1.5\""), std::string::npos)
        << "the call after the time loop must pass HistoryZone::end_of_run";
    EXPECT_EQ(count_of(read_text_file("basin.dat"), " zone f=block,"), 1u);
}

TEST(FlowRunOutput, RunFromASavedStateStopsBeforeAnyOutputIsTouched) {
    // No saved state is read in this build: a start from one would begin at rest at time 0 and
    // append a second history (times 0, 0.6, 0, 0.6) to the earlier outputs.
    testing::TempDir dir;
    write_basin_inputs();
    const std::string cards = base_cards() +
                              "DURATION_RUN 0.6\n"
                              "TIME_SERIES_1 2 0.0 0.6\n"
                              "WSE_OUT_TIMES_LIST 1\n"
                              "GLOBAL_SUPER_FILES ON\n"
                              "ELEV_OBS_CELLS_BEGIN\n13\nELEV_OBS_CELLS_END\n";
    ASSERT_EQ(run_zan(cards), 0) << read_text_file("console.txt");
    const std::vector<std::string> outputs = {kSol, "basin_elev.dat", "basin_eta.txt"};
    std::vector<std::string> before;
    for (const std::string& f : outputs) before.push_back(read_text_file(f));
    for (const char* name : {"basin_sol.h5", "no_such_state.h5"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove("ZAN_DIAG.TXT");
        EXPECT_EQ(run_zan(cards + "INITIAL_STARTUP_FILE " + name + "\n"), 1);
        const std::string console = read_text_file("console.txt");
        EXPECT_NE(console.find("A start from a saved state is not available in this build"),
                  std::string::npos)
            << console;
        EXPECT_NE(console.find("Please check card: INITIAL_STARTUP_FILE"), std::string::npos);
        const std::string log = read_text_file("ZAN_DIAG.TXT");
        EXPECT_NE(log.find("A start from a saved state is not available in this build"),
                  std::string::npos);
        EXPECT_NE(log.find("Please check card: INITIAL_STARTUP_FILE"), std::string::npos);
        for (size_t k = 0; k < outputs.size(); ++k) {
            EXPECT_EQ(read_text_file(outputs[k]), before[k]) << outputs[k];
        }
    }
    // DEFAULT and NONE are cold starts: the run goes on and replaces the old outputs.
    ASSERT_EQ(run_zan(cards + "INITIAL_STARTUP_FILE NONE\n"), 0);
    EXPECT_EQ(testing::read_times(kSol, "Simulation/Water_Elevation").size(), 2u);
}

}  // namespace
}  // namespace zan
