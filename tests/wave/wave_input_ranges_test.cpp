// Wave inputs holding a value no sea can have: each stops the run (exit 1) with a line that names
// the file, the line or the cell, the quantity and the value, before any such value reaches an
// output, and the damaged input is left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/console.h"
#include "base/free_format.h"
#include "support/case_names.h"
#include "wave/wave_model.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::CaseRecord;
using testing::read_text_file;
using testing::write_text_file;

// Each of the option lines that follow differs from this one in a single field: the second
// (current), the sixth (multi-point), the eighth (friction), the ninth (2, forward field) or the
// tenth (2, backward field). Each damage case below pairs one of these lines with the file it
// damages.
const char* kPlainOptions = "1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1";
const char* kCurrentOptions = "1 1 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1";
const char* kFrictionOptions = "1 0 0 0 0 0 0 1 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1";
const char* kMultiPointOptions = "1 0 0 0 0 1 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1";
const char* kForwardFieldOptions = "1 0 0 0 0 0 0 0 2 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1";
const char* kBackwardFieldOptions = "1 0 0 0 0 0 0 0 0 2 1.0 0.0 0.5 0.3 0 0 0 0 0 1";

// The lines of the one-record spectrum file of the sound case: 0 the header "3 35", 1 the
// frequencies, 2 the case header, 3..5 the densities of the three frequencies.
std::vector<std::string> spectrum_lines() {
    // Builds the sound file from one default CaseRecord: 0.5 m at 0 degrees, peak 2 at 0.1 Hz. Its
    // only energy is in the middle density line (index 4), bin 18.
    std::vector<std::string> lines;
    std::istringstream in(testing::spectrum_file({CaseRecord{}}));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

void write_lines(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    write_text_file(name, text);
}

// The sound spectrum file with line k replaced.
void spectrum_with_line(int k, const std::string& line) {
    std::vector<std::string> lines = spectrum_lines();
    lines[static_cast<size_t>(k)] = line;
    write_lines("spec.in", lines);
}

// The sound record as a one-point multi-point file: header angle, point x, y and height given.
void multi_point_spectrum(const std::string& angle, const std::string& point) {
    std::vector<std::string> lines = spectrum_lines();
    lines[0] += " 1 " + angle;
    lines[2] += " " + point;
    write_lines("spec.in", lines);
}

// A field file of the 6 x 4 grid: header, then rows top first, every value `fill` except the
// value at input cell (2, 3).
void field_file(const std::string& name, const std::string& header, const std::string& fill,
                const std::string& at_2_3) {
    std::string text = header + "\n";
    for (int j = 4; j >= 1; --j) {
        for (int i = 1; i <= 6; ++i) text += (i == 2 && j == 3 ? at_2_3 : fill) + " ";
        text += "\n";
    }
    write_text_file(name, text);
}

// A water-level file of the 6 x 4 grid: the title, the block index, then rows of 0.1 m top first,
// but for the level at input cell (2, 3), on line 4.
void level_file(const std::string& at_2_3) {
    std::string text = "levels\n1\n";
    for (int j = 4; j >= 1; --j) {
        for (int i = 1; i <= 6; ++i) text += (i == 2 && j == 3 ? at_2_3 : "0.1") + " ";
        text += "\n";
    }
    write_text_file("eta.in", text);
}

// A current file of the 6 x 4 grid with one field, u and v 0.1 m/s but for one pair on line 4.
void current_file(const std::string& pair_on_line_4) {
    std::string text = "6 4\n1\n";
    for (int j = 4; j >= 1; --j) {
        for (int i = 1; i <= 6; ++i) text += (j == 3 && i == 2 ? pair_on_line_4 : "0.1 0.1") + " ";
        text += "\n";
    }
    write_text_file("current.in", text);
}

// One stopping case: the options line, the damaged file, the step that damages it after the sound
// case is written, and the line the run must print.
struct DamagedInput {
    const char* what;
    const char* options;
    const char* file;  // the damaged input
    std::function<void()> damage;
    const char* message;  // the line the run writes
};

// Makes gtest print a failing parameter by its description, not as raw bytes.
void PrintTo(const DamagedInput& c, std::ostream* os) {
    *os << c.what;
}

// The DeathTest suffix lets gtest schedule these suites before the other tests, as it does for
// death tests.
class WaveDamagedInputDeathTest : public ::testing::TestWithParam<DamagedInput> {};

TEST_P(WaveDamagedInputDeathTest, StopsNamingFileLineAndValue) {
    const DamagedInput& c = GetParam();
    testing::TempDir dir;
    // The sound case: a 6 x 4 grid of 10 m cells on a plane beach from 5 m down to 4 m, and one
    // default record. c.damage() then rewrites or adds one file.
    testing::write_case(c.options, 6, 4, 10, testing::plane_beach(5, 0.02f, 10), {CaseRecord{}});
    c.damage();
    // The damaged file is read before the run, so the last check shows the run left the file
    // exactly as written.
    const std::string before = read_text_file(c.file);
    auto m = testing::make_wave_model();
    std::string console;
    // The run must end the process with status 1. The macro sends the child's standard output to
    // console.txt and reads it back into console.
    ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::wave_only, 1), 1, console);
    EXPECT_NE(console.find(c.message), std::string::npos) << console;
    // The message must also reach the run log, not only the console.
    EXPECT_NE(read_text_file(kRunLogName).find(c.message), std::string::npos);
    EXPECT_EQ(read_text_file(c.file), before);
}

