// Breaking sinks: the Goda current factor, the switches that turn every sink off, the
// Battjes-Janssen saturation and the large-height limit of the broken-fraction change.
#include <gtest/gtest.h>

#include <cmath>

#include "wave_solver/breaking_sinks.h"

namespace zan {
namespace {

BreakingRow surf_row() {
    BreakingRow row;
    row.h = 2;
    row.slope = 0.02f;
    row.wavelen = 40;
    row.celerity = 4;
    row.sigma = 0.63f;
    row.height = 1.5f;
    row.dx = 10;
    row.tp = 10;
    row.wavelen0 = 156;
    return row;
}

constexpr BreakingFormula all_formulas[] = {BreakingFormula::goda, BreakingFormula::miche,
                                            BreakingFormula::battjes_janssen,
                                            BreakingFormula::bore};

TEST(BreakingSinks, GodaCurrentFactorFollowsTheCurrentAgainstTheWaves) {
    BreakingRow row = surf_row();
    row.slope = 0.01f;
    row.u = 1;  // following current
    EXPECT_EQ(goda_current_factor(row), 1.0f);
    row.u = -1;  // U = -1 m/s, tp 10 s, s 0.01, L0 156 m: a = 0.000513
    EXPECT_NEAR(goda_current_factor(row), 0.9966f, 1e-4f);
    row.u = -10;  // a beyond 0.0024
    EXPECT_EQ(goda_current_factor(row), 0.506f);
    row.u = -0.5f;  // a below 0.0005
    EXPECT_EQ(goda_current_factor(row), 1.0f);
    // An opposing current lowers the limit height, so more of the row breaks.
    row.u = -3;
    BreakingRow still = row;
    still.u = 0;
    EXPECT_GT(compute_breaking_goda(row), compute_breaking_goda(still));
}

TEST(BreakingSinks, EverySinkIsOffDuringTheSweepBehindWallsAndOnSteepSlopes) {
    struct Case {
        const char* what;
        int refl_mode, code;
        float slope;
    };
    const Case off[] = {{"reflection sweep", 1, 1, 0.02f},
                        {"code 6", 0, 6, 0.02f},
                        {"code 9", 0, 9, 0.02f},
                        {"slope 0.04", 0, 1, 0.04f},
                        {"slope 0.1", 0, 1, 0.1f}};
    for (BreakingFormula f : all_formulas) {
        BreakingRow on = surf_row();
        EXPECT_GT(compute_breaking_sink(f, on), 0) << static_cast<int>(f);
        for (const Case& c : off) {
            BreakingRow row = surf_row();
            row.refl_mode = c.refl_mode;
            row.code = c.code;
            row.slope = c.slope;
            EXPECT_EQ(compute_breaking_sink(f, row), 0) << static_cast<int>(f) << " " << c.what;
        }
        // No waves, no sink.
        BreakingRow calm = surf_row();
        calm.height = 0;
        EXPECT_EQ(compute_breaking_sink(f, calm), 0) << static_cast<int>(f);
    }
    // A flat or deepening bottom stops the limit-height sinks, not the bore sinks.
    for (float slope : {0.0f, -0.01f}) {
        BreakingRow row = surf_row();
        row.slope = slope;
        EXPECT_EQ(compute_breaking_goda(row), 0);
        EXPECT_EQ(compute_breaking_miche(row), 0);
        EXPECT_GT(compute_breaking_battjes_janssen(row), 0);
        EXPECT_GT(compute_breaking_bore(row), 0);
    }
}

TEST(BreakingSinks, BattjesJanssenSaturatesAtHrmsEqualToTheMaximumHeight) {
    BreakingRow row = surf_row();
    const float hm = 0.73f * row.h;
    row.height = hm * 1.414f;  // Hrms = Hm: every wave broken
    EXPECT_NEAR(compute_breaking_battjes_janssen(row), 0.32f, 1e-4f);
    row.height = 2 * hm * 1.414f;  // beyond saturation: Qb = 1, D = 0.32 (Hm / Hrms)^2
    EXPECT_NEAR(compute_breaking_battjes_janssen(row), 0.08f, 1e-5f);
    row.height = 0.19f * hm * 1.414f;  // beta below 0.2: nothing breaks
    EXPECT_EQ(compute_breaking_battjes_janssen(row), 0);
}

TEST(BreakingSinks, TheLargeHeightLimitJoinsTheQuotient) {
    // 1 - Q(x) in extended precision, free of the cancellation near Q = 1.
    auto one_minus_q = [](long double x, long double hs) {
        const long double u = (1.6L * x / hs) * (1.6L * x / hs);
        if (u > 25) return 1.0L;
        const long double a = 3.14159265358979323846L * u / 4;
        return -std::expm1(-a) - a * std::exp(-a);
    };
    bool seen_limit = false;
    for (double hs = 0.5; hs < 1e4; hs *= 1.05) {
        const long double m1 = one_minus_q(0.9L, hs), m2 = one_minus_q(1.1L, hs);
        const double exact = static_cast<double>(1 - m1 / m2);
        const double q2 = static_cast<double>(1 - m2);
        const float q = broken_fraction_change(1.0f, 0.1f, static_cast<float>(hs));
        ASSERT_TRUE(std::isfinite(q)) << hs;
        // Where single precision resolves 1 - Q2 well, and where the limit has taken over, the
        // change follows the exact quotient.
        if (1 - q2 > 1e-4 || 1 - q2 < 1e-6) {
            EXPECT_NEAR(q, exact, 0.01 * exact + 1e-6) << hs;
        }
        if (1 - q2 < 1e-6) seen_limit = true;
    }
    EXPECT_TRUE(seen_limit);
    EXPECT_NEAR(broken_fraction_change(1.0f, 0.1f, 1e4f), 1 - std::pow(0.9 / 1.1, 4), 1e-3);
    // A zero limit height: finite, no breaking change.
    EXPECT_EQ(broken_fraction_change(0, 0, 2), 0);
    EXPECT_TRUE(std::isfinite(broken_fraction_change(-0.5f, 0.5f, 1e5f)));
}

}  // namespace
}  // namespace zan
