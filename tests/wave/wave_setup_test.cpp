// The wave model's set-up: its output headers in both option layouts, the coupled-run rules and
// every stop of its inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "wave/depth_file.h"
#include "wave/wave_model.h"
#include "wave/wave_setup.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_model;
using testing::read_text_file;
using testing::TempDir;
using testing::write_depth_file;
using testing::write_minimal_wave_inputs;
using testing::write_text_file;

// The frequency line that the set-up writes after the " 4 5" count line of spec.out and nest.out,
// so it lists the four frequencies of the minimal spectrum in the file's fixed exponent format.
const char* kFreqLine = "  0.5000000E-01  0.1000000E+00  0.1500000E+00  0.2000000E+00\n";

// Both option layouts must give byte-identical headers. The banner opens the console at position
// 0, followed by 40 stars and a blank line. Each grid file starts with the depth grid's " ni nj
// dx", which is 6 x 4 cells of 5.0. For selhts.out only the file's existence is checked.
void expect_every_header(const std::string& console) {
    EXPECT_EQ(
        console.find(" ZAN spectral wave model, version 1.0\n" + std::string(40, '*') + "\n \n"),
        0u);
    EXPECT_EQ(read_text_file("wavfld"), " 6 4 5.0\n");
    EXPECT_EQ(read_text_file("break"), " 6 4 5.0\n");
    EXPECT_EQ(read_text_file("radstress"), " 6 4 5.0\n");
    EXPECT_EQ(read_text_file("setup.wav"), " 6 4 5.0\n");
    EXPECT_EQ(read_text_file("spec.out"), std::string(" 4 5\n") + kFreqLine);
    EXPECT_EQ(read_text_file("nest.out"), std::string(" 4 5 1 0.0\n") + kFreqLine);
    EXPECT_TRUE(std::filesystem::exists("selhts.out"));
}

// The option line is followed by the station and nesting lines: kout = 1 station at (3,2), then a
// count of one nesting point at (6,4). The second run gives the same choices as keyword lines
// tagged "!name".
TEST(WaveSetUp, WritesEveryHeaderTheOptionsSelectInBothLayouts) {
    TempDir dir;
    write_minimal_wave_inputs("1 0 2 2 1 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1", "3 2\n1\n6 4\n");
    auto m = make_wave_model();
    expect_every_header(capture_console([&] { set_up_wave_model(*m, RunMode::wave_only); }));
    // The set-up leaves the run counter at 0; each run_wave_model call raises it, as
    // LaterCoupledCallSkipsTheSetUp shows with itms = 1, 2, 3.
    EXPECT_EQ(m->wave_case.itms, 0);
    EXPECT_EQ(m->wave_stations.station_ij(1, 1), 3);
    // The station spectra hold stations and nesting points together, since their limit is shared:
    // 1 station + 1 nesting point = 2.
    EXPECT_EQ(m->wave_solver_fields.station_spec.extent1(), 2);

    // A second TempDir gives the keyword layout a fresh directory, so none of the first run's
    // files can satisfy the checks.
    TempDir dir2;
    write_minimal_wave_inputs("2 !ibre", "2 !irs\n1 !kout\n3 2\n1\n6 4\n");
    auto k = make_wave_model();
    expect_every_header(capture_console([&] { set_up_wave_model(*k, RunMode::wave_only); }));
}

// A coupled run raises irs = 0 to 1 and opens radstress. It does not open setup.wav or break,
// which depend on other options.
TEST(WaveSetUp, CoupledRunWithIrsZeroOpensTheForcingFileWithItsHeader) {
    TempDir dir;
    write_minimal_wave_inputs("1 0 0 0");
    auto m = make_wave_model();
    const std::string out = capture_console([&] { set_up_wave_model(*m, RunMode::coupled); });
    // The console echoes the options as read, in its fixed columns, with irs still 0; the raised
    // value appears only in wave_options.
    EXPECT_NE(out.find("  1       0       0       0       0"), std::string::npos);  // as given
    EXPECT_EQ(m->wave_options.irs, 1);
    EXPECT_EQ(read_text_file("radstress"), " 6 4 5.0\n");
    EXPECT_FALSE(std::filesystem::exists("setup.wav"));
    EXPECT_FALSE(std::filesystem::exists("break"));
}

