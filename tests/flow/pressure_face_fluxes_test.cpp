// Face fluxes and their correction: interpolated fluxes, boundary faces, the SIMPLEC velocity
// correction, the boundary ghosts' levels, the pp kept for the next solve, and the cell
// velocities recovered from the fluxes.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/face_fluxes.h"
#include "flow/physics_state.h"
#include "support/case_names.h"

namespace zan {
namespace {

using testing::build_still_basin;
using testing::make_edge_string;

TEST(FaceFluxes, StillWaterHasNoFluxExceptThroughRiverFaces) {
    Model m;
    build_still_basin(m, 3, 2, 10.0f, 10.0f, 2.0f);
    make_edge_string(m, 4, 'R');
    for (int e = 1; e <= m.bnd_lists.riv_ptr.back(); ++e)
        m.flow.u(m.grid.nbcell(m.bnd_lists.riv_cell(e), 4)) = 0.5f;
    compute_face_fluxes(m);
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        for (int k = 1; k <= 4; ++k) {
            const bool river = k == 4 && (c == 1 || c == 4);
            EXPECT_FLOAT_EQ(m.flow.flux(c, k), river ? 0.5f * 10.0f * 2.0f : 0.0f) << c << " " << k;
        }
    }
}

TEST(FaceFluxes, InterpolatedFluxIsSharedByBothCells) {
    Model m;
    build_still_basin(m, 2, 2, 10.0f, 20.0f, 2.0f);
    m.flow.h(1) = 1.0f;
    m.flow.u(1) = 0.2f;
    m.flow.u(2) = 0.6f;
    m.flow.v(1) = 0.1f;
    m.flow.v(3) = 0.3f;
    compute_face_fluxes(m);
    EXPECT_FLOAT_EQ(m.flow.flux(2, 4), (2.0f * 0.5f * 0.6f + 1.0f * 0.5f * 0.2f) * 20.0f);
    EXPECT_EQ(m.flow.flux(1, 2), m.flow.flux(2, 4));
    EXPECT_FLOAT_EQ(m.flow.flux(3, 3), (1.0f * 0.5f * 0.1f + 2.0f * 0.5f * 0.3f) * 10.0f);
    EXPECT_EQ(m.flow.flux(1, 1), m.flow.flux(3, 3));
    // Land faces carry nothing.
    EXPECT_EQ(m.flow.flux(1, 4), 0.0f);
    EXPECT_EQ(m.flow.flux(1, 3), 0.0f);
}

TEST(FaceFluxes, VelocityCorrectionFollowsThePressureCorrectionGradient) {
    Model m;
    build_still_basin(m, 3, 1, 10.0f, 10.0f, 2.0f);
    for (int c = 1; c <= m.grid.NCELLSD; ++c) {
        m.flow.dapu(c) = 0.01f;
        m.flow.dsumu(c) = 0.5f;
        m.flow.dapv(c) = 0.01f;
        m.flow.dsumv(c) = 0.5f;
    }
    m.flow.pp(1) = 1.0f;
    m.flow.pp(2) = 0.5f;
    m.flow.pp(3) = 0.0f;
    m.sys.acoef(2, 4) = 8.0f;
    m.flow.flux(2, 4) = 1.0f;
    correct_velocity_and_pressure(m);
    // Face values 0.75 (west) and 0.25 (east): u += d h dy (0.75 - 0.25) / (1 - 0.5).
    EXPECT_FLOAT_EQ(m.flow.u(2), 0.01f * 2.0f * 10.0f * 0.5f / 0.5f);
    // Next to land the face value is the cell's own correction.
    EXPECT_FLOAT_EQ(m.flow.u(1), 0.01f * 2.0f * 10.0f * (1.0f - 0.75f) / 0.5f);
    EXPECT_FLOAT_EQ(m.flow.flux(2, 4), 1.0f + (1.0f - 0.5f) * 8.0f);
    EXPECT_EQ(m.flow.flux(1, 2), m.flow.flux(2, 4));
    EXPECT_EQ(m.flow.v(2), 0.0f);
}

TEST(FaceFluxes, VelocityCorrectionExtrapolatesTowardARiverFace) {
    // 3 x 1 cells with a river on the west edge: the west face value of cell 1 is extrapolated
    // from cells 1 and 2, (1 + 0.5) 1.0 - 0.5 0.6 = 1.2, never interpolated with the ghost
    // (which takes the cell's own pp, 1.0). East face value 0.8.
    Model m;
    build_still_basin(m, 3, 1, 10.0f, 10.0f, 2.0f);
    make_edge_string(m, 4, 'R');
    for (int c = 1; c <= m.grid.NCELLSD; ++c) {
        m.flow.dapu(c) = 0.01f;
        m.flow.dsumu(c) = 0.5f;
    }
    m.flow.pp(1) = 1.0f;
    m.flow.pp(2) = 0.6f;
    m.flow.pp(3) = 0.2f;
    correct_velocity_and_pressure(m);
    EXPECT_FLOAT_EQ(m.flow.u(1), 0.01f * 2.0f * 10.0f * (1.2f - 0.8f) / 0.5f);
    EXPECT_EQ(m.flow.v(1), 0.0f);
}

TEST(FaceFluxes, UniformCorrectionGradientGivesTheSameForcePerAreaOnEveryCell) {
    // pp = a x on a telescoping grid: away from the edges the velocity correction of a simple
    // cell, d h dy (ppW - ppE) / (1 - sum), and of a joint cell, summed over its faces of half
    // length, are both -d h a area / (1 - sum). (v is not checked: across the level change the
    // north and south neighbours are offset in x, so their interpolated pp differs.)
    Model m;
    testing::build_still_telescoping_basin(m, 5, 4, 10.0f, {{2, 2}, {3, 2}, {4, 3}}, 3.0f);
    const CellGrid& g = m.grid;
    const float a = 0.01f, dap = 0.002f, dsum = 0.6f;
    for (int c = 1; c <= g.NCELLSD; ++c) {
        m.flow.dapu(c) = dap;
        m.flow.dsumu(c) = dsum;
        m.flow.dapv(c) = dap;
        m.flow.dsumv(c) = dsum;
        m.flow.pp(c) = a * g.x(c);
    }
    correct_velocity_and_pressure(m);
    int checked_joint = 0;
    for (int i = 1; i <= g.NCELLS; ++i) {
        bool inner = true;
        for (int k = 1; k <= g.ncface(i); ++k) inner = inner && g.nbcell(i, k) <= g.NCELLS;
        if (!inner) continue;
        checked_joint += g.ncface(i) > 4;
        const float expected = -dap * 3.0f * a * g.area(i) / (1.0f - dsum);
        EXPECT_NEAR(m.flow.u(i), expected, 1e-4f * std::fabs(expected)) << i;
    }
    EXPECT_GT(checked_joint, 0);
}

TEST(FaceFluxes, CorrectionKeepsOneFifthOfPpAndRenewsTheDepth) {
    Model m;
    build_still_basin(m, 2, 2, 10.0f, 10.0f, 2.0f);
    for (int c = 1; c <= m.grid.NCELLS; ++c) m.flow.pp(c) = 0.981f;
    m.flow.wetfac(1) = 0.5f;
    correct_velocity_and_pressure(m);
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        EXPECT_FLOAT_EQ(m.flow.p(c), 0.981f);
        EXPECT_FLOAT_EQ(m.flow.h(c), 2.1f);
        EXPECT_NEAR(m.flow.pp(c), 0.2f * 0.981f, 1e-6f);
        EXPECT_EQ(m.flow.wetfac(c), 1.0f);
    }
    // Land ghosts take the level of their cell.
    EXPECT_FLOAT_EQ(m.flow.p(m.grid.nbcell(1, 3)), 0.981f);
    // A level below the bed leaves the drying depth.
    m.flow.pp(2) = -30.0f;
    correct_velocity_and_pressure(m);
    EXPECT_FLOAT_EQ(m.flow.h(2), 0.02f);
}

