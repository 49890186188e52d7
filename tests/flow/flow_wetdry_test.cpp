// Wetting and drying: depth and wet flags, drying of isolated cells and narrow strips, land
// ghosts, newly wet cells, and the distance to the nearest dry cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "flow/flow_fixture.h"
#include "flow/wet_dry.h"
#include "support/case_names.h"

namespace zan {
namespace {

using testing::build_test_grid;
using testing::cell_id;
using testing::set_run_constants;

// A basin of ni x nj cells, bed at -1 m, level 0: wet everywhere.
void make_basin(Model& m, int ni, int nj) {
    set_run_constants(m);
    build_test_grid(m, ni, nj, {10.0f}, {10.0f}, -1.0f);
}

// Raises the bed of one cell (ghosts behind it too) above the water: the cell is dry.
void make_dry(Model& m, int c) {
    m.grid.zb(c) = 5.0f;
}

TEST(WetDry, DepthExactlyAtDryingDepthIsDry) {
    Model m;
    make_basin(m, 5, 5);
    const int c = cell_id(m, 3, 3);
    m.flow.p(c) = 0.2f;
    m.grid.zb(c) = -0.03f;
    m.settings.hmin = m.flow.p(c) / m.settings.grav - m.grid.zb(c);
    update_wet_dry(m);
    EXPECT_EQ(m.flow.wetflag(c), 0);
    EXPECT_EQ(m.flow.h(c), m.settings.hmin);
}

TEST(WetDry, DepthIsLevelMinusBedWhereWet) {
    Model m;
    make_basin(m, 5, 5);
    testing::set_level(m, 0.5f);
    update_wet_dry(m);
    const int c = cell_id(m, 2, 4);
    EXPECT_EQ(m.flow.wetflag(c), 1);
    EXPECT_FLOAT_EQ(m.flow.h(c), 1.5f);
}

TEST(WetDry, SingleWetCellAmongDryCellsIsDried) {
    Model m;
    make_basin(m, 5, 5);
    for (int c = 1; c <= m.grid.NCELLS; ++c) make_dry(m, c);
    const int wet = cell_id(m, 3, 3);
    m.grid.zb(wet) = -1.0f;
    update_wet_dry(m);
    EXPECT_EQ(m.flow.wetflag(wet), 0);
    EXPECT_GT(m.flow.h(wet), m.settings.hmin);  // the depth stays, only the flag drops
}

// A channel running along y between dry columns: `width` wet columns starting at column 3,
// holding `depth` m. A strip narrower than three cells dries where it is shallow, the thin edge
// of a front; one deeper than 0.3 m is a channel and keeps its water, also where it is one cell
// wide and closed at its ends (its end cells have one wet neighbour each).
struct ChannelCase {
    const char* what;
    int width;
    float depth;  // m
    bool kept;
};

class ChannelAcrossX : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelAcrossX, ShallowStripNarrowerThanThreeCellsIsDried) {
    const ChannelCase tc = GetParam();
    Model m;
    make_basin(m, 8, 6);
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 8; ++i)
            if (i < 3 || i >= 3 + tc.width) {
                make_dry(m, cell_id(m, i, j));
            } else {
                m.grid.zb(cell_id(m, i, j)) = -tc.depth;
            }
    update_wet_dry(m);
    for (int j = 1; j <= 6; ++j)
        for (int i = 3; i < 3 + tc.width; ++i)
            EXPECT_EQ(m.flow.wetflag(cell_id(m, i, j)), tc.kept ? 1 : 0) << i << "," << j;
}

INSTANTIATE_TEST_SUITE_P(Widths, ChannelAcrossX,
                         ::testing::Values(ChannelCase{"one cell 0.3 m deep", 1, 0.3f, false},
                                           ChannelCase{"one cell 1 m deep", 1, 1.0f, true},
                                           ChannelCase{"two cells 0.3 m deep", 2, 0.3f, false},
                                           ChannelCase{"two cells 1 m deep", 2, 1.0f, true},
                                           ChannelCase{"three cells", 3, 0.2f, true},
                                           ChannelCase{"four cells", 4, 1.0f, true}),
                         testing::NameFromWords());

// Wet and dry cells drawn as text, the rows from north to south ('w' wet with 0.25 m, below the
// depth that keeps a cell out of the strip tests, 'd' dry), and the flags the rule leaves. A strip
// narrower than three cells dries where the water beside it could be wider: beside dry cells,
// whether its other side is a dry cell or the grid's side. A run that fills the grid from side to
// side is not such a strip: a flume one or two cells wide keeps its water, also at the front
// where it floods or drains along its length.
struct StripPicture {
    const char* what;
    std::vector<const char*> before;
    std::vector<const char*> after;
};