// The depth rows of the sound beach (5.0 falling by 0.2 per column, four equal rows) without a
// header. Depth-file damage cases add their own header line to these rows.
const std::string kBeachRows = [] {
    std::string rows;
    for (int j = 4; j >= 1; --j) {
        for (int i = 1; i <= 6; ++i)
            rows += free_real(5.0f - 0.2f * static_cast<float>(i - 1)) + " ";
        rows += "\n";
    }
    return rows;
}();

INSTANTIATE_TEST_SUITE_P(
    Ranges, WaveDamagedInputDeathTest,
    ::testing::Values(
        DamagedInput{"a last frequency of 3e38", kPlainOptions, "spec.in",
                     [] { spectrum_with_line(1, "0.09 0.1 3e38"); },
                     " ERROR: Spectrum file spec.in: frequency 3 = 3.0E+38 Hz; the frequencies "
                     "must be positive, increase and stay at most 10.0 Hz\n"},
        DamagedInput{"a negative spectral density", kPlainOptions, "spec.in",
                     [] { spectrum_with_line(4, "-0.5"); },
                     " ERROR: Spectrum file spec.in, line 5: spectral density = -0.5 lies outside "
                     "0.0 to 1000000.0\n"},
        DamagedInput{"a spectral density of 1e30", kPlainOptions, "spec.in",
                     [] { spectrum_with_line(5, "1e30"); },
                     " ERROR: Spectrum file spec.in, line 6: spectral density = 1.0E+30 lies "
                     "outside 0.0 to 1000000.0\n"},
        DamagedInput{"a wind of 1e30", kPlainOptions, "spec.in",
                     [] { spectrum_with_line(2, "1 1e30 0.0 0.1 0.0"); },
                     " ERROR: Spectrum file spec.in, line 3: wind speed (m/s) = 1.0E+30 lies "
                     "outside 0.0 to 100.0\n"},
        DamagedInput{"a wind direction of 1e38", kPlainOptions, "spec.in",
                     [] { spectrum_with_line(2, "1 5.0 1e38 0.1 0.0"); },
                     " ERROR: Spectrum file spec.in, line 3: wind direction (degrees) = 1.0E+38 "
                     "lies outside -360.0 to 360.0\n"},
        DamagedInput{"a negative peak frequency", kPlainOptions, "spec.in",
                     [] { spectrum_with_line(2, "1 0.0 0.0 -0.1 0.0"); },
                     " ERROR: Spectrum file spec.in, line 3: peak frequency (Hz) = -0.1 lies "
                     "outside 0.0 to 10.0\n"},
        DamagedInput{"a tide of -100", kPlainOptions, "spec.in",
                     [] { spectrum_with_line(2, "1 0.0 0.0 0.1 -100"); },
                     " ERROR: Spectrum file spec.in, line 3: tide (m) = -100.0 lies outside -50.0 "
                     "to 50.0\n"},
        DamagedInput{"a tide of 1e30", kPlainOptions, "spec.in",
                     [] { spectrum_with_line(2, "1 0.0 0.0 0.1 1e30"); },
                     " ERROR: Spectrum file spec.in, line 3: tide (m) = 1.0E+30 lies outside -50.0 "
                     "to 50.0\n"},
        DamagedInput{"a nest angle of 1e38", kMultiPointOptions, "spec.in",
                     [] { multi_point_spectrum("1e38", "0.0 0.0 0.5"); },
                     " ERROR: Spectrum file spec.in, line 1: orientation angle (degrees) = "
                     "1.0E+38 lies outside -360.0 to 360.0\n"},
        DamagedInput{"a point x of 1e30", kMultiPointOptions, "spec.in",
                     [] { multi_point_spectrum("0.0", "1e30 0.0 0.5"); },
                     " ERROR: Spectrum file spec.in, line 3: point x (m) = 1.0E+30 lies outside "
                     "-1.0E+10 to 1.0E+10\n"},
        DamagedInput{"a negative point height", kMultiPointOptions, "spec.in",
                     [] { multi_point_spectrum("0.0", "0.0 0.0 -2"); },
                     " ERROR: Spectrum file spec.in, line 3: point wave height (m) = -2.0 lies "
                     "outside 0.0 to 100.0\n"},
        DamagedInput{"a current of 1e30", kCurrentOptions, "current.in",
                     [] { current_file("1e30 0.1"); },
                     " ERROR: Current file current.in, line 4: current component (m/s) = 1.0E+30 "
                     "lies outside -20.0 to 20.0\n"},
        DamagedInput{"a current of -1e30", kCurrentOptions, "current.in",
                     [] { current_file("0.1 -1e30"); },
                     " ERROR: Current file current.in, line 4: current component (m/s) = "
                     "-1.0E+30 lies outside -20.0 to 20.0\n"},
        DamagedInput{"a cell size of 3e38", kPlainOptions, "dep.in",
                     [] { write_text_file("dep.in", "6 4 3e38\n" + kBeachRows); },
                     " ERROR: Depth file dep.in: cell size dx = 3.0E+38 m is larger than "
                     "100000.0 m\n"},
        DamagedInput{"a cell height dy of 3e38", kPlainOptions, "dep.in",
                     [] { write_text_file("dep.in", "6 4 10.0 3e38\n" + kBeachRows); },
                     " ERROR: Depth file dep.in: cell height dy = 3.0E+38 m is larger than "
                     "100000.0 m\n"},
        DamagedInput{"a listed column width of 3e38", kPlainOptions, "dep.in",
                     [] {
                         // After the rows come two lines of widths: six values, one per column,
                         // then four, one per row. The third column width is the damaged one, and
                         // the message reports it as column width 3.
                         write_text_file("dep.in", "6 4 10.0 999\n" + kBeachRows +
                                                       "10 10 3e38 10 10 10\n10 10 10 10\n");
                     },
                     " ERROR: Depth file dep.in: column width 3 = 3.0E+38 m is larger than "
                     "100000.0 m\n"},
        DamagedInput{"a depth of 1e38", kPlainOptions, "dep.in",
                     [] {
                         std::string rows = kBeachRows;
                         rows.replace(rows.find("4.6"), 3, "1e38");
                         // The header gives only ni, nj and dx, so the grid stays 6 x 4 cells of
                         // 10 m.
                         write_text_file("dep.in", "6 4 10.0\n" + rows);
                     },
                     " ERROR: Depth file dep.in, line 2: depth (m) = 1.0E+38 is not a finite "
                     "depth of at most 12000.0 m\n"},
        DamagedInput{"a negative friction", kFrictionOptions, "friction.dat",
                     [] { field_file("friction.dat", "6 4", "0.01", "-0.02"); },
                     " ERROR: Friction file friction.dat, line 3: friction coefficient = -0.02 at "
                     "cell (2,3) lies outside 0.0 to 1.0\n"},
        DamagedInput{"a friction of 1e30", kFrictionOptions, "friction.dat",
                     [] { field_file("friction.dat", "6 4", "0.01", "1e30"); },
                     " ERROR: Friction file friction.dat, line 3: friction coefficient = 1.0E+30 "
                     "at cell (2,3) lies outside 0.0 to 1.0\n"},
        DamagedInput{"a friction of 3e38", kFrictionOptions, "friction.dat",
                     [] { field_file("friction.dat", "6 4", "0.01", "3e38"); },
                     " ERROR: Friction file friction.dat, line 3: friction coefficient = 3.0E+38 "
                     "at cell (2,3) lies outside 0.0 to 1.0\n"},
        DamagedInput{"a negative forward reflection coefficient", kForwardFieldOptions,
                     "forward.dat", [] { field_file("forward.dat", "6 4 10.0", "0.5", "-0.5"); },
                     " ERROR: Forward reflection file forward.dat, line 3: reflection coefficient "
                     "= -0.5 at cell (2,3) lies outside 0.0 to 1.0\n"},
        DamagedInput{"a forward reflection coefficient of 1e30", kForwardFieldOptions,
                     "forward.dat", [] { field_file("forward.dat", "6 4 10.0", "0.5", "1e30"); },
                     " ERROR: Forward reflection file forward.dat, line 3: reflection coefficient "
                     "= 1.0E+30 at cell (2,3) lies outside 0.0 to 1.0\n"},
        DamagedInput{"a backward reflection coefficient of -1e30", kBackwardFieldOptions,
                     "backward.dat", [] { field_file("backward.dat", "6 4 10.0", "0.3", "-1e30"); },
                     " ERROR: Backward reflection file backward.dat, line 3: reflection "
                     "coefficient = -1.0E+30 at cell (2,3) lies outside 0.0 to 1.0\n"},
        DamagedInput{"a backward reflection coefficient above 1", kBackwardFieldOptions,
                     "backward.dat", [] { field_file("backward.dat", "6 4 10.0", "0.3", "1.5"); },
                     " ERROR: Backward reflection file backward.dat, line 3: reflection "
                     "coefficient = 1.5 at cell (2,3) lies outside 0.0 to 1.0\n"},
        DamagedInput{"a water level of 899 m", kPlainOptions, "eta.in", [] { level_file("899"); },
                     " ERROR: Water-level file eta.in, line 4: water level (m) = 899.0 at cell "
                     "(2,3) lies outside -50.0 to 50.0\n"},
        DamagedInput{"a water level of -60 m", kPlainOptions, "eta.in", [] { level_file("-60"); },
                     " ERROR: Water-level file eta.in, line 4: water level (m) = -60.0 at cell "
                     "(2,3) lies outside -50.0 to 50.0\n"},
        DamagedInput{"a run-up height of 1e30", kPlainOptions, "struct.dat",
                     [] { write_text_file("struct.dat", "1\n5 2 2 1e30\n"); },
                     " ERROR: Structure file struct.dat, line 2: run-up height (m) = 1.0E+30 at "
                     "cell (5,2) of type 2 lies above 10000.0\n"},
        DamagedInput{"a feature depth of 3e38", kPlainOptions, "struct.dat",
                     [] { write_text_file("struct.dat", "2\n2 2 1 -3.0\n3 2 1 3e38\n"); },
                     " ERROR: Structure file struct.dat, line 3: feature depth (m) = 3.0E+38 at "
                     "cell (3,2) of type 1 lies above 12000.0\n"},
        DamagedInput{"a feature depth of 1e30 without its type", kPlainOptions, "struct.dat",
                     [] { write_text_file("struct.dat", "1\n3 2 0 1e30\n"); },
                     " ERROR: Structure file struct.dat, line 2: feature depth (m) = 1.0E+30 at "
                     "cell (3,2) of type 0 lies above 12000.0\n"},
        DamagedInput{"a mound crest of 1e30", kPlainOptions, "struct.dat",
                     [] { write_text_file("struct.dat", "1\n3 2 4 1e30\n"); },
                     " ERROR: Structure file struct.dat, line 2: mound crest elevation (m) = "
                     "1.0E+30 at cell (3,2) of type 4 lies above 10000.0\n"},
        DamagedInput{"a porous breakwater depth of 1e30", kPlainOptions, "struct.dat",
                     [] { write_text_file("struct.dat", "1\n3 2 7 1e30\n"); },
                     " ERROR: Structure file struct.dat, line 2: depth without the breakwater (m) "
                     "= 1.0E+30 at cell (3,2) of type 7 lies above 12000.0\n"},
        DamagedInput{"a breakwater width of 0", kPlainOptions, "struct.dat",
                     [] { write_text_file("struct.dat", "1\n3 2 3 1.0 0\n"); },
                     " ERROR: Structure file struct.dat, line 2: breakwater width (m) = 0.0 at "
                     "cell (3,2) of type 3 is not above 0\n"},
        DamagedInput{"a breakwater width of 1e30", kPlainOptions, "struct.dat",
                     [] { write_text_file("struct.dat", "2\n2 2 1 -3.0\n3 2 6 3.0 1e30\n"); },
                     " ERROR: Structure file struct.dat, line 3: breakwater width (m) = 1.0E+30 "
                     "at cell (3,2) of type 6 lies above 10000.0\n"},
        DamagedInput{
            "a structure cell left of the grid", kPlainOptions, "struct.dat",
            [] { write_text_file("struct.dat", "2\n2 2 1 -3.0\n-1 3 1 -3.0\n"); },
            " ERROR: Structure file struct.dat, line 3: record 2: cell (-1,3) lies outside "
            "the wave grid of 6 x 4 cells\n"},
        DamagedInput{"a structure count that is not a number", kPlainOptions, "struct.dat",
                     [] { write_text_file("struct.dat", "two\n2 2 1 -3.0\n3 2 1 -3.0\n"); },
                     " ERROR: Structure file struct.dat, line 1: the number of structure records "
                     "cannot be read from \"two\"\n"},
        DamagedInput{"a negative structure count", kPlainOptions, "struct.dat",
                     [] { write_text_file("struct.dat", "\n-1\n2 2 1 -3.0\n"); },
                     " ERROR: Structure file struct.dat, line 2: the number of structure records "
                     "-1 is negative\n"}),
    testing::NameFromWords{});

