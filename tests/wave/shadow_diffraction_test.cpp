// Diffraction behind a semi-infinite breakwater over a flat bed, against the energy ledger and
// the half-plane solution.
//
// A 0.5 m swell of 0.1 Hz (L = 83.8 m in 8 m of water) travels along x, in one direction bin or
// spread over the bins with a standard deviation of 10 degrees, and passes the tip of a land
// breakwater one column thick that runs from the grid's bottom side up to the tip, 1 L from the
// boundary column; 7 L of open water lie beside the tip, 5 L of shadow behind it, and the grid
// runs 5 L past the breakwater. The same grid without the breakwater is the open run.
//
//     row nj  . . . . . . . . . . . .     lit: 7 L
//             . . . . . . . . . . . .
//     tip     . . . # . . . . . . . .  -- shadow line (the top edge of the tip's row)
//             . . . # . . . . . . . .     shadow: 5 L
//     row 1   . . . # . . . . . . . .
//          column 1   i_bw
//
// Over a flat bed without breaking, friction or reflection nothing makes or takes energy: the
// flux along x through any column behind the breakwater is the flux that passes the tip in the
// open run (the breakwater absorbs what it stops). The height behind it follows the diffraction
// of the incident wave by a half plane (Sommerfeld's solution without the reflected wave, since
// the breakwater does not reflect): Kd = |F(sqrt(2 k r) cos(psi / 2))| / sqrt(pi), with F the
// integral of exp(-i t^2) from -infinity, r the distance from the tip and psi the angle from the
// direction the waves come from; a spread swell's Kd is the energy mean over its bins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "base/free_format.h"
#include "support/case_names.h"
#include "wave/wave_model.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::linear_wave_number;
using testing::make_wave_model;
using testing::TempDir;
using testing::write_depth_file;
using testing::write_text_file;

constexpr double kPi = 3.14159265358979;
constexpr int kBins = 35;  // 5-degree bins, bin b travelling at 5 b - 90 degrees
constexpr float kDepth = 8;
constexpr double kFreq = 0.1;

// Energy weights of the bins: exp(-theta^2 / (2 sigma^2)), or the bin along x alone for sigma 0;
// bins below 1e-4 of the largest weight get none.
std::vector<double> bin_weights(double sigma_deg) {
    std::vector<double> w(kBins + 1, 0.0);
    for (int b = 1; b <= kBins; ++b) {
        const double a = 5.0 * b - 90;
        if (sigma_deg == 0) {
            w[b] = a == 0 ? 1 : 0;
        } else {
            w[b] = std::exp(-a * a / (2 * sigma_deg * sigma_deg));
            if (w[b] < 1e-4) w[b] = 0;
        }
    }
    return w;
}

// The record: three frequencies (0.09, 0.1, 0.11 Hz), the swell of height hs at 0.1 Hz.
std::string swell_record(float hs, const std::vector<double>& w) {
    double sum = 0;
    for (double x : w) sum += x;
    const double dtheta = kPi / (kBins + 1);
    const double density = (hs / 4.0) * (hs / 4.0) / (dtheta * 0.01 * sum);
    std::ostringstream s;
    s << "3 " << kBins << "\n0.09 0.1 0.11\n1 0.0 0.0 0.1 0.0\n";
    for (int f = 1; f <= 3; ++f) {
        for (int b = 1; b <= kBins; ++b)
            s << (f == 2 && w[b] > 0 ? free_real(static_cast<float>(density * w[b])) : "0.0")
              << " ";
        s << "\n";
    }
    return s.str();
}

// Fresnel integrals C(z) and S(z) (integrands cos and sin of pi s^2 / 2, z >= 0) by the rational
// auxiliary functions of Abramowitz and Stegun 7.3.32-33, within 2e-3.
void fresnel(double z, double& c, double& s) {
    const double f = (1 + 0.926 * z) / (2 + 1.792 * z + 3.104 * z * z);
    const double g = 1 / (2 + 4.142 * z + 3.492 * z * z + 6.670 * z * z * z);
    const double a = kPi * z * z / 2;
    c = 0.5 + f * std::sin(a) - g * std::cos(a);
    s = 0.5 - f * std::cos(a) - g * std::sin(a);
}

// |F(a)| / sqrt(pi), a = sqrt(2 k r) cos(psi / 2): 1 deep in the lit region, 1/2 on the shadow
// line, falling to 0 in the shadow.
double half_plane_kd(double kr, double psi) {
    const double a = std::sqrt(2 * kr) * std::cos(psi / 2);
    double c, s;
    fresnel(std::fabs(a) * std::sqrt(2 / kPi), c, s);
    const double half = std::sqrt(kPi) / 2, q = std::sqrt(kPi / 2), sg = a < 0 ? -1 : 1;
    const std::complex<double> v(half * std::cos(kPi / 4) + sg * q * c,
                                 -half * std::sin(kPi / 4) - sg * q * s);
    return std::abs(v) / std::sqrt(kPi);
}

