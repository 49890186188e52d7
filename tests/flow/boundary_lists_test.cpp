// Solver boundary lists from cell strings: land faces, the end-cell rule of water-level strings,
// WSE numbering and kinds, river sides and inflow angles, cross-shore entries and their order
// from the offshore end, and the stops on strings that cannot be used.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/console.h"
#include "run/grid_fixtures.h"
#include "run/telescoping_grid.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::build_cartesian_grid;
using testing::make_uniform_grid;
using testing::read_text_file;
using testing::TempDir;

using Entries = std::vector<std::pair<int, int>>;  // (cell, side)

BoundaryString string_of(const std::vector<int>& cells) {
    BoundaryString s;
    s.bs_ncells = static_cast<int>(cells.size());
    s.bs_cells.resize(s.bs_ncells);
    for (int j = 1; j <= s.bs_ncells; ++j) s.bs_cells(j) = cells[static_cast<size_t>(j - 1)];
    return s;
}

template <typename S>
S multi_string_of(const std::vector<int>& cells) {
    S s;
    s.bs_ncells = static_cast<int>(cells.size());
    s.bs_cells.resize(s.bs_ncells);
    for (int j = 1; j <= s.bs_ncells; ++j) s.bs_cells(j) = cells[static_cast<size_t>(j - 1)];
    return s;
}

void add_hdriver(Model& m, const std::vector<int>& cells) {
    BoundaryStrings& b = m.bnd_strings;
    b.hdriver_rec.push_back(string_of(cells));
    b.nhdriver = static_cast<int>(b.hdriver_rec.size());
    b.has_hdriver = true;
}

void add_river(Model& m, const std::vector<int>& cells) {
    BoundaryStrings& b = m.bnd_strings;
    b.qdriver_rec.push_back(string_of(cells));
    b.nqdriver = static_cast<int>(b.qdriver_rec.size());
    b.has_qdriver = true;
}

void add_cross_shore(Model& m, const std::vector<int>& cells) {
    BoundaryStrings& b = m.bnd_strings;
    b.xshore_rec.push_back(string_of(cells));
    b.xshore_path.push_back("Xshore/" + std::to_string(b.xshore_rec.size()));
    b.nxshore = static_cast<int>(b.xshore_rec.size());
    b.nxshore_cells += static_cast<int>(cells.size());
}

void set_tide(Model& m, const std::vector<int>& cells) {
    BoundaryStrings& b = m.bnd_strings;
    b.has_tide = true;
    b.ntidestr = 1;
    b.ntidecell = static_cast<int>(cells.size());
    b.tide_cell.resize(b.ntidecell);
    for (int j = 1; j <= b.ntidecell; ++j) b.tide_cell(j) = cells[static_cast<size_t>(j - 1)];
}

Entries entries(const Array1<int>& cell, const Array1<int>& side, int first, int last) {
    Entries e;
    for (int n = first; n <= last; ++n) e.emplace_back(cell(n), side(n));
    return e;
}

Entries wse_entries(const BoundaryLists& b, int w) {
    return entries(b.wse_cell, b.wse_side, b.wse_ptr[w - 1] + 1, b.wse_ptr[w]);
}

// A 3 x 3 grid of 10 m cells, numbered 7 8 9 / 4 5 6 / 1 2 3 from the north-west corner.
void grid_3x3(Model& m) {
    build_cartesian_grid(m, make_uniform_grid(3, 3, 10, 10, 1, 0.02f));
}

TEST(BoundaryLists, WithoutStringsEveryGhostFaceIsALandFaceInCellAndSlotOrder) {
    TempDir dir;
    Model m;
    grid_3x3(m);
    testing::connect_without_strings(m);
    const BoundaryLists& b = m.bnd_lists;
    EXPECT_EQ(b.nriver, 0);
    EXPECT_EQ(b.nwse, 0);
    EXPECT_EQ(b.nxsh, 0);
    const Entries land = {{1, 3}, {1, 4}, {2, 3}, {3, 2}, {3, 3}, {4, 4},
                          {6, 2}, {7, 1}, {7, 4}, {8, 1}, {9, 1}, {9, 2}};
    EXPECT_EQ(entries(b.land_cell, b.land_side, 1, b.nland), land);
    for (int e = 1; e <= b.nland; ++e) EXPECT_EQ(b.land_face(e), b.land_side(e));
}

