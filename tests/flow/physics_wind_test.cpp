// Wind curve: reading from the parameter file, the height and direction conventions, the time
// interpolation (short-arc direction, linear speed with extension beyond the curve), a constant
// one-entry curve, no stress without wind, and the checks on an unreadable curve.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flow/physics_state.h"
#include "flow/wind.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::build_still_basin;
using testing::TempDir;
using testing::WindCurveSpec;

// Single-precision pi, so the expected radians are built in the same float precision as the stored
// directions that EXPECT_FLOAT_EQ compares against.
constexpr float kPi = 3.1415927f;

// Kinematic stress of the drag law for a 10 m wind of speed u (m/s).
double stress_of(double u) {
    // The drag coefficient is the square of 0.4 / (14.56 - 2 ln u). For example, at u = 8 this is
    // (0.4 / 10.40)^2 ≈ 1.479e-3. The log needs u > 0, and every caller passes a positive speed.
    const double cd = std::pow(0.4 / (14.56 - 2.0 * std::log(u)), 2);
    // Tracing u = 8 m/s: 0.0012 * 1.479e-3 * 64 ≈ 1.136e-4. The tests compare against this within
    // a relative 1e-3.
    return 0.0012 * cd * u * u;
}

// Reads the curve into a fresh 2 x 2 basin.
void load_curve(Model& m, const TempDir& dir, const WindCurveSpec& curve) {
    // Each load starts from a freshly built basin.
    build_still_basin(m, 2, 2, 10.0f, 10.0f, 2.0f);
    testing::ParameterFileSpec spec;
    spec.wind_curves.push_back(curve);
    const std::string file = dir.file("params.h5");
    // An ASSERT in a void helper returns only from the helper, so a failed write does not stop the
    // calling test.
    ASSERT_GE(testing::write_parameter_file(file, spec), 0);
    m.settings.params_file = file;
    // The file named on the card is not the one written; the read succeeds because it opens
    // settings.params_file and takes only the quoted group path from the card.
    read_wind_curve(m, "WIND_INPUT_CURVE \"unused.h5\" \"" + curve.path + "\"");
}

void at_hour(Model& m, float hours) {
    // The clock counts seconds, so hours are scaled by 3600 before the curve is applied.
    m.clock.time = hours * 3600.0f;
    apply_wind_curve(m);
}

TEST(WindCurve, ReadsSpeedAndStressDirection) {
    TempDir dir;
    Model m;
    load_curve(m, dir,
               {"Wind/Curve", {0.0f, 1.0f, 2.0f}, {5.0f, 10.0f, 0.0f}, {0.0f, 90.0f, 45.0f}});
    // Entries are 1-based. Column 1 holds the speed and column 2 holds the direction in radians.
    EXPECT_EQ(m.wind.wcurve_n, 3);
    EXPECT_EQ(m.wind.wcurve_path, "Wind/Curve");
    EXPECT_FLOAT_EQ(m.wind.wcurve_time(2), 1.0f);
    EXPECT_FLOAT_EQ(m.wind.wcurve(2, 1), 10.0f);
    // The stored angle is the direction the stress points, the "from" direction plus 180°, so 0°
    // becomes π and 90° becomes 1.5π.
    EXPECT_FLOAT_EQ(m.wind.wcurve(1, 2), kPi);         // from the north: stress toward -y
    EXPECT_FLOAT_EQ(m.wind.wcurve(2, 2), 1.5f * kPi);  // from the east: stress toward -x
}

TEST(WindCurve, SpeedIsCorrectedToTenMetres) {
    TempDir dir;
    Model m;
    build_still_basin(m, 1, 1, 10.0f, 10.0f, 2.0f);
    Model low;
    build_still_basin(low, 1, 1, 10.0f, 10.0f, 2.0f);
    // With a 2.5 m anemometer, the 10 m speed is 10 * (10 / 2.5)^(1/7) = 10 * 4^0.142857 ≈ 12.19,
    // as the two checks below expect.
    low.settings.anemometer_height = 2.5f;
    testing::ParameterFileSpec spec;
    spec.wind_curves.push_back({"W", {0.0f, 1.0f}, {10.0f, 10.0f}, {0.0f, 0.0f}});
    ASSERT_GE(testing::write_parameter_file(dir.file("p.h5"), spec), 0);
    for (Model* mm : {&m, &low}) {
        mm->settings.params_file = dir.file("p.h5");
        // Unquoted tokens are accepted on the card as well as quoted ones.
        read_wind_curve(*mm, "WIND_INPUT_CURVE f W");
    }
    EXPECT_FLOAT_EQ(m.wind.wcurve(1, 1), 10.0f);
    EXPECT_NEAR(low.wind.wcurve(1, 1), 10.0f * std::pow(4.0f, 0.142857f), 1e-4f);
    EXPECT_NEAR(low.wind.wcurve(1, 1), 12.19f, 0.01f);
}

