// Cartesian grid from the XMDF grid file: cell numbering, ghost cells, geometry, grid frame, and
// the stops on files that do not describe a grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/console.h"
#include "run/grid_fixtures.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::build_cartesian_grid;
using testing::GridFileSpec;
using testing::make_uniform_grid;
using testing::read_text_file;
using testing::TempDir;

// A 3 x 3 grid of 10 m cells, numbered row by row from the south-west corner, with sides 1 north,
// 2 east, 3 south and 4 west, as the ghost table below shows.
TEST(XmdfGrid, ThreeByThreeGridNumbersGhostsByCellThenSide) {
    TempDir dir;
    Model model;
    ::testing::internal::CaptureStdout();
    // Capture starts before the file is written, and the whole captured text must equal the two
    // count lines, so neither writing nor reading may print anything else.
    ASSERT_GE(testing::write_grid_file("grid.h5", make_uniform_grid(3, 3, 10, 10, 2, 0.02f)), 0);
    testing::set_grid_cards(model, "grid.h5", make_uniform_grid(3, 3, 10, 10, 2, 0.02f));
    read_xmdf_grid(model);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // 21 is 9 cells plus 12 ghosts, because each of the four outer sides has three border faces.
    EXPECT_EQ(out, " NCELLS = 9\n NCELLSD(after initial search) = 21\n");
    // Arrays are sized from NCELLSD, which read_xmdf_grid sets, so allocation must come after the
    // read and before build_regular_grid fills neighbours and geometry.
    allocate_cell_arrays(model.grid, model.flow, model.sys, model.wave_cells);
    build_regular_grid(model);

    const CellGrid& g = model.grid;
    EXPECT_EQ(g.NCELLS, 9);
    EXPECT_EQ(g.NCELLSD, 21);
    // {cell, side, ghost}
    const int ghosts[][3] = {{1, 3, 10}, {1, 4, 11}, {2, 3, 12}, {3, 2, 13},
                             {3, 3, 14}, {4, 4, 15}, {6, 2, 16}, {7, 1, 17},
                             {7, 4, 18}, {8, 1, 19}, {9, 1, 20}, {9, 2, 21}};
    // Ghosts are numbered from NCELLS + 1 in cell order and then side order: cell 1 takes 10
    // (south) and 11 (west) before cell 2 takes 12.
    for (const auto& q : ghosts) {
        EXPECT_EQ(g.nbcell(q[0], q[1]), q[2]) << "cell " << q[0] << " side " << q[1];
        // Index 0 is unused; north 1 and south 3 map to each other, as do east 2 and west 4.
        static constexpr int opposite[5] = {0, 3, 4, 1, 2};
        // Each ghost links back across the shared face, so ghost 10, south of cell 1, has cell 1
        // as its north neighbour.
        EXPECT_EQ(g.nbcell(q[2], opposite[q[1]]), q[0]);
    }
    // Interior links of the centre cell.
    EXPECT_EQ(g.nbcell(5, 1), 8);
    // Rows hold three cells, so cell 5 has 8 (5 + 3) to its north, 6 to its east, 2 (5 - 3) to its
    // south and 4 to its west.
    EXPECT_EQ(g.nbcell(5, 2), 6);
    EXPECT_EQ(g.nbcell(5, 3), 2);
    EXPECT_EQ(g.nbcell(5, 4), 4);
    // Ghost centres are shifted by one cell size across the face.
    EXPECT_FLOAT_EQ(g.x(11), -5.0f);
    EXPECT_FLOAT_EQ(g.y(11), 5.0f);
    // Ghost 20 lies north of cell 9, whose centre y is 25, giving 25 + 10 = 35.
    EXPECT_FLOAT_EQ(g.y(20), 35.0f);
    // Every cell, ghosts included, has four faces, and the fifth and sixth neighbour slots of each
    // row stay 0.
    for (int c = 1; c <= g.NCELLSD; ++c) {
        EXPECT_EQ(g.ncface(c), 4);
        EXPECT_EQ(g.nbcell(c, 5), 0);
        EXPECT_EQ(g.nbcell(c, 6), 0);
    }
    // With no inactive cell, each file cell keeps its own number and each face slot holds its own
    // side.
    for (int c = 1; c <= 9; ++c) {
        EXPECT_EQ(g.file_cell_map(c), c);
        for (int s = 1; s <= 4; ++s) EXPECT_EQ(g.face_side(c, s), s);
    }
    // cell_i is the column and cell_j the row, so cell 6 gives (6 - 1) % 3 + 1 = 3 and (6 - 1) / 3
    // + 1 = 2.
    EXPECT_EQ(g.cell_i(6), 3);
    EXPECT_EQ(g.cell_j(6), 2);
    EXPECT_EQ(g.face_side(12, 1), 0);  // a ghost's side row keeps its starting value
}

