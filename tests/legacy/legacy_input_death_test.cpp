// Legacy case files that do not fit stop the run on the console with a message naming the file,
// the item and the value (exit 1), before any result file is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "legacy_case.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::copy_fixture;
using testing::read_text_file;

// One damaged line of one fixture file of the case "pair", and the message expected for it.
struct BadInput {
    const char* ext;
    size_t line;       // 0-based line of the fixture file that is replaced
    const char* text;  // the new line, "<drop>" to remove it
    // A regular expression that EXPECT_EXIT searches for in the child's standard error. A leading
    // part of a message is enough, and characters such as '.', '*' and '(' must be escaped.
    const char* message;
};

// Copies all five pair files, damages one line of one of them, and reads the case in a death-test
// child. The child must exit with status 1 and print the message.
void expect_stop(const BadInput& c) {
    testing::TempDir dir;
    for (const char* ext : {"geo", "bnd", "flp", "riv", "wse"}) copy_fixture("pair", ext, "pair");
    const std::string name = std::string("INPUT/pair.") + c.ext;
    // The copied file is read back, edited and written over itself, so only the one line differs
    // from the fixture.
    testing::write_text_file(name, testing::with_line(read_text_file(name), c.line, c.text));
    // "pair\n" is the typed case name. The streamed text names the failing case in the test
    // output.
    EXPECT_EXIT(testing::read_case_in_child("pair\n"), ::testing::ExitedWithCode(1), c.message)
        << c.ext << " line " << c.line << ": " << c.text;
    // RESULT exists because copy_fixture created it. Leaving it empty shows that the reader
    // stopped before writing any result file.
    EXPECT_TRUE(std::filesystem::is_empty("RESULT")) << c.message;
}

TEST(LegacyInputDeath, GridFileValuesOutsideTheirRange) {
    const BadInput cases[] = {
        {"geo", 0, "0 8", "The number of active cells 0 is below 1"},
        {"geo", 0, "3 2", "The number of all cells 2 is below the number of active cells 3"},
        {"geo", 2, "100.0 100.0 7", "The face count of cell 1 7 is outside 1 to 6"},
        {"geo", 4, "100.0 0.0 4", "The size of cell 2 100.0 0.0 is not a positive width"},
        {"geo", 17, "1 9 4", "The neighbour of face 1 of cell 1 9 is not another cell of 1 to 8"},
        {"geo", 17, "1 1 4", "The neighbour of face 1 of cell 1 1 is not another cell"},
        {"geo", 18, "1 4 0", "The side of face 2 of cell 1 0 is outside 1 to 4"},
        {"geo", 3, "2 abc 50.0 0.5 -2.0 0.025", "Cannot read the line of cell 2: \"abc\" is not"},
        {"geo", 24, "<drop>", "Cannot read face 4 of cell 2: the file ends before it"},
        {"geo", 0, "2.5 8", "Cannot read the cell counts"},
    };
    // Each case gets its own TempDir and child process, so the damage from one case never reaches
    // the next.
    for (const BadInput& c : cases) expect_stop(c);
}

// A replacement holding "\n" rewrites the land count and inserts an entry line right after it.
// That is how a land entry is created in the pair's boundary file.
TEST(LegacyInputDeath, BoundaryListsOutsideTheGrid) {
    const BadInput cases[] = {
        {"bnd", 0, "-1", "The number of land entries -1 is below 0"},
        {"bnd", 2, "-2", "The number of river strings -2 is below 0"},
        {"bnd", 4, "2", "The end index of river string 2 2 is below the one before it, 3"},
        {"bnd", 5, "3 1", "The cell of river entry 1 3 is not an active cell of 1 to 2"},
        {"bnd", 5, "1 0", "The side of river entry 1 0 is outside 1 to 4"},
        {"bnd", 5, "1 2", "The side of river entry 1 2 is not a side where cell 1 has a ghost"},
        {"bnd", 13, "2 4", "The side of water-level entry 1 4 is not a side where cell 2 has a"},
        {"bnd", 0, "1\n       2   5", "The side of land entry 1 5 is outside 1 to 4"},
        {"bnd", 0, "1\n       0   1", "The cell of land entry 1 0 is not an active cell"},
        {"bnd", 13, "<drop>", "Cannot read water-level entry 1: \"the\" is not"},
    };
    for (const BadInput& c : cases) expect_stop(c);
}

TEST(LegacyInputDeath, ParameterValuesOutsideTheirLists) {
    const BadInput cases[] = {
        {"flp", 1, "6", "The turbulence model 6 is outside 0 to 5"},
        {"flp", 4, "0.0", "The time step 0.0 is not above 0 s"},
        {"flp", 4, "sixty", "Cannot read the time step: \"sixty\" is not"},
        {"flp", 3, "2.5", "Cannot read the maximum number of iterations"},
        {"flp", 6, "-3", "The number of time steps -3 is outside 0 to 8388608"},
        {"flp", 7, "-1", "The ramp length -1 is outside 0 to 8388608"},
        {"flp", 9, "5", "The solver 5 is outside 1 to 4"},
        {"flp", 10, "0", "The convection scheme 0 is outside 1 to 3"},
        {"flp", 11, "0.0,1.0e-6,9.81,8.432,0.41", "The water density 0.0 is not above 0"},
        {"flp", 13, "0.0", "The minimum depth 0.0 is not above 0 m"},
        {"flp", 14, "2",
         "Wind control number only 0 or 1 allowed\n Check file \\*\\.fwp\n ERROR: The wind switch "
         "2 is not 0 or 1\n +File INPUT/pair\\.flp, line 15"},
        {"flp", 14, "<drop>", "Cannot read the wind switch"},
    };
    // Each parameter case is run on its own through expect_stop.
    for (const BadInput& c : cases) expect_stop(c);
}

