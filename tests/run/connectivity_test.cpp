// Cell connectivity on Cartesian grids: face geometry of equal and of varying cells, simple cells,
// the stops on faces without a back-link or a length, and the cell gradient operator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/console.h"
#include "run/cell_gradient.h"
#include "run/grid_fixtures.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::build_cartesian_grid;
using testing::GridFileSpec;
using testing::make_uniform_grid;
using testing::read_text_file;
using testing::TempDir;

// Columns 1, 3 and 2 m wide, rows 2, 4 and 1 m high.
GridFileSpec varying_grid() {
    GridFileSpec spec = make_uniform_grid(3, 3, 1, 1, 1, 0.02f);
    spec.coords_i = {1, 4, 6};
    spec.coords_j = {2, 6, 7};
    return spec;
}

TEST(CellConnectivity, EqualSquareCellsAreSimpleWithHalfWeightsAndUnitFactors) {
    TempDir dir;
    Model model;
    build_cartesian_grid(model, make_uniform_grid(4, 3, 5, 5, 1, 0.02f));
    testing::connect_without_strings(model);
    const CellGrid& g = model.grid;
    testing::expect_connected(g, true);
    EXPECT_EQ(g.nsimple, 12);
    EXPECT_EQ(g.njoint, 0);
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(g.simple_cells(n), n);
    EXPECT_FLOAT_EQ(g.mean_area, 25);
    for (int i = 1; i <= g.NCELLS; ++i) {
        for (int k = 1; k <= 4; ++k) {
            EXPECT_FLOAT_EQ(g.fx(i, k), 0.5f);
            EXPECT_FLOAT_EQ(g.ds(i, k), 5);
            EXPECT_FLOAT_EQ(g.dgeo(i, k), 1);
            EXPECT_FLOAT_EQ(g.dgeo_w(i, k), 0.2f);
            EXPECT_FLOAT_EQ(g.dist_nb(i, k), 5);
        }
    }
    for (int c = 1; c <= g.NCELLSD; ++c) EXPECT_FLOAT_EQ(g.area(c), 25);
    // Ghost rows keep their starting values.
    EXPECT_EQ(g.idjface(g.NCELLS + 1, 1), 0);
    EXPECT_FLOAT_EQ(g.fx(g.NCELLSD, 1), 0);
}