// Edges are the far edges of each column and row, starting at 0: columns 0-10, 10-30 and 30-60
// give widths 10, 20, 30 and centres 5, 20, 45, and rows 0-4 and 4-10 give heights 4, 6 and
// centres 2, 7.
TEST(XmdfGrid, ColumnEdgesGiveWidthsCentresBedAndRoughness) {
    TempDir dir;
    Model model;
    GridFileSpec spec;
    spec.coords_i = {10, 30, 60};
    spec.coords_j = {4, 10};
    spec.cell_types = {1, 1, 1, 1, 1, 1};
    spec.depths = {3.5f, 1, 1, 1, 1, 2};
    spec.manning = {0.02f, 0.03f, 0.03f, 0.03f, 0.03f, 0.04f};
    build_cartesian_grid(model, spec);
    const CellGrid& g = model.grid;
    EXPECT_EQ(g.ncoords_i, 3);
    EXPECT_EQ(g.ncoords_j, 2);
    // ncells_file counts all 3 x 2 cells of the file, active or not.
    EXPECT_EQ(g.ncells_file, 6);
    const float dx[] = {10, 20, 30};
    const float xc[] = {5, 20, 45};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(g.cell_dx(i), dx[i - 1]);
        EXPECT_FLOAT_EQ(g.x(i), xc[i - 1]);
        EXPECT_FLOAT_EQ(g.cell_dy(i), 4);
        EXPECT_FLOAT_EQ(g.y(i), 2);
        EXPECT_FLOAT_EQ(g.cell_dy(i + 3), 6);
        EXPECT_FLOAT_EQ(g.y(i + 3), 7);
    }
    // The bed elevation is the depth negated, so depth 3.5 gives zb -3.5, and cell 1 takes the
    // first Manning value.
    EXPECT_FLOAT_EQ(g.zb(1), -3.5f);
    EXPECT_FLOAT_EQ(g.cmann(1), 0.02f);
    // Ghost of cell 1 to the south, and of cell 6 to the east, copy their cell.
    const int south_of_1 = g.nbcell(1, 3);
    EXPECT_FLOAT_EQ(g.zb(south_of_1), -3.5f);
    EXPECT_FLOAT_EQ(g.cmann(south_of_1), 0.02f);
    EXPECT_FLOAT_EQ(g.cell_dx(south_of_1), 10);
    EXPECT_FLOAT_EQ(g.y(south_of_1), -2);
    // Cell 6 is column 3, row 2: its centre x of 45 plus its width of 30 gives 75, and its ghost
    // carries depth 2 and n 0.04.
    const int east_of_6 = g.nbcell(6, 2);
    EXPECT_FLOAT_EQ(g.x(east_of_6), 75);
    EXPECT_FLOAT_EQ(g.zb(east_of_6), -2);
    EXPECT_FLOAT_EQ(g.cmann(east_of_6), 0.04f);
}

// The card value is stored back as 360 minus itself, so 0 gives 360 and not 0; the origin passes
// to the flow frame unchanged.
TEST(XmdfGrid, GridAngleBecomesThreeSixtyMinusTheCardValue) {
    struct Case {
        float card, angle;
    };
    // Each case uses a fresh folder and model, so no angle carries over from the case before.
    for (const Case c : {Case{30, 330}, Case{0, 360}, Case{90, 270}}) {
        TempDir dir;
        Model model;
        model.settings.grid_angle = c.card;
        model.settings.grid_origin_x = 100;
        model.settings.grid_origin_y = -50;
        build_cartesian_grid(model, make_uniform_grid(2, 2, 1, 1, 1, 0.02f));
        EXPECT_FLOAT_EQ(model.settings.grid_angle, c.angle);
        EXPECT_FLOAT_EQ(model.grid.flow_angle, c.angle);
        EXPECT_FLOAT_EQ(model.grid.flow_origin_x, 100);
        EXPECT_FLOAT_EQ(model.grid.flow_origin_y, -50);
    }
}

