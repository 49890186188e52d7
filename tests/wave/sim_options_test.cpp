// The simulation file (names, directory rule, record 1) and the options file (both layouts,
// resets, echo, station lists).
#include <gtest/gtest.h>

#include <filesystem>

#include "base/console.h"
#include "base/free_format.h"
#include "base/free_reader.h"
#include "wave/options_file.h"
#include "wave/sim_file.h"
#include "wave/wave_model.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_model;
using testing::TempDir;
using testing::write_text_file;

// With no simulation file named, get_sim_file_name gives "none", which read_sim_file keeps as the
// name. Every input and output name is then its bare default with no folder in front; the options
// name is compared with a default-built WaveFileNames rather than spelled out.
TEST(SimulationFile, WithoutOneEveryNameIsItsDefaultInTheWorkingDirectory) {
    auto m = make_wave_model();
    m->wave_grid.x0 = 7;
    read_sim_file(*m, get_sim_file_name(m->run));
    const WaveFileNames d;
    EXPECT_EQ(m->wave_names.dep_file, "dep.in");
    EXPECT_EQ(m->wave_names.opts_file, d.opts_file);
    EXPECT_EQ(m->wave_names.h5_out_file, "zan_wave_out.h5");
    EXPECT_EQ(m->wave_names.sim_file, "none");
}

// The simulation file sits in runs/, so each relative name it gives, and each default it leaves,
// gets "runs/" in front. In record 1, "1000" takes columns 20-23, "250.5" columns 34-38 and "30."
// columns 51-53; the last two come back as y0 and azimuth.
TEST(SimulationFile, KeywordRecordsNameFilesFromTheSimulationFilesDirectoryWithTheirFolders) {
    TempDir dir;
    std::filesystem::create_directory("runs");
    write_text_file("runs/a.sim", "ZANWAV  " + std::string(11, ' ') + "1000" +
                                      std::string(10, ' ') + "250.5" + std::string(12, ' ') +
                                      "30.\n"
                                      "DEP   ../bath/dep1.in\n"
                                      "DEPTH other.in   \n"
                                      "SPEC    spectra/long name with blanks.in  \n"
                                      "ETA   level.in\n"
                                      "XYZ   ignored.in\n"
                                      "FRIC  /data/bed/friction.dat\n"
                                      "BREF  ../bath/back.dat\n"
                                      "DEP zzdep2.in\n");
    auto m = make_wave_model();
    m->run.sim_file = "runs/a.sim";
    const std::string console =
        capture_console([&] { read_sim_file(*m, get_sim_file_name(m->run)); });
    const WaveFileNames& n = m->wave_names;
    // The last DEP record wins: "DEP zz" fills the keyword field, the name starts at column 7,
    // which is said.
    EXPECT_EQ(n.dep_file, "runs/dep2.in");
    EXPECT_NE(console.find(
                  " WARNING: Simulation file runs/a.sim, line 9: the keyword field (columns 1-6) "
                  "\"DEP zz\" holds the start of the name; the name is read from column 7: "
                  "\"dep2.in\"\n"
                  "          A file keyword and the blanks after it fill columns 1-6; the name "
                  "starts in column 7\n"),
              std::string::npos)
        << console;
    // Folders and blanks are kept; an absolute name stands as it is.
    EXPECT_EQ(n.spec_file, "runs/spectra/long name with blanks.in");
    // The joined name is not normalised: "../" stays inside it rather than being folded against
    // "runs/".
    EXPECT_EQ(n.bref_file, "runs/../bath/back.dat");
    EXPECT_EQ(n.fric_file, "/data/bed/friction.dat");
    // Trailing blanks after a name are dropped, as with the SPEC name above.
    EXPECT_EQ(n.eta_file, "runs/level.in");
    EXPECT_EQ(given_name_origin(n, &WaveFileNames::eta_file),
              "ETA \"level.in\", simulation file runs/a.sim, line 5");
    // A name the file never gave has no origin text, even though its default was moved into runs/.
    EXPECT_EQ(given_name_origin(n, &WaveFileNames::opts_file), "");
    EXPECT_EQ(n.opts_file, "runs/options.std");
    // selhts_file gets no "runs/" in front, unlike the default options name.
    EXPECT_EQ(n.selhts_file, "selhts.out");
    EXPECT_FLOAT_EQ(m->wave_grid.x0, 0.01f);
    EXPECT_FLOAT_EQ(m->wave_grid.y0, 250.5f);
    EXPECT_FLOAT_EQ(m->wave_grid.azimuth, 30.0f);
}

