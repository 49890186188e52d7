// Run-up and flooding of whole cases (irs 2, every land cell of a plane beach a run-up cell at its
// own height) against Stockdon et al. (2006): the 2 % run-up R2 = 1.1 (0.35 beta sqrt(H0 L0) +
// sqrt(H0 L0 (0.563 beta^2 + 0.004)) / 2) on beaches of 1:20 and 1:50 under storms of 1 to 5 m and
// 8 to 14 s; the flood rising with the sea and with a surge one for one, and the same on cells of
// 2.5, 5 and 10 m; and the set-up carried over the flooded cells by the cross-shore momentum
// balance of the model's own stresses, g (h + eta) d(eta)/dx = -dSxx/dx, to the moved shoreline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
using testing::linear_wave_number;
using testing::make_wave_model;
using testing::TempDir;
using testing::write_depth_file;
using testing::write_text_file;

constexpr double kG = 9.806;
constexpr double kPi = 3.14159265358979;
constexpr int kRows = 5, kRow = 3;

struct Storm {
    const char* what;
    float slope, hs, tp, dx, tide = 0;
};

// The beach of a storm: 1.75 Hs + 2 m deep at column 1 (the waves enter unbroken), falling at
// `slope` to 3.5 m above the still water; every land cell a run-up cell at its own height.
struct BeachRun {
    std::unique_ptr<Model> m;
    float d0 = 0, step = 0;  // depth of column 1, bed rise per column (m)
    int ni = 0;
    // to the millimetre, as the depth file holds it
    float depth(int i) const {
        return static_cast<float>(std::round(1000.0 * (d0 - double(step) * (i - 1))) / 1000.0);
    }
};

