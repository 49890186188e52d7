// Wind corner, turned spectrum, working grid and the depth, friction and current rules.
#include <gtest/gtest.h>

#include <cmath>

#include "wave/case_spectrum.h"
#include "wave/working_grid.h"
#include "wave_case_builders.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_case;
using testing::WaveCaseSpec;

// A 10 m/s wind case with iprp 2 whose spectrum holds S(f, b) = b, prepared up to the corner.
std::unique_ptr<Model> wind_case(float wind_dir, WaveCaseSpec spec = {}) {
    spec.wind_speed = 10;
    spec.wind_dir = wind_dir;
    spec.iprp = 2;
    auto m = make_wave_case(spec);
    // Each bin b holds the value b, so a value found after the turn names the input bin it came
    // from.
    for (int b = 1; b <= 35; ++b) testing::set_bins(*m, b, b, static_cast<float>(b));
    m->wave_grid.hs_cap = 100;
    // The spectrum is prepared and capped before the corner is chosen, in the same order as a case
    // run; the cap's console output is swallowed.
    prepare_case_spectrum(*m);
    capture_console([&] { cap_case_spectrum(*m); });
    return m;
}

TEST(WindCorner, WindDirectionChoosesTheCornerAndTurnsTheSpectrum) {
    struct Case {
        float wind_dir;
        int imod;
        float turned_dir;
        const char* line;
    };
    // The turned direction is the wind minus the turn: 100 gives 100 - 90 = 10 with imod 1; 250
    // counts as -110 and gives -110 + 90 = -20 with imod 3; 135 loses a half turn, 135 - 180 =
    // -45, with imod 2; 30 and 45 keep the lower-left corner unturned.
    const Case cases[] = {
        {30, 0, 30, "Lower-Left"},    {45, 0, 45, "Lower-Left"},   {100, 1, 10, "Lower-Right"},
        {-100, 3, -10, "Upper-Left"}, {250, 3, -20, "Upper-Left"}, {180, 2, 0, "Upper-Right"},
        {135, 2, -45, "Upper-Right"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.wind_dir);
        auto m = wind_case(t.wind_dir);
        const std::string out = capture_console([&] { choose_wind_corner(*m); });
        const WaveCase& c = m->wave_case;
        const Array2<float>& s = m->wave_input.spec_in;
        EXPECT_EQ(c.imod, t.imod);
        EXPECT_FLOAT_EQ(c.wind_dir, t.turned_dir);
        EXPECT_NE(out.find(std::string("*** Set Local ") + t.line + " Corner as Origin"),
                  std::string::npos);
        switch (t.imod) {
            case 0:
                EXPECT_EQ(s(2, 30), 30.0f);
                break;
            case 1:  // bins 19..35 to 1..17: bin 30 ends in bin 12; bins 18..35 empty
                // Bin 30 travels at 5 * 30 - 90 = 60 degrees; a quarter turn back leaves -30
                // degrees, which is bin (-30 + 90) / 5 = 12.
                EXPECT_EQ(s(2, 12), 30.0f);
                for (int b = 18; b <= 35; ++b) EXPECT_EQ(s(2, b), 0.0f) << b;
                break;
            case 3:  // bins 1..17 to 19..35: bin 5 ends in bin 23; bins 1..18 empty
                // Bin 5 travels at -65 degrees; turned forward it travels at 25 degrees, bin 23,
                // and bin 17 at -5 degrees lands at 85 degrees, bin 35.
                EXPECT_EQ(s(2, 23), 5.0f);
                EXPECT_EQ(s(2, 35), 17.0f);
                for (int b = 1; b <= 18; ++b) EXPECT_EQ(s(2, b), 0.0f) << b;
                break;
            case 2:
                // In the half turn none of the record's energy survives, so the input height
                // becomes zero and the console reports 0.0 m.
                EXPECT_EQ(c.hs_input, 0.0f);
                EXPECT_NE(out.find("Turned 4*sqrt(E) = 0.0 m"), std::string::npos);
                break;
        }
        if (t.imod == 1 || t.imod == 3) {
            // After a quarter turn the input height is recomputed from the turned spectrum, not
            // kept from the record.
            EXPECT_FLOAT_EQ(c.hs_input, window_wave_height(m->wave_input, m->wave_bins));
            EXPECT_NE(out.find("Turned 4*sqrt(E) ="), std::string::npos);
        }
    }
}