// Damaged lines the run reads past as the file layout says (a record skipped, later items at their
// defaults, no water level added): the run goes on, and a warning names the file, the line and
// what was not taken. Without it the case changed without a word.
struct ReadPastInput {
    // One case the run reads past: the damaged file, the whole text written to it, and the warning
    // the run must print while it carries on.
    const char* what;
    const char* file;  // the damaged input
    const char* text;  // its whole text
    const char* message;
};

void PrintTo(const ReadPastInput& c, std::ostream* os) {
    *os << c.what;
}

class WaveReadPastInputTest : public ::testing::TestWithParam<ReadPastInput> {};

// Same sound case as the stopping tests. Here c.text replaces dep.in or adds struct.dat or eta.in.
TEST_P(WaveReadPastInputTest, WarnsNamingFileAndLineAndRunsOn) {
    const ReadPastInput& c = GetParam();
    testing::TempDir dir;
    testing::write_case(kPlainOptions, 6, 4, 10, testing::plane_beach(5, 0.02f, 10),
                        {CaseRecord{}});
    write_text_file(c.file, c.text);
    auto m = testing::make_wave_model();
    std::string console;
    // This time the run must end the process with status 0: it goes on past the damaged line and
    // finishes.
    ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::wave_only, 1), 0, console);
    EXPECT_NE(console.find(c.message), std::string::npos) << console;
    EXPECT_NE(read_text_file(kRunLogName).find(c.message), std::string::npos);
    // The file must still hold exactly the text the test wrote.
    EXPECT_EQ(read_text_file(c.file), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Warnings, WaveReadPastInputTest,
    ::testing::Values(
        ReadPastInput{"a structure cell that is not an integer", "struct.dat",
                      "2\n2 2 1 -3.0\n-1e30 2 1 -3.0\n",
                      " WARNING: Structure file struct.dat, line 3: record 2 \"-1e30 2 1 -3.0\": i "
                      "cannot be read; it is skipped\n"},
        ReadPastInput{"a structure record without its row", "struct.dat", "2\n2 2 1 -3.0\n3\n",
                      " WARNING: Structure file struct.dat, line 3: record 2 \"3\" gives no cell; "
                      "it is skipped\n"},
        ReadPastInput{"a structure value that is not a number", "struct.dat", "1\n2 2 1 abc\n",
                      " WARNING: Structure file struct.dat, line 2: record 1 \"2 2 1 abc\": the "
                      "value cannot be read; the items before it are taken\n"},
        ReadPastInput{"a breakwater width that is not a number", "struct.dat",
                      "1\n3 2 3 1.0 wide\n",
                      " WARNING: Structure file struct.dat, line 2: record 1 \"3 2 3 1.0 wide\": "
                      "the width cannot be read; the breakwater takes the width of a record "
                      "without it\n"},
        ReadPastInput{"an empty structure file in the working directory", "struct.dat", "",
                      " WARNING: Structure file struct.dat holds no count of structure records; "
                      "no structure is read\n"},
        ReadPastInput{"a structure file shorter than its count", "struct.dat", "3\n2 2 1 -3.0\n",
                      " WARNING: Structure file struct.dat, line 2: the file ends after 1 of 3 "
                      "structure records\n"},
        ReadPastInput{"a water-level file cut inside its block", "eta.in",
                      "levels\n1\n0.1 0.1 0.1 0.1 0.1 0.1\n0.1 0.1\n",
                      " WARNING: Water-level file eta.in, line 4: the file ends before the block "
                      "is whole; no water level is added\n"},
        ReadPastInput{"a water level that is not a number", "eta.in",
                      "levels\n1\n0.1 0.1 0.1 0.1 0.1 0.1\n0.1 x 0.1 0.1 0.1 0.1\n"
                      "0.1 0.1 0.1 0.1 0.1 0.1\n0.1 0.1 0.1 0.1 0.1 0.1\n",
                      " WARNING: Water-level file eta.in, line 4: \"x\" cannot be read; no water "
                      "level is added\n"},
        ReadPastInput{
            "a doubled depth row", "dep.in",
            "6 4 10\n5 4.8 4.6 4.4 4.2 4\n5 4.8 4.6 4.4 4.2 4\n5 4.8 4.6 4.4 4.2 4\n"
            "5 4.8 4.6 4.4 4.2 4\n5 4.8 4.6 4.4 4.2 4\n",
            " WARNING: Depth file dep.in, line 6: \"5 4.8 4.6 4.4 4.2 4\" is not read, nor "
            "any line after it\n          The depth rows may be shifted (a doubled or extra "
            "line): the 4 rows of 6 depths end at line 5\n"},
        ReadPastInput{"an empty water-level file", "eta.in", "",
                      " WARNING: Water-level file eta.in is empty; no water level is added\n"},
        ReadPastInput{"a structure record in row 0", "struct.dat", "2\n0 0 1 -3.0\n2 2 1 -3.0\n",
                      " WARNING: Structure file struct.dat, line 2: record 1 \"0 0 1 -3.0\" lies "
                      "in row j = 0; a record in row 0 is skipped\n"},
        ReadPastInput{"a structure count of 0 before its records", "struct.dat",
                      "0\n2 2 1 -3.0\n3 2 1 -3.0\n",
                      " WARNING: Structure file struct.dat, line 2: \"2 2 1 -3.0\" is not read, "
                      "nor any line after it\n          Line 1 counts 0 structure records; the "
                      "lines after them are not read: is the count too small?\n"},
        ReadPastInput{"a structure count of minus 0", "struct.dat", "-0\n\n2 2 1 -3.0\n",
                      " WARNING: Structure file struct.dat, line 3: \"2 2 1 -3.0\" is not read, "
                      "nor any line after it\n"},
        ReadPastInput{"a structure count one short", "struct.dat", "1\n2 2 1 -3.0\n3 2 1 -3.0\n",
                      " WARNING: Structure file struct.dat, line 3: \"3 2 1 -3.0\" is not read, "
                      "nor any line after it\n          Line 1 counts 1 structure record; the "
                      "lines after them are not read: is the count too small?\n"}),
    testing::NameFromWords{});