TEST(FaceFluxes, WaterLevelGhostReachesItsLevelWhileRiverGhostCopiesItsCell) {
    Model m;
    build_still_basin(m, 3, 1, 10.0f, 10.0f, 2.0f);
    make_edge_string(m, 4, 'R');
    make_edge_string(m, 2, 'W', 0.4f);
    const int river_ghost = m.grid.nbcell(1, 4);
    const int wse_ghost = m.grid.nbcell(3, 2);
    m.flow.p(wse_ghost) = 1.0f;
    m.flow.pp(wse_ghost) = 9.81f * 0.4f - 1.0f;  // as the boundaries set it
    m.flow.pp(1) = 0.2f;
    m.flow.pp(river_ghost) = 5.0f;
    correct_velocity_and_pressure(m);
    EXPECT_FLOAT_EQ(m.flow.p(wse_ghost), 9.81f * 0.4f);
    EXPECT_FLOAT_EQ(m.flow.p(river_ghost), m.flow.p(1));
    EXPECT_FLOAT_EQ(m.flow.p(1), 0.2f);
}

TEST(FaceFluxes, CrossShoreGhostFollowsItsCellOnlyWithoutCoriolis) {
    struct Case {
        float fcoriolis;
        bool zero_gradient;
    };
    const Case cases[] = {{0.0f, true}, {1.0e-4f, false}, {-1.0e-4f, false}};
    for (const Case& cs : cases) {
        Model m;
        build_still_basin(m, 3, 2, 10.0f, 10.0f, 2.0f);
        make_edge_string(m, 4, 'W', 0.0f);
        make_edge_string(m, 3, 'X');
        m.settings.fcoriolis = cs.fcoriolis;
        const int ghost = m.grid.nbcell(2, 3);
        m.flow.pp(2) = 0.3f;
        m.flow.pp(ghost) = 0.7f;  // the set-up correction of the boundaries
        correct_velocity_and_pressure(m);
        EXPECT_FLOAT_EQ(m.flow.p(ghost), cs.zero_gradient ? m.flow.p(2) : 0.7f) << cs.fcoriolis;
    }
}

