// Fetch-limited growth of a wind sea over a flat bed from a calm record, against the empirical
// growth laws: JONSWAP in deep water (Hs* = 1.6e-3 X*^0.5, Tp* = 0.286 X*^(1/3), X* = g X / U^2,
// Hs* = g Hs / U^2, Tp* = g Tp / U) and Young-Verhagen in finite depth. The grids are 50 km of
// 250 m cells, as in a fetch study; the record's frequencies are 31 frequencies from 0.04 to
// 1 Hz in equal ratios.
#include <gtest/gtest.h>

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
    float swell_hs = 0;
};

// Runs one flat-bed case; the results are on the working grid, whose columns run with the wind.
std::unique_ptr<Model> run_sea(const Sea& sea, std::string* console = nullptr) {
    const bool across = std::fabs(sea.wind_dir - 90) < 1;  // the grid is laid along y
    write_text_file("options.std", "2 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
    write_depth_file("dep.in", across ? sea.nj : sea.ni, across ? sea.ni : sea.nj, kDx,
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
float height_at(const Model& m, float fetch) {
    const int i = 1 + static_cast<int>(std::lround(fetch / kDx));
    return m.wave_solver_fields.hs_fwd(i, (m.wave_grid.nj_work + 1) / 2);
}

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
}

}  // namespace
}  // namespace zan