TEST(WindCurve, StressPointsDownwindOnEveryActiveCell) {
    struct Case {
        float direction;  // degrees, where the wind comes from
        float sx, sy;     // expected sign pattern of the stress
    };
    const Case cases[] = {
        {0.0f, 0.0f, -1.0f}, {90.0f, -1.0f, 0.0f}, {180.0f, 0.0f, 1.0f}, {270.0f, 1.0f, 0.0f}};
    for (const Case& cs : cases) {
        TempDir dir;
        Model m;
        load_curve(m, dir, {"W", {0.0f, 10.0f}, {8.0f, 8.0f}, {cs.direction, cs.direction}});
        at_hour(m, 1.0f);
        const double s = stress_of(8.0);
        for (int c = 1; c <= m.grid.NCELLS; ++c) {
            EXPECT_NEAR(m.flow.wstressx(c), cs.sx * s, 1e-3 * s) << cs.direction;
            EXPECT_NEAR(m.flow.wstressy(c), cs.sy * s, 1e-3 * s) << cs.direction;
        }
        // Ghost cells, NCELLS+1 through NCELLSD, must be left with no stress.
        for (int c = m.grid.NCELLS + 1; c <= m.grid.NCELLSD; ++c) {
            EXPECT_EQ(m.flow.wstressx(c), 0.0f);
            EXPECT_EQ(m.flow.wstressy(c), 0.0f);
        }
    }
}

TEST(WindCurve, DirectionTurnsTheShortWayRound) {
    struct Case {
        float d1, d2;    // directions at hours 0 and 1
        float expected;  // direction at hour 0.5, degrees
    };
    // Interpolation takes the shorter arc, so 350° and 10° meet at 0° rather than 180°, and 300°
    // and 60° meet at 0°. The half-turn case 90° to 270° is expected to give 180°.
    const Case cases[] = {{350.0f, 10.0f, 0.0f},
                          {10.0f, 350.0f, 0.0f},
                          {90.0f, 270.0f, 180.0f},
                          {300.0f, 60.0f, 0.0f},
                          {20.0f, 80.0f, 50.0f}};
    for (const Case& cs : cases) {
        TempDir dir;
        Model m;
        load_curve(m, dir, {"W", {0.0f, 1.0f}, {8.0f, 8.0f}, {cs.d1, cs.d2}});
        at_hour(m, 0.5f);
        // The stress points at the expected direction plus 180°. Its x part is s sin θ and its y
        // part is s cos θ.
        const double theta = (cs.expected + 180.0) * kPi / 180.0;
        const double s = stress_of(8.0);
        EXPECT_NEAR(m.flow.wstressx(1), s * std::sin(theta), 1e-3 * s) << cs.d1 << " " << cs.d2;
        EXPECT_NEAR(m.flow.wstressy(1), s * std::cos(theta), 1e-3 * s) << cs.d1 << " " << cs.d2;
    }
}

TEST(WindCurve, SpeedIsInterpolatedAndExtendedLinearly) {
    TempDir dir;
    Model m;
    load_curve(m, dir, {"W", {1.0f, 2.0f, 4.0f}, {6.0f, 8.0f, 12.0f}, {180.0f, 180.0f, 180.0f}});
    struct Case {
        float hour, speed;
    };
    // Before the first time the first two points are extended; beyond the last the last two.
    const Case cases[] = {{0.5f, 5.0f}, {1.5f, 7.0f}, {3.0f, 10.0f}, {5.0f, 14.0f}};
    for (const Case& cs : cases) {
        at_hour(m, cs.hour);
        const double s = stress_of(cs.speed);
        // Wind from 180° drives stress toward +y, so the y component equals the full stress.
        EXPECT_NEAR(m.flow.wstressy(1), s, 1e-3 * s) << cs.hour;
    }
    // After the query past the end, the remembered segment index rests on entry 2, the start of
    // the last pair.
    EXPECT_EQ(m.wind.wcurve_i, 2);
}

TEST(WindCurve, NoWindGivesNoStress) {
    TempDir dir;
    Model m;
    // Speed 0 at hour 1; beyond hour 2 the extension turns negative.
    load_curve(m, dir, {"W", {0.0f, 1.0f, 2.0f}, {4.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}});
    at_hour(m, 1.0f);
    // At zero speed the stress is exactly zero, with no ln(0) reaching the drag law.
    EXPECT_EQ(m.flow.wstressx(1), 0.0f);
    EXPECT_EQ(m.flow.wstressy(1), 0.0f);
    Model n;
    load_curve(n, dir, {"W", {0.0f, 1.0f}, {4.0f, 2.0f}, {0.0f, 0.0f}});
    // Extending (0 h, 4) through (1 h, 2) gives 4 - 2 * 3 = -2 m/s at hour 3. A negative speed
    // must still leave no y stress and a finite x stress.
    at_hour(n, 3.0f);  // extended speed -2 m/s
    EXPECT_EQ(n.flow.wstressy(1), 0.0f);
    EXPECT_TRUE(std::isfinite(n.flow.wstressx(1)));
}