// Every output file the run wrote in the working directory (inputs and the console aside), by
// name.
std::vector<std::pair<std::string, std::string>> output_files() {
    std::vector<std::pair<std::string, std::string>> out;
    // Lists only the working directory itself, not its subdirectories.
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        const std::string name = e.path().filename().string();
        // The run log is left out: it holds the clock and processor times of the run.
        if (name == "console.txt" || name == "dep.in" || name == "spec.in" ||
            name == "options.std" || name == "ZAN_DIAG.TXT")
            continue;
        // Pairs each file's name with its whole text, so the comparisons cover contents as well as
        // names.
        out.emplace_back(name, read_text_file(name));
    }
    // Sorting by name makes the list independent of the order the directory iterator returns files
    // in, which the standard leaves unspecified.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(WaveLandDepths, ANoDataLandDepthRunsAsLandTwentyMetresHigh) {
    // Land marked by a no-data value, in the first column and beside the beach: the set-up and
    // every later case take it as -20 m, so the outputs are those of land given as -20 m.
    std::vector<std::pair<std::string, std::string>> reference;
    // The first marker, -20, is the plain land depth. The others must give output identical to it,
    // down to -3.4e38, close to the lowest finite float.
    for (const float marker : {-20.0f, -99999.0f, -1.0e30f, -3.4e38f}) {
        SCOPED_TRACE(marker);
        testing::TempDir dir;
        const auto beach = testing::plane_beach(5, 0.02f, 10);
        // write_case writes the plain beach and two records: the default one, and 0.3 m at 10
        // degrees (bin 20). The next call then replaces dep.in with the land cells.
        testing::write_case(kPlainOptions, 6, 4, 10, beach, {CaseRecord{}, CaseRecord{0.3f, 10}});
        testing::write_depth_file("dep.in", 6, 4, 10, [&](int i, int j) {
            // The land cells are the top-left corner (1, 4) and the three cells (6, 1), (6, 2) and
            // (5, 1) at the bottom right beside the beach.
            const bool land = (i == 1 && j == 4) || (i == 6 && j <= 2) || (i == 5 && j == 1);
            return land ? marker : beach(i, j);
        });
        auto m = testing::make_wave_model();
        std::string console;
        ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::wave_only, 1), 0, console);
        EXPECT_EQ(console.find("ERROR"), std::string::npos) << console;
        const auto outputs = output_files();
        // Without this check, a run that wrote no outputs would match an empty reference.
        ASSERT_FALSE(outputs.empty());
        // The -20 pass fills the reference; every later marker is compared against it.
        if (reference.empty()) reference = outputs;
        EXPECT_EQ(outputs, reference);
    }
}

