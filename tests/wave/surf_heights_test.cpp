// Heights in the surf zone of plane beaches under storms of 1 to 5 m, for every irs. Depth-limited
// breaking holds the height of a wave at a fixed share of the local depth (the breaker index of
// saturated surf, H ~ gamma h): a larger storm breaks farther out, but at a given depth inside the
// surf zone its height is no lower than that of a smaller one (on a steep bed, where the break
// point holds more than the surf behind it, no lower than 0.64 h). What irs chooses is what the run
// hands on (forcing, set-up, run-up), not the waves: the heights are those of irs 2. And the
// height, the spectrum and the radiation stress of a cell describe the same waves: in a narrow
// sea at normal incidence Sxx = E (2n - 1/2) with E = g Hs^2 / 16 (Longuet-Higgins and Stewart).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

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

// A plane beach of 5 rows falling from d0 at column 1 by `slope` per metre to 1 m of land, under
// the storm (Goda breaking, break indices, the given irs); the march and the forcing.
std::unique_ptr<Model> run_storm(float slope, float dx, float d0, float hs, float tp, int irs) {
    const int ni = static_cast<int>((d0 + 1) / (slope * dx)) + 1;
    write_text_file("options.std",
                    "1 0 1 " + std::to_string(irs) + " 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
    write_depth_file("dep.in", ni, 5, dx,
                     [&](int i, int) { return d0 - slope * dx * static_cast<float>(i - 1); });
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

// The height of row j at still-water depth h, linear between the two columns about it.
double height_at_depth(const Model& m, int j, double h) {
    const Array2<float>& d = m.wave_grid.depth_work;
    const Array2<float>& hs = m.wave_solver_fields.hs_fwd;
    for (int i = 1; i < m.wave_grid.ni_work; ++i) {
        const double d1 = d(i, j), d2 = d(i + 1, j);
        if (d1 >= h && d2 < h) return hs(i, j) + (hs(i + 1, j) - hs(i, j)) * (d1 - h) / (d1 - d2);
    }
    return -1;
}

// n = cg / c at depth h for the period tp (linear dispersion, double precision).
double group_ratio(double h, double tp) {
    const double kh = linear_wave_number(1 / tp, h) * h;
    return 0.5 * (1 + 2 * kh / std::sinh(2 * kh));
}

struct BeachStorms {
    const char* what;
    float slope, dx, tp;
};

void PrintTo(const BeachStorms& c, std::ostream* os) {
    *os << c.what;
}

class StormsOnAPlaneBeach : public ::testing::TestWithParam<BeachStorms> {};

TEST_P(StormsOnAPlaneBeach, SurfHeightsDoNotFallAsTheStormGrowsWithAnyIrs) {
    const BeachStorms& c = GetParam();
    TempDir dir;
    constexpr std::array<double, 3> depths = {0.5, 1.0, 2.0};
    constexpr int j = 3;
    // Every storm starts in 14 m, deeper than the height cap of 0.78 h for 5 m waves.
    const float d0 = 14;
    std::array<std::array<double, 3>, 3> before{};  // [irs][depth] of the storm before
    for (int hs0 = 1; hs0 <= 5; ++hs0) {
        std::array<std::unique_ptr<Model>, 3> runs;
        for (int irs = 0; irs <= 2; ++irs)
            runs[irs] = run_storm(c.slope, c.dx, d0, static_cast<float>(hs0), c.tp, irs);
        for (int irs = 0; irs <= 2; ++irs) {
            const Model& m = *runs[irs];
            SCOPED_TRACE("Hs0 " + std::to_string(hs0) + " m, irs " + std::to_string(irs));
            for (int k = 0; k < 3; ++k) {
                const double h = height_at_depth(m, j, depths[k]);
                ASSERT_GT(h, 0) << depths[k] << " m";
                // Non-decreasing in the offshore height, to the single-precision noise of the
                // march, where the bed is milder than 1:25. On a steeper bed the break point
                // itself holds up to 1.1 h and the surf behind it 0.64 h, so there a small storm
                // breaking at a depth is higher than a large one that broke farther out (with
                // every irs alike); there the surf holds at least the 0.64 h of saturated surf.
                if (c.slope < 0.04f) {
                    EXPECT_GE(h, before[irs][k] - 0.002) << "at " << depths[k] << " m depth";
                } else {
                    EXPECT_GE(h, 0.64 * depths[k] - 0.002) << "at " << depths[k] << " m depth";
                }
                before[irs][k] = h;
            }
            // The same waves whatever irs hands on: every cell's height equals that of irs 2.
            const Model& ref = *runs[2];
            for (int i = 1; i <= m.wave_grid.ni_work; ++i)
                ASSERT_EQ(m.wave_solver_fields.hs_fwd(i, j), ref.wave_solver_fields.hs_fwd(i, j))
                    << "column " << i;
            if (irs == 0) continue;
            // The stresses carry the energy of the height: Sxx / (g Hs^2 / 16) = 2n - 1/2 at the
            // peak period, within 12 % (the spread of the seven frequencies), at 0.5 to 2 m.
            for (int i = 1; i <= m.wave_grid.ni_work; ++i) {
                const double h = m.wave_grid.depth_work(i, j);
                if (h < 0.5 || h > 2.0) continue;
                const double hs = m.wave_solver_fields.hs_fwd(i, j);
                const double ratio = m.wave_results.sxx(i, j) / (kG * hs * hs / 16);
                const double want = 2 * group_ratio(h, c.tp) - 0.5;
                EXPECT_NEAR(ratio, want, 0.12 * want) << "column " << i << ", " << h << " m";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Beaches, StormsOnAPlaneBeach,
                         ::testing::Values(BeachStorms{"1 in 50, 8 s", 0.02f, 10, 8},
                                           BeachStorms{"1 in 50, 10 s", 0.02f, 10, 10},
                                           BeachStorms{"1 in 50, 14 s", 0.02f, 10, 14},
                                           BeachStorms{"1 in 20, 8 s", 0.05f, 5, 8},
                                           BeachStorms{"1 in 20, 14 s", 0.05f, 5, 14}),
                         testing::NameFromWords());

}  // namespace
}  // namespace zan