// Kd at (x, y) behind a breakwater that runs along -y from its tip (xt, yt).
double theory_kd(double k, double x, double y, double xt, double yt, const std::vector<double>& w) {
    const double r = std::hypot(x - xt, y - yt);
    double phi = std::atan2(y - yt, x - xt) + kPi / 2;  // from the breakwater's lee face
    if (phi < 0) phi += 2 * kPi;
    double e = 0, sum = 0;
    for (int b = 1; b <= kBins; ++b) {
        if (w[b] <= 0) continue;
        const double theta = (5.0 * b - 90) * kPi / 180;
        const double kd = half_plane_kd(k * r, phi - (1.5 * kPi + theta));
        e += w[b] * kd * kd;
        sum += w[b];
    }
    return std::sqrt(e / sum);
}

struct Layout {
    double wavelength = 2 * kPi / linear_wave_number(kFreq, kDepth);
    int lit, shadow, nj, i_bw, ni;
    explicit Layout(float dx) {
        lit = static_cast<int>(std::lround(7 * wavelength / dx));
        shadow = static_cast<int>(std::lround(5 * wavelength / dx));  // the tip's row
        nj = lit + shadow;
        i_bw = static_cast<int>(std::lround(wavelength / dx)) + 1;
        ni = i_bw + static_cast<int>(std::lround(5 * wavelength / dx));
    }
    int column_behind(double lengths, float dx) const {
        return i_bw + static_cast<int>(std::lround(lengths * wavelength / dx));
    }
};

// One case with the energy flux (ibk 2) and diffraction coefficient akap.
std::unique_ptr<Model> run_breakwater(const Layout& g, float dx, bool breakwater, float akap,
                                      const std::vector<double>& w) {
    TempDir dir;
    write_text_file("options.std",
                    "1 0 2 0 0 0 0 0 0 0 " + free_real(akap) + " 0.0 0.5 0.3 0 0 0 0 0 1\n");
    write_depth_file("dep.in", g.ni, g.nj, dx, [&](int i, int j) {
        return breakwater && i == g.i_bw && j <= g.shadow ? -1.0f : kDepth;
    });
    write_text_file("spec.in", swell_record(0.5f, w));
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    return m;
}

// Flux along x through rows j0..j1 of column i (m4/s).
double section_flux(const Model& m, int i, int j0, int j1) {
    double f = 0;
    for (int j = j0; j <= j1; ++j) f += m.wave_solver_fields.eflux_x(i, j) * m.wave_grid.dy_work(j);
    return f;
}

struct ShadowCase {
    const char* what;
    float dx;          // m, square cells
    double sigma_deg;  // spread of the swell (0: one bin)
    float akap = 1;
    double rms_bound = 0.14;  // RMS of Kd - theory, 2-5 L behind, within 2 L of the shadow line
    // Kd on the shadow line (the mean of the rows either side) at 1, 2, 3 and 4 L behind as the
    // spreading gave it before it kept the flux (empty: not checked); a spread swell keeps it
    // within 0.03 on cells of 10 m and less (on 20 m cells, 4 to a wavelength, it is 0.035 lower
    // at 1 L).
    std::vector<double> line_kd_kept = {};
};

class BreakwaterShadow : public ::testing::TestWithParam<ShadowCase> {};

