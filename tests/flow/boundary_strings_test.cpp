// Boundary cell strings from the parameter file: the cells of every kind mapped to cell ids, the
// series, the per-cell datasets named by grid-file numbers, the run-log lines, and the stops on
// parameter files that do not hold what the cards name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/console.h"
#include "kit/xmdf.h"
#include "kit/xmdf_test_writers.h"
#include "run/grid_fixtures.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::CellStringSpec;
using testing::ParameterFileSpec;
using testing::read_text_file;
using testing::TempDir;

// A 5 x 3 grid whose first grid-file cell is land: grid-file cell k >= 2 is cell id k - 1.
void grid_5x3(Model& m) {
    testing::GridFileSpec spec = testing::make_uniform_grid(5, 3, 10, 10, 1, 0.02f);
    // Index 0 is grid-file cell 1; a type of 0 drops it from the active cells, and that is what
    // shifts every later grid-file number down by one id in the expectations below.
    spec.cell_types[0] = 0;
    testing::build_cartesian_grid(m, spec);
    // Every test writes its parameter file under this name in its temp dir. A case points the run
    // at another file only by overwriting this field, as the missing-file death case does.
    m.settings.params_file = "params.h5";
}

// Entry j holds time j - 1 and level 0.1 * j; for example, entry 3 is time 2 with level 0.3. The
// mapping test checks exactly these pairs.
CellStringSpec level_string(const std::string& path, std::vector<int> cells) {
    CellStringSpec s;
    s.path = path;
    s.cells = std::move(cells);
    s.times = {0, 1, 2};
    s.water_level = {0.1f, 0.2f, 0.3f};
    return s;
}

void write_params(const ParameterFileSpec& spec) {
    // A failed write ends only this helper; gtest still marks the calling test as failed.
    ASSERT_GE(testing::write_parameter_file("params.h5", spec), 0);
}

TEST(BoundaryStrings, WithoutStringsNothingIsReadOrLogged) {
    TempDir dir;
    Model m;
    grid_5x3(m);
    m.settings.params_file = "absent.h5";  // never opened
    // No count or has_ flag is set, so the reader must not open the file at all; opening the
    // missing file would stop the run, as the missing-file death case shows.
    read_boundary_conditions(m);
    EXPECT_TRUE(m.bnd_strings.hdriver_rec.empty());
    EXPECT_EQ(m.bnd_strings.nxshore_cells, 0);
    // An empty run log means no finished-initializing line is written when no string kind is
    // switched on.
    EXPECT_EQ(read_text_file(kRunLogName), "");
}

TEST(BoundaryStrings, WaterLevelStringsAreMappedToCellIdsWithTheirSeries) {
    TempDir dir;
    Model m;
    grid_5x3(m);
    write_params({{level_string("Bnd/H1", {11, 12, 13}), level_string("Bnd/H2", {5, 10})}, {}});
    BoundaryStrings& b = m.bnd_strings;
    // The reader takes the count and paths from these card fields and looks each path up in the
    // file. Setting them after the file is written works because nothing is read until the call
    // below.
    b.nhdriver = 2;
    b.hdriver_path = {"Bnd/H1", "Bnd/H2"};
    b.has_hdriver = true;
    read_boundary_conditions(m);
    ASSERT_EQ(b.hdriver_rec.size(), 2u);
    const BoundaryString& s = b.hdriver_rec[0];
    EXPECT_EQ(s.bs_ncells, 3);
    EXPECT_EQ(s.bs_ntimes, 3);
    // After reading, the bracket index starts at the first entry; the series search moves it
    // forward later.
    EXPECT_EQ(s.bs_itime, 1);
    for (int j = 1; j <= 3; ++j) {
        // Grid-file cells 11, 12 and 13 become ids 10, 11 and 12 (10 + j - 1), while the times and
        // levels stay as written.
        EXPECT_EQ(s.bs_cells(j), 10 + j - 1);
        EXPECT_FLOAT_EQ(s.bs_times(j), static_cast<float>(j - 1));
        EXPECT_FLOAT_EQ(s.bs_values(j), 0.1f * static_cast<float>(j));
    }
    // The second string's grid-file cells 5 and 10 map to ids 4 and 9.
    EXPECT_EQ(b.hdriver_rec[1].bs_cells(1), 4);
    EXPECT_EQ(b.hdriver_rec[1].bs_cells(2), 9);
    // Water-level strings log nothing, unlike the cross-shore, tide and flow kinds in the next
    // test.
    EXPECT_EQ(read_text_file(kRunLogName), "");
}

