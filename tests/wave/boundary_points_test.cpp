// Multi-point boundary input: mean spectrum, per-row factors and shifts, the turn between grids.
#include <gtest/gtest.h>

#include <cmath>

#include "wave/boundary_points.h"
#include "wave/case_spectrum.h"
#include "wave_case_builders.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;

// A 10 x 20 grid of 10 m cells at the origin (column 1 along +y, rows 10 m high) reading a
// multi-point record; point 1's spectrum is `s1` in bin `b1` of every frequency.
std::unique_ptr<Model> nested_case(int npts, float s1, int b1) {
    testing::WaveCaseSpec spec;
    spec.nj = 20;
    auto m = testing::make_wave_case(spec);
    m->wave_options.ibnd = 1;
    m->wave_input.npts = npts;
    testing::set_bins(*m, b1, b1, s1);
    prepare_case_spectrum(*m);
    return m;
}

void add_point(Model& m, int p, float x, float y, float s, int b) {
    m.wave_input.point_x(p) = x;
    m.wave_input.point_y(p) = y;
    m.wave_input.point_spec.fill(0);
    for (int f = 1; f <= m.wave_bins.nf; ++f) m.wave_input.point_spec(f, b) = s;
    add_boundary_point(m, p);
}

TEST(BoundaryPoints, OnePointGivesEveryRowFactorOneAndNoShift) {
    auto m = nested_case(1, 0.5f, 18);
    m->wave_input.point_x(1) = 50;
    m->wave_input.point_y(1) = 70;
    m->wave_input.point_hs(1) = 1.2f;
    start_boundary_points(*m);
    const std::string out = capture_console([&] { finish_boundary_points(*m); });
    for (int j = 1; j <= 20; ++j) {
        EXPECT_FLOAT_EQ(m->wave_rows.bnd_factor(j), 1.0f) << j;
        EXPECT_NEAR(m->wave_rows.bnd_shift(j), 0.0f, 1e-6f) << j;
    }
    EXPECT_FLOAT_EQ(m->wave_input.spec_in(3, 18), 0.5f);
    EXPECT_FLOAT_EQ(m->wave_grid.hs_cap, 1.2f);
    EXPECT_EQ(out.find("Child Grid"), std::string::npos);
}

TEST(BoundaryPoints, TwoPointsShareTheirEnergyAndDirectionAlongTheBoundary) {
    // Point 1 at y = 11 m with energy 1 in bin 16 (-10 degrees); point 2 at y = 111 m with
    // energy 3 in bin 20 (+10 degrees).
    auto m = nested_case(2, 0.1f, 16);
    m->wave_input.point_x(1) = 0;
    m->wave_input.point_y(1) = 11;
    start_boundary_points(*m);
    add_point(*m, 2, 0, 111, 0.3f, 20);
    capture_console([&] { finish_boundary_points(*m); });
    const WaveBoundaryRows& rows = m->wave_rows;
    // Row 2 (lower edge y = 10) lies 1 m from point 1, row 12 (y = 110) 1 m from point 2.
    EXPECT_FLOAT_EQ(rows.bnd_factor(2), 0.5f);
    EXPECT_FLOAT_EQ(rows.bnd_factor(12), 1.5f);
    EXPECT_NEAR(rows.bnd_shift(2) - rows.bnd_shift(12), -4.0f, 1e-4f);
    EXPECT_LT(rows.bnd_shift(2), 0.0f);
    EXPECT_GT(rows.bnd_shift(12), 0.0f);
    // Row 7 (y = 60): weights from both points and both ends (the lower end copies point 1, the
    // upper end at y = 200 copies point 2, which lies nearer to it).
    const double w[4] = {1 / (49.0 * 49), 1 / (51.0 * 51), 1 / (60.0 * 60), 1 / (140.0 * 140)};
    const double e[4] = {0.5, 1.5, 0.5, 1.5};
    double num = 0, den = 0;
    for (int k = 0; k < 4; ++k) num += e[k] * w[k], den += w[k];
    EXPECT_NEAR(rows.bnd_factor(7), num / den, 1e-5);
    // The mean spectrum of the points.
    EXPECT_FLOAT_EQ(m->wave_input.spec_in(1, 16), 0.05f);
    EXPECT_FLOAT_EQ(m->wave_input.spec_in(1, 20), 0.15f);
    EXPECT_EQ(m->wave_grid.hs_cap, 0.0f);  // no point gives a height
}

