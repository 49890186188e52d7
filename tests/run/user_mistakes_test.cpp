// Mistakes a user makes in setting up a case, each run through the whole program: the message or
// warning says what is wrong and where (file, line, string, size), the same lines stand in the
// run log ZAN_DIAG.TXT, and the exit status tells a stop (1) from a run that went on (0).
#include <gtest/gtest.h>
#include <hdf5.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/console.h"
#include "support/case_names.h"
#include "support/coupled_beach.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::read_text_file;
using testing::write_text_file;

// A small coupled beach: 12 x 3 flow cells of 5 x 10 m, a wave grid of 12 x 6 cells of 5 m, the
// offshore level held along the west column, a run of 3 minutes with waves every 1.2 minutes.
testing::CoupledBeach small_beach() {
    testing::CoupledBeach b;
    b.ni = 12;
    b.nj = 3;
    b.records = 6;
    b.hours = 0.05f;
    b.ramp_hours = 0.01f;
    b.steer_hours = 0.02f;
    return b;
}

// Replaces the first `from` in a written file by `to`.
void replace_in_file(const std::string& name, const std::string& from, const std::string& to) {
    std::string text = read_text_file(name);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << name << " holds no " << from;
    text.replace(at, from.size(), to);
    write_text_file(name, text);
}

// Keeps the first n lines of a written file.
void keep_lines(const std::string& name, int n) {
    const std::string text = read_text_file(name);
    size_t at = 0;
    for (int k = 0; k < n && at != std::string::npos; ++k) at = text.find('\n', at) + 1;
    write_text_file(name, text.substr(0, at));
}

void append_to_file(const std::string& name, const std::string& text) {
    write_text_file(name, read_text_file(name) + text);
}

