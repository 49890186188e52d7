// Whole wave cases whose wind turns the grid: the march carries the half plane of directions
// that travel with it, so the wind chooses the corner the march starts from and the grid and the
// spectrum turn with it. A wind over the same water must grow the same sea whichever way the grid
// was drawn, and the part of a swell that the turn cannot carry is dropped in the open: warned of
// with the heights before and after the turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/free_format.h"
#include "support/case_names.h"
#include "wave/case_loop.h"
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
using testing::write_text_file;

constexpr double kPi = 3.14159265358979;
constexpr int kBins = 35;  // 5-degree bins, bin b travelling at 5 b - 90 degrees

// A single-point file of nf frequencies from 0.05 to 2 Hz in equal ratios and one record: wind
// speed and direction (towards, grid frame), the header's peak frequency and the densities
// density(f, b) (f counted from 1).
template <typename Density>
std::string wind_record(int nf, float wind, float wind_dir, float fp, Density density) {
    std::ostringstream s;
    s << nf << " " << kBins << "\n";
    for (int k = 0; k < nf; ++k)
        s << free_real(static_cast<float>(0.05 * std::pow(40.0, k / double(nf - 1))))
          << (k + 1 < nf ? " " : "\n");
    s << "1 " << free_real(wind) << " " << free_real(wind_dir) << " " << free_real(fp) << " 0.0\n";
    for (int f = 1; f <= nf; ++f) {
        for (int b = 1; b <= kBins; ++b) s << free_real(density(f, b)) << " ";
        s << "\n";
    }
    return s.str();
}