TEST(FaceFluxes, CellVelocitiesComeFromTheFaceFluxes) {
    Model m;
    build_still_basin(m, 3, 3, 10.0f, 20.0f, 2.0f);
    const int c = 5;
    m.flow.flux(c, 2) = 8.0f;  // east, through a face 20 m long and 2 m deep
    m.flow.flux(c, 4) = 4.0f;
    m.flow.flux(c, 1) = 2.0f;  // north, 10 m long
    m.flow.flux(c, 3) = -1.0f;
    m.flow.u(4) = 1.0f;
    m.flow.wetflag(4) = 0;  // a dry cell ends at rest
    m.flow.h(6) = 0.01f;    // so does a cell below the drying depth
    m.flow.u(6) = 1.0f;
    compute_cell_velocities(m);
    EXPECT_FLOAT_EQ(m.flow.u(c), 0.5f * (8.0f / 2.0f + 4.0f / 2.0f) / 20.0f);
    EXPECT_FLOAT_EQ(m.flow.v(c), 0.5f * (2.0f / 2.0f - 1.0f / 2.0f) / 10.0f);
    EXPECT_EQ(m.flow.u(4), 0.0f);
    EXPECT_EQ(m.flow.u(6), 0.0f);
    // The bed shear follows the new velocities.
    EXPECT_FLOAT_EQ(m.flow.uv(c), std::hypot(m.flow.u(c), m.flow.v(c)));
}

