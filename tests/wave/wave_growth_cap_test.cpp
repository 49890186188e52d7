// The height cap of a windless march step, in whole cases: growth that the step's own physics
// explains (the action flux of a current, energy spreading round the corners of a barrier) is
// kept, and growth that nothing explains is still cut back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "wave/wave_model.h"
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

// One record of a sea of height hs and peak period tp on the frequencies 0.06 to 0.14 Hz: a
// Gaussian peak of width 0.12 / tp, spread as cos^n about the march direction.
std::string gaussian_sea(float hs, float tp, int n) {
    const std::vector<double> freqs = {0.06, 0.07, 0.08, 0.09, 0.10, 0.11, 0.12, 0.14};
    const int nf = static_cast<int>(freqs.size());
    const double fp = 1.0 / tp;
    std::vector<double> s_f(nf), width(nf);
    for (int k = 0; k < nf; ++k) {
        const double lo = k > 0 ? (freqs[k] - freqs[k - 1]) / 2 : (freqs[1] - freqs[0]) / 2;
        const double hi =
            k + 1 < nf ? (freqs[k + 1] - freqs[k]) / 2 : (freqs[k] - freqs[k - 1]) / 2;
        width[k] = lo + hi;
        s_f[k] = std::exp(-0.5 * std::pow((freqs[k] - fp) / (0.12 * fp), 2));
    }
    return spread_sea_record(hs, fp, freqs, s_f, width, n);
}