// Each case must exit with status 1 before either input file is rewritten or the wavfld output
// appears. The inputs are read back and compared byte for byte to show this.
TEST(SimulationFileDeathTest, OutputNamedAfterAnInputIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* record;
        RunMode mode;
        const char* message;
        // Needed in the coupled case, where DEP names flow_eta.in; copying dep.in there first
        // makes that name a real input.
        const char* depth_copy = nullptr;  // the depth file copied to this name first
    };
    // In the second case the names differ as text ("./spec.in" and "spec.in") yet are refused, so
    // they are matched as files.
    const Case cases[] = {
        {"WAVE  dep.in", RunMode::wave_only,
         " ERROR: The wave output WAVE dep.in is the same file as the input DEP dep.in\n"},
        {"OBSE  ./spec.in", RunMode::wave_only,
         " ERROR: The wave output OBSE ./spec.in is the same file as the input SPEC spec.in\n"},
        // The coupling writes its own current and level files beside the simulation file.
        {"DEP   flow_eta.in", RunMode::coupled,
         " ERROR: The wave output coupled water-level file flow_eta.in is the same file as the "
         "input DEP flow_eta.in\n",
         "flow_eta.in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        TempDir dir;
        // Gives a valid options line and the depth and spectrum inputs, so the only thing that can
        // stop the run is the clash of names.
        testing::write_minimal_wave_inputs("1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1");
        // "ZAN" opens the file as a model keyword, so the record after it is read as a file name.
        write_text_file("case.sim", std::string("ZAN\n") + c.record + "\n");
        if (c.depth_copy) std::filesystem::copy_file("dep.in", c.depth_copy);
        // These contents are read before the run so they can be compared with the files after the
        // refused run.
        const std::string depth = testing::read_text_file("dep.in");
        const std::string spectrum = testing::read_text_file("spec.in");
        auto m = make_wave_model();
        m->run.sim_file = "case.sim";
        std::string console;
        // The run is expected to end with status 1, and its console text goes into console for the
        // checks below.
        ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, c.mode, 1), 1, console);
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
        EXPECT_EQ(testing::read_text_file("dep.in"), depth);
        EXPECT_EQ(testing::read_text_file("spec.in"), spectrum);
        EXPECT_FALSE(std::filesystem::exists("wavfld"));
    }
}

// A first record with another model's keyword still gives x0 (12.5), but the DEP record after it
// is not used. The default depth name still moves into b/, beside the simulation file.
TEST(SimulationFile, OtherModelKeywordsGiveOnlyThePlacementButStillMoveTheNames) {
    TempDir dir;
    std::filesystem::create_directory("b");
    write_text_file("b/c.sim", "OTHER           12.5\nDEP   x.in\n");
    auto m = make_wave_model();
    m->run.sim_file = "b/c.sim";
    read_sim_file(*m, get_sim_file_name(m->run));
    EXPECT_EQ(m->wave_names.dep_file, "b/dep.in");
    EXPECT_FLOAT_EQ(m->wave_grid.x0, 12.5f);
}

