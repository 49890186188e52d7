// The test grids the solver tests run on: faces link back, ghost cells sit across open sides.
#include <gtest/gtest.h>

#include "run/model.h"
#include "support/cell_grid_builders.h"

namespace zan {
namespace {

void expect_consistent_faces(const Model& m) {
    const CellGrid& g = m.grid;
    for (int c = 1; c <= g.NCELLS; ++c) {
        ASSERT_GE(g.ncface(c), 4);
        ASSERT_LE(g.ncface(c), kMaxFaces);
        for (int k = 1; k <= g.ncface(c); ++k) {
            const int nb = g.nbcell(c, k);
            ASSERT_GE(nb, 1);
            ASSERT_LE(nb, g.NCELLSD);
            if (nb <= g.NCELLS) {
                const int back = g.idjface(c, k);
                ASSERT_GE(back, 1) << "cell " << c << " slot " << k;
                EXPECT_EQ(g.nbcell(nb, back), c);
                EXPECT_EQ(g.ds(nb, back), g.ds(c, k));
                EXPECT_EQ((g.face_side(nb, back) + 1) % 4 + 1, g.face_side(c, k));
            }
        }
    }
    // Every ghost cell stands across exactly one face.
    std::vector<int> seen(static_cast<size_t>(g.NCELLSD + 1), 0);
    for (int c = 1; c <= g.NCELLS; ++c)
        for (int k = 1; k <= g.ncface(c); ++k) ++seen[static_cast<size_t>(g.nbcell(c, k))];
    for (int gh = g.NCELLS + 1; gh <= g.NCELLSD; ++gh) EXPECT_EQ(seen[static_cast<size_t>(gh)], 1);
}

TEST(TestGrids, UniformGridNumbersGhostsByCellThenSide) {
    Model m;
    testing::build_uniform_grid(m, 3, 3, 2.0f, 2.0f);
    EXPECT_EQ(m.grid.NCELLS, 9);
    EXPECT_EQ(m.grid.NCELLSD, 21);
    // Cell 1 (south-west corner): ghosts 10 (south) and 11 (west); cell 9: 20 (north), 21 (east).
    EXPECT_EQ(m.grid.nbcell(1, 3), 10);
    EXPECT_EQ(m.grid.nbcell(1, 4), 11);
    EXPECT_EQ(m.grid.nbcell(9, 1), 20);
    EXPECT_EQ(m.grid.nbcell(9, 2), 21);
    EXPECT_EQ(m.grid.nsimple, 9);
    expect_consistent_faces(m);
}

TEST(TestGrids, TelescopingGridHasJointCellsWithFiveAndSixFaces) {
    Model m;
    testing::build_telescoping_grid(m, 4, 4, 5.0f, {{2, 2}, {3, 2}, {2, 3}});
    EXPECT_EQ(m.grid.NCELLS, 13 + 12);
    int five = 0, six = 0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        five += m.grid.ncface(c) == 5;
        six += m.grid.ncface(c) == 6;
    }
    EXPECT_GT(five, 0);
    EXPECT_EQ(six, 1);  // the coarse cell (3, 3), with refined cells to its south and west
    EXPECT_GT(m.grid.njoint, 0);
    expect_consistent_faces(m);
}

}  // namespace
}  // namespace zan
