// The wave set-up of whole cases (irs 2) against the cross-shore momentum balance of the model's
// own radiation stresses, g (h + eta) d(eta)/dx = -dSxx/dx, integrated across the beach from the
// boundary column: on plane beaches of 1:20 to 1:100 and on a barred beach, for heights of 0.5 to
// 4 m and periods of 6 to 12 s, the largest set-up, the set-down before breaking, the level in the
// trough behind a bar and the slope of the inner surf zone (Bowen's d(eta)/dx = -K dh/dx with
// K = 1 / (1 + 8 / (3 gamma^2)), gamma the breaking height over the total depth); and the rise of
// the level seaward of the surf zone held at 1 cm, in the lee of an island in deep water.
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
using testing::TempDir;
using testing::write_depth_file;
using testing::write_text_file;

constexpr double kG = 9.806;
constexpr double kPi = 3.14159265358979;

// Options: Goda breaking, break indices, set-up; and the same with full backward reflection
// (iarkr 1, arkr 1.0).
constexpr const char* kSetUpOptions = "1 0 1 2 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n";
constexpr const char* kReflectingOptions = "1 0 1 2 0 0 0 0 0 1 1.0 0.0 0.5 1.0 0 0 0 0 0 1\n";

// Runs one record over the depth profile depth(i) (columns of dx, 5 rows; kSetUpOptions unless
// given), the march and forcing only; returns the model.
std::unique_ptr<Model> run_profile(int ni, float dx, const std::function<float(int)>& depth,
                                   float hs, float tp, int nj = 5,
                                   const std::function<float(int, int)>& depth2 = nullptr,
                                   const char* options = kSetUpOptions) {
    write_text_file("options.std", options);
    write_depth_file(
        "dep.in", ni, nj, dx, depth2 ? depth2 : [&](int i, int) { return depth(i); });
    write_text_file("spec.in", testing::normal_storm_record(hs, tp));
    auto m = make_wave_model();
    capture_console([&] {
        set_up_wave_model(*m, RunMode::coupled);
        ASSERT_TRUE(start_wave_case(*m, RunMode::coupled, 1));
        prepare_wave_case(*m, RunMode::coupled);
        compute_wave_case(*m);
    });
    return m;
}

// The momentum balance of the model's own stresses along row j: from eta = 0 at column 1 the
// level of each wet column from the one before, the stress difference across the face between
// them over g times the face's total depth with the mean of the two levels (solved exactly, a
// quadratic in the new level), in double precision.
std::vector<double> balance_level(const Model& m, int j, int last) {
    const Array2<float>& d = m.wave_grid.depth_work;
    const Array2<float>& sxx = m.wave_results.sxx;
    std::vector<double> eta(last + 1, 0.0);
    for (int i = 2; i <= last; ++i) {
        const double ds = double(sxx(i, j)) - sxx(i - 1, j);
        const double d0 = 0.5 * (double(d(i, j)) + d(i - 1, j)) + eta[i - 1];
        // x (d0 + x / 2) = -ds / g for the rise x of the level
        const double x = -d0 + std::sqrt(std::max(0.0, d0 * d0 - 2 * ds / kG));
        eta[i] = eta[i - 1] + x;
    }
    return eta;
}

double mean_of(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}

// Least-squares slope of y against x.
double fitted_slope(const std::vector<double>& x, const std::vector<double>& y) {
    const double mx = mean_of(x), my = mean_of(y);
    double sxy = 0, sxx = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        sxy += (x[k] - mx) * (y[k] - my);
        sxx += (x[k] - mx) * (x[k] - mx);
    }
    return sxy / sxx;
}

int last_wet_column(const Model& m, int j) {
    int last = 1;
    while (last < m.wave_grid.ni_work && m.wave_grid.depth_work(last + 1, j) > 0.001f) ++last;
    return last;
}

struct PlaneBeach {
    const char* what;
    float slope, hs, tp, d0, dx;
};

class SetUpOnAPlaneBeach : public ::testing::TestWithParam<PlaneBeach> {};