TEST(BoundaryLists, EndCellsTakeTheBoundarySidesOfTheirInnerNeighbour) {
    TempDir dir;
    Model m;
    grid_3x3(m);
    add_hdriver(m, {7, 8, 9});     // the north edge from the north-west corner
    add_hdriver(m, {1, 4, 7, 8});  // up the west edge, round the corner, along the north
    testing::connect_without_strings(m);
    const BoundaryLists& b = m.bnd_lists;
    ASSERT_EQ(b.nwse, 2);
    EXPECT_EQ(wse_entries(b, 1), (Entries{{7, 1}, {8, 1}, {9, 1}}));
    // The corner cell 7 in the middle of a string gets both its faces; the end cells only the
    // sides of their inner neighbour on which they have a ghost face themselves.
    EXPECT_EQ(wse_entries(b, 2), (Entries{{1, 4}, {4, 4}, {7, 1}, {7, 4}, {8, 1}}));
    EXPECT_EQ(m.bnd_series.wse_type(1), 1);
    EXPECT_EQ(m.bnd_series.wse_type(2), 1);
    // Still land: the south faces of 1, 2 and 3 and the east faces of 3, 6 and 9.
    const Entries land = {{1, 3}, {2, 3}, {3, 2}, {3, 3}, {6, 2}, {9, 2}};
    EXPECT_EQ(entries(b.land_cell, b.land_side, 1, b.nland), land);
    const int nentries = b.wse_ptr[2];
    for (int e = 1; e <= nentries; ++e) EXPECT_EQ(b.wse_face(e), b.wse_side(e));
}

TEST(BoundaryLists, WseStringsAreNumberedByKindWithACellStringPerMultipleCell) {
    TempDir dir;
    Model m;
    build_cartesian_grid(m, make_uniform_grid(5, 3, 10, 10, 1, 0.02f));
    // Grid rows: 11..15 north, 6..10 middle, 1..5 south.
    add_hdriver(m, {11, 12});
    set_tide(m, {1, 2, 3});
    BoundaryStrings& bs = m.bnd_strings;
    bs.multih_rec.push_back(multi_string_of<MultiLevelString>({13, 14, 15}));
    bs.nmultih = 1;
    bs.has_multih = true;
    bs.multiv_rec.push_back(multi_string_of<MultiVelocityString>({4, 5}));
    bs.nmultiv = 1;
    bs.has_multiv = true;
    testing::connect_without_strings(m);
    const BoundaryLists& b = m.bnd_lists;
    ASSERT_EQ(b.nwse, 7);
    const int kinds[] = {1, 2, 4, 4, 4, 3, 3};
    for (int w = 1; w <= 7; ++w) EXPECT_EQ(m.bnd_series.wse_type(w), kinds[w - 1]);
    // Each cell of a multiple string takes the entries of the end-cell rule within its string:
    // the corner cells 15 and 5 claim only the side their string runs along, and their east
    // ghost faces stay land.
    EXPECT_EQ(wse_entries(b, 3), (Entries{{13, 1}}));
    EXPECT_EQ(wse_entries(b, 4), (Entries{{14, 1}}));
    EXPECT_EQ(wse_entries(b, 5), (Entries{{15, 1}}));
    EXPECT_EQ(wse_entries(b, 6), (Entries{{4, 3}}));
    EXPECT_EQ(wse_entries(b, 7), (Entries{{5, 3}}));
    const Entries land = {{1, 4}, {5, 2}, {6, 4}, {10, 2}, {11, 4}, {15, 2}};
    EXPECT_EQ(entries(b.land_cell, b.land_side, 1, b.nland), land);
    EXPECT_EQ(wse_entries(b, 2), (Entries{{1, 3}, {2, 3}, {3, 3}}));
    for (int w = 1; w <= 7; ++w) {
        EXPECT_FLOAT_EQ(m.bnd_series.wse_eta(w), 0);
        EXPECT_FLOAT_EQ(m.bnd_series.wsecell_u(w), 0);
        EXPECT_FLOAT_EQ(m.bnd_series.wsecell_v(w), 0);
    }
}

