// Whole wave cases of an oblique swell crossing a current that grows along the march, on a flat
// bottom, against the theory of a medium that varies along x only: the absolute frequency omega =
// sigma(k) + k . U and the along-crest wave number k sin(theta) are kept, which fixes the
// direction, and the action flux along x, (Cg cos(theta) + U) E / sigma, is kept, which fixes the
// height.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/case_names.h"
#include "wave/wave_model.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_model;
using testing::TempDir;
using testing::write_case;
using testing::write_current_file;
using Record = testing::CaseRecord;

constexpr double kG = 9.806;
constexpr double kPi = 3.14159265358979;

double intrinsic_frequency(double k, double h) {
    return std::sqrt(kG * k * std::tanh(k * h));
}

double group_velocity_of(double k, double h) {
    return 0.5 * intrinsic_frequency(k, h) / k * (1 + 2 * k * h / std::sinh(2 * k * h));
}

struct CurrentTheory {
    double theta_deg = 0;  // direction of the wave number past the ramp
    double height = 0;     // H / H at the boundary (still water)
};

// Waves of frequency f at theta0 (radians) in still water of depth h meet the current (u, v).
CurrentTheory refraction_on_current(double f, double h, double theta0, double u, double v) {
    const double omega = 2 * kPi * f;
    double k0 = omega * omega / kG;
    for (int it = 0; it < 100; ++it) {
        const double t = std::tanh(k0 * h);
        k0 -= (kG * k0 * t - omega * omega) / (kG * t + kG * k0 * h * (1 - t * t));
    }
    const double ky = k0 * std::sin(theta0);
    // omega = sigma(k) + kx u + ky v with kx = sqrt(k^2 - ky^2): bisection on k.
    auto excess = [&](double k) {
        return intrinsic_frequency(k, h) + std::sqrt(std::max(0.0, k * k - ky * ky)) * u + ky * v -
               omega;
    };
    double lo = std::fabs(ky) * (1 + 1e-9), hi = 20 * k0;
    for (int it = 0; it < 200; ++it) {
        const double mid = (lo + hi) / 2;
        (excess(lo) * excess(mid) <= 0 ? hi : lo) = mid;
    }
    const double k = (lo + hi) / 2;
    const double theta = std::asin(ky / k);
    const double sigma = intrinsic_frequency(k, h);
    const double flux0 = group_velocity_of(k0, h) * std::cos(theta0) / omega;
    const double flux = (group_velocity_of(k, h) * std::cos(theta) + u) / sigma;
    return {theta * 180 / kPi, std::sqrt(flux0 / flux)};
}

struct CurrentCase {
    const char* what;
    int dir_deg;
    float u, v;  // m/s past the ramp
};

class OneSwellCrossingARampedCurrent : public ::testing::TestWithParam<CurrentCase> {};

// Flat 8 m, 80 x 21 cells of 10 m, an 8 s swell of 0.5 m; the current is 0 up to column 10 and
// reaches (u, v) at column 40. Past column 50 the mean direction is within 2 degrees and the
// height within 3 % of theory.
TEST_P(OneSwellCrossingARampedCurrent, TurnsAndShoalsAsTheAbsoluteFrequencyAndCrestNumberSay) {
    const CurrentCase& c = GetParam();
    const int ni = 80, nj = 21;
    const float dx = 10, h = 8, f = 0.125f;
    auto ramp = [](int i) { return std::min(1.0f, std::max(0.0f, (i - 10) / 30.0f)); };
    TempDir dir;
    write_case(
        "1 1 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1", ni, nj, dx, [&](int, int) { return h; },
        {Record{0.5f, c.dir_deg}}, f);
    write_current_file(
        "current.in", ni, nj, [&](int i, int) { return c.u * ramp(i); },
        [&](int i, int) { return c.v * ramp(i); });
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const CurrentTheory want = refraction_on_current(f, h, c.dir_deg * kPi / 180, c.u, c.v);
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    for (int i = 50; i < ni; i += 5) {
        for (int j : {3, 11, 19}) {
            EXPECT_NEAR(m->wave_results.wave_dir(i, j), want.theta_deg, 2.0)
                << "column " << i << ", row " << j;
            EXPECT_NEAR(hs(i, j) / hs(1, j), want.height, 0.03 * want.height)
                << "column " << i << ", row " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    WaveTheory, OneSwellCrossingARampedCurrent,
    ::testing::Values(
        CurrentCase{"30 degrees, opposing and towards lower rows", 30, -1.06f, -1.06f},
        CurrentCase{"30 degrees, opposing and towards upper rows", 30, -1.06f, 1.06f},
        CurrentCase{"25 degrees, following", 25, 0.8f, 0.0f},
        CurrentCase{"35 degrees, across the march with the waves", 35, 0.0f, 1.0f},
        CurrentCase{"30 degrees, across the march against the waves", 30, 0.0f, -1.0f},
        CurrentCase{"minus 30 degrees, following and towards upper rows", -30, 1.0f, 0.5f}),
    testing::NameFromWords());

}  // namespace
}  // namespace zan
