// The case writer: results turned back to the input orientation, the exact fixed formats, the
// water levels, the station lines and the one-dimensional fill.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>
#include <vector>

#include "base/fixed_format.h"
#include "support/case_names.h"
#include "wave/wave_outputs.h"
#include "wave/wave_setup.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_model;
using testing::read_text_file;
using testing::TempDir;
using testing::write_depth_file;
using testing::write_single_point_spectrum;
using testing::write_text_file;

// Splits text at each newline, so a final newline adds no empty entry and empty text gives an
// empty vector.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A model after the set-up of an ni x nj grid (depth by `depth`) with the given options line and
// lists, then one case on the working grid of corner imod: hs_fwd from `height` of each input
// cell, periods 5 s, directions 10 degrees.
std::unique_ptr<Model> writer_case(int ni, int nj, int imod, const std::string& options,
                                   const std::string& lists = "",
                                   const std::function<float(int, int)>& depth = nullptr,
                                   const std::function<float(int, int)>& height = nullptr) {
    // The lists go on the lines after the options line, in the same options.std file that the
    // set-up reads.
    write_text_file("options.std", options + "\n" + lists);
    // Every cell has depth 4 unless the test passes its own depth function.
    write_depth_file(
        "dep.in", ni, nj, 10.0f, depth ? depth : [](int, int) { return 4.0f; });
    // The spectrum has 4 frequencies and 18 directions, the sizes the spec.out checks below count.
    write_single_point_spectrum("spec.in", 4, 18, 1);
    auto m = make_wave_model();
    // The set-up already writes the output headers; capture_console keeps its printing off the
    // test output.
    capture_console([&] { set_up_wave_model(*m, RunMode::wave_only); });
    WaveGrid& g = m->wave_grid;
    WaveCase& c = m->wave_case;
    c.imod = imod;
    c.case_index = 7;
    // Odd corners turn the grid a quarter, so the working grid is transposed: a 5 x 3 input grid
    // becomes 3 x 5 at imod 1.
    if (imod % 2 == 1) std::swap(g.ni, g.nj);
    g.ni_work = g.ni;
    g.nj_work = g.nj;
    WaveSpectralBins& b = m->wave_bins;
    b.nf = m->wave_input.nf_in;
    // The writer reads frequencies from the spectral bins, so the input frequencies are copied
    // there.
    for (int k = 1; k <= b.nf; ++k) b.freq(k) = m->wave_input.freq_in(k);
    b.idir_last = m->wave_input.nd;
    // Flag 1 on every column means no one-dimensional fill unless a test clears these flags.
    g.col_2d_flag.fill(1);
    for (int jw = 1; jw <= g.nj_work; ++jw) {
        for (int iw = 1; iw <= g.ni_work; ++iw) {
            // Each working cell takes its values from the input cell it maps to, so hs_fwd = 0.1
            // (10 i + j) tells the input cell apart: input (3, 2) holds 3.2 whatever the corner.
            const WaveCell in = input_cell_of(imod, ni, nj, iw, jw);
            g.depth_work(iw, jw) = g.depth_in(in.i, in.j);
            m->wave_solver_fields.hs_fwd(iw, jw) =
                height ? height(in.i, in.j) : 0.1f * static_cast<float>(10 * in.i + in.j);
            m->wave_results.wave_period(iw, jw) = 5.0f;
            m->wave_results.wave_dir(iw, jw) = 10.0f;
        }
    }
    return m;
}

// Heights are keyed to input cells, so every corner must write the same rows; directions of 10
// degrees in the working frame come out as 10 + 90 imod.
TEST(WaveOutputs, EveryCornerWritesItsFieldsInInputOrientation) {
    const int ni = 5, nj = 3;
    for (int imod = 0; imod <= 3; ++imod) {
        SCOPED_TRACE(imod);
        TempDir dir;
        auto m = writer_case(ni, nj, imod, "1 0 0 1");
        // Forcing along the working axes: the input-axes vector (1, 2) turned into the working
        // frame.
        const float wfx[] = {1, 2, -1, -2}, wfy[] = {2, -1, -2, 1};
        m->wave_results.wave_fx.fill(wfx[imod]);
        m->wave_results.wave_fy.fill(wfy[imod]);
        write_wave_outputs(*m);
        const std::vector<std::string> w = lines_of(read_text_file("wavfld"));
        // Two header lines, then three blocks of nj rows each.
        ASSERT_EQ(w.size(), 2u + 3 * nj);
        EXPECT_EQ(w[1], " 7");
        // Rows are written from the top, so input row j sits at index 2 + nj - j: with nj = 3, row
        // 3 is w[2].
        for (int j = nj; j >= 1; --j) {
            std::string height_row, dir_row;
            for (int i = 1; i <= ni; ++i) {
                height_row += fmt_f(0.1f * static_cast<float>(10 * i + j), 7, 3);
                dir_row += fmt_f(10.0 + 90 * imod, 6, 1);
            }
            EXPECT_EQ(w[2 + nj - j], height_row);
            EXPECT_EQ(w[2 + 2 * nj + nj - j], dir_row);
        }
        const std::vector<std::string> r = lines_of(read_text_file("radstress"));
        ASSERT_EQ(r.size(), 2u + nj);
        // radstress writes the case index in 10 columns, whereas wavfld uses 2.
        EXPECT_EQ(r[1], "         7");
        EXPECT_EQ(r[2], " 1.0 2.0 1.0 2.0 1.0 2.0 1.0 2.0 1.0 2.0");
    }
}