TEST(BoundaryLists, OneCellMultipleStringInACornerTakesBothGhostFaces) {
    // A string of one cell has no inner neighbour: the cell stands in for it.
    for (bool velocity : {false, true}) {
        TempDir dir;
        Model m;
        grid_3x3(m);
        BoundaryStrings& bs = m.bnd_strings;
        if (velocity) {
            bs.multiv_rec.push_back(multi_string_of<MultiVelocityString>({9}));
            bs.nmultiv = 1;
            bs.has_multiv = true;
        } else {
            bs.multih_rec.push_back(multi_string_of<MultiLevelString>({9}));
            bs.nmultih = 1;
            bs.has_multih = true;
        }
        testing::connect_without_strings(m);
        ASSERT_EQ(m.bnd_lists.nwse, 1);
        EXPECT_EQ(m.bnd_series.wse_type(1), velocity ? 3 : 4);
        EXPECT_EQ(wse_entries(m.bnd_lists, 1), (Entries{{9, 1}, {9, 2}}));
    }
}

TEST(BoundaryLists, TidalStringSkipsInactiveMiddleCells) {
    TempDir dir;
    Model m;
    grid_3x3(m);
    set_tide(m, {1, 0, 3});  // the middle grid-file cell was not active
    testing::connect_without_strings(m);
    // 1 and 3 are now each other's inner neighbour.
    EXPECT_EQ(wse_entries(m.bnd_lists, 1), (Entries{{1, 3}, {3, 3}}));
}

TEST(BoundaryLists, RiverSideComesFromTheSecondCellAndTheAngleIsTheInwardNormal) {
    struct Case {
        std::vector<int> cells;
        int side;
        float angle;
    };
    const Case cases[] = {{{3, 6, 9}, 2, 540},
                          {{7, 4, 1}, 4, 360},
                          {{1, 2, 3}, 3, 450},
                          {{7, 8, 9}, 1, 270},
                          {{9}, 1, 270}};
    for (float grid_angle : {0.0f, 30.0f}) {
        for (const Case& c : cases) {
            TempDir dir;
            Model m;
            m.settings.grid_angle = grid_angle;
            grid_3x3(m);
            add_river(m, c.cells);
            testing::connect_without_strings(m);
            const BoundaryLists& b = m.bnd_lists;
            ASSERT_EQ(b.nriver, 1);
            ASSERT_EQ(b.riv_ptr[1], static_cast<int>(c.cells.size()));
            for (int e = 1; e <= b.riv_ptr[1]; ++e) {
                EXPECT_EQ(b.riv_side(e), c.side);
                EXPECT_EQ(b.riv_face(e), c.side);
                EXPECT_EQ(m.grid.iriv_ghost(m.grid.nbcell(b.riv_cell(e), c.side)), 1);
            }
            EXPECT_FLOAT_EQ(m.bnd_series.riv_angle(1), c.angle);
            EXPECT_FLOAT_EQ(m.bnd_series.riv_expo(1), 0.667f);
        }
    }
}

