// A small estuary of three grain classes (5 % fine, 35 % medium, 60 % coarse sand) keeps each
// class: over a day, what the water and the bed hold of every class (the bed's change counted
// over the morphological factor) changes only by what the strings bring in and take out, to 1e-4
// of the gross exchange between water and bed; and the bed's layers hold, of every class, the sum
// of that class's bed changes, to 1e-4 of its gross bed exchange. A channel between flats that
// fall dry at every low water and are covered again, waves stirring the bed; the tide alone, or
// with a river of clear water that scours the channel where it enters and strips the fine sand
// from its bed. The table runs the morphological factors 1, 10 and 20 (the scouring river also
// 50), the scouring river also over a hard bottom 3 mm under the channel's bed where it scours,
// which the flow reaches. The fractions of each of the two upper bed layers sum to 1 within
// 1e-5 at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "run/model.h"
#include "salinity_case.h"
#include "support/card_run.h"
#include "support/case_names.h"
#include "support/salt_ledger.h"
#include "support/sediment_ledger.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

struct TidalClassesCase {
    const char* what;
    float maf;
    bool hard;    // a hard bottom 3 mm under the channel's bed where the river scours it
    float river;  // m3/s of clear water through each of the three channel cells at the east end
};

void PrintTo(const TidalClassesCase& c, std::ostream* os) {
    *os << c.what;
}

constexpr int kNi = 16, kNj = 5;

// A channel 2 m deep along the middle three rows between flats 0.3 m above the datum, which a
// tide of 1 m uncovers at every low water; the tide at the west end, a river of clear water at
// the east end, which scours the channel's bed where it enters (columns 12 to 15).
float estuary_depth(int j) {
    return j >= 2 && j <= 4 ? 2.0f : -0.3f;
}

bool in_scour(int i, int j) {
    return i >= 12 && i <= 15 && j >= 2 && j <= 4;
}

class TidalBasinOfThreeClasses : public ::testing::TestWithParam<TidalClassesCase> {};