TEST(BoundaryPoints, ARecordFromAGridTurnedThirtyDegreesMovesSixBinsUp) {
    auto m = nested_case(1, 0, 18);
    for (int b = 1; b <= 35; ++b) testing::set_bins(*m, b, b, static_cast<float>(b));
    m->wave_input.spec_angle = 30;
    m->wave_case.wind_dir = 20;
    start_boundary_points(*m);
    const std::string out = capture_console([&] { finish_boundary_points(*m); });
    EXPECT_NE(out.find("Child Grid total rotation bin(s) = 6\n"), std::string::npos);
    const Array2<float>& s = m->wave_input.spec_in;
    for (int b = 1; b <= 6; ++b) EXPECT_EQ(s(2, b), 0.0f) << b;
    for (int b = 7; b <= 34; ++b) EXPECT_EQ(s(2, b), static_cast<float>(b - 6)) << b;
    EXPECT_EQ(s(2, 35), 29.0f + 30 + 31 + 32 + 33 + 34 + 35);
    EXPECT_FLOAT_EQ(m->wave_case.wind_dir, 50.0f);
}

TEST(BoundaryPoints, PointsWithoutEnergyOrHeightGiveFiniteFactorsAndNoCap) {
    auto m = nested_case(3, 0, 18);  // point 1 empty: the first stage seeds it
    m->wave_input.point_y(1) = 40;
    start_boundary_points(*m);
    add_point(*m, 2, 0, 80, 0, 18);
    add_point(*m, 3, 0, 120, 0, 18);
    capture_console([&] {
        finish_boundary_points(*m);
        cap_case_spectrum(*m);
    });
    for (int j = 1; j <= 20; ++j) {
        EXPECT_TRUE(std::isfinite(m->wave_rows.bnd_factor(j))) << j;
        EXPECT_TRUE(std::isfinite(m->wave_rows.bnd_shift(j))) << j;
    }
    EXPECT_EQ(m->wave_grid.hs_cap, 0.0f);
    EXPECT_FLOAT_EQ(m->wave_case.hs_input, window_wave_height(m->wave_input, m->wave_bins));
    EXPECT_GT(m->wave_case.hs_input, 0.0f);
}

TEST(BoundaryPoints, RegroupedBinsRegroupEveryPointAndTurnByTheWiderBins) {
    testing::WaveCaseSpec spec;
    spec.nj = 20;
    spec.iprp = -1;  // fast mode: 35 bins with wind regrouped into 7
    spec.wind_speed = 12;
    auto m = testing::make_wave_case(spec);
    m->wave_input.npts = 2;
    testing::set_bins(*m, 1, 35, 0.36f);
    capture_console([&] { prepare_case_spectrum(*m); });
    ASSERT_EQ(m->wave_bins.idir_last, 7);
    start_boundary_points(*m);
    m->wave_input.point_spec.fill(0);
    for (int f = 1; f <= m->wave_bins.nf; ++f)
        for (int b = 1; b <= 35; ++b) m->wave_input.point_spec(f, b) = 0.72f;
    m->wave_input.point_y(2) = 100;
    add_boundary_point(*m, 2);
    m->wave_input.spec_angle = 22.5f;  // one regrouped bin of 22.5 degrees
    const std::string out = capture_console([&] { finish_boundary_points(*m); });
    EXPECT_NE(out.find("Child Grid total rotation bin(s) = 1\n"), std::string::npos);
    // Each regrouped bin holds 5 x 8/36 of the old density; the mean of the two points is
    // 0.54 x 5 x 8/36 = 0.6; after the turn bin 1 is empty and bin 7 holds two bins' worth.
    const Array2<float>& s = m->wave_input.spec_in;
    EXPECT_EQ(s(2, 1), 0.0f);
    EXPECT_NEAR(s(2, 4), 0.6f, 1e-5f);
    EXPECT_NEAR(s(2, 7), 1.2f, 1e-5f);
    EXPECT_EQ(s(2, 8), 0.0f);
}

}  // namespace
}  // namespace zan
