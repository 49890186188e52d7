// Fetch-limited growth of a wind sea over a flat bed from a calm record, against the empirical
// growth laws: JONSWAP in deep water (Hs* = 1.6e-3 X*^0.5, Tp* = 0.286 X*^(1/3), X* = g X / U^2,
// Hs* = g Hs / U^2, Tp* = g Tp / U) and Young-Verhagen in finite depth. The grids are 50 km of
// 250 m cells, as in a fetch study; the record's frequencies are 31 frequencies from 0.04 to
// 1 Hz in equal ratios.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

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

constexpr double kG = 9.806;
constexpr double kPi = 3.14159265358979;
constexpr int kBins = 35;
constexpr float kDx = 250;

// A record of the fetch study: 31 frequencies from 0.04 to 1 Hz, 35 bins; wind speed and
// direction, the header's peak frequency; empty, or with a swell of height hs in the bin of
// direction 0 with the JONSWAP-like shape exp(-1.25 (0.1/f)^4) / f^5.
std::string study_record(float wind, float wind_dir, float fp, float swell_hs = 0) {
    constexpr int nf = 31;
    double freq[nf], df[nf], shape[nf];
    for (int k = 0; k < nf; ++k) freq[k] = 0.04 * std::pow(25.0, k / 30.0);
    double m0 = 0;
    const double dtheta = 5 * kPi / 180;
    for (int k = 0; k < nf; ++k) {
        const double lo = freq[k > 0 ? k - 1 : 0], hi = freq[k < nf - 1 ? k + 1 : nf - 1];
        df[k] = (hi - lo) / (k > 0 && k < nf - 1 ? 2 : 1);
        shape[k] = std::exp(-1.25 * std::pow(0.1 / freq[k], 4)) / std::pow(freq[k], 5);
        m0 += shape[k] * df[k] * dtheta;
    }
    const double scale = swell_hs > 0 ? (swell_hs / 4.0) * (swell_hs / 4.0) / m0 : 0.0;
    std::ostringstream s;
    s << nf << " " << kBins << "\n";
    for (int k = 0; k < nf; ++k)
        s << free_real(static_cast<float>(freq[k])) << (k + 1 < nf ? " " : "\n");
    s << "1 " << free_real(wind) << " " << free_real(wind_dir) << " " << free_real(fp) << " 0.0\n";
    for (int k = 0; k < nf; ++k) {
        for (int b = 1; b <= kBins; ++b) {
            const bool swell_bin = scale > 0 && 5 * b - 90 == 0;
            s << (swell_bin ? free_real(static_cast<float>(scale * shape[k])) : "0.0") << " ";
        }
        s << "\n";
    }
    return s.str();
}

struct Sea {
    float depth = 40, wind = 10, wind_dir = 0, fp = 0;
    int ni = 201, nj = 21;  // along and across the wind (input columns and rows for wind_dir 0)
    float dx = kDx;         // cell size (m)
    float swell_hs = 0;
};