// River and water-level series whose string numbers, point counts, times or kinds do not fit the
// totals and order the files declare.
TEST(LegacyInputDeath, SeriesOutOfSequenceOrBeyondTheirTotals) {
    const BadInput cases[] = {
        {"riv", 3, "2", "In riv file, sequence of River No\\. 2  is wrong\n ERROR: River string 1"},
        {"riv", 1, "4",
         "The Total Number in line 2 of \\*\\.riv is less\n ERROR: The points up to "
         "river string 2 add up to 5, above the 4 of line 2"},
        {"riv", 4, "0 270.0 0.667", "The number of points of river string 1 0 is below 1"},
        {"riv", 6, "0.0 20.0", "The time of point 2 of river string 1 0.0 hours does not follow"},
        {"riv", 12, "<drop>", "Cannot read point 2 of river string 2: the file ends before it"},
        {"wse", 3, "2", "In WSE file, sequence of WSE No\\. 2  is wrong"},
        {"wse", 1, "12", "Total Number in line 2 of \\*\\.wse is less"},
        {"wse", 4, "12 2", "Tidal flow function has 13 parameters\n Check \\*\\.wse bnd No\\. 1\n"},
        {"wse", 4, "13 4", "The kind of water-level string 1 4 is outside 1 to 3"},
        {"wse", 4, "0 1", "The number of points of water-level string 1 0 is below 1"},
        {"wse", 7, "0.0", "The period P3 of water-level string 1 0 hours is not allowed"},
    };
    // Each series case is run on its own through expect_stop.
    for (const BadInput& c : cases) expect_stop(c);
}

// Damaged cases of the pair: each stops with its message, the file and the line of the record at
// fault, and exit status 1.
struct DamagedCase {
    const char* ext;
    size_t line;       // 0-based line of the fixture file that is replaced
    const char* text;  // the new line(s), "<drop>" to remove it
    const char* message;
    int at_line;  // the line the message names (1-based), 0 when it names none
};

void expect_stop_at(const DamagedCase& c) {
    std::string message = c.message;
    if (c.at_line > 0) {
        message += std::string("[^\n]*\n +File INPUT/pair\\.") + c.ext + ", line " +
                   std::to_string(c.at_line) + "\n";
    }
    // message lives until this function returns, so the c_str() pointer stays valid for the whole
    // expect_stop call.
    expect_stop({c.ext, c.line, c.text, message.c_str()});
}

// Counts far above what the file could hold must stop the run with a message naming the count. The
// last case expects a sum of 2147483650, above the int maximum of 2147483647, so the sum must be
// reported without wrapping.
TEST(LegacyInputDeath, CountsBeyondWhatTheFileHoldsSizeNothing) {
    const DamagedCase cases[] = {
        {"geo", 0, "2 1000000", "The number of all cells 1000000 is more than the [0-9]+ bytes", 1},
        {"geo", 0, "2147483647 2147483647", "The number of active cells 2147483647 is more", 1},
        {"bnd", 0, "2147483647", "The number of land entries 2147483647 is more than the", 1},
        {"bnd", 2, "2147483647", "The number of river strings 2147483647 is more than the", 3},
        {"bnd", 4, "2147483647", "The end index of river string 2 2147483647 is more than", 5},
        {"bnd", 11, "100000", "The number of water-level strings 100000 is more than the", 12},
        {"bnd", 15, "2147483647", "The number of cross-shore strings 2147483647 is more", 16},
        {"riv", 1, "2147483647", "The total number of river points 2147483647 is more than", 2},
        {"wse", 1, "2147483647", "The total number of water-level entries 2147483647 is more", 2},
        {"riv", 10, "2147483647  360.0  0.5",
         "The Total Number in line 2 of \\*\\.riv is less\n ERROR: The points up to river string 2 "
         "add up to 2147483650, above the 5 of line 2",
         11},
    };
    for (const DamagedCase& c : cases) expect_stop_at(c);
}