// File cell 2 in row 1 is land, so the active ids skip it, and 5 cells plus 12 ghosts give NCELLSD
// 17.
TEST(XmdfGrid, InactiveCellsGetNoIdAndGhostsOnTheirSide) {
    TempDir dir;
    Model model;
    GridFileSpec spec = make_uniform_grid(3, 2, 1, 1, 1, 0.02f);
    spec.cell_types = {1, -1, 1, 1, 1, 1};  // file cell 2 is land
    build_cartesian_grid(model, spec);
    const CellGrid& g = model.grid;
    EXPECT_EQ(g.NCELLS, 5);
    EXPECT_EQ(g.NCELLSD, 17);
    // File cells map to active ids in file order, with 0 for the land cell.
    const int map[] = {1, 0, 2, 3, 4, 5};
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(g.file_cell_map(k), map[k - 1]);
    // Cells 1, 2 and 4 face the land cell with a ghost; ghosts follow cell then side order.
    EXPECT_EQ(g.nbcell(1, 2), 6);   // cell 1: east (land), south, west
    EXPECT_EQ(g.nbcell(2, 4), 11);  // cell 2: east, south, west (land)
    EXPECT_EQ(g.nbcell(4, 3), 15);  // cell 4: north, south (land)
    // Active neighbours are linked by id, not by file number, so file cell 6 is id 5, east of id 4
    // and north of id 2.
    EXPECT_EQ(g.nbcell(4, 2), 5);
    EXPECT_EQ(g.nbcell(2, 1), 5);
}

// Two types fall below 0, so NCELLS is 6 - 2 = 4, and a single warning gives the count and the
// first such cell.
TEST(XmdfGrid, CellTypesBelowZeroAreInactiveWithOneWarning) {
    TempDir dir;
    Model model;
    GridFileSpec spec = make_uniform_grid(3, 2, 1, 1, 1, 0.02f);
    spec.cell_types = {1, -1, 1, 1, -7, 1};
    ASSERT_GE(testing::write_grid_file("grid.h5", spec), 0);
    testing::set_grid_cards(model, "grid.h5", spec);
    ::testing::internal::CaptureStdout();
    read_xmdf_grid(model);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(model.grid.NCELLS, 4);
    EXPECT_NE(console.find(" WARNING: The GRID_CELL_TYPES path (Grid/PROPERTIES/CellTypes) of "
                           "grid.h5 holds 2 cell types below 0, the first -1 at the grid cell 2\n"
                           "          Those cells are inactive, as cells of type 0 are\n"),
              std::string::npos)
        << console;
}

// Each case's grid has an active cell with no active neighbour on any side; a 1 x 1 grid is the
// smallest such case.
TEST(XmdfGridDeath, IsolatedCellStopsWithItsColumnAndRow) {
    struct Case {
        int ni, nj;
        std::vector<int> types;
        const char* message;
    };
    const Case cases[] = {
        // File cell 9 (column 3, row 3) touches only land and the edge; the rest is valid.
        {3, 3, {1, 1, 1, 1, 1, 0, 1, 0, 1}, "ERROR: Invalid ocean cell at i=     3 j=     3"},
        {1, 1, {1}, "ERROR: Invalid ocean cell at i=     1 j=     1"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        GridFileSpec spec = make_uniform_grid(c.ni, c.nj, 1, 1, 1, 0.02f);
        spec.cell_types = c.types;
        Model model;
        ASSERT_GE(testing::write_grid_file("grid.h5", spec), 0);
        testing::set_grid_cards(model, "grid.h5", spec);
        // console_to_stderr lets the death assertion see the console, and the pattern ends with $,
        // so the prompt for Enter must be the last output.
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                read_xmdf_grid(model);
                allocate_cell_arrays(model.grid, model.flow, model.sys, model.wave_cells);
                build_regular_grid(model);
            },
            ::testing::ExitedWithCode(1),
            std::string(c.message) + "\n Press <RETURN> to continue...\n$");
        // The run log holds the message line alone, without the prompt.
        EXPECT_EQ(read_text_file(kRunLogName), std::string(c.message) + "\n");
    }
}

