// Whole wave cases beside land that runs along the march (a quay, a jetty or a breakwater trunk)
// on a flat bottom without reflection: linear theory without a current keeps a swell's height and
// direction over a flat bed, and land beside the waves only absorbs what travels into it. So a
// swell along the wall, or one heading into it, keeps the height of the open water in every wet
// row, however far the march goes and wherever the land starts.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "base/free_format.h"
#include "support/case_names.h"
#include "wave/wave_model.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_model;
using testing::TempDir;
using testing::write_case;
using Record = testing::CaseRecord;

std::string swell_options(float akap) {
    std::ostringstream s;
    s << "1 0 0 0 0 0 0 0 0 0 " << free_real(akap) << " 0.0 0.5 0.3 0 0 0 0 0 1";
    return s.str();
}

struct WallCase {
    const char* what;
    float akap;
    int land_from;     // first column of the land
    bool top;          // land in the top rows (else the bottom rows)
    int dir_deg;       // swell direction: 0 along the wall, else into it
    int ni = 60;       // columns
    float dx = 10.0f;  // m
};

class SwellBesideLandAlongTheMarch : public ::testing::TestWithParam<WallCase> {};

// 21 rows of 10 m, 6 m deep, land at -1 m in five rows along one side; a 0.5 m, 8 s swell. Past
// column 40 every wet row holds the height of the middle row within 3 %, and a swell along the
// wall keeps its direction within 1 degree everywhere.
TEST_P(SwellBesideLandAlongTheMarch, KeepsTheOpenWaterHeightInEveryWetRow) {
    const WallCase& c = GetParam();
    const int nj = 21;
    auto land = [&](int i, int j) { return i >= c.land_from && (c.top ? j >= 17 : j <= 5); };
    TempDir dir;
    write_case(
        swell_options(c.akap), c.ni, nj, c.dx,
        [&](int i, int j) { return land(i, j) ? -1.0f : 6.0f; }, {Record{0.5f, c.dir_deg}}, 0.125f);
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    const Array2<float>& dir_deg = m->wave_results.wave_dir;
    for (int i = 1; i <= c.ni; ++i) {
        for (int j = 1; j <= nj; ++j) {
            if (land(i, j)) continue;
            if (i > 40 && i < c.ni) {
                const float want = hs(i, 11);
                EXPECT_NEAR(hs(i, j), want, 0.03f * want) << "column " << i << ", row " << j;
            }
            if (c.dir_deg == 0) {
                EXPECT_NEAR(dir_deg(i, j), 0.0f, 1.0f) << "column " << i << ", row " << j;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    WaveMarch, SwellBesideLandAlongTheMarch,
    ::testing::Values(
        WallCase{"no diffraction, land from the boundary column, top", 0.0f, 1, true, 0},
        WallCase{"no diffraction, land from the boundary column, bottom", 0.0f, 1, false, 0},
        WallCase{"no diffraction, land from column 6, top", 0.0f, 6, true, 0},
        WallCase{"diffraction, land from the boundary column, top", 1.0f, 1, true, 0},
        WallCase{"diffraction, land from the boundary column, bottom", 1.0f, 1, false, 0},
        WallCase{"diffraction, land from column 6, top", 1.0f, 6, true, 0},
        WallCase{"diffraction, land from column 6, bottom", 1.0f, 6, false, 0},
        WallCase{"diffraction, land from column 2, 20 m cells", 1.0f, 2, true, 0, 45, 20.0f},
        WallCase{"strong diffraction, land from column 6, top", 3.0f, 6, true, 0},
        WallCase{"diffraction, 30 degrees into the land, top", 1.0f, 2, true, 30},
        WallCase{"diffraction, 30 degrees into the land, bottom", 1.0f, 2, false, -30},
        WallCase{"no diffraction, 30 degrees into the land, top", 0.0f, 2, true, 30}),
    testing::NameFromWords());

}  // namespace
}  // namespace zan