TEST(BoundaryLists, RiverEntryOnASideWithTwoFacesMarksBothCellsAcross) {
    TempDir dir;
    Model m;
    // A 2 m cell whose north side holds a face to a 1 m cell (second entry) and a ghost (first
    // entry 0), with a 2 m cell to the east.
    testing::write_text_file("grid.tel",
                             "x\n0 0 0 3\n"
                             "1 1.0 1.0 2 2  0 2  3 0  0 0  0 0  1\n"
                             "2 1.5 2.5 1 1  0 0  0 0  1 0  0 0  1\n"
                             "3 3.0 1.0 2 2  0 0  0 0  0 0  1 0  1\n");
    m.settings.telescoping_file = "grid.tel";
    m.settings.deg2rad = 0.017453292f;
    ::testing::internal::CaptureStdout();
    read_telescoping_grid(m);
    ::testing::internal::GetCapturedStdout();
    add_river(m, {1});
    testing::connect_without_strings(m);
    const CellGrid& g = m.grid;
    const BoundaryLists& b = m.bnd_lists;
    testing::expect_connected(g, false);
    ASSERT_EQ(b.riv_ptr[1], 1);
    EXPECT_EQ(b.riv_side(1), 1);
    // Faces of cell 1: north to 2, east to 3, then its ghosts north, south, west.
    ASSERT_EQ(g.ncface(1), 5);
    EXPECT_EQ(b.riv_face(1), 3);
    EXPECT_EQ(g.iriv_ghost(2), 1);
    EXPECT_EQ(g.iriv_ghost(g.nbcell(1, 3)), 1);
    EXPECT_EQ(g.iriv_ghost(3), 0);
    // The land scan goes by face sides: the south and west ghosts in slots 4 and 5.
    Entries land_of_1;
    for (int e = 1; e <= b.nland; ++e) {
        if (b.land_cell(e) != 1) continue;
        land_of_1.emplace_back(b.land_face(e), b.land_side(e));
    }
    EXPECT_EQ(land_of_1, (Entries{{4, 3}, {5, 4}}));
}

TEST(BoundaryLists, CrossShoreStringsAreOrderedFromTheirOffshoreEnd) {
    TempDir dir;
    Model m;
    m.run.waves_on = true;
    // 4 x 3 grid: rows 9..12 north, 5..8, 1..4 south.
    build_cartesian_grid(m, make_uniform_grid(4, 3, 10, 10, 1, 0.02f));
    add_hdriver(m, {9, 10, 11, 12});  // offshore, along the north edge
    add_cross_shore(m, {9, 1, 5});    // the west edge, scrambled; its last cell gives side 4
    add_cross_shore(m, {4, 12, 8});   // the east edge
    testing::connect_without_strings(m);
    const BoundaryLists& b = m.bnd_lists;
    ASSERT_EQ(b.nxsh, 2);
    EXPECT_EQ(entries(b.xsh_cell, b.xsh_side, 1, b.xsh_ptr[1]), (Entries{{9, 4}, {5, 4}, {1, 4}}));
    EXPECT_EQ(entries(b.xsh_cell, b.xsh_side, b.xsh_ptr[1] + 1, b.xsh_ptr[2]),
              (Entries{{12, 2}, {8, 2}, {4, 2}}));
    EXPECT_EQ(b.xsh_wse(1), 1);
    EXPECT_EQ(b.xsh_wse_entry(1), 1);
    EXPECT_EQ(b.xsh_wse(2), 1);
    EXPECT_EQ(b.xsh_wse_entry(2), 4);
    for (int e = 1; e <= b.xsh_ptr[2]; ++e) {
        EXPECT_EQ(b.xsh_face(e), b.xsh_side(e));
        EXPECT_FLOAT_EQ(b.xsh_eta(e), 0);
    }
    EXPECT_EQ(b.xsh_eta.size(), 6);
}

TEST(BoundaryLists, CrossShoreStringBetweenTwoOffshoreStringsStartsAtTheLastMatch) {
    TempDir dir;
    Model m;
    m.run.waves_on = true;
    build_cartesian_grid(m, make_uniform_grid(4, 3, 10, 10, 1, 0.02f));
    add_hdriver(m, {9, 10, 11, 12});
    add_hdriver(m, {1, 2, 3, 4});
    add_cross_shore(m, {9, 1, 5});
    testing::connect_without_strings(m);
    const BoundaryLists& b = m.bnd_lists;
    EXPECT_EQ(entries(b.xsh_cell, b.xsh_side, 1, 3), (Entries{{1, 4}, {5, 4}, {9, 4}}));
    EXPECT_EQ(b.xsh_wse(1), 2);
    EXPECT_EQ(b.xsh_wse_entry(1), 5);
}

