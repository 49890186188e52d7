// Salinity inputs that do not fit stop the run with a message naming the file and the item:
// the salinity series of the boundary strings (console and run log, after the wait for Enter),
// the string cells, and the initial-condition points file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/console.h"
#include "flow/flow_startup.h"
#include "kit/xmdf.h"
#include "kit/xmdf_test_writers.h"
#include "run/grid_fixtures.h"
#include "salinity_case.h"
#include "support/temp_dir.h"
#include "transport/salinity.h"

namespace zan {
namespace {

using testing::CellStringSpec;
using testing::read_text_file;
using testing::SalinityCase;

// Ten columns by three rows, so the east column used by the sea strings holds grid-file cells 10,
// 20 and 30.
constexpr int kNi = 10, kNj = 3;

// A channel of 10 m cells, 2 m deep, run for one hour in 60 s steps; it has no strings, and each
// test adds its own strings and driver cards.
SalinityCase channel() {
    SalinityCase c;
    c.grid = testing::make_uniform_grid(kNi, kNj, 10.0f, 10.0f, 2.0f, 0.025f);
    c.cards = "HYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\n";
    return c;
}

// The east-column level string at level 0, with its salinity series replaced by the given lists,
// which may be empty, of unequal length or hold non-finite values for the failure cases.
CellStringSpec sea(std::vector<float> sal_times, std::vector<float> salinity) {
    CellStringSpec s =
        testing::level_string("Bnd/Sea", testing::column_cells(kNi, kNi, 1, kNj), 0.0f, 30.0f);
    s.sal_times = std::move(sal_times);
    s.salinity = std::move(salinity);
    return s;
}

// Tests that use sea() append this card so that Bnd/Sea is read as a water-level driver string.
const std::string kSeaCard = "HDRIVER_CELLSTRING params.h5 \"Bnd/Sea\"\n";

// Runs the start-up of the written case in a death-test child with the console on stderr; the
// run log holds log_line (plain text) or, when !in_log, does not.
void expect_start_stops(const std::string& message, const std::string& log_line, bool in_log) {
    // The child sends the console to stderr, which EXPECT_EXIT matches against the regex message;
    // the exit code must be 1.
    EXPECT_EXIT(
        {
            testing::console_to_stderr();
            Model m;
            testing::set_case_run(m);
            initialise_flow_model(m);
        },
        ::testing::ExitedWithCode(1), message);
    // The run log the child wrote stays in the test's directory; log_line is found as a plain
    // substring, so its parentheses and dots need no escaping.
    const std::string log = read_text_file(kRunLogName);
    EXPECT_EQ(log.find(log_line) != std::string::npos, in_log) << log;
}

TEST(SalinityInputDeath, StringWithoutASalinitySeriesNamesItsKind) {
    struct Case {
        const char* kind;
        std::string message;
    };
    // In each message " +File" is a regex that matches one or more spaces before "File".
    const std::vector<Case> cases = {
        {"level",
         "ERROR: Salinity must be specified at all wse boundary conditions\n"
         " +File params.h5, group Bnd/S\n"},
        {"tidal",
         "ERROR: Salinity must be specified at tidal continuent boundary conditions\n"
         " +File params.h5, group Bnd/S\n"},
        {"multi",
         "ERROR: Salinity must be specified at multi-wse boundary conditions\n"
         " +File params.h5, group Bnd/S\n"},
        {"flux",
         "ERROR: Salinity must be specified at all flux boundary conditions\n"
         " +File params.h5, group Bnd/S\n"},
    };
    // Each kind builds a string that has a salinity series and then empties it, so the only thing
    // the four cases share is the missing series; the card added decides which kind of boundary
    // the start-up checks.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        testing::TempDir dir;
        SalinityCase c = channel();
        const std::string kind = k.kind;
        CellStringSpec s;
        if (kind == "flux") {
            s = testing::flux_string("Bnd/S", testing::column_cells(kNi, 1, 1, kNj), 0.1f, 0.0f);
            c.cards += "QDRIVER_CELLSTRING params.h5 \"Bnd/S\"\n";
        } else {
            // The level, tidal and multi kinds all use the east-column level string; only the
            // driver card differs between them.
            s = testing::level_string("Bnd/S", testing::column_cells(kNi, kNi, 1, kNj), 0.0f, 0.0f);
        }
        s.sal_times.clear();
        s.salinity.clear();
        if (kind == "level") c.cards += "HDRIVER_CELLSTRING params.h5 \"Bnd/S\"\n";
        if (kind == "tidal") {
            c.cards +=
                "TIDAL_CELLSTRING params.h5 \"Bnd/S\"\nTIDAL_CONSTITUENTS_BEGIN\n"
                "TIDAL_CONSTITUENT_M2 0.05 0.0\nTIDAL_CONSTITUENTS_END\n";
        }
        if (kind == "multi") {
            // One level series of two values for each of the string's kNj cells.
            s.wse_per_cell.assign(kNj, {0.0f, 0.0f});
            c.cards += "MULTI_HDRIVER_CELLSTRING params.h5 \"Bnd/S\"\n";
        }
        c.params.strings = {s};
        testing::write_salinity_case(c);
        // The common prefix of all four messages must appear in the run log.
        expect_start_stops(k.message, "ERROR: Salinity must be specified at", true);
    }
}

// Each case breaks one rule of the Sal_Times and Salinity datasets; the expected messages escape
// the parentheses and dots because they are regexes.
TEST(SalinityInputDeath, BadSalinitySeriesStopsNamingTheDataset) {
    struct Case {
        const char* what;
        CellStringSpec string;
        std::string message;
    };
    // Entries count from 1: in the first case the times 0, 2, 2 fail at entry 3, whose value is
    // 2.0. An empty salinity list is expected to be reported as a dataset that does not exist, and
    // for the infinite and huge values only a prefix is pinned, with 3.0e38 shown in exponent
    // form.
    const std::vector<Case> cases = {
        {"times do not increase", sea({0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 3.0f}),
         "ERROR: The salinity dataset \\(Bnd/Sea/Sal_Times\\) does not increase at entry 3: "
         "2\\.0\n +File params.h5, group Bnd/Sea\n"},
        {"no salinity", sea({0.0f, 2.0f}, {}),
         "ERROR: The salinity dataset \\(Bnd/Sea/Salinity\\) does not exist\n"
         " +File params.h5, group Bnd/Sea\n"},
        {"salinity of another length", sea({0.0f, 2.0f}, {1.0f, 2.0f, 3.0f}),
         "ERROR: The salinity dataset \\(Bnd/Sea/Salinity\\) holds 3 values, but \"Sal_Times\" "
         "holds 2\n"},
        {"negative salinity", sea({0.0f, 2.0f}, {30.0f, -1.0f}),
         "ERROR: The salinity dataset \\(Bnd/Sea/Salinity\\) holds at entry 2 the value -1\\.0; "
         "a salinity must lie in 0 to 45\\.0\n +File params.h5, group Bnd/Sea\n"},
        {"not a number", sea({0.0f, 2.0f}, {std::nanf(""), 30.0f}), "at entry 1 the value NaN"},
        {"infinite", sea({0.0f, 2.0f}, {30.0f, HUGE_VALF}), "at entry 2 the value "},
        {"beyond any sea", sea({0.0f, 2.0f}, {3.0e38f, 30.0f}), "at entry 1 the value 3\\.0E"},
        {"time not a number", sea({std::nanf("")}, {30.0f}),
         "ERROR: The salinity dataset \\(Bnd/Sea/Sal_Times\\) holds at entry 1 the value NaN; a "
         "time must be a number of hours\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        testing::TempDir dir;
        SalinityCase c = channel();
        c.params.strings = {k.string};
        c.cards += kSeaCard;
        testing::write_salinity_case(c);
        expect_start_stops(k.message, "ERROR: The salinity dataset (Bnd/Sea/", true);
    }
}

// A warning does not stop the run, so the start-up runs in this process and both the captured
// console and the run log are checked.
TEST(SalinityInput, SeriesThatDoesNotCoverTheRunIsWarnedOf) {
    // A one-hour run from hour 0: one series starts at hour 0.5, another ends at hour 0.5, a
    // third starts after the run; a series over the whole run says nothing.
    struct Case {
        std::vector<float> times;
        std::string warning;  // empty: none
    };
    // With DURATION_RUN 1.0 from hour 0, times 0 and 1 cover the run exactly and raise no warning;
    // each series holds two values to match the salinity list {30, 20}.
    const Case cases[] = {
        {{0.5f, 2.0f},
         " WARNING: The salinity series (Bnd/Sea/Sal_Times) starts at 0.5 h, after the start of "
         "the run at 0.0 h; its first value is held until then\n"},
        {{0.0f, 0.5f},
         " WARNING: The salinity series (Bnd/Sea/Sal_Times) ends at 0.5 h, before the end of the "
         "run at 1.0 h; its last value is held from then on\n"},
        {{0.0f, 1.0f}, ""},
        // Wholly after the run: one warning that no time of the series falls in the run.
        {{3.0f, 5.0f},
         " WARNING: The salinity series (Bnd/Sea/Sal_Times) starts at 3.0 h, after the end of the "
         "run at 1.0 h\n"
         "          File params.h5: no time of the series falls in the run; its first value is "
         "held throughout\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.warning);
        testing::TempDir dir;
        SalinityCase c = channel();
        c.params.strings = {sea(k.times, {30.0f, 20.0f})};
        c.cards += kSeaCard;
        Model m;
        const std::string console = testing::start_salinity_case(m, c);
        const std::string log = read_text_file(kRunLogName);
        // Where no warning is expected, only the console is checked.
        if (k.warning.empty()) {
            EXPECT_EQ(console.find("WARNING: The salinity series"), std::string::npos) << console;
        } else {
            EXPECT_NE(console.find(k.warning), std::string::npos) << console;
            EXPECT_NE(log.find(k.warning), std::string::npos) << log;
        }
    }
}

// The datasets are rewritten with zero entries, so they exist but are empty, which gives a
// different message from a dataset that does not exist.
TEST(SalinityInputDeath, SeriesWithoutEntriesStops) {
    testing::TempDir dir;
    SalinityCase c = channel();
    c.params.strings = {sea({}, {})};
    c.cards += kSeaCard;
    testing::write_salinity_case(c);
    XmdfId file = xmdf_no_id;
    ASSERT_GE(xmdf_open_file("params.h5", false, file), 0);
    // A zero count with a null buffer writes an empty array.
    ASSERT_GE(xmdf_write_float_array(file, "Bnd/Sea/Sal_Times", 0, nullptr), 0);
    ASSERT_GE(xmdf_write_float_array(file, "Bnd/Sea/Salinity", 0, nullptr), 0);
    xmdf_close_file(file);
    expect_start_stops("ERROR: The salinity dataset \\(Bnd/Sea/Sal_Times\\) holds no entries\n",
                       "holds no entries", true);
}

// Cells 10 and 20 lie on the east edge, while cell 19 (column 9, row 2) is inside the grid, so the
// message names 19.
TEST(SalinityInputDeath, StringCellWithoutABoundaryFaceStops) {
    // The level string runs up the east column and turns into the grid at (9,3).
    testing::TempDir dir;
    SalinityCase c = channel();
    CellStringSpec s = sea({0.0f, 2.0f}, {30.0f, 30.0f});
    s.cells = {testing::file_cell(kNi, kNi, 1), testing::file_cell(kNi, kNi, 2),
               testing::file_cell(kNi, kNi - 1, 2)};
    c.params.strings = {s};
    c.cards += kSeaCard;
    testing::write_salinity_case(c);
    expect_start_stops(
        "ERROR: The salinity string 1 \\(Bnd/Sea\\) has the cell 19 without a "
        "boundary face\n +File params.h5\n",
        "without a boundary face", true);
}

// The start-up succeeds in this process; the model is then changed, and only
// build_salinity_strings runs in the death-test child.
TEST(SalinityInputDeath, CellsMissingOrLongerThanTheFlowStringStop) {
    // The flow strings are read first; here the group or the flow string changes afterwards.
    struct Case {
        const char* what;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no cells",
         "ERROR: The salinity dataset \\(Bnd/NoCells/Cells\\) does not exist\n"
         " +File params.h5, group Bnd/NoCells\n"},
        {"longer",
         "ERROR: The salinity dataset \\(Bnd/Sea/Cells\\) holds 3 cells, but the flow "
         "string has 2\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        testing::TempDir dir;
        SalinityCase c = channel();
        CellStringSpec no_cells = sea({0.0f, 2.0f}, {30.0f, 30.0f});
        no_cells.path = "Bnd/NoCells";
        // The second string is written without its Cells dataset.
        no_cells.write_cells = false;
        c.params.strings = {sea({0.0f, 2.0f}, {30.0f, 30.0f}), no_cells};
        c.cards += kSeaCard + "SALINITY_IC 30.0\n";
        Model m;
        testing::start_salinity_case(m, c);
        // The first HDRIVER record belongs to Bnd/Sea, the only string named by a driver card.
        BoundaryString& flow = m.bnd_strings.hdriver_rec[0];
        if (std::string(k.what) == "no cells") {
            // Pointing the first driver string at the group without cells makes the salinity build
            // look for a Cells dataset that is not there.
            m.bnd_strings.hdriver_path[0] = "Bnd/NoCells";
        } else {
            // Cutting the flow string to 2 cells while Bnd/Sea/Cells holds 3 gives the "holds 3
            // cells, but the flow string has 2" message.
            flow.bs_ncells = 2;
        }
        // Only the console message is checked here; no run log is read.
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                build_salinity_strings(m);
            },
            ::testing::ExitedWithCode(1), k.message);
    }
}

TEST(SalinityInputDeath, BadPointsFileStopsNamingTheFile) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
        std::string message;
        std::string log_line;  // plain text
        bool in_log;
    };
    std::string many = "x y s\n";
    for (int p = 1; p <= 1001; ++p) many += "15 15 " + std::to_string(p % 40) + ".0\n";
    // Ten columns of 10 m span 100 m in x, so the point at x = 150.5 is off the grid; the value
    // 50.0 lies above the upper limit of 45.
    const std::vector<Case> cases = {
        {"missing file", nullptr,
         "ERROR: The salinity initial-condition file cannot be opened\n +File points.txt\n",
         "cannot be opened", true},
        {"no first line", "",
         "ERROR: Cannot read the salinity initial-condition points: the file ends before it\n"
         " +File points.txt",
         "the file ends before it", true},
        {"bad value", "x y s\n15 15 30.0\n25 abc 30.0\n",
         "ERROR: Cannot read the salinity initial-condition points: \"abc\" is not a real number\n"
         " +File points.txt, line 3\n",
         "is not a real number", true},
        {"point cut short", "x y s\n15 15\n",
         "ERROR: Cannot read the salinity initial-condition points: the file ends before it\n",
         "the file ends before it", true},
        {"no point", "x y s\n",
         "ERROR: The salinity initial-condition file holds no point after its first line\n"
         " +File points.txt\n",
         "no point after its first line", true},
        {"more than 1000 points", many.c_str(),
         "ERROR: The salinity initial-condition file holds more than 1000 points\n"
         " +File points.txt, line 1002\n",
         "more than 1000 points", true},
        {"salinity beyond any sea", "x y s\n15 15 30.0\n25 15 50.0\n",
         "ERROR: The salinity initial-condition file holds the salinity 50\\.0 at point 2; a "
         "salinity must lie in 0 to 45\\.0\n +File points.txt, line 3\n",
         "holds the salinity 50.0", true},
        {"point outside the grid", "x y s\n15 15 30.0\n150.5 15 30.0\n",
         " Measurement point outside of grid\n +File points.txt, point 2: x = 150.5, y = 15.0\n",
         "Measurement point", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        testing::TempDir dir;
        SalinityCase c = channel();
        c.cards += "SALINITY_IC_ASCII points.txt\n";
        testing::write_salinity_case(c);
        // write_salinity_case wrote no points file because c.points is empty, so the missing-file
        // case leaves none and the other cases write theirs here.
        if (k.text != nullptr) testing::write_text_file("points.txt", k.text);
        expect_start_stops(k.message, k.log_line, k.in_log);
    }
}

}  // namespace
}  // namespace zan