TEST(WaveOutputs, PeriodFormatFollowsTheGridDepthAndTheFloorApplies) {
    for (const float depth : {4.0f, 0.5f}) {
        SCOPED_TRACE(depth);
        TempDir dir;
        auto m = writer_case(
            17, 1, 0, "1", "", [=](int, int) { return depth; },
            [](int i, int) { return i == 1 ? 0.005f : (i == 2 ? 0.05f : 0.5f); });
        m->wave_results.wave_period(1, 1) = 0.4f;
        m->wave_results.wave_period(2, 1) = 0.4f;
        write_wave_outputs(*m);
        const std::vector<std::string> w = lines_of(read_text_file("wavfld"));
        // Block 2 holds one row of 17 values: 16 on a line, the 17th on the next.
        ASSERT_EQ(w.size(), 2u + 6);
        std::string rest;
        // Cells 3 to 16 keep the 5 s period set by writer_case.
        for (int k = 0; k < 14; ++k) rest += depth >= 1.0f ? "  5.0" : "  5.000";
        if (depth >= 1.0f) {
            EXPECT_EQ(w[4], "  1.0  1.0" + rest);  // deep grid: at least 1 s below 0.1 m
            EXPECT_EQ(w[5], "  5.0");
        } else {
            EXPECT_EQ(w[4], "  1.000  0.400" + rest);  // shallow grid: 1 s below 0.01 m only
            EXPECT_EQ(w[5], "  5.000");
        }
    }
}

// With hs_input 1, the cut-off is 0.25 m. Cells with 0.2 m keep only the 0.5 tide, and cells with
// 1.0 m get 1.0 / 2 + 0.5 = 1.0, the half height also being the set-up.
TEST(WaveOutputs, WaterLevelWithoutSetUpIsHalfTheHeightAboveTheTide) {
    TempDir dir;
    auto m = writer_case(4, 2, 0, "1 0 0 2", "", nullptr,
                         [](int i, int) { return i <= 2 ? 0.2f : 1.0f; });
    m->wave_case.hs_input = 1.0f;
    m->wave_case.tide = 0.5f;
    write_wave_outputs(*m);
    const WaveResults& r = m->wave_results;
    EXPECT_FLOAT_EQ(r.max_water_level(1, 1), 0.5f);         // H < 0.25 hs_input: the tide
    EXPECT_FLOAT_EQ(r.max_water_level(3, 2), 0.5f + 0.5f);  // H/2 + tide
    EXPECT_FLOAT_EQ(r.wave_setup(3, 2), 0.5f);
    const std::vector<std::string> s = lines_of(read_text_file("setup.wav"));
    // Two header lines and three blocks of nj = 2 rows; the top row of each block is at index 2, 4
    // and 6.
    ASSERT_EQ(s.size(), 2u + 6);
    EXPECT_EQ(s[2], "  0.500  0.500  0.500  0.500");
    EXPECT_EQ(s[4], "   0.5000   0.5000   1.0000   1.0000");
    EXPECT_EQ(s[6], "   10.   10.   10.   10.");  // F6.0 keeps its point
}

// At corner 2 the working directions of 10 degrees come back as 190 in wavfld, yet the third block
// of setup.wav keeps 10.
TEST(WaveOutputs, CornerTwoWritesItsDirectionsTurnedByHalfATurn) {
    TempDir dir;
    auto m = writer_case(
        3, 2, 2, "1 0 0 2", "", [](int, int) { return -1.0f; }, [](int, int) { return 0.0f; });
    m->wave_case.tide = -0.5f;  // a calm dry grid under a falling tide: water levels negative
    write_wave_outputs(*m);
    const std::vector<std::string> w = lines_of(read_text_file("wavfld"));
    EXPECT_EQ(w[2 + 2 * 2], " 190.0 190.0 190.0");
    const std::vector<std::string> s = lines_of(read_text_file("setup.wav"));
    EXPECT_EQ(s[2 + 2 * 2], "   10.   10.   10.");
}

