// Whole runs of the program on a plane beach whose inputs are damaged one way each: the run stops
// with exit status 1 and a message that names the file and, where the damage has one, the line
// and the value, and leaves every input file as it was. The beach's inputs run in all three modes
// (flow alone, waves alone, coupled) when they are sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/coupled_beach.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

namespace fs = std::filesystem;
using testing::read_text_file;
using testing::run_zan;
using testing::write_text_file;

// The three command lines given to run_zan: the card file alone for flow, the simulation file
// alone for waves, and both together for a coupled run.
constexpr const char* kFlow = "case.zancards";
constexpr const char* kWave = "beach.sim";
constexpr const char* kCoupled = "beach.sim case.zancards 0.1";

// A 12 x 3 grid run for 0.05 h, which is 180 s or six time steps of 30 s. That makes a 600 s
// HYDRO_TIMESTEP longer than the whole run, and puts the first divergent step at 30.0 s.
testing::CoupledBeach short_beach() {
    testing::CoupledBeach b;
    b.ni = 12;
    b.nj = 3;
    b.records = 3;
    b.hours = 0.05f;
    b.dt = 30.0f;
    b.ramp_hours = 0.01f;
    return b;
}

// The bytes of every file under the working directory but the console and the run log.
std::map<std::string, std::string> snapshot_inputs() {
    // The console and the run log are written by the run itself, so they are dropped before the
    // snapshot is compared with the files after the run.
    std::map<std::string, std::string> files = testing::working_directory_files();
    files.erase("console.txt");
    files.erase("ZAN_DIAG.TXT");
    return files;
}

// Replaces every `from` in a text file by `to`.
void replace_in_file(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = read_text_file(file);
    // The search resumes past the inserted text, so a `to` that contains `from` is not replaced
    // again. Replacing "a" with "ab" in "aa" gives "abab".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    write_text_file(file, text);
}

void append_to_file(const std::string& file, const std::string& text) {
    write_text_file(file, read_text_file(file) + text);
}

// Renames an input file and the names of it in the card and simulation files.
void rename_input(const std::string& from, const std::string& to) {
    // The file on disk is renamed first, then every occurrence of the old name in both files, so
    // the run still finds its inputs under the new name.
    fs::rename(from, to);
    replace_in_file(kFlow, from, to);
    replace_in_file(kWave, from, to);
}