BeachRun run_storm(const Storm& s) {
    BeachRun r;
    r.d0 = std::ceil(1.75f * s.hs + 2);
    r.step = s.slope * s.dx;
    r.ni = static_cast<int>((r.d0 + 3.5f) / r.step) + 1;
    write_text_file("options.std", "1 0 1 2 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
    write_depth_file("dep.in", r.ni, kRows, s.dx, [&](int i, int) { return r.depth(i); });
    std::ostringstream st;
    int n = 0;
    for (int i = 1; i <= r.ni; ++i)
        if (r.depth(i) <= 0) n += kRows;
    st << n << "\n";
    for (int i = 1; i <= r.ni; ++i)
        if (r.depth(i) <= 0)
            for (int j = 1; j <= kRows; ++j) st << i << " " << j << " 2 -1\n";
    write_text_file("struct.dat", st.str());
    write_text_file("spec.in", testing::normal_storm_record(s.hs, s.tp, s.tide));
    r.m = make_wave_model();
    capture_console([&] {
        set_up_wave_model(*r.m, RunMode::coupled);
        ASSERT_TRUE(start_wave_case(*r.m, RunMode::coupled, 1));
        prepare_wave_case(*r.m, RunMode::coupled);
        compute_wave_case(*r.m);
    });
    return r;
}

// Height above the still water (tide included) of the bed of the row's last flooded cell, and
// that cell's column.
struct Flood {
    int col = 0;
    float top = 0;
};

Flood flood_of(const BeachRun& r, float tide) {
    Flood f;
    const Array2<float>& d = r.m->wave_grid.depth_work;
    for (int i = 1; i <= r.ni; ++i)
        if (d(i, kRow) > 0.001f) f.col = i;
    f.top = -r.depth(f.col) - tide;
    return f;
}

// Stockdon et al. (2006) R2 of the boundary height taken back to deep water by linear shoaling.
double stockdon_r2(double hs, double tp, double h_bnd, double beta) {
    const double omega = 2 * kPi / tp;
    const double k = linear_wave_number(1 / tp, h_bnd);
    const double kh = k * h_bnd;
    const double cg = 0.5 * (1 + 2 * kh / std::sinh(2 * kh)) * omega / k, cg0 = kG / (2 * omega);
    const double h0 = hs * std::sqrt(cg / cg0), l0 = kG * tp * tp / (2 * kPi);
    const double hl = std::sqrt(h0 * l0);
    return 1.1 * (0.35 * beta * hl + std::sqrt(h0 * l0 * (0.563 * beta * beta + 0.004)) / 2);
}

// The highest set-up of the row and its column (the level at the moved shoreline).
struct TopLevel {
    int col = 0;
    float level = 0;
};

TopLevel top_level(const BeachRun& r) {
    TopLevel t;
    const Array2<float>& eta = r.m->wave_results.wave_setup;
    for (int i = 1; i <= r.ni; ++i)
        if (eta(i, kRow) > t.level) t = {i, eta(i, kRow)};
    return t;
}

int still_shoreline(const BeachRun& r) {
    int last = 1;
    while (last < r.ni && r.depth(last + 1) > 0) ++last;
    return last;
}

class RunUpOnAPlaneBeach : public ::testing::TestWithParam<Storm> {};

// Every cell whose bed lies below the mean level at the moved shoreline floods, and the last
// flooded cell stands within 0.5 to 2 times Stockdon's R2 above the still water.
TEST_P(RunUpOnAPlaneBeach, FloodsEveryCellBelowTheMeanLevelAndReachesStockdonsR2) {
    const Storm& s = GetParam();
    TempDir dir;
    const BeachRun r = run_storm(s);
    const Flood f = flood_of(r, s.tide);
    const TopLevel t = top_level(r);
    const double r2 = stockdon_r2(r.m->wave_solver_fields.hs_fwd(1, kRow), s.tp,
                                  r.m->wave_grid.depth_work(1, kRow), s.slope);
    ASSERT_GT(t.level, 0.05f);
    for (int i = still_shoreline(r) + 1; i <= r.ni; ++i) {
        const float bed = -r.depth(i) - s.tide;  // above the still water
        if (bed >= t.level) break;
        EXPECT_GT(r.m->wave_grid.depth_work(i, kRow), 0.001f) << "column " << i;
    }
    EXPECT_GE(f.top, 0.5 * r2) << "R2 " << r2;
    EXPECT_LE(f.top, 2.0 * r2) << "R2 " << r2;
}

INSTANTIATE_TEST_SUITE_P(
    Storms, RunUpOnAPlaneBeach,
    ::testing::Values(Storm{"1 m 10 s on 1 in 50", 0.02f, 1, 10, 5},
                      Storm{"3 m 10 s on 1 in 50", 0.02f, 3, 10, 5},
                      Storm{"5 m 10 s on 1 in 50", 0.02f, 5, 10, 5},
                      Storm{"3 m 14 s on 1 in 50, 2.5 m cells", 0.02f, 3, 14, 2.5f},
                      Storm{"3 m 14 s on 1 in 50, 10 m cells", 0.02f, 3, 14, 10},
                      Storm{"2 m 8 s on 1 in 20", 0.05f, 2, 8, 2.5f},
                      Storm{"4 m 12 s on 1 in 20", 0.05f, 4, 12, 5},
                      Storm{"2 m 10 s on 1 in 50 under a 1 m surge", 0.02f, 2, 10, 5, 1}),
    testing::NameFromWords());

float flood_top(const Storm& s) {
    TempDir dir;
    return flood_of(run_storm(s), s.tide).top;
}

// As Stockdon's R2 grows with sqrt(H0 L0), the flood top rises with the height and the period of
// the storm; a surge lifts it one for one; the cell size moves it by less than one cell's rise.
TEST(RunUpOnAPlaneBeach, RisesWithTheStormAndTheSurgeAndNotWithTheCellSize) {
    float last = -1;
    for (float hs : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
        const float top = flood_top({"", 0.02f, hs, 10, 5});
        EXPECT_GE(top, last) << "Hs " << hs;
        if (hs == 5.0f) {
            EXPECT_GE(top, 2 * flood_top({"", 0.02f, 1, 10, 5})) << "Hs 1 to 5 m";
        }
        last = top;
    }
    last = -1;
    for (float tp : {8.0f, 10.0f, 12.0f, 14.0f}) {
        const float top = flood_top({"", 0.02f, 2, tp, 5});
        EXPECT_GE(top, last) << "Tp " << tp;
        last = top;
    }
    EXPECT_GT(last, flood_top({"", 0.02f, 2, 8, 5}));
    std::vector<float> tops;
    for (float dx : {2.5f, 5.0f, 10.0f}) tops.push_back(flood_top({"", 0.02f, 3, 14, dx}));
    EXPECT_LE(
        *std::max_element(tops.begin(), tops.end()) - *std::min_element(tops.begin(), tops.end()),
        0.02f * 10 + 1e-4f);
    // the top above the still water is the same with and without the surge
    EXPECT_NEAR(flood_top({"", 0.02f, 2, 10, 5, 1}), flood_top({"", 0.02f, 2, 10, 5}),
                0.02f * 5 + 1e-4f);
}

// The level over the flooded cells follows the momentum balance of the model's own stresses: from
// the still shoreline the stresses left fall to 0 at the moved shoreline, and the level rises by
// their fall over g times the total depth; so the largest set-up lies landward of the still
// shoreline, at least the level of the balance integrated from the boundary (exactly, in double
// precision, as in the set-up tests) to the still shoreline, and every flooded cell up to it
// keeps at least that level.
TEST(SetUpOnAFloodedBeach, CarriesTheMomentumBalanceToTheMovedShoreline) {
    const Storm storms[] = {{"", 0.02f, 2, 10, 5},
                            {"", 0.02f, 4, 10, 5},
                            {"", 0.02f, 5, 10, 10},
                            {"", 0.05f, 4, 12, 5}};
    for (const Storm& s : storms) {
        SCOPED_TRACE(::testing::Message() << "Hs " << s.hs << " slope " << s.slope);
        TempDir dir;
        const BeachRun r = run_storm(s);
        const Array2<float>& sxx = r.m->wave_results.sxx;
        const Array2<float>& eta = r.m->wave_results.wave_setup;
        const int shore = still_shoreline(r);
        double level = 0;
        for (int i = 2; i <= shore; ++i) {
            const double ds = double(sxx(i, kRow)) - sxx(i - 1, kRow);
            const double d0 = 0.5 * (double(r.depth(i)) + r.depth(i - 1)) + level;
            level += -d0 + std::sqrt(std::max(0.0, d0 * d0 - 2 * ds / kG));
        }
        // what the stress left at the still shoreline raises at most, over the total depth
        // there
        const double rest = sxx(shore, kRow) / (kG * 0.5 * (r.depth(shore) + level));
        const TopLevel t = top_level(r);
        EXPECT_GT(t.col, shore);
        EXPECT_NEAR(t.level, level + rest / 2, 0.05 * level + rest / 2);
        for (int i = shore + 1; i <= t.col; ++i)
            EXPECT_GE(eta(i, kRow), 0.98 * level) << "column " << i;
    }
}

}  // namespace
}  // namespace zan