void PrintTo(const StripPicture& c, std::ostream* os) {
    *os << c.what;
}

class StripRule : public ::testing::TestWithParam<StripPicture> {};

TEST_P(StripRule, DriesStripsNarrowerThanTheWaterBesideThemCouldBe) {
    const StripPicture& tc = GetParam();
    const int nj = static_cast<int>(tc.before.size());
    const int ni = static_cast<int>(std::string(tc.before[0]).size());
    for (const bool transposed : {false, true}) {
        SCOPED_TRACE(transposed ? "turned: rows as columns" : "as drawn");
        Model m;
        make_basin(m, transposed ? nj : ni, transposed ? ni : nj);
        m.settings.hmin = 0.01f;
        auto cell = [&](int i, int j) { return transposed ? cell_id(m, j, i) : cell_id(m, i, j); };
        for (int r = 0; r < nj; ++r) {
            for (int i = 1; i <= ni; ++i) {
                const int c = cell(i, nj - r);
                if (tc.before[static_cast<size_t>(r)][i - 1] == 'w') {
                    m.grid.zb(c) = -0.25f;
                } else {
                    make_dry(m, c);
                }
            }
        }
        update_wet_dry(m);
        for (int r = 0; r < nj; ++r) {
            std::string row;
            for (int i = 1; i <= ni; ++i) row += m.flow.wetflag(cell(i, nj - r)) == 1 ? 'w' : 'd';
            EXPECT_EQ(row, tc.after[static_cast<size_t>(r)])
                << "row " << r + 1 << " from the north";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    NarrowGrids, StripRule,
    ::testing::Values(
        StripPicture{"one row", {"wwwwwwww"}, {"wwwwwwww"}},
        StripPicture{"one row flooding from its head", {"wwwwwddd"}, {"wwwwwddd"}},
        StripPicture{"one row, a reach of two between dry cells", {"ddwwdddd"}, {"dddddddd"}},
        StripPicture{"two rows", {"wwwwwwww", "wwwwwwww"}, {"wwwwwwww", "wwwwwwww"}},
        StripPicture{"two rows draining towards one end",
                     {"wwwwwddd", "wwwwwddd"},
                     {"wwwwwddd", "wwwwwddd"}},
        // The cell one row's front has ahead of the other's lies beside a dry cell.
        StripPicture{
            "two rows with a staggered front", {"wwwwwwdd", "wwwwwddd"}, {"wwwwwddd", "wwwwwddd"}},
        StripPicture{
            "two rows, one of them dry", {"wwwwwwww", "dddddddd"}, {"dddddddd", "dddddddd"}},
        StripPicture{"three rows, the middle one dry",
                     {"wwwwwwww", "dddddddd", "wwwwwwww"},
                     {"dddddddd", "dddddddd", "dddddddd"}},
        StripPicture{"a strip along the side of a wide grid",
                     {"wwwwwwww", "dddddddd", "dddddddd", "dddddddd"},
                     {"dddddddd", "dddddddd", "dddddddd", "dddddddd"}},
        StripPicture{"two wet rows along the side of a wide grid",
                     {"wwwwwwww", "wwwwwwww", "dddddddd", "dddddddd"},
                     {"dddddddd", "dddddddd", "dddddddd", "dddddddd"}}),
    testing::NameFromWords());

TEST(WetDry, GhostBehindLandFaceIsDryWhateverItsLevel) {
    Model m;
    make_basin(m, 4, 4);
    testing::set_level(m, 3.0f);
    update_wet_dry(m);
    for (int e = 1; e <= m.bnd_lists.nland; ++e) {
        const int gh = m.grid.nbcell(m.bnd_lists.land_cell(e), m.bnd_lists.land_face(e));
        EXPECT_EQ(m.flow.wetflag(gh), 0);
        EXPECT_FLOAT_EQ(m.flow.h(gh), 4.0f);
    }
    // The cells along the boundary stay wet: one dry side is backed by two wet cells.
    for (int c = 1; c <= m.grid.NCELLS; ++c) EXPECT_EQ(m.flow.wetflag(c), 1);
}

TEST(WetDry, WetCellWithTwoDryNeighboursIsMarked) {
    Model m;
    make_basin(m, 5, 5);
    update_wet_dry(m);
    EXPECT_EQ(m.flow.iwet2dry(cell_id(m, 1, 1)), 1);  // corner: two land ghosts
    EXPECT_EQ(m.flow.iwet2dry(cell_id(m, 3, 1)), 0);  // edge: one
    EXPECT_EQ(m.flow.iwet2dry(cell_id(m, 3, 3)), 0);
}

TEST(WetDry, NewlyWetCellTakesMeanOfWetNeighboursDampedAndDryCountedOnlyInSum) {
    Model m;
    make_basin(m, 5, 5);
    for (int j = 1; j <= 5; ++j) make_dry(m, cell_id(m, 1, j));
    m.flow.u.fill(1.0f);
    m.flow.v.fill(-2.0f);
    m.flow.vis.fill(0.3f);
    for (int j = 1; j <= 5; ++j) {
        const int d = cell_id(m, 1, j);
        m.flow.u(d) = 0.4f;
        m.flow.v(d) = 0.0f;
        m.flow.vis(d) = 0.0f;
    }
    const int c = cell_id(m, 2, 3);
    m.flow.wetflag_old(c) = 0;
    update_wet_dry(m);
    ASSERT_EQ(m.flow.wetflag(c), 1);
    const float eps = m.settings.eps;
    EXPECT_FLOAT_EQ(m.flow.u(c), 3.4f / (3.0f + eps) / 1.25f);
    EXPECT_NEAR(m.flow.u(c), 0.907f, 0.001f);
    EXPECT_FLOAT_EQ(m.flow.v(c), -6.0f / (3.0f + eps) / 1.25f);
    EXPECT_FLOAT_EQ(m.flow.vis(c), 0.9f / (3.0f + eps));
    EXPECT_EQ(m.flow.u(cell_id(m, 3, 3)), 1.0f);  // cells wet before keep their velocity
}

TEST(WetDry, FaceFactorIsReset) {
    Model m;
    make_basin(m, 3, 3);
    m.flow.wetfac.fill(0.25f);
    update_wet_dry(m);
    for (int c = 1; c <= m.grid.NCELLSD; ++c) EXPECT_EQ(m.flow.wetfac(c), 1.0f);
}

TEST(WetDry, DistanceToDryKeptUnlessMixingLength) {
    Model m;
    make_basin(m, 4, 4);
    m.flow.dist_dry.fill(123.0f);
    update_wet_dry(m);
    for (int c = 1; c <= m.grid.NCELLS; ++c) EXPECT_EQ(m.flow.dist_dry(c), 123.0f);
}

// The distance to the nearest dry cell by comparing every dry cell with every active cell.
float direct_dist_dry(const Model& m, int c) {
    const CellGrid& g = m.grid;
    float best = 1.0e9f;
    for (int j = 1; j <= g.NCELLSD; ++j) {
        if (m.flow.wetflag(j) != 0 || j == c) continue;
        const float dx = g.x(c) - g.x(j);
        const float dy = g.y(c) - g.y(j);
        best = std::min(best,
                        std::sqrt(dx * dx + dy * dy) - 0.5f * std::min(g.cell_dx(j), g.cell_dy(j)));
    }
    return best;
}

TEST(WetDry, DistanceToDryAgreesWithDirectSearchOnScatteredDryCells) {
    Model m;
    set_run_constants(m);
    m.settings.turbul = TurbulenceModel::mixing_length;
    std::vector<float> dx, dy;
    for (int i = 0; i < 37; ++i) dx.push_back(5.0f + static_cast<float>(i % 5) * 3.0f);
    for (int j = 0; j < 29; ++j) dy.push_back(4.0f + static_cast<float>(j % 3) * 7.0f);
    build_test_grid(m, 37, 29, dx, dy, -2.0f);
    std::uint32_t seed = 12345u;
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        seed = seed * 1664525u + 1013904223u;
        if ((seed >> 24) % 9 == 0) make_dry(m, c);
    }
    update_wet_dry(m);
    int ndry = 0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        ndry += m.flow.wetflag(c) == 0;
        EXPECT_EQ(m.flow.dist_dry(c), direct_dist_dry(m, c)) << "cell " << c;
    }
    EXPECT_GT(ndry, 50);
}