// One type-2 structure record at (5,2) raises irs to 2 even in a wave-only run, and sets that
// cell's depth to minus its value: 1.0 becomes -1.0.
TEST(WaveSetUp, RunUpCellsTurnIrsToTwoAndOpenSetupWav) {
    TempDir dir;
    write_minimal_wave_inputs("1 0 0 0");
    write_text_file("struct.dat", "1\n5 2 2 1.0\n");
    auto m = make_wave_model();
    capture_console([&] { set_up_wave_model(*m, RunMode::wave_only); });
    EXPECT_EQ(m->wave_options.irs, 2);
    EXPECT_EQ(read_text_file("setup.wav"), " 6 4 5.0\n");
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(5, 2), -1.0f);
}

// eta.in gives one level block of 24 = 6 x 4 values of 1.0. Each type-6 cell takes the larger of
// its own value plus the level and the bed plus the level, and the level is added once. For
// example, at (2,2): max(3.5 + 1, 3 + 1) = 4.5.
TEST(WaveSetUp, TypeSixCellUnderALevelCountsTheLevelOnce) {
    TempDir dir;
    write_minimal_wave_inputs("1 0 0 0");
    std::ostringstream eta;
    eta << "level\n0\n";
    for (int n = 0; n < 24; ++n) eta << "1.0 ";
    write_text_file("eta.in", eta.str() + "\n");
    write_text_file("struct.dat", "2\n2 2 6 3.5\n3 2 6 1.0\n");
    auto m = make_wave_model();
    capture_console([&] { set_up_wave_model(*m, RunMode::wave_only); });
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(2, 2), 4.5f);  // max(3.5 + 1, 3 + 1)
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(3, 2), 4.0f);  // max(1 + 1, 4)
    // The first structure record keeps 4.0, the depth of (3,2), whose type-6 cell holds the final
    // depth of cell (2,2).
    EXPECT_FLOAT_EQ(m->wave_structures.bw_depth0(1), 4.0f);
}

// The first call is numbered 2, so no set-up runs. It stops at the spectrum read with an empty
// file name rather than at the missing options file.
TEST(WaveModelDeathTest, LaterCoupledCallSkipsTheSetUp) {
    TempDir dir;
    auto m = make_wave_model();
    std::string console;
    // No input file exists: a set-up would stop at the options file.
    ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::coupled, 2), 1, console);
    EXPECT_NE(console.find(" ERROR: The spectrum file  has no record left for wave run 2\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find(" ZAN spectral wave model"), std::string::npos);
    // Each coupled call computes the next record and returns; the banner comes only once, and
    // a call that finds no record left stops naming the file and the call.
    write_minimal_wave_inputs("1 0 0 0");
    // Call 1 runs the set-up, so the banner comes first. Call 2 reuses that set-up and prints no
    // banner.
    console = capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    EXPECT_EQ(console.find(" ZAN spectral wave model"), 0u);
    EXPECT_NE(console.find(" inside time loop, itms = 1\n Wave Input Index = 1\n"),
              std::string::npos);
    console = capture_console([&] { run_wave_model(*m, RunMode::coupled, 2); });
    EXPECT_EQ(console.find(" ZAN spectral wave model"), std::string::npos);
    EXPECT_NE(console.find(" inside time loop, itms = 2\n Wave Input Index = 2\n"),
              std::string::npos);
    // The minimal spectrum file holds two records, so call 3 finds none left. It stops after
    // printing its loop line and writes the same error to ZAN_DIAG.TXT.
    ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::coupled, 3), 1, console);
    EXPECT_NE(console.find(" inside time loop, itms = 3\n"), std::string::npos);
    EXPECT_NE(console.find(" ERROR: The spectrum file spec.in has no record left for wave run 3\n"),
              std::string::npos)
        << console;
    EXPECT_NE(read_text_file("ZAN_DIAG.TXT").find("has no record left for wave run 3"),
              std::string::npos);
}

