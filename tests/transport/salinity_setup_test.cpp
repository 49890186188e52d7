// Salinity set-up: the strings built from the flow strings and their parameter-file series, the
// boundary salinity at a model time, the initial field (constant, or from measured points
// smoothed by the diffusion solve, with its held cells and console lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "base/fixed_format.h"
#include "run/model.h"
#include "salinity_case.h"
#include "support/temp_dir.h"
#include "transport/salinity.h"

namespace zan {
namespace {

using testing::cell_at;
using testing::CellStringSpec;
using testing::SalinityCase;

// A console line of the initial-condition solve: 5X, I10, 4X, E13.4, 1X.
const std::regex kInitialIterationLine("\n {5} *\\d+ {4} {3}0\\.\\d{4}E[-+]\\d\\d \n");

const std::string kTide =
    "TIDAL_CELLSTRING params.h5 \"Bnd/Tide\"\n"
    "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.05 0.0\nTIDAL_CONSTITUENTS_END\n";

SalinityCase basin(int ni, int nj) {
    SalinityCase c;
    c.grid = testing::make_uniform_grid(ni, nj, 10.0f, 10.0f, 2.0f, 0.025f);
    c.cards = "HYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nDURATION_RAMP 0.0\n";
    return c;
}

// Side of the boundary face of position p of salinity string k.
int face_side_of(const Model& m, int k, int p) {
    const SalinityString& s = m.salinity.salstr[static_cast<size_t>(k - 1)];
    return m.grid.face_side(s.salstr_cells(p), s.salstr_faces(p));
}

TEST(SalinitySetup, StringsAreNumberedLevelTidalFluxAndFaceTheirBoundary) {
    // 12 x 5 cells: level strings on the east column (rows 1-2 and 3-4), the tidal string along
    // the north row from column 6 to the north-east corner, the flux string on the west column.
    testing::TempDir dir;
    const int ni = 12, nj = 5;
    SalinityCase c = basin(ni, nj);
    CellStringSpec tide;
    tide.path = "Bnd/Tide";
    tide.cells = testing::row_cells(ni, nj, 6, ni);
    tide.sal_times = {0.0f, 100.0f};
    tide.salinity = {13.0f, 13.0f};
    c.params.strings = {
        testing::level_string("Bnd/H1", testing::column_cells(ni, ni, 1, 2), 0.0f, 11.0f),
        testing::level_string("Bnd/H2", testing::column_cells(ni, ni, 3, 4), 0.0f, 12.0f), tide,
        testing::flux_string("Bnd/River", testing::column_cells(ni, 1, 2, 4), 0.1f, 14.0f)};
    c.cards +=
        "QDRIVER_CELLSTRING params.h5 \"Bnd/River\"\n"
        "HDRIVER_CELLSTRING params.h5 \"Bnd/H1\"\n"
        "HDRIVER_CELLSTRING params.h5 \"Bnd/H2\"\n" +
        kTide + "SALINITY_IC 25.0\n";
    Model m;
    testing::start_salinity_case(m, c);
    ASSERT_EQ(m.settings.nsal_strings, 4);
    ASSERT_EQ(m.salinity.salstr.size(), 4u);

    // The constant field covers the ghost cells; salbc waits for the first step.
    for (int i = 1; i <= m.grid.NCELLSD; ++i) {
        ASSERT_EQ(m.salinity.sal(i), 25.0f) << i;
        ASSERT_EQ(m.salinity.sal1(i), 25.0f) << i;
    }
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(m.salinity.salbc(k), 0.0f);
    interpolate_salinity_boundaries(m);
    for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(m.salinity.salbc(k), 10.0f + k) << k;

    struct Expected {
        int k, ncells, side;
        std::vector<int> cells;
    };
    const std::vector<Expected> expected = {
        {1, 2, 2, {cell_at(m, ni, 1), cell_at(m, ni, 2)}},
        {2, 2, 2, {cell_at(m, ni, 3), cell_at(m, ni, 4)}},
        {3, 7, 1, {}},
        {4, 3, 4, {cell_at(m, 1, 2), cell_at(m, 1, 3), cell_at(m, 1, 4)}}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.k);
        const SalinityString& s = m.salinity.salstr[static_cast<size_t>(e.k - 1)];
        ASSERT_EQ(s.salstr_ncells, e.ncells);
        EXPECT_EQ(s.salstr_ntimes, 2);
        for (int p = 1; p <= e.ncells; ++p) {
            if (!e.cells.empty()) {
                EXPECT_EQ(s.salstr_cells(p), e.cells[static_cast<size_t>(p - 1)]);
            }
            // corner cells (12,1) and (12,5) take the side of their string, not their last ghost
            EXPECT_EQ(face_side_of(m, e.k, p), e.side) << p;
            EXPECT_GT(m.grid.nbcell(s.salstr_cells(p), s.salstr_faces(p)), m.grid.NCELLS);
        }
    }
    EXPECT_EQ(m.salinity.salstr[2].salstr_cells(7), cell_at(m, ni, nj));
}

TEST(SalinitySetup, ShortStringsTakeTheSideOfTheirNeighbourOrTheirLastGhostFace) {
    // On the east column of a 6 x 4 basin: a string of two cells from the south-east corner
    // (the corner's last ghost face is its south face), and a string of the north-east corner
    // alone (its last ghost face is the east face).
    testing::TempDir dir;
    const int ni = 6, nj = 4;
    SalinityCase c = basin(ni, nj);
    c.params.strings = {
        testing::level_string("Bnd/Two", testing::column_cells(ni, ni, 1, 2), 0.0f, 1.0f),
        testing::level_string("Bnd/One", testing::column_cells(ni, ni, nj, nj), 0.0f, 2.0f)};
    c.cards +=
        "HDRIVER_CELLSTRING params.h5 \"Bnd/Two\"\n"
        "HDRIVER_CELLSTRING params.h5 \"Bnd/One\"\n";
    Model m;
    testing::start_salinity_case(m, c);
    ASSERT_EQ(m.settings.nsal_strings, 2);
    EXPECT_EQ(face_side_of(m, 1, 1), 2);  // the corner takes its neighbour's east side
    EXPECT_EQ(face_side_of(m, 1, 2), 2);  // no south ghost: keeps its own east face
    EXPECT_EQ(face_side_of(m, 2, 1), 2);
}

TEST(SalinitySetup, BoundarySalinityFollowsTheSeriesAndHoldsItsEnds) {
    struct Step {
        float hours;
        float salbc;
        int itime;
    };
    struct Case {
        std::vector<float> times, values;
        std::vector<Step> steps;  // in time order: the index never moves back
    };
    const std::vector<Case> cases = {
        {{1.0f, 2.0f, 4.0f},
         {10.0f, 20.0f, 40.0f},
         {{0.0f, 10.0f, 0},  // before the first time: the first value
          {1.0f, 10.0f, 1},
          {1.5f, 15.0f, 1},
          {2.0f, 20.0f, 2},  // a series time gives exactly its value
          {3.0f, 30.0f, 2},
          {4.0f, 40.0f, 3},
          {6.0f, 40.0f, 3}}},  // after the last time: the last value
        {{2.0f}, {7.0f}, {{0.0f, 7.0f, 0}, {2.0f, 7.0f, 1}, {9.0f, 7.0f, 1}}},  // one entry
    };
    for (const Case& c : cases) {
        Model m;
        m.settings.tiny = 1.0e-20f;
        SalinityString s;
        s.salstr_ntimes = static_cast<int>(c.times.size());
        s.salstr_times.resize(s.salstr_ntimes);
        s.salstr_values.resize(s.salstr_ntimes);
        for (int t = 1; t <= s.salstr_ntimes; ++t) {
            s.salstr_times(t) = c.times[static_cast<size_t>(t - 1)];
            s.salstr_values(t) = c.values[static_cast<size_t>(t - 1)];
        }
        m.salinity.salstr = {s};
        m.salinity.salbc.resize(1, -1.0f);
        for (const Step& st : c.steps) {
            m.clock.time = st.hours * 3600.0f;
            interpolate_salinity_boundaries(m);
            EXPECT_EQ(m.salinity.salbc(1), st.salbc) << st.hours;
            EXPECT_EQ(m.salinity.salstr[0].salstr_itime, st.itime) << st.hours;
        }
    }
}

// Points in the world frame of a grid whose origin is at (1000, 2000): column 2 of every row at
// 10, column 9 at 31, on a closed 10 x 3 basin of 10 m cells.
std::string two_column_points() {
    std::string text = "x y salinity (the first line is not read)\n";
    for (int j = 1; j <= 3; ++j) {
        const std::string y = std::to_string(2000 + 10 * j - 5);
        text += "1015 " + y + " 10.0 extra values are ignored\n";
        text += "1085, " + y + ", 31.0\n";
    }
    return text;
}

TEST(SalinitySetup, PointsAreSmoothedIntoTheSteadyDiffusionProfile) {
    testing::TempDir dir;
    SalinityCase c = basin(10, 3);
    c.points = two_column_points();
    c.cards += "GRID_ORIGIN_X 1000.0\nGRID_ORIGIN_Y 2000.0\nSALINITY_IC_ASCII points.txt\n";
    Model m;
    const std::string console = testing::start_salinity_case(m, c);
    EXPECT_EQ(m.salinity.nsalpts, 6);
    EXPECT_EQ(m.salinity.salpts[0].cell, cell_at(m, 2, 1));
    EXPECT_NE(console.find(" 2 2 1\n 9 9 1\n 12 2 2\n"), std::string::npos) << console;

    // Linear between the held columns, flat beyond them (no flux through the closed ends).
    for (int i = 1; i <= 10; ++i) {
        const float expected = 10.0f + 3.0f * static_cast<float>(std::clamp(i, 2, 9) - 2);
        for (int j = 1; j <= 3; ++j) {
            EXPECT_NEAR(m.salinity.sal(cell_at(m, i, j)), expected, 2.0e-3f) << i << "," << j;
        }
    }
    // The land ghosts take their cells' salinity, and the start-of-step copy is the field.
    const int west = m.grid.nbcell(cell_at(m, 1, 2), 4);
    EXPECT_GT(west, m.grid.NCELLS);
    EXPECT_EQ(m.salinity.sal(west), m.salinity.sal(cell_at(m, 1, 2)));
    for (int i = 1; i <= m.grid.NCELLSD; ++i) EXPECT_EQ(m.salinity.sal1(i), m.salinity.sal(i));

    // Console: two header lines, then a line at every fifth iteration.
    const size_t head =
        console.find(" Salinity Initial Condition\n           itersal  ResidueSal\n");
    ASSERT_NE(head, std::string::npos) << console;
    const std::regex line("\n {5} {9}5 {4} {3}0\\.\\d{4}E[-+]\\d\\d \n");
    EXPECT_TRUE(std::regex_search(console.substr(head), line)) << console;
}

TEST(SalinitySetup, SolveThatConvergesAtOncePrintsOnlyTheHeaderLines) {
    testing::TempDir dir;
    SalinityCase c = basin(6, 4);
    c.points = "header\n 15 15 20.0\n 45 25 20.0\n";
    c.cards += "SALINITY_IC_ASCII points.txt\n";
    Model m;
    const std::string console = testing::start_salinity_case(m, c);
    for (int i = 1; i <= m.grid.NCELLSD; ++i) EXPECT_NEAR(m.salinity.sal(i), 20.0f, 1.0e-5f);
    EXPECT_NE(console.find(" Salinity Initial Condition\n           itersal  ResidueSal\n"),
              std::string::npos);
    EXPECT_FALSE(std::regex_search(console, kInitialIterationLine)) << console;
}

TEST(SalinitySetup, HeldCellsOfTheInitialSolve) {
    // 12 x 5 basin with a level string (salinity 12) on the east column; dry cells (bed above
    // the water) at (4,3) and (8,3) and on the string at (12,3). Points: (4,3) dry at 5, (12,5)
    // on the string at 33, (2,2) at 20.
    testing::TempDir dir;
    const int ni = 12, nj = 5;
    SalinityCase c = basin(ni, nj);
    for (auto [i, j] : {std::pair{4, 3}, {8, 3}, {12, 3}}) {
        c.grid.depths[static_cast<size_t>(testing::file_cell(ni, i, j) - 1)] = -1.0f;
    }
    c.params.strings = {
        testing::level_string("Bnd/Sea", testing::column_cells(ni, ni, 1, nj), 0.0f, 12.0f)};
    c.points = "x y s\n35 25 5.0\n115 45 33.0\n15 15 20.0\n";
    c.cards += "HDRIVER_CELLSTRING params.h5 \"Bnd/Sea\"\nSALINITY_IC_ASCII points.txt\n";
    Model m;
    testing::start_salinity_case(m, c);
    ASSERT_EQ(m.flow.wetflag(cell_at(m, 4, 3)), 0);
    ASSERT_EQ(m.flow.wetflag(cell_at(m, 8, 3)), 0);
    ASSERT_EQ(m.flow.wetflag(cell_at(m, 12, 3)), 0);
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            const int cell = cell_at(m, i, j);
            float expected = -1.0f;
            if (i == 4 && j == 3) {
                expected = 5.0f;  // a point's cell, though dry
            } else if (i == 12 && j == 5) {
                expected = 33.0f;  // a point's cell, though on the string
            } else if (i == 2 && j == 2) {
                expected = 20.0f;
            } else if (i == 12) {
                expected = 12.0f;  // the string, wet or dry
            } else if (m.flow.wetflag(cell) == 0) {
                expected = 0.0f;
            }
            if (expected >= 0.0f) {
                EXPECT_NEAR(m.salinity.sal(cell), expected, 1.0e-4f) << i << "," << j;
            }
        }
    }
}

TEST(SalinitySetup, PointOnASharedEdgeBelongsToTheLowerCellNumber) {
    testing::TempDir dir;
    SalinityCase c = basin(4, 3);
    // GRID_ANGLE 360 makes the grid frame's own angle 0, so that the edges are exact.
    c.points = "x y s\n20 5 1.0\n15 10 2.0\n20 10 3.0\n40 30 4.0\n";
    c.cards += "GRID_ANGLE 360.0\nSALINITY_IC_ASCII points.txt\n";
    Model m;
    const std::string console = testing::start_salinity_case(m, c);
    const std::vector<int> expected = {cell_at(m, 2, 1), cell_at(m, 2, 1), cell_at(m, 2, 1),
                                       cell_at(m, 4, 3)};
    ASSERT_EQ(m.salinity.nsalpts, 4);
    for (size_t p = 0; p < expected.size(); ++p) {
        EXPECT_EQ(m.salinity.salpts[p].cell, expected[p]) << p;
    }
    EXPECT_NE(console.find(" 2 2 1\n 2 2 1\n 2 2 1\n 12 4 3\n"), std::string::npos) << console;
}

}  // namespace
}  // namespace zan