TEST(BoundaryStrings, EveryKindIsReadInItsOrderWithItsLogLines) {
    TempDir dir;
    Model m;
    grid_5x3(m);
    ParameterFileSpec spec;
    CellStringSpec x1, x2, tide, multih, multiv, flux;
    x1.path = "X/1";
    // These five cells plus the seven in X/2 give the twelve cross-shore cells checked after
    // reading.
    x1.cells = {2, 7, 12, 3, 8};
    x2.path = "X/2";
    x2.cells = {4, 9, 14, 5, 10, 15, 6};
    tide.path = "Tide";
    tide.cells = {2, 3, 4};
    multih.path = "MultiH";
    multih.cells = {12, 13};
    multih.times = {0, 1};
    // There is one level series per cell: grid-file cell 12 gets 1.0 then 1.5, and cell 13 gets
    // 2.0 then 2.5.
    multih.wse_per_cell = {{1.0f, 1.5f}, {2.0f, 2.5f}};
    multiv.path = "MultiV";
    multiv.cells = {14, 15};
    multiv.times = {0, 6};
    // Each pair holds one cell's values at its two times. The reader keeps the mean of left and
    // right, the mean of top and bottom, and the cell's level as the three components checked
    // below.
    multiv.left = {{0.2f, 0.0f}, {1.0f, 1.0f}};
    multiv.right = {{0.4f, 0.0f}, {3.0f, 1.0f}};
    multiv.top = {{0.1f, 0.5f}, {0.0f, 0.0f}};
    multiv.bottom = {{0.3f, 0.5f}, {0.0f, -2.0f}};
    multiv.wse_per_cell = {{0.7f, 0.8f}, {0.9f, 1.0f}};
    flux = level_string("Q", {5, 10, 15});
    // Clearing the level and setting a flow series turns the helper's string into a flux string
    // for the Q path.
    flux.water_level.clear();
    flux.flow = {10.0f, 20.0f, 30.0f};
    spec.strings = {x1, x2, tide, multih, multiv, flux};
    write_params(spec);

    BoundaryStrings& b = m.bnd_strings;
    // Cross-shore strings are switched on by their count and paths alone; no has_ flag is set for
    // them here.
    b.nxshore = 2;
    b.xshore_path = {"X/1", "X/2"};
    b.has_tide = true;
    b.ntidestr = 1;
    b.tidal_path = "Tide";
    b.nmultih = 1;
    b.multih_path = {"MultiH"};
    b.has_multih = true;
    b.nmultiv = 1;
    b.multiv_path = {"MultiV"};
    b.has_multiv = true;
    b.nqdriver = 1;
    b.qdriver_path = {"Q"};
    b.has_qdriver = true;
    read_boundary_conditions(m);

    EXPECT_EQ(b.nxshore_cells, 12);
    // Cross-shore strings carry no series, so no times are read for them.
    EXPECT_EQ(b.xshore_rec[0].bs_ntimes, 0);
    // Entry 7 of X/2 is grid-file cell 6, which is id 5.
    EXPECT_EQ(b.xshore_rec[1].bs_cells(7), 5);
    // Grid-file cells 2, 3 and 4 of the tidal string give three tide cells with ids 1 to 3.
    EXPECT_EQ(b.ntidecell, 3);
    EXPECT_EQ(b.tide_cell(1), 1);
    EXPECT_EQ(b.tide_cell(3), 3);
    // The per-cell datasets are named by the grid-file numbers 12 and 13; the cells are ids.
    const MultiLevelString& h = b.multih_rec[0];
    // The stored cells are ids 11 and 12, even though the per-cell datasets were found under the
    // file numbers 12 and 13.
    EXPECT_EQ(h.bs_cells(1), 11);
    EXPECT_EQ(h.bs_cells(2), 12);
    EXPECT_FLOAT_EQ(h.bs_levels(1, 2), 1.5f);
    EXPECT_FLOAT_EQ(h.bs_levels(2, 1), 2.0f);
    const MultiVelocityString& v = b.multiv_rec[0];
    EXPECT_EQ(v.bs_cells(2), 14);
    EXPECT_FLOAT_EQ(v.bs_flows(1, 1, 1), 0.3f);  // (0.2 + 0.4) / 2
    EXPECT_FLOAT_EQ(v.bs_flows(1, 1, 2), 0.2f);  // (0.1 + 0.3) / 2
    // Cell 1 at time 2: top 0.5 and bottom 0.5 average to 0.5.
    EXPECT_FLOAT_EQ(v.bs_flows(1, 2, 2), 0.5f);
    // Cell 2 at time 1: left 1.0 and right 3.0 average to 2.0. At time 2, top 0.0 and bottom -2.0
    // give -1.0 on the next check.
    EXPECT_FLOAT_EQ(v.bs_flows(2, 1, 1), 2.0f);
    EXPECT_FLOAT_EQ(v.bs_flows(2, 2, 2), -1.0f);
    // The third component is the cell's level: 1.0 for cell 2 at time 2, and 0.7 for cell 1 at
    // time 1.
    EXPECT_FLOAT_EQ(v.bs_flows(2, 2, 3), 1.0f);
    EXPECT_FLOAT_EQ(v.bs_flows(1, 1, 3), 0.7f);
    const BoundaryString& q = b.qdriver_rec[0];
    // Entry 3 of Q is grid-file cell 15, which is id 14.
    EXPECT_EQ(q.bs_cells(3), 14);
    EXPECT_FLOAT_EQ(q.bs_values(2), 20.0f);
    // There are exactly three lines, in the order cross-shore, tide, flow; the multiple-cell kinds
    // add no line of their own.
    EXPECT_EQ(read_text_file(kRunLogName),
              " finished initializing cross-shore bcs\n"
              " finished initializing tide time series wse bcs\n"
              " finished initializing flow time series bcs\n");
}