TEST(BoundaryLists, CrossShoreCellsWithoutAGhostOnTheSideGetNoEntry) {
    TempDir dir;
    Model m;
    m.run.waves_on = true;
    build_cartesian_grid(m, make_uniform_grid(4, 3, 10, 10, 1, 0.02f));
    add_hdriver(m, {9, 10, 11, 12});
    add_cross_shore(m, {9, 6, 5});  // 6 is an inner cell: its west face leads to cell 5
    testing::connect_without_strings(m);
    const BoundaryLists& b = m.bnd_lists;
    EXPECT_EQ(b.xsh_ptr[1], 2);
    EXPECT_EQ(entries(b.xsh_cell, b.xsh_side, 1, 2), (Entries{{9, 4}, {5, 4}}));
    EXPECT_EQ(b.xsh_cell.size(), 2);
}

// A string along the south row, listed in either order, with the water-level string at either
// end: the string's side is the south side and its entries run from the offshore end, whichever
// end the list begins with (the dry corner at the other end has a ghost face east or west too).
TEST(BoundaryLists, CrossShoreStringAlongTheSouthRowIsTakenInEitherOrder) {
    struct Case {
        std::vector<int> sea, string;
        Entries expected;
    };
    const Entries from_west = {{1, 3}, {2, 3}, {3, 3}, {4, 3}};
    const Entries from_east = {{4, 3}, {3, 3}, {2, 3}, {1, 3}};
    const Case cases[] = {
        {{1, 5, 9}, {4, 3, 2, 1}, from_west},   // from the shore: the last cell is offshore
        {{1, 5, 9}, {1, 2, 3, 4}, from_west},   // from the sea
        {{4, 8, 12}, {1, 2, 3, 4}, from_east},  // the sea in the east, from the shore
        {{4, 8, 12}, {4, 3, 2, 1}, from_east},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Model m;
        m.run.waves_on = true;
        build_cartesian_grid(m, make_uniform_grid(4, 3, 10, 10, 1, 0.02f));
        add_hdriver(m, c.sea);
        add_cross_shore(m, c.string);
        testing::connect_without_strings(m);
        const BoundaryLists& b = m.bnd_lists;
        ASSERT_EQ(b.nxsh, 1);
        EXPECT_EQ(entries(b.xsh_cell, b.xsh_side, 1, b.xsh_ptr[1]), c.expected)
            << "sea at cell " << c.sea.front() << ", string from cell " << c.string.front();
        EXPECT_EQ(b.xsh_wse(1), 1);
    }
}

