// Input that cannot be meant stops the program (exit 1) with a message naming the file, the item
// and the value, instead of a crash, an allocation the file cannot justify, or a run that ends
// normally with wrong numbers: counts beyond what a file holds, values that are not finite,
// strings and neighbours that list a cell twice or do not link back, runs that compute nothing,
// values outside their physical range and inputs of the wrong kind.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "base/free_format.h"
#include "kit/xmdf.h"
#include "kit/xmdf_test_writers.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::read_text_file;

// These non-finite values are placed in datasets by the spoil lambdas, to check that each one is
// named in its message.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The inputs of one run: a 4 x 3 basin of 100 m cells, a water-level string along its west edge,
// a river on its east edge and a wind curve; or a telescoping grid of three cells in a row.
struct RunInputs {
    // Twelve cells of 100 m with depth 2 and n 0.025, numbered row by row, so cells 1, 5 and 9
    // form the west column and cells 4 and 8 the lower part of the east column.
    testing::GridFileSpec grid = testing::make_uniform_grid(4, 3, 100.0f, 100.0f, 2.0f, 0.025f);
    testing::ParameterFileSpec params;
    std::string telescoping;  // the telescoping grid file's text (empty: the XMDF grid)
    std::string cards;        // cards after the base cards
    // Runs after both HDF5 files are written and before the program starts, so a case can damage a
    // file beyond what the writers produce; by default it does nothing.
    std::function<void()> after_writing = [] {};
    RunInputs() {
        testing::CellStringSpec west;
        west.path = "Boundaries/West";
        west.cells = {1, 5, 9};
        west.times = {0.0f, 10.0f};
        // The west string's water level rises from 0 to 0.1 between times 0 and 10.
        west.water_level = {0.0f, 0.1f};
        testing::CellStringSpec river;
        river.path = "Boundaries/River";
        river.cells = {4, 8};
        river.times = {0.0f, 10.0f};
        river.flow = {5.0f, 5.0f};
        params.strings = {west, river};
        // One wind curve with its path, times 0 and 10, magnitudes 5 and 6, and directions 200 and
        // 210, matching how the cases below index magnitude and direction.
        params.wind_curves = {{"Wind/Curve", {0.0f, 10.0f}, {5.0f, 6.0f}, {200.0f, 210.0f}}};
    }
};

// The header holds the grid angle first and the record count 3 last; each record holds an id,
// centre x and y, a width and a second size, four neighbour pairs (north, east, south, west) and a
// depth, and the cases below edit this text in place.
const char* kThreeCells =
    "three cells in a row\n"
    "0.0 0.0 0.0 3\n"
    "1 50 50 100 100  0 0  2 0  0 0  0 0  2.0\n"
    "2 150 50 100 100  0 0  3 0  0 0  1 0  2.0\n"
    "3 250 50 100 100  0 0  0 0  0 0  2 0  2.0\n";

// An empty telescoping text selects the XMDF grid with both cell strings; a telescoping grid
// replaces all grid and string cards, so such runs read only the wind curve from params.h5.
std::string base_cards(const RunInputs& in) {
    std::string grid = in.telescoping.empty()
                           ? "GRID_FILE grid.h5\n"
                             "BATHYMETRY_DATASET grid.h5 \"Grid/Datasets/Depth\"\n"
                             "GRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
                             "MANNINGS_N_DATASET grid.h5 \"Grid/Datasets/ManningN\"\n"
                             "HDRIVER_CELLSTRING params.h5 \"Boundaries/West\"\n"
                             "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"\n"
                           : "TELESCOPING grid.tel\n";
    // The case's own cards go last, after the base time cards.
    return "PARAMS_FILE params.h5\n" + grid +
           "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\n"
           "HYDRO_TIMESTEP 600.0\nSTARTING_JDATE 24152\nDURATION_RUN 0.5\nDURATION_RAMP 0.0\n" +
           in.cards;
}

