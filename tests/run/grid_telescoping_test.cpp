// Telescoping grid file: counts, face order, ghost cells, the grid frame, the connectivity of
// cells of different sizes, and the stops on files that do not describe a grid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/console.h"
#include "run/cell_gradient.h"
#include "run/grid_fixtures.h"
#include "run/telescoping_grid.h"
#include "support/cell_grid_builders.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::read_text_file;
using testing::TempDir;
using testing::write_text_file;

// Record fields: id X Y DX DY, north pair, east pair, south pair, west pair, depth.
const char* kTwoCells =
    "two cells side by side 1 2 3\n"
    "0.0 0.0 0.0 2\n"
    "11 0.5 0.5 1 1  0 0  2 0  0 0  0 0  2.0\n"
    "12 1.5 0.5 1 1  0 0  0 0  0 0  1 0  3.0\n";

// A 2 m cell with two 1 m cells on its north side.
const char* kLargeAndTwoSmall =
    "large cell under two small ones\n"
    "0 0 0 3\n"
    "101 1.0 1.0 2 2  2 3  0 0  0 0  0 0  1.0\n"
    "102 0.5 2.5 1 1  0 0  3 0  1 0  0 0  1.0\n"
    "103 1.5 2.5 1 1  0 0  0 0  1 0  2 0  1.0\n";

void read_grid(Model& model, const std::string& text, std::string* console = nullptr) {
    write_text_file("grid.tel", text);
    model.settings.telescoping_file = "grid.tel";
    model.settings.deg2rad = 0.017453292f;
    model.settings.eps = 1.0e-15f;
    ::testing::internal::CaptureStdout();
    read_telescoping_grid(model);
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (console) *console = out;
}

TEST(TelescopingGrid, TwoCellsSideBySideKeepSideOrderAndNumberGhostsByCell) {
    TempDir dir;
    Model model;
    std::string console;
    read_grid(model, kTwoCells, &console);
    const CellGrid& g = model.grid;
    EXPECT_EQ(console, " Active Ocean Cells = 2\n Ghost cells = 6\n Total cells = 8\n");
    EXPECT_EQ(g.NCELLS, 2);
    EXPECT_EQ(g.NCELLSD, 8);
    // West cell: ghosts north 3, south 4, west 5; east cell: north 6, east 7, south 8. Both
    // cells have one face per side, stored north, east, south, west.
    const int faces[2][4] = {{3, 2, 4, 5}, {6, 7, 8, 1}};
    for (int c = 1; c <= 2; ++c) {
        EXPECT_EQ(g.ncface(c), 4);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(g.nbcell(c, k), faces[c - 1][k - 1]) << "cell " << c << " slot " << k;
            EXPECT_EQ(g.face_side(c, k), k);
        }
    }
    EXPECT_FLOAT_EQ(g.y(3), 1.5f);
    EXPECT_FLOAT_EQ(g.x(5), -0.5f);
    EXPECT_FLOAT_EQ(g.x(7), 2.5f);
    EXPECT_FLOAT_EQ(g.zb(1), -2.0f);
    EXPECT_FLOAT_EQ(g.zb(7), -3.0f);
    for (int c = 3; c <= 8; ++c) EXPECT_EQ(g.ncface(c), 0);  // no link back from a ghost
    for (int c = 1; c <= 8; ++c) EXPECT_FLOAT_EQ(g.cmann(c), 0.025f);
}

TEST(TelescopingGrid, LargeCellListsItsTwoNorthNeighboursThenItsGhosts) {
    TempDir dir;
    Model model;
    read_grid(model, kLargeAndTwoSmall);
    const CellGrid& g = model.grid;
    EXPECT_EQ(g.NCELLS, 3);
    EXPECT_EQ(g.NCELLSD, 10);
    ASSERT_EQ(g.ncface(1), 5);
    const int nb[] = {2, 3, 4, 5, 6};
    const int side[] = {1, 1, 2, 3, 4};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(g.nbcell(1, k), nb[k - 1]);
        EXPECT_EQ(g.face_side(1, k), side[k - 1]);
    }
    // The small west cell: ghost north (7), small east, large, ghost west (8), in side order.
    const int west[] = {7, 3, 1, 8};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(g.nbcell(2, k), west[k - 1]);
}

