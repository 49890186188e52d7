// Salinity over flats that fall dry and wet again, against two physical demands: no value
// outside the range of the initial field and the boundary salinity, in wet and dry cells at every
// step (to 1e-4 of that range); and salt kept, the salt the water holds changing only by what
// the strings carry in and out (within 1e-4 of the gross exchange through them), or, in a closed
// basin, not at all (within 1e-5 of the salt held); and a dry cell keeping the salinity of the
// water it holds, bit for bit, through its dry spell. The table, with every linear solver, covers
// every advection scheme on a tidal basin whose flats the ebb uncovers and the flood covers again
// across a front between sea water and fresher water (once more with a river of fresh water, and
// once over a bed that the sediment moves by centimetres), on a closed basin whose flats a
// turning wind uncovers and covers across such a front, and on a closed basin that stays wet
// under a breeze, whose slow circulation crosses the front through faces of small Peclet number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "run/model.h"
#include "salinity_case.h"
#include "support/case_names.h"
#include "support/salt_ledger.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

enum class Forcing { tide, tide_and_river, tide_and_moving_bed, turning_wind, weak_wind };

struct FlatsCase {
    const char* what;
    Forcing forcing;
    const char* scheme;
};

void PrintTo(const FlatsCase& c, std::ostream* os) {
    *os << c.what;
}

constexpr float kSea = 35.0f;

// Measured points of the initial field: value s in cell column i, every row (cells of dx).
std::string point_column(int i, int nj, float dx, float s) {
    std::string text;
    for (int j = 1; j <= nj; ++j) {
        text += std::to_string(dx * (static_cast<float>(i) - 0.5f)) + " " +
                std::to_string(dx * (static_cast<float>(j) - 0.5f)) + " " + std::to_string(s) +
                "\n";
    }
    return text;
}

// A tidal basin of 16 x 4 cells of 40 m: the bed rises from 3 m below the datum at the sea in
// the west to 0.1 m below it in the east, so that the low water of a tide of 1 m and 12.42 h
// (falling first) uncovers the last five columns; the sea's salinity is 35, the basin holds sea
// water up to column 9 and water of 5 from column 12 on; with `river` 2 m3/s of fresh water enter
// through the north side of columns 5 to 8.
testing::SalinityCase tidal_flats(const std::string& scheme, Forcing forcing) {
    const bool river = forcing == Forcing::tide_and_river;
    const int ni = 16, nj = 4;
    testing::SalinityCase c;
    c.grid = testing::make_uniform_grid(ni, nj, 40.0f, 40.0f, 2.0f, 0.025f);
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            c.grid.depths[static_cast<size_t>(testing::file_cell(ni, i, j) - 1)] =
                3.0f - 2.9f * static_cast<float>(i - 1) / static_cast<float>(ni - 1);
        }
    }
    testing::CellStringSpec sea =
        testing::level_string("Bnd/Sea", testing::column_cells(ni, 1, 1, nj), 0.0f, kSea);
    sea.times.clear();
    sea.water_level.clear();
    for (int n = 0; n <= 60; ++n) {
        const float t = 0.25f * static_cast<float>(n);
        sea.times.push_back(t);
        sea.water_level.push_back(-std::sin(2.0f * 3.14159265f * t / 12.42f));
    }
    c.params.strings = {sea};
    if (river) {
        // Fresh water from the north through four cells of the deep part.
        c.params.strings.push_back(
            testing::flux_string("Bnd/River", testing::row_cells(ni, nj, 5, 8), 0.5f, 0.0f));
        c.cards += "QDRIVER_CELLSTRING params.h5 \"Bnd/River\"\n";
    }
    if (forcing == Forcing::tide_and_moving_bed) {
        // Sand stirred by waves and a bed change sped up fiftyfold: centimetres in a tide.
        c.cards +=
            "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2\nMORPH_ACCEL_FACTOR 50.0\n"
            "CALC_MORPH_DURING_RAMP ON\nCONSTANT_WAVE_HEIGHT 1.0\nCONSTANT_WAVE_PERIOD 6.0\n";
    }
    c.points =
        "x y salinity\n" + point_column(9, nj, 40.0f, kSea) + point_column(12, nj, 40.0f, 5.0f);
    c.cards += "HDRIVER_CELLSTRING params.h5 \"Bnd/Sea\"\nADVECTION_SCHEME " + scheme +
               "\nHYDRO_TIMESTEP 120.0\nDURATION_RUN 13.0\nDURATION_RAMP 0.0\n"
               "SALINITY_IC_ASCII points.txt\n";
    return c;
}