TEST_P(TidalBasinOfThreeClasses, KeepsEveryClassInWaterAndBedAndInTheBedLayers) {
    const TidalClassesCase& c = GetParam();
    testing::TempDir dir;
    testing::GridFileSpec grid = testing::make_uniform_grid(kNi, kNj, 40.0f, 40.0f, 2.0f, 0.02f);
    std::vector<float> hard(static_cast<size_t>(kNi * kNj), -999.0f);
    for (int j = 1; j <= kNj; ++j) {
        for (int i = 1; i <= kNi; ++i) {
            const size_t k = static_cast<size_t>(testing::file_cell(kNi, i, j) - 1);
            grid.depths[k] = estuary_depth(j);
            if (in_scour(i, j)) hard[k] = grid.depths[k] + 0.003f;
        }
    }
    if (c.hard) grid.extra_datasets.push_back({"Grid/Datasets/HardBottom", hard});
    testing::CellStringSpec sea =
        testing::level_string("Bnd/Sea", testing::column_cells(kNi, 1, 1, kNj), 0.0f, 0.0f);
    sea.times.clear();
    sea.water_level.clear();
    for (int n = 0; n <= 100; ++n) {
        const float t = 0.25f * static_cast<float>(n);
        sea.times.push_back(t);
        sea.water_level.push_back(-1.0f * std::sin(2.0f * 3.14159265f * t / 12.42f));
    }
    testing::ParameterFileSpec params;
    params.strings = {sea};
    if (c.river > 0.0f) {
        params.strings.push_back(testing::flux_string(
            "Bnd/River", testing::column_cells(kNi, kNi, 2, 4), c.river, 0.0f));
    }
    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    std::string cards = testing::fixture_file_cards() +
                        "HDRIVER_CELLSTRING params.h5 \"Bnd/Sea\"\n"
                        "CALC_SEDIMENT_TRANSPORT ON\nMULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4\n"
                        "MULTIPLE_GRAIN_FRACTIONS 3 0.05 0.35 0.6\n"
                        "HYDRO_TIMESTEP 120.0\nDURATION_RUN 24.0\nDURATION_RAMP 0.01\n"
                        "CALC_MORPH_DURING_RAMP ON\n"
                        "CONSTANT_WAVE_HEIGHT 0.5\nCONSTANT_WAVE_PERIOD 4.0\n"
                        "MORPH_ACCEL_FACTOR " +
                        std::to_string(c.maf) + "\n";
    if (c.river > 0.0f) {
        cards += "QDRIVER_CELLSTRING params.h5 \"Bnd/River\"\nSEDIMENT_RIVER_BC CLEAR_WATER\n";
    }
    if (c.hard) cards += "HARDBOTTOM_DATASET grid.h5 \"Grid/Datasets/HardBottom\"\n";
    testing::write_text_file("case.zancards", cards);
    Model m;
    testing::OpenSedimentLedger ledger;
    std::vector<int> wet;
    int dried = 0, wetted = 0, on_hard_bottom = 0;
    double worst_sum = 0.0;  // largest |sum of a layer's fractions - 1| of the two upper layers
    testing::run_case_cards(
        m, RunMode::flow_only,
        [&](Model& model) {
            testing::add_sediment_ledger_step(model, ledger);
            for (int i = 1; i <= model.grid.NCELLS; ++i) {
                int& was = wet[static_cast<size_t>(i)];
                dried += was == 1 && model.flow.wetflag(i) == 0;
                wetted += was == 0 && model.flow.wetflag(i) == 1;
                was = model.flow.wetflag(i);
                on_hard_bottom += model.grid.zb(i) <= model.hard_bottom.zbhard(i) + 1.0e-6f;
                for (int l = 1; l <= 2; ++l) {
                    double sum = 0.0;
                    for (int k = 1; k <= model.settings.nsed; ++k) sum += model.sed.pbk(i, k, l);
                    worst_sum = std::max(worst_sum, std::fabs(sum - 1.0));
                }
            }
        },
        [&](Model& model) {
            testing::open_sediment_ledger(model, ledger);
            wet.assign(static_cast<size_t>(model.grid.NCELLS) + 1, 0);
            for (int i = 1; i <= model.grid.NCELLS; ++i)
                wet[static_cast<size_t>(i)] = model.flow.wetflag(i);
        });
    EXPECT_GT(dried, 0);   // the flats fell dry
    EXPECT_GT(wetted, 0);  // and were covered again
    EXPECT_GT(ledger.fixed_steps, 0);
    if (c.hard) {
        EXPECT_GT(on_hard_bottom, 0);  // the flow scoured the mouth down to its hard bottom
    }
    testing::expect_every_class_kept(m, ledger, 1e-4);
    // Each class's fraction of a layer is its own single-precision balance, not scaled to a sum
    // of 1: over a day the sum strays from 1 by 1e-6 (factor 1) to 5e-6 (factor 50) here.
    std::ostringstream worst;
    worst << worst_sum;
    ::testing::Test::RecordProperty("layer_fraction_sum_error", worst.str());
    EXPECT_LT(worst_sum, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    SedimentClasses, TidalBasinOfThreeClasses,
    ::testing::Values(
        TidalClassesCase{"tide alone, factor 1", 1.0f, false, 0.0f},
        TidalClassesCase{"tide alone, factor 10", 10.0f, false, 0.0f},
        TidalClassesCase{"scouring river, factor 1", 1.0f, false, 80.0f},
        TidalClassesCase{"scouring river, factor 10", 10.0f, false, 80.0f},
        TidalClassesCase{"scouring river, factor 20", 20.0f, false, 80.0f},
        TidalClassesCase{"scouring river, factor 50", 50.0f, false, 80.0f},
        TidalClassesCase{"scouring river, factor 1, hard bottom", 1.0f, true, 80.0f},
        TidalClassesCase{"scouring river, factor 10, hard bottom", 10.0f, true, 80.0f},
        TidalClassesCase{"scouring river, factor 20, hard bottom", 20.0f, true, 80.0f}),
    testing::NameFromWords());

}  // namespace
}  // namespace zan