TEST_P(SetUpOnAPlaneBeach, FollowsTheMomentumBalanceOfTheModelsStresses) {
    const PlaneBeach& c = GetParam();
    TempDir dir;
    const int ni = static_cast<int>((c.d0 + 1) / (c.slope * c.dx)) + 1, j = 3;
    auto m = run_profile(
        ni, c.dx, [&](int i) { return c.d0 - c.slope * c.dx * static_cast<float>(i - 1); }, c.hs,
        c.tp);
    const Array2<float>& eta = m->wave_results.wave_setup;
    const Array2<float>& d = m->wave_grid.depth_work;
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    const int last = last_wet_column(*m, j);
    const std::vector<double> ref = balance_level(*m, j, last);
    // The break point: the column of the largest height; the set-down is the lowest level
    // seaward of it.
    int break_col = 1;
    for (int i = 1; i <= last; ++i)
        if (hs(i, j) > hs(break_col, j)) break_col = i;
    double top = 0, top_ref = 0, low = 0, low_ref = 0;
    for (int i = 1; i <= last; ++i) {
        top = std::max(top, double(eta(i, j)));
        top_ref = std::max(top_ref, ref[i]);
        if (i <= break_col) {
            low = std::min(low, double(eta(i, j)));
            low_ref = std::min(low_ref, ref[i]);
        }
    }
    ASSERT_GT(break_col, 1);
    EXPECT_NEAR(top, top_ref, 0.15 * top_ref);
    EXPECT_LT(low, 0);
    EXPECT_NEAR(low, low_ref, 0.15 * std::fabs(low_ref) + 0.002);
    // The inner surf zone, from 60 % to 20 % of the breaking depth: the level against the
    // depth falls at Bowen's K of the mean gamma there, gamma = H / (h + eta) with H =
    // sqrt(8 E), the height of the single wave of the same energy (Hs / sqrt(2)), on the
    // milder beaches where gamma changes by less than a fifth through the band. Where it
    // falls shoreward (the steep beach) the shallow-water balance adds its change: with Sxx
    // = 3/16 g gamma^2 D^2 and D the total depth, -d(eta)/dh = (3/8 gamma^2 + 3/16 D
    // d(gamma^2)/dh) / (1 + 3/8 gamma^2).
    const double hb = d(break_col, j);
    std::vector<double> hh, ee, g2, dd;
    for (int i = break_col; i <= last; ++i) {
        const double h = d(i, j), e = eta(i, j);
        if (h > 0.6 * hb || h < 0.2 * hb) continue;
        const double gamma = hs(i, j) / std::sqrt(2.0) / (h + e);
        hh.push_back(h);
        ee.push_back(e);
        g2.push_back(gamma * gamma);
        dd.push_back(h + e);
    }
    ASSERT_GE(hh.size(), 4u);
    const double gamma2 = mean_of(g2), depth = mean_of(dd);
    const double k_model = -fitted_slope(hh, ee), k_bowen = 1 / (1 + 8 / (3 * gamma2));
    const double k_varying =
        (3.0 / 8 * gamma2 + 3.0 / 16 * depth * fitted_slope(hh, g2)) / (1 + 3.0 / 8 * gamma2);
    const double spread = std::sqrt(*std::max_element(g2.begin(), g2.end()) /
                                    *std::min_element(g2.begin(), g2.end()));
    if (spread < 1.2) {
        EXPECT_NEAR(k_model, k_bowen, 0.15 * k_bowen);
    }
    EXPECT_NEAR(k_model, k_varying, 0.15 * k_varying);
}

INSTANTIATE_TEST_SUITE_P(Beaches, SetUpOnAPlaneBeach,
                         ::testing::Values(PlaneBeach{"1 m 10 s on 1 in 50", 0.02f, 1, 10, 10, 10},
                                           PlaneBeach{"2 m 10 s on 1 in 50", 0.02f, 2, 10, 10, 10},
                                           PlaneBeach{"3 m 10 s on 1 in 50", 0.02f, 3, 10, 12, 10},
                                           PlaneBeach{"4 m 10 s on 1 in 50", 0.02f, 4, 10, 20, 10},
                                           PlaneBeach{"half a metre 6 s on 1 in 100", 0.01f, 0.5f,
                                                      6, 5, 10},
                                           PlaneBeach{"1 m 8 s on 1 in 100", 0.01f, 1, 8, 6, 10},
                                           PlaneBeach{"2 m 12 s on 1 in 100", 0.01f, 2, 12, 10, 10},
                                           PlaneBeach{"1 m 6 s on 1 in 20", 0.05f, 1, 6, 8, 2},
                                           PlaneBeach{"4 m 12 s on 1 in 20", 0.05f, 4, 12, 14, 2}),
                         testing::NameFromWords());

// A barred beach: 8 m at the boundary, 1:100 to 5 m, a bar rising to a crest 2 m deep and falling
// to a trough 3.5 m deep, then a 1:50 beach to the shore; 5 m columns.
float barred_depth(int i) {
    const float x = 5.0f * static_cast<float>(i - 1);
    const float px[] = {0, 300, 350, 450, 625, 700}, pd[] = {8, 5, 2, 3.5f, 0, -1.5f};
    for (int k = 1; k < 6; ++k)
        if (x <= px[k])
            return pd[k - 1] + (pd[k] - pd[k - 1]) * (x - px[k - 1]) / (px[k] - px[k - 1]);
    return -1.5f;
}

struct BarredBeach {
    const char* what;
    float hs, tp;
};

