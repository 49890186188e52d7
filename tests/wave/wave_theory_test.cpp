// Whole wave cases against linear wave theory on grids the march merges (boundaries deeper than
// 10 m) and with currents: shoaling and refraction from deep boundaries, merged against unmerged
// marches, wave action conserved on a current, and waves stopped by an opposing current.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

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
using testing::spread_sea_record;
using testing::TempDir;
using testing::write_current_file;
using testing::write_depth_file;
using testing::write_text_file;

constexpr double kG = 9.806;
constexpr double kPi = 3.14159265358979;
constexpr int kBins = 35;  // 5 degree bins, bin b travelling at 5 b - 90 degrees

// One record of a narrow swell: all its energy between fp - 0.005 and fp + 0.005 Hz in the bin
// of direction dir_deg.
std::string narrow_swell(float fp, float hs, int dir_deg) {
    std::ostringstream s;
    s << "3 " << kBins << "\n"
      << free_real(fp - 0.005f) << " " << free_real(fp) << " " << free_real(fp + 0.005f) << "\n";
    s << "1 0.0 0.0 " << free_real(fp) << " 0.0\n";
    const double dtheta = 5.0 * kPi / 180.0;
    const double density = (hs / 4.0) * (hs / 4.0) / (dtheta * 0.005);
    const int bin = (dir_deg + 90) / 5;
    for (int f = 1; f <= 3; ++f) {
        for (int b = 1; b <= kBins; ++b)
            s << (f == 2 && b == bin ? free_real(static_cast<float>(density)) : "0.0") << " ";
        s << "\n";
    }
    return s.str();
}

double wave_number(double f, double h, double u = 0) {
    // (omega - k u)^2 = g k tanh(kh), the root of the waves travelling with u along them.
    const double w = 2 * kPi * f;
    double k = w * w / kG;
    for (int it = 0; it < 200; ++it) {
        const double t = std::tanh(k * h);
        const double a = w - k * u;
        const double fk = a * a - kG * k * t;
        const double dk = -2 * a * u - kG * t - kG * k * h * (1 - t * t);
        k -= fk / dk;
    }
    return k;
}
double group_velocity(double f, double h, double u = 0) {  // relative to the water
    const double k = wave_number(f, h, u);
    const double sigma = std::sqrt(kG * k * std::tanh(k * h));
    return 0.5 * sigma / k * (1 + 2 * k * h / std::sinh(2 * k * h));
}

struct Beach {
    float d0 = 30, slope = 0.01f, dx = 10, fp = 0.1f;
    int dir_deg = 0, nj = 5;
    bool merge = true;  // false: the same beach marched column by column
};