TEST(WaveOutputs, StationLinesAndTheFluxValueOfARunUpStation) {
    TempDir dir;
    write_text_file("struct.dat", "1\n16 2 2 -1\n");
    // A single station at cell (16, 2). Cells beyond column 16 are dry, heights are 0.1 i and row
    // 2 gets periods of 2 + i.
    auto m = writer_case(
        20, 3, 0, "1 0 0 0 1", "16 2\n", [](int i, int) { return i <= 16 ? 3.0f : -1.0f; },
        [](int i, int) { return 0.1f * static_cast<float>(i); });
    for (int i = 1; i <= 20; ++i) m->wave_results.wave_period(i, 2) = 2.0f + i;
    write_wave_outputs(*m);
    // The expected flux is 0.18 g^0.55 times the mean of H^1.45 T^0.1 over the 15 cells 2 to 16;
    // the tolerance is relative, 2e-4 of the value.
    double sum = 0;
    for (int i = 2; i <= 16; ++i) {
        sum += std::pow(0.1f * i + 0.0f, 1.45f) * std::pow(2.0f + i, 0.1f);
    }
    const float want = static_cast<float>(0.18 * std::pow(9.806, 0.55) * sum / 15.0);
    EXPECT_NEAR(station_flux_value(*m, 16, 2, false), want, 2e-4f * want);
    const std::vector<std::string> sel = lines_of(read_text_file("selhts.out"));
    ASSERT_EQ(sel.size(), 1u);
    // Case I10, cell I4 I4, height F7.3 (1.6 = 0.1 x 16), period F6.2 (18 = 2 + 16), direction
    // F7.1 and an I6 zero; the flux closes the line as F7.2.
    std::string expect = fmt_i(7, 10) + " " + fmt_i(16, 4) + " " + fmt_i(2, 4) + fmt_f(1.6, 7, 3) +
                         fmt_f(18.0, 6, 2) + fmt_f(10.0, 7, 1) + fmt_i(0, 6);
    EXPECT_EQ(sel[0].substr(0, expect.size()), expect);
    EXPECT_EQ(sel[0].substr(sel[0].size() - 7), fmt_f(want, 7, 2));
    const std::vector<std::string> so = lines_of(read_text_file("spec.out"));
    // Header, 4 frequencies on one line, the station line, 4 groups of 18 values (17 + 1).
    ASSERT_EQ(so.size(), 2u + 1 + 8);
    EXPECT_EQ(so[2], "         7   16    2    0   1.600");
    EXPECT_EQ(so[3].size(), 17u * 9);
    EXPECT_EQ(so[4], "    0.000");
}

TEST(WaveOutputs, FluxValueIsZeroWhenNoCellOfTheWindowIsWet) {
    TempDir dir;
    // Every cell has depth -1, so the window has no wet cell and the value must be exactly zero.
    auto m = writer_case(3, 1, 0, "1", "", [](int, int) { return -1.0f; });
    EXPECT_EQ(station_flux_value(*m, 3, 1, false), 0.0f);
}

TEST(WaveOutputs, OneRowGridFillsFromItsOnlyRow) {
    TempDir dir;
    auto m = writer_case(4, 1, 0, "1 0 1 0");
    // With all column flags cleared, the grid is filled in one dimension; with nj = 1, the row it
    // copies from is row 1 itself, so (2, 1) keeps 0.1 x 21 = 2.1.
    m->wave_grid.col_2d_flag.fill(0);
    m->wave_results.break_index(2, 1) = 1;
    write_wave_outputs(*m);
    EXPECT_FLOAT_EQ(m->wave_results.wave_height(2, 1), 2.1f);
    const std::vector<std::string> b = lines_of(read_text_file("break"));
    // Two header lines and one row, in which only cell 2 has the break index set.
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[2], "    0    1    0    0");
}

TEST(WaveOutputs, OneDimensionalFillCopiesTheMiddleRowUpToTheFirstVaryingColumn) {
    TempDir dir;
    auto m = writer_case(4, 4, 0, "1");
    m->wave_grid.col_2d_flag.fill(0);
    // Columns 1 and 2 are filled from row nj_work / 2 = 2 in every row; the flag on column 3 stops
    // the fill there.
    m->wave_grid.col_2d_flag(3) = 1;
    write_wave_outputs(*m);
    const WaveResults& r = m->wave_results;
    EXPECT_FLOAT_EQ(r.wave_height(1, 4), r.wave_height(1, 2));  // row nj_work/2 = 2
    EXPECT_FLOAT_EQ(r.wave_height(2, 1), r.wave_height(2, 2));
    EXPECT_FLOAT_EQ(r.wave_height(3, 4), 3.4f);  // from column 3 on: unchanged
}