// A string along the west or east edge down to a sea in the south or north ends in a corner cell
// with a ghost face on the sea's row as well: the string keeps the edge most of its cells lie on,
// listed from the shore or from the sea, with the sea's row on any side.
TEST(BoundaryLists, CrossShoreStringTakesTheEdgeMostOfItsCellsLieOn) {
    struct Case {
        const char* name;
        std::vector<int> sea, string;
        Entries expected;  // from the offshore end
    };
    // 4 x 3 grid: rows 9..12 north, 5..8, 1..4 south.
    const Case cases[] = {
        {"sea south, west edge from the shore", {1, 2, 3, 4}, {9, 5, 1}, {{1, 4}, {5, 4}, {9, 4}}},
        {"sea south, west edge from the sea", {1, 2, 3, 4}, {1, 5, 9}, {{1, 4}, {5, 4}, {9, 4}}},
        {"sea south, east edge from the shore",
         {1, 2, 3, 4},
         {12, 8, 4},
         {{4, 2}, {8, 2}, {12, 2}}},
        {"sea north, west edge from the shore",
         {9, 10, 11, 12},
         {1, 5, 9},
         {{9, 4}, {5, 4}, {1, 4}}},
        {"sea north, east edge from the shore",
         {9, 10, 11, 12},
         {4, 8, 12},
         {{12, 2}, {8, 2}, {4, 2}}},
        {"sea east, north row from the shore",
         {4, 8, 12},
         {9, 10, 11, 12},
         {{12, 1}, {11, 1}, {10, 1}, {9, 1}}},
        {"sea east, south row from the shore",
         {4, 8, 12},
         {1, 2, 3, 4},
         {{4, 3}, {3, 3}, {2, 3}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Model m;
        m.run.waves_on = true;
        build_cartesian_grid(m, make_uniform_grid(4, 3, 10, 10, 1, 0.02f));
        add_hdriver(m, c.sea);
        add_cross_shore(m, c.string);
        testing::connect_without_strings(m);
        const BoundaryLists& b = m.bnd_lists;
        ASSERT_EQ(b.nxsh, 1);
        EXPECT_EQ(entries(b.xsh_cell, b.xsh_side, 1, b.xsh_ptr[1]), c.expected);
        EXPECT_EQ(b.xsh_wse(1), 1);
        // The corner's other ghost face is the water-level string's, not a land face.
        const int corner = c.expected.front().first;
        for (int e = 1; e <= b.nland; ++e)
            EXPECT_NE(b.land_cell(e), corner) << "side " << b.land_side(e);
    }
}

// A string whose end cell leaves a boundary face closed while the next face along the same edge
// is open on a string is told of at the start (console and run log): the closed face is a wall
// stub between open boundaries. Strings that meet at the corner, and a string whose end faces
// continue a closed edge, are not.
TEST(BoundaryLists, ClosedFaceBesideAnOpenOneAtAStringsEndIsWarnedOf) {
    struct Case {
        const char* name;
        std::vector<int> south, east;  // multiple water-level strings; east may be empty
        const char* warning;           // empty: no warning
    };
    // 5 x 4 grid: row 1 holds cells 1..5, the east column 5, 10, 15, 20.
    const Case cases[] = {
        {"east string one cell short of the corner",
         {1, 2, 3, 4, 5},
         {10, 15, 20},
         " WARNING: The east face of grid-file cell 5 (column 5, row 1), the last cell of "
         "MULTI_HDRIVER_CELLSTRING \"Lagoon/South\", is a closed boundary face: no string covers "
         "it\n"
         "          The east face of grid-file cell 10 (column 5, row 2) beside it, along the same "
         "edge, is open on MULTI_HDRIVER_CELLSTRING \"Lagoon/East\": the closed face stands as a "
         "wall between open boundary faces, where the flow turns and sediment piles up\n"
         "          To open it, list grid-file cell 5 in MULTI_HDRIVER_CELLSTRING \"Lagoon/East\" "
         "as "
         "well\n"},
        {"south string one cell short of the corner",
         {1, 2, 3, 4},
         {5, 10, 15, 20},
         " WARNING: The south face of grid-file cell 5 (column 5, row 1), the first cell of "
         "MULTI_HDRIVER_CELLSTRING \"Lagoon/East\", is a closed boundary face: no string covers "
         "it\n"
         "          The south face of grid-file cell 4 (column 4, row 1) beside it, along the same "
         "edge, is open on MULTI_HDRIVER_CELLSTRING \"Lagoon/South\": the closed face stands as "
         "a wall between open boundary faces, where the flow turns and sediment piles up\n"
         "          To open it, list grid-file cell 5 in MULTI_HDRIVER_CELLSTRING \"Lagoon/South\" "
         "as well\n"},
        {"the strings meet at the corner", {1, 2, 3, 4, 5}, {5, 10, 15, 20}, ""},
        {"the east edge is a wall", {1, 2, 3, 4, 5}, {}, ""},
        {"the string ends before a wall along its own edge", {1, 2, 3}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Model m;
        build_cartesian_grid(m, make_uniform_grid(5, 4, 10, 10, 1, 0.02f));
        BoundaryStrings& bs = m.bnd_strings;
        bs.multih_rec.push_back(multi_string_of<MultiLevelString>(c.south));
        bs.multih_path.push_back("Lagoon/South");
        if (!c.east.empty()) {
            bs.multih_rec.push_back(multi_string_of<MultiLevelString>(c.east));
            bs.multih_path.push_back("Lagoon/East");
        }
        bs.nmultih = static_cast<int>(bs.multih_rec.size());
        bs.has_multih = true;
        ::testing::internal::CaptureStdout();
        testing::connect_without_strings(m);
        const std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(console, c.warning);
        EXPECT_EQ(read_text_file(kRunLogName), c.warning);
    }
}

// Strings that cannot be made into boundary faces stop the run with their message.
TEST(BoundaryListsDeath, UnusableStringsStop) {
    struct Case {
        const char* name;
        void (*set)(Model&);
        const char* message;
        const char* logged;  // plain text the run log holds after the stop
    };
    const Case cases[] = {
        {"cross-shore string in a flow-only run",
         [](Model& m) {
             add_hdriver(m, {7, 8, 9});
             add_cross_shore(m, {1, 4, 7});
         },
         "ERROR: ZAN must be run in steering to use cross-shore boundary conditions", "ERROR:"},
        {"cross-shore string without a boundary face",
         [](Model& m) {
             m.run.waves_on = true;
             add_cross_shore(m, {5});
         },
         "ERROR: Cross-shore cell string No. 1 \\(Xshore/1\\) has no cell with a boundary face",
         "ERROR:"},
        {"cross-shore string not connected",
         [](Model& m) {
             m.run.waves_on = true;
             add_hdriver(m, {1, 2, 3});
             add_cross_shore(m, {4, 7});
         },
         " Cross-shore bnd No. 1  is not connected to any offshore bnd\n --The cross-shore string "
         "\\(Xshore/1\\) runs from grid-file cell 4 to grid-file cell 7 with its boundary faces "
         "on side 4 \\(the west side\\); neither end lies on the boundary of a water-level "
         "string \\(HDRIVER, TIDAL or MULTI string\\)\n --One of its end cells must be a cell "
         "of a water-level string: the corner where the two strings meet",
         "Cross-shore bnd No. 1"},
        {"cross-shore string without any water-level string",
         [](Model& m) {
             m.run.waves_on = true;
             add_cross_shore(m, {1, 4, 7});
         },
         " Cross-shore bnd No. 1  is not connected to any offshore bnd\n --The cross-shore string "
         "\\(Xshore/1\\) needs a water-level string at its offshore end; the run has none\n$",
         "Cross-shore bnd No. 1"},
        {"inactive cell in a water-level string",
         [](Model& m) {
             add_hdriver(m, {7, 0, 9});
         },
         "ERROR: Water-level cell string No. 1 holds the cell id 0, which is not an active cell",
         "ERROR:"},
        {"tidal string ending in an inactive cell",
         [](Model& m) {
             set_tide(m, {1, 2, 0});
         },
         "ERROR: Tidal cell string No. 1 holds the cell id 0", "ERROR:"},
        {"river cell beyond the active cells",
         [](Model& m) {
             add_river(m, {3, 12});
         },
         "ERROR: Flux cell string No. 1 holds the cell id 12", "ERROR:"},
        {"river string along no boundary", [](Model& m) { add_river(m, {5}); },
         "ERROR: Flux cell string No. 1 has no cell with a boundary face on side 4", "ERROR:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Model m;
        grid_3x3(m);
        c.set(m);
        EXPECT_EXIT(
            {
                std::freopen("/dev/null", "r", stdin);
                testing::console_to_stderr();
                testing::connect_without_strings(m);
            },
            ::testing::ExitedWithCode(1), c.message);
        const std::string log = read_text_file(kRunLogName);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace zan
