// Dispersion with current against the exact roots of linear theory, and the strip kinematics.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "wave_solver/column_fixture.h"
#include "wave_solver/dispersion.h"

namespace zan {
namespace {

constexpr double g = 9.806;

// Exact root k of (omega - un k)^2 = g k tanh(kh): the smallest positive root, found by a
// geometric scan for the first sign change and bisection.
double exact_wave_number(double omega, double h, double un) {
    auto f = [&](double k) {
        const double s = omega - un * k;
        return s * s - g * k * std::tanh(k * h);
    };
    double lo = 1e-6, hi = lo;
    while (f(hi) > 0 && hi < 100) {
        lo = hi;
        hi *= 1.01;
    }
    for (int it = 0; it < 200; ++it) {
        const double mid = 0.5 * (lo + hi);
        if (f(mid) > 0)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

TEST(Dispersion, WithoutCurrentTheWaveNumberIsWithinOnePercentOfLinearTheory) {
    const float h = 10;
    for (double kh : {0.05, 0.1, 0.3, 0.7, 1.0, 2.0, 3.0, 5.0, 10.0}) {
        SCOPED_TRACE(kh);
        const double k = kh / h;
        const double omega = std::sqrt(g * k * std::tanh(kh));
        const WaveKinematics w =
            solve_dispersion_with_current(0.3f, h, 0, 0, static_cast<float>(omega));
        EXPECT_NEAR(w.k, k, 0.01 * k);
        EXPECT_NEAR(w.sigma, omega, 0.01 * omega);
        EXPECT_NEAR(w.c, omega / k, 0.01 * omega / k);
        const double n = 0.5 + kh / std::sinh(std::min(2 * kh, 10.0));
        EXPECT_NEAR(w.cg, n * omega / k, 0.01 * n * omega / k);
    }
}

TEST(Dispersion, CurrentsAlongAndAgainstTheWavesGiveTheExactDopplerShiftedRoot) {
    const float h = 10, omega = 6.2831855f * 0.1f;
    const float k_still = solve_dispersion_with_current(0, h, 0, 0, omega).k;
    struct Case {
        float theta, u, v;
        double un_effective;  // current along the waves that the root must satisfy
    };
    // Following and opposing 1 m/s at full strength; a current 30 degrees off the opposing
    // direction acts with its component along the waves.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 1.0},
        {0.0f, -1.0f, 0.0f, -1.0},
        {0.5f, 0.5f * std::cos(0.5f), 0.5f * std::sin(0.5f), 0.5},
        {0.0f, -std::cos(0.5235988f), std::sin(0.5235988f), -std::cos(0.5235988)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        const WaveKinematics w = solve_dispersion_with_current(c.theta, h, c.u, c.v, omega);
        EXPECT_FALSE(w.blocked);
        const double k = exact_wave_number(omega, h, c.un_effective);
        EXPECT_NEAR(w.k, k, 1e-4 * k);
        EXPECT_NEAR(w.sigma, std::sqrt(g * k * std::tanh(k * h)), 1e-4 * omega);
        if (c.un_effective > 0) {
            EXPECT_LT(w.k, k_still);
        } else {
            EXPECT_GT(w.k, k_still);
        }
    }
}

TEST(Dispersion, WeakCrossingAndBlockingCurrentsTakeTheExplicitRootOrTheFallback) {
    const float h = 10, omega = 6.2831855f * 0.1f;
    const DepthKinematics d = depth_kinematics(h, omega);
    // A weak (0.04 m/s) current: the explicit root, no iteration, and sigma from it differs
    // slightly from omega.
    const WaveKinematics weak = solve_dispersion_with_current(0, h, 0.04f, 0, omega);
    EXPECT_EQ(weak.k, d.k0);
    EXPECT_EQ(weak.sigma, d.still.sigma);
    EXPECT_NE(weak.sigma, omega);
    // A current across the waves (90 degrees) shifts nothing: the root of the relation itself,
    // sigma = omega; at 70 degrees its component along the waves shifts sigma by Un k.
    const WaveKinematics across = solve_dispersion_with_current(0, h, 0, 2, omega);
    EXPECT_NEAR(across.sigma, omega, 1e-5f * omega);
    EXPECT_NEAR(across.sigma * across.sigma, 9.806f * across.k * std::tanh(across.k * h),
                1e-4f * omega * omega);
    const float th = 70 * 3.1415927f / 180;
    const WaveKinematics oblique = solve_dispersion_with_current(th, h, -2, 0, omega);
    EXPECT_NEAR(oblique.sigma - 2 * std::cos(th) * oblique.k, omega, 1e-4f * omega);
    EXPECT_GT(oblique.k, across.k);  // against the current the waves shorten
    // A strong opposing current in deep water blocks short waves: the no-current answer,
    // marked blocked; the same current along the waves does not block them.
    const float omega_short = 6.2831855f * 0.5f;
    const WaveKinematics w = solve_dispersion_with_current(0, 50, -4, 0, omega_short);
    const DepthKinematics ds = depth_kinematics(50, omega_short);
    EXPECT_TRUE(w.blocked);
    EXPECT_FALSE(solve_dispersion_with_current(0, 50, 4, 0, omega_short).blocked);
    EXPECT_EQ(w.sigma, omega_short);
    EXPECT_EQ(w.k, ds.k0);
    EXPECT_FLOAT_EQ(w.c, omega_short / ds.k0);
}

// Whether (omega - un k)^2 = g k tanh(kh) has a root on the branch of waves that advance:
// sigma(k) + un k rises to its greatest value where Cg = -un (the blocking point) and has a root
// when that value reaches omega. A current along the waves never blocks.
bool advancing_root_exists(double omega, double h, double un) {
    if (un >= 0) return true;
    auto sigma = [&](double k) { return std::sqrt(g * k * std::tanh(k * h)); };
    auto cg = [&](double k) {
        const double kh = k * h;
        return sigma(k) / k * (0.5 + (kh > 300 ? 0.0 : kh / std::sinh(2 * kh)));
    };
    double lo = 1e-8, hi = 1e4;  // cg falls with k: bisect for cg = -un
    for (int it = 0; it < 200; ++it) {
        const double mid = std::sqrt(lo * hi);
        (cg(mid) > -un ? lo : hi) = mid;
    }
    return sigma(lo) + un * lo >= omega;
}

// Small currents in deep and intermediate water, in every direction to the waves: the wave
// number is the Doppler-shifted root wherever one exists (the iteration starts beyond kh = 30 at
// the upper frequencies), and the waves count as blocked only where none does.
TEST(Dispersion, SmallCurrentsInEveryDirectionGiveTheDopplerRootAndBlockOnlyWithoutOne) {
    int blocked_cases = 0, cases = 0;
    for (float h : {10.0f, 25.0f, 40.0f, 60.0f}) {
        for (float fq : {0.05f, 0.1f, 0.2f, 0.3f, 0.45f, 0.6f, 0.8f, 1.0f}) {
            for (float speed : {0.1f, 0.25f, 0.5f}) {
                for (int deg = 0; deg < 360; deg += 15) {
                    const float a = static_cast<float>(deg) * 3.1415927f / 180;
                    const float theta = 0.4f;  // the wave direction; the current at a to it
                    const float u = speed * std::cos(theta + a), v = speed * std::sin(theta + a);
                    const float omega = 6.2831855f * fq;
                    const double un = double(u) * std::cos(theta) + double(v) * std::sin(theta);
                    SCOPED_TRACE(std::to_string(h) + " m, " + std::to_string(fq) + " Hz, " +
                                 std::to_string(speed) + " m/s at " + std::to_string(deg));
                    const WaveKinematics w = solve_dispersion_with_current(theta, h, u, v, omega);
                    ++cases;
                    if (!advancing_root_exists(omega, h, un)) {
                        ++blocked_cases;
                        EXPECT_TRUE(w.blocked);
                        continue;
                    }
                    ASSERT_FALSE(w.blocked);
                    const double k = exact_wave_number(omega, h, un);
                    EXPECT_NEAR(w.k, k, 2e-5 * k + 1e-7);
                    EXPECT_NEAR(w.sigma, omega - un * k, 1e-4 * omega);
                    EXPECT_GT(w.cg + un, 0);
                }
            }
        }
    }
    // Only 1 Hz waves against most of half a metre per second are beyond blocking
    // (deep water: U = -g / (4 omega) = -0.39 m/s).
    EXPECT_GT(blocked_cases, 0);
    EXPECT_LT(blocked_cases, cases / 20);
}

// Opposing current (negative) that just blocks waves of angular frequency omega on depth h: where
// sigma(k) + un k has a double root, un = -Cg(k_b) and sigma(k_b) - Cg(k_b) k_b = omega; the left
// side, k (C - Cg), rises with k, so k_b is found by bisection.
double blocking_current(double omega, double h) {
    auto sigma = [&](double k) { return std::sqrt(g * k * std::tanh(k * h)); };
    auto cg = [&](double k) {
        const double kh = k * h;
        return sigma(k) / k * (0.5 + (kh > 300 ? 0.0 : kh / std::sinh(2 * kh)));
    };
    double lo = 1e-8, hi = 1e4;
    for (int it = 0; it < 300; ++it) {
        const double mid = std::sqrt(lo * hi);
        (sigma(mid) - cg(mid) * mid < omega ? lo : hi) = mid;
    }
    return -cg(lo);
}

// Strong currents in shallow and intermediate water against the exact root of the Doppler-shifted
// relation omega = sigma(k) + Un k with sigma > 0, in double precision: currents along the waves
// at Froude numbers Un / sqrt(g h) of 0.5 to 2 for still-water kh of 0.1 to 1 (past Froude 1 the
// squared relation also has a root of negative intrinsic frequency, waves that the current sweeps
// along backwards, which is not the wave), and currents against them at 0.90 to 0.99 of the
// current that blocks them for kh of 0.2 to 2, which keep their root, and at 1.01, which blocks.
TEST(Dispersion, StrongFollowingAndNearBlockingCurrentsGiveTheExactAdvancingRoot) {
    for (double h : {0.5, 2.0, 8.0}) {
        for (double kh : {0.1, 0.2, 0.4, 0.7, 1.0}) {
            const double k_still = kh / h;
            const double omega = std::sqrt(g * k_still * std::tanh(kh));
            for (double fr : {0.5, 0.75, 1.0, 1.25, 1.5, 1.69, 2.0}) {
                const double un = fr * std::sqrt(g * h);
                SCOPED_TRACE("following: h " + std::to_string(h) + " m, kh " + std::to_string(kh) +
                             ", Froude " + std::to_string(fr));
                const WaveKinematics w = solve_dispersion_with_current(
                    0, static_cast<float>(h), static_cast<float>(un), 0, static_cast<float>(omega));
                ASSERT_FALSE(w.blocked);
                const double k = exact_wave_number(omega, h, un);
                ASSERT_GT(omega - un * k, 0);
                EXPECT_NEAR(w.k, k, 1e-4 * k);
                EXPECT_NEAR(w.sigma, omega - un * k, 1e-4 * omega);
                EXPECT_GT(w.sigma, 0);
            }
        }
        for (double kh : {0.2, 0.3, 0.5, 0.7, 1.0, 1.5, 2.0}) {
            const double k_still = kh / h;
            const double omega = std::sqrt(g * k_still * std::tanh(kh));
            const double un_block = blocking_current(omega, h);
            for (double share : {0.90, 0.93, 0.96, 0.98, 0.99, 1.01}) {
                const double un = share * un_block;
                SCOPED_TRACE("opposing: h " + std::to_string(h) + " m, kh " + std::to_string(kh) +
                             ", " + std::to_string(share) + " of the blocking current " +
                             std::to_string(un_block) + " m/s");
                const WaveKinematics w = solve_dispersion_with_current(
                    0, static_cast<float>(h), static_cast<float>(un), 0, static_cast<float>(omega));
                if (share > 1) {
                    EXPECT_TRUE(w.blocked);
                    continue;
                }
                EXPECT_FALSE(w.blocked);
                if (w.blocked) continue;
                const double k = exact_wave_number(omega, h, un);
                EXPECT_NEAR(w.k, k, 2e-3 * k);
                EXPECT_NEAR(w.sigma, omega - un * k, 2e-3 * omega);
                EXPECT_GT(w.cg + un, 0);
            }
        }
    }
}

TEST(Dispersion, DegenerateDepthsAndFrequenciesGiveFiniteAnswers) {
    const float cases[][5] = {
        // theta, h, u, v, omega
        {0, 0.01f, 0, 0, 6.2831855f},   // depth at its floor
        {0, 0.01f, -3, 0, 6.2831855f},  // and a current that blocks
        {0, 100, 0, 0, 1e-4f},          // very long waves: shallow-water limit of the start
        {0, 10, 0, 0, 0},               // zero frequency
        {1, 5, 20, 20, 0.3f},           // a strong current at an angle
    };
    for (const auto& c : cases) {
        const WaveKinematics w = solve_dispersion_with_current(c[0], c[1], c[2], c[3], c[4]);
        EXPECT_TRUE(std::isfinite(w.c) && std::isfinite(w.cg) && std::isfinite(w.sigma) &&
                    std::isfinite(w.k))
            << c[1] << " " << c[4];
    }
}

TEST(ColumnKinematics, ColumnOneTakesItsOwnFrequenciesUpstreamAndLaterColumnsTheirNeighbours) {
    auto fx = testing::make_column_fixture(3, 4, 10, 20);
    Model& m = fx.m();
    m.wave_grid.depth_work(1, 2) = 5;
    m.wave_grid.u_work(2, 3) = 1;
    WaveColumnRecords rec = fx.rec();
    compute_column_kinematics(rec, 1, 1, 4, 2);
    const float omega = 6.2831855f * m.wave_bins.freq(2);
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(m.wave_column.sigma_up(r, 18), m.wave_column.sigma_cur(r, 18));
        EXPECT_GT(m.wave_column.wavenum(r, 2, 18), 0);
    }
    compute_column_kinematics(rec, 2, 1, 4, 2);
    const float theta = m.wave_bins.theta(18);
    EXPECT_EQ(m.wave_column.sigma_up(2, 18),
              solve_dispersion_with_current(theta, 5, 0, 0, omega).sigma);
    EXPECT_EQ(m.wave_column.sigma_cur(3, 18),
              solve_dispersion_with_current(theta, 10, 1, 0, omega).sigma);
    EXPECT_LT(m.wave_column.sigma_cur(3, 18), omega);  // a following current lowers sigma
}

TEST(ColumnKinematics, RowTablesFollowTheBottomSlopeAndStayInsideTheGrid) {
    // Depth falls along the march by 0.1 m per 10 m column: slope 0.01 along the rows' direction.
    const int ni = 2, nj = 3;
    auto fx = testing::make_column_fixture(ni, nj, 10, 10);
    Model& m = fx.m();
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j) m.wave_grid.depth_work(i, j) = 10 - 0.1f * i;
    testing::build_corner_depths(m);
    // Widths and depths beyond the grid must not be read.
    m.wave_grid.dx_work(ni + 1) = NAN;
    m.wave_grid.dy_work(nj + 1) = NAN;
    for (int j = 1; j <= m.wave_grid.dim; ++j) m.wave_grid.depth_work(ni + 1, j) = NAN;
    m.wave_case.bwd_refl_on = 1;
    m.wave_solver_fields.icell(ni, 3) = 6;
    WaveColumnRecords rec = fx.rec();
    compute_column_gradients(rec, ni, 1, nj, 0.1f);
    const WaveColumnState& col = m.wave_column;
    for (int j = 1; j <= nj; ++j) {
        EXPECT_TRUE(std::isfinite(col.strip_slope(j)) && std::isfinite(col.strip_depth(j)));
        EXPECT_GT(col.strip_wavelen(j), 0);
        EXPECT_GT(col.strip_celerity(j), 0);
    }
    EXPECT_GT(col.strip_slope(2), 0);  // shoaling along the march
    EXPECT_EQ(col.strip_slope(3), 0);  // code 6: no slope, no breaking sink
    for (int j = 1; j <= nj + 1; ++j)
        for (int side = 1; side <= 2; ++side) EXPECT_TRUE(std::isfinite(col.corner_cg(j, 1, side)));
    // Row 2 of column 1 with the row direction 0: the slope is the x-gradient of the corner
    // depths, ((a + d) - (b + f)) / (dx + dx).
    compute_column_gradients(rec, 1, 1, nj, 0.1f);
    const WaveGrid& gr = m.wave_grid;
    const float gx = ((gr.depth_node(1, 2) + gr.depth_node(1, 3)) -
                      (gr.depth_node(2, 2) + gr.depth_node(2, 3))) /
                     20;
    EXPECT_FLOAT_EQ(col.strip_slope(2), gx);  // dir_row 0: the slope along x
}

}  // namespace
}  // namespace zan