// Without a wind speed, a wind towards 180 degrees must neither turn the grid nor print any corner
// line.
TEST(WindCorner, NoWindOrIprpOneKeepsTheLowerLeftCornerSilently) {
    WaveCaseSpec spec;
    spec.wind_dir = 180;  // no wind speed
    auto m = make_wave_case(spec);
    testing::set_bins(*m, 18, 18, 1.0f);
    prepare_case_spectrum(*m);
    const std::string out = capture_console([&] { choose_wind_corner(*m); });
    EXPECT_EQ(m->wave_case.imod, 0);
    EXPECT_EQ(out.find("Corner"), std::string::npos);
}

TEST(WorkingGrid, QuarterTurnOfA40By25GridScalesByTheShallowSideAndSwapsSizes) {
    WaveCaseSpec spec;
    spec.ni = 40;
    spec.nj = 25;
    spec.tide = 0.5f;
    auto m = make_wave_case(spec);
    WaveGrid& g = m->wave_grid;
    for (int i = 1; i <= 40; ++i) {
        // Each column and row gets its own width, so the swapped and reversed widths below show
        // where every cell went.
        g.dx_cells(i) = 100.0f + i;
        g.depth_in(i, 1) = 2.5f;  // input row 1, the new boundary column of imod 1
    }
    for (int j = 1; j <= 25; ++j) g.dy_cells(j) = 5.0f + j;
    m->wave_input.spec_in.fill(0);
    for (int b = 1; b <= 35; ++b) testing::set_bins(*m, b, b, static_cast<float>(b));
    m->wave_case.wind_speed = 10;
    m->wave_case.wind_dir = 100;
    m->wave_case.iprp_work = 2;
    g.hs_cap = 100;
    prepare_case_spectrum(*m);
    capture_console([&] {
        cap_case_spectrum(*m);
        choose_wind_corner(*m);
        build_working_grid(*m);
    });
    // m1: column 1 holds 2.5 in row 1 and 10 in rows 2..25; m2: row 1 holds 2.5.
    const float ratio = std::sqrt(2.5f / ((2.5f + 24 * 10.0f) / 25.0f));
    EXPECT_NEAR(m->wave_input.spec_in(3, 12), ratio * 30.0f, 1e-5f);
    EXPECT_EQ(g.ni, 25);
    EXPECT_EQ(g.nj, 40);
    EXPECT_EQ(g.ni_work, 25);
    EXPECT_EQ(g.nj_work, 40);
    for (int iw = 1; iw <= 25; ++iw) EXPECT_EQ(g.dx_work(iw), 5.0f + iw);
    // Working row 1 takes input column 40 with its width of 140 m, and working row 40 takes input
    // column 1 with 101 m.
    for (int jw = 1; jw <= 40; ++jw) EXPECT_EQ(g.dy_work(jw), 100.0f + (40 - jw + 1));
    // Working cell (i', j') holds input cell (40 - j' + 1, i') with the tide.
    EXPECT_FLOAT_EQ(g.depth_work(3, 1), 10.5f);   // input (40, 3)
    EXPECT_FLOAT_EQ(g.depth_work(1, 40), 3.0f);   // input (1, 1)
    EXPECT_FLOAT_EQ(g.depth_work(5, 40), 10.5f);  // input (1, 5)
}