TEST(TelescopingGrid, CellBesideLandHasItsGhostInItsSideSlot) {
    TempDir dir;
    Model model;
    // A 2 x 2 block whose north-west record (3) is land.
    read_grid(model,
              "block\n0 0 0 4\n"
              "1 0.5 0.5 1 1  3 0  2 0  0 0  0 0  1\n"
              "2 1.5 0.5 1 1  4 0  0 0  0 0  1 0  1\n"
              "3 0.5 1.5 1 1  0 0  4 0  1 0  0 0  -999\n"
              "4 1.5 1.5 1 1  0 0  0 0  2 0  3 0  1\n");
    const CellGrid& g = model.grid;
    EXPECT_EQ(g.NCELLS, 3);
    EXPECT_EQ(g.file_cell_map(3), 0);
    EXPECT_EQ(g.file_cell_map(4), 3);
    // Cell 1: north ghost (land), east cell 2, south and west ghosts.
    EXPECT_GT(g.nbcell(1, 1), g.NCELLS);
    EXPECT_EQ(g.nbcell(1, 2), 2);
    EXPECT_GT(g.nbcell(1, 3), g.NCELLS);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(g.face_side(1, k), k);
    // Cell 3 (record 4): its west entry is the land record.
    EXPECT_EQ(g.nbcell(3, 3), 2);
    EXPECT_GT(g.nbcell(3, 4), g.NCELLS);
    testing::connect_without_strings(model);
    testing::expect_connected(g, false);
    EXPECT_EQ(g.nsimple, 3);
}

TEST(TelescopingGrid, SideWithOnlyASecondNeighbourGetsAFaceAndAGhost) {
    TempDir dir;
    Model model;
    read_grid(model,
              "x\n0 0 0 2\n"
              "1 0.5 0.5 1 1  0 2  0 0  0 0  0 0  1\n"
              "2 0.5 1.5 1 1  0 0  0 0  1 0  0 0  1\n");
    const CellGrid& g = model.grid;
    // Cell 1: north face to cell 2, and ghosts on all four sides (the north one included).
    ASSERT_EQ(g.ncface(1), 5);
    EXPECT_EQ(g.nbcell(1, 1), 2);
    EXPECT_EQ(g.face_side(1, 1), 1);
    EXPECT_EQ(g.face_side(1, 2), 1);
    EXPECT_EQ(g.nbcell(1, 2), 3);
    EXPECT_EQ(g.NCELLSD, 2 + 4 + 3);
}

TEST(TelescopingGrid, GridLineSetsTheFrameForTheGridAndTheCoupling) {
    struct Case {
        float angle, wx, wy, x, y, east_x, east_y;
    };
    // The origin is (100, 200); the cell's world centre is 10 m north of it, and its east
    // neighbour lies 1 m along the grid's x axis from it.
    for (const Case c : {Case{90, 100, 210, 10, 0, 100, 211}, Case{0, 100, 210, 0, 10, 101, 210}}) {
        TempDir dir;
        Model model;
        model.settings.grid_angle = 33;
        read_grid(model, "header 1 2\n" + std::to_string(c.angle) +
                             " 100.0 200.0 2\n"
                             "1 " +
                             std::to_string(c.wx) + " " + std::to_string(c.wy) +
                             " 1 1  0 0  2 0  0 0  0 0  1\n"
                             "2 " +
                             std::to_string(c.east_x) + " " + std::to_string(c.east_y) +
                             " 1 1  0 0  0 0  0 0  1 0  1\n");
        const CellGrid& g = model.grid;
        EXPECT_NEAR(g.x(1), c.x, 1e-5f);
        EXPECT_NEAR(g.y(1), c.y, 1e-5f);
        EXPECT_FLOAT_EQ(model.settings.grid_angle, c.angle);
        EXPECT_FLOAT_EQ(model.settings.grid_origin_x, 100);
        EXPECT_FLOAT_EQ(model.settings.grid_origin_y, 200);
        EXPECT_FLOAT_EQ(g.flow_angle, c.angle);
        EXPECT_FLOAT_EQ(g.flow_origin_x, 100);
        EXPECT_FLOAT_EQ(g.flow_origin_y, 200);
    }
}

