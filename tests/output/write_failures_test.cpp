// Outputs on a full disk: every writer notices a write that fails, stops the run naming its file
// and the system's reason (console first), and leaves what it had completed before readable. The
// disk is made full for one file by the process's file-size limit (a write beyond it fails as
// ENOSPC does), or by writing to the full device /dev/full.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "output/output_services.h"
#include "output/solution_file.h"
#include "output/super_files.h"
#include "output_test_model.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::console_to_stderr;
using testing::fill_disk_after;
using testing::read_text_file;

struct FullDiskCase {
    const char* what;
    std::function<void(Model&)> before;  // the outputs completed before the disk is full
    std::function<void(Model&)> fail;    // in the child: the write that finds the disk full
    const char* message;
    const char* file;  // the output that must keep what was completed (empty: none)
};

TEST(WriteFailuresDeathTest, FullDiskStopsNamingTheFileAndKeepsCompletedOutput) {
    // Forty observation cells: the header is longer than the message the child writes to its
    // standard error, which the file-size limit applies to as well.
    auto obs_cells = [](Model& m) {
        m.settings.elev_obs_on = true;
        m.settings.nobs_cells = 40;
        m.settings.obs_cells.resize(40);
        for (int j = 1; j <= 40; ++j) m.settings.obs_cells(j) = 1 + (j - 1) % 9;
        m.obs_series.obs_increment = 60.0f;
        m.clock.time = 600.0f;
    };
    const FullDiskCase cases[] = {
        {"solution file step",
         [](Model& m) {
             for (double t : {0.0, 1.0})
                 write_scalar_output_step(m, t, "Simulation", "Water_Elevation", false,
                                          m.flow.zs.data());
         },
         [](Model& m) {
             fill_disk_after("case_sol.h5", 1000);
             write_scalar_output_step(m, 2.0, "Simulation", "Water_Elevation", false,
                                      m.flow.zs.data());
         },
         "ERROR: COULD NOT WRITE DATASET - Simulation/Water_Elevation\n"
         "       NO ROOM ON THE DISK FOR SOLUTION FILE - case_sol.h5",
         "case_sol.h5"},
        {"SUPER data step",
         [](Model& m) {
             init_super_datasets(m);
             append_super_flow_steps(m);
         },
         [](Model& m) {
             fill_disk_after("case_elev.dat", 20);
             append_super_scalar_step(m, m.flow.zs, "elev");
         },
         "ERROR: COULD NOT WRITE SUPER DATASET FILE - case_elev.dat", "case_elev.dat"},
        {"SUPER description file on a full device",
         [](Model&) { std::filesystem::create_symlink("/dev/full", "case_eddy.sup"); },
         [](Model& m) {
             console_to_stderr();
             init_super_datasets(m);
         },
         "ERROR: COULD NOT WRITE SUPER DATASET FILE - case_eddy.sup\n"
         "        The system's reason: No space left on device",
         ""},
        {"observation row",
         [&](Model& m) {
             obs_cells(m);
             open_obs_timeseries_files(m);
         },
         [](Model& m) {
             fill_disk_after("case_u.txt", 5);
             write_obs_timeseries(m);
         },
         "ERROR: COULD NOT WRITE OBSERVATION FILE - case_u.txt\n"
         "        The system's reason: File too large",
         "case_u.txt"},
        {"observation header on a full device",
         [&](Model& m) {
             obs_cells(m);
             std::filesystem::create_symlink("/dev/full", "case_v.txt");
         },
         [](Model& m) {
             console_to_stderr();
             open_obs_timeseries_files(m);
         },
         "ERROR: COULD NOT WRITE OBSERVATION FILE - case_v.txt\n"
         "        The system's reason: No space left on device",
         ""},
        {"Tecplot history zone", [](Model& m) { append_tecplot_history(m); },
         [](Model& m) {
             fill_disk_after("case.his", 50);
             append_tecplot_history(m);
         },
         "ERROR: COULD NOT WRITE TECPLOT FILE - case.his\n"
         "        The system's reason: File too large",
         "case.his"},
        {"Tecplot snapshot on a full device",
         [](Model& m) { m.settings.tec_dat_file = "/dev/full"; },
         [](Model& m) {
             console_to_stderr();
             write_tecplot_snapshot(m);
         },
         "ERROR: COULD NOT WRITE TECPLOT FILE - /dev/full\n"
         "        The system's reason: No space left on device",
         ""},
    };
    for (const FullDiskCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        auto m = testing::make_output_model();
        testing::fill_ramp(m->flow.zs, 0.5f, 0.01f);
        ::testing::internal::CaptureStdout();
        c.before(*m);
        ::testing::internal::GetCapturedStdout();
        const std::string kept = c.file[0] != '\0' ? read_text_file(c.file) : "";
        EXPECT_EXIT(c.fail(*m), ::testing::ExitedWithCode(1), c.message);
        if (c.file[0] != '\0') {
            EXPECT_EQ(read_text_file(c.file), kept);
        }
    }
}

// A whole run of the program whose solution file finds the disk full part-way: exit 1 (no crash
// at exit), the reason on the console, and a solution file that HDF5 still reads with every step
// written before.
TEST(WriteFailures, RunOnAFullDiskStopsAndKeepsTheStepsWrittenBefore) {
    testing::TempDir dir;
    testing::GridFileSpec grid = testing::make_uniform_grid(5, 5, 100.0f, 100.0f, 2.0f, 0.025f);
    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
    std::string times = "TIME_SERIES_1 101";
    for (int k = 0; k <= 100; ++k) times += " " + std::to_string(0.3 * k);
    testing::write_text_file("basin.zancards",
                             "GRID_FILE grid.h5\n"
                             "BATHYMETRY_DATASET grid.h5 \"Grid/Datasets/Depth\"\n"
                             "GRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
                             "MANNINGS_N_DATASET grid.h5 \"Grid/Datasets/ManningN\"\n"
                             "HYDRO_TIMESTEP 1080.0\nSTARTING_JDATE 24152\n"
                             "DURATION_RUN 30.0\nDURATION_RAMP 0.0\n" +
                                 times + "\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::freopen("/dev/null", "r", stdin);
        std::freopen("console.txt", "w", stdout);
        dup2(STDOUT_FILENO, STDERR_FILENO);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit rl{80 * 1024, 80 * 1024};
        setrlimit(RLIMIT_FSIZE, &rl);
        execl(ZAN_BINARY, ZAN_BINARY, "basin.zancards", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string console = read_text_file("console.txt");
    ASSERT_TRUE(WIFEXITED(status)) << console;
    EXPECT_EQ(WEXITSTATUS(status), 1) << console;
    EXPECT_NE(console.find("NO ROOM ON THE DISK FOR SOLUTION FILE - basin_sol.h5"),
              std::string::npos)
        << console;
    const std::vector<double> written =
        testing::read_times("basin_sol.h5", "Simulation/Current_Velocity");
    ASSERT_GE(written.size(), 2u) << console;
    ASSERT_LT(written.size(), 101u);
    for (size_t k = 0; k < written.size(); ++k) EXPECT_NEAR(written[k], 0.3 * k, 1e-6);
    EXPECT_GE(testing::read_times("basin_sol.h5", "Simulation/Water_Elevation").size(),
              written.size());
}

}  // namespace
}  // namespace zan