namespace zan {
namespace {

// A cell of a current of 2.5 m/s against 6 s waves on 12 m, in the current as its upstream cell
// is: each direction enters and leaves the cell with the same action flux, so a direction that
// travels on against the current takes into the cell what it had upstream (gain 1), and a
// direction whose group velocity cannot stem the current (blocking at g T / (8 pi) = 2.34 m/s
// along the waves in deep water: every direction within 20 degrees of the waves against the
// current) carries nothing (gain 0).
TEST(AlongMarchGain, ADirectionTheCurrentBlocksCarriesNothingAcrossTheCell) {
    auto fx = testing::make_column_fixture(4, 3, 12, 10, 1);
    Model& m = fx.m();
    m.wave_bins.freq(1) = 1.0f / 6;
    m.wave_options.icur = 1;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 4; ++j) m.wave_grid.u_work(i, j) = -2.5f;
    std::vector<float> gain(wave_max_freqs * wave_max_dirs, -1.0f);
    compute_along_march_gain(fx.rec(), 3, 2, gain.data());
    const float omega = 6.2831855f / 6;
    int blocked = 0, passing = 0;
    for (int b = m.wave_bins.idir_first; b <= m.wave_bins.idir_last; ++b) {
        const float th = m.wave_bins.theta(b);
        SCOPED_TRACE(th * 180 / 3.14159265f);
        if (solve_dispersion_with_current(th, 12, -2.5f, 0, omega).blocked) {
            ++blocked;
            EXPECT_EQ(gain[b - 1], 0.0f);
        } else if (std::cos(th) * solve_dispersion_with_current(th, 12, -2.5f, 0, omega).cg - 2.5f >
                   0.01f) {
            ++passing;  // travels on against the current
            EXPECT_NEAR(gain[b - 1], 1.0f, 1e-5f);
        }
    }
    EXPECT_EQ(blocked, 9);  // 0 and +-5 .. +-20 degrees
    EXPECT_GE(passing, 2);
}

}  // namespace
}  // namespace zan