// The set-up alone writes the spec.out header: 7 frequencies in E15.7, five on the first line and
// two on the second.
TEST(WaveOutputs, FrequencyHeadersHoldFiveValuesPerLine) {
    TempDir dir;
    write_text_file("options.std", "1 0 0 0 1\n1 1\n1\n2 1\n");
    write_depth_file("dep.in", 2, 1, 1.0f, [](int, int) { return 1.0f; });
    write_single_point_spectrum("spec.in", 7, 2, 1);
    auto m = make_wave_model();
    capture_console([&] { set_up_wave_model(*m, RunMode::wave_only); });
    const std::vector<std::string> s = lines_of(read_text_file("spec.out"));
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1], "  0.5000000E-01  0.1000000E+00  0.1500000E+00  0.2000000E+00  0.2500000E+00");
    EXPECT_EQ(s[2], "  0.3000000E+00  0.3500000E+00");
}

// A result that is not a finite number at one cell, on a grid turned a quarter (imod 1): the run
// stops naming the quantity, the case and the cell in input orientation, and every output ends
// with the case before (here: the headers alone).
struct NonFiniteResult {
    // A label that PrintTo shows for the case.
    const char* what;
    // Puts a non-finite value at the working cell that maps to input cell (4, 2).
    std::function<void(Model&, int, int)> spoil;  // at working cell (i, j)
    // Text that must appear somewhere in the console output.
    const char* message;
};

// Lets gtest print a case by its label rather than as raw bytes.
void PrintTo(const NonFiniteResult& c, std::ostream* os) {
    *os << c.what;
}

class WaveOutputsDeathTest : public ::testing::TestWithParam<NonFiniteResult> {};

TEST_P(WaveOutputsDeathTest, NonFiniteResultStopsBeforeItIsWritten) {
    const NonFiniteResult& c = GetParam();
    TempDir dir;
    auto m = writer_case(5, 3, 1, "1 0 0 2");
    // The files hold only their headers after the set-up; comparing them again after the exit
    // shows that nothing of case 7 was written.
    const std::string header = read_text_file("wavfld");
    const std::string setup_header = read_text_file("setup.wav");
    // Input cell (4, 2) on the 5 x 3 grid, turned to its working cell for corner 1; each message
    // must name the input cell.
    const WaveCell w = working_cell_of(1, 5, 3, 4, 2);
    c.spoil(*m, w.i, w.j);
    std::string console;
    // The write must end the process with status 1, and its console output is kept for the check
    // below.
    ZAN_EXPECT_EXIT_CONSOLE(write_wave_outputs(*m), 1, console);
    EXPECT_NE(console.find(c.message), std::string::npos) << console;
    EXPECT_EQ(read_text_file("wavfld"), header);
    EXPECT_EQ(read_text_file("setup.wav"), setup_header);
}

// Four spoiled quantities: a NaN height, an infinite period, a NaN forcing and an infinite set-up.
INSTANTIATE_TEST_SUITE_P(
    NonFinite, WaveOutputsDeathTest,
    ::testing::Values(
        NonFiniteResult{
            "a height that is not a number",
            [](Model& m, int i, int j) { m.wave_solver_fields.hs_fwd(i, j) = std::nanf(""); },
            " ERROR: The wave height of wave case 7 is not a finite number at cell "
            "(4,2); the outputs end with the case before\n"},
        NonFiniteResult{"an infinite period",
                        [](Model& m, int i, int j) { m.wave_results.wave_period(i, j) = INFINITY; },
                        " ERROR: The wave period of wave case 7 is not a finite number at cell "
                        "(4,2)"},
        NonFiniteResult{
            "a forcing that is not a number",
            [](Model& m, int i, int j) { m.wave_results.wave_fy(i, j) = std::nanf(""); },
            "is not a finite number at cell (4,2)"},
        NonFiniteResult{"an infinite set-up",
                        [](Model& m, int i, int j) { m.wave_results.wave_setup(i, j) = INFINITY; },
                        " ERROR: The water level with set-up of wave case 7 is not a finite "
                        "number at cell (4,2)"}),
    testing::NameFromWords{});

}  // namespace
}  // namespace zan
