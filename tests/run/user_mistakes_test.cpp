// Mistakes a user makes in setting up a case, each run through the whole program: the message or
// warning says what is wrong and where (file, line, string, size), the same lines stand in the
// run log ZAN_DIAG.TXT, and the exit status tells a stop (1) from a run that went on (0).
#include <gtest/gtest.h>
#include <hdf5.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/console.h"
#include "base/free_format.h"
#include "support/case_names.h"
#include "support/cell_grid_builders.h"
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

// The beach's flow grid as a telescoping grid file: 12 x 3 cells of 10 m, numbered row by row
// as the Cartesian grid (the level string's cells 1, 13 and 25 stay the west column), at map
// coordinates. With `swapped` each record gives its Y before its X, as a file written with its
// two columns the wrong way round.
void use_telescoping_grid(bool swapped) {
    const testing::CoupledBeach b = small_beach();
    std::string text = testing::telescoping_grid_file_text(
        12, 3, 5.0f, {}, [&](float x, float) { return b.depth_at(x); }, 0.0f, 500000.0f,
        5250000.0f);
    if (swapped) {
        std::istringstream in(text);
        std::string line, out;
        for (int n = 1; std::getline(in, line); ++n) {
            if (n > 2) {
                std::istringstream items(line);
                std::string id, x, y, rest;
                items >> id >> x >> y;
                std::getline(items, rest);
                line = id + " " + y + " " + x + rest;
            }
            out += line + "\n";
        }
        text = out;
    }
    write_text_file("grid.tel", text);
    replace_in_file("case.zancards", "GRID_FILE grid.h5", "TELESCOPING grid.tel");
}

// A lock of the run log in the working directory held by this test process (its advisory lock
// taken as a run takes it), and the log of its run: another run going in the folder. The
// descriptor stays open, and the lock held, to the end of the test program; the folder goes with
// the test case.
void hold_run_log_lock() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    write_text_file("ZAN_DIAG.LOCK",
                    "zan run log lock\n" + std::to_string(getpid()) + " " + host + "\n");
    const int fd = open("ZAN_DIAG.LOCK", O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    write_text_file(kRunLogName, " \n " + std::string(55, '*') + "\n another run\n");
}

// The beach's level string and a cross-shore string along its south row, listed from the given
// end (the offshore cell 1 first, or the shore's cell 12 first).
void use_south_cross_shore(bool from_the_sea) {
    testing::CellStringSpec sea, south;
    sea.path = "Boundaries/Level";
    sea.cells = {1, 13, 25};
    sea.times = {0.0f, 1000.0f};
    sea.water_level = {0.0f, 0.0f};
    south.path = "Boundaries/South";
    for (int i = 1; i <= 12; ++i) south.cells.push_back(from_the_sea ? i : 13 - i);
    testing::ParameterFileSpec params;
    params.strings = {sea, south};
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    append_to_file("case.zancards", "CROSS-SHORE_CELLSTRING params.h5 \"Boundaries/South\"\n");
}

// nest.dat of the beach's wave grid (3 frequencies, 35 bins, the layout of the spectrum file's
// records) with `records` records of points at the given y (m, x = 0: on the grid's offshore
// column), each point a swell of 1 m at 0.1 Hz; and the outputs of earlier nested runs in the
// folder when `earlier_outputs` (wavfld, selhts.out of a station).
void use_nest_file(int records, const std::vector<float>& ys, bool earlier_outputs = false) {
    std::string text = "3 35 " + std::to_string(ys.size()) + " 0.0\n0.09 0.1 0.11\n";
    for (int n = 1; n <= records; ++n) {
        for (const float y : ys) {
            text += std::to_string(n) + " 0.0 0.0 0.1 0.0 0.0 " + std::to_string(y) + " 1.0\n";
            for (int f = 1; f <= 3; ++f) {
                for (int b = 1; b <= 35; ++b) text += f == 2 && b == 18 ? "71.6 " : "0.0 ";
                text += "\n";
            }
        }
    }
    write_text_file("nest.dat", text);
    write_text_file("options.std", "1 1 2 1 1 1 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n6 3\n");
    append_to_file("beach.sim", "OBSE  spec.out\n");
    if (!earlier_outputs) return;
    write_text_file("wavfld", "the wave field of an earlier nested run\n");
    write_text_file("selhts.out", "the station lines of earlier nested runs\n");
}