TEST(BoundaryStrings, InactiveMiddleCellOfTheTidalStringMapsToZero) {
    TempDir dir;
    Model m;
    grid_5x3(m);
    CellStringSpec tide;
    tide.path = "Tide";
    tide.cells = {6, 1, 11};  // grid-file cell 1 is land
    write_params({{tide}, {}});
    BoundaryStrings& b = m.bnd_strings;
    b.has_tide = true;
    b.ntidestr = 1;
    b.tidal_path = "Tide";
    read_boundary_conditions(m);
    EXPECT_EQ(b.tide_cell(1), 5);
    // The land cell becomes id 0 in place, so the string keeps its length and its other ids. A
    // land cell in a multiple water-level string stops the run instead, as the last death case
    // shows.
    EXPECT_EQ(b.tide_cell(2), 0);
    EXPECT_EQ(b.tide_cell(3), 10);
}

TEST(BoundaryStrings, StringsReadFromTheFileBecomeBoundaryListsOfCellIds) {
    TempDir dir;
    Model m;
    grid_5x3(m);  // ids: file 11..15 (north row) are 10..14, file 5, 10, 15 (east column) 4, 9, 14
    CellStringSpec flux = level_string("Q", {5, 10});
    flux.water_level.clear();
    flux.flow = {1, 2, 3};
    write_params({{level_string("H", {11, 12, 13, 14, 15}), flux}, {}});
    BoundaryStrings& b = m.bnd_strings;
    b.nhdriver = 1;
    b.hdriver_path = {"H"};
    b.has_hdriver = true;
    b.nqdriver = 1;
    b.qdriver_path = {"Q"};
    b.has_qdriver = true;
    read_boundary_conditions(m);
    // The lists are built from the strings just read, and connectivity runs after them; the river
    // ghost check at the end comes after both steps.
    build_boundary_lists(m);
    build_cell_connectivity(m);
    const BoundaryLists& l = m.bnd_lists;
    ASSERT_EQ(l.nwse, 1);
    // The pointer holds where each string's entries end: one string of five cells ends at entry 5.
    ASSERT_EQ(l.wse_ptr[1], 5);
    for (int e = 1; e <= 5; ++e) {
        // Entry e is grid-file cell 10 + e, which is id 9 + e.
        EXPECT_EQ(l.wse_cell(e), 9 + e);
        EXPECT_EQ(l.wse_side(e), 1);
        EXPECT_EQ(l.wse_face(e), 1);
    }
    ASSERT_EQ(l.nriver, 1);
    ASSERT_EQ(l.riv_ptr[1], 2);
    EXPECT_EQ(l.riv_cell(1), 4);
    EXPECT_EQ(l.riv_cell(2), 9);
    // The east-column cells use side 2, while the north-row cells above use side 1.
    EXPECT_EQ(l.riv_side(1), 2);
    EXPECT_FLOAT_EQ(m.bnd_series.riv_angle(1), 540);
    // The ghost across cell 4's side-2 face is tagged with river string 1.
    EXPECT_EQ(m.grid.iriv_ghost(m.grid.nbcell(4, 2)), 1);
}

