// Salinity carried by whole card-mode flow runs, against physics:
//
//   uniform field      through-flow channel with boundary salinity equal to the field, every
//                      scheme: stays put
//   closed basin       wind-driven circulation over an uneven bed: salt content conserved
//   salt front         inflow through a flux string at a cell Peclet number above 2 (hybrid =
//                      upwind): the front moves with the current and spreads as
//                      1/2 erfc((x - x0 - U t) / (2 sqrt(D t))), D = nu + (U dx / 2)(1 + U dt / dx)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "run/model.h"
#include "salinity_case.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::cell_at;
using testing::SalinityCase;

// A channel of ni x nj cells of 20 m, 2 m deep: discharge q (m3/s over the section) in across
// the west column, level 0 held across the east column, both strings at salinity s_in / s_out.
SalinityCase through_channel(int ni, int nj, float q, float s_in, float s_out) {
    SalinityCase c;
    c.grid = testing::make_uniform_grid(ni, nj, 20.0f, 20.0f, 2.0f, 0.025f);
    c.params.strings = {
        testing::flux_string("Bnd/River", testing::column_cells(ni, 1, 1, nj),
                             q / static_cast<float>(nj), s_in),
        testing::level_string("Bnd/Sea", testing::column_cells(ni, ni, 1, nj), 0.0f, s_out)};
    c.cards =
        "QDRIVER_CELLSTRING params.h5 \"Bnd/River\"\n"
        "HDRIVER_CELLSTRING params.h5 \"Bnd/Sea\"\n";
    return c;
}

TEST(SalinityPhysics, UniformFieldWithEqualBoundarySalinityStaysUniform) {
    struct Scheme {
        const char* card;
    };
    for (const Scheme s : {Scheme{"HYBRID"}, Scheme{"EXPONENTIAL"}, Scheme{"HLPA"}}) {
        SCOPED_TRACE(s.card);
        testing::TempDir dir;
        SalinityCase c = through_channel(12, 3, 3.0f, 30.0f, 30.0f);
        c.cards += std::string("ADVECTION_SCHEME ") + s.card +
                   "\nHYDRO_TIMESTEP 30.0\nDURATION_RUN 0.25\nDURATION_RAMP 0.05\n"
                   "SALINITY_IC 30.0\n";
        Model m;
        testing::start_salinity_case(m, c);
        float worst = 0.0f;
        testing::run_salinity_steps(m, 1000, [&](Model& mm) {
            for (int i = 1; i <= mm.grid.NCELLS; ++i) {
                worst = std::max(worst, std::fabs(mm.salinity.sal(i) - 30.0f));
            }
        });
        EXPECT_GT(m.clock.ntime, 30);
        EXPECT_GT(m.flow.u(cell_at(m, 6, 2)), 0.02f);  // the water does flow through
        EXPECT_LE(worst, 1.0e-5f * 30.0f);  // to 1e-5 of the value: single-precision rounding
    }
}

TEST(SalinityPhysics, ClosedBasinKeepsItsSaltUnderWindDrivenCirculation) {
    testing::TempDir dir;
    const int ni = 16, nj = 10;
    SalinityCase c;
    c.grid = testing::make_uniform_grid(ni, nj, 50.0f, 50.0f, 3.0f, 0.025f);
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            // deep along the south side, shallow along the north: the wind drives a gyre
            c.grid.depths[static_cast<size_t>(testing::file_cell(ni, i, j) - 1)] =
                1.0f + 4.0f * static_cast<float>(nj - j) / static_cast<float>(nj - 1);
        }
    }
    c.params.wind_curves.push_back({"Wind/Curve", {0.0f, 24.0f}, {15.0f, 15.0f}, {270.0f, 270.0f}});
    c.points =
        "x y salinity\n"
        "60 60 5.0\n"
        "740 60 35.0\n"
        "400 440 20.0\n"
        "100 420 28.0\n";
    c.cards =
        "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\n"
        "SALINITY_IC_ASCII points.txt\n"
        "HYDRO_TIMESTEP 60.0\nDURATION_RUN 2.0\nDURATION_RAMP 0.01\n";
    Model m;
    testing::start_salinity_case(m, c);
    const double s0 = testing::salt_content(m);
    float smin = 100.0f, smax = -100.0f;
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        smin = std::min(smin, m.salinity.sal(i));
        smax = std::max(smax, m.salinity.sal(i));
    }
    EXPECT_LT(smin, 10.0f);  // the field is far from uniform
    EXPECT_GT(smax, 30.0f);
    double worst = 0.0;
    testing::run_salinity_steps(m, 100, [&](Model& mm) {
        worst = std::max(worst, std::fabs(testing::salt_content(mm) / s0 - 1.0));
    });
    EXPECT_EQ(m.clock.ntime, 101);
    float speed = 0.0f;
    for (int i = 1; i <= m.grid.NCELLS; ++i) speed = std::max(speed, m.flow.uv(i));
    EXPECT_GT(speed, 0.01f);  // there is a circulation to carry the salt
    EXPECT_LE(worst, 1.0e-3);
    ::testing::Test::RecordProperty("salt_content_change", std::to_string(worst));
}

