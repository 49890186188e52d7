// Legacy case files holding a value outside the range of its quantity, or a boundary face listed
// in two kinds of string: each stops the run at input (exit 1) with a message naming the file,
// the line and the value, before any result file is written, and leaves the file as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "flow/station_wind.h"
#include "legacy_case.h"
#include "support/case_names.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::read_text_file;

// Two stations north and south of the pair; line 1 holds the two stress coefficients.
const char* kStations =
    "1.2 0.0025\n2 4\n100.0 150.0\n100.0 -50.0\nstation north\n1 2\n0.0 4.0 0.0\n7200.0 4.0 "
    "0.0\nstation south\n2 2\n0.0 0.0 4.0\n7200.0 0.0 8.0\n";

// One damaged case file, with the message its read must stop with.
struct OutOfRange {
    const char* what;
    const char* ext;   // the damaged file INPUT/pair.<ext>
    size_t line;       // 0-based line that is replaced
    const char* text;  // the new line(s)
    const char* message;
    int at_line;  // the line the message names (1-based)
};

// Lets gtest print the case by its description instead of its bytes.
void PrintTo(const OutOfRange& c, std::ostream* os) {
    *os << c.what;
}

class LegacyRangesDeathTest : public ::testing::TestWithParam<OutOfRange> {};