TEST(WindCurve, SingleEntryIsAConstantWind) {
    TempDir dir;
    Model m;
    load_curve(m, dir, {"W", {3.0f}, {9.0f}, {270.0f}});
    // The ramp scales the stress, so a ramp of 0.5 halves the expected value.
    m.clock.ramp = 0.5f;
    const double s = 0.5 * stress_of(9.0);
    // A one-entry curve gives the same wind before, at and long after its only time.
    for (float hour : {0.0f, 3.0f, 100.0f}) {
        at_hour(m, hour);
        EXPECT_NEAR(m.flow.wstressx(1), s, 1e-3 * s);
        EXPECT_NEAR(m.flow.wstressy(1), 0.0, 1e-3 * s);
    }
}

using WindCurveDeathTest = ::testing::Test;

// Runs the read in a death-test child with the console on the error stream.
void read_on_stderr(Model& m, const std::string& card) {
    // Console output is redirected onto stderr because EXPECT_EXIT matches its pattern against
    // stderr alone.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    read_wind_curve(m, card);
}

TEST(WindCurveDeathTest, UnreadableCurveStopsTheRun) {
    TempDir dir;
    struct Case {
        WindCurveSpec curve;
        std::string card_path;
        const char* message;
    };
    // The three failures are a group path missing from the file, one magnitude for two times, and
    // times that fall from 2 to 1 at the third entry.
    const Case cases[] = {
        {{"W", {0.0f, 1.0f}, {1.0f, 2.0f}, {0.0f, 0.0f}},
         "Other",
         "Cannot open the wind curve group"},
        {{"W", {0.0f, 1.0f}, {1.0f}, {0.0f, 0.0f}}, "W", "\"Magnitude\" holds 1 values"},
        {{"W", {0.0f, 2.0f, 1.0f}, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}},
         "W",
         "times do not increase at entry 3"},
    };
    for (const Case& cs : cases) {
        testing::ParameterFileSpec spec;
        spec.wind_curves.push_back(cs.curve);
        // Each case rewrites the same p.h5 before the read.
        ASSERT_GE(testing::write_parameter_file(dir.file("p.h5"), spec), 0);
        Model m;
        build_still_basin(m, 1, 1, 10.0f, 10.0f, 1.0f);
        m.settings.params_file = dir.file("p.h5");
        EXPECT_EXIT(read_on_stderr(m, "WIND_INPUT_CURVE f " + cs.card_path),
                    ::testing::ExitedWithCode(1), cs.message);
    }
    // A readable curve with an anemometer height that would make the speeds infinite or NaN.
    for (float height : {0.0f, -2.0f}) {
        testing::ParameterFileSpec spec;
        spec.wind_curves.push_back({"W", {0.0f, 1.0f}, {5.0f, 5.0f}, {0.0f, 0.0f}});
        ASSERT_GE(testing::write_parameter_file(dir.file("p.h5"), spec), 0);
        Model m;
        build_still_basin(m, 1, 1, 10.0f, 10.0f, 1.0f);
        m.settings.params_file = dir.file("p.h5");
        m.settings.anemometer_height = height;
        EXPECT_EXIT(read_on_stderr(m, "WIND_INPUT_CURVE f W"), ::testing::ExitedWithCode(1),
                    "anemometer height must be positive(.|\n)*ANEMOMETER_HEIGHT")
            << height;
    }
    Model m;
    build_still_basin(m, 1, 1, 10.0f, 10.0f, 1.0f);
    m.settings.params_file = dir.file("missing.h5");
    EXPECT_EXIT(read_on_stderr(m, "WIND_INPUT_CURVE f W"), ::testing::ExitedWithCode(1),
                "Cannot open the parameter file .*missing.h5 of the wind curve W\n No such file: "
                ".*missing.h5(.|\n)*Please check card: PARAMS_FILE");
    // A card with only a file name and no group path must stop the run.
    EXPECT_EXIT(read_on_stderr(m, "WIND_INPUT_CURVE f"), ::testing::ExitedWithCode(1),
                "needs a file name and a group path");
    // ZAN_DIAG.TXT is left in the working directory by the exiting reads, so the parent process
    // can check that it names the card to fix.
    EXPECT_NE(testing::read_text_file("ZAN_DIAG.TXT").find("Please check card: WIND_INPUT_CURVE"),
              std::string::npos);
}

}  // namespace
}  // namespace zan