// The legacy case "pair" (two cells, 10 steps of 60 s) in INPUT/, with its wind switch on and a
// wind-station file of one station whose records are the given lines.
void use_legacy_wind_stations(const std::string& records, int count) {
    std::filesystem::create_directories("INPUT");
    std::filesystem::create_directories("RESULT");
    for (const char* ext : {"geo", "bnd", "riv", "wse", "flp"}) {
        write_text_file(std::string("INPUT/pair.") + ext,
                        read_text_file(std::string(ZAN_FIXTURE_DIR) + "/legacy/pair." + ext));
    }
    replace_in_file("INPUT/pair.flp", "0              !mwindefct", "1              !mwindefct");
    write_text_file("INPUT/pair.win", "1.2 0.0013\n1 " + std::to_string(count) +
                                          "\n0.0 0.0\nstation one\n1 " + std::to_string(count) +
                                          "\n" + records);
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
    // The run stops before it creates the run log, whose name an input holds (or the log cannot
    // be written, or is another run's): the lines are on the console alone, and the file of the
    // log's name is as it was.
    bool log_is_input = false;
    // A line typed at the console (the legacy case mode's case name); none: the end of input.
    const char* typed = nullptr;
};

// What one run of the program did in a fresh directory holding the beach and the spoilt inputs.
struct ProgramRun {
    int status = -1;
    std::string console;
    std::string log;
    // The files the run wrote or rewrote, by name (HDF5 files aside: they carry the times they
    // were written). The coupling writes its own current and level files for the wave model
    // from the flow state, so these hold the flow's results as well as the waves'.
    std::map<std::string, std::string> written;
    // The inputs (every file in the directory before the run, in its folders too, HDF5 files
    // included) that the run changed or removed, the run log aside.
    std::vector<std::string> inputs_changed;
    // The run left a lock of the run log behind (one that was not an input).
    bool lock_left = false;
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
                 bool log_is_input = false, const char* typed = nullptr) {
    testing::TempDir dir;
    testing::write_coupled_beach(small_beach());
    spoil();
    if (typed) write_text_file("typed.txt", std::string(typed) + "\n");
    const std::map<std::string, std::string> inputs = read_directory();
    const std::map<std::string, std::string> every_input = testing::working_directory_files();
    run.status = testing::run_zan(arguments, typed ? "typed.txt" : "/dev/null");
    ASSERT_LT(run.status, 128) << "zan was ended by a signal";
    run.console = read_text_file("console.txt");
    run.log = read_text_file(kRunLogName);
    for (const auto& [name, text] : read_directory()) {
        if (name == "console.txt" || name == kRunLogName) continue;
        const auto before = inputs.find(name);
        if (before == inputs.end() || before->second != text) run.written[name] = text;
    }
    const std::map<std::string, std::string> after = testing::working_directory_files();
    for (const auto& [name, text] : every_input) {
        if (name == kRunLogName && !log_is_input) continue;
        // A nested run that computes its record of nest.dat counts it in nest1.dat.
        if (name == "nest1.dat" && run.status == 0 && every_input.count("nest.dat")) continue;
        const auto now = after.find(name);
        if (now == after.end() || now->second != text) run.inputs_changed.push_back(name);
    }
    run.lock_left = every_input.count("ZAN_DIAG.LOCK") == 0 && after.count("ZAN_DIAG.LOCK") == 1;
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
    run_program(c.arguments, c.spoil, run, c.log_is_input, c.typed);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.inputs_changed.empty())
        << "the run changed the input " << run.inputs_changed.front();
    EXPECT_FALSE(run.lock_left) << "the run left its lock of the run log";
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
    run_program(c.arguments, c.same_run_as, reference, false, c.typed);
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
                 " --The cross-shore string (Boundaries/South) runs from grid-file cell 12 to "
                 "grid-file cell 1 with its boundary faces on side 3 (the south side); neither "
                 "end lies on the boundary of a water-level string (HDRIVER, TIDAL or MULTI "
                 "string)",
                 " --One of its end cells must be a cell of a water-level string: the corner "
                 "where the two strings meet at the offshore boundary"},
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
        // Inputs and messages, fourth round: the wind stations, nest.dat, the order of a
        // cross-shore string and the reflection file's header.
        Mistake{"wind station series given in hours",
                "INPUT/pair.flp",
                [] { use_legacy_wind_stations("0.0 0.0 0.0\n3.0 10.0 0.0\n6.0 15.0 0.0\n", 3); },
                {" WARNING: The series of wind station 1 ends at 6.0 s, before the end of the run "
                 "at 600.0 s",
                 "          File INPUT/pair.win, line 8: its last wind, wx 15.0 and wy 0.0 m/s, is "
                 "held from then on; the record times are in seconds"},
                0,
                {},
                false,
                "pair"},
        Mistake{"nested run past the end of nest.dat",
                kWave,
                [] {
                    use_nest_file(3, {12.5f, 17.5f}, true);
                    write_text_file("nest1.dat", " 3\n");
                },
                {" ERROR: nest.dat holds 3 records; this nested run is cycle 4 (nest1.dat holds "
                 "3) and would compute record 4",
                 "        Each nested run computes the next record of nest.dat and counts it in "
                 "nest1.dat: its 3 records are all computed. No output was changed; to begin "
                 "again at cycle 1, delete nest1.dat"},
                1},
        Mistake{"nested run with an old nest1.dat",
                kWave,
                [] {
                    use_nest_file(3, {0.0f, 30.0f});
                    write_text_file("nest1.dat", " 1\n");
                },
                {" WARNING: nest1.dat holds 1: this nested run is cycle 2, not cycle 1, and "
                 "computes record 2 of nest.dat",
                 "          nest1.dat counts the records that earlier nested runs in this folder "
                 "computed; to begin at cycle 1, delete it"},
                0},
        Mistake{"nested grid reaching past the nesting points",
                kWave,
                [] {
                    use_nest_file(1, {12.5f, 17.5f});
                },
                {" WARNING: Spectrum file nest.dat: 4 of the 6 boundary rows lie beyond the span "
                 "of its 2 boundary points",
                 "          Along the boundary (input column 1, from the grid's origin) the points "
                 "lie from 12.5 to 17.5 m and the rows from 0.0 to 30.0 m: the 2 rows below the "
                 "first point and the 2 above the last take the spectrum of the nearest end "
                 "point"},
                0},
        Mistake{"cross-shore string listed from the sea to the shore",
                kCoupled,
                [] { use_south_cross_shore(true); },
                {},
                0,
                [] { use_south_cross_shore(false); }},
        Mistake{"backward reflection file of another grid",
                kWave,
                [] {
                    write_text_file("options.std",
                                    "1 1 2 1 0 0 0 0 0 2 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
                    std::string field = backward_field(0.2f);
                    field.replace(0, 8, "6 12 5.0");
                    write_text_file("backward.dat", field);
                },
                {"Wrong backward reflection field file",
                 " ERROR: Backward reflection file backward.dat, line 1: its header gives 6 x 12 "
                 "cells of 5.0 m; the depth grid has 12 x 6 cells of 5.0 m"},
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
        Mistake{
            "telescoping grid file with its x and y columns swapped",
            kFlow,
            [] { use_telescoping_grid(true); },
            {" ERROR: Cell record 1 of the telescoping grid file grid.tel names record 13 as "
             "its north neighbour, but the centre of 13 lies 10.0 m east and 0.0 m north of "
             "the centre of 1 in the grid frame",
             "        A north neighbour lies 10.0 m north of it (half the two cells' DY sizes), "
             "beside its face",
             "        Each record gives X then Y of its centre (fields 2 and 3, world "
             "coordinates, m), turned into the grid frame by the grid angle 0.0 degrees of "
             "the file's second line: swapped X and Y columns or a wrong angle put the "
             "neighbours on other sides"},
            1},
        Mistake{"telescoping grid file at map coordinates",
                kFlow,
                [] { use_telescoping_grid(false); },
                {},
                0},
        Mistake{"wave option out of its range in a wave-only run",
                kWave,
                [] {
                    write_text_file("options.std",
                                    "1 1 2 1 0 0 0 0 0 0 5.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
                },
                {"*** diffraction coef akap > 4, reset to 4 ***",
                 " Wave record 1 computed: case index 1", " Wave record 6 computed: case index 6",
                 " The spectrum file spec.in: 6 wave records done", " END OF SIMULATION "},
                0},
        Mistake{"second run started in the folder of a run going on",
                kWave,
                [] { hold_run_log_lock(); },
                {" ERROR: Another run is going in the folder ",
                 ": the run log ZAN_DIAG.TXT there is in use (lock file ZAN_DIAG.LOCK, held by "
                 "process ",
                 "        Two runs in one folder would write one log and each other's outputs: "
                 "wait for that run to end, or run in another folder; nothing was written"},
                1,
                {},
                true},
        Mistake{"folder of the name of the run log",
                kWave,
                [] { std::filesystem::create_directory(kRunLogName); },
                {" WARNING: The run log ZAN_DIAG.TXT cannot be written in the folder ",
                 ": a folder of that name stands in its place",
                 "          The run goes on without it: its warnings and messages are on the "
                 "console only"},
                0,
                {},
                true},
        Mistake{"output time count above the times a slash ends",
                kFlow,
                [] {
                    append_to_file(
                        "case.zancards",
                        "TIME_SERIES_1 6 0.0 0.01 0.02 0.03 0.04 /\nWSE_OUT_TIMES_LIST 1\n");
                },
                {" ERROR: case.zancards, line 11: TIME_SERIES_1 gives a count of 6 output times "
                 "but lists 5",
                 "        The slash on line 11 ends the list after them",
                 "       Please check card: TIME_SERIES_1"},
                1},
        Mistake{"time step given in minutes",
                kFlow,
                [] { append_to_file("case.zancards", "HYDRO_TIMESTEP 1.0\n"); },
                {" WARNING: Extremely small time step for implicit scheme",
                 "          HYDRO_TIMESTEP 1.0 is given in seconds: 1.0 minutes would be 60.0 "
                 "seconds"},
                0},
        Mistake{"run length given in minutes",
                kFlow,
                [] {
                    append_to_file("case.zancards", "DURATION_RUN 720.0\n");
                    std::filesystem::remove("grid.h5");  // the run stops after the warning
                },
                {" WARNING: DURATION_RUN 720.0 hours is a run of 30.0 days",
                 "          DURATION_RUN is given in hours: 720.0 minutes would be 12.0 hours",
                 "--No such file: grid.h5 (a file name is taken from the working directory)"},
                1},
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
                1},
        // An editor's UTF-8 byte-order mark before the first line is no part of the text: each
        // file runs as the same file without it.
        Mistake{"byte-order mark at the start of the card file",
                kCoupled,
                [] { write_text_file("case.zancards", "\xEF\xBB\xBF" + read_text_file("case.zancards")); },
                {},
                0,
                [] {}},
        Mistake{"byte-order mark at the start of the options and depth files",
                kWave,
                [] {
                    for (const char* name : {"options.std", "dep.in"})
                        write_text_file(name, "\xEF\xBB\xBF" + read_text_file(name));
                },
                {},
                0,
                [] {}},
        Mistake{"depth row one value short",
                kWave,
                [] {
                    // Line 3 holds row 5 of the 6 rows (top row first after the header line).
                    std::string text = read_text_file("dep.in");
                    size_t at = text.find('\n', text.find('\n') + 1);
                    const size_t end = text.find('\n', at + 1);
                    const size_t last = text.find_last_not_of(' ', end - 1);
                    const size_t item = text.rfind(' ', last);
                    text.erase(item, end - item);
                    write_text_file("dep.in", text);
                },
                {" ERROR: Cannot read depth row 1: the file ends before it",
                 "        The values ran out of step at depth row 5 (line 3): it holds fewer than "
                 "12 values, and its read went on into line 4"},
                1},
        Mistake{"observation increment given in hours",
                kFlow,
                [] { append_to_file("case.zancards", "TIME_SERIES_INCREMENT 0.25\n"); },
                {" WARNING: TIME_SERIES_INCREMENT 0.25 sec is shorter than the time step of 5.0 "
                 "sec: the observation series are written at every step",
                 "          TIME_SERIES_INCREMENT is given in seconds: 0.25 hours would be 900.0 "
                 "seconds"},
                0},
        Mistake{"listed output times that are no step times",
                kFlow,
                [] {
                    append_to_file("case.zancards",
                                   "TIME_SERIES_1 4 0.0 0.01667 0.03333 0.05\n"
                                   "WSE_OUT_TIMES_LIST 1\n");
                },
                {" WARNING: TIME_SERIES_1 lists 2 times that are not step times of the 5.0 sec "
                 "step: each is written at the step nearest to it",
                 "          0.01667 h is written at the step of 60.0 s (0.012 s earlier)",
                 "          0.03333 h is written at the step of 120.0 s (0.012 s later)"},
                0},
        Mistake{"more grain sizes than their count",
                kFlow,
                [] { append_to_file("case.zancards", "MULTIPLE_GRAIN_SIZES 2 0.15 0.40 0.80\n"); },
                {" ERROR: case.zancards, line 11: MULTIPLE_GRAIN_SIZES gives a count of 2 size "
                 "classes but lists 3 values",
                 "        The count is the number of values that follow it, here 3",
                 "       Please check card: MULTIPLE_GRAIN_SIZES"},
                1}),
    testing::NameFromWords());