TEST(SalinityPhysics, SaltFrontEntersWithTheCurrentAndSpreadsAsUpwindDiffusion) {
    // 120 x 3 cells of 20 m, 2 m deep, U about 0.5 m/s, dt = 20 s (Courant number 0.5), nu = 1 m2/s
    // (cell Peclet number 10): the hybrid scheme is upwind, with the numerical diffusion of
    // implicit upwind differencing. The current is spun up over the first half hour; then the
    // river's salinity steps from 0 to 30 within one time step.
    testing::TempDir dir;
    const int ni = 120, nj = 3;
    const float dx = 20.0f, depth = 2.0f, speed = 0.5f, dt = 20.0f, nu = 1.0f;
    const float t_start = 1800.0f;  // s, end of the first step with inflow at 30
    const float q = speed * depth * dx * static_cast<float>(nj);
    SalinityCase c = through_channel(ni, nj, q, 30.0f, 0.0f);
    c.params.strings[0].sal_times = {0.0f, (t_start - dt) / 3600.0f, t_start / 3600.0f, 100.0f};
    c.params.strings[0].salinity = {0.0f, 0.0f, 30.0f, 30.0f};
    c.cards +=
        "ADVECTION_SCHEME HYBRID\nTURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 1.0\n"
        "HYDRO_TIMESTEP 20.0\nDURATION_RUN 1.0\nDURATION_RAMP 0.01\nSALINITY_IC 0.0\n";
    Model m;
    testing::start_salinity_case(m, c);
    testing::run_salinity_steps(m, 10000);
    const float t = m.clock.time - m.clock.dtime - (t_start - dt);  // time since the step began
    ASSERT_NEAR(t, 1820.0f, 1.0f);

    // Section means along the channel: salinity (depth-weighted, relative to the inflow), and
    // the current from the discharge through the east faces; the current over the cells the
    // front has crossed.
    std::vector<double> x, s;
    double umean = 0.0;
    const int ncrossed = 45;
    for (int i = 1; i <= ni; ++i) {
        double hs = 0.0, hsum = 0.0, q_east = 0.0;
        for (int j = 1; j <= nj; ++j) {
            const int cell = cell_at(m, i, j);
            hs += m.flow.h(cell) * m.salinity.sal(cell);
            hsum += m.flow.h(cell);
            q_east += m.flow.flux(cell, 2);
        }
        x.push_back(m.grid.x(cell_at(m, i, 1)));
        s.push_back(hs / hsum / 30.0);
        if (i <= ncrossed) umean += q_east / (hsum * dx) / ncrossed;
    }
    EXPECT_NEAR(umean, speed, 0.2 * speed);
    // Position where the profile falls through a level, by linear interpolation.
    auto crossing = [&](double level) {
        for (size_t k = 1; k < s.size(); ++k) {
            if (s[k - 1] >= level && s[k] < level) {
                return x[k - 1] + (s[k - 1] - level) / (s[k - 1] - s[k]) * (x[k] - x[k - 1]);
            }
        }
        return -1.0;
    };
    const double x0 = 0.0;  // the inflow face
    const double front = x0 + umean * t;
    EXPECT_NEAR(crossing(0.5), front, dx) << "front expected at " << front;
    ::testing::Test::RecordProperty("front_position", std::to_string(crossing(0.5)));
    ::testing::Test::RecordProperty("front_position_expected", std::to_string(front));

    const double d = nu + (umean * dx / 2.0) * (1.0 + umean * dt / dx);
    const double width_expected = 2.0 * 2.0 * 0.9061938 * std::sqrt(d * t);  // erfc = 0.2, 1.8
    const double width = crossing(0.1) - crossing(0.9);
    EXPECT_NEAR(width, width_expected, 0.25 * width_expected);
    ::testing::Test::RecordProperty("front_width", std::to_string(width));
    ::testing::Test::RecordProperty("front_width_expected", std::to_string(width_expected));
}

}  // namespace
}  // namespace zan