// Writes every input in the current folder and runs the program; -2 marks a writer failure, kept
// apart from the program's own statuses 0 and 1.
int run_program_on(const RunInputs& in) {
    if (!in.telescoping.empty()) testing::write_text_file("grid.tel", in.telescoping);
    // grid.h5 is written for telescoping runs too, though their cards do not name it.
    if (testing::write_grid_file("grid.h5", in.grid) < 0) return -2;
    if (testing::write_parameter_file("params.h5", in.params) < 0) return -2;
    // Runs between the writers and the card file, so the damage is in place before the program
    // opens any file.
    in.after_writing();
    testing::write_text_file("case.zancards", base_cards(in));
    return testing::run_zan("case.zancards");
}

// Replaces the one-dimensional dataset at path by one that claims `count` 32-bit values but
// stores none: a small file that claims a huge grid or series.
void claim_unstored_values(const std::string& file, const std::string& path, hsize_t count) {
    // The file is opened read-write because the dataset is replaced in place.
    const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(f, 0);
    // The old link is deleted first, since a dataset cannot be created on a path that already
    // exists.
    ASSERT_GE(H5Ldelete(f, path.c_str(), H5P_DEFAULT), 0);
    // Chunked storage lets HDF5 allocate no chunk until data is written, so the claimed count
    // costs almost no file space.
    const hsize_t chunk = 1 << 20;
    // A null maximum fixes the dimension at count.
    const hid_t space = H5Screate_simple(1, &count, nullptr);
    const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    H5Pset_chunk(dcpl, 1, &chunk);
    // The dataset is never written, so a reader finds no stored values behind the claimed size.
    const hid_t ds =
        H5Dcreate2(f, path.c_str(), H5T_STD_I32LE, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
    ASSERT_GE(ds, 0);
    H5Dclose(ds);
    H5Pclose(dcpl);
    H5Sclose(space);
    H5Fclose(f);
}

// A grid of n x n cells whose cell edges are real and whose cell types are claimed, not stored.
void claim_huge_grid(RunInputs& in, int n) {
    // Edges 10, 20, ..., 10n give n columns 10 m wide, and the rows copy them, so the file's
    // dimensions agree with the n x n types claimed.
    in.grid.coords_i.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) in.grid.coords_i[static_cast<size_t>(k)] = 10.0f * (k + 1);
    in.grid.coords_j = in.grid.coords_i;
    // n is captured by value because the hook runs later in run_program_on; the product is formed
    // in hsize_t, so 40000 x 40000 claims 1.6e9 types, or 6.4e9 bytes of 32-bit values.
    in.after_writing = [n] {
        claim_unstored_values("grid.h5", "Grid/PROPERTIES/CellTypes",
                              static_cast<hsize_t>(n) * static_cast<hsize_t>(n));
    };
}

// One damage case: input names the kind of file, damage describes the change, and spoil edits a
// fresh RunInputs.
struct RefusedCase {
    const char* input;
    const char* damage;
    std::function<void(RunInputs&)> spoil;
    std::vector<std::string> key_words;  // each must be on the console
};