// One stop case. write prepares the inputs in the case's own directory, and message must appear in
// the console as a whole line, because a newline is appended before searching.
struct SetUpStop {
    const char* name;
    std::function<void()> write;
    const char* message;  // a line of the console
};

TEST(WaveSetUpDeathTest, BadInputsStopNamingTheFileAndTheValue) {
    // Rewrites the minimal inputs with the given options line and the station or nesting lines
    // that follow it.
    auto opts = [](const std::string& line, const std::string& after = "") {
        write_minimal_wave_inputs(line, after);
    };
    // Keeps the minimal options and replaces only spec.in.
    auto spec = [](const std::string& text) {
        write_minimal_wave_inputs("1 0 0 0");
        write_text_file("spec.in", text);
    };
    // Builds n type-2 records all on cell (2,2), so repeated cells still count towards the run-up
    // limit: 50001 records exceed 50000.
    auto runup_cells = [](int n) {
        std::ostringstream s;
        s << n << "\n";
        for (int k = 0; k < n; ++k) s << "2 2 2 1.0\n";
        return s.str();
    };
    const SetUpStop cases[] = {
        {"missing options",
         [] {
             // Each missing-file case writes the full minimal set first, then removes the one
             // file, so the stop must name that file.
             write_minimal_wave_inputs("1");
             std::remove("options.std");
         },
         " ERROR: Cannot open the options file options.std"},
        {"missing spectrum",
         [] {
             write_minimal_wave_inputs("1");
             std::remove("spec.in");
         },
         " ERROR: Cannot open the spectrum file spec.in"},
        {"missing depth",
         [] {
             write_minimal_wave_inputs("1");
             std::remove("dep.in");
         },
         " ERROR: Cannot open the depth file dep.in"},
        {"empty options",
         [] {
             write_minimal_wave_inputs("1");
             write_text_file("options.std", "");
         },
         " ERROR: Cannot read the options: the file ends before it"},
        {"bad keyword value", [&] { opts("x !irs"); },
         " ERROR: Cannot read the option irs: \"x\" is not an integer"},
        {"kout above 3000", [&] { opts("1 0 0 0 3001"); },
         " ERROR: Options file options.std: kout = 3001 output stations, allowed 0 to 3000"},
        {"empty depth",
         [] {
             write_minimal_wave_inputs("1");
             write_text_file("dep.in", "");
         },
         " ERROR: Cannot read the depth grid header: the file ends before it"},
        {"grid too large",
         [] {
             write_minimal_wave_inputs("1");
             // A width of 1000 columns is one over the 999 the wave grid holds.
             write_text_file("dep.in", "1000 2 5.0\n");
         },
         " ERROR: Depth file dep.in: a grid of 1000 x 2 cells; the wave grid holds 1 to 999 "
         "columns and rows"},
        {"no cell size",
         [] {
             write_minimal_wave_inputs("1");
             // The header line carries only ni and nj, so dx is read as 0.0 and refused, even
             // though the next line holds values.
             write_text_file("dep.in", "2 2\n1 1\n1 1\n");
         },
         " ERROR: Depth file dep.in: cell size dx = 0.0 is not positive"},
        {"short depth row",
         [] {
             write_minimal_wave_inputs("1");
             write_text_file("dep.in", "3 2 5.0\n1 1 1\n1 1\n");
         },
         " ERROR: Cannot read depth row 1: the file ends before it"},
        {"depth not a number",
         [] {
             write_minimal_wave_inputs("1");
             write_text_file("dep.in", "3 2 5.0\n1 1 1\n1 deep 1\n");
         },
         " ERROR: Cannot read depth row 1: \"deep\" is not a real number"},
        {"station outside", [&] { opts("1 0 0 0 1", "7 1\n"); },
         " ERROR: Options file options.std: station 1 at (7,1) lies outside the wave grid of 6 x "
         "4 cells"},
        {"station line missing", [&] { opts("1 0 0 0 2", "1 1\n"); },
         " ERROR: Cannot read station 2: the file ends before it"},
        {"nesting point unreadable", [&] { opts("1 0 0 0 0", "1\n2 b\n"); },
         " ERROR: Cannot read nesting point 1: \"b\" is not an integer"},
        {"too many nesting points", [&] { opts("1 0 0 0 1", "1 1\n3000\n"); },
         " ERROR: Options file options.std: 1 stations and nout = 3000 nesting points, allowed 0 "
         "to 3000 together"},
        {"structure outside",
         [] {
             write_minimal_wave_inputs("1");
             write_text_file("struct.dat", "1\n2 5 1 3.0\n");
         },
         " ERROR: Structure file struct.dat, line 2: record 1: cell (2,5) lies outside the wave "
         "grid of 6 x 4 cells"},
        {"too many features",
         [] {
             write_minimal_wave_inputs("1");
             std::ostringstream s;
             s << "3001\n";
             for (int k = 0; k < 3001; ++k) s << "1 1 1 2.0\n";
             write_text_file("struct.dat", s.str());
         },
         " ERROR: Structure file struct.dat: more than 3000 feature cells; the list holds at "
         "most 3000"},
        {"too many run-up cells",
         [&] {
             write_minimal_wave_inputs("1");
             write_text_file("struct.dat", runup_cells(50001));
         },
         "It has a limit of total wave run-up cells  = 50000."},
        {"forward field of another grid",
         [&] {
             // The ninth option set to 2 reads forward.dat. Its grid dx of 2.0 does not match the
             // depth grid's 5.0.
             opts("1 0 0 0 0 0 0 0 2");
             write_text_file("forward.dat", "6 4 2.0\n");
         },
         "Wrong forward reflection field file"},
        {"backward field cut short",
         [&] {
             opts("1 0 0 0 0 0 0 0 0 2");
             write_text_file("backward.dat", "6 4 5.0\n1 1 1 1 1 1\n");
         },
         " ERROR: Cannot read reflection coefficient row 3: the file ends before it"},
        {"mud of another grid",
         [] {
             write_minimal_wave_inputs("1");
             // mud.dat is checked whenever it exists, with no option set. Its dx of 5.5 does not
             // match.
             write_text_file("mud.dat", "6 4 5.5\n");
         },
         "Wrong mud field file"},
        {"friction of another grid",
         [&] {
             // friction.dat gives the grid as 4 x 6 instead of 6 x 4.
             opts("1 0 0 0 0 0 0 1");
             write_text_file("friction.dat", "4 6\n");
         },
         "Wrong friction field file"},
        {"spectrum header unreadable", [&] { spec("four 5\n"); },
         " ERROR: Cannot read the spectrum file header: \"four\" is not an integer"},
        {"two frequencies", [&] { spec("2 5\n0.1 0.2\n"); },
         " ERROR: Spectrum file spec.in: 2 frequencies; allowed 3 to 40"},
        {"41 frequencies", [&] { spec("41 5\n"); },
         " ERROR: Spectrum file spec.in: 41 frequencies; allowed 3 to 40"},
        {"no direction bin", [&] { spec("3 0\n"); },
         " ERROR: Spectrum file spec.in: 0 direction bins; allowed 1 to 50"},
        {"51 direction bins", [&] { spec("3 51\n"); },
         " ERROR: Spectrum file spec.in: 51 direction bins; allowed 1 to 50"},
        {"frequencies not increasing", [&] { spec("3 5\n0.1 0.3 0.2\n"); },
         " ERROR: Spectrum file spec.in: frequency 3 = 0.2 Hz; the frequencies must be positive, "
         "increase and stay at most 10.0 Hz"},
        {"zero frequency", [&] { spec("3 5\n0.0 0.3 0.4\n"); },
         " ERROR: Spectrum file spec.in: frequency 1 = 0.0 Hz; the frequencies must be positive, "
         "increase and stay at most 10.0 Hz"},
        {"frequency list cut short", [&] { spec("3 5\n0.1 0.2\n"); },
         " ERROR: Cannot read the spectrum frequencies: the file ends before it"},
        {"no boundary point",
         [&] {
             // With the sixth option set to 1, the spectrum header also carries the boundary point
             // count, allowed from 1 to 3000.
             opts("1 0 0 0 0 1");
             write_text_file("spec.in", "3 5 0 0.0\n0.1 0.2 0.3\n");
         },
         " ERROR: Spectrum file spec.in: 0 boundary points; allowed 1 to 3000"},
        {"3001 boundary points",
         [&] {
             opts("1 0 0 0 0 1");
             write_text_file("spec.in", "3 5 3001 0.0\n0.1 0.2 0.3\n");
         },
         " ERROR: Spectrum file spec.in: 3001 boundary points; allowed 1 to 3000"},
        {"nesting cycle unreadable",
         [&] {
             opts("1 0 0 0 0 1");
             write_text_file("nest1.dat", "next\n");
         },
         " ERROR: Cannot read the nesting cycle number: \"next\" is not an integer"},
        {"simulation file record 1",
         [] {
             write_minimal_wave_inputs("1");
             write_text_file("bad.sim", "ZAN     " + std::string(10, ' ') + "12x4\n");
         },
         " ERROR: Cannot read x0: \"12x4\" is not a real number"},
    };
    // Each case gets its own directory and a fresh model, so no file or state carries over from
    // the case before.
    for (const SetUpStop& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.write();
        auto m = make_wave_model();
        // Only this case points the run at a simulation file. Every other case leaves sim_file as
        // the fixture sets it.
        if (std::string(c.name) == "simulation file record 1") m->run.sim_file = "bad.sim";
        std::string console;
        ZAN_EXPECT_EXIT_CONSOLE(set_up_wave_model(*m, RunMode::wave_only), 1, console);
        EXPECT_NE(console.find(std::string(c.message) + "\n"), std::string::npos) << console;
    }
}

}  // namespace
}  // namespace zan