// Parameter files that do not hold what the cards name: each stops naming the file, the string
// and the item.
TEST(BoundaryStringsDeath, BadParameterFilesStopNamingTheStringAndTheItem) {
    // Each case carries a name for SCOPED_TRACE, a function that spoils a good spec or the model
    // before the file is written, and the regex that the child's stderr must match.
    struct Case {
        const char* name;
        void (*spoil)(CellStringSpec&, Model&);
        const char* message;
    };
    const Case cases[] = {
        {"missing file", [](CellStringSpec&, Model& m) { m.settings.params_file = "none.h5"; },
         "Problem in none.h5\n--The parameter file cannot be opened as an XMDF file"},
        {"missing group", [](CellStringSpec& s, Model&) { s.path = "Other"; },
         "Problem in params.h5\n--The cell string path \\(MultiH\\) does not exist"},
        {"missing cells", [](CellStringSpec& s, Model&) { s.write_cells = false; },
         "--The dataset \\(MultiH/Cells\\) does not exist"},
        {"cell 0", [](CellStringSpec& s, Model&) { s.cells[1] = 0; },
         "--The cell string \\(MultiH\\) lists the cell 0, outside the grid file's cells 1 to 15"},
        {"cell beyond the grid file", [](CellStringSpec& s, Model&) { s.cells[0] = 16; },
         "lists the cell 16, outside the grid file's cells 1 to 15"},
        {"no times",
         [](CellStringSpec& s, Model&) {
             // The levels are cleared too, so the file holds no series at all and the first stop
             // is on the missing Times dataset.
             s.times.clear();
             s.wse_per_cell = {};
         },
         "--The dataset \\(MultiH/Times\\) does not exist"},
        {"times that do not increase",
         [](CellStringSpec& s, Model&) {
             // Entry 3 equals entry 2, and times must rise strictly, so the stop names entry 3 and
             // its value 2.0.
             s.times = {0, 2, 2};
         },
         "--The series times \\(MultiH/Times\\) do not increase at entry 3: 2.0"},
        {"missing WSE group", [](CellStringSpec& s, Model&) { s.wse_per_cell.clear(); },
         "--The group \\(MultiH/WSE\\) does not exist"},
        {"level series shorter than its times",
         [](CellStringSpec& s, Model&) { s.wse_per_cell[1].pop_back(); },
         "--The dataset \\(MultiH/WSE/WaterLevel_3\\) holds 2 values, but \"Times\" holds 3"},
        {"inactive cell", [](CellStringSpec& s, Model&) { s.cells[0] = 1; },
         "ERROR: The cell string MultiH lists the grid cell 1, which is not an active cell"},
    };
    // Each case gets its own temp dir and model, so a spoiled file or setting never carries into
    // the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Model m;
        grid_5x3(m);
        CellStringSpec s;
        s.path = "MultiH";
        // Grid-file cells 2 and 3 are active (ids 1 and 2), and each has a level series of three
        // values to match the three times.
        s.cells = {2, 3};
        s.times = {0, 1, 2};
        s.wse_per_cell = {{1, 2, 3}, {4, 5, 6}};
        c.spoil(s, m);
        write_params({{s}, {}});
        BoundaryStrings& b = m.bnd_strings;
        b.nmultih = 1;
        b.multih_path = {"MultiH"};
        b.has_multih = true;
        // The block runs in a death-test child. Routing console output to stderr lets gtest match
        // it against the message, and the parentheses in the messages are escaped because each
        // message is a regex.
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                read_boundary_conditions(m);
            },
            ::testing::ExitedWithCode(1), c.message);
        // The stopped run still leaves a non-empty run log in the temp dir.
        EXPECT_NE(read_text_file(kRunLogName), "");
    }
}

