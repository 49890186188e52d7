// Closed basins keep their sediment: water plus bed, summed from the model's state in double,
// stays within 1e-4 of the gross exchange between them over a day, class by class. Wind that
// turns and changes strength moves the water about, so that the depth of every cell changes from
// step to step, and constant waves stir the bed. The table covers a flat bed, a slope, a mound
// (the depth steps where the suspension factor jumps), the three capacity formulas, three grain
// classes (in equal and in uneven shares), flats that wet and dry, a hard-bottom patch on the
// mound that the flow reaches (with one class and with three) and a mound steep enough to
// avalanche, also beside land marked by a no-data depth (-99999 m), which keeps its bed.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "run/model.h"
#include "support/card_run.h"
#include "support/case_names.h"
#include "support/sediment_ledger.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

enum class Bed { flat, sloping, mound, flats, steep_mound };

struct BasinCase {
    const char* what;
    Bed bed;
    float dx;           // m, square cells
    std::string cards;  // capacity, hard bottom, avalanching
    std::string grain;
    bool hard = false;  // a hard-bottom patch 2 mm under the top of the mound
    bool land = false;  // the last column land at the no-data depth -99999 m
};

constexpr float kNoDataDepth = -99999.0f;

constexpr int kNi = 14, kNj = 8;

bool on_mound(int i, int j) {
    return i >= 6 && i <= 9 && j >= 3 && j <= 6;
}

// Still-water depth of cell (i, j), m below the datum.
float basin_depth(Bed bed, int i, int j) {
    switch (bed) {
        case Bed::flat:
            return 1.0f;
        case Bed::sloping:
            return 1.0f + 2.0f * static_cast<float>(i - 1) / (kNi - 1);
        case Bed::mound:
            return on_mound(i, j) ? 0.8f : 2.0f;
        case Bed::flats:  // from 2 m deep in the west to 0.3 m above the datum in the east
            return 2.0f - 2.3f * static_cast<float>(i - 1) / (kNi - 1);
        case Bed::steep_mound:
            return i >= 7 && i <= 8 && j >= 4 && j <= 5 ? 0.6f : 2.0f;
    }
    return 2.0f;
}

testing::GridFileSpec basin_grid(const BasinCase& c) {
    testing::GridFileSpec grid = testing::make_uniform_grid(kNi, kNj, c.dx, c.dx, 2.0f, 0.025f);
    std::vector<float> hard(static_cast<size_t>(kNi * kNj), -999.0f);
    for (int j = 1; j <= kNj; ++j) {
        for (int i = 1; i <= kNi; ++i) {
            const size_t k = static_cast<size_t>((j - 1) * kNi + i - 1);
            grid.depths[k] = c.land && i == kNi ? kNoDataDepth : basin_depth(c.bed, i, j);
            if (on_mound(i, j)) hard[k] = grid.depths[k] + 0.002f;
        }
    }
    if (c.hard) grid.extra_datasets.push_back({"Grid/Datasets/HardBottom", hard});
    return grid;
}

void PrintTo(const BasinCase& c, std::ostream* os) {
    *os << c.what;
}

class ClosedBasin : public ::testing::TestWithParam<BasinCase> {};