TEST_P(LegacyRangesDeathTest, StopsNamingFileLineAndValue) {
    const OutOfRange& c = GetParam();
    testing::TempDir dir;
    // All five case files are copied fresh for each case, so each damage applies to an intact
    // case.
    for (const char* ext : {"geo", "bnd", "flp", "riv", "wse"}) {
        testing::copy_fixture("pair", ext, "pair");
    }
    const bool wind = std::string(c.ext) == "win";
    if (wind) {
        testing::write_case_file(
            "pair", "flp",
            testing::with_line(read_text_file("INPUT/pair.flp"), 14, "1   !mwindefct"));
        testing::write_case_file("pair", "win", kStations);
    }
    const std::string name = std::string("INPUT/pair.") + c.ext;
    testing::write_text_file(name, testing::with_line(read_text_file(name), c.line, c.text));
    // The snapshot is taken after the damage, so the final comparison shows that reading the case
    // leaves the file unchanged.
    const std::string before = read_text_file(name);
    // The regex is the message, then the rest of its line, then a newline, indentation and "File
    // INPUT/pair.<ext>, line N". The dot is escaped; the extension is plain letters.
    const std::string message = std::string(c.message) + "[^\n]*\n +File INPUT/pair\\." + c.ext +
                                ", line " + std::to_string(c.at_line) + "\n";
    EXPECT_EXIT(
        {
            testing::console_to_stderr();
            Model model;
            testing::read_case(model, "pair\n");
            if (wind) {
                // The station file is read after the case files, as the flow start-up does.
                allocate_station_wind(model);
                read_wind_stations(model);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), message);
    // This runs in the parent after the child has exited. An empty RESULT shows the stop came
    // before any result file was written.
    EXPECT_TRUE(std::filesystem::is_empty("RESULT"));
    EXPECT_EQ(read_text_file(name), before);
}

// Messages are regular expressions, so parentheses and the plus sign of exponents are escaped.
// Each at_line is the damaged 0-based line plus one, except where a replacement of several lines
// moves the faulty value further down.
INSTANTIATE_TEST_SUITE_P(
    Ranges, LegacyRangesDeathTest,
    ::testing::Values(
        OutOfRange{"a face both river and water-level entry", "bnd", 13, "       1   1",
                   "The face of water-level entry 1 \\(cell 1, side 1\\) is listed already as "
                   "river entry 1",
                   14},
        OutOfRange{"a bed level of -3e38", "geo", 9, "5 -50.0 50.0 0.0 -3e38 0.025",
                   "The bed level of cell 5 -3.0E\\+38 m is not a finite level of at least "
                   "-12000.0 m",
                   10},
        OutOfRange{"a Manning n of -1", "geo", 15, "8 150.0 -50.0 0.0 -2.0 -1",
                   "The Manning n of cell 8 -1.0 is outside 0.0 to 1.0", 16},
        OutOfRange{"a starting level of -100", "geo", 11, "6 150.0 150.0 -100.0 -2.0 0.025",
                   "The starting water level of cell 6 -100.0 m is outside -50.0 to 50.0 m", 12},
        OutOfRange{"a cell width of 1e30", "geo", 2, "1.0e30 100.0 4",
                   "The size of cell 1 1.0E\\+30 100.0 is more than 100000.0 m", 3},
        OutOfRange{"a relaxation of 0", "flp", 8, "0.0,0.8,0.6",
                   "The relaxation factor of u 0.0 is outside 0.001 to 1.0", 9},
        OutOfRange{"a relaxation of -1", "flp", 8, "0.8,-1.0,0.6",
                   "The relaxation factor of v -1.0 is outside 0.001 to 1.0", 9},
        OutOfRange{"a relaxation of 5", "flp", 8, "0.8,0.8,5.0",
                   "The relaxation factor of the water-level correction 5.0 is outside", 9},
        OutOfRange{"a viscosity of -1", "flp", 11, "1025.0,-1.0,9.81,8.432,0.41",
                   "The eddy viscosity -1.0 is outside 0.0 to 1000.0 m2/s", 12},
        OutOfRange{"a Coriolis parameter of 1e30", "flp", 12, "1.0e30",
                   "The Coriolis parameter 1.0E\\+30 is outside -0.00015 to 0.00015 1/s", 13},
        OutOfRange{"a time step of 1e-30", "flp", 4, "1.0e-30",
                   "The time step 1.0E-30 is outside 0.001 to 86400.0 s", 5},
        OutOfRange{"a time step of 1e30", "flp", 4, "1.0e30",
                   "The time step 1.0E\\+30 is outside 0.001 to 86400.0 s", 5},
        OutOfRange{"a turbulence coefficient of -5", "flp", 1, "1\n-5.0",
                   "The turbulence-model coefficient -5.0 is outside 0.0 to 100.0", 3},
        OutOfRange{"a gravity of 1e30", "flp", 11, "1025.0,1.0e-6,1.0e30,8.432,0.41",
                   "The gravity 1.0E\\+30 is outside 9.0 to 10.5 m/s2", 12},
        OutOfRange{"a negative von Karman constant", "flp", 11, "1025.0,1.0e-6,9.81,8.432,-0.41",
                   "The von Karman constant -0.41 is outside 0.001 to 100.0", 12},
        OutOfRange{"a tidal mean level of 1e30", "wse", 5, "1.0e30",
                   "The mean level P1 of water-level string 1 1.0E\\+30 m is outside -50.0 to "
                   "50.0 m",
                   6},
        OutOfRange{"a tidal amplitude of -1e30", "wse", 6, "-1.0e30",
                   "The amplitude P2 of water-level string 1 -1.0E\\+30 m is outside", 7},
        OutOfRange{"a tidal period of -1e30", "wse", 7, "-1.0e30",
                   "The period P3 of water-level string 1 -1.0E\\+30 hours is negative", 8},
        OutOfRange{"a level series point of 1e30", "wse", 4, "2  1\n0.0  0.5\n1.0  1.0e30",
                   "The level of point 2 of water-level string 1 1.0E\\+30 m is outside", 7},
        OutOfRange{"a station stress coefficient of -2147483648", "win", 0, "-2147483648 0.0025",
                   "The wind stress coefficient 1 -2.1474836E\\+09 is outside 0.0 to 10.0", 1},
        OutOfRange{"a station x of 1e30", "win", 2, "1.0e30 150.0",
                   "A coordinate of the position of wind station 1 1.0E\\+30 m is outside "
                   "-1.0E\\+10 to 1.0E\\+10 m",
                   3},
        OutOfRange{"a second station stress coefficient of 1e30", "win", 0, "1.2 1.0e30",
                   "The wind stress coefficient 2 1.0E\\+30 is outside 0.0 to 10.0", 1}),
    testing::NameFromWords{});

}  // namespace
}  // namespace zan