TEST(TelescopingGrid, SmallAndLargeCellWeightTheirFaceByHalfDiagonals) {
    TempDir dir;
    Model model;
    read_grid(model, kLargeAndTwoSmall);
    testing::connect_without_strings(model);
    const CellGrid& g = model.grid;
    testing::expect_connected(g, false);
    const float r5 = std::sqrt(5.0f);
    // Small west cell, slot 3 (south) toward the large cell; large cell, slot 1 toward it.
    EXPECT_FLOAT_EQ(g.fx(2, 3), 1.0f / (1.0f + r5));
    EXPECT_FLOAT_EQ(g.fx(1, 1), r5 / (r5 + 1.0f));
    EXPECT_FLOAT_EQ(g.ds(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(g.ds(1, 2), 1.0f);
    EXPECT_FLOAT_EQ(g.ds(1, 3), 2.0f);
    EXPECT_EQ(g.idjface(1, 1), 3);
    EXPECT_EQ(g.idjface(1, 2), 3);
    EXPECT_EQ(g.idjface(2, 3), 1);
    EXPECT_EQ(g.idjface(3, 3), 2);
    EXPECT_FLOAT_EQ(g.fx(2, 2), 0.5f);  // the two small cells
    EXPECT_FLOAT_EQ(g.dist_nb(2, 3), std::sqrt(0.25f + 2.25f));
    // dgeo: ds over the normal centre distance; dgeo_w: width ratio over it.
    EXPECT_FLOAT_EQ(g.dgeo(1, 1), 1.0f / 1.5f);
    EXPECT_FLOAT_EQ(g.dgeo_w(1, 1), 0.5f / 1.5f);
    EXPECT_FLOAT_EQ(g.dgeo_w(2, 3), 2.0f / 1.5f);
    // The five-face cell and both four-face cells beside it are joint.
    EXPECT_EQ(g.nsimple, 0);
    EXPECT_EQ(g.njoint, 3);
    EXPECT_FLOAT_EQ(g.mean_area, 2.0f);
}

TEST(TelescopingGrid, ConstantFieldHasNoGradientAndTheFiveFaceCellSumsItsFaces) {
    TempDir dir;
    Model model;
    read_grid(model, kLargeAndTwoSmall);
    testing::connect_without_strings(model);
    const CellGrid& g = model.grid;
    Array1<float> phi(g.NCELLSD, 4.0f);
    for (int i = 1; i <= g.NCELLS; ++i) {
        float gx = 1, gy = 1;
        cell_gradient(model, i, phi, gx, gy);
        EXPECT_NEAR(gx, 0.0f, 1e-6f) << "cell " << i;
        EXPECT_NEAR(gy, 0.0f, 1e-6f) << "cell " << i;
    }
    // phi = 3 x + 2 y. The large cell (centre 1, 1; 2 x 2 m): the two north faces (1 m each)
    // interpolate toward the small cells with the weight sqrt 5 / (1 + sqrt 5); the east, south
    // and west faces (2 m) lie halfway to the ghosts.
    for (int c = 1; c <= g.NCELLSD; ++c) phi(c) = 3.0f * g.x(c) + 2.0f * g.y(c);
    const float w = std::sqrt(5.0f) / (1.0f + std::sqrt(5.0f));
    const float north_w = w * 6.5f + (1 - w) * 5.0f;  // small west cell: phi 6.5
    const float north_e = w * 9.5f + (1 - w) * 5.0f;  // small east cell: phi 9.5
    const float east = 8.0f, south = 3.0f, west = 2.0f;
    float gx = 0, gy = 0;
    cell_gradient(model, 1, phi, gx, gy);
    EXPECT_NEAR(gx, (east * 2.0f - west * 2.0f) / 4.0f, 1e-5f);
    EXPECT_NEAR(gy, (north_w * 1.0f + north_e * 1.0f - south * 2.0f) / 4.0f, 1e-5f);
}

// Every grid of rectangles passes the check of the centres against the sides: two levels of
// cells, turned by any angle about an origin at map coordinates.
TEST(TelescopingGrid, GridsTurnedByAnyAngleAtMapCoordinatesPassTheSideCheck) {
    for (const float angle : {0.0f, 30.0f, 90.0f, 145.0f, -60.0f, 270.0f}) {
        SCOPED_TRACE(angle);
        TempDir dir;
        Model model;
        read_grid(model, testing::telescoping_grid_file_text(
                             4, 3, 25.0f, {{2, 2}, {3, 2}, {1, 3}},
                             [](float, float) { return 3.0f; }, angle, 612345.5f, 5249876.25f));
        EXPECT_EQ(model.grid.NCELLS, 12 - 3 + 12);
    }
}

TEST(TelescopingGridDeath, IsolatedCellShowsItsRecordNumberAndId) {
    TempDir dir;
    Model model;
    write_text_file("grid.tel",
                    "one cell\n0 0 0 2\n"
                    "7 0.5 0.5 1 1  0 0  0 0  0 0  0 0  -999\n"
                    "42 0.5 0.5 1 1  0 0  0 0  0 0  0 0  1\n");
    model.settings.telescoping_file = "grid.tel";
    EXPECT_EXIT(
        {
            testing::console_to_stderr();
            read_telescoping_grid(model);
        },
        ::testing::ExitedWithCode(1),
        "ERROR: Invalid ocean cell at i=     2 j=    42\n Press <RETURN> to continue...\n$");
    EXPECT_EQ(read_text_file(kRunLogName), "ERROR: Invalid ocean cell at i=     2 j=    42\n");
}

TEST(TelescopingGridDeath, FilesThatDoNotDescribeAGridStopWithTheirMessage) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        const char* message;
    };
    const Case cases[] = {
        {"missing file", nullptr, "ERROR: Cannot open the telescoping grid file grid.tel"},
        {"file ends before the last record", "h\n0 0 0 3\n1 0 0 1 1 0 0 0 0 0 0 0 0 1\n",
         "ERROR: Cannot read cell record 2: the file ends before it"},
        {"text in a number", "h\n0 0 0 1\n1 0 0 1 1 0 0 x 0 0 0 0 0 1\n",
         "ERROR: Cannot read cell record 1: \"x\" is not"},
        {"neighbour beyond the records",
         "h\n0 0 0 2\n1 0 0 1 1 3 0 0 0 0 0 0 0 1\n2 0 1 1 1 0 0 0 0 1 0 0 0 1\n",
         "ERROR: Cell record 1 of the telescoping grid file grid.tel names the neighbour 3, "
         "outside the records 1 to 2"},
        {"negative neighbour", "h\n0 0 0 1\n1 0 0 1 1 0 0 0 0 0 0 -1 0 1\n",
         "names the neighbour -1"},
        {"seven faces",
         "h\n0 0 0 7\n"
         "1 0 0 4 4  2 3  4 5  6 7  0 0  1\n"
         "2 0 0 1 1  0 0  0 0  1 0  0 0  1\n3 0 0 1 1  0 0  0 0  1 0  0 0  1\n"
         "4 0 0 1 1  0 0  0 0  0 0  1 0  1\n5 0 0 1 1  0 0  0 0  0 0  1 0  1\n"
         "6 0 0 1 1  1 0  0 0  0 0  0 0  1\n7 0 0 1 1  1 0  0 0  0 0  0 0  1\n",
         "ERROR: Cell record 1 of the telescoping grid file grid.tel has 7 faces, more than 6"},
        {"cell without width",
         "h\n0 0 0 2\n1 0 0 1 1 0 0 2 0 0 0 0 0 1\n2 1 0 0 1 0 0 0 0 0 0 1 0 1\n",
         "ERROR: Cell record 2 of the telescoping grid file grid.tel has the size 0.0 1.0, not a "
         "positive width and height"},
        {"cell of negative height", "h\n0 0 0 1\n1 0 0 1 -1 0 0 0 0 0 0 0 0 1\n",
         "has the size 1.0 -1.0"},
        // The centres against the sides their entries name.
        {"rows mirrored",
         "h\n0 0 0 3\n"
         "101 1.0 -1.0 2 2  2 3  0 0  0 0  0 0  1.0\n"
         "102 0.5 -2.5 1 1  0 0  3 0  1 0  0 0  1.0\n"
         "103 1.5 -2.5 1 1  0 0  0 0  1 0  2 0  1.0\n",
         "ERROR: Cell record 1 of the telescoping grid file grid.tel names record 2 as its north "
         "neighbour, but the centre of 2 lies 0.5 m west and 1.5 m south of the centre of 1 in "
         "the grid frame"},
        {"grid angle that does not turn the centres",
         "h\n90.0 0 0 2\n1 0.5 0.5 1 1  0 0  2 0  0 0  0 0  2.0\n"
         "2 1.5 0.5 1 1  0 0  0 0  0 0  1 0  3.0\n",
         "names record 2 as its east neighbour, but the centre of 2 lies 0.0 m east and 1.0 m "
         "south of the centre of 1 in the grid frame"},
        {"neighbour at a corner only",
         "h\n0 0 0 2\n1 0.5 0.5 1 1  0 0  2 0  0 0  0 0  2.0\n"
         "2 1.5 1.5 1 1  0 0  0 0  0 0  1 0  3.0\n",
         "names record 2 as its east neighbour, but the centre of 2 lies 1.0 m east and 1.0 m "
         "north of the centre of 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Model model;
        if (c.text) write_text_file("grid.tel", c.text);
        model.settings.telescoping_file = "grid.tel";
        model.settings.deg2rad = 0.017453292f;  // as the card defaults set it
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                read_telescoping_grid(model);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

}  // namespace
}  // namespace zan