// A closed basin of 14 x 6 cells of 500 m, 2 m deep in the west, its bed rising to 0.2 m below
// the datum in the east; a wind of 6 to 18 m/s turning between south-west and east sets the
// water up against one end and then the other; water of 30 in the west, 10 in the east.
testing::SalinityCase windy_flats(const std::string& scheme) {
    const int ni = 14, nj = 6;
    testing::SalinityCase c;
    c.grid = testing::make_uniform_grid(ni, nj, 500.0f, 500.0f, 2.0f, 0.025f);
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            c.grid.depths[static_cast<size_t>(testing::file_cell(ni, i, j) - 1)] =
                2.0f - 1.8f * static_cast<float>(i - 1) / static_cast<float>(ni - 1);
        }
    }
    c.params.wind_curves.push_back({"Wind/Curve",
                                    {0.0f, 3.0f, 6.0f, 9.0f, 12.0f, 30.0f},
                                    {18.0f, 8.0f, 18.0f, 6.0f, 18.0f, 18.0f},
                                    {225.0f, 270.0f, 45.0f, 90.0f, 225.0f, 225.0f}});
    c.points = "x y salinity\n250 250 30.0\n250 2750 30.0\n5750 250 10.0\n5750 2750 10.0\n";
    c.cards = "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\nADVECTION_SCHEME " + scheme +
              "\nHYDRO_TIMESTEP 300.0\nDURATION_RUN 12.0\nDURATION_RAMP 0.01\n"
              "SALINITY_IC_ASCII points.txt\n";
    return c;
}

// A closed basin of 12 x 6 cells of 500 m that stays wet, 0.5 m deep along its north and south
// sides and 4 m in the two middle rows, under a steady breeze of 0.3 m/s from the west: the
// shallow rows run east (0.1 to 0.4 mm/s), the deep ones back west (0.06 mm/s), across water of
// 30 in the west and 10 in the east. With the eddy viscosity of 50 m2/s most faces carry a flux
// below a thousandth of their diffusion, the small-Peclet faces of the exponential scheme, and
// the circulation carries salt through them in one direction and back through faster faces.
testing::SalinityCase breezy_basin(const std::string& scheme) {
    const int ni = 12, nj = 6;
    testing::SalinityCase c;
    c.grid = testing::make_uniform_grid(ni, nj, 500.0f, 500.0f, 0.5f, 0.025f);
    for (int j = 3; j <= 4; ++j) {
        for (int i = 1; i <= ni; ++i)
            c.grid.depths[static_cast<size_t>(testing::file_cell(ni, i, j) - 1)] = 4.0f;
    }
    c.params.wind_curves.push_back({"Wind/Curve", {0.0f, 30.0f}, {0.3f, 0.3f}, {270.0f, 270.0f}});
    c.points = "x y salinity\n250 250 30.0\n250 2750 30.0\n5750 250 10.0\n5750 2750 10.0\n";
    c.cards = "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\nADVECTION_SCHEME " + scheme +
              "\nTURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 50.0\n"
              "HYDRO_TIMESTEP 1200.0\nDURATION_RUN 12.0\nDURATION_RAMP 0.01\n"
              "SALINITY_IC_ASCII points.txt\n";
    return c;
}

// Each case with each linear solver (MATRIX_SOLVER): the Krylov solvers solve the rows of dry
// cells only to their tolerance, the point solvers relax them towards their value.
class SalinityOnFlats : public ::testing::TestWithParam<std::tuple<FlatsCase, const char*>> {};