TEST(FaceFluxes, UniformFlowIsRecoveredOnEveryCellOfATelescopingGrid) {
    // Fluxes of a uniform current (u0, v0) through every face, u0 hface ds or v0 hface ds: every
    // wet cell, simple or joint (two faces of half length on a side), gets the current back.
    Model m;
    testing::build_still_telescoping_basin(m, 5, 4, 10.0f, {{2, 2}, {3, 2}, {4, 3}}, 3.0f);
    ASSERT_GT(m.grid.njoint, 0);
    const float u0 = 0.4f, v0 = -0.25f;
    const CellGrid& g = m.grid;
    for (int i = 1; i <= g.NCELLS; ++i)
        for (int k = 1; k <= g.ncface(i); ++k) {
            const bool along_x = g.face_side(i, k) % 2 == 0;
            m.flow.flux(i, k) = (along_x ? u0 : v0) * m.flow.hface(i, k) * g.ds(i, k);
        }
    compute_cell_velocities(m);
    for (int i = 1; i <= g.NCELLS; ++i) {
        EXPECT_NEAR(m.flow.u(i), u0, 1e-6f) << i;
        EXPECT_NEAR(m.flow.v(i), v0, 1e-6f) << i;
    }
}

TEST(FaceFluxes, BoundaryGhostVelocitiesKeepTheDischargePerWidth) {
    Model m;
    build_still_basin(m, 3, 2, 10.0f, 10.0f, 2.0f);
    make_edge_string(m, 2, 'W', 0.0f);
    make_edge_string(m, 3, 'X');
    const int wse_ghost = m.grid.nbcell(3, 2);
    m.flow.h(wse_ghost) = 4.0f;
    m.flow.flux(3, 2) = 20.0f;  // u = 0.5 * (20/2 + 20/2) / 10 = 1 m/s with the west face
    m.flow.flux(3, 4) = 20.0f;
    compute_cell_velocities(m);
    EXPECT_FLOAT_EQ(m.flow.u(3), 1.0f);
    EXPECT_FLOAT_EQ(m.flow.u(wse_ghost), 0.5f);

    // Cross-shore ghost on a south face: v is continued only where it leaves the domain.
    const int xsh_ghost = m.grid.nbcell(2, 3);
    m.flow.v(xsh_ghost) = 0.3f;  // inflow (northward): kept
    m.flow.flux(2, 1) = 10.0f;
    m.flow.flux(2, 3) = 10.0f;
    compute_cell_velocities(m);
    EXPECT_FLOAT_EQ(m.flow.v(xsh_ghost), 0.3f);
    m.flow.v(xsh_ghost) = -0.3f;  // outflow: continued from the cell
    compute_cell_velocities(m);
    EXPECT_FLOAT_EQ(m.flow.v(xsh_ghost), m.flow.v(2));
}

struct BoundaryDischarge {
    const char* what;
    int side;       // side of the water-level string's faces
    float h_cell;   // depth of the boundary cell and of its boundary face, m
    float h_inner;  // depth of its inner face on the same axis, m
    float q;        // discharge through both faces, m3/s, positive to the north or east
};

class BoundaryCellDischarge : public ::testing::TestWithParam<BoundaryDischarge> {};