TEST(BoundaryStringsDeath, SeriesOfTheWrongLengthOrWithoutEntriesStop) {
    struct Case {
        const char* name;
        CellStringSpec spec;
        const char* message;
    };
    CellStringSpec long_level = level_string("H", {2, 3});
    // This gives four levels against three times.
    long_level.water_level.push_back(0.4f);
    CellStringSpec empty_times = level_string("H", {2, 3});
    // As the expected message shows, empty vectors leave no Times dataset in the file.
    // EmptyCellsOrTimesStop writes zero-length datasets to reach the empty-data messages instead.
    empty_times.times = {};
    empty_times.water_level = {};
    CellStringSpec no_level = level_string("H", {2, 3});
    // The times are present but there are no levels, so the stop names the missing WaterLevel
    // dataset.
    no_level.water_level.clear();
    const Case cases[] = {
        {"level series longer than its times", long_level,
         "--The dataset \\(H/WaterLevel\\) holds 4 values, but \"Times\" holds 3"},
        {"no level series", no_level, "--The dataset \\(H/WaterLevel\\) does not exist"},
        {"no times", empty_times, "--The dataset \\(H/Times\\) does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Model m;
        grid_5x3(m);
        write_params({{c.spec}, {}});
        BoundaryStrings& b = m.bnd_strings;
        b.nhdriver = 1;
        b.hdriver_path = {"H"};
        b.has_hdriver = true;
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                read_boundary_conditions(m);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

TEST(BoundaryStringsDeath, EmptyCellsOrTimesStop) {
    struct Case {
        const char* name;
        int ncells, ntimes;
        const char* message;
    };
    const Case cases[] = {
        {"no cells", 0, 2, "--The dataset \\(H/Cells\\) is empty"},
        {"no times", 2, 0, "--The series times \\(H/Times\\) hold no entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Model m;
        grid_5x3(m);
        const int cells[] = {2, 3};
        const float times[] = {0, 1};
        // The file is written directly so that Cells or Times can exist with zero entries rather
        // than be left out.
        XmdfId file = xmdf_no_id;
        ASSERT_GE(xmdf_create_file("params.h5", true, file), 0);
        ASSERT_GE(xmdf_write_int_array(file, "H/Cells", c.ncells, cells), 0);
        ASSERT_GE(xmdf_write_float_array(file, "H/Times", c.ntimes, times), 0);
        // The level series reuses the times array and its length, so it always matches Times and
        // only the empty dataset is at fault.
        ASSERT_GE(xmdf_write_float_array(file, "H/WaterLevel", c.ntimes, times), 0);
        // The file is closed here, before the reader opens it.
        xmdf_close_file(file);
        BoundaryStrings& b = m.bnd_strings;
        b.nhdriver = 1;
        b.hdriver_path = {"H"};
        b.has_hdriver = true;
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                read_boundary_conditions(m);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

}  // namespace
}  // namespace zan