// A run interrupted by Ctrl-C (SIGINT) or by SIGTERM: the signal is sent once the run is under
// way (the console shows a flow step, or the run log a wave record), so that the run is between
// its first and last steps whatever the machine's speed. The run ends at the next step or record:
// the line that says where stands on the console and at the end of the run log, the exit status
// is 128 + the signal's number (an exit, not a death by the signal), the lock of the run log is
// gone and no input changed.
struct Interruption {
    const char* what;
    const char* arguments;
    int signal_number;
    const char* under_way_file;  // the file that shows the run under way
    const char* under_way;       // ... by this text
    const char* line;            // the start of the line that ends the run
};

class InterruptedRun : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptedRun, EndsAtAStepOrRecordWithTheSignalsStatus) {
    const Interruption& c = GetParam();
    testing::TempDir dir;
    testing::CoupledBeach b = small_beach();
    b.hours = 500.0f;    // runs far longer than the test waits
    b.records = 100000;  // wave records, one per wave run
    b.steer_hours = 0.01f;
    testing::write_coupled_beach(b);
    const std::map<std::string, std::string> inputs = testing::working_directory_files();
    const std::string command = std::string(ZAN_BINARY) + " " + c.arguments;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool under_way = false;
    for (int k = 0; k < 12000 && !under_way; ++k) {  // up to two minutes
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        under_way = read_text_file(c.under_way_file).find(c.under_way) != std::string::npos;
        int st = 0;
        if (!under_way && waitpid(pid, &st, WNOHANG) == pid) break;
    }
    ASSERT_TRUE(under_way) << read_text_file("console.txt").substr(0, 4000);
    ASSERT_EQ(kill(pid, c.signal_number), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal_number);
    const std::string console = read_text_file("console.txt");
    const std::string log = read_text_file(kRunLogName);
    EXPECT_NE(console.find(c.line), std::string::npos) << console.substr(console.size() - 2000);
    const size_t at = log.rfind(c.line);
    ASSERT_NE(at, std::string::npos) << log;
    // The log ends with that line and the one after it.
    EXPECT_EQ(log.find('\n', log.find('\n', at) + 1), log.size() - 1) << log.substr(at);
    EXPECT_FALSE(std::filesystem::exists("ZAN_DIAG.LOCK"));
    const bool coupled = std::string(c.arguments).find(".sim ") != std::string::npos;
    const std::map<std::string, std::string> after = testing::working_directory_files();
    for (const auto& [name, text] : inputs) {
        const auto now = after.find(name);
        EXPECT_TRUE(now != after.end() && now->second == text) << "the run changed " << name;
    }
    // A wave-only run stops between records: every record it announced is in the wave field
    // file, each whole, and none more.
    if (std::string(c.arguments) == kWave) {
        const std::string done = " Wave record ";
        int announced = 0;
        for (size_t p = log.find(done); p != std::string::npos; p = log.find(done, p + 1))
            ++announced;
        EXPECT_GE(announced, 1);
        EXPECT_NE(log.find(free_line("Run interrupted by SIGTERM after wave record ", announced,
                                     " (case index ", announced, ")")),
                  std::string::npos)
            << log.substr(at);
        // The wave field file: its grid line, then per record a line of its case index and the
        // rows of its fields, all records of one length.
        std::istringstream field(read_text_file("wavfld"));
        std::string line;
        int lines = 0, index_lines = 0;
        while (std::getline(field, line)) {
            ++lines;
            std::istringstream items(line);
            std::string item, more;
            if (lines > 1 && (items >> item) && !(items >> more)) ++index_lines;
        }
        EXPECT_EQ(index_lines, announced);
        EXPECT_EQ((lines - 1) % announced, 0) << lines << " lines";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedRun,
    ::testing::Values(Interruption{"flow run stopped by Ctrl-C", kFlow, SIGINT, "console.txt",
                                   " ntime=", " Run interrupted by SIGINT after time step "},
                      Interruption{"coupled run stopped by Ctrl-C", kCoupled, SIGINT, "console.txt",
                                   " ntime=    3", " Run interrupted by SIGINT after time step "},
                      Interruption{"wave-only run stopped by SIGTERM", kWave, SIGTERM, kRunLogName,
                                   " Wave record 2 computed",
                                   " Run interrupted by SIGTERM after wave record "}),
    testing::NameFromWords());

// Ctrl-C while the run waits for a line typed at the console (the console is a pipe that stays
// open, as a terminal does): the wait ends at once through the interrupt stop, with the line that
// says so at the end of the console and the run log, the exit status 128 + 2 and no lock left;
// no second Ctrl-C is needed.
struct ConsoleWait {
    const char* what;
    const char* arguments;
    std::function<void()> spoil;
    const char* waiting;  // the console's text when the run waits
};

class InterruptedWait : public ::testing::TestWithParam<ConsoleWait> {};

TEST_P(InterruptedWait, EndsAtOnceWithTheSignalsStatus) {
    const ConsoleWait& c = GetParam();
    testing::TempDir dir;
    testing::write_coupled_beach(small_beach());
    c.spoil();
    int typed[2];
    ASSERT_EQ(pipe(typed), 0);
    const std::string command = std::string(ZAN_BINARY) + " " + c.arguments;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int out = open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(typed[0], 0);
        close(typed[1]);
        dup2(out, 1);
        dup2(out, 2);
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(typed[0]);
    bool waiting = false;
    for (int k = 0; k < 6000 && !waiting; ++k) {  // up to a minute
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        waiting = read_text_file("console.txt").find(c.waiting) != std::string::npos;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // into the read
    ASSERT_EQ(kill(pid, SIGINT), 0);
    int status = 0;
    bool ended = false;
    for (int k = 0; k < 1000 && !ended; ++k) {  // up to ten seconds
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(typed[1]);
    ASSERT_TRUE(waiting) << read_text_file("console.txt");
    ASSERT_TRUE(ended) << "still waiting ten seconds after Ctrl-C";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    const std::string line =
        " Run interrupted by SIGINT while it waited for a line typed at the "
        "console\n   The exit status is 130\n";
    const std::string console = read_text_file("console.txt");
    const std::string log = read_text_file(kRunLogName);
    EXPECT_EQ(console.substr(console.size() - std::min(console.size(), line.size())), line)
        << console;
    EXPECT_EQ(log.substr(log.size() - std::min(log.size(), line.size())), line) << log;
    EXPECT_FALSE(std::filesystem::exists("ZAN_DIAG.LOCK"));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedWait,
    ::testing::Values(
        ConsoleWait{"warning of a small time step", kFlow,
                    [] { append_to_file("case.zancards", "HYDRO_TIMESTEP 30.0\n"); },
                    "WARNING: Extremely small time step"},
        ConsoleWait{"stop that waits for Enter", "nothere.zancards", [] {}, "does not exist"},
        ConsoleWait{"legacy case name", "INPUT/pair.flp",
                    [] { use_legacy_wind_stations("0.0 0.0 0.0\n", 1); }, "Key in case name"}),
    testing::NameFromWords());

// A coupled case run again in its folder reads the inputs the user wrote, not the fields the
// coupling handed the waves in the run before: every output is the same as the first run's, the
// inputs are left as they were, and the appended station file marks where the second run's part
// begins.
TEST(CoupledRerun, InItsFolderGivesTheSameOutputsAsTheFirstRun) {
    testing::TempDir dir;
    testing::write_coupled_beach(small_beach());
    const std::map<std::string, std::string> inputs = testing::working_directory_files();
    ASSERT_EQ(testing::run_zan(kCoupled), 0) << read_text_file("console.txt");
    const std::map<std::string, std::string> first = testing::working_directory_files();
    ASSERT_EQ(testing::run_zan(kCoupled), 0) << read_text_file("console.txt");
    const std::map<std::string, std::string> second = testing::working_directory_files();
    for (const auto& [name, text] : inputs) {
        if (name == kRunLogName) continue;
        const auto now = second.find(name);
        ASSERT_NE(now, second.end()) << "the input " << name << " was removed";
        EXPECT_TRUE(now->second == text) << "the input " << name << " was changed";
    }
    int compared = 0;
    for (const auto& [name, text] : first) {
        if (inputs.count(name) || name == "console.txt" || name == kRunLogName) continue;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".h5") == 0) continue;
        const auto again = second.find(name);
        ASSERT_NE(again, second.end()) << name << " was not written again";
        if (name == "selhts.out") {
            EXPECT_EQ(again->second, text +
                                         " New run: the station lines below are those of "
                                         "simulation file beach.sim\n" +
                                         text);
        } else {
            EXPECT_TRUE(again->second == text) << name << " differs in the second run";
        }
        ++compared;
    }
    EXPECT_GT(compared, 3);
    EXPECT_TRUE(second.count("flow_current.in") && second.count("flow_eta.in"));
}

// A lock file left by a run that was killed is held by no run: the next run takes the folder,
// runs as a run without it does and leaves no lock behind, whether the process it names is gone
// or its number now belongs to a living process (here this test's).
TEST(RunLogLock, LeftByAKilledRunIsTakenOver) {
    testing::TempDir dir;
    testing::write_coupled_beach(small_beach());
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    for (const pid_t named : {gone, getpid()}) {
        SCOPED_TRACE(named == gone ? "a process that is gone" : "a living process");
        write_text_file("ZAN_DIAG.LOCK",
                        "zan run log lock\n" + std::to_string(named) + " " + host + "\n");
        EXPECT_EQ(testing::run_zan(kWave), 0) << read_text_file("console.txt");
        EXPECT_FALSE(std::filesystem::exists("ZAN_DIAG.LOCK"));
        EXPECT_NE(read_text_file(kRunLogName).find(" END OF SIMULATION "), std::string::npos);
    }
    // The lock of another host is never taken as stale: its process cannot be looked for here.
    write_text_file("ZAN_DIAG.LOCK",
                    "zan run log lock\n" + std::to_string(gone) + " another-host-" + host + "\n");
    EXPECT_EQ(testing::run_zan(kWave), 1);
    EXPECT_NE(read_text_file("console.txt")
                  .find("(lock file ZAN_DIAG.LOCK, held by process " + std::to_string(gone) +
                        " on host another-host-"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists("ZAN_DIAG.LOCK"));
}

}  // namespace
}  // namespace zan