TEST(WetDry, NextToDryCellOfSameSizeDistanceIsHalfTheCell) {
    Model m;
    make_basin(m, 6, 6);
    m.settings.turbul = TurbulenceModel::mixing_length;
    update_wet_dry(m);
    EXPECT_FLOAT_EQ(m.flow.dist_dry(cell_id(m, 1, 3)), 5.0f);  // land ghost to the west
    EXPECT_FLOAT_EQ(m.flow.dist_dry(cell_id(m, 3, 3)), 25.0f);
}

TEST(WetDry, NoDryCellAnywhereGivesLargeDistance) {
    Model m;
    make_basin(m, 4, 4);
    m.settings.turbul = TurbulenceModel::mixing_length;
    m.bnd_lists.nland = 0;  // every boundary open, ghosts wet
    update_wet_dry(m);
    for (int c = 1; c <= m.grid.NCELLS; ++c) EXPECT_EQ(m.flow.dist_dry(c), 1.0e9f);
}

// A shallow cell that gives more than it holds: cell (2, 2) of a 4 x 4 basin 10 m x 10 m ends
// the step 1 cm below its bed, its outflow of 0.02 m3/s through the east face and 0.01 m3/s
// through the north face over 60 s; it also receives 0.005 m3/s from the west.
struct OverdrawnCell {
    Model m;
    int c = 0, east = 0, north = 0, west = 0;
    OverdrawnCell() {
        make_basin(m, 4, 4);
        m.clock.dtime = 60.0f;
        update_wet_dry(m);
        c = cell_id(m, 2, 2);
        east = cell_id(m, 3, 2);
        north = cell_id(m, 2, 3);
        west = cell_id(m, 1, 2);
        m.grid.zb(c) = 0.0f;
        m.flow.p(c) = m.settings.grav * -0.01f;
        set_face(c, 2, east, 4, 0.02f);
        set_face(c, 1, north, 3, 0.01f);
        set_face(west, 2, c, 4, 0.005f);
    }
    void set_face(int a, int ka, int b, int kb, float q) {
        m.flow.flux(a, ka) = q;
        m.flow.flux(b, kb) = q;
    }
    double volume() const {
        double v = 0;
        for (int i = 1; i <= m.grid.NCELLS; ++i)
            v += m.grid.area(i) * (m.flow.p(i) / m.settings.grav - m.grid.zb(i));
        return v;
    }
};

