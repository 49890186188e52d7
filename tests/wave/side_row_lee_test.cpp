// The lee of land in a side row of the grid (a breakwater rooted at the grid's side) against the
// same land beside its mirror image on a grid twice as wide: under a sea symmetric about the
// march direction the grid's side is there a line of symmetry, and the half grid holds the field
// of the whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "wave/wave_model.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::CaseRecord;
using testing::make_wave_model;
using testing::spectrum_file;
using testing::spread_sea_record;
using testing::TempDir;
using testing::write_depth_file;
using testing::write_text_file;

// One case on ni x nj cells of dx over a flat bed of depth h, with land in column 10 where
// land(j) says, under a 1 m sea of 0.1 Hz in the bin along the grid (spread 0) or spread as
// cos^spread about it.
std::unique_ptr<Model> run_land(int nj, float dx, float h, const std::function<bool(int)>& land,
                                int spread) {
    TempDir dir;
    const int ni = 60;
    write_text_file("options.std", "1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
    write_depth_file("dep.in", ni, nj, dx,
                     [&](int i, int j) { return i == 10 && land(j) ? -1.0f : h; });
    const double f = 0.1;
    write_text_file("spec.in", spread == 0
                                   ? spectrum_file({CaseRecord{1.0f}})
                                   : spread_sea_record(1.0f, f, {f - 0.01, f, f + 0.01}, {0, 1, 0},
                                                       {0.01, 0.01, 0.01}, spread));
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    return m;
}

// Land in the top row of five, the bottom row of five, or the second row of two: the mirrored
// grid of 10 (or 4) rows has the land in its two middle rows. On 8 m (every column solved) and
// 12 m (deep columns that a step may merge) of water, on cells of 10 and 20 m, for a swell in one
// bin and seas spread as cos^4 and cos^20, every cell of the half grid holds the height of its
// cell in the mirrored grid within 0.5 %. (Before the side was folded at the land, the side
// absorbed the waves that travel towards it in the lee and the lee was not diffracted: the lee
// row held 2 to 70 % of the mirrored grid's height; with 12 m of water a merged step stepped over
// the land.)
TEST(WaveSideRows, TheLeeOfLandInASideRowIsHalfTheLeeOfLandBesideItsMirrorImage) {
    struct Grid {
        const char* what;
        int nj;
        bool land_high;  // land in row nj, else in row 1
    };
    const Grid grids[] = {{"top row of five", 5, true},
                          {"bottom row of five", 5, false},
                          {"second row of two", 2, true}};
    struct Water {
        float h, dx;
    };
    const Water waters[] = {{8, 10}, {12, 20}};
    for (const Grid& g : grids) {
        for (const Water& w : waters) {
            for (int spread : {0, 4, 20}) {
                SCOPED_TRACE(std::string(g.what) + ", " + std::to_string(w.h) + " m deep, " +
                             std::to_string(w.dx) + " m cells, spread " + std::to_string(spread));
                const int nj = g.nj;
                // Row j of the half grid is row J(j) of the mirrored grid.
                const auto mirror_row = [&](int j) { return g.land_high ? j : nj + j; };
                const auto half = run_land(
                    nj, w.dx, w.h, [&](int j) { return j == (g.land_high ? nj : 1); }, spread);
                const auto whole = run_land(
                    2 * nj, w.dx, w.h, [&](int j) { return j == nj || j == nj + 1; }, spread);
                const Array2<float>& a = half->wave_solver_fields.hs_fwd;
                const Array2<float>& b = whole->wave_solver_fields.hs_fwd;
                double worst = 0;
                for (int i = 11; i <= 60; ++i) {
                    for (int j = 1; j <= nj; ++j) {
                        const float ref = b(i, mirror_row(j));
                        ASSERT_GT(ref, 0.3f) << "column " << i << ", row " << j;
                        worst = std::max(worst, std::fabs(double(a(i, j)) / ref - 1));
                    }
                }
                EXPECT_LE(worst, 0.005);
            }
        }
    }
}

// A shore across the grid is no land rooted at its side: a swell 20 degrees off the normal over a
// flat 8 m bed, fully reflected (iarkr 1, arkr 1) by land across every row from column 25 on,
// has the same forward and reflected waves in every row along the shore (plane waves, which the
// open sides keep: the row beyond each side is taken equal to the row); the reflection sweep,
// which starts at the shore, keeps the side rows open too, and every row of columns 5 to 20
// holds the middle row's combined height within 1 %.
TEST(WaveSideRows, AShoreAcrossTheGridLeavesItsSideRowsOpen) {
    TempDir dir;
    const int ni = 30, nj = 11;
    write_text_file("options.std", "1 0 0 0 0 0 0 0 0 1 1.0 0.0 0.5 1.0 0 0 0 0 0 1\n");
    write_depth_file("dep.in", ni, nj, 10, [](int i, int) { return i >= 25 ? -1.0f : 8.0f; });
    write_text_file("spec.in", spectrum_file({CaseRecord{1.0f, 20}}));
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const Array2<float>& h = m->wave_results.wave_height;
    for (int i = 5; i <= 20; ++i) {
        const float mid = h(i, nj / 2 + 1);
        ASSERT_GT(mid, 0.5f) << "column " << i;
        for (int j = 1; j <= nj; ++j)
            EXPECT_NEAR(h(i, j), mid, 0.01f * mid) << "column " << i << ", row " << j;
    }
}

}  // namespace
}  // namespace zan