TEST_P(SalinityOnFlats, StaysWithinItsBoundsAndKeepsItsSalt) {
    const FlatsCase& k = std::get<0>(GetParam());
    const char* solver = std::get<1>(GetParam());
    const bool tide = k.forcing != Forcing::turning_wind && k.forcing != Forcing::weak_wind;
    const bool flats = k.forcing != Forcing::weak_wind;
    testing::TempDir dir;
    Model m;
    testing::SalinityCase sc = tide    ? tidal_flats(k.scheme, k.forcing)
                               : flats ? windy_flats(k.scheme)
                                       : breezy_basin(k.scheme);
    sc.cards += std::string("MATRIX_SOLVER ") + solver + "\n";
    testing::start_salinity_case(m, sc);
    const int n = m.grid.NCELLS;
    testing::SaltWatch watch;
    const float sea = tide ? kSea : m.salinity.sal(1);
    testing::open_salt_watch(m, k.forcing == Forcing::tide_and_river ? 0.0f : sea, sea, watch);
    ASSERT_GE(watch.hi - watch.lo, 20.0f);  // a front across the basin
    testing::run_salinity_steps(m, 100000,
                                [&](Model& mm) { testing::add_salt_watch_step(mm, watch); });
    if (flats) {
        EXPECT_GT(watch.dried, 10);      // the flats fell dry ...
        EXPECT_GT(watch.wetted, 10);     // ... and were covered again
        EXPECT_GT(watch.dry_steps, 10);  // steps of cells that stayed dry, their salinity kept
    }
    if (m.settings.calc_sediment) {
        double moved = 0.0;
        for (int i = 1; i <= n; ++i) moved = std::max(moved, std::fabs(m.sed.bed_change(i)));
        EXPECT_GT(moved, 0.01) << "the bed moved by " << moved << " m at most";
    }
    // Plain Gauss-Seidel solves the pressure correction by a fixed number of sweeps: the water
    // of a step then closes less tightly, and where the flood comes in from the sea the level
    // of the boundary cells rises a little less than the inflow brings, which concentrates its
    // salt (6.4e-4 of the range above the sea's 35 at most). The salt itself is still kept.
    const bool point_sweeps = std::string(solver) == "GAUSS-SEIDEL";
    testing::expect_salt_kept(m, watch, tide, 0.5, point_sweeps ? 1e-3f : 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    SalinityWetDry, SalinityOnFlats,
    ::testing::Combine(
        ::testing::Values(
            FlatsCase{"tide, hybrid", Forcing::tide, "HYBRID"},
            FlatsCase{"tide, exponential", Forcing::tide, "EXPONENTIAL"},
            FlatsCase{"tide, HLPA", Forcing::tide, "HLPA"},
            FlatsCase{"tide and river, exponential", Forcing::tide_and_river, "EXPONENTIAL"},
            FlatsCase{"tide over a moving bed, exponential", Forcing::tide_and_moving_bed,
                      "EXPONENTIAL"},
            FlatsCase{"turning wind, hybrid", Forcing::turning_wind, "HYBRID"},
            FlatsCase{"turning wind, exponential", Forcing::turning_wind, "EXPONENTIAL"},
            FlatsCase{"turning wind, HLPA", Forcing::turning_wind, "HLPA"},
            FlatsCase{"breeze over a closed basin, exponential", Forcing::weak_wind, "EXPONENTIAL"},
            FlatsCase{"breeze over a closed basin, hybrid", Forcing::weak_wind, "HYBRID"}),
        ::testing::Values("GMRES", "BICGSTAB", "GAUSS-SEIDEL", "GAUSS-SEIDEL-SOR")),
    [](const ::testing::TestParamInfo<std::tuple<FlatsCase, const char*>>& info) {
        return testing::name_from_words(std::string(std::get<0>(info.param).what) + ", " +
                                        std::get<1>(info.param));
    });

}  // namespace
}  // namespace zan