TEST(WetDry, OutflowBeyondWhatACellHoldsIsCutAndTakenBackFromItsReceivers) {
    OverdrawnCell o;
    const double v0 = o.volume();
    const float p_east = o.m.flow.p(o.east), p_north = o.m.flow.p(o.north);
    limit_outflow_to_held_water(o.m);
    const FlowState& f = o.m.flow;
    // The 1 m3 the cell lacks is 1/1.8 of its outflow over the step: each outgoing face keeps
    // 0.8/1.8 of its flux, the inflow from the west is untouched.
    const float keep = 0.8f / 1.8f;
    EXPECT_NEAR(f.flux(o.c, 2), 0.02f * keep, 1e-7f);
    EXPECT_NEAR(f.flux(o.c, 1), 0.01f * keep, 1e-7f);
    EXPECT_EQ(f.flux(o.east, 4), f.flux(o.c, 2));
    EXPECT_EQ(f.flux(o.north, 3), f.flux(o.c, 1));
    EXPECT_EQ(f.flux(o.c, 4), 0.005f);
    // The cell ends on its bed; the receivers give back what they did not get.
    EXPECT_GE(f.p(o.c) / o.m.settings.grav - o.m.grid.zb(o.c), 0.0f);
    EXPECT_NEAR(f.p(o.c) / o.m.settings.grav, 0.0f, 1e-6f);
    const float g = o.m.settings.grav;
    EXPECT_NEAR((p_east - f.p(o.east)) / g * 100.0f, 0.02f * (1.0f - keep) * 60.0f, 1e-5f);
    EXPECT_NEAR((p_north - f.p(o.north)) / g * 100.0f, 0.01f * (1.0f - keep) * 60.0f, 1e-5f);
    EXPECT_NEAR(o.volume(), v0, 1e-3);  // moved, not made: the receivers hold 1 m3 less
}

TEST(WetDry, CellsAtOrAboveTheirBedKeepTheirFluxesAndLevels) {
    for (float depth : {0.0f, 0.001f}) {
        SCOPED_TRACE(depth);
        OverdrawnCell o;
        o.m.flow.p(o.c) = o.m.settings.grav * depth;
        const Array1<float> p = o.m.flow.p;
        const Array2<float> flux = o.m.flow.flux;
        limit_outflow_to_held_water(o.m);
        EXPECT_EQ(o.m.flow.p.store, p.store);
        EXPECT_EQ(o.m.flow.flux.store, flux.store);
    }
}

}  // namespace
}  // namespace zan