class SetUpOnABarredBeach : public ::testing::TestWithParam<BarredBeach> {};

TEST_P(SetUpOnABarredBeach, KeepsTheLevelOfTheBalanceInTheTrough) {
    const BarredBeach& c = GetParam();
    TempDir dir;
    const int ni = 141, j = 3, trough = 91;  // x = 450 m
    auto m = run_profile(ni, 5, barred_depth, c.hs, c.tp);
    const Array2<float>& eta = m->wave_results.wave_setup;
    ASSERT_FLOAT_EQ(m->wave_grid.depth_work(trough, j), 3.5f);
    const int last = last_wet_column(*m, j);
    const std::vector<double> ref = balance_level(*m, j, last);
    // waves break on the bar and not in the trough
    bool bar_breaks = false;
    for (int i = 61; i <= 81; ++i)
        bar_breaks = bar_breaks || m->wave_results.break_index(i, j) == 1;
    EXPECT_TRUE(bar_breaks);
    EXPECT_EQ(m->wave_results.break_index(trough, j), 0);
    double top = 0, top_ref = 0;
    for (int i = 1; i <= last; ++i) {
        top = std::max(top, double(eta(i, j)));
        top_ref = std::max(top_ref, ref[i]);
    }
    EXPECT_GT(ref[trough], 0.02);
    EXPECT_NEAR(eta(trough, j), ref[trough], 0.15 * ref[trough]);
    EXPECT_NEAR(top, top_ref, 0.15 * top_ref);
}

INSTANTIATE_TEST_SUITE_P(Seas, SetUpOnABarredBeach,
                         ::testing::Values(BarredBeach{"1.5 m 8 s", 1.5f, 8},
                                           BarredBeach{"2 m 12 s", 2, 12},
                                           BarredBeach{"3 m 10 s", 3, 10}),
                         testing::NameFromWords());

// A vertical wall on a plane beach where it is hw deep: the last wet cell stands in water the beach
// would still hold, so the momentum the waves bring there goes into the wall, and the level up to
// the wall is the momentum balance of the model's own stresses (with the reflected waves' when
// the wall reflects them all), not a shore estimate from the heights. On 1:50 and 1:30 beaches,
// 1 m and 2 m at the wall, 1 to 2 m waves of 8 and 10 s, 5 and 10 m cells.
struct WallCase {
    const char* what;
    float slope, hw, hs, tp, dx;
    bool reflecting;
};

void PrintTo(const WallCase& c, std::ostream* os) {
    *os << c.what;
}

class SetUpAtAWall : public ::testing::TestWithParam<WallCase> {};

TEST_P(SetUpAtAWall, FollowsTheMomentumBalanceUpToTheWall) {
    const WallCase& c = GetParam();
    TempDir dir;
    const float d0 = c.hw + 5;
    const int wall = static_cast<int>(std::lround((d0 - c.hw) / (c.slope * c.dx))) + 1;
    const int ni = wall + 3, j = 3;
    auto m = run_profile(
        ni, c.dx,
        [&](int i) { return i <= wall ? d0 - c.slope * c.dx * static_cast<float>(i - 1) : -2.0f; },
        c.hs, c.tp, 5, nullptr, c.reflecting ? kReflectingOptions : kSetUpOptions);
    const Array2<float>& eta = m->wave_results.wave_setup;
    ASSERT_EQ(last_wet_column(*m, j), wall);
    ASSERT_NEAR(m->wave_grid.depth_work(wall, j), c.hw, 0.01);
    if (c.reflecting) {
        EXPECT_GT(m->wave_solver_fields.hs_refl(wall, j), 0.1f);
    }
    const std::vector<double> ref = balance_level(*m, j, wall);
    ASSERT_GT(ref[wall], 0.005);  // the surf zone before the wall raises the level
    for (int i = wall - 4; i <= wall; ++i)
        EXPECT_NEAR(eta(i, j), ref[i], 0.05 * ref[wall] + 0.001) << "column " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Walls, SetUpAtAWall,
    ::testing::Values(WallCase{"1 m 8 s at 1 m on 1 in 50", 0.02f, 1, 1, 8, 5, false},
                      WallCase{"1 m 8 s at 1 m on 1 in 50 reflecting", 0.02f, 1, 1, 8, 5, true},
                      WallCase{"2 m 10 s at 2 m on 1 in 50", 0.02f, 2, 2, 10, 10, false},
                      WallCase{"2 m 10 s at 2 m on 1 in 50 reflecting", 0.02f, 2, 2, 10, 10, true},
                      WallCase{"1.5 m 8 s at 1 m on 1 in 30", 0.0333f, 1, 1.5f, 8, 5, false},
                      WallCase{"1.5 m 8 s at 1 m on 1 in 30 reflecting", 0.0333f, 1, 1.5f, 8, 5,
                               true}),
    testing::NameFromWords());