// Each of the four first records lets the DEPTH record set the name. The fourth has three bytes
// before "ZAN" and the test expects it to pass. s.sim lies in the working directory, so the name
// gets no folder.
TEST(SimulationFile, ModelKeywordsThatStartTheFileRecords) {
    TempDir dir;
    // An editor's UTF-8 byte-order mark before the keyword is not part of it.
    for (const char* key : {"TORVEK", "KALBOX", "ZAN   ", "\xEF\xBB\xBFZAN"}) {
        SCOPED_TRACE(key);
        write_text_file("s.sim", std::string(key) + "\nDEPTH d.in\n");  // DEP matches DEPTH
        auto m = make_wave_model();
        m->run.sim_file = "s.sim";
        read_sim_file(*m, get_sim_file_name(m->run));
        EXPECT_EQ(m->wave_names.dep_file, "d.in");
    }
    // A five-letter "TORVE" is no model keyword, so nothing after it is read and the depth name
    // stays dep.in.
    write_text_file("s.sim", "TORVE\nDEP   d.in\n");
    auto m = make_wave_model();
    m->run.sim_file = "s.sim";
    read_sim_file(*m, get_sim_file_name(m->run));
    EXPECT_EQ(m->wave_names.dep_file, "dep.in");
}

// A named simulation file that is not there is reported once on the console, and get_sim_file_name
// returns "none", so the defaults follow.
TEST(SimulationFile, VanishedFileIsReportedAndTheDefaultsUsed) {
    TempDir dir;
    RunControl run;
    run.sim_file = "gone.sim";
    const std::string out = capture_console([&] { EXPECT_EQ(get_sim_file_name(run), "none"); });
    EXPECT_EQ(out, "!ERROR - Simulation file \"gone.sim\" not found, use defaults.\n");
}

// Reads the options of a file holding `text`; returns the console.
std::string read_options_text(Model& m, const std::string& text) {
    // Writes into the working directory, so each caller must hold a TempDir. Only
    // read_wave_options' console text is returned; the options land in m.wave_options.
    write_text_file("options.std", text);
    open_free_file(m.wave_files.options, "options.std");
    return capture_console([&] { read_wave_options(m); });
}

// By the order the echo prints, the fourth value is irs. Everything after it keeps its default:
// kout 0, akap 1.0, ark 0.5, arkr 0.3, iproc 1.
TEST(OptionsFile, PositionalLineWithFewValuesKeepsTheRestAtTheirDefaults) {
    TempDir dir;
    auto m = make_wave_model();
    read_options_text(*m, "1 0 0 2\n");
    const WaveOptions& o = m->wave_options;
    EXPECT_EQ(o.iprp, 1);
    EXPECT_EQ(o.irs, 2);
    EXPECT_EQ(o.kout, 0);
    EXPECT_FLOAT_EQ(o.akap, 1.0f);
    EXPECT_FLOAT_EQ(o.ark, 0.5f);
    EXPECT_FLOAT_EQ(o.arkr, 0.3f);
    EXPECT_EQ(o.iproc, 1);
}

TEST(OptionsFile, PositionalNullItemsKeepDefaultsAndTheIprocRuleNeedsTheWholeLine) {
    TempDir dir;
    struct Case {
        const char* line;
        int irs, iproc;
    };
    // The values run iprp … iarkr, then akap … iproc, with isolv 18th and iproc 20th. iproc is
    // kept only when isolv is 1 and iproc is read and non-zero; an iproc of 0, or isolv 0, leaves
    // 1.
    const Case cases[] = {
        {"1 0 0 , 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 1 0 0", 0, 1},  // null irs; iproc 0 -> 1
        {"1 0 0 2 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 1 0 7", 2, 7},  // isolv 1 keeps iproc
        {"1 0 0 2 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 7", 2, 1},  // isolv 0 resets it
        {"1 0 0 2 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0", 2, 1},    // short line: default 1
        {"1 0 0 2 /", 2, 1},                                        // slash: rule applied
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto m = make_wave_model();
        read_options_text(*m, std::string(c.line) + "\n");
        EXPECT_EQ(m->wave_options.irs, c.irs);
        EXPECT_EQ(m->wave_options.iproc, c.iproc);
    }
}