TEST(RefusedInput, InputThatCannotBeMeantStopsNamingTheFileTheItemAndTheValue) {
    // Messages count from 1 while the lambdas index from 0, so depths[2] is reported at the grid
    // cell 3 and coords_i[3] at entry 4.
    const RefusedCase cases[] = {
        // Counts beyond what the file holds.
        {"XMDF grid",
         "40000 x 40000 cells claimed in a small file",
         [](RunInputs& in) { claim_huge_grid(in, 40000); },
         {"Problem in grid.h5", "Grid/PROPERTIES/CellTypes",
          "claims more values than the file holds"}},
        {"telescoping grid",
         "a record count of 2147483647",
         [](RunInputs& in) {
             // A record count of 2147483647, the largest int, with a single record in the file.
             in.telescoping = "huge\n0 0 0 2147483647\n1 50 50 100 100 0 0 0 0 0 0 0 0 2.0\n";
         },
         {"grid.tel", "2147483647 cell records", "bytes can hold"}},
        {"parameter file",
         "a cell string claiming 300 million cells",
         [](RunInputs& in) {
             in.after_writing = [] {
                 // 300 million 32-bit cells claim 1.2e9 bytes, with none of them stored.
                 claim_unstored_values("params.h5", "Boundaries/West/Cells", 300000000);
             };
         },
         {"Problem in params.h5", "Boundaries/West/Cells", "claims more values"}},
        {"parameter file",
         "a wind curve claiming 300 million times",
         [](RunInputs& in) {
             in.after_writing = [] {
                 // The wind curve's Times dataset is replaced, so the message names that dataset
                 // in quotes.
                 claim_unstored_values("params.h5", "Wind/Curve/Times", 300000000);
             };
         },
         {"\"Times\"", "Wind/Curve", "params.h5"}},
        // Values that are not finite.
        {"parameter file",
         "NaN in the wind speeds",
         [](RunInputs& in) { in.params.wind_curves[0].magnitude[1] = kNaN; },
         {"\"Magnitude\" holds NaN at entry 2", "Wind/Curve", "params.h5"}},
        {"parameter file",
         "infinite wind direction",
         [](RunInputs& in) { in.params.wind_curves[0].direction[0] = kInf; },
         {"\"Direction\" holds Infinity at entry 1"}},
        {"parameter file",
         "NaN in a water-level series",
         [](RunInputs& in) { in.params.strings[0].water_level[1] = kNaN; },
         {"Problem in params.h5", "Boundaries/West/WaterLevel", "NaN at entry 2"}},
        {"parameter file",
         "infinite river discharge",
         [](RunInputs& in) { in.params.strings[1].flow[0] = -kInf; },
         {"Boundaries/River/Flow", "-Infinity at entry 1"}},
        {"XMDF grid",
         "NaN depth of an active cell",
         [](RunInputs& in) { in.grid.depths[2] = kNaN; },
         {"Problem in grid.h5", "BATHYMETRY_DATASET", "NaN at the grid cell 3"}},
        {"XMDF grid",
         "infinite roughness",
         [](RunInputs& in) { in.grid.manning[6] = kInf; },
         {"MANNINGS_N_DATASET", "Infinity at the grid cell 7"}},
        {"XMDF grid",
         "infinite column edge",
         [](RunInputs& in) { in.grid.coords_i[3] = kInf; },
         {"Grid/CoordsI", "entry 4"}},
        {"telescoping grid",
         "a cell centre that is not a number",
         [](RunInputs& in) {
             in.telescoping = kThreeCells;
             // Replaces the 150 of record 2's centre x with nan, three characters for three.
             in.telescoping.replace(in.telescoping.find("150 50"), 3, "nan");
         },
         {"cell record 2", "\"nan\" is not a real number", "grid.tel"}},
        // Grid values beyond any coast: they ran with exit 0, or overflowed to the outputs.
        {"XMDF grid",
         "a depth of 1e30 m",
         [](RunInputs& in) { in.grid.depths[11] = 1.0e30f; },
         {"Problem in grid.h5", "BATHYMETRY_DATASET",
          "depth 1.0E+30 m at the grid cell 12, not a finite depth of at most 12000.0 m"}},
        {"XMDF grid",
         "a Manning n of 50",
         [](RunInputs& in) { in.grid.manning[4] = 50.0f; },
         {"MANNINGS_N_DATASET", "Manning n 50.0 at the grid cell 5, outside 0.0 to 1.0"}},
        {"XMDF grid",
         "a last column edge of 1e30 m",
         [](RunInputs& in) { in.grid.coords_i.back() = 1.0e30f; },
         {"Grid/CoordsI", "m wide at entry 4, more than 100000.0 m"}},
        {"telescoping grid",
         "a grid angle of -1e30 degrees",
         [](RunInputs& in) {
             in.telescoping = kThreeCells;
             // The first 0.0 of the header is the grid angle, which becomes -1e30.
             in.telescoping.replace(in.telescoping.find("0.0 0.0 0.0 3"), 3, "-1e30");
         },
         {"grid.tel", "grid angle -1.0E+30 degrees, outside -360.0 to 360.0"}},
        {"telescoping grid",
         "a cell 1e6 m wide",
         [](RunInputs& in) {
             in.telescoping = kThreeCells;
             // Record 2's width of 100 becomes 1e6 m, above the 100000 m limit.
             in.telescoping.replace(in.telescoping.find("150 50 100"), 10, "150 50 1e6");
         },
         {"Cell record 2", "grid.tel", "more than 100000.0 m"}},
        {"telescoping grid",
         "a depth of 3e38 m",
         [](RunInputs& in) {
             in.telescoping = kThreeCells;
             // rfind picks record 3's depth of 2.0; 3e38 is still a finite float, so the 12000 m
             // limit refuses it, not the finiteness check.
             in.telescoping.replace(in.telescoping.rfind("2.0"), 3, "3e38");
         },
         {"Cell record 3", "grid.tel", "depth 3.0E+38 m, not a finite depth of at most 12000.0 m"}},
        // Strings and neighbours that cannot be meant.
        {"parameter file",
         "a water-level string listing a cell twice",
         [](RunInputs& in) {
             // Cell 5 appears twice, one right after the other.
             in.params.strings[0].cells = {1, 5, 5, 9};
         },
         {"Problem in params.h5", "Boundaries/West", "lists the cell 5 twice"}},
        {"parameter file",
         "a river string listing a cell twice",
         [](RunInputs& in) {
             // Cell 8 recurs with another cell between, so a repeat is caught even when the two
             // are not adjacent.
             in.params.strings[1].cells = {8, 4, 8};
         },
         {"Boundaries/River", "lists the cell 8 twice"}},
        {"telescoping grid",
         "a neighbour that does not name the cell back",
         [](RunInputs& in) {
             in.telescoping = kThreeCells;
             // Record 2's west pair goes from 1 to 0 while record 1 still names 2 on its east
             // side, so record 1 is the one reported.
             in.telescoping.replace(in.telescoping.find("0 0  1 0  2.0"), 13, "0 0  0 0  2.0");
         },
         {"Cell record 1", "grid.tel", "names the neighbour 2 on its east side",
          "does not name 1 on its west side"}},
        {"telescoping grid",
         "a cell naming itself",
         [](RunInputs& in) {
             in.telescoping = kThreeCells;
             // Record 3's north pair becomes 3, its own id.
             in.telescoping.replace(in.telescoping.find("0 0  0 0  0 0  2 0"), 18,
                                    "3 0  0 0  0 0  2 0");
         },
         {"Cell record 3", "names itself as its north neighbour"}},
        {"telescoping grid",
         "the same neighbour twice",
         [](RunInputs& in) {
             in.telescoping = kThreeCells;
             // Record 1's east pair changes from 2 0 to 2 2.
             in.telescoping.replace(in.telescoping.find("2 0  0 0  0 0  2.0"), 4, "2 2 ");
         },
         {"Cell record 1", "names the neighbour 2 twice"}},
        // Runs that compute nothing, and values outside their range.
        {"card file",
         "MAX_SOLVER_ITER 0",
         [](RunInputs& in) { in.cards = "MAX_SOLVER_ITER 0\n"; },
         {"outer iterations must be at least 1: 0", "Please check card: MAX_SOLVER_ITER"}},
        {"card file",
         "MAX_SOLVER_ITER -3",
         [](RunInputs& in) { in.cards = "MAX_SOLVER_ITER -3\n"; },
         {"at least 1: -3", "MAX_SOLVER_ITER"}},
        {"XMDF grid",
         "every cell type 0",
         [](RunInputs& in) { in.grid.cell_types.assign(in.grid.cell_types.size(), 0); },
         {"Problem in grid.h5", "Grid/PROPERTIES/CellTypes", "no cell active"}},
        {"telescoping grid",
         "only inactive records",
         [](RunInputs& in) {
             // Both records have depth -999, so neither one is active.
             in.telescoping =
                 "land\n0 0 0 2\n1 50 50 100 100 0 0 0 0 0 0 0 0 -999\n"
                 "2 150 50 100 100 0 0 0 0 0 0 0 0 -999\n";
         },
         {"grid.tel", "has no active cell"}},
        {"card file",
         "AVERAGE_LATITUDE 95",
         [](RunInputs& in) { in.cards = "AVERAGE_LATITUDE 95.0\n"; },
         {"latitude must lie within -90 to 90 degrees: 95.0",
          "Please check card: AVERAGE_LATITUDE"}},
        {"XMDF grid",
         "a CELL_LATITUDES dataset with a latitude of 120",
         [](RunInputs& in) {
             // One latitude per grid cell, 12 in all; index 4 is reported as the grid cell 5.
             std::vector<float> lat(12, 52.0f);
             lat[4] = 120.0f;
             in.grid.extra_datasets.push_back({"Grid/Datasets/Latitude", lat});
             // The card names the extra dataset so that the program reads it.
             in.cards = "CELL_LATITUDES grid.h5 \"Grid/Datasets/Latitude\"\n";
         },
         {"Problem in grid.h5", "CELL_LATITUDES", "latitude 120.0 at the grid cell 5"}},
        {"card file",
         "a time step too large for a real",
         [](RunInputs& in) { in.cards = "HYDRO_TIMESTEP 1.0E39\n"; },
         {"HYDRO_TIMESTEP", "\"1.0E39\" is out of range for a single-precision real number"}},
        // Messages that point the right way.
        {"XMDF grid",
         "an empty CoordsI",
         [](RunInputs& in) { in.grid.coords_i.clear(); },
         {"Problem in grid.h5", "The dataset (Grid/CoordsI) is empty"}},
        {"XMDF grid",
         "an empty CellTypes",
         [](RunInputs& in) { in.grid.cell_types.clear(); },
         {"Problem in grid.h5", "The dataset (Grid/PROPERTIES/CellTypes) is empty"}},
        {"XMDF grid",
         "more cell types than cells",
         [](RunInputs& in) { in.grid.cell_types.push_back(1); },
         {"MAPPING ERROR", "grid.h5", "holds 13 values, 4 x 3 expected"}},
    };
    {
        // A run on the unspoiled inputs must succeed first, so each later exit 1 is due to that
        // case's damage alone.
        testing::TempDir dir;
        ASSERT_EQ(run_program_on(RunInputs{}), 0) << read_text_file("console.txt");
    }
    // Each case gets a fresh folder and fresh inputs, so no damage carries over.
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(std::string(c.input) + ": " + c.damage);
        testing::TempDir dir;
        RunInputs in;
        c.spoil(in);
        // The status must be exactly 1; -2 would mean a writer failed rather than the program
        // refusing the input.
        EXPECT_EQ(run_program_on(in), 1);
        const std::string console = read_text_file("console.txt");
        // Every key word must be found, and the whole console is printed beside any missing one.
        for (const std::string& w : c.key_words)
            EXPECT_NE(console.find(w), std::string::npos) << w << "\n" << console;
        // END OF SIMULATION must be absent, showing the run stopped before its end report.
        EXPECT_EQ(console.find("END OF SIMULATION"), std::string::npos);
    }
}