TEST(WorkingGrid, DepthRulesDryTheWaterLineAndKeepTheBoundaryWet) {
    struct Set {
        int i, j;
        float d;
    };
    struct Case {
        const char* what;
        std::vector<Set> input;  // cells of the 6 x 5 grid of 10 m changed before
        Set expect;
    };
    // Land shallower or deeper than -3 m is set to -2 m while -3 m stays; a wet cell of 5 mm dries
    // inside the grid but becomes 1 cm in column 1; a dry cell in the last column between wet
    // cells takes the default 10 m.
    const Case cases[] = {
        {"land at -1 cm", {{3, 3, -0.01f}}, {3, 3, -2.0f}},
        {"deep land", {{3, 3, -7.0f}}, {3, 3, -2.0f}},
        {"land at -3 m stays", {{3, 3, -3.0f}}, {3, 3, -3.0f}},
        {"wet cell between dry cells", {{3, 3, 0.5f}, {3, 2, -3.0f}, {3, 4, -3.0f}}, {3, 3, 0}},
        {"5 mm inside the grid", {{3, 3, 0.005f}}, {3, 3, 0}},
        {"5 mm in column 1", {{1, 3, 0.005f}}, {1, 3, 0.01f}},
        {"dry in the last column between wet", {{6, 3, -1.0f}}, {6, 3, 10.0f}},
        {"wet top of the last column over dry", {{6, 4, -3.0f}, {6, 3, -3.0f}}, {6, 5, 0}},
        {"wet side row over a nearly dry cell keeps its water", {{3, 2, 0.005f}}, {3, 1, 10.0f}},
        {"the nearly dry cell beside it dries", {{3, 2, 0.005f}}, {3, 2, 0}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        WaveCaseSpec spec;
        spec.ni = 6;
        spec.nj = 5;
        auto m = make_wave_case(spec);
        // Each case changes only the listed cells of a grid that is otherwise 10 m deep, and then
        // checks one cell.
        for (const Set& s : t.input) m->wave_grid.depth_in(s.i, s.j) = s.d;
        m->wave_case.hs_input = 1;
        capture_console([&] { build_working_grid(*m); });
        EXPECT_FLOAT_EQ(m->wave_grid.depth_work(t.expect.i, t.expect.j), t.expect.d);
    }
}

TEST(WorkingGrid, FrictionRulesFloorAndScaleWithDepth) {
    struct Case {
        const char* what;
        int ibf;
        float bf;
        bool field_read;  // friction_work holds 0.02 as read
        float depth;
        float hs;
        float expect;
        int ibf_after;
    };
    // With ibf 3 the value is read as a Manning's n and becomes n^2 / h^(1/3): 0.02^2 / 8^(1/3) =
    // 0.0004 / 2 = 0.0002, and 0.001 gives 1e-6 / 2 = 5e-7; a depth of 0.1 m is counted as 0.3 m.
    const Case cases[] = {
        {"0.02 with ibf 3 in 8 m", 3, 0, true, 8.0f, 1, 0.0002f, 3},
        {"0.02 with ibf 3 in 0.1 m counts 0.3 m", 3, 0, true, 0.1f, 1,
         0.0004f / std::pow(0.3f, 0.333333f), 3},
        {"constant 0.1 under a 1 m sea stays a friction coefficient", 1, 0.1f, false, 8.0f, 1, 0.1f,
         1},
        {"constant 0.001 with ibf 3 in 8 m is a Manning's n", 3, 0.001f, false, 8.0f, 1, 5e-7f, 3},
        {"a friction field of 0.02 with ibf 1 stays", 1, 0, true, 8.0f, 1, 0.02f, 1},
        {"constant 0.04 under a 1 m sea stays", 1, 0.04f, false, 8.0f, 1, 0.04f, 1},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        WaveCaseSpec spec;
        spec.depth = t.depth;
        auto m = make_wave_case(spec);
        m->wave_options.ibf = t.ibf;
        m->wave_options.bf = t.bf;
        m->wave_case.hs_input = t.hs;
        capture_console([&] { build_working_grid(*m); });
        // The field is written after the working grid is built, so apply_case_friction sees 0.02
        // in every cell as if it had been read.
        if (t.field_read) m->wave_grid.friction_work.fill(0.02f);
        apply_case_friction(*m, t.field_read);
        EXPECT_NEAR(m->wave_grid.friction_work(4, 4), t.expect, 1e-3f * t.expect);
        // Every cell has the same depth and coefficient, so the largest friction equals the value
        // of cell (4, 4).
        EXPECT_NEAR(m->wave_grid.friction_max, t.expect, 1e-3f * t.expect);
        EXPECT_EQ(m->wave_options.ibf, t.ibf_after);
    }
}

// ibf 0 is no bottom friction: no coefficient, not even the floor of the others, whatever bf or a
// friction field hold.
TEST(WorkingGrid, NoBottomFrictionLeavesEveryCellWithoutFriction) {
    for (bool field_read : {false, true}) {
        SCOPED_TRACE(field_read ? "a field in friction_work" : "no field");
        WaveCaseSpec spec;
        auto m = make_wave_case(spec);
        m->wave_options.ibf = 0;
        m->wave_options.bf = 0;
        m->wave_case.hs_input = 1;
        capture_console([&] { build_working_grid(*m); });
        if (field_read) m->wave_grid.friction_work.fill(0.02f);
        // With ibf 0 both the bf value and a field of 0.02 must leave zero in every cell and in
        // the largest friction.
        apply_case_friction(*m, field_read);
        for (int j = 1; j <= spec.nj; ++j)
            for (int i = 1; i <= spec.ni; ++i) EXPECT_EQ(m->wave_grid.friction_work(i, j), 0.0f);
        EXPECT_EQ(m->wave_grid.friction_max, 0.0f);
    }
}

TEST(WorkingGrid, CurrentRulesAlignEdgeRowsAndBlockWavesAgainstStrongCurrents) {
    WaveCaseSpec spec;
    spec.ni = 6;
    spec.nj = 5;
    spec.depth = 1.5f;
    auto m = make_wave_case(spec);
    m->wave_options.icur = 1;
    m->wave_case.hs_input = 1;
    WaveGrid& g = m->wave_grid;
    // With a 1 m input height, the default 1.5 m depth lies below twice the height and is blocked,
    // while this 3 m cell is not.
    g.depth_in(4, 3) = 3.0f;  // deeper than twice the height: not blocked
    capture_console([&] { build_working_grid(*m); });
    g.v_work.fill(0.5f);
    for (int i = 1; i <= 6; ++i) g.v_work(i, 1) = 1.0f;  // flat edge row: takes row 2's
    g.u_work(2, 3) = 0.8f;                               // |u| > |v|: not blocked
    // A strong friction of 0.2 selects the current rules checked first; 0.01 below selects the
    // weak-friction blocking.
    g.friction_max = 0.2f;
    apply_current_rules(*m);
    EXPECT_EQ(g.v_work(3, 1), 0.5f);
    // A blocked cell gets an opposing current of -0.5 m/s, as (3, 3) does; (4, 3) is too deep and
    // (2, 3) has |u| above |v|, so both keep their current.
    EXPECT_EQ(g.u_work(3, 3), -0.5f);
    EXPECT_EQ(g.u_work(4, 3), 0.0f);
    EXPECT_EQ(g.u_work(2, 3), 0.8f);

    // Weak friction: only where the bottom drops steeply ahead of a shallow cell.
    g.u_work.fill(0);
    g.friction_max = 0.01f;
    m->wave_case.fp = 0.1f;
    g.depth_work(2, 2) = 1.9f;
    // q / s^2 = 0.28 with s = 0.19 gives q of about 0.0101; on the flat row the slope counts as
    // 0.02, and q / 0.0004 = 25 leaves that row unblocked.
    g.depth_work(3, 2) = 0.0f;  // 1.9 m drop over 10 m: slope 0.19, q / s^2 = 0.28
    apply_weak_friction_blocking(*m);
    EXPECT_EQ(g.u_work(2, 2), -0.5f);
    EXPECT_EQ(g.u_work(2, 4), 0.0f);  // flat: q / 0.02^2 = 25
}

}  // namespace
}  // namespace zan
