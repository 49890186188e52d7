// Sediment input datasets: the hard bottom, the median grain size and the tracer fraction land
// on the model cells of their grid-file cells, on a Cartesian grid with inactive cells and on a
// telescoping grid; unreadable files and unusable values stop the run naming the file, the
// dataset and the value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/console.h"
#include "sediment_fixture.h"

namespace zan {
namespace {

using testing::GridFileSpec;
using testing::kSedimentCards;
using testing::read_text_file;
using testing::ScalarDatasetSpec;
using testing::set_up_sediment;
using testing::TempDir;

// A 4 x 3 grid whose grid-file cells 2, 7 and 12 are land: 9 active cells.
GridFileSpec grid_with_land() {
    // The cells are 10 m squares. cell_types is indexed from 0 while grid-file cells count from 1,
    // hence k - 1, and a type of 0 makes a cell land.
    GridFileSpec spec = testing::make_uniform_grid(4, 3, 10.0f, 10.0f, 2.0f, 0.02f);
    for (const int k : {2, 7, 12}) spec.cell_types[static_cast<size_t>(k - 1)] = 0;
    return spec;
}

// One value per grid-file cell, computed from the cell's number.
template <typename F>
std::vector<float> per_file_cell(int n, F value) {
    // Calls value for k = 1 to n, so entry k - 1 holds the value of grid-file cell k.
    std::vector<float> v;
    for (int k = 1; k <= n; ++k) v.push_back(value(k));
    return v;
}

// Hard-bottom depth of grid-file cell k: -999 (erodible) on every third cell, 0 on cell 5, else
// k + 0.5; the land cells hold depths too, which must not count.
float hard_depth(int k) {
    // A depth of exactly 0 on cell 5 must still count as a hard bottom. Worked: cell 4 gives 4.5
    // and cell 6 gives -999, so over cells 1 to 12 the active hard cells are 1, 4, 5, 8, 10 and
    // 11.
    if (k == 5) return 0.0f;
    return k % 3 == 0 ? -999.0f : static_cast<float>(k) + 0.5f;
}

// set_up_sediment writes the grid to grid.h5, which also holds the hard-bottom and D50 datasets;
// the tracer fraction comes from a file of its own. At grid-file cell k, D50 is 0.1 k mm and the
// tracer fraction is k / 100.
TEST(SedimentDatasets, HardBottomD50AndTracerLandOnTheirCartesianCells) {
    TempDir dir;
    GridFileSpec spec = grid_with_land();
    spec.extra_datasets = {
        {"Grid/Datasets/HardBottom", per_file_cell(12, hard_depth)},
        {"Grid/Datasets/D50", per_file_cell(12, [](int k) { return 0.1f * k; })}};
    ASSERT_GE(
        testing::write_scalar_dataset_file(
            "tracer.h5", {"Tracer/Fraction", per_file_cell(12, [](int k) { return k / 100.0f; })}),
        0);
    Model model;
    set_up_sediment(model,
                    kSedimentCards +
                        "TRANSPORT_GRAIN_SIZE 0.2\n"
                        "D50_DATASET \"Grid/Datasets/D50\"\n"
                        "HARDBOTTOM_DATASET grid.h5 \"Grid/Datasets/HardBottom\"\n"
                        "TRACER_BED_FRACTION tracer.h5 \"Tracer/Fraction\"\n",
                    spec);
    const CellGrid& g = model.grid;
    const HardBottom& hb = model.hard_bottom;
    const SedimentState& sed = model.sed;
    // Twelve grid-file cells less the three land cells.
    ASSERT_EQ(g.NCELLS, 9);
    std::vector<int> hard_cells;
    std::vector<float> hard_levels;
    for (int k = 1; k <= 12; ++k) {
        // file_cell_map gives 0 for a land cell, so land values are skipped even though the
        // datasets hold them.
        const int c = g.file_cell_map(k);
        if (c == 0) continue;
        SCOPED_TRACE(k);
        // D50 is read in millimetres and held in metres, and the grain roughness is 2.5 times it.
        // Worked: cell 4 has 0.4 mm, so d50 is 0.0004 m and ksgrain is 0.001 m.
        EXPECT_FLOAT_EQ(sed.d50(c), 0.1f * k / 1000.0f);
        EXPECT_FLOAT_EQ(sed.ksgrain(c), 0.1f * k * 2.5f / 1000.0f);
        // The tracer fraction lands in class 1 of the top layer, in both pbk and pbk1.
        EXPECT_FLOAT_EQ(sed.pbk(c, 1, 1), k / 100.0f);
        EXPECT_FLOAT_EQ(sed.pbk1(c, 1, 1), k / 100.0f);
        if (hard_depth(k) == -999.0f) {
            // An erodible cell is not hard and holds the level -999999.
            EXPECT_EQ(hb.ishard(c), 0);
            EXPECT_EQ(hb.zbhard(c), -999999.0f);
        } else {
            EXPECT_EQ(hb.ishard(c), 1);
            // A hard-bottom depth becomes a bed level of the opposite sign, so a depth of 4.5 is a
            // level of -4.5.
            EXPECT_EQ(hb.zbhard(c), -hard_depth(k));
            // Collected in grid-file order, the order that the list check below requires.
            hard_cells.push_back(c);
            hard_levels.push_back(-hard_depth(k));
        }
    }
    // Grid-file cells 1, 4, 5, 8, 10, 11 (land 2, 7 and erodible 3, 6, 9, 12 left out).
    ASSERT_EQ(hb.nhard, 6);
    // hardcell and zbhard_list are 1-based lists of the hard cells and their levels, in the same
    // order.
    for (int n = 1; n <= hb.nhard; ++n) {
        EXPECT_EQ(hb.hardcell(n), hard_cells[static_cast<size_t>(n - 1)]);
        EXPECT_EQ(hb.zbhard_list(n), hard_levels[static_cast<size_t>(n - 1)]);
    }
    EXPECT_EQ(hb.zbhard(g.file_cell_map(5)), 0.0f);  // a depth of 0 is a hard bottom at datum
    EXPECT_EQ(hb.zbhard(g.file_cell_map(4)), -4.5f);
    // Cells numbered above NCELLS, up to NCELLSD, are never marked hard.
    for (int c = g.NCELLS + 1; c <= g.NCELLSD; ++c) EXPECT_EQ(hb.ishard(c), 0);
}

// Worked roughness: 0.3 mm is 0.0003 m, and 2.5 times that is 0.00075 m.
TEST(SedimentDatasets, D50OfThreeTenthsGivesItsGrainRoughness) {
    TempDir dir;
    GridFileSpec spec = testing::make_uniform_grid(2, 1, 10.0f, 10.0f, 2.0f, 0.02f);
    // D50_DATASET given only a path reads from the grid file. There is one value for each cell of
    // the 2 x 1 grid.
    spec.extra_datasets = {{"D50", {0.3f, 0.3f}}};
    Model model;
    set_up_sediment(model, kSedimentCards + "TRANSPORT_GRAIN_SIZE 0.2\nD50_DATASET D50\n", spec);
    for (int c = 1; c <= 2; ++c) {
        // Exact equality requires the set-up to give the same single-precision result as these
        // expressions; the near check below pins the value itself.
        EXPECT_EQ(model.sed.d50(c), 0.3f / 1000.0f);
        EXPECT_EQ(model.sed.ksgrain(c), 0.3f * 2.5f / 1000.0f);
        EXPECT_NEAR(model.sed.ksgrain(c), 0.00075f, 1e-9f);
    }
}

TEST(SedimentDatasets, TelescopingGridTakesEachValueOfItsRecord) {
    TempDir dir;
    // A 2 x 2 block whose third record is land.
    const char* grid =
        "block\n0 0 0 4\n"
        "1 0.5 0.5 1 1  3 0  2 0  0 0  0 0  1\n"
        "2 1.5 0.5 1 1  4 0  0 0  0 0  1 0  1\n"
        "3 0.5 1.5 1 1  0 0  4 0  1 0  0 0  -999\n"
        "4 1.5 1.5 1 1  0 0  0 0  2 0  3 0  1\n";
    // One value per record, records 1 to 4. Record 3's value drops out with the land, and record
    // 2's -999 leaves it erodible.
    const std::vector<float> hard = {3.5f, -999.0f, 2.5f, 4.5f};
    const std::vector<float> tracer = {0.1f, 0.2f, 0.3f, 0.4f};
    // The hard-bottom file carries the name of the base cards' GRID_FILE, although the grid itself
    // comes from the telescoping text.
    ASSERT_GE(testing::write_scalar_dataset_file("grid.h5", {"HardBottom", hard}), 0);
    ASSERT_GE(testing::write_scalar_dataset_file("tracer.h5", {"Tracer", tracer}), 0);
    Model model;
    testing::set_up_sediment_telescoping(
        model,
        kSedimentCards +
            "MULTIPLE_GRAIN_SIZES 2 0.1 0.2\nHARDBOTTOM_DATASET grid.h5 HardBottom\n"
            "TRACER_BED_FRACTION tracer.h5 Tracer\n",
        grid);
    const CellGrid& g = model.grid;
    const HardBottom& hb = model.hard_bottom;
    // Records 1, 2 and 4 become cells 1, 2 and 3.
    ASSERT_EQ(g.NCELLS, 3);
    ASSERT_EQ(hb.nhard, 2);  // records 1 and 4: record 2 is erodible, record 3 land
    EXPECT_EQ(hb.hardcell(1), 1);
    EXPECT_EQ(hb.zbhard_list(1), -3.5f);
    EXPECT_EQ(hb.zbhard(1), -3.5f);
    // Record 4 is cell 3, so its level of -4.5 sits at entry 2 of the hard list and at cell 3.
    EXPECT_EQ(hb.hardcell(2), 3);
    EXPECT_EQ(hb.zbhard_list(2), -4.5f);
    EXPECT_EQ(hb.zbhard(3), -4.5f);
    EXPECT_EQ(hb.ishard(2), 0);
    const float expected_tracer[] = {0.1f, 0.2f, 0.4f};  // cells 1, 2, 3 = records 1, 2, 4
    const SedimentState& sed = model.sed;
    for (int c = 1; c <= 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(sed.pbk(c, 1, 1), expected_tracer[c - 1]);
        EXPECT_EQ(sed.pbk1(c, 1, 1), expected_tracer[c - 1]);
        // Only class 1 of the top layer takes the tracer value. The other layers, and every layer
        // of class 2, read 0 here.
        for (int l = 2; l <= model.sed_settings.nlay; ++l) EXPECT_EQ(sed.pbk(c, 1, l), 0.0f);
        for (int l = 1; l <= model.sed_settings.nlay; ++l) EXPECT_EQ(sed.pbk(c, 2, l), 0.0f);
        // The median diameter comes from the set-up fractions (half of each class, so the first
        // class's diameter), not from the tracer's.
        EXPECT_NEAR(sed.d50(c), 0.0001f, 1e-10f);
    }
}

// Each case stops in a child on its own 2 x 2 grid, and the errors count that grid's 4 grid-file
// cells.
TEST(SedimentDatasetsDeathTest, UnusableDatasetsStopNamingFileDatasetAndValue) {
    TempDir dir;
    // A NaN depth must stop the run just as an out-of-range depth does.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Grid-file cell 2 holds 1.5, above a bed fraction's upper bound of 1.
    ASSERT_GE(testing::write_scalar_dataset_file("tracer.h5", {"Tracer", {0.1f, 1.5f, 0.2f, 0.2f}}),
              0);
    // Two values for the grid's four cells.
    ASSERT_GE(testing::write_scalar_dataset_file("short.h5", {"Tracer", {0.1f, 0.2f}}), 0);
    struct Case {
        std::string cards;
        std::vector<ScalarDatasetSpec> datasets;  // in grid.h5
        std::string pattern;
    };
    const std::string one = kSedimentCards + "CONSTANT_GRAIN_SIZE 0.2\n";
    const std::string d50 = kSedimentCards + "TRANSPORT_GRAIN_SIZE 0.2\nD50_DATASET D50\n";
    // A depth must lie within 10000 m of 0 and a median grain size within 0.001 to 100 mm. So NaN,
    // 3.0E+38, 0, -0.3 and 1.0E+30 each stop the run, named by their 1-based grid-file cell. The
    // errors for a file that cannot be opened or a tracer path that is absent end with the wait
    // for Enter instead of a card line.
    const Case cases[] = {
        {one + "HARDBOTTOM_DATASET grid.h5 \"Missing/Path\"\n",
         {},
         "ERROR: Invalid dataset path Missing/Path in file grid.h5\n.*Please check card: "
         "HARDBOTTOM_DATASET"},
        {one + "HARDBOTTOM_DATASET grid.h5 HB\n",
         {{"HB", {1.0f, 2.0f}}},
         "ERROR: Dataset HB of file grid.h5 holds 2 values for the 4 cells of the grid file\n.*"
         "Please check card: HARDBOTTOM_DATASET"},
        {one + "HARDBOTTOM_DATASET grid.h5 HB\n",
         {{"HB", {1.0f, 2.0f, nan, 1.0f}}},
         "ERROR: Dataset HB of file grid.h5 holds at grid-file cell 3 the value NaN; a depth "
         "must lie within 10000.0 m of 0"},
        {one + "HARDBOTTOM_DATASET grid.h5 HB\n",
         {{"HB", {1.0f, 3.0e38f, 2.0f, 1.0f}}},
         "grid-file cell 2 the value 3.0E\\+38; a depth must lie within"},
        {d50,
         {{"D50", {0.2f, 0.0f, 0.2f, 0.2f}}},
         "ERROR: Dataset D50 of file grid.h5 holds at grid-file cell 2 the value 0.0; a median "
         "grain size must lie in 0.001 to 100.0 mm\n.*Please check card: D50_DATASET"},
        {d50, {{"D50", {0.2f, 0.2f, 0.2f, -0.3f}}}, "grid-file cell 4 the value -0.3"},
        {d50, {{"D50", {0.2f, 1.0e30f, 0.2f, 0.2f}}}, "grid-file cell 2 the value 1.0E\\+30"},
        {one + "TRACER_BED_FRACTION tracer.h5 Tracer\n",
         {},
         "ERROR: Dataset Tracer of file tracer.h5 holds at grid-file cell 2 the value 1.5; a bed "
         "fraction must lie in 0 to 1"},
        {one + "TRACER_BED_FRACTION short.h5 Tracer\n", {}, "holds 2 values for the 4 cells"},
        {one + "TRACER_BED_FRACTION absent.h5 Tracer\n",
         {},
         "ERROR: Could not open file absent.h5\n Press <RETURN> to continue...\n"},
        {one + "TRACER_BED_FRACTION tracer.h5 \"Tracer/None\"\n",
         {},
         "ERROR: Invalid dataset path Tracer/None\n Press <RETURN> to continue...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        // The grid is written inside the child, with this case's datasets in grid.h5.
        GridFileSpec spec = testing::make_uniform_grid(2, 2, 10.0f, 10.0f, 2.0f, 0.02f);
        spec.extra_datasets = c.datasets;
        EXPECT_EXIT(testing::set_up_sediment_and_die(c.cards, spec), ::testing::ExitedWithCode(1),
                    c.pattern);
    }
    // The tracer's line reaches the run log as well; its prompt does not.
    const std::string log = read_text_file(kRunLogName);
    // Lines in the log carry a leading space.
    EXPECT_NE(log.find(" ERROR: Could not open file absent.h5\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Press <RETURN>"), std::string::npos) << log;
    // The card line of the hard-bottom cases reaches the log too.
    EXPECT_NE(log.find("Please check card: HARDBOTTOM_DATASET\n"), std::string::npos) << log;
}

// The cards name grid.h5, but the grid is read from another file and grid.h5 is absent.
void set_up_without_grid_file() {
    // Runs in a death test's child, with the console on standard error.
    testing::console_to_stderr();
    Model model;
    testing::load_sediment_cards(
        model, kSedimentCards + "CONSTANT_GRAIN_SIZE 0.2\nHARDBOTTOM_DATASET grid.h5 HB\n");
    const GridFileSpec spec = testing::make_uniform_grid(2, 2, 10.0f, 10.0f, 2.0f, 0.02f);
    // The grid is written to other.h5 and the grid cards point there, so reading the grid
    // succeeds.
    ASSERT_GE(testing::write_grid_file("other.h5", spec), 0);
    testing::set_grid_cards(model, "other.h5", spec);
    // This follows the same order as set_up_sediment_and_die: read the grid, allocate the cell
    // arrays and build the grid, and only then set up sediment.
    read_xmdf_grid(model);
    allocate_cell_arrays(model.grid, model.flow, model.sys, model.wave_cells);
    build_regular_grid(model);
    // Pointing the grid file back at the absent grid.h5 after the grid is read makes the sediment
    // set-up fail to open it for the hard bottom.
    model.settings.grid_file = "grid.h5";
    init_sediment(model);
}

// The error names grid.h5 and the hard-bottom card.
TEST(SedimentDatasetsDeathTest, MissingGridFileStopsNamingIt) {
    TempDir dir;
    EXPECT_EXIT(set_up_without_grid_file(), ::testing::ExitedWithCode(1),
                "ERROR: Could not open file grid.h5\n.*Please check card: HARDBOTTOM_DATASET");
}

}  // namespace
}  // namespace zan