// The flux through every column behind the breakwater at most 0.5 % above (and at most 1 % below)
// what passes the tip in the open run; Kd nowhere more than 0.03 above the half-plane solution's
// largest value behind the breakwater, and near the shadow line within the case's RMS of it.
TEST_P(BreakwaterShadow, SharesThePassingFluxWithoutMakingEnergy) {
    const ShadowCase& p = GetParam();
    const Layout g(p.dx);
    const std::vector<double> w = bin_weights(p.sigma_deg);
    const auto open = run_breakwater(g, p.dx, false, p.akap, w);
    const auto bw = run_breakwater(g, p.dx, true, p.akap, w);
    const double passing = section_flux(*open, g.i_bw, g.shadow + 1, g.nj);
    ASSERT_GT(passing, 0.0);
    for (int i = g.i_bw + 1; i <= g.ni; ++i) {
        const double ratio = section_flux(*bw, i, 1, g.nj) / passing;
        EXPECT_LE(ratio, 1.005) << "column " << i;
        EXPECT_GE(ratio, 0.99) << "column " << i;
    }

    const double k = 2 * kPi / g.wavelength;
    const double xt = (g.i_bw - 0.5) * p.dx, yt = g.shadow * p.dx;
    const Array2<float>& hs_bw = bw->wave_solver_fields.hs_fwd;
    const Array2<float>& hs_open = open->wave_solver_fields.hs_fwd;
    auto kd = [&](int i, int j) { return static_cast<double>(hs_bw(i, j) / hs_open(i, j)); };
    double kd_max = 0, theory_max = 0, sq = 0;
    int n = 0;
    for (int i = g.i_bw + 1; i <= g.ni; ++i) {
        const double x = (i - 0.5) * p.dx;
        for (int j = 1; j <= g.nj; ++j) {
            const double y = (j - 0.5) * p.dx, t = theory_kd(k, x, y, xt, yt, w);
            kd_max = std::max(kd_max, kd(i, j));
            theory_max = std::max(theory_max, t);
            if (x - xt >= 2 * g.wavelength && std::fabs(y - yt) <= 2 * g.wavelength) {
                sq += (kd(i, j) - t) * (kd(i, j) - t);
                ++n;
            }
        }
    }
    EXPECT_LE(kd_max, theory_max + 0.03);
    EXPECT_LE(std::sqrt(sq / n), p.rms_bound);

    for (size_t q = 0; q < p.line_kd_kept.size(); ++q) {
        const int i = g.column_behind(static_cast<double>(q + 1), p.dx);
        const double line = 0.5 * (kd(i, g.shadow) + kd(i, g.shadow + 1));
        EXPECT_NEAR(line, p.line_kd_kept[q], 0.03) << q + 1 << " L behind";
    }
}

INSTANTIATE_TEST_SUITE_P(
    WaveDiffraction, BreakwaterShadow,
    ::testing::Values(
        ShadowCase{"one bin, 10 m cells", 10, 0}, ShadowCase{"one bin, 5 m cells", 5, 0},
        ShadowCase{"one bin, 20 m cells", 20, 0},
        ShadowCase{"one bin, akap 4, 10 m cells", 10, 0, 4, 0.16},
        ShadowCase{"10 degree spread, 10 m cells", 10, 10, 1, 0.075, {0.705, 0.705, 0.705, 0.706}},
        ShadowCase{"10 degree spread, 5 m cells", 5, 10, 1, 0.075, {0.706, 0.706, 0.706, 0.706}},
        ShadowCase{"10 degree spread, 20 m cells", 20, 10, 1, 0.075}),
    testing::NameFromWords());

// A mirror pair: a breakwater over rows 1-50 of a grid of 100 rows and one over rows 51-100, both
// one column thick at 1 L from the boundary. A swell symmetric about x (one bin along x, or spread
// by 10 degrees) sees the same geometry turned over, so each field is the other's mirror image,
// row j of the one equal to row 101 - j of the other within 0.001 m: the spreading into the shadow
// acts alike whether the sheltered neighbour lies below the lit row or above it.
TEST(WaveDiffraction, AMirrorPairOfBreakwatersGivesMirrorFields) {
    for (double sigma : {0.0, 10.0}) {
        SCOPED_TRACE(sigma == 0 ? "one bin" : "10 degree spread");
        const float dx = 10;
        const int ni = 60, nj = 100;
        const int i_bw =
            static_cast<int>(std::lround(2 * kPi / linear_wave_number(kFreq, kDepth) / dx)) + 1;
        const auto run = [&](bool low) {
            TempDir dir;
            write_text_file("options.std", "1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
            write_depth_file("dep.in", ni, nj, dx, [&](int i, int j) {
                return i == i_bw && (low ? j <= 50 : j >= 51) ? -1.0f : kDepth;
            });
            write_text_file("spec.in", swell_record(0.5f, bin_weights(sigma)));
            auto m = make_wave_model();
            capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
            return m;
        };
        const auto low = run(true), high = run(false);
        const Array2<float>& a = low->wave_solver_fields.hs_fwd;
        const Array2<float>& b = high->wave_solver_fields.hs_fwd;
        float worst = 0;
        for (int i = 1; i <= ni; ++i)
            for (int j = 1; j <= nj; ++j)
                worst = std::max(worst, std::fabs(a(i, j) - b(i, nj + 1 - j)));
        EXPECT_LE(worst, 0.001f);
        // The shadow holds waves: spreading reached it on both sides.
        EXPECT_GT(a(ni, 40), 0.05f);
        EXPECT_GT(b(ni, 61), 0.05f);
    }
}

}  // namespace
}  // namespace zan