// Runs one record over a plane beach falling from d0 at column 1 to 2 m; returns the model.
std::unique_ptr<Model> run_beach(const Beach& b) {
    const int ni = static_cast<int>((b.d0 - 2) / (b.slope * b.dx)) + 1;
    const std::function<float(int, int)> depth = [&](int i, int) {
        return b.d0 - b.slope * b.dx * static_cast<float>(i - 1);
    };
    write_text_file("options.std", "1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
    write_depth_file("dep.in", ni, b.nj, b.dx, depth);
    write_text_file("spec.in", narrow_swell(b.fp, 0.5f, b.dir_deg));
    auto m = make_wave_model();
    capture_console([&] {
        set_up_wave_model(*m, RunMode::coupled);
        ASSERT_TRUE(start_wave_case(*m, RunMode::coupled, 1));
        prepare_wave_case(*m, RunMode::coupled);
        // The windless march merges every column deeper than 10 m unless told to stop merging.
        if (!b.merge) m->wave_column.march_stop_col = 1;
        compute_wave_case(*m);
    });
    return m;
}

// Largest relative departure of the marched heights along row j from shoaling and refraction
// by linear theory (Ks Kr from the boundary column, the direction by Snell's law), over the
// columns deeper than 3 m (shoreward the depth limit takes over), and the largest direction
// error in degrees.
struct TheoryFit {
    double height = 0, direction = 0;
};
TheoryFit fit_to_theory(const Model& m, double f, int dir_deg, int j) {
    const WaveGrid& g = m.wave_grid;
    const Array2<float>& hs = m.wave_solver_fields.hs_fwd;
    const double h0 = g.depth_work(1, j), th0 = dir_deg * kPi / 180;
    const double c0 = 2 * kPi * f / wave_number(f, h0);
    TheoryFit fit;
    for (int i = 2; i <= g.ni_work; ++i) {
        const double h = g.depth_work(i, j);
        if (h < 3) break;
        const double c = 2 * kPi * f / wave_number(f, h);
        const double th = std::asin(std::sin(th0) * c / c0);
        const double ks = std::sqrt(group_velocity(f, h0) / group_velocity(f, h));
        const double kr = std::sqrt(std::cos(th0) / std::cos(th));
        fit.height = std::max(fit.height, std::fabs(hs(i, j) / hs(1, j) / (ks * kr) - 1));
        fit.direction =
            std::max(fit.direction, std::fabs(m.wave_results.wave_dir(i, j) - th * 180 / kPi));
    }
    return fit;
}

TEST(WaveTheory, ShoalingFromDeepBoundariesFollowsEnergyFlux) {
    for (float d0 : {20.0f, 30.0f, 50.0f}) {
        for (float t : {6.0f, 10.0f, 14.0f}) {
            SCOPED_TRACE("boundary " + std::to_string(d0) + " m, T " + std::to_string(t) + " s");
            TempDir dir;
            Beach b;
            b.d0 = d0;
            b.fp = 1 / t;
            const TheoryFit fit = fit_to_theory(*run_beach(b), b.fp, 0, 2);
            EXPECT_LT(fit.height, 0.02);
        }
    }
}

TEST(WaveTheory, RefractionFromDeepBoundariesFollowsSnell) {
    for (float d0 : {20.0f, 50.0f}) {
        for (float t : {6.0f, 14.0f}) {
            SCOPED_TRACE("boundary " + std::to_string(d0) + " m, T " + std::to_string(t) + " s");
            TempDir dir;
            Beach b;
            b.d0 = d0;
            b.fp = 1 / t;
            b.dir_deg = 30;
            b.slope = 0.02f;
            b.nj = 60;
            // far from both side rows along the whole ray
            const TheoryFit fit = fit_to_theory(*run_beach(b), b.fp, 30, 40);
            EXPECT_LT(fit.direction, 2.0);
            EXPECT_LT(fit.height, 0.04);
        }
    }
}

TEST(WaveTheory, MergedAndColumnByColumnMarchesAgree) {
    for (float t : {8.0f, 12.0f}) {
        SCOPED_TRACE("T " + std::to_string(t) + " s");
        TempDir dir;
        Beach b;
        b.d0 = 40;
        b.fp = 1 / t;
        auto merged = run_beach(b);
        b.merge = false;
        auto single = run_beach(b);
        const Array2<float>& hm = merged->wave_solver_fields.hs_fwd;
        const Array2<float>& hu = single->wave_solver_fields.hs_fwd;
        double worst = 0;
        for (int i = 1; i <= merged->wave_grid.ni_work; ++i)
            if (merged->wave_grid.depth_work(i, 2) >= 3)
                worst = std::max(worst, std::fabs(double(hm(i, 2)) / hu(i, 2) - 1));
        EXPECT_LT(worst, 0.01);
    }
}

// A flat bottom of depth h, 5 rows of cells of dx (10 m unless given), with a current u_of(i)
// along the march in column i; normal incidence, a narrow swell of 0.5 m unless the spectrum
// file's text is given.
std::unique_ptr<Model> run_on_current_profile(float h, float fp, int ni,
                                              const std::function<float(int)>& u_of,
                                              const std::string& spectrum = "", float dx = 10) {
    const int nj = 5;
    write_text_file("options.std", "1 1 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
    write_depth_file("dep.in", ni, nj, dx, [&](int, int) { return h; });
    write_current_file("current.in", ni, nj, [&](int i, int) { return u_of(i); });
    write_text_file("spec.in", spectrum.empty() ? narrow_swell(fp, 0.5f, 0) : spectrum);
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    return m;
}

// A current growing linearly from 0 at column 1 to u_max at column ramp + 1, holding beyond.
float ramp_current(float u_max, int ramp, int i) {
    return u_max * std::min(1.0f, static_cast<float>(i - 1) / ramp);
}
std::unique_ptr<Model> run_on_current(float h, float fp, float u_max, int ni, int ramp) {
    return run_on_current_profile(h, fp, ni, [=](int i) { return ramp_current(u_max, ramp, i); });
}

// H / H0 from wave action conservation, (Cg + U) E / sigma constant, with the Doppler-shifted
// dispersion (omega = sigma + k U) and U = 0 at the boundary.
double action_conserving_ratio(double f, double h, double u) {
    const double omega = 2 * kPi * f;
    const double k = wave_number(f, h, u);
    const double sigma = omega - k * u;
    const double cg0 = group_velocity(f, h), cg = group_velocity(f, h, u);
    return std::sqrt(sigma / omega * cg0 / (cg + u));
}

TEST(WaveTheory, WaveActionIsConservedOnACurrent) {
    const struct {
        float t, u;
    } cases[] = {{6, -1.0f}, {6, -1.5f}, {8, 1.5f}, {10, -1.0f}, {6, 0.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("T " + std::to_string(c.t) + " s, U " + std::to_string(c.u) + " m/s");
        TempDir dir;
        const float h = 8;
        auto m = run_on_current(h, 1 / c.t, c.u, 70, 30);
        const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
        const double expected = action_conserving_ratio(1 / c.t, h, c.u);
        for (int i = 35; i <= 70; i += 5)
            EXPECT_NEAR(hs(i, 3) / hs(1, 3), expected, 0.02 * expected) << "column " << i;
        for (int i = 1; i <= 70; ++i) EXPECT_EQ(m->wave_results.break_index(i, 3), 0) << i;
    }
}

TEST(WaveTheory, AnOpposingCurrentBeyondBlockingStopsTheWaves) {
    // 6 s waves on 8 m are blocked by about -2.4 m/s; -3 m/s stops them.
    TempDir dir;
    auto m = run_on_current(8, 1.0f / 6, -3.0f, 70, 30);
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    // Where the waves are stopped the cell counts as breaking: the first column whose height
    // falls below a tenth of the incident one is flagged, and none before the current reaches
    // blocking strength (-2.4 m/s at column 25).
    int stop_col = 0;
    for (int i = 2; i <= 70 && stop_col == 0; ++i)
        if (hs(i, 3) < 0.1f * hs(1, 3)) stop_col = i;
    ASSERT_GT(stop_col, 20);
    EXPECT_EQ(m->wave_results.break_index(stop_col, 3), 1);
    for (int i = 2; i <= 20; ++i) EXPECT_EQ(m->wave_results.break_index(i, 3), 0) << i;
    for (int i = 40; i <= 70; i += 5) {
        EXPECT_LT(hs(i, 3), 0.1f * hs(1, 3)) << "column " << i;
        EXPECT_TRUE(std::isfinite(hs(i, 3)));
    }
}

// The opposing current that blocks waves of frequency f in depth h: the absolute frequency
// sigma(k) + k U has its least value, sigma - k cg, at the blocking wave number, where U = -cg.
float blocking_current(double f, double h) {
    const auto sigma = [&](double k) { return std::sqrt(kG * k * std::tanh(k * h)); };
    const auto cg = [&](double k) {
        return 0.5 * sigma(k) / k * (1 + 2 * k * h / std::sinh(2 * k * h));
    };
    double lo = 1e-3, hi = 10;
    for (int it = 0; it < 100; ++it) {
        const double k = (lo + hi) / 2;
        (sigma(k) - k * cg(k) < 2 * kPi * f ? lo : hi) = k;
    }
    return static_cast<float>(-cg(lo));
}

// Currents over a bottom deeper than 10 m, where a march without current merges its steps: a
// current that grows along the march (ramp, columns 1 to 31) or fills a band (columns 11 to 30,
// none before or after it) is met column by column. On the ramp and inside the band the height
// follows wave action conservation, behind the band it is the incident one again; a current
// beyond blocking stops the waves, and the cell where they stop is a breaking cell.
struct DeepCurrentCase {
    const char* what;
    float h, t, u;
    bool band;    // the current fills columns 11 to 30 only (else the ramp)
    bool blocks;  // u is beyond the blocking current of the waves
};

class CurrentOverDeepWater : public ::testing::TestWithParam<DeepCurrentCase> {};

TEST_P(CurrentOverDeepWater, IsMetColumnByColumn) {
    const DeepCurrentCase& c = GetParam();
    TempDir dir;
    const int ni = c.band ? 60 : 70;
    const std::function<float(int)> u_of = [=](int i) {
        if (c.band) return i >= 11 && i <= 30 ? c.u : 0.0f;
        return ramp_current(c.u, 30, i);
    };
    auto m = run_on_current_profile(c.h, 1 / c.t, ni, u_of);
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    const Array2<int>& brk = m->wave_results.break_index;
    const int j = 3;
    const double h0 = hs(1, j);
    if (c.blocks) {
        int stop_col = 0;
        for (int i = 2; i <= ni && stop_col == 0; ++i)
            if (hs(i, j) < 0.1f * h0) stop_col = i;
        // The waves stop at the first column whose current is beyond blocking (or one before
        // it, where the solve already sees that column at its downstream corners).
        const float u_block = blocking_current(1 / c.t, c.h);
        int first_blocking = 0;
        for (int i = 1; i <= ni && first_blocking == 0; ++i)
            if (u_of(i) <= u_block) first_blocking = i;
        EXPECT_GE(stop_col, first_blocking - 1);
        EXPECT_LE(stop_col, first_blocking);
        EXPECT_EQ(brk(stop_col, j), 1);
        for (int i = 2; i < std::min(stop_col, 20); ++i) EXPECT_EQ(brk(i, j), 0) << i;
        for (int i = stop_col + 1; i <= ni; ++i) EXPECT_LT(hs(i, j), 0.1f * h0) << "column " << i;
        return;
    }
    const double on_current = action_conserving_ratio(1 / c.t, c.h, c.u);
    const int first = c.band ? 12 : 35, last = c.band ? 29 : ni;
    for (int i = first; i <= last; ++i)
        EXPECT_NEAR(hs(i, j) / h0, on_current, 0.02 * on_current) << "column " << i;
    if (c.band) {
        for (int i = 2; i <= 9; ++i) EXPECT_NEAR(hs(i, j) / h0, 1.0, 0.02) << "column " << i;
        for (int i = 31; i <= ni; ++i) EXPECT_NEAR(hs(i, j) / h0, 1.0, 0.02) << "column " << i;
    }
    for (int i = 1; i <= ni; ++i) EXPECT_EQ(brk(i, j), 0) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Currents, CurrentOverDeepWater,
    ::testing::Values(
        DeepCurrentCase{"ramp to -1 m/s on 15 m, T 6 s", 15, 6, -1.0f, false, false},
        DeepCurrentCase{"ramp to 1.5 m/s on 12 m, T 8 s", 12, 8, 1.5f, false, false},
        DeepCurrentCase{"ramp to -1.5 m/s on 20 m, T 10 s", 20, 10, -1.5f, false, false},
        DeepCurrentCase{"ramp to -3 m/s on 12 m, T 6 s, blocking", 12, 6, -3.0f, false, true},
        DeepCurrentCase{"band of -1 m/s on 15 m, T 8 s", 15, 8, -1.0f, true, false},
        DeepCurrentCase{"band of 0.8 m/s on 12 m, T 6 s", 12, 6, 0.8f, true, false},
        DeepCurrentCase{"band of -3 m/s on 15 m, T 6 s, blocking", 15, 6, -3.0f, true, true}),
    testing::NameFromWords());

// One record of a sea of height hs and peak period tp, 0.05 to 0.25 Hz by 0.01 Hz: a JONSWAP
// shape of peak enhancement gamma, spread as cos^n about the march direction.
std::string sea_record(float hs, float tp, double gamma, int n) {
    const int nf = 21;
    const double fp = 1.0 / tp, df = 0.01;
    std::vector<double> freqs(nf), s_f(nf);
    for (int k = 0; k < nf; ++k) {
        const double f = 0.05 + df * k, width = f <= fp ? 0.07 : 0.09;
        const double peak = std::exp(-(f - fp) * (f - fp) / (2 * width * width * fp * fp));
        freqs[k] = f;
        s_f[k] = std::pow(f, -5) * std::exp(-1.25 * std::pow(fp / f, 4)) * std::pow(gamma, peak);
    }
    return spread_sea_record(hs, fp, freqs, s_f, std::vector<double>(nf, df), n);
}

// A current switched on within one column (column 11 on, none before it) against the same
// current reached over 20 columns (columns 11 to 30), on a flat bed of depth h and cells of dx,
// for a swell of one frequency (10 s), a narrow sea (JONSWAP gamma 3.3, cos^20) and a broad one
// (gamma 1, cos^2), Tp 10 s: wave action is carried across the step as across the ramp, so the
// heights beyond both (column 38) agree within 2 %. Across the step the swell follows wave action
// conservation, (Cg + U) E / sigma the same in front of the step and behind it, within 2 %
// (three columns on either side, where friction has taken nothing yet).
//
// Seas that a current of -2.5 m/s brings within one direction bin of blocking are not rows here:
// the ramp is no reference for them. Their frequencies of 0.15-0.16 Hz are blocked near the march
// direction and pass a few degrees off it, where the action's speed along the march,
// Cg cos(theta) + U, is close to 0 and the energy of a bin grows without bound. Along a ramp the
// current turns the waves towards the march direction column by column, and the first-order
// turning between 5 degree bins holds action in the bins next to the blocked ones that the exact
// rays (the wave number across the march conserved) carry into blocking: the ramp's height grows
// with the number of columns the current takes to build up, where the exact answer does not
// depend on it (broad sea on 10 m without friction: 3.61 m for a step, 3.72 m over 20 columns,
// 3.77 m over 80; the exact action flux 3.58 m; over 20 columns 3.0 % above the step with
// friction, 1.3 % with bins of 3.5 degrees; on 4 m the ramp ends 8-15 % above the exact action
// flux without friction, and friction, which takes most from the slow action near blocking, takes
// most of that again). The step follows the exact action flux there (CurrentStepNearBlocking
// below). A narrow sea on 6 m is held at the depth limit 0.64 h behind both, and the friction of
// the longer stretch at that height behind the step leaves it 2.5 % lower on 80 m cells.
enum class SeaKind { one_frequency, narrow, broad };

struct CurrentStepCase {
    const char* what;
    SeaKind sea;
    float h, u, dx, hs;
};

class CurrentStep : public ::testing::TestWithParam<CurrentStepCase> {};

TEST_P(CurrentStep, CarriesWaveActionAsTheSameCurrentReachedGradually) {
    const CurrentStepCase& c = GetParam();
    const int ni = 40, start = 11, ramp = 20;
    const float fp = 0.1f;
    std::string spectrum;
    switch (c.sea) {
        case SeaKind::one_frequency:
            spectrum = narrow_swell(fp, c.hs, 0);
            break;
        case SeaKind::narrow:
            spectrum = sea_record(c.hs, 1 / fp, 3.3, 20);
            break;
        case SeaKind::broad:
            spectrum = sea_record(c.hs, 1 / fp, 1.0, 2);
            break;
    }
    const std::function<float(int)> step = [&](int i) { return i >= start ? c.u : 0.0f; };
    const std::function<float(int)> gradual = [&](int i) {
        return c.u * std::clamp(static_cast<float>(i - start + 1) / ramp, 0.0f, 1.0f);
    };
    std::unique_ptr<Model> on_step, on_ramp;
    {
        TempDir dir;
        on_step = run_on_current_profile(c.h, fp, ni, step, spectrum, c.dx);
    }
    {
        TempDir dir;
        on_ramp = run_on_current_profile(c.h, fp, ni, gradual, spectrum, c.dx);
    }
    const Array2<float>& hs = on_step->wave_solver_fields.hs_fwd;
    const Array2<float>& hr = on_ramp->wave_solver_fields.hs_fwd;
    const int j = 3, i = ni - 2;
    ASSERT_GT(hr(i, j), 0.1f);
    EXPECT_NEAR(hs(i, j) / hr(i, j), 1.0, 0.02)
        << "step " << hs(i, j) << " m, ramp " << hr(i, j) << " m";
    if (c.sea == SeaKind::one_frequency) {
        const double across = hs(start + 2, j) / hs(start - 3, j);
        const double theory = action_conserving_ratio(fp, c.h, c.u);
        EXPECT_NEAR(across, theory, 0.02 * theory);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Currents, CurrentStep,
    ::testing::Values(
        CurrentStepCase{"swell, -2 m/s on 6 m, 20 m cells", SeaKind::one_frequency, 6, -2, 20, 2},
        CurrentStepCase{"swell, -1.25 m/s on 4 m, 5 m cells", SeaKind::one_frequency, 4, -1.25f, 5,
                        1},
        CurrentStepCase{"swell, -2.5 m/s on 10 m, 80 m cells", SeaKind::one_frequency, 10, -2.5f,
                        80, 2},
        CurrentStepCase{"swell, -1.5 m/s on 6 m, 5 m cells", SeaKind::one_frequency, 6, -1.5f, 5,
                        2},
        CurrentStepCase{"swell, 2.5 m/s on 4 m, 20 m cells", SeaKind::one_frequency, 4, 2.5f, 20,
                        1},
        CurrentStepCase{"narrow sea, -2 m/s on 6 m, 20 m cells", SeaKind::narrow, 6, -2, 20, 2},
        CurrentStepCase{"narrow sea, -1.5 m/s on 10 m, 80 m cells", SeaKind::narrow, 10, -1.5f, 80,
                        2},
        CurrentStepCase{"narrow sea, 2 m/s on 10 m, 5 m cells", SeaKind::narrow, 10, 2, 5, 2},
        CurrentStepCase{"broad sea, -2 m/s on 4 m, 5 m cells", SeaKind::broad, 4, -2, 5, 1},
        CurrentStepCase{"broad sea, -1.5 m/s on 6 m, 80 m cells", SeaKind::broad, 6, -1.5f, 80, 2},
        CurrentStepCase{"broad sea, 1 m/s on 10 m, 20 m cells", SeaKind::broad, 10, 1, 20, 2}),
    testing::NameFromWords());

// The exact steady answer to a current u along the march that varies only along it: every
// component keeps its absolute frequency omega and its wave number across the march
// ky = k0 sin(theta0), and carries its action flux (Cg kx / k + u) E / sigma unchanged. kx is the
// root of sigma(sqrt(kx^2 + ky^2)) + u kx = omega on which the action advances (G rising through
// 0); none where the current blocks the component. Returns the factor by which the energy of a
// component of direction theta0 in still water grows, 0 where it is blocked.
double exact_energy_gain(double f, double theta0, double h, double u) {
    const double omega = 2 * kPi * f;
    const auto sigma = [&](double k) { return std::sqrt(kG * k * std::tanh(k * h)); };
    const auto cg = [&](double k) {
        const double x = std::min(2 * k * h, 700.0);
        return 0.5 * sigma(k) / k * (1 + x / std::sinh(x));
    };
    const double k0 = wave_number(f, h);
    const double ky = k0 * std::sin(theta0);
    const auto g_of = [&](double kx) { return sigma(std::hypot(kx, ky)) + u * kx - omega; };
    const double k_max = 10 * omega * omega / kG + 10 / h;
    const int n = 4000;
    double lo = 0, g_lo = g_of(1e-9);
    for (int i = 1; i <= n; ++i) {
        const double kx = k_max * i / n, g_kx = g_of(kx);
        if (g_lo < 0 && g_kx >= 0) {
            double hi = kx;
            for (int it = 0; it < 80; ++it) {
                const double mid = (lo + hi) / 2;
                (g_of(mid) < 0 ? lo : hi) = mid;
            }
            const double k = std::hypot(hi, ky);
            const double vx = cg(k) * hi / k + u;
            if (!(vx > 0)) return 0;
            return sigma(k) / omega * cg(k0) * std::cos(theta0) / vx;
        }
        lo = kx;
        g_lo = g_kx;
    }
    return 0;
}

// Seas that an opposing current of -2.5 m/s switched on within one column brings close to
// blocking (a share of them blocked, the rest passing a few degrees off the march direction with
// a speed along the march close to 0): behind the step the height is that of the exact action
// flux of every direction and frequency of the sea in front of it (exact_energy_gain, from the
// spectrum the same grid leaves without a current), within 2 %. The reference holds the friction
// of still water only: the slow action near blocking spends longer over the bed and loses more
// (a broad sea on 4 m, 1 m high, ends 2.4 % below it on 5 m cells and 8 % on 80 m cells, 0.4 %
// without friction), so the rows are kept where friction takes little.
struct NearBlockingCase {
    const char* what;
    SeaKind sea;
    float h, dx, hs;
};

class CurrentStepNearBlocking : public ::testing::TestWithParam<NearBlockingCase> {};

TEST_P(CurrentStepNearBlocking, CarriesTheExactActionFluxOfEveryDirection) {
    const NearBlockingCase& c = GetParam();
    const int ni = 40, start = 11;
    const float fp = 0.1f, u = -2.5f;
    const std::string spectrum = c.sea == SeaKind::narrow ? sea_record(c.hs, 1 / fp, 3.3, 20)
                                                          : sea_record(c.hs, 1 / fp, 1.0, 2);
    std::unique_ptr<Model> still, on_step;
    {
        TempDir dir;
        still = run_on_current_profile(
            c.h, fp, ni, [](int) { return 0.0f; }, spectrum, c.dx);
    }
    {
        TempDir dir;
        on_step = run_on_current_profile(
            c.h, fp, ni, [&](int i) { return i >= start ? u : 0.0f; }, spectrum, c.dx);
    }
    // The spectra left in the last column of either run.
    const WaveSpectralBins& bins = still->wave_bins;
    const int j = 3;
    double exact = 0;
    for (int f = 1; f <= bins.nf; ++f)
        for (int b = bins.idir_first; b <= bins.idir_last; ++b)
            exact += still->wave_column.ecol(j, f, b) *
                     exact_energy_gain(bins.freq(f), bins.theta(b), c.h, u);
    const double hs_exact = 4 * std::sqrt(exact);
    const double hs_step = on_step->wave_solver_fields.hs_fwd(ni, j);
    EXPECT_NEAR(hs_step / hs_exact, 1.0, 0.02)
        << "step " << hs_step << " m, exact action flux " << hs_exact << " m";
}

INSTANTIATE_TEST_SUITE_P(
    Currents, CurrentStepNearBlocking,
    ::testing::Values(NearBlockingCase{"broad sea on 10 m, 20 m cells", SeaKind::broad, 10, 20, 2},
                      NearBlockingCase{"broad sea on 10 m, 80 m cells", SeaKind::broad, 10, 80, 2},
                      NearBlockingCase{"narrow sea on 4 m, 20 m cells", SeaKind::narrow, 4, 20, 1}),
    testing::NameFromWords());

// A spectrum of frequencies f_lo..f_hi (steps of 0.05 Hz) of one density, spread as cos^2 about
// the march direction, and a uniform current of the given speed and direction over a flat bed:
// nothing changes along the march, so every column keeps the incident height, whatever the
// current's direction to the waves (the short waves start their wave-number iteration beyond
// kh = 30). The frequencies stay below the ones the current blocks.
struct UniformCurrentCase {
    const char* what;
    float h, f_lo, f_hi, speed;
    int dir_deg;  // the current's direction from the march direction
};

class UniformCurrentOverDeepWater : public ::testing::TestWithParam<UniformCurrentCase> {};

TEST_P(UniformCurrentOverDeepWater, KeepsTheIncidentHeightAlongTheMarch) {
    const UniformCurrentCase& c = GetParam();
    TempDir dir;
    const int ni = 30, nj = 21, nf = static_cast<int>(std::lround((c.f_hi - c.f_lo) / 0.05f)) + 1;
    std::ostringstream spec;
    spec << nf << " " << kBins << "\n";
    for (int f = 0; f < nf; ++f) spec << free_real(c.f_lo + 0.05f * static_cast<float>(f)) << " ";
    spec << "\n1 0.0 0.0 " << free_real(c.f_lo) << " 0.0\n";
    for (int f = 0; f < nf; ++f) {
        for (int b = 1; b <= kBins; ++b) {
            const double a = (5.0 * b - 90) * kPi / 180;
            spec << free_real(static_cast<float>(0.02 * std::cos(a) * std::cos(a))) << " ";
        }
        spec << "\n";
    }
    write_text_file("spec.in", spec.str());
    write_depth_file("dep.in", ni, nj, 10, [&](int, int) { return c.h; });
    const float a = static_cast<float>(c.dir_deg * kPi / 180);
    const float u = c.speed * std::cos(a), v = c.speed * std::sin(a);
    write_current_file(
        "current.in", ni, nj, [&](int, int) { return u; }, [&](int, int) { return v; });
    write_text_file("options.std", "1 1 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    const double incident = m->wave_case.hs_input;
    ASSERT_GT(incident, 0.1);
    for (int i = 1; i <= ni; ++i)
        for (int j = 9; j <= 13; ++j)
            EXPECT_NEAR(hs(i, j), incident, 0.01 * incident) << "column " << i << ", row " << j;
}

INSTANTIATE_TEST_SUITE_P(
    Currents, UniformCurrentOverDeepWater,
    ::testing::Values(
        UniformCurrentCase{"0.1 m/s across 40 m, 0.3 to 0.6 Hz", 40, 0.3f, 0.6f, 0.1f, 90},
        UniformCurrentCase{"0.1 m/s against on 40 m, 0.3 to 0.6 Hz", 40, 0.3f, 0.6f, 0.1f, 180},
        UniformCurrentCase{"0.1 m/s along on 40 m, 0.3 to 0.6 Hz", 40, 0.3f, 0.6f, 0.1f, 0},
        UniformCurrentCase{"0.3 m/s at 135 degrees on 60 m, 0.3 to 0.6 Hz", 60, 0.3f, 0.6f, 0.3f,
                           135},
        UniformCurrentCase{"0.5 m/s at 240 degrees on 25 m, 0.1 to 0.4 Hz", 25, 0.1f, 0.4f, 0.5f,
                           240},
        UniformCurrentCase{"0.2 m/s at 300 degrees on 10 m, 0.05 to 0.3 Hz", 10, 0.05f, 0.3f, 0.2f,
                           300},
        UniformCurrentCase{"0.1 m/s against on 60 m, 0.7 to 1 Hz", 60, 0.7f, 1.0f, 0.1f, 180},
        UniformCurrentCase{"0.25 m/s at 45 degrees on 30 m, 0.6 to 1 Hz", 30, 0.6f, 1.0f, 0.25f,
                           45}),
    testing::NameFromWords());

}  // namespace
}  // namespace zan

namespace zan {
namespace {

// A barred beach (a bar crest 2 m high at 45 % of the way, the bed from 6 m deep to 1 m above the
// datum, 395 m long) under a 1 m, 8 s swell, with each breaking formula, on cells of 5 m and of
// 2.5 m: a cell is a breaking cell wherever the waves lose energy flux there. Every wet cell that
// loses more than 3 % of the flux reaching it is flagged, and none is flagged seaward of the first
// cell that loses 1 %. The flux is the linear H^2 Cg along the row (normal incidence) through the
// cell's downstream face, Cg at the mean depth of the two cells the face divides: the march carries
// a cell's height out through that face, so the flux reaching cell i is the one leaving cell i - 1.
// (Taken at the cell centres the flux would show a loss where none is: just behind the crest the
// bed deepens by a fifth over one cell, and the centre's Cg is 5 % below the face's.)
struct BarCase {
    const char* what;
    int iwvbk;
    float dx;
};

class BarredBeachBreaking : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarredBeachBreaking, FlagsEveryCellThatLosesFlux) {
    const BarCase& c = GetParam();
    TempDir dir;
    const int ni = static_cast<int>(std::lround(395 / c.dx)) + 1, nj = 5;
    const auto depth = [&](int i) {
        const float x = static_cast<float>(i - 1) / static_cast<float>(ni - 1);
        return 6.0f - 7.0f * x - 2.0f * std::exp(-std::pow((x - 0.45f) / 0.06f, 2.0f));
    };
    write_text_file("options.std", "1 0 1 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 " +
                                       std::to_string(c.iwvbk) + " 0 0 0 0 1\n");
    write_depth_file("dep.in", ni, nj, c.dx, [&](int i, int) { return depth(i); });
    write_text_file("spec.in", narrow_swell(0.125f, 1.0f, 0));
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    const Array2<int>& brk = m->wave_results.break_index;
    const int j = 3;
    // Flux out of cell i through its downstream face (at the cell's own depth where that face is
    // the grid's edge or the shore).
    const auto flux_out = [&](int i) {
        const float h_face =
            i < ni && depth(i + 1) >= 0.01f ? (depth(i) + depth(i + 1)) / 2 : depth(i);
        return hs(i, j) * hs(i, j) * group_velocity(0.125, h_face);
    };
    int first_loss = 0, n_losing = 0;
    for (int i = 2; i <= ni && depth(i) >= 0.01f; ++i) {
        const double loss = 1 - flux_out(i) / flux_out(i - 1);
        if (loss > 0.01 && first_loss == 0) first_loss = i;
        if (loss > 0.03) {
            ++n_losing;
            EXPECT_EQ(brk(i, j), 1)
                << "column " << i << " loses " << loss << ", H/h " << hs(i, j) / depth(i);
        }
    }
    ASSERT_GT(first_loss, 0);
    EXPECT_GE(n_losing, 3);
    for (int i = 1; i < first_loss; ++i) EXPECT_EQ(brk(i, j), 0) << "column " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, BarredBeachBreaking,
    ::testing::Values(BarCase{"Goda iwvbk 0", 0, 5}, BarCase{"Miche iwvbk 1", 1, 5},
                      BarCase{"Battjes Janssen iwvbk 2", 2, 5}, BarCase{"bore iwvbk 3", 3, 5},
                      BarCase{"Goda iwvbk 0 on 2.5 m cells", 0, 2.5f},
                      BarCase{"Miche iwvbk 1 on 2.5 m cells", 1, 2.5f},
                      BarCase{"Battjes Janssen iwvbk 2 on 2.5 m cells", 2, 2.5f},
                      BarCase{"bore iwvbk 3 on 2.5 m cells", 3, 2.5f}),
    testing::NameFromWords());

}  // namespace
}  // namespace zan