TEST_P(BoundaryCellDischarge, GhostContinuesTheDischargeThatReachesTheCell) {
    // A discharge q flows through the inner face and out through the boundary face of a cell
    // on a water-level string. Where the inner face is shallower than the cell, the velocity
    // normal to the boundary is q / (h_cell ds), so that the ghost, which continues h u, passes
    // on q itself; otherwise it is the mean of the two face velocities. The velocity along the
    // boundary keeps the mean of its own faces.
    const BoundaryDischarge bd = GetParam();
    Model m;
    build_still_basin(m, 3, 3, 10.0f, 20.0f, 2.0f);
    make_edge_string(m, bd.side, 'W', 0.0f);
    const int cells[4] = {8, 6, 2, 4};  // middle cell of the north, east, south, west edge
    const int c = cells[bd.side - 1];
    const int inner = bd.side <= 2 ? bd.side + 2 : bd.side - 2;
    const int ghost = m.grid.nbcell(c, bd.side);
    const bool along_x = bd.side % 2 == 0;
    m.flow.h(c) = bd.h_cell;
    m.flow.h(ghost) = bd.h_cell;
    m.flow.hface(c, bd.side) = bd.h_cell;
    m.flow.hface(c, inner) = bd.h_inner;
    m.flow.flux(c, bd.side) = bd.q;
    m.flow.flux(c, inner) = bd.q;
    const int across[2] = {along_x ? 1 : 2, along_x ? 3 : 4};  // faces along the boundary
    m.flow.flux(c, across[0]) = 6.0f;
    m.flow.flux(c, across[1]) = 2.0f;
    compute_cell_velocities(m);

    const float ds = along_x ? 20.0f : 10.0f;
    const float normal = along_x ? m.flow.u(c) : m.flow.v(c);
    const float tangential = along_x ? m.flow.v(c) : m.flow.u(c);
    const float ghost_normal = along_x ? m.flow.u(ghost) : m.flow.v(ghost);
    if (bd.h_inner < bd.h_cell) {
        EXPECT_FLOAT_EQ(normal * bd.h_cell * ds, bd.q) << bd.what;
        EXPECT_FLOAT_EQ(ghost_normal * m.flow.h(ghost) * ds, bd.q) << bd.what;
    } else {
        EXPECT_FLOAT_EQ(normal, 0.5f * (bd.q / bd.h_inner + bd.q / bd.h_cell) / ds) << bd.what;
    }
    const float other_ds = along_x ? 10.0f : 20.0f;
    EXPECT_FLOAT_EQ(tangential, 0.5f * (6.0f / 2.0f + 2.0f / 2.0f) / other_ds) << bd.what;
}

INSTANTIATE_TEST_SUITE_P(
    Beds, BoundaryCellDischarge,
    ::testing::Values(
        BoundaryDischarge{"east boundary over a bed deepening to it", 2, 2.0f, 1.5f, 12.0f},
        BoundaryDischarge{"north boundary over a bed deepening to it", 1, 2.0f, 1.2f, 5.0f},
        BoundaryDischarge{"west boundary over a bed deepening to it, inflow", 4, 3.0f, 2.5f, 9.0f},
        BoundaryDischarge{"south boundary over a bed deepening to it, outflow", 3, 2.0f, 1.5f,
                          -4.0f},
        BoundaryDischarge{"east boundary over a bed shoaling to it", 2, 2.0f, 2.5f, 12.0f},
        BoundaryDischarge{"north boundary over a flat bed", 1, 2.0f, 2.0f, 5.0f}),
    testing::NameFromWords());

TEST(FaceFluxes, StaircaseCellContinuesTheDischargeThroughBothOfItsBoundaryFaces) {
    // The north-east corner cell of two water-level strings (north and east edges) stands for a
    // step of a staircase boundary: over a bed deepening to the sea both its boundary faces
    // pass on the discharge that reaches the cell through the face opposite.
    Model m;
    build_still_basin(m, 3, 3, 10.0f, 20.0f, 2.0f);
    make_edge_string(m, 1, 'W', 0.0f);
    make_edge_string(m, 2, 'W', 0.0f);
    const int c = 9;
    m.flow.h(c) = 2.0f;
    for (int k = 1; k <= 4; ++k) m.flow.hface(c, k) = k <= 2 ? 2.0f : 1.6f;
    m.flow.flux(c, 1) = 3.0f;
    m.flow.flux(c, 3) = 3.0f;
    m.flow.flux(c, 2) = 7.0f;
    m.flow.flux(c, 4) = 7.0f;
    compute_cell_velocities(m);
    EXPECT_FLOAT_EQ(m.flow.u(c) * 2.0f * 20.0f, 7.0f);
    EXPECT_FLOAT_EQ(m.flow.v(c) * 2.0f * 10.0f, 3.0f);
}

}  // namespace
}  // namespace zan