// The beach's offshore level string replaced by a river string on the same cells whose discharge
// is 1e30 m3/s per cell: a flow no solver can carry, within the series' finite values.
void flood_the_offshore_column() {
    // The new params.h5 holds only the river string, so the card naming the level string is
    // switched to the river path along with its card word.
    testing::ParameterFileSpec params;
    testing::CellStringSpec river;
    river.path = "Boundaries/River";
    // Cell numbers run along rows of 12, so column i = 1 in rows j = 1, 2 and 3 is cells 1, 1 + 12
    // and 1 + 24.
    river.cells = {1, 13, 25};
    river.times = {0.0f, 1000.0f};
    // Both entries hold 1e30, so the series gives 1e30 at every time between 0 and 1000, whatever
    // it interpolates.
    river.flow = {1.0e30f, 1.0e30f};
    params.strings = {river};
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    replace_in_file(kFlow, "HDRIVER_CELLSTRING params.h5 \"Boundaries/Level\"",
                    "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"");
}

// One damaged case: `damage` runs in a fresh directory after the sound beach is written, and
// before the inputs are snapshotted.
struct DamagedRun {
    const char* what;                   // the damage, in words (the test's name)
    std::function<void()> damage;       // changes the sound beach's files
    const char* args;                   // the command line
    std::vector<const char*> messages;  // lines (or parts of lines) the console must hold
};

// Found by googletest through argument-dependent lookup, so a failing case is printed by its words
// instead of as the raw bytes of the struct.
void PrintTo(const DamagedRun& c, std::ostream* os) {
    *os << c.what;
}

class DamagedRunTest : public ::testing::TestWithParam<DamagedRun> {};

// Each mode writes the beach into its own TempDir, so files one mode writes are not there for the
// next. SCOPED_TRACE tags any failure with the command line.
TEST(DamagedRun, SoundBeachRunsInEveryMode) {
    for (const char* args : {kFlow, kWave, kCoupled}) {
        SCOPED_TRACE(args);
        testing::TempDir dir;
        write_coupled_beach(short_beach());
        // On a failure, the whole console is streamed into the message so the reason the run
        // stopped is visible.
        EXPECT_EQ(run_zan(args), 0) << read_text_file("console.txt");
    }
}

// The snapshot is taken after the damage, so the comparison checks only that the run itself wrote
// over no input.
TEST_P(DamagedRunTest, StopsNamingTheFileAndLeavesEveryInputUnchanged) {
    const DamagedRun& c = GetParam();
    testing::TempDir dir;
    write_coupled_beach(short_beach());
    c.damage();
    const std::map<std::string, std::string> before = snapshot_inputs();
    // EXPECT rather than ASSERT, so the messages and the inputs are still checked when the exit
    // status is wrong.
    EXPECT_EQ(run_zan(c.args), 1);
    const std::string console = read_text_file("console.txt");
    // Each message only has to appear somewhere in the console, in any order. A miss prints the
    // missing text and the whole console.
    for (const char* m : c.messages)
        EXPECT_NE(console.find(m), std::string::npos) << m << "\n" << console;
    // Only files present before the run are compared; files the run creates are not in `before`.
    for (const auto& [name, bytes] : before) {
        EXPECT_EQ(read_text_file(name), bytes) << name << " changed";
    }
}

// Each case makes one output path of the run fall on an input. Some outputs are only written when
// a card turns them on, hence the appended cards.
const DamagedRun kOutputsOverInputs[] = {
    {"grid named like the solution file",
     [] { rename_input("grid.h5", "case_sol.h5"); },
     kFlow,
     {" ERROR: The flow output solution file case_sol.h5 is the same file as the input GRID_FILE "
      "case_sol.h5\n",
      "        (card file case.zancards): writing it would erase the input\n"}},
    {"grid named like a SUPER dataset",
     [] {
         // Renaming the grid alone is not enough here: the SUPER output exists only with
         // GLOBAL_SUPER_FILES ON, which the next line appends.
         rename_input("grid.h5", "case_elev.dat");
         append_to_file(kFlow, "GLOBAL_SUPER_FILES ON\n");
     },
     kFlow,
     {" ERROR: The flow output SUPER file case_elev.dat is the same file as the input GRID_FILE "
      "case_elev.dat\n"}},
    {"grid named like an observation series",
     [] {
         rename_input("grid.h5", "case_eta.txt");
         // An observation series file is written only when the run has an observation cell; cell 5
         // is listed.
         append_to_file(kFlow, "ELEV_OBS_CELLS_BEGIN\n5\nELEV_OBS_CELLS_END\n");
     },
     kFlow,
     {" ERROR: The flow output observation series file case_eta.txt is the same file as the "
      "input GRID_FILE case_eta.txt\n"}},
    {"parameter file named like the Tecplot snapshot",
     [] {
         rename_input("params.h5", "case.dat");
         // One card turns on both the Tecplot snapshot and the Tecplot history, so the same card
         // serves this case and the next.
         append_to_file(kFlow, "GLOBAL_TECPLOT_FILES ON\n");
     },
     kFlow,
     {" ERROR: The flow output Tecplot snapshot file case.dat is the same file as the input "
      "PARAMS_FILE case.dat\n"}},
    {"parameter file named like the Tecplot history",
     [] {
         rename_input("params.h5", "case.his");
         append_to_file(kFlow, "GLOBAL_TECPLOT_FILES ON\n");
     },
     kFlow,
     {" ERROR: The flow output Tecplot history file case.his is the same file as the input "
      "PARAMS_FILE case.his\n"}},
    {"grid named like a legacy case file",
     [] {
         rename_input("grid.h5", "case.geo");
         // The legacy case file clashes with the input only when ASCII_INPUT_FILES is ON.
         append_to_file(kFlow, "ASCII_INPUT_FILES ON\n");
     },
     kFlow,
     {" ERROR: The flow output legacy grid file case.geo is the same file as the input GRID_FILE "
      "case.geo\n"}},
    {"SUPER file hard linked to the grid",
     [] {
         // The names differ but both are the same file. The expected message names grid.h5 as the
         // input, so the check must compare files rather than names.
         fs::create_hard_link("grid.h5", "case_vel.xy");
         append_to_file(kFlow, "GLOBAL_SUPER_FILES ON\n");
     },
     kFlow,
     {" ERROR: The flow output SUPER file case_vel.xy is the same file as the input GRID_FILE "
      "grid.h5\n"}},
    // The coupling writes its own current and level files beside the simulation file.
    {"coupled water level file over the flow grid",
     [] {
         fs::rename("grid.h5", "flow_eta.in");
         // Only the card file is edited; the coupled output names are fixed by the coupling, not
         // taken from either file.
         replace_in_file(kFlow, "grid.h5", "flow_eta.in");
     },
     kCoupled,
     {" ERROR: The wave output coupled water-level file flow_eta.in is the same file as the input "
      "GRID_FILE flow_eta.in\n",
      "        (simulation file beach.sim): writing it would erase the input\n"}},
    {"coupled current file over the parameter file",
     [] {
         fs::rename("params.h5", "flow_current.in");
         replace_in_file(kFlow, "params.h5", "flow_current.in");
     },
     kCoupled,
     {" ERROR: The wave output coupled current file flow_current.in is the same file as the "
      "input PARAMS_FILE flow_current.in\n"}},
    {"two wave outputs in one file",
     [] { replace_in_file(kWave, "RADS  radstress", "RADS  wavfld"); },
     kWave,
     {" ERROR: The wave output RADS wavfld is the same file as the wave output WAVE wavfld\n",
      "        (simulation file beach.sim): one would overwrite the other\n"}},
    {"wave output over a flow output",
     [] {
         // The flow output case.dat exists only in a coupled run with Tecplot files on, so this
         // clash needs kCoupled.
         replace_in_file(kWave, "WAVE  wavfld", "WAVE  case.dat");
         append_to_file(kFlow, "GLOBAL_TECPLOT_FILES ON\n");
     },
     kCoupled,
     {" ERROR: The wave output WAVE case.dat is the same file as the flow output Tecplot snapshot "
      "file case.dat\n",
      "        (card file case.zancards, simulation file beach.sim): one would overwrite the "
      "other\n"}},
};

const DamagedRun kWaveFiles[] = {
    {"nesting point count that overflows the station sum",
     [] {
         std::string options = read_text_file("options.std");
         // The nine characters are the first match of "1 1 2 1 0"; the last digit becomes 1, which
         // the message reports as 1 station.
         options.replace(options.find("1 1 2 1 0"), 9, "1 1 2 1 1");
         write_text_file("options.std", options + "2 2\n2147483647\n");
     },
     kWave,
     {" ERROR: Options file options.std: 1 stations and nout = 2147483647 nesting points, allowed "
      "0 to 3000 together\n",
      "        File options.std, line 3\n"}},
    {"nesting cycle file that cannot be written",
     [] {
         std::string options = read_text_file("options.std");
         options.replace(0, 11, "1 1 2 1 0 1");  // ibnd 1: spectra by boundary point
         write_text_file("options.std", options);
         write_text_file("nest.dat", "3 1 1 0\n0.09 0.1 0.11\n1 0 0 10 0 1\n0 1 0\n");
         // A directory named nest1.dat stands where the cycle file must go, so opening it for
         // writing fails.
         fs::create_directory("nest1.dat");
     },
     kWave,
     {" ERROR: Cannot write the nesting cycle file nest1.dat: the next nested run would repeat "
      "cycle 1\n"}},
};

// Each case puts one card or grid value outside its range. The console must name the card, or the
// file and the value.
const DamagedRun kCardValues[] = {
    {"Manning n of minus one in the grid file",
     [] {
         testing::CoupledBeach b = short_beach();
         // Cells deeper than 3.9 m get -1. Cell 1 is 3.95 m deep (see the divergence message), so
         // it is the first bad cell reported.
         b.manning = [](float d) { return d < 3.9f ? 0.02f : -1.0f; };
         write_coupled_beach(b);
     },
     kFlow,
     {"Problem in grid.h5\n",
      " --The MANNINGS_N_DATASET path (Grid/Datasets/ManningN) holds the Manning n -1.0 at the "
      "grid cell 1; a roughness is 0 or more\n"}},
    {"Manning n of 3e38 in the grid file",
     [] {
         testing::CoupledBeach b = short_beach();
         // 3e38 is still a finite float, just under the float maximum, so it is caught only by the
         // 0 to 1 range check.
         b.manning = [](float d) { return d < 3.9f ? 0.02f : 3.0e38f; };
         write_coupled_beach(b);
     },
     kFlow,
     {"Problem in grid.h5\n",
      " --The MANNINGS_N_DATASET path (Grid/Datasets/ManningN) holds the Manning n 3.0E+38 at the "
      "grid cell 1, outside 0.0 to 1.0\n"}},
    {"ramp of minus one day",
     [] { append_to_file(kFlow, "DURATION_RAMP -1.0\n"); },
     kFlow,
     {" ERROR: DURATION_RAMP -1.0 days is negative; the ramp lasts 0 days or more\n",
      "      Please check card: DURATION_RAMP\n"}},
    {"negative observation increment",
     [] { append_to_file(kFlow, "TIME_SERIES_INCREMENT -999.0\n"); },
     kFlow,
     {" ERROR: TIME_SERIES_INCREMENT -999.0 sec is negative; the sampling interval is 0 or more\n",
      "      Please check card: TIME_SERIES_INCREMENT\n"}},
    {"time step of 1e30 seconds",
     [] { append_to_file(kFlow, "HYDRO_TIMESTEP 1.0E30\n"); },
     kFlow,
     {" ERROR: HYDRO_TIMESTEP 1.0E+30 sec is longer than the run of 0.05 hours: no time step "
      "would be computed\n",
      "      Please check card: HYDRO_TIMESTEP\n"}},
    {"time step longer than a short run",
     [] { append_to_file(kFlow, "HYDRO_TIMESTEP 600.0\n"); },
     kCoupled,
     {" ERROR: HYDRO_TIMESTEP 600.0 sec is longer than the run of 0.05 hours: no time step would "
      "be computed\n"}},
    {"water level string given twice",
     [] { append_to_file(kFlow, "HDRIVER_CELLSTRING params.h5 \"Boundaries/Level\"\n"); },
     kFlow,
     {" ERROR: The cell string Boundaries/Level is given twice: card HDRIVER_CELLSTRING can name a "
      "string once\n",
      "        File case.zancards, line 11\n"}},
};

// The river makes the solver diverge at its first step. The console must place the cell in the
// grid and in the world.
const DamagedRun kDivergence[] = {
    {"river of 1e30 m3 per second",
     [] {
         // The sound beach is written again, then flood_the_offshore_column overwrites params.h5
         // and the card.
         write_coupled_beach(short_beach());
         flood_the_offshore_column();
     },
     kFlow,
     {" Divergent in solving Eq. 2 near cell 1 1 2.5 5.0\n"
      " Cell 1 is column i = 1, row j = 1 (grid-file cell 1),\n"
      "   centre x = 2.5, y = 5.0 m in the grid frame, x = 2.5, y = 5.0 m in the world frame;\n"
      "   at time 30.0 s (0.008333334 h), step 1, outer iteration 1: depth 3.95 m, velocity u = "
      "NaN, v = 0.0 m/s, water level 0.0 m, bed -3.95 m\n"}},
    {"river of 1e30 m3 per second on a turned grid at map coordinates",
     [] {
         testing::CoupledBeach b = short_beach();
         b.origin_x = 500000.0;
         b.origin_y = 4000000.0;
         b.turn_deg = 90.0;
         // Turning by 90 degrees maps the grid offset (2.5, 5.0) to (-5.0, 2.5). Added to the
         // origin, that gives the expected world centre (499995.0, 4000002.5).
         write_coupled_beach(b);
         flood_the_offshore_column();
     },
     kFlow,
     {" Cell 1 is column i = 1, row j = 1 (grid-file cell 1),\n"
      "   centre x = 2.5, y = 5.0 m in the grid frame, x = 499995.0, y = 4000002.5 m in the world "
      "frame;\n"}},
};

// Series of the parameter file whose values pass as numbers but no sea reaches: stopped when the
// string is read, naming the dataset, the entry and the value, before the solver diverges on it.
const DamagedRun kSeriesValues[] = {
    {"sea level of 1e30 m",
     [] {
         testing::CoupledBeach b = short_beach();
         // 1e30 is finite, so it passes as a number and is stopped only by the -50 to 50 m range
         // when the string is read.
         b.level = 1.0e30f;
         write_coupled_beach(b);
     },
     kFlow,
     {"Problem in params.h5\n",
      "--The dataset (Boundaries/Level/WaterLevel) holds 1.0E+30 at entry 1, outside the water "
      "levels -50.0 to 50.0 m\n"}},
    {"sea level of -1e30 m in a coupled run",
     [] {
         // The same range check must also stop a coupled run, with the sign reversed.
         testing::CoupledBeach b = short_beach();
         b.level = -1.0e30f;
         write_coupled_beach(b);
     },
     kCoupled,
     {"--The dataset (Boundaries/Level/WaterLevel) holds -1.0E+30 at entry 1, outside the water "
      "levels -50.0 to 50.0 m\n"}},
};

// Each table is its own suite, and NameFromWords turns each case's `what` into the test name.
INSTANTIATE_TEST_SUITE_P(OutputsOverInputs, DamagedRunTest, ::testing::ValuesIn(kOutputsOverInputs),
                         testing::NameFromWords());
INSTANTIATE_TEST_SUITE_P(CardValues, DamagedRunTest, ::testing::ValuesIn(kCardValues),
                         testing::NameFromWords());
INSTANTIATE_TEST_SUITE_P(SeriesValues, DamagedRunTest, ::testing::ValuesIn(kSeriesValues),
                         testing::NameFromWords());
INSTANTIATE_TEST_SUITE_P(Divergence, DamagedRunTest, ::testing::ValuesIn(kDivergence),
                         testing::NameFromWords());
INSTANTIATE_TEST_SUITE_P(WaveFiles, DamagedRunTest, ::testing::ValuesIn(kWaveFiles),
                         testing::NameFromWords());

}  // namespace
}  // namespace zan