TEST(RefusedInput, LandMarkedByANoDataDepthRunsAsLand) {
    // A grid may mark land with any large negative depth: the cells are dry land like any other
    // (exit 0), in an XMDF grid and in a telescoping grid alike.
    for (const float marker : {-99999.0f, -1.0e30f, -3.4e38f}) {
        // The markers reach down to about the lowest finite float, -3.4e38.
        SCOPED_TRACE(marker);
        for (const bool telescoping : {false, true}) {
            testing::TempDir dir;
            RunInputs in;
            if (telescoping) {
                in.telescoping = kThreeCells;
                // Record 3's depth is replaced by the marker written as text by free_real.
                in.telescoping.replace(in.telescoping.rfind("2.0"), 3, free_real(marker));
            } else {
                // Grid cells 11 and 12 become land, the east end of the top row.
                in.grid.depths[10] = marker;
                in.grid.depths[11] = marker;
            }
            EXPECT_EQ(run_program_on(in), 0) << read_text_file("console.txt");
            const std::string console = read_text_file("console.txt");
            EXPECT_NE(console.find("END OF SIMULATION"), std::string::npos) << console;
            // No NaN may appear on the console, so the marker depths do not reach any computed
            // value.
            EXPECT_EQ(console.find("NaN"), std::string::npos) << console;
        }
    }
}

// A directory named like a card file must stop the run with exit 1 and its own message.
TEST(RefusedInput, DirectoryGivenAsTheCardFileCannotBeRead) {
    testing::TempDir dir;
    std::filesystem::create_directory("runs.zancards");
    EXPECT_EQ(testing::run_zan("runs.zancards"), 1);
    EXPECT_NE(read_text_file("console.txt")
                  .find("Cannot read the card file runs.zancards: it is a directory"),
              std::string::npos);
}

}  // namespace
}  // namespace zan