// A breakwater across every row in column 15 (a floating box, a flexible porous breakwater) on a
// flat bed or a 1:200 slope, under 1 m, 8 s waves that break nowhere. The structure takes the
// momentum the waves lose in it (moorings, the bed under the mound), so the water's balance
// steps into the breakwater's column with the stress the waves bring to it, that of the column
// before, and on from there with the model's own stresses: no rise in the lee unless the
// stresses behind it say so.
struct LeeCase {
    const char* what;
    float d0, slope;
    const char* record;  // the breakwater's structure record, its cell's row left out
    float crest;         // depth of the file at the breakwater's cells (m)
};

void PrintTo(const LeeCase& c, std::ostream* os) {
    *os << c.what;
}

class SetUpBehindABreakwater : public ::testing::TestWithParam<LeeCase> {};

TEST_P(SetUpBehindABreakwater, IsTheBalanceOfTheWatersStresses) {
    const LeeCase& c = GetParam();
    TempDir dir;
    const int ni = 30, nj = 5, col = 15, j = 3;
    std::string st = std::to_string(nj) + "\n";
    for (int r = 1; r <= nj; ++r)
        st += std::to_string(col) + " " + std::to_string(r) + " " + c.record + "\n";
    write_text_file("struct.dat", st);
    auto m = run_profile(ni, 10, nullptr, 1, 8, nj, [&](int i, int) {
        return i == col ? c.crest : c.d0 - c.slope * 10 * static_cast<float>(i - 1);
    });
    const Array2<float>& eta = m->wave_results.wave_setup;
    const Array2<float>& sxx = m->wave_results.sxx;
    const Array2<float>& d = m->wave_grid.depth_work;
    for (int i = 1; i <= ni; ++i) ASSERT_EQ(m->wave_results.break_index(i, j), 0) << i;
    // What the waves lose in the breakwater would raise the level by more than 3 mm.
    EXPECT_GT((double(sxx(col - 1, j)) - sxx(col, j)) / (kG * d(col, j)), 0.003);
    std::vector<double> ref(ni + 1, 0.0);
    for (int i = 2; i < ni; ++i) {
        const double ds = i == col ? 0.0 : double(sxx(i, j)) - sxx(i - 1, j);
        ref[i] = ref[i - 1] - ds / (kG * (0.5 * (double(d(i, j)) + d(i - 1, j)) + ref[i - 1]));
        EXPECT_NEAR(eta(i, j), ref[i], 0.001) << "column " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Breakwaters, SetUpBehindABreakwater,
    ::testing::Values(LeeCase{"floating box 20 m wide in 2 m", 2, 0, "3 1.0 20.0", 2},
                      LeeCase{"floating box 15 m wide in 3 m on a slope", 3.5f, 0.005f,
                              "3 1.5 15.0", 3.5f - 0.005f * 140},
                      LeeCase{"flexible porous breakwater in 3 m", 3, 0, "6 3.0", 1},
                      LeeCase{"normal permeable breakwater on a slope", 3.5f, 0.005f, "7 2.8 4.0",
                              0.5f}),
    testing::NameFromWords());

// An island in 10 m of water (rows 16 to 25 of 40, columns 10 to 12) under 2 m, 10 s waves that
// break nowhere: beside and behind it the stress falls where the waves turn away or are stopped,
// and the balance of those stresses would raise the level by more than 1 cm; seaward of any surf
// zone the level is held at 1 cm.
TEST(WaveSetUpBalance, HoldsTheRiseAtOneCentimetreInTheLeeOfAnIslandThatBreaksNoWaves) {
    TempDir dir;
    const int ni = 40, nj = 40;
    auto m = run_profile(ni, 10, nullptr, 2, 10, nj, [](int i, int j) {
        return i >= 10 && i <= 12 && j >= 16 && j <= 25 ? -1.0f : 10.0f;
    });
    const Array2<float>& eta = m->wave_results.wave_setup;
    const Array2<float>& d = m->wave_grid.depth_work;
    const Array2<float>& sxx = m->wave_results.sxx;
    double raw = 0, held = -1;
    for (int j = 2; j < nj; ++j) {
        double e = 0;
        for (int i = 2; i <= ni; ++i) {
            EXPECT_EQ(m->wave_results.break_index(i, j), 0);
            if (d(i, j) <= 0.001f) continue;
            if (d(i - 1, j) > 0.001f) e -= (double(sxx(i, j)) - sxx(i - 1, j)) / (kG * d(i, j));
            raw = std::max(raw, e);
            held = std::max(held, double(eta(i, j)));
        }
    }
    EXPECT_GT(raw, 0.0125);
    EXPECT_LE(held, 0.01 + 1e-6);
}

}  // namespace
}  // namespace zan