TEST_P(ClosedBasin, KeepsWaterPlusBedSedimentOfEveryClassOverADay) {
    const BasinCase& c = GetParam();
    testing::TempDir dir;
    testing::ParameterFileSpec params;
    // The wind turns through the day and drops and rises again: the level tilts one way and
    // the other, and on the flats the water runs up and back.
    params.wind_curves.push_back({"Wind/Curve",
                                  {0.0f, 6.0f, 12.0f, 18.0f, 24.0f, 30.0f},
                                  {18.0f, 8.0f, 18.0f, 6.0f, 18.0f, 18.0f},
                                  {225.0f, 270.0f, 45.0f, 90.0f, 225.0f, 225.0f}});
    ASSERT_GE(testing::write_grid_file("grid.h5", basin_grid(c)), 0);
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    testing::write_text_file(
        "case.zancards",
        testing::fixture_file_cards() + "CALC_SEDIMENT_TRANSPORT ON\n" + c.grain +
            "HYDRO_TIMESTEP 120.0\nDURATION_RUN 24.0\nDURATION_RAMP 0.01\n"
            "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\nCALC_MORPH_DURING_RAMP ON\n"
            "CONSTANT_WAVE_HEIGHT 0.4\nCONSTANT_WAVE_PERIOD 3.0\n" +
            c.cards);
    Model m;
    testing::SedimentLedger ledger;
    int dried = 0, on_hard_bottom = 0;
    testing::run_case_cards(m, RunMode::flow_only, [&](Model& model) {
        testing::add_step_exchange(model, ledger);
        for (int i = 1; i <= model.grid.NCELLS; ++i) {
            dried += model.flow.wetflag(i) == 0;
            on_hard_bottom += model.grid.zb(i) <= model.hard_bottom.zbhard(i) + 1.0e-6f;
        }
    });
    for (int k = 1; k <= m.settings.nsed; ++k) {
        SCOPED_TRACE(k);
        const double gross = ledger.gross[static_cast<size_t>(k - 1)];
        const double imbalance = testing::class_imbalance(m, ledger, k);
        EXPECT_GT(testing::suspended_class_mass(m, k), 0.0);
        EXPECT_GT(gross, 0.0);
        EXPECT_LT(std::fabs(imbalance), 1e-4 * gross)
            << "imbalance " << imbalance << " kg, gross exchange " << gross << " kg, suspended "
            << testing::suspended_class_mass(m, k) << " kg";
    }
    if (c.bed == Bed::flats) {
        EXPECT_GT(dried, 0);  // the flats did fall dry
    }
    if (c.hard) {
        EXPECT_GT(on_hard_bottom, 0);  // the flow did wear the mound down to its hard bottom
    }
    if (c.land) {
        for (int i = 1; i <= m.grid.NCELLS; ++i) {
            if (m.sed.zb0(i) == -kNoDataDepth) {
                EXPECT_EQ(m.grid.zb(i), -kNoDataDepth) << i;
            } else {
                EXPECT_LT(m.grid.zb(i), 0.0f) << i;  // no land slid into the basin
            }
        }
    }
}

const std::string kOneClass = "CONSTANT_GRAIN_SIZE 0.2\n";
const std::string kThreeClasses = "MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4\n";
const std::string kThreeUneven =
    "MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4\nMULTIPLE_GRAIN_FRACTIONS 3 0.6 0.3 0.1\n";
const std::string kHard = "HARDBOTTOM_DATASET grid.h5 \"Grid/Datasets/HardBottom\"\n";

INSTANTIATE_TEST_SUITE_P(
    SedimentMass, ClosedBasin,
    ::testing::Values(
        BasinCase{"flat bed", Bed::flat, 20.0f, "", kOneClass},
        BasinCase{"sloping bed", Bed::sloping, 20.0f, "", kOneClass},
        BasinCase{"mound", Bed::mound, 20.0f, "", kOneClass},
        BasinCase{"mound, van Rijn", Bed::mound, 20.0f, "TRANSPORT_CAPACITY VAN_RIJN\n", kOneClass},
        BasinCase{"mound, Watanabe", Bed::mound, 20.0f, "TRANSPORT_CAPACITY WATANABE\n", kOneClass},
        BasinCase{"mound, three classes", Bed::mound, 20.0f, "", kThreeClasses},
        BasinCase{"mound, three classes in uneven shares", Bed::mound, 20.0f, "", kThreeUneven},
        BasinCase{"wetting and drying flats", Bed::flats, 20.0f, "", kOneClass},
        BasinCase{"hard bottom on the mound", Bed::mound, 20.0f, kHard, kOneClass, true},
        BasinCase{"hard bottom on the mound, three classes", Bed::mound, 20.0f, kHard,
                  kThreeClasses, true},
        BasinCase{"avalanching mound", Bed::steep_mound, 2.0f, "USE_AVALANCHING ON\n", kOneClass},
        BasinCase{"avalanching mound beside no-data land", Bed::steep_mound, 2.0f,
                  "USE_AVALANCHING ON\n", kOneClass, false, true}),
    testing::NameFromWords());

}  // namespace
}  // namespace zan