// Runs one flat-bed case; the results are on the working grid, whose columns run with the wind.
std::unique_ptr<Model> run_sea(const Sea& sea, std::string* console = nullptr) {
    const bool across = std::fabs(sea.wind_dir - 90) < 1;  // the grid is laid along y
    write_text_file("options.std", "2 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
    write_depth_file("dep.in", across ? sea.nj : sea.ni, across ? sea.ni : sea.nj, sea.dx,
                     [&](int, int) { return sea.depth; });
    write_text_file("spec.in", study_record(sea.wind, sea.wind_dir, sea.fp, sea.swell_hs));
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

// Height and period of the middle row at a fetch (m) from the upwind edge (column 1).
int column_at(float fetch) {
    return 1 + static_cast<int>(std::lround(fetch / kDx));
}
float height_at(const Model& m, float fetch) {
    return m.wave_solver_fields.hs_fwd(column_at(fetch), (m.wave_grid.nj_work + 1) / 2);
}
float period_at(const Model& m, float fetch) {
    return m.wave_results.wave_period(column_at(fetch), (m.wave_grid.nj_work + 1) / 2);
}

// The growth laws: height and peak period at fetch x (m) for wind u (m/s) over depth d (m).
struct Growth {
    double hs = 0, tp = 0;
};
Growth jonswap(double u, double x) {
    const double chi = kG * x / (u * u);
    return {1.6e-3 * std::sqrt(chi) * u * u / kG, 0.286 * std::cbrt(chi) * u / kG};
}
Growth young_verhagen(double u, double x, double d) {
    const double chi = kG * x / (u * u), delta = kG * d / (u * u);
    const double a1 = std::tanh(0.493 * std::pow(delta, 0.75));
    const double e = 3.64e-3 * std::pow(a1 * std::tanh(3.13e-3 * std::pow(chi, 0.57) / a1), 1.74);
    const double a2 = std::tanh(0.331 * std::pow(delta, 1.01));
    const double nu = 0.133 * std::pow(a2 * std::tanh(5.215e-4 * std::pow(chi, 0.73) / a2), -0.37);
    return {4 * std::sqrt(e) * u * u / kG, u / (kG * nu)};
}
Growth growth_law(double u, double x, double d) {
    return d >= 30 ? jonswap(u, x) : young_verhagen(u, x, d);
}

// A flat wind-only grid of nj rows: every value finite, and every row the same within 1 % (a
// uniform wind over a flat bed) but the 8 rows next to each side (2 km of 250 m cells), which lose
// the waves that travel out through the side (up to 3 % of the height at short fetch).
struct UniformCase {
    const char* what;
    float depth;
    int nj;
    float dx = kDx;
};
class FlatWindOnlyGrid : public ::testing::TestWithParam<UniformCase> {};

TEST_P(FlatWindOnlyGrid, StaysFiniteAndTheSameInEveryRow) {
    const UniformCase& p = GetParam();
    TempDir dir;
    Sea sea;
    sea.depth = p.depth;
    sea.nj = p.nj;
    sea.dx = p.dx;
    sea.ni = 1 + static_cast<int>(10e3f / p.dx);  // 10 km
    const auto m = run_sea(sea);
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    int bad = 0;
    for (int i = 1; i <= m->wave_grid.ni_work; ++i)
        for (int j = 1; j <= p.nj; ++j) bad += std::isfinite(hs(i, j)) ? 0 : 1;
    EXPECT_EQ(bad, 0);
    for (int i = 2; i <= m->wave_grid.ni_work; ++i) {
        float lo = hs(i, 9), hi = hs(i, 9);
        for (int j = 9; j <= p.nj - 8; ++j) {
            lo = std::min(lo, hs(i, j));
            hi = std::max(hi, hs(i, j));
        }
        EXPECT_LE(hi - lo, 0.01f * hi) << "column " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FlatWindOnlyGrid,
                         ::testing::Values(UniformCase{"40 m, 21 rows", 40, 21},
                                           UniformCase{"40 m, 41 rows", 40, 41},
                                           UniformCase{"40 m, 101 rows", 40, 101},
                                           UniformCase{"40 m, 201 rows", 40, 201},
                                           UniformCase{"5 m, 61 rows", 5, 61},
                                           UniformCase{"40 m, 61 rows of 100 m", 40, 61, 100}),
                         testing::NameFromWords());

// Growth along 50 km from a calm record against the growth law of the depth: no drop of more
// than 2 % from one column to the next beyond 2 km, the peak period at 10, 20 and 50 km within
// 0.6-1.5 of the law's, the height at 2 km at most 1.8 times the law's, and the height at 50 km
// from 0.6 times the law's to the bound of the row (the wind input as the model writes it grows
// the sea faster than the laws between 5 and 20 km, and it is still above them at 50 km).
struct GrowthCase {
    const char* what;
    float depth, wind, hs_high;
};
class FetchGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(FetchGrowth, FollowsTheGrowthLaw) {
    const GrowthCase& p = GetParam();
    TempDir dir;
    Sea sea;
    sea.depth = p.depth;
    sea.wind = p.wind;
    const auto m = run_sea(sea);
    const int jm = (m->wave_grid.nj_work + 1) / 2;
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    for (int i = column_at(2e3f) + 1; i <= m->wave_grid.ni_work; ++i)
        EXPECT_GE(hs(i, jm), 0.98f * hs(i - 1, jm)) << "column " << i;
    for (float x : {10e3f, 20e3f, 50e3f}) {
        SCOPED_TRACE("fetch " + std::to_string(x) + " m");
        const Growth law = growth_law(p.wind, x, p.depth);
        EXPECT_GE(period_at(*m, x), 0.6 * law.tp);
        EXPECT_LE(period_at(*m, x), 1.5 * law.tp);
    }
    const Growth law = growth_law(p.wind, 50e3, p.depth);
    EXPECT_GE(height_at(*m, 50e3f), 0.6 * law.hs);
    EXPECT_LE(height_at(*m, 50e3f), p.hs_high * law.hs);
    // At short fetch the growth per cell stays bounded: the wind input of the short waves
    // exceeding the outflow of a 250 m cell gave 2.3 (40 m) and 3.6 (5 m) times the law at 2 km.
    EXPECT_LE(height_at(*m, 2e3f), 1.8 * growth_law(p.wind, 2e3, p.depth).hs);
}

// The upper bounds: deep water 1.8 (1.71 with this list), 5 m 1.9 and 2.3 (1.84 and 2.21 without
// bottom friction; the friction floor of 0.001 that ibf 0 once applied gave 1.81 and 2.11).
INSTANTIATE_TEST_SUITE_P(Seas, FetchGrowth,
                         ::testing::Values(GrowthCase{"40 m at 10 m/s", 40, 10, 1.8f},
                                           GrowthCase{"40 m at 20 m/s", 40, 20, 1.8f},
                                           GrowthCase{"5 m at 10 m/s", 5, 10, 1.9f},
                                           GrowthCase{"5 m at 20 m/s", 5, 20, 2.3f}),
                         testing::NameFromWords());

TEST(WindGrowth, TheSteepnessLimitIsTakenAtTheRowsOwnPeak) {
    // A calm record's peak is only that of its seed; the sea that grows from it must not depend
    // on the header's peak frequency nor on whether the grid is turned for the wind.
    TempDir dir;
    Sea fast, fast_fp, along, across;
    fast.wind = fast_fp.wind = 20;
    fast_fp.fp = 0.1f;
    across.wind_dir = 90;
    const auto m_fast = run_sea(fast), m_fast_fp = run_sea(fast_fp);
    const auto m_along = run_sea(along), m_across = run_sea(across);
    // JONSWAP grows by sqrt(2.5) = 1.58 from 20 to 50 km, and by 2 from 10 to 20 m/s.
    for (const Model* m : {m_along.get(), m_fast.get()})
        EXPECT_GT(height_at(*m, 50e3f), 1.15f * height_at(*m, 20e3f));
    EXPECT_GT(height_at(*m_fast, 50e3f), 1.5f * height_at(*m_along, 50e3f));
    EXPECT_NEAR(height_at(*m_fast_fp, 50e3f), height_at(*m_fast, 50e3f),
                0.1f * height_at(*m_fast, 50e3f));
    for (float x : {5e3f, 20e3f, 50e3f}) {
        SCOPED_TRACE("fetch " + std::to_string(x) + " m");
        EXPECT_NEAR(height_at(*m_across, x), height_at(*m_along, x),
                    0.25f * height_at(*m_along, x));
    }
}

TEST(WindGrowth, AWindAgainstTheIncidentWavesIsReported) {
    // A 1 m swell along x and a wind of 10 m/s blowing against it: the march turns to follow
    // the wind and drops the swell, and says so on the console and in the run log.
    TempDir dir;
    Sea sea;
    sea.wind_dir = 180;
    sea.fp = 0.1f;
    sea.swell_hs = 1;
    std::string console;
    const auto m = run_sea(sea, &console);
    EXPECT_EQ(m->wave_case.imod, 2);
    const std::string warning = "*** Warning: record 1: the wind opposes the incident waves";
    EXPECT_NE(console.find(warning), std::string::npos) << console;
    EXPECT_NE(read_text_file(kRunLogName).find(warning), std::string::npos);
    EXPECT_NE(console.find("they are dropped and only the wind sea is computed"),
              std::string::npos);
    // The wind sea left travels with the wind: along the march of the turned grid (0 degrees
    // there) in every cell beyond the first 2 km.
    float worst = 0;
    for (int i = column_at(2e3f); i <= m->wave_grid.ni_work; ++i)
        for (int j = 1; j <= m->wave_grid.nj_work; ++j)
            worst = std::max(worst, std::fabs(m->wave_results.wave_dir(i, j)));
    EXPECT_LT(worst, 5.0f);
}

}  // namespace
}  // namespace zan