TEST(OptionsFile, PositionalValueThatDoesNotReadIsReportedWithTheDefaultKept) {
    TempDir dir;
    struct Case {
        const char* line;
        const char* warning;
        int irs;
        float akap;
    };
    // A value that fails to read stops the line. The options before it keep what they read (irs 2
    // in the second case), and it and every later option keep their defaults. "1e38" is refused as
    // an integer, not cut down.
    const Case cases[] = {
        {"1 0 0 NaN 0 0 0 0 0 0 1.0 0.0 0.5 0.3",
         "*** options file options.std: \"NaN\" is not an integer; irs and the options after it "
         "keep their defaults (irs = 0) ***",
         0, 1.0f},
        {"1 0 0 2 0 0 0 0 0 0 abc 0.0 0.5 0.3",
         "*** options file options.std: \"abc\" is not a real number; akap and the options "
         "after it keep their defaults (akap = 1.0) ***",
         2, 1.0f},
        {"1 0 0 1e38 0 0 0 0 0 0 2.0",
         "*** options file options.std: \"1e38\" is not an integer; irs and the options after "
         "it keep their defaults (irs = 0) ***",
         0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto m = make_wave_model();
        const std::string out = read_options_text(*m, std::string(c.line) + "\n");
        // The warning must be the first thing printed, before the echo, in the form free_line
        // gives it.
        EXPECT_EQ(out.find(free_line(c.warning) + "\n"), 0u) << out;
        EXPECT_EQ(m->wave_options.irs, c.irs);
        EXPECT_FLOAT_EQ(m->wave_options.akap, c.akap);
    }
}

// Each switch outside its range ends the run with status 1, and the error is the whole console
// output. The last case shows that the keyword layout is range-checked too.
TEST(OptionsFileDeathTest, SwitchOutsideItsValuesIsRefused) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"99 0 0 0", " ERROR: Options file options.std: iprp = 99, allowed -1 to 3\n"},
        {"1 0 -1 0", " ERROR: Options file options.std: ibk = -1, allowed 0 to 3\n"},
        {"1 0 0 2147483647",
         " ERROR: Options file options.std: irs = 2147483647, allowed 0 to 2\n"},
        {"7 !iwet", " ERROR: Options file options.std: iwet = 7, allowed 0 to 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        auto m = make_wave_model();
        std::string console;
        write_text_file("options.std", std::string(c.line) + "\n");
        open_free_file(m->wave_files.options, "options.std");
        ZAN_EXPECT_EXIT_CONSOLE(read_wave_options(*m), 1, console);
        EXPECT_EQ(console, c.message);
    }
}

// Resets are printed before the echo, in the order akap, then ark. The echo shows 4.0 and 1.0, not
// the values read. iproc prints 1 because isolv is 0, and reals print with four decimals.
TEST(OptionsFile, PositionalEchoShowsTheResetValues) {
    TempDir dir;
    auto m = make_wave_model();
    const std::string out =
        read_options_text(*m, "2 1 1 1 0 0 1 0 1 2 6.5 0.5 1.5 0.2 1 0 0 0 0 0\n");
    EXPECT_EQ(out,
              "*** diffraction coef akap > 4, reset to 4 ***\n"
              "*** norm reflect index ark > 1, reset to 1 ***\n"
              "iprp    icur    ibk     irs    kout     ibnd     iwet    ibf     iark    iarkr\n"
              "  2       1       1       1       0       0       1       0       1       2     \n"
              "\n"
              "akap    bf      ark     arkr    iwvbk   nonln    igrav   isolv   ixmdf   iproc\n"
              " 4.0000  0.0000  1.0000  0.2000   1       0       0       0       0       1     \n"
              "\n");
}