// An HDF5 file with nothing in it: no "File Type" marker.
void write_bare_hdf5(const std::string& name) {
    const hid_t f = H5Fcreate(name.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(f, 0);
    H5Fclose(f);
}

// The beach's level string replaced by a river string on the given cells, its series at the
// given times (hours) and 1 m3/s per cell.
void use_river(const std::vector<int>& cells, const std::vector<float>& times) {
    testing::ParameterFileSpec params;
    testing::CellStringSpec river;
    river.path = "Boundaries/River";
    river.cells = cells;
    river.times = times;
    river.flow.assign(times.size(), 1.0f);
    params.strings = {river};
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    replace_in_file("case.zancards", "HDRIVER_CELLSTRING params.h5 \"Boundaries/Level\"",
                    "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"");
}

// The beach's flow grid written again with the still-water depth of each cell (column i, row j,
// depth d as the beach has it) replaced by depth(i, j, d).
void rewrite_beach_grid(const std::function<float(int, int, float)>& depth) {
    const testing::CoupledBeach b = small_beach();
    testing::GridFileSpec grid = testing::make_uniform_grid(b.ni, b.nj, b.dx, b.dy, 1.0f, 0.02f);
    for (int j = 1; j <= b.nj; ++j) {
        for (int i = 1; i <= b.ni; ++i) {
            const float d = b.depth_at(b.dx * (static_cast<float>(i) - 0.5f));
            grid.depths[static_cast<size_t>((j - 1) * b.ni + i - 1)] = depth(i, j, d);
        }
    }
    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
}

// The beach's level string and a wind curve of 5 m/s from the west at the given times (hours).
void use_wind_curve(const std::vector<float>& times) {
    testing::CellStringSpec sea;
    sea.path = "Boundaries/Level";
    sea.cells = {1, 13, 25};
    sea.times = {0.0f, 1000.0f};
    sea.water_level = {0.0f, 0.0f};
    testing::WindCurveSpec wind;
    wind.path = "Wind/Curve";
    wind.times = times;
    wind.magnitude.assign(times.size(), 5.0f);
    wind.direction.assign(times.size(), 270.0f);
    testing::ParameterFileSpec params;
    params.strings = {sea};
    params.wind_curves = {wind};
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    append_to_file("case.zancards", "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\n");
}

// The tidal string on the beach's level string and a block of constituents (the cards from line
// 11 on: the card file of the beach holds 10 lines, and the block begins on line 11).
void use_tidal_block(const std::string& lines) {
    replace_in_file("case.zancards", "HDRIVER_CELLSTRING", "TIDAL_CELLSTRING");
    append_to_file("case.zancards", "TIDAL_CONSTITUENTS_BEGIN\n" + lines);
}

// A flow grid of 12 x 25 cells (300 grid-file cells) whose level string along the west column is
// written with its cell numbers as 8-bit unsigned integers, as a script writing them from a byte
// array does: the numbers above 255 come out cut to their remainder by 256.
void use_level_cells_of_8_bits() {
    const testing::CoupledBeach b = small_beach();
    testing::GridFileSpec grid = testing::make_uniform_grid(b.ni, 25, b.dx, b.dy, 1.0f, 0.02f);
    for (size_t k = 0; k < grid.depths.size(); ++k) {
        grid.depths[k] = b.depth_at(b.dx * (static_cast<float>(k % 12) + 0.5f));
    }
    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
    testing::CellStringSpec sea;
    sea.path = "Boundaries/Level";
    for (int j = 1; j <= 25; ++j) sea.cells.push_back((j - 1) * b.ni + 1);
    sea.times = {0.0f, 1000.0f};
    sea.water_level = {0.0f, 0.0f};
    testing::ParameterFileSpec params;
    params.strings = {sea};
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    const hid_t f = H5Fopen("params.h5", H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(f, 0);
    ASSERT_GE(H5Ldelete(f, "Boundaries/Level/Cells", H5P_DEFAULT), 0);
    std::vector<unsigned char> bytes;
    for (const int c : sea.cells) bytes.push_back(static_cast<unsigned char>(c % 256));
    const hsize_t n = bytes.size();
    const hid_t space = H5Screate_simple(1, &n, nullptr);
    const hid_t ds = H5Dcreate2(f, "Boundaries/Level/Cells", H5T_STD_U8LE, space, H5P_DEFAULT,
                                H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(ds, 0);
    ASSERT_GE(H5Dwrite(ds, H5T_NATIVE_UCHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data()), 0);
    H5Dclose(ds);
    H5Sclose(space);
    H5Fclose(f);
}

// A backward reflection field of the beach's 12 x 6 wave grid of 5 m cells: every coefficient
// the same.
std::string backward_field(float coefficient) {
    std::string text = "12 6 5.0\n";
    for (int j = 1; j <= 6; ++j) {
        for (int i = 1; i <= 12; ++i) text += std::to_string(coefficient).substr(0, 4) + " ";
        text += "\n";
    }
    return text;
}

struct Mistake {
    const char* what;
    const char* arguments;  // the command line after the program's name
    std::function<void()> spoil;
    std::vector<std::string> lines;  // plain text, each on the console and in the run log
    int status;
    // When set, the inputs of a run without the mistake's effect (the spoilt line left out): the
    // spoilt run must then write the same files and the same console, its warning lines aside.
    std::function<void()> same_run_as = {};
    // The run stops before it creates the run log, whose name an input holds: the lines are on
    // the console alone, and the file of the log's name is the input as it was.
    bool log_is_input = false;
};

// What one run of the program did in a fresh directory holding the beach and the spoilt inputs.
struct ProgramRun {
    int status = -1;
    std::string console;
    std::string log;
    // The files the run wrote or rewrote, by name (HDF5 files aside: they carry the times they
    // were written). The coupling rewrites the wave model's current and level files from the
    // flow state, so these hold the flow's results as well as the waves'.
    std::map<std::string, std::string> written;
    // The inputs (every file in the directory before the run, in its folders too, HDF5 files
    // included) that the run changed or removed, the run log and the coupling's current and
    // level files aside.
    std::vector<std::string> inputs_changed;
};

std::map<std::string, std::string> read_directory() {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && e.path().extension() != ".h5")
            files[name] = read_text_file(name);
    }
    return files;
}

void run_program(const char* arguments, const std::function<void()>& spoil, ProgramRun& run,
                 bool log_is_input = false) {
    testing::TempDir dir;
    testing::write_coupled_beach(small_beach());
    spoil();
    const std::map<std::string, std::string> inputs = read_directory();
    const std::map<std::string, std::string> every_input = testing::working_directory_files();
    run.status = testing::run_zan(arguments);
    ASSERT_LT(run.status, 128) << "zan was ended by a signal";
    run.console = read_text_file("console.txt");
    run.log = read_text_file(kRunLogName);
    for (const auto& [name, text] : read_directory()) {
        if (name == "console.txt" || name == kRunLogName) continue;
        const auto before = inputs.find(name);
        if (before == inputs.end() || before->second != text) run.written[name] = text;
    }
    const bool coupled = std::string(arguments).find(".zancards") != std::string::npos &&
                         std::string(arguments).find(".sim") != std::string::npos;
    const std::map<std::string, std::string> after = testing::working_directory_files();
    for (const auto& [name, text] : every_input) {
        if (name == kRunLogName && !log_is_input) continue;
        if (coupled && (name == "current.in" || name == "eta.in")) continue;
        const auto now = after.find(name);
        if (now == after.end() || now->second != text) run.inputs_changed.push_back(name);
    }
}

// The console without its clock lines and without the lines that hold one of the given texts.
std::string console_without(const std::string& console, const std::vector<std::string>& texts) {
    std::istringstream in(console);
    std::string kept, line;
    while (std::getline(in, line)) {
        if (line.find("CPU time:") != std::string::npos) continue;
        if (line.find("Clock time:") != std::string::npos) continue;
        bool dropped = false;
        for (const std::string& t : texts) dropped = dropped || line.find(t) != std::string::npos;
        if (!dropped) kept += line + "\n";
    }
    return kept;
}

class UserMistake : public ::testing::TestWithParam<Mistake> {};

TEST_P(UserMistake, IsToldOnTheConsoleAndInTheRunLog) {
    const Mistake& c = GetParam();
    ProgramRun run;
    run_program(c.arguments, c.spoil, run, c.log_is_input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.inputs_changed.empty())
        << "the run changed the input " << run.inputs_changed.front();
    for (const std::string& line : c.lines) {
        EXPECT_NE(run.console.find(line), std::string::npos) << line << "\n--- console:\n"
                                                             << run.console;
        if (c.log_is_input) {
            EXPECT_EQ(run.log.find(line), std::string::npos) << line << " is in the input";
            continue;
        }
        EXPECT_NE(run.log.find(line), std::string::npos) << line << "\n--- run log:\n" << run.log;
    }
    if (!c.same_run_as) return;
    ProgramRun reference;
    run_program(c.arguments, c.same_run_as, reference);
    EXPECT_EQ(run.status, reference.status);
    EXPECT_EQ(console_without(run.console, c.lines), console_without(reference.console, {}));
    EXPECT_FALSE(run.written.empty());
    EXPECT_EQ(run.written.size(), reference.written.size());
    for (const auto& [name, text] : reference.written) {
        const auto w = run.written.find(name);
        ASSERT_NE(w, run.written.end()) << name << " was not written";
        EXPECT_TRUE(w->second == text) << name << " differs";
    }
}

const char* kFlow = "case.zancards";
const char* kWave = "beach.sim";
const char* kCoupled = "beach.sim case.zancards 0.02";
const char* kOptions = "1 1 2 1 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n";

INSTANTIATE_TEST_SUITE_P(
    Mistakes, UserMistake,
    ::testing::Values(
        Mistake{"depth file cut short",
                kWave,
                [] { keep_lines("dep.in", 3); },
                {" ERROR: Cannot read depth row 4: the file ends before it",
                 "File dep.in, after line 3"},
                1},
        Mistake{"current file of the wrong size",
                kWave,
                [] { replace_in_file("current.in", " 12 6", " 13 6"); },
                {" current field size does not match depth grid size",
                 " ERROR: Current file current.in holds 13 x 6 cells; the depth grid has 12 x 6"},
                1},
        Mistake{"missing grid file",
                kFlow,
                [] { std::filesystem::remove("grid.h5"); },
                {"Problem in grid.h5",
                 "--The BATHYMETRY_DATASET path (Grid/Datasets/Depth) does "
                 "not exist",
                 "--No such file: grid.h5 (a file name is taken from the working directory)"},
                1},
        Mistake{
            "parameter file given as the grid",
            kFlow,
            [] { replace_in_file("case.zancards", "GRID_FILE grid.h5", "GRID_FILE params.h5"); },
            {"Problem in params.h5",
             "--params.h5 is an XMDF file without the group Grid/Datasets/Depth: is it the "
             "grid file?"},
            1},
        Mistake{"text file given as the grid",
                kFlow,
                [] { replace_in_file("case.zancards", "GRID_FILE grid.h5", "GRID_FILE dep.in"); },
                {"Problem in dep.in", "--dep.in is not an HDF5 file"},
                1},
        Mistake{"grid file without the XMDF markers",
                kFlow,
                [] { write_bare_hdf5("grid.h5"); },
                {"Problem in grid.h5",
                 "--grid.h5 is an HDF5 file but not an XMDF file: it has no \"File Type\" dataset "
                 "holding \"Xmdf\""},
                1},
        Mistake{"river string off the edge of the grid",
                kFlow,
                [] {
                    use_river({18, 19}, {0.0f, 10.0f});
                },  // inside the middle row
                {" ERROR: Flux cell string No. 1 has no cell with a boundary face on side 4",
                 "          The string Boundaries/River takes side 4 (the west side, from its "
                 "second cell): its cells must lie along the grid's west edge or a land boundary "
                 "on that side"},
                1},
        Mistake{"unquoted absolute grid file path",
                kFlow,
                [] {
                    const std::string abs = std::filesystem::absolute("grid.h5").string();
                    replace_in_file("case.zancards", "GRID_FILE grid.h5", "GRID_FILE " + abs);
                },
                {": GRID_FILE reads \"\" from /", ": a slash outside quotes ends the card",
                 "          Quote a file name or dataset path that holds a slash: \"/"},
                1},
        Mistake{"unquoted dataset path",
                kFlow,
                [] {
                    replace_in_file("case.zancards", "\"Grid/Datasets/Depth\"",
                                    "Grid/Datasets/Depth");
                },
                {" WARNING: case.zancards, line 3: BATHYMETRY_DATASET reads \"Grid\" from "
                 "Grid/Datasets/Depth: a slash outside quotes ends the card",
                 "          Quote a file name or dataset path that holds a slash: "
                 "\"Grid/Datasets/Depth\""},
                1},
        Mistake{"wave grid azimuth without a decimal point",
                kWave,
                [] {
                    std::string sim = read_text_file("beach.sim");
                    sim.replace(38, 15, "             30");
                    write_text_file("beach.sim", sim);
                },
                {" WARNING: Simulation file beach.sim, line 1: azimuth \"30\" (columns 39-53) has "
                 "no decimal point and reads as 0.0003",
                 "          A number in these fixed columns without a decimal point has 5 implied "
                 "decimals: write 30.0"},
                0},
        Mistake{"river series ending before the run",
                kFlow,
                [] {
                    use_river({1, 13, 25}, {0.0f, 0.02f});
                },
                {" WARNING: The river series of flux cell string No. 1 (Boundaries/River) ends at "
                 "0.02 h, before the end of the run at 0.05 h",
                 "          File params.h5: its last discharge, 1.0 m3/s per cell, is held from "
                 "then on"},
                0},
        Mistake{"river string on dry cells",
                kFlow,
                [] {
                    // The river column's bed written as an elevation, 1 m above the datum.
                    testing::GridFileSpec grid =
                        testing::make_uniform_grid(12, 3, 5.0f, 10.0f, 2.0f, 0.02f);
                    for (int j = 1; j <= 3; ++j)
                        grid.depths[static_cast<size_t>(j * 12 - 1)] = -1.0f;
                    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
                    use_river({12, 24, 36}, {0.0f, 10.0f});
                },
                {" WARNING: Every cell of flux cell string No. 1 (Boundaries/River) is dry at the "
                 "start: the river enters only where its cells wet",
                 "          The deepest of its cells lies -1.0 m below the datum; the grid's "
                 "depths are positive below the datum"},
                0},
        Mistake{"drying depth above every cell's depth",
                kFlow,
                [] { append_to_file("case.zancards", "DRYING_DEPTH 1.0E30\n"); },
                {" WARNING: DRYING_DEPTH 1.0E+30 m is not below the deepest still-water depth of "
                 "the grid, 3.95 m",
                 "          Every cell is dry at the start; the run goes on, and cells wet only "
                 "where the boundary floods them",
                 "          DRYING_DEPTH is given in metres"},
                0},
        Mistake{"misspelt tidal constituent after the first line",
                kFlow,
                [] {
                    use_tidal_block(
                        "TIDAL_CONSTITUENT_M2 0.5 0.0\nTIDAL_CONSTITUENT_SS2 0.2 30.0\n"
                        "TIDAL_CONSTITUENTS_END\n");
                },
                {" ERROR: case.zancards, line 13: TIDAL_CONSTITUENT_SS2 is no tidal constituent "
                 "keyword nor TIDAL_CONSTITUENTS_END",
                 "        Did you mean TIDAL_CONSTITUENT_S2?"},
                1},
        Mistake{"misspelt end line of the tidal block",
                kFlow,
                [] {
                    use_tidal_block(
                        "TIDAL_CONSTITUENT_M2 0.5 0.0\nTIDAL_CONSTITUENTS_ED\n"
                        "TIME_SERIES_1 2 0.0 0.05\n");
                },
                {" ERROR: case.zancards, line 13: TIDAL_CONSTITUENTS_ED is no tidal constituent "
                 "keyword nor TIDAL_CONSTITUENTS_END",
                 "        Did you mean TIDAL_CONSTITUENTS_END?"},
                1},
        Mistake{"output time count above the times listed",
                kFlow,
                [] {
                    append_to_file("case.zancards",
                                   "TIME_SERIES_1 3 0.0 0.05\nWSE_OUT_TIMES_LIST 1\n");
                },
                {" ERROR: case.zancards, line 11: TIME_SERIES_1 gives a count of 3 output times "
                 "but lists 2",
                 "        The times end at line 11; line 12 begins with WSE_OUT_TIMES_LIST",
                 "       Please check card: TIME_SERIES_1"},
                1},
        Mistake{"output time count below the times listed",
                kFlow,
                [] {
                    append_to_file("case.zancards",
                                   "TIME_SERIES_1 2 0.0 0.02 0.05\nWSE_OUT_TIMES_LIST 1\n");
                },
                {" ERROR: case.zancards, line 11: TIME_SERIES_1 gives a count of 2 output times "
                 "but lists 3",
                 "        The count is the number of times that follow it, here 3"},
                1},
        Mistake{"output times given in seconds",
                kFlow,
                [] {
                    append_to_file("case.zancards",
                                   "TIME_SERIES_1 3 0.0 90.0 180.0\nWSE_OUT_TIMES_LIST 1\n"
                                   "VEL_OUT_TIMES_LIST 1\n");
                },
                {" WARNING: TIME_SERIES_1 lists 2 times after the first, 90.0 to 180.0 hours, all "
                 "after the end of the run at 0.05 hours",
                 "          Output times are given in hours: the groups that follow the list "
                 "(WSE, VEL) write at 0.0 hours only"},
                0},
        Mistake{"wind curve ending before the run",
                kFlow,
                [] {
                    use_wind_curve({0.0f, 0.02f});
                },
                {" WARNING: The wind curve Wind/Curve ends at 0.02 h, before the end of the run at "
                 "0.05 h",
                 "          File params.h5: its last two points are extended in a straight line, "
                 "to 5.0 m/s (at 10 m) at the end of the run"},
                0},
        Mistake{"flow bed written as elevation",
                kFlow,
                [] { rewrite_beach_grid([](int, int, float d) { return -d; }); },
                {" WARNING: 36 of 36 active cells (100 %) are dry at the start; the deepest lies "
                 "-2.85",
                 "          Grid file grid.h5, dataset Grid/Datasets/Depth: depths are positive "
                 "below the datum, so a bed given as an elevation (positive up) leaves the sea dry",
                 "          The run goes on, and cells wet only where the boundary floods them"},
                0},
        Mistake{"most of the flow bed written as elevation",
                kFlow,
                [] { rewrite_beach_grid([](int i, int, float d) { return i <= 8 ? -d : d; }); },
                {" WARNING: 24 of 36 active cells (66 %) are dry at the start; the deepest lies "
                 "3.15"},
                0},
        Mistake{
            "wave depth file written as elevation",
            kWave,
            [] {
                std::string dep = read_text_file("dep.in");
                const size_t rows = dep.find('\n') + 1;
                std::string negated = dep.substr(0, rows);
                for (size_t k = rows; k < dep.size(); ++k) {
                    const bool starts = dep[k] != ' ' && dep[k] != '\n' &&
                                        (k == rows || dep[k - 1] == ' ' || dep[k - 1] == '\n');
                    if (starts) negated += '-';
                    negated += dep[k];
                }
                write_text_file("dep.in", negated);
            },
            {" WARNING: Record 1: 6 of 6 cells of the boundary column (input column 1) are land, "
             "depth 0 or less at the record's water level",
             "          The incident waves (1.00 m) cannot enter the grid there; the deepest of "
             "these cells lies at -3.95 m"},
            0},
        Mistake{"observation cell dry at the start",
                kFlow,
                [] {
                    rewrite_beach_grid([](int i, int, float d) { return i == 12 ? -1.0f : d; });
                    append_to_file("case.zancards",
                                   "ELEV_OBS_CELLS_BEGIN\n1\n24\nELEV_OBS_CELLS_END\n");
                },
                {" WARNING: Observation cell 24 is dry at the start: its still-water depth is -1.0 "
                 "m, not above the DRYING_DEPTH of 0.02 m",
                 "          Its series record a velocity of 0 and its stored level while it is "
                 "dry"},
                0},
        Mistake{"wave output times in a flow-only run",
                kFlow,
                [] {
                    append_to_file("case.zancards",
                                   "GLOBAL_TECPLOT_FILES ON\nTIME_SERIES_1 2 0.0 0.05\n"
                                   "WAVE_OUT_TIMES_LIST 1\n");
                },
                {" WARNING: WAVE_OUT_TIMES_LIST 1 is ignored: the run has no waves",
                 "          Wave fields are written in a coupled run (zan <wave>.sim "
                 "<case>.zancards) or with the CONSTANT_WAVE_* cards of a sediment run"},
                0,
                [] {
                    append_to_file("case.zancards",
                                   "GLOBAL_TECPLOT_FILES ON\nTIME_SERIES_1 2 0.0 0.05\n");
                }},
        Mistake{"missing parameter file of the wind curve",
                kFlow,
                [] {
                    use_wind_curve({0.0f, 1.0f});
                    std::filesystem::remove("params.h5");
                },
                {"ERROR: Cannot open the parameter file params.h5 of the wind curve Wind/Curve",
                 " No such file: params.h5 (a file name is taken from the working directory)",
                 " Please check card: PARAMS_FILE"},
                1},
        Mistake{"missing parameter file of the cell strings",
                kFlow,
                [] { std::filesystem::remove("params.h5"); },
                {"Problem in params.h5", "--The parameter file cannot be opened as an XMDF file",
                 "--No such file: params.h5 (a file name is taken from the working directory)",
                 "--Please check card: PARAMS_FILE"},
                1},
        Mistake{"cell types of another size than the grid",
                kFlow,
                [] {
                    testing::GridFileSpec grid =
                        testing::make_uniform_grid(12, 3, 5.0f, 10.0f, 2.0f, 0.02f);
                    grid.coords_i.pop_back();
                    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
                },
                {"MAPPING ERROR: Grid structure is not understood by this code",
                 "--The dataset (Grid/PROPERTIES/CellTypes) of grid.h5 holds 36 values, 11 x 3 "
                 "expected",
                 "--The columns and rows are the edges of the datasets (Grid/CoordsI, 11 values) "
                 "and (Grid/CoordsJ, 3 values): one cell type per cell, 33 values"},
                1},
        Mistake{"cross-shore string away from the level string",
                kCoupled,
                [] {
                    testing::CellStringSpec sea, south;
                    sea.path = "Boundaries/Level";
                    sea.cells = {2, 14, 26};  // the second column: no cell of the south row's ends
                    sea.times = {0.0f, 1000.0f};
                    sea.water_level = {0.0f, 0.0f};
                    south.path = "Boundaries/South";
                    for (int i = 12; i >= 1; --i) south.cells.push_back(i);
                    testing::ParameterFileSpec params;
                    params.strings = {sea, south};
                    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
                    append_to_file("case.zancards",
                                   "CROSS-SHORE_CELLSTRING params.h5 \"Boundaries/South\"\n");
                },
                {" Cross-shore bnd No. 1  is not connected to any offshore bnd",
                 " --The cross-shore string (Boundaries/South) ends at grid-file cells 1 and 12; "
                 "neither lies on the boundary of a water-level string (HDRIVER, TIDAL or MULTI "
                 "string)"},
                1},
        Mistake{"cell numbers stored in 8 bits",
                kFlow,
                [] { use_level_cells_of_8_bits(); },
                {" WARNING: The dataset (Boundaries/Level/Cells) of params.h5 stores its cell "
                 "numbers in a type that holds at most 255; the grid has 300 cells",
                 "          Cell numbers above 255 were cut when the file was written: write "
                 "Cells as 32-bit integers"},
                0},
        Mistake{"depth file with a line after its rows",
                kWave,
                [] { append_to_file("dep.in", "2.0 2.0 2.0\n\n"); },
                {" WARNING: Depth file dep.in, line 8: \"2.0 2.0 2.0\" is not read, nor any line "
                 "after it",
                 "          The depth rows may be shifted (a doubled or extra line): the 6 rows of "
                 "12 depths end at line 7"},
                0,
                [] {}},
        Mistake{"steering interval longer than the run",
                "beach.sim case.zancards 30",
                [] {},
                {" WARNING: The steering interval of 30.0 hours is longer than the run of 0.05 "
                 "hours",
                 "          The waves are computed at the start and at the first step only; the "
                 "third argument gives the interval in hours"},
                0},
        Mistake{"misspelt keyword in the options file",
                kWave,
                [] { write_text_file("options.std", "1 !iprp\n1 !icur\n2 !ibk\n1 !irs\n"); },
                {" WARNING: Options file options.std, line 3: \"2 !ibk\" names no option; the "
                 "line is ignored",
                 "          The keyword of option ibk is !ibre"},
                0,
                [] { write_text_file("options.std", "1 !iprp\n1 !icur\n1 !irs\n"); }},
        Mistake{"nesting point beyond the count of the options file",
                kWave,
                [] { write_text_file("options.std", std::string(kOptions) + "1\n6 3\n7 3\n"); },
                {" WARNING: Options file options.std, line 4: \"7 3\" is not read, nor any line "
                 "after it",
                 "          The lists end at line 3, after the stations (kout = 0) and the "
                 "nesting points (nout = 1, on line 2)"},
                0,
                [] { write_text_file("options.std", std::string(kOptions) + "1\n6 3\n"); }},
        Mistake{"wave grid beside the flow grid",
                kCoupled,
                [] {
                    // The wave grid's origin 40 m along the beach: two thirds of the flow cells
                    // lie behind its offshore edge.
                    std::string sim = read_text_file("beach.sim");
                    sim.replace(8, 15, "       40.00000");
                    write_text_file("beach.sim", sim);
                },
                {" WARNING: 24 of 36 active flow cells lie outside the wave grid; their waves "
                 "fade out with the distance from its edge, and 12 of them get none",
                 "          Wave grid (simulation file beach.sim): x0 = 40.0, y0 = 0.0 (the outer "
                 "corner of its cell (1, 1)), azimuth = 0.0 degrees, 60.0 m along its x axis by "
                 "30.0 m along its y axis",
                 "          The active flow cells' centres lie from -37.5 to 17.5 m along the wave "
                 "grid's x axis and from 5.0 to 25.0 m along its y axis, from its origin"},
                0},
        Mistake{"water-level file name misspelt",
                kWave,
                [] { replace_in_file("beach.sim", "ETA   eta.in", "ETA   eta1.in"); },
                {" WARNING: The water-level file eta1.in is not found (ETA \"eta1.in\", "
                 "simulation file beach.sim, line 5)",
                 "          No water level is added to the depths"},
                0,
                [] {
                    std::filesystem::remove("eta.in");
                    replace_in_file("beach.sim", "ETA   eta.in\n", "");
                }},
        Mistake{"water-level file name misspelt in a coupled run",
                kCoupled,
                [] { replace_in_file("beach.sim", "ETA   eta.in", "ETA   eta1.in"); },
                {" WARNING: The water-level file eta1.in is not found (ETA \"eta1.in\", "
                 "simulation file beach.sim, line 5)",
                 "          No water level is added to the depths, in this wave run or any later "
                 "one"},
                0},
        Mistake{"water-level keyword misspelt",
                kWave,
                [] { replace_in_file("beach.sim", "ETA   eta.in", "ETS   eta.in"); },
                {" WARNING: Simulation file beach.sim, line 5: \"ETS   eta.in\" names no wave "
                 "file; the line is passed over",
                 "          Did you mean ETA?"},
                0},
        Mistake{"file keyword in small letters",
                kWave,
                [] { replace_in_file("beach.sim", "ETA   eta.in", "eta   eta.in"); },
                {" WARNING: Simulation file beach.sim, line 5: \"eta   eta.in\" names no wave "
                 "file; the line is passed over",
                 "          File keywords are written in capitals: ETA"},
                0},
        Mistake{"current file name cut after its keyword",
                kWave,
                [] { replace_in_file("beach.sim", "CURR  current.in", "CURR "); },
                {" ERROR: Simulation file beach.sim, line 4: the record CURR names no file (the "
                 "name starts in column 7)"},
                1},
        Mistake{"spectrum file name misspelt",
                kWave,
                [] { replace_in_file("beach.sim", "SPEC  spec.in", "SPEC  spec1.in"); },
                {" ERROR: Cannot open the spectrum file spec1.in",
                 "        (SPEC \"spec1.in\", simulation file beach.sim, line 6): no such file"},
                1},
        Mistake{"depth file name begun inside the keyword field",
                kWave,
                [] { replace_in_file("beach.sim", "DEP   dep.in", "DEP dep.in"); },
                {" WARNING: Simulation file beach.sim, line 3: the keyword field (columns 1-6) "
                 "\"DEP de\" holds the start of the name; the name is read from column 7: "
                 "\"p.in\"",
                 " ERROR: Cannot open the depth file p.in",
                 "        (DEP \"p.in\", simulation file beach.sim, line 3): no such file"},
                1},
        Mistake{"forward reflection file named but not there",
                kWave,
                [] {
                    write_text_file("options.std",
                                    "1 1 2 1 0 0 0 0 2 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
                    append_to_file("beach.sim", "FREF  forward1.dat\n");
                },
                {" WARNING: The forward reflection file forward1.dat is not found (FREF "
                 "\"forward1.dat\", simulation file beach.sim, line 10)",
                 "          iark 2 is taken as 1: every forward reflecting cell takes the constant "
                 "coefficient ark = 0.5"},
                0},
        Mistake{"backward reflection field asked for without its file",
                kWave,
                [] {
                    write_text_file("options.std",
                                    "1 1 2 1 0 0 0 0 0 2 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
                },
                {" WARNING: The backward reflection file backward.dat is not found",
                 "          iarkr 2 is taken as 1: every backward reflecting cell takes the "
                 "constant coefficient arkr = 0.3"},
                0},
        Mistake{"backward reflection file named but not read",
                kWave,
                [] { append_to_file("beach.sim", "BREF  backward.dat\n"); },
                {" WARNING: The backward reflection file backward.dat is not found (BREF "
                 "\"backward.dat\", simulation file beach.sim, line 10)",
                 "          iarkr = 0: the run computes no backward reflection"},
                0},
        Mistake{
            "backward reflection file in a folder beside the simulation file",
            kWave,
            [] {
                write_text_file("options.std", "1 1 2 1 0 0 0 0 0 2 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
                std::filesystem::create_directory("my dir");
                write_text_file("my dir/back.dat", backward_field(0.2f));
                append_to_file("beach.sim", "BREF  my dir/back.dat\n");
            },
            {},
            0,
            [] {
                write_text_file("options.std", "1 1 2 1 0 0 0 0 0 2 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
                write_text_file("back.dat", backward_field(0.2f));
                append_to_file("beach.sim", "BREF  back.dat\n");
            }},
        Mistake{"friction file named but not there",
                kWave,
                [] {
                    write_text_file("options.std",
                                    "1 1 2 1 0 0 0 1 0 0 1.0 0.02 0.5 0.3 0 0 0 0 0 1\n");
                    append_to_file("beach.sim", "FRIC  fric.dat\n");
                },
                {" WARNING: The friction file fric.dat is not found (FRIC \"fric.dat\", "
                 "simulation file beach.sim, line 10)",
                 "          The constant friction coefficient bf = 0.02 is used"},
                0},
        Mistake{"structure file named but not there",
                kWave,
                [] { append_to_file("beach.sim", "STRUC structures.dat\n"); },
                {" WARNING: The structure file structures.dat is not found (STRUC "
                 "\"structures.dat\", simulation file beach.sim, line 10)",
                 "          No structure cell is read"},
                0,
                [] {}},
        Mistake{"mud file named but not there",
                kWave,
                [] { append_to_file("beach.sim", "MUD   mud1.dat\n"); },
                {" WARNING: The mud file mud1.dat is not found (MUD \"mud1.dat\", simulation file "
                 "beach.sim, line 10)",
                 "          No mud damping is applied"},
                0,
                [] {}},
        Mistake{"spectrum file one record short of a coupled run",
                kCoupled,
                [] {
                    testing::CoupledBeach b = small_beach();
                    b.records = 3;
                    testing::write_coupled_beach(b);
                },
                {" ERROR: Spectrum file spec.in holds 3 case records; this coupled run needs 4",
                 "        Each of its 4 wave runs reads one: at the start, at the first step and "
                 "at every steering time the run passes; add records, or lengthen the steering "
                 "interval"},
                1},
        Mistake{"depth file named like the run log",
                kWave,
                [] {
                    std::filesystem::rename("dep.in", kRunLogName);
                    replace_in_file("beach.sim", "DEP   dep.in", "DEP   ZAN_DIAG.TXT");
                },
                {" ERROR: The file ZAN_DIAG.TXT in the working directory is not a run log: "
                 "creating the run log would erase it",
                 "        It may be an input of this run (a file of that name, or a link to "
                 "one): rename or move it, or run in another directory; nothing was written"},
                1,
                {},
                true},
        Mistake{"grid file named like the run log",
                kFlow,
                [] {
                    std::filesystem::rename("grid.h5", kRunLogName);
                    replace_in_file("case.zancards", "GRID_FILE grid.h5", "GRID_FILE ZAN_DIAG.TXT");
                },
                {" ERROR: The file ZAN_DIAG.TXT in the working directory is not a run log: "
                 "creating the run log would erase it"},
                1,
                {},
                true},
        Mistake{"depth file given the name of the run log",
                kWave,
                [] { replace_in_file("beach.sim", "DEP   dep.in", "DEP   ZAN_DIAG.TXT"); },
                {" ERROR: The input DEP ZAN_DIAG.TXT is the same file as the run log ZAN_DIAG.TXT",
                 "        (simulation file beach.sim): the run log is written afresh by every run; "
                 "give the input another name"},
                1},
        Mistake{"wave field output given the name of the run log",
                kWave,
                [] { replace_in_file("beach.sim", "WAVE  wavfld", "WAVE  ZAN_DIAG.TXT"); },
                {" ERROR: The wave output WAVE ZAN_DIAG.TXT is the same file as the run log "
                 "ZAN_DIAG.TXT",
                 "        (simulation file beach.sim): one would overwrite the other; give the "
                 "output another name"},
                1},
        Mistake{"coupled water-level file given the name of the run log",
                kCoupled,
                [] { replace_in_file("beach.sim", "ETA   eta.in", "ETA   ZAN_DIAG.TXT"); },
                {" ERROR: The input ETA ZAN_DIAG.TXT is the same file as the run log ZAN_DIAG.TXT",
                 "        (simulation file beach.sim): the run log is written afresh by every run; "
                 "give the input another name"},
                1}),
    testing::NameFromWords());

}  // namespace
}  // namespace zan