TEST(WaveCaseIndex, ADateTimeIndexIsWrittenWholeWhereItsFieldIsNarrower) {
    // Records numbered by date and hour (ten digits), with breaking indices, forcing, a station
    // and a nesting point: every file writes the index whole, the fields of 8 columns widened, and
    // says so once per file; the station parameters' 10 columns hold it as they are.
    testing::TempDir dir;
    // An options file of four lines instead of the single positional line; with it the run writes
    // the five files checked below.
    write_text_file("options.std", "1 0 1 1 1\n2 2\n1\n3 2\n");
    testing::write_depth_file("dep.in", 6, 4, 10, testing::plane_beach(5, 0.02f, 10));
    // first_index numbers the two records 2024010112 and 2024010113, ten digits each, which is two
    // more than an 8-column field holds.
    write_text_file("spec.in", testing::spectrum_file({CaseRecord{}, CaseRecord{0.3f, 10}}, false,
                                                      0.1f, 2024010112));
    auto m = testing::make_wave_model();
    std::string console;
    ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::wave_only, 1), 0, console);
    // The console shows the second record's index, so both indices were read whole.
    EXPECT_NE(console.find("Wave Input Index = 2024010113"), std::string::npos) << console;
    const struct {
        const char* file;
        const char* line_start;  // the line of each case begins so
        bool warns;
    } files[] = {{"break", "  2024010112\n", true},
                 {"radstress", "  2024010112\n", true},
                 {"spec.out", "  2024010112    2    2    0", true},
                 {"nest.out", "  2024010112    0.00    0.00", true},
                 {"selhts.out", "2024010112    2    2", false}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const std::string text = read_text_file(f.file);
        // No '*' may appear anywhere in the file, so no field may be filled with asterisks in
        // place of the index.
        EXPECT_EQ(text.find('*'), std::string::npos) << text;
        std::string second = f.line_start;
        // The same line start with the second record's index, so the lines of both cases must be
        // present.
        second.replace(second.find("2024010112"), 10, "2024010113");
        EXPECT_NE(text.find(f.line_start), std::string::npos) << text;
        EXPECT_NE(text.find(second), std::string::npos) << text;
        const std::string warning = std::string(" WARNING: Wave output file ") + f.file +
                                    ": the case index 2024010112 is wider than its field of 8 "
                                    "columns; it is written whole, the field widened\n";
        const size_t at = console.find(warning);
        // The warning must appear for exactly the files marked warns. selhts.out, with its 10
        // columns, must not cause it.
        EXPECT_EQ(at != std::string::npos, f.warns) << console;
        if (f.warns) {
            // Searching again from just after the first hit checks the warning is written only
            // once per file.
            EXPECT_EQ(console.find(warning, at + 1), std::string::npos) << console;
            // The diagnostic file holds the warning without the console's leading space.
            EXPECT_NE(read_text_file("ZAN_DIAG.TXT").find(warning.substr(1)), std::string::npos);
        }
    }
}

TEST(WaveStructureFile, ByteOrderMarkBeforeTheCountIsSkipped) {
    // An editor's mark before the count: the records count as without it.
    for (const char* mark : {"", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(*mark ? "with the mark" : "without the mark");
        testing::TempDir dir;
        testing::write_case(kPlainOptions, 6, 4, 10, testing::plane_beach(5, 0.02f, 10),
                            {CaseRecord{}});
        // Two type-1 records, at cells (2, 2) and (3, 2). With the mark skipped, both are counted.
        write_text_file("struct.dat", std::string(mark) + "2\n2 2 1 -3.0\n3 2 1 -3.0\n");
        auto m = testing::make_wave_model();
        std::string console;
        ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::wave_only, 1), 0, console);
        // The count of 2 must match with and without the mark, so the mark was not read as part of
        // the count.
        EXPECT_NE(console.find(" Total Struc 1 Cell(s)= 2\n"), std::string::npos) << console;
    }
}

}  // namespace
}  // namespace zan