TEST(OptionsFile, ResetsOfOutOfRangeValues) {
    TempDir dir;
    struct Case {
        const char* line;
        const char* message;
        float bf;
        int isolv, ibnd, iproc;
    };
    // Case 1: ibf 1, so bf 2.5 is cut to 1 and iproc 3 stands with isolv 1. Case 2: ibf 0, so bf
    // 0.5 becomes 0 with no warning, and iproc 0 becomes 1. Case 3: isolv 3 becomes 0, so iproc
    // becomes 1. Case 4: ibnd -2 becomes 1.
    const Case cases[] = {
        {"1 0 0 0 0 0 0 1 0 0 1.0 2.5 0.5 0.3 0 0 0 1 0 3",
         "*** bottom friction coef bf > 1, reset to 1 ***", 1.0f, 1, 0, 3},
        {"1 0 0 0 0 0 0 0 0 0 1.0 0.5 0.5 0.3 0 0 0 1 0 0", "", 0.0f, 1, 0, 1},
        {"1 0 0 0 0 0 0 1 0 0 1.0 0.5 0.5 0.3 0 0 0 3 0 0",
         "*** linear solver isolv not 0-2, reset to 0 ***", 0.5f, 0, 0, 1},
        {"1 0 0 0 0 -2", "*** nested boundary ibnd < 0, reset to 1 ***", 0.0f, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto m = make_wave_model();
        const std::string out = read_options_text(*m, std::string(c.line) + "\n");
        if (*c.message) {
            EXPECT_EQ(out.find(std::string(c.message) + "\n"), 0u) << out;
        } else {
            // With no reset to report, the console has to open straight with the echo header.
            EXPECT_EQ(out.find("iprp"), 0u) << out;
        }
        EXPECT_FLOAT_EQ(m->wave_options.bf, c.bf);
        EXPECT_EQ(m->wave_options.isolv, c.isolv);
        EXPECT_EQ(m->wave_options.ibnd, c.ibnd);
        EXPECT_EQ(m->wave_options.iproc, c.iproc);
    }
}

TEST(OptionsFile, KeywordLayoutSetsNamedOptionsAndHandsTheFirstOtherLineToTheStations) {
    TempDir dir;
    write_text_file("dummy", "");
    auto m = make_wave_model();
    // The grid is large enough for the station (5,6), (7,8) and nesting point (10,1) given below.
    m->wave_grid.ni = 10;
    m->wave_grid.nj = 8;
    // "!ibre" is the keyword that sets ibk. One line naming both !iark and !ibf sets both to 3.
    // The first line with no keyword, "5 6", is where the station lists begin.
    read_options_text(*m,
                      "2 !irs\n"
                      "\n"
                      "   3   !iark  this line also names !ibf\n"
                      "0.7  !ark\n"
                      "0.25 !arkr\n"
                      "1 !iarkr\n"
                      "2 !kout\n"
                      "1 !ibre\n"
                      "5 6\n"
                      "7 8 99\n"
                      "1\n"
                      "10 1\n");
    const WaveOptions& o = m->wave_options;
    EXPECT_EQ(o.irs, 2);
    EXPECT_EQ(o.iark, 3);
    EXPECT_EQ(o.ibf, 3);
    EXPECT_EQ(o.iarkr, 1);
    EXPECT_FLOAT_EQ(o.arkr, 0.25f);
    EXPECT_FLOAT_EQ(o.ark, 0.7f);
    EXPECT_EQ(o.ibk, 1);
    EXPECT_EQ(o.kout, 2);
    // iproc has no keyword, so it keeps its default here.
    EXPECT_EQ(o.iproc, 1);
    // Must follow read_wave_options: it goes on reading the same open file from the line where the
    // options stopped. kout 2 takes two station lines (the extra 99 is not checked), then nout 1
    // and one point.
    read_station_lists(*m);
    EXPECT_EQ(m->wave_stations.station_ij(1, 1), 5);
    EXPECT_EQ(m->wave_stations.station_ij(2, 2), 8);
    EXPECT_EQ(m->wave_stations.nout, 1);
    EXPECT_EQ(m->wave_stations.nest_i(1), 10);
    EXPECT_TRUE(m->wave_files.nout_line_read);
}

TEST(OptionsFile, WithoutTheNoutLineThereIsNoNestingOutput) {
    TempDir dir;
    auto m = make_wave_model();
    m->wave_grid.ni = m->wave_grid.nj = 5;
    // kout 1 takes the "2 3" line. The file then ends before any nout line, so there is no nesting
    // point, and the flag records that the line was never read.
    read_options_text(*m, "1 0 0 0 1\n2 3\n");
    read_station_lists(*m);
    EXPECT_EQ(m->wave_stations.nout, 0);
    EXPECT_FALSE(m->wave_files.nout_line_read);
}

// A "!" line that names no keyword sets nothing: it is warned of on the console and in the run
// log, with the keyword meant when one is clearly nearest; comment lines and used lines are not.
TEST(OptionsFile, KeywordLineThatSetsNoOptionIsWarnedOfWithTheKeywordMeant) {
    struct Case {
        const char* line;
        const char* hint;  // nullptr: no warning at all; "": a warning without a hint
    };
    // A hint is given for a keyword in the wrong case, one with a blank after "!", a short one,
    // and the keyword of an option whose keyword has another name. "!ibr" is as near to !ibre as
    // to !ibf, so it gets no hint. A "!" comment with no word, a valid keyword, and a line already
    // used raise nothing.
    const Case cases[] = {
        {"2 !ibk", "The keyword of option ibk is !ibre"},
        {"1 !IRS", "Did you mean !irs?"},
        {"1 ! ibf", "Did you mean !ibf?"},
        {"0 !nonl", "Did you mean !nonln?"},
        {"1 !iproc",
         "Option iproc has no keyword: it keeps its default, 1, in this layout (the "
         "positional layout sets it)"},
        {"!ibk 2", "The keyword of option ibk is !ibre"},
        {"2 !ibr", ""},  // as near to !ibre as to !ibf
        {"3 !nesting", ""},
        {"! options of the bay", nullptr},
        {"2 !iwvbk", nullptr},
        {"   3   !iark  this line also names !ibf", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        auto m = make_wave_model();
        const std::string out =
            read_options_text(*m, "1 !iprp\n" + std::string(c.line) + "\n2 !irs\n");
        const std::string log = testing::read_text_file(kRunLogName);
        EXPECT_EQ(m->wave_options.irs, 2);
        if (!c.hint) {
            EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
            continue;
        }
        const std::string warning = " WARNING: Options file options.std, line 2: \"" +
                                    std::string(c.line) +
                                    "\" names no option; the line is ignored\n";
        const std::string hint = *c.hint ? "          " + std::string(c.hint) + "\n" : "";
        // Warning and hint must open the console, ahead of the echo. The run log holds exactly the
        // same text and nothing else.
        EXPECT_EQ(out.find(warning + hint + "iprp"), 0u) << out;
        EXPECT_EQ(log, warning + hint);
    }
}

// The lists end with the last nesting point: a line after it (a point beyond nout) is warned of
// once; blank lines, and a file that ends before the nout line, are not.
TEST(OptionsFile, LineAfterTheNestingPointsIsWarnedOf) {
    struct Case {
        const char* text;
        const char* warning;  // "": none
    };
    const Case cases[] = {
        {"1 0 0 0 1\n2 3\n1\n4 4\n\n5 5\n6 6\n",
         " WARNING: Options file options.std, line 6: \"5 5\" is not read, nor any line after it\n"
         "          The lists end at line 4, after the stations (kout = 1) and the nesting points "
         "(nout = 1, on line 3)\n"},
        {"1 0 0 0 0\n0\n7 7 \n",
         " WARNING: Options file options.std, line 3: \"7 7\" is not read, nor any line after it\n"
         "          The lists end at line 2, after the stations (kout = 0) and the nesting points "
         "(nout = 0, on line 2)\n"},
        {"1 0 0 0 1\n2 3\n0\n\n   \n", ""},
        {"1 0 0 0 2\n2 3\n4 4\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        auto m = make_wave_model();
        // An 8 by 8 grid holds every station and point the cases give.
        m->wave_grid.ni = m->wave_grid.nj = 8;
        read_options_text(*m, c.text);
        // The warning comes from read_station_lists, not from read_wave_options. It is written
        // word for word both to the console and to the run log.
        const std::string out = capture_console([&] { read_station_lists(*m); });
        EXPECT_EQ(out, c.warning);
        EXPECT_EQ(testing::read_text_file(kRunLogName), c.warning);
    }
}

}  // namespace
}  // namespace zan