// A face listed twice, a face that is not an outer face, a string with no entries, and a face with
// no matching face back. Each must name the record at fault and its line.
TEST(LegacyInputDeath, BoundaryFacesListedTwiceOrInsideTheGrid) {
    const DamagedCase cases[] = {
        {"bnd", 6, "       1   1",
         "The face of river entry 2 \\(cell 1, side 1\\) is listed already as river entry 1", 7},
        {"bnd", 0, "2\n       2   2\n       2   2",
         "The face of land entry 2 \\(cell 2, side 2\\) is listed already as land entry 1", 3},
        {"bnd", 0, "1\n       1   2",
         "The side of land entry 1 2 is not a side where cell 1 has a "
         "ghost cell",
         2},
        {"bnd", 3, "     0", "The end index of river string 1 0 gives the string no entries", 4},
        {"bnd", 4, "     3", "The end index of river string 2 3 gives the string no entries", 5},
        {"geo", 24, "       2        1   2",
         "The side of face 3 of cell 1 2 is not matched by a face of cell 2 back to cell 1 on "
         "side 4",
         20},
    };
    for (const DamagedCase& c : cases) expect_stop_at(c);
}

// The number at the start of a cell or face line must equal its place in the file. The second case
// duplicates the counts line, which shifts cell 1's line down by one.
TEST(LegacyInputDeath, RecordNumbersOtherThanTheirPosition) {
    const DamagedCase cases[] = {
        {"geo", 3, "      1      150.0000        50.0000    0.500    -2.000  0.025",
         "The number on the line of cell 2 1 is not 2", 4},
        {"geo", 0, "           2            8\n           2            8",
         "The number on the line of cell 1 2 is not 1", 2},
        {"geo", 21, "       1        6   1",
         "The cell number on the line of face 1 of cell 2 1 is not 2", 22},
    };
    for (const DamagedCase& c : cases) expect_stop_at(c);
}

// In the first two cases, "0?" lets the exponent be printed with or without a leading zero. The
// minimum-depth case names two files and no single line, so at_line is 0 there.
TEST(LegacyInputDeath, RunsThatWouldNeverEndOrComputeNothing) {
    const DamagedCase cases[] = {
        {"flp", 5, "1.7e9",
         "The start time 1\\.7E\\+0?9 s does not let the clock advance by "
         "exactly 60\\.0 s at every step up to the end time",
         6},
        {"flp", 5, "1.0e8", "The start time 100000000\\.0 s does not let the clock advance", 6},
        {"flp", 3, "0", "The maximum number of iterations 0 is outside 1 to 10000", 4},
        {"flp", 3, "-4", "The maximum number of iterations -4 is outside 1 to 10000", 4},
        {"flp", 3, "2147483647", "The maximum number of iterations 2147483647 is outside", 4},
        {"flp", 7, "2147483647", "The ramp length 2147483647 is outside 0 to 8388608", 8},
        {"flp", 6, "2147483647", "The number of time steps 2147483647 is outside 0 to", 7},
        {"flp", 4, "1.0e38", "The time step 1\\.0E\\+0?38 is outside 0\\.001 to 86400\\.0 s", 5},
        {"flp", 13, "1.0e30",
         "The minimum depth 1\\.0E\\+0?30 m of INPUT/pair\\.flp is not below the deepest "
         "starting depth 2\\.5 m of INPUT/pair\\.geo\n +Every cell would start dry",
         0},
    };
    for (const DamagedCase& c : cases) expect_stop_at(c);
}

// An empty field between commas, a slash or a short line must stop the run rather than be read as
// zero.
TEST(LegacyInputDeath, MissingValuesAreNotTakenAsZero) {
    const DamagedCase cases[] = {
        {"geo", 1, "      1       50.0000        50.0000    0.500,,0.025",
         "Cannot read the line of cell 1: the value is missing", 2},
        {"geo", 2, "    100.000,,4", "Cannot read the size line of cell 1: the value is missing",
         3},
        {"flp", 6, "/", "Cannot read the number of time steps: the value is missing", 7},
        {"bnd", 5, "       1,,1", "Cannot read river entry 1: the value is missing", 6},
        {"riv", 5, "0.0 /", "Cannot read point 1 of river string 1: the value is missing", 6},
        {"wse", 5, ",", "Cannot read tide parameter 1 of water-level string 1: the value is", 6},
        {"bnd", 12, "     1\n     1",
         "Cannot read water-level entry 1: the value is missing from its line", 14},
        {"flp", 8, "0.8,0.8", "Cannot read the relaxation factors: the value is missing from", 9},
    };
    for (const DamagedCase& c : cases) expect_stop_at(c);
}

// The geo file stays in place and each of the four other files is removed in turn, each time in a
// fresh TempDir. The check after the child confirms that the reader did not create the missing
// file.
TEST(LegacyInputDeath, MissingCaseFileIsNamed) {
    for (const char* ext : {"bnd", "flp", "riv", "wse"}) {
        testing::TempDir dir;
        for (const char* e : {"geo", "bnd", "flp", "riv", "wse"}) copy_fixture("pair", e, "pair");
        std::filesystem::remove(std::string("INPUT/pair.") + ext);
        EXPECT_EXIT(testing::read_case_in_child("pair\n"), ::testing::ExitedWithCode(1),
                    std::string("ERROR: INPUT/pair\\.") + ext + " does not exist");
        EXPECT_FALSE(std::filesystem::exists(std::string("INPUT/pair.") + ext));
    }
}

}  // namespace
}  // namespace zan