// Runs one record over a grid of ni x nj cells of 10 m with the given depths and the current
// u(i, j) along the march.
std::unique_ptr<Model> run_case(int ni, int nj, const std::function<float(int, int)>& depth,
                                const std::function<float(int, int)>& u,
                                const std::string& spectrum) {
    write_text_file("options.std", "1 1 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
    write_depth_file("dep.in", ni, nj, 10, depth);
    write_current_file("current.in", ni, nj, u);
    write_text_file("spec.in", spectrum);
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    return m;
}

// An inlet through a barrier two cells thick (columns 12 and 13 of 30, 8 m deep, the channel rows
// 7 to 9 of 15) with an ebb of 2 m/s in the channel and just either side of it (columns 11 to 14),
// under a 2 m, 10 s swell straight on. The case is symmetric about row 8, and so is the field:
// behind the barrier the waves spread sideways from the channel into the back bay, gaining height
// round the barrier's inner corners from the rows beside them, which the cap leaves alone. (Cut
// there by the cap on one side and not the other, the two sides differed by 2.3 %.) The edge rows,
// whose rules differ, are left out.
TEST(WaveGrowthCap, LeavesTheBackBayOfASymmetricInletSymmetric) {
    TempDir dir;
    const int ni = 30, nj = 15;
    auto m = run_case(
        ni, nj, [](int i, int j) { return i >= 12 && i <= 13 && (j < 7 || j > 9) ? -1.0f : 8.0f; },
        [](int i, int j) { return i >= 11 && i <= 14 && j >= 7 && j <= 9 ? -2.0f : 0.0f; },
        gaussian_sea(2.0f, 10.0f, 10));
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    double worst = 0;
    for (int i = 14; i <= ni; ++i) {
        for (int j = 2; j < nj / 2 + 1; ++j) {
            const float a = hs(i, j), b = hs(i, nj + 1 - j);
            ASSERT_GT(a, 0.05f) << "column " << i << ", row " << j;
            worst = std::max(worst, std::fabs(double(b) / a - 1));
        }
    }
    EXPECT_LT(worst, 0.015);
}

// A jet of 3 m/s against 6 s waves on 12 m (rows 4 to 12 of 15, from column 11 on), beyond the
// current that blocks their peak. In the jet's second column (12) the current and depth are those
// of the column before, so the action flux carries the heights unchanged, and the directions
// that pass (those beside the blocked ones) bring from the rows nearer the jet's edges a little
// more than the row had (the lateral transport of the step); yet the solve gives those
// directions several times their energy there, and the rows grow by a fifth. Without wind and
// breaking the solve is linear in the incident height, so a 0.3 m sea, all of whose heights stay
// below the cap's 0.5 m, shows the uncut growth: under a 1 m sea the cap cuts the rows by 1.5 %
// or more of that, and keeps at least a tenth of growth over the heights beside them.
TEST(WaveGrowthCap, StillCutsGrowthThatNeitherTheActionFluxNorTheNeighboursExplain) {
    TempDir dir;
    const int ni = 40, nj = 15;
    const auto run = [&](float hs) {
        return run_case(
            ni, nj, [](int, int) { return 12.0f; },
            [](int i, int j) { return i >= 11 && i <= 30 && j >= 4 && j <= 12 ? -3.0f : 0.0f; },
            gaussian_sea(hs, 6.0f, 8));
    };
    const auto low = run(0.3f), m = run(1.0f);
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    for (int j = 7; j <= 9; ++j) {
        const float uncut = low->wave_solver_fields.hs_fwd(12, j) / 0.3f;
        const float brought = std::max({hs(11, j - 1), hs(11, j), hs(11, j + 1)});
        ASSERT_GT(uncut, 1.18f * brought) << "row " << j;
        EXPECT_LE(hs(12, j), 0.985f * uncut) << "row " << j;
        EXPECT_GT(hs(12, j), 1.10f * brought) << "row " << j;
    }
}

// The lee of a detached breakwater 2 km long (one column of land, 1 km from the boundary) on a
// flat bed 30 m deep under a broad sea of 12 s, spread as cos^1, cos^2 or cos^10 about the
// normal, on cells of 50, 100 and 200 m: nothing breaks, nothing but the geometry shapes the lee,
// and linear theory gives a lee coefficient H / H_incident that does not depend on the incident
// height. Under 6 m it is that under 0.4 m (whose heights the cap never reaches) within 1 % in
// every cell behind the breakwater: a shadow row several rows from the lit water, which gains a
// fifth or more in one column on cells as wide as a wavelength, is not cut by the cap.
TEST(WaveGrowthCap, LeavesTheLeeOfABreakwaterUnderABroadSeaLinearInTheIncidentHeight) {
    struct Case {
        float dx;
        int spread;
    };
    const Case cases[] = {{50, 1},   {50, 2},  {50, 10}, {100, 1}, {100, 2},
                          {100, 10}, {200, 1}, {200, 2}, {200, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.dx)) + " m cells, cos^" +
                     std::to_string(c.spread));
        const int ni = static_cast<int>(6000 / c.dx), nj = static_cast<int>(4000 / c.dx) + 1;
        const int ib = static_cast<int>(1000 / c.dx) + 1;
        const int j0 = nj / 2 - static_cast<int>(1000 / c.dx),
                  j1 = nj / 2 + static_cast<int>(1000 / c.dx);
        const auto run = [&](float hs) {
            TempDir dir;
            write_text_file("options.std", "1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
            write_depth_file("dep.in", ni, nj, c.dx, [&](int i, int j) {
                return i == ib && j >= j0 && j <= j1 ? -1.0f : 30.0f;
            });
            write_text_file("spec.in", gaussian_sea(hs, 12.0f, c.spread));
            auto m = make_wave_model();
            capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
            return m;
        };
        const auto low = run(0.4f), high = run(6.0f);
        const Array2<float>& a = low->wave_solver_fields.hs_fwd;
        const Array2<float>& b = high->wave_solver_fields.hs_fwd;
        double worst = 0, k_min = 1;
        for (int i = ib + 1; i <= ni; ++i) {
            for (int j = j0; j <= j1; ++j) {
                ASSERT_EQ(high->wave_results.break_index(i, j), 0);
                const double ka = a(i, j) / 0.4, kb = b(i, j) / 6.0;
                ASSERT_GT(ka, 0.01) << "column " << i << ", row " << j;
                k_min = std::min(k_min, ka);
                worst = std::max(worst, std::fabs(kb / ka - 1));
            }
        }
        EXPECT_LT(k_min, 0.6);  // a lee
        EXPECT_LE(worst, 0.01);
    }
}

}  // namespace
}  // namespace zan