// Inputs that do not describe a grid: each stops with its message before anything is built.
TEST(XmdfGridDeath, BadGridFilesStopNamingTheFileAndThePath) {
    // The messages are regular expressions for EXPECT_EXIT, which is why the parentheses are
    // escaped.
    struct Case {
        const char* name;
        void (*spoil)(GridFileSpec&, Model&);
        const char* message;
    };
    const Case cases[] = {
        {"missing file", [](GridFileSpec&, Model& m) { m.settings.grid_file = "none.h5"; },
         "Problem in none.h5\n--The BATHYMETRY_DATASET path \\(Grid/Datasets/Depth\\) does not "
         "exist"},
        {"missing bathymetry",
         [](GridFileSpec&, Model& m) { m.settings.bathymetry_dataset = "Grid/Datasets/Deep"; },
         "--The BATHYMETRY_DATASET path \\(Grid/Datasets/Deep\\) does not exist"},
        {"missing Manning",
         [](GridFileSpec&, Model& m) { m.settings.mannings_n_dataset = "Grid/Datasets/N"; },
         "Problem in grid.h5\n--The MANNINGS_N_DATASET path \\(Grid/Datasets/N\\) does not exist"},
        {"missing cell-type group",
         [](GridFileSpec&, Model& m) { m.settings.grid_cell_types = "Nowhere/CellTypes"; },
         "--The GRID_CELL_TYPES path \\(Nowhere/CellTypes\\) does not exist"},
        {"grid group without CoordsI",
         [](GridFileSpec& s, Model& m) {
             // The file's grid group is renamed while the cards still name Grid, so Grid/CoordsI
             // is not found.
             s.grid_group = "Other";
             m.settings.bathymetry_dataset = "Grid/Datasets/Depth";
         },
         "--The dataset \\(Grid/CoordsI\\) does not exist"},
        {"cell types of the wrong count",
         [](GridFileSpec& s, Model&) { s.cell_types.push_back(1); },
         "MAPPING ERROR: Grid structure is not understood by this code"},
        {"short depth dataset", [](GridFileSpec& s, Model&) { s.depths.pop_back(); },
         "--The BATHYMETRY_DATASET path \\(Grid/Datasets/Depth\\) holds 3 values, 4 expected"},
        {"long Manning dataset", [](GridFileSpec& s, Model&) { s.manning.push_back(0.02f); },
         "--The MANNINGS_N_DATASET path \\(Grid/Datasets/ManningN\\) holds 5 values, 4 expected"},
        {"column edges that turn back",
         [](GridFileSpec& s, Model&) {
             // The second edge of 1 lies below the first edge of 2, and it is reported as entry 2.
             s.coords_i = {2.0f, 1.0f};
         },
         "Problem in grid.h5\n--The cell edges \\(Grid/CoordsI\\) do not increase at entry 2: 1.0"},
        {"first row on the origin",
         [](GridFileSpec& s, Model&) {
             // A first edge of 0 gives the first row zero height, so entry 1 is refused.
             s.coords_j = {0.0f, 1.0f};
         },
         "--The cell edges \\(Grid/CoordsJ\\) do not increase at entry 1: 0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        GridFileSpec spec = make_uniform_grid(2, 2, 1, 1, 1, 0.02f);
        Model model;
        // The cards are set from the unspoiled spec before spoil runs, so a spoiled spec changes
        // only the written file while the cards still describe the original grid.
        testing::set_grid_cards(model, "grid.h5", spec);
        c.spoil(spec, model);
        ASSERT_GE(testing::write_grid_file("grid.h5", spec), 0);
        // read_xmdf_grid alone must stop the run; no allocation or build follows it here.
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                read_xmdf_grid(model);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

}  // namespace
}  // namespace zan