namespace zan {
namespace {

// Rereading the case depth with the set-up rules must reproduce the set-up depth cell by cell.
// Here the inputs are two level blocks of 0.5 and structure records of types 1, 6 and 2.
TEST(WaveSetUp, CaseDepthWithTheSetUpRulesEqualsTheSetUpDepth) {
    TempDir dir;
    write_minimal_wave_inputs("1 0 0 0");
    write_depth_file("dep.in", 6, 4, 5.0f,
                     [](int i, int j) { return i == 1 && j == 1 ? -35.0f : 3.0f; });
    std::ostringstream eta;
    eta << "levels\n";
    for (int b = 0; b < 2; ++b) {
        eta << b << "\n";
        for (int n = 0; n < 24; ++n) eta << "0.5 ";
        eta << "\n";
    }
    write_text_file("eta.in", eta.str());
    write_text_file("struct.dat", "3\n2 2 1 -4.0\n3 3 6 5.0\n4 1 2 2.0\n");
    auto m = make_wave_model();
    capture_console([&] { set_up_wave_model(*m, RunMode::wave_only); });
    // This copy is taken before the rereads overwrite depth_in.
    const Array2<float> setup_depth = m->wave_grid.depth_in;
    EXPECT_FLOAT_EQ(setup_depth(1, 1), -19.5f);
    // The type-6 cell: max(5.0 + 0.5, 3 + 0.5) = 5.5.
    EXPECT_FLOAT_EQ(setup_depth(3, 3), 5.5f);
    reread_case_depth(*m, RunMode::wave_only, true);
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 6; ++i)
            EXPECT_FLOAT_EQ(m->wave_grid.depth_in(i, j), setup_depth(i, j));
    // Without the set-up rules: the file's depth and the level only (the next block is gone).
    reread_case_depth(*m, RunMode::wave_only, false);
    // Without the rules, cells (1,1) and (2,2) come back at the file's -35 and 3.0, and the type-1
    // record at (2,2) is no longer applied.
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(1, 1), -35.0f);
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(2, 2), 3.0f);
}

}  // namespace
}  // namespace zan