TEST(CellConnectivity, VaryingWidthsWeightFacesByCentreDistances) {
    TempDir dir;
    Model model;
    build_cartesian_grid(model, varying_grid());
    testing::connect_without_strings(model);
    const CellGrid& g = model.grid;
    testing::expect_connected(g, true);
    // Cell 1 (1 x 2 m): north toward cell 4 (1 x 4 m), east toward cell 2 (3 x 2 m).
    EXPECT_FLOAT_EQ(g.fx(1, 1), 2.0f / 6.0f);
    EXPECT_FLOAT_EQ(g.fx(4, 3), 4.0f / 6.0f);
    EXPECT_FLOAT_EQ(g.fx(1, 2), 1.0f / 4.0f);
    EXPECT_FLOAT_EQ(g.fx(2, 4), 3.0f / 4.0f);
    EXPECT_FLOAT_EQ(g.dist_nb(1, 1), 3);
    EXPECT_FLOAT_EQ(g.dist_nb(1, 2), 2);
    EXPECT_FLOAT_EQ(g.ds(1, 1), 1);
    EXPECT_FLOAT_EQ(g.ds(1, 2), 2);
    EXPECT_FLOAT_EQ(g.dgeo(1, 1), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(g.dgeo(1, 2), 2.0f / 2.0f);
    EXPECT_FLOAT_EQ(g.dgeo_w(1, 2), 1.0f / 2.0f);  // dy(nb) / (dy(i) * 0.5 (dx(i) + dx(nb)))
    EXPECT_FLOAT_EQ(g.dgeo_w(5, 1), 1.0f / 2.5f);  // cell 5: 3 x 4 m, north cell 8: 3 x 1 m
    EXPECT_FLOAT_EQ(g.fx(5, 1), 4.0f / 5.0f);
    EXPECT_FLOAT_EQ(g.dist_nb(5, 1), 2.5f);
    // A ghost is an image of its cell: the face toward it is weighted one half.
    EXPECT_FLOAT_EQ(g.fx(1, 3), 0.5f);
    EXPECT_FLOAT_EQ(g.fx(9, 2), 0.5f);
    EXPECT_FLOAT_EQ(g.mean_area, 42.0f / 9.0f);
    EXPECT_EQ(g.nsimple, 9);
}

// A grid spoilt after it was built: each spoilt face stops with its message in the run log.
TEST(CellConnectivityDeath, FacesWithoutABackLinkOrALengthStop) {
    struct Case {
        const char* name;
        void (*spoil)(CellGrid&);
        const char* log;
    };
    const Case cases[] = {
        {"ghost diagonal to its cell",
         [](CellGrid& g) {
             const int m = g.nbcell(1, 3);
             g.x(m) -= g.cell_dx(1);
         },
         " problem in deriving idjface at 1 3\n"},
        {"ghost at its cell's centre",
         [](CellGrid& g) {
             const int m = g.nbcell(2, 3);
             g.y(m) = g.y(2);
         },
         " problem in deriving idjface at 2 3\n"},
        {"active neighbour that does not link back", [](CellGrid& g) { g.nbcell(2, 4) = 4; },
         " problem in deriving idjface at 1 2\n"},
        {"side code outside 1 to 4", [](CellGrid& g) { g.face_side(3, 2) = 7; },
         " problem in deriving ds at 3 2\n"},
        {"ghost of no height", [](CellGrid& g) { g.cell_dy(g.nbcell(2, 2)) = 0; },
         " problem in deriving ds at 2 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Model model;
        build_cartesian_grid(model, make_uniform_grid(2, 2, 1, 1, 1, 0.02f));
        c.spoil(model.grid);
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                testing::connect_without_strings(model);
            },
            ::testing::ExitedWithCode(1), std::string(c.log) + "$");
        EXPECT_EQ(read_text_file(kRunLogName), c.log);
    }
}

// phi = a x + b y + c at every cell, ghosts included.
Array1<float> linear_field(const CellGrid& g, float a, float b, float c) {
    Array1<float> phi(g.NCELLSD);
    for (int n = 1; n <= g.NCELLSD; ++n) phi(n) = a * g.x(n) + b * g.y(n) + c;
    return phi;
}

TEST(CellGradient, LinearFieldIsExactOnCartesianGrids) {
    struct Case {
        const char* name;
        GridFileSpec spec;
    };
    const Case cases[] = {{"equal cells", make_uniform_grid(4, 3, 2, 2, 1, 0.02f)},
                          {"varying widths", varying_grid()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Model model;
        build_cartesian_grid(model, c.spec);
        testing::connect_without_strings(model);
        const CellGrid& g = model.grid;
        const Array1<float> phi = linear_field(g, 3.0f, -2.0f, 1.0f);
        const Array1<float> along_x = linear_field(g, 0.5f, 0.0f, 0.0f);
        for (int i = 1; i <= g.NCELLS; ++i) {
            float gx = 0, gy = 0;
            cell_gradient(model, i, phi, gx, gy);
            EXPECT_NEAR(gx, 3.0f, 1e-5f) << "cell " << i;
            EXPECT_NEAR(gy, -2.0f, 1e-5f) << "cell " << i;
            cell_gradient(model, i, along_x, gx, gy);
            EXPECT_NEAR(gx, 0.5f, 1e-6f) << "cell " << i;
            EXPECT_EQ(gy, 0.0f) << "cell " << i;
        }
    }
}

}  // namespace
}  // namespace zan