// One case on a square grid of n x n cells of dx, depth(i, j) at cell (i, j), with wind input
// (iprp 2); the console in *console.
std::unique_ptr<Model> run_turned_case(int n, float dx, const std::function<float(int, int)>& depth,
                                       const std::string& record, std::string* console = nullptr) {
    write_text_file("options.std", "2 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
    write_depth_file("dep.in", n, n, dx, depth);
    write_text_file("spec.in", record);
    auto m = make_wave_model();
    const std::string text = capture_console([&] {
        set_up_wave_model(*m, RunMode::coupled);
        ASSERT_TRUE(start_wave_case(*m, RunMode::coupled, 1));
        prepare_wave_case(*m, RunMode::coupled);
        compute_wave_case(*m);
    });
    if (console) *console = text;
    return m;
}

struct CalmCase {
    const char* what;
    int nf;
    float fp;  // the header's peak frequency (0: from the spectrum)
};
class CalmRecordUnderWind : public ::testing::TestWithParam<CalmCase> {};

// A calm record and a 10 m/s wind over a square grid 600 m across (10 m cells, 7 m deep): the
// wind along x, along y, against y and against x gives the same height along the wind at
// every fetch from 50 to 500 m, within 10 % (in the working grid, whose columns run with the
// wind in each case; the fetch of column i is (i - 1) dx).
TEST_P(CalmRecordUnderWind, GrowsTheSameSeaWhateverTheGridsOrientation) {
    const CalmCase& p = GetParam();
    TempDir dir;
    auto calm = [](int, int) { return 0.0f; };
    auto seven_metres = [](int, int) { return 7.0f; };
    const int n = 61;
    const auto along_x = run_turned_case(n, 10, seven_metres, wind_record(p.nf, 10, 0, p.fp, calm));
    for (float wind_dir : {90.0f, -90.0f, 180.0f}) {
        SCOPED_TRACE("wind towards " + std::to_string(wind_dir) + " degrees");
        const auto turned =
            run_turned_case(n, 10, seven_metres, wind_record(p.nf, 10, wind_dir, p.fp, calm));
        EXPECT_NE(turned->wave_case.imod, 0);
        for (int j : {16, 31, 46}) {
            for (int i = 6; i <= 51; ++i) {
                const float want = along_x->wave_solver_fields.hs_fwd(i, j);
                EXPECT_GT(want, 0.0f);
                EXPECT_NEAR(turned->wave_solver_fields.hs_fwd(i, j), want, 0.1f * want)
                    << "fetch " << (i - 1) * 10 << " m, row " << j;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindTurn, CalmRecordUnderWind,
                         ::testing::Values(CalmCase{"38 frequencies", 38, 0},
                                           CalmCase{"38 frequencies, peak 0.1 Hz", 38, 0.1f},
                                           CalmCase{"31 frequencies", 31, 0},
                                           CalmCase{"34 frequencies, peak 0.1 Hz", 34, 0.1f},
                                           CalmCase{"40 frequencies", 40, 0},
                                           CalmCase{"20 frequencies, peak 0.1 Hz", 20, 0.1f}),
                         testing::NameFromWords());

// A calm record and a 15 m/s wind over a square lake 2.4 km across (100 m cells, 4 m deep, in a
// ring of land), the wind turned from +x to +y in steps of 5 degrees. The lake is symmetric about
// its diagonal, so the sea of a wind at a degrees is the mirror image of that at 90 - a, and as
// the wind turns the highest wave changes smoothly: no jump above 5 % between neighbouring
// directions, and mirror directions within 1 % (near a diagonal the grid is computed on the
// record's own direction bins like everywhere else).
TEST(WindOverASquareLake, HighestWaveTurnsSmoothlyWithTheWind) {
    TempDir dir;
    const int n = 26;
    auto lake = [&](int i, int j) { return i == 1 || j == 1 || i == n || j == n ? -1.0f : 4.0f; };
    auto calm = [](int, int) { return 0.0f; };
    std::vector<float> highest;
    for (int a = 0; a <= 90; a += 5) {
        std::string console;
        const auto m = run_turned_case(
            n, 100, lake, wind_record(38, 15, static_cast<float>(a), 0, calm), &console);
        EXPECT_EQ(console.find("FAST MODE"), std::string::npos) << a << " degrees";
        float h = 0;
        for (int j = 1; j <= m->wave_grid.nj_work; ++j)
            for (int i = 1; i <= m->wave_grid.ni_work; ++i)
                h = std::max(h, m->wave_solver_fields.hs_fwd(i, j));
        ASSERT_GT(h, 0.1f) << a << " degrees";
        highest.push_back(h);
    }
    for (std::size_t k = 1; k < highest.size(); ++k) {
        EXPECT_NEAR(highest[k], highest[k - 1], 0.05f * highest[k - 1])
            << "from " << 5 * (k - 1) << " to " << 5 * k << " degrees";
    }
    for (std::size_t k = 0; k < highest.size(); ++k) {
        const float mirror = highest[highest.size() - 1 - k];
        EXPECT_NEAR(highest[k], mirror, 0.01f * mirror)
            << 5 * k << " and " << 90 - 5 * k << " degrees";
    }
}

// The number after `label` on the first line of text that holds it (-1 when there is none).
double number_after(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    return std::stod(text.substr(at + label.size()));
}

struct SwellCase {
    const char* what;
    float swell_dir;  // degrees, mean direction of the swell (grid frame)
    double sigma;     // degrees, spread (0: one bin)
    float wind_dir;   // degrees, towards
    bool dropped;     // the turn drops part of the swell
    // Depth of the input row that becomes the boundary column (row 1 for a wind towards +y, the
    // top row towards -y), rising linearly to 20 m at the opposite row; 20: a flat bed.
    float boundary_row_depth = 20;
};
class SwellUnderCrossWind : public ::testing::TestWithParam<SwellCase> {};

// A 1 m swell of 0.1 Hz spread as exp(-(theta - mean)^2 / (2 sigma^2)) and a 10 m/s wind across
// it over 20 m of water: the quarter turn keeps the bins that travel with the wind's side of the
// grid (directions above 0 for a wind towards +y, below 0 towards -y) and drops the rest, so the
// height after the turn is 1 m times the square root of the kept share of the energy. Where the
// new boundary row is shallower than column 1 the turn also scales the energy by the depth ratio
// r = sqrt(mean depth of that row / mean depth of column 1). The console
// reports that height as "Turned 4*sqrt(E) =" (the record's own stays "Original"), and when
// waves were dropped the console and the run log name the record and both heights.
TEST_P(SwellUnderCrossWind, IsTurnedWithTheHeightItKeepsReported) {
    const SwellCase& p = GetParam();
    TempDir dir;
    const int nf = 31;
    const int peak = 12;  // 0.05 * 40^(11/30) = 0.1927 Hz
    std::vector<double> w(kBins + 1, 0.0);
    double total = 0, kept = 0;
    for (int b = 1; b <= kBins; ++b) {
        const double a = 5.0 * b - 90, off = a - p.swell_dir;
        w[b] = p.sigma > 0 ? std::exp(-off * off / (2 * p.sigma * p.sigma)) : (off == 0 ? 1 : 0);
        total += w[b];
        if (p.wind_dir > 0 ? a > 0 : a < 0) kept += w[b];
    }
    // Density of a 1 m height in the peak frequency's width.
    const double f_lo = 0.05 * std::pow(40.0, 10 / 30.0), f_hi = 0.05 * std::pow(40.0, 12 / 30.0);
    const double density = (1.0 / 16) / ((f_hi - f_lo) / 2 * (kPi / (kBins + 1)) * total);
    std::string console;
    const int n = 41;
    const float shallow = p.boundary_row_depth;
    const auto depth = [&](int, int j) {
        const float from_boundary = static_cast<float>(p.wind_dir > 0 ? j - 1 : n - j) / (n - 1);
        return shallow + (20.0f - shallow) * from_boundary;
    };
    const auto m = run_turned_case(
        n, 20, depth,
        wind_record(
            nf, 10, p.wind_dir, 0.19f,
            [&](int f, int b) { return f == peak ? static_cast<float>(density * w[b]) : 0.0f; }),
        &console);
    EXPECT_EQ(m->wave_case.imod, p.wind_dir > 0 ? 1 : 3);
    const double ratio = std::sqrt(shallow / (0.5 * (shallow + 20.0)));
    const double h_turned = std::sqrt(ratio * kept / total);
    EXPECT_NEAR(number_after(console, "Original 4*sqrt(E) = "), 1.0, 0.01) << console;
    EXPECT_NEAR(number_after(console, "Turned 4*sqrt(E) = "), h_turned, 0.01 * h_turned);
    const std::string warning =
        "*** Warning: record 1: the grid is turned a quarter turn to "
        "follow the wind, and the incident waves that travel against the "
        "turned march are dropped (";
    const std::string log = read_text_file(kRunLogName);
    if (!p.dropped) {
        EXPECT_EQ(console.find("*** Warning"), std::string::npos) << console;
        return;
    }
    ASSERT_NE(console.find(warning), std::string::npos) << console;
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    for (const std::string& text : {console, log}) {
        const std::string line = text.substr(text.find(warning));
        EXPECT_NEAR(number_after(line, "("), 1.0, 0.01) << line;
        EXPECT_NEAR(number_after(line, "m before the turn, "), h_turned, 0.01 * h_turned) << line;
        EXPECT_NE(line.find(" m after)"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindTurn, SwellUnderCrossWind,
    ::testing::Values(
        SwellCase{"swell along x, wind towards y", 0, 10, 90, true},
        SwellCase{"swell along x, wind towards minus y", 0, 10, -90, true},
        SwellCase{"swell at 20 degrees, wind towards y", 20, 10, 90, true},
        SwellCase{"swell at 20 degrees, wind towards minus y", 20, 10, -90, true},
        SwellCase{"one bin at 45 degrees, wind towards y", 45, 0, 90, false},
        SwellCase{"one bin at -30 degrees, wind towards minus y", -30, 0, -100, false},
        // The depth ratio (0.63) alone must not hide the part of the swell the
        // turn drops, nor a turn that drops nothing warn.
        SwellCase{"swell at 20 degrees, wind towards y, shoaling side", 20, 10, 90, true, 5},
        SwellCase{"swell at 20 degrees, wind towards minus y, shoaling side", 20, 10, -90, true, 5},
        SwellCase{"one bin at 45 degrees, wind towards y, shoaling side", 45, 0, 90, false, 5}),
    testing::NameFromWords());

}  // namespace
}  // namespace zan
