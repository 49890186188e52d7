// Momentum equations and their boundary conditions: the cell terms for a known state and the
// treatment of dry neighbours, dry cells, water-level and cross-shore faces, and the wall law.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "flow/flow_fixture.h"
#include "flow/momentum.h"
#include "flow/velocity_boundaries.h"
#include "support/case_names.h"

namespace zan {
namespace {

using testing::cell_id;

// A 3 x 3 basin of 10 m cells, 2 m deep, the scheme's output zero.
void make_basin(Model& m) {
    testing::set_run_constants(m);
    testing::build_test_grid(m, 3, 3, {10.0f}, {10.0f}, -2.0f);
    for (int c = 1; c <= m.grid.NCELLSD; ++c) {
        m.flow.h(c) = 2.0f;
        m.flow.h_old(c) = 2.0f;
    }
    for (int e = 1; e <= m.bnd_lists.nland; ++e)
        m.flow.wetflag(m.grid.nbcell(m.bnd_lists.land_cell(e), m.bnd_lists.land_face(e))) = 0;
    m.sys.acoef.fill(0.0f);
    m.sys.sp.fill(0.0f);
    m.sys.su.fill(0.0f);
}

TEST(Momentum, TransientFrictionAndCoriolisOfTheCentreCell) {
    Model m;
    make_basin(m);
    const int c = cell_id(m, 2, 2);
    m.flow.u_old(c) = 0.5f;
    m.flow.v_old(c) = -0.1f;
    m.flow.u(c) = 0.3f;
    m.flow.v(c) = 0.2f;
    m.flow.cb(c) = 0.003f;
    m.flow.uv(c) = 0.4f;
    m.settings.fcoriolis = 1.0e-4f;
    const float a0 = 2.0f * 100.0f / 60.0f;
    const float friction = 0.003f * 0.4f * 100.0f;

    assemble_u_momentum(m);
    EXPECT_FLOAT_EQ(m.sys.sp(c), -a0 - friction);
    EXPECT_FLOAT_EQ(m.sys.su(c), a0 * 0.5f + 1.0e-4f * 0.2f * 2.0f * 100.0f);
    EXPECT_FLOAT_EQ(m.flow.pgrad_u(c), 0.0f);  // level at rest

    m.sys.sp.fill(0.0f);
    m.sys.su.fill(0.0f);
    assemble_v_momentum(m);
    EXPECT_FLOAT_EQ(m.sys.sp(c), -a0 - friction);
    EXPECT_FLOAT_EQ(m.sys.su(c),
                    a0 * -0.1f - 1.0e-4f * 0.3f * 2.0f * 100.0f);  // Coriolis turns right
}

TEST(Momentum, PressureForceOfASlopingLevel) {
    Model m;
    make_basin(m);
    for (int c = 1; c <= m.grid.NCELLSD; ++c) m.flow.p(c) = m.settings.grav * 0.001f * m.grid.x(c);
    const int c = cell_id(m, 2, 2);
    assemble_u_momentum(m);
    const float pe = 0.5f * m.flow.p(cell_id(m, 3, 2)) + 0.5f * m.flow.p(c);
    const float pw = 0.5f * m.flow.p(cell_id(m, 1, 2)) + 0.5f * m.flow.p(c);
    EXPECT_FLOAT_EQ(m.flow.pgrad_u(c), pe * 10.0f - pw * 10.0f);
    EXPECT_NEAR(m.flow.pgrad_u(c), m.settings.grav * 0.001f * 100.0f, 1.0e-4f);
    EXPECT_NEAR(m.sys.su(c), -2.0f * m.settings.grav * 0.1f, 1.0e-4f);  // pushes down the slope
    assemble_v_momentum(m);
    EXPECT_FLOAT_EQ(m.flow.pgrad_v(c), 0.0f);
}

TEST(Momentum, DryCellGetsNoSourceButKeepsItsPressureForce) {
    Model m;
    make_basin(m);
    const int c = cell_id(m, 2, 2);
    m.flow.wetflag(c) = 0;
    for (int i = 1; i <= m.grid.NCELLSD; ++i) m.flow.p(i) = 0.01f * m.grid.x(i);
    m.flow.u_old(c) = 1.0f;
    m.flow.cb(c) = 0.01f;
    m.flow.uv(c) = 1.0f;
    m.flow.wstressx(c) = 1.0e-3f;
    m.settings.fcoriolis = 1.0e-4f;
    m.flow.v(c) = 1.0f;
    assemble_u_momentum(m);
    EXPECT_EQ(m.sys.sp(c), 0.0f);
    EXPECT_EQ(m.sys.su(c), 0.0f);
    EXPECT_NE(m.flow.pgrad_u(c), 0.0f);
}

TEST(Momentum, LevelRisesTowardsDryNeighbourToBalanceTheWind) {
    Model m;
    make_basin(m);
    const int c = cell_id(m, 3, 2);  // east face towards a land ghost
    const float tau = 1.0e-4f;
    m.flow.wstressx(c) = tau;
    assemble_u_momentum(m);
    const float pe = 0.0f + 1.0f * m.grid.fx(c, 2) * 10.0f * tau / 2.0f;
    EXPECT_FLOAT_EQ(m.flow.pgrad_u(c), pe * 10.0f);
    // The pressure force -h pgrad opposes the wind stress over the half cell to the face.
    EXPECT_FLOAT_EQ(m.sys.su(c), -2.0f * pe * 10.0f + tau * 100.0f);
    EXPECT_NEAR(m.sys.su(c), 0.5f * tau * 100.0f, 1.0e-9f);
}

TEST(Momentum, FaceTowardsRiverGhostExtrapolatesFromInside) {
    Model m;
    make_basin(m);
    const int c = cell_id(m, 1, 2);
    const int ghost = m.grid.nbcell(c, 4);
    m.grid.iriv_ghost(ghost) = 1;
    m.flow.wetflag(ghost) = 1;
    for (int i = 1; i <= m.grid.NCELLSD; ++i) m.flow.p(i) = 0.5f;
    m.flow.p(c) = 1.0f;
    m.flow.p(cell_id(m, 2, 2)) = 2.0f;
    m.flow.p(ghost) = 100.0f;  // never used
    assemble_u_momentum(m);
    const float fo = m.grid.fx(c, 2);
    const float pw = (1.0f + fo) * 1.0f - fo * 2.0f;
    const float pe = 0.5f * 2.0f + 0.5f * 1.0f;
    EXPECT_FLOAT_EQ(m.flow.pgrad_u(c), pe * 10.0f - pw * 10.0f);
}

TEST(Momentum, JointCellAddsEachEastFaceWithItsOwnLength) {
    Model m;
    make_basin(m);
    // The centre cell as a joint cell whose east side holds two faces of 4 m and 6 m, towards
    // the east cell and the north-east cell.
    const int c = cell_id(m, 2, 2);
    CellGrid& g = m.grid;
    g.nsimple = 0;
    g.njoint = 1;
    g.joint_cells.resize(1, c);
    g.ncface(c) = 5;
    g.nbcell(c, 5) = cell_id(m, 3, 3);
    g.face_side(c, 5) = 2;
    g.fx(c, 5) = 0.5f;
    g.ds(c, 2) = 4.0f;
    g.ds(c, 5) = 6.0f;
    for (int i = 1; i <= g.NCELLSD; ++i) m.flow.p(i) = 0.0f;
    m.flow.p(c) = 1.0f;
    m.flow.p(cell_id(m, 3, 2)) = 3.0f;
    m.flow.p(cell_id(m, 3, 3)) = 5.0f;
    m.flow.p(cell_id(m, 1, 2)) = -1.0f;
    assemble_u_momentum(m);
    EXPECT_FLOAT_EQ(m.flow.pgrad_u(c), 2.0f * 4.0f + 3.0f * 6.0f - 0.0f * 10.0f);
    assemble_v_momentum(m);
    const float pn = 0.5f * m.flow.p(cell_id(m, 2, 3)) + 0.5f;
    const float ps = 0.5f * m.flow.p(cell_id(m, 2, 1)) + 0.5f;
    EXPECT_FLOAT_EQ(m.flow.pgrad_v(c), pn * 10.0f - ps * 10.0f);
}

TEST(Momentum, WaveForcingAndWaveCurrentSpeedOnlyInCoupledRuns) {
    Model m;
    make_basin(m);
    const int c = cell_id(m, 2, 2);
    m.run.run_mode = RunMode::coupled;
    const int n = m.grid.NCELLSD;
    m.wave_cells.wavestrx_ramped.resize(n, 2.0e-4f);
    m.wave_cells.wavestry_ramped.resize(n, 0.0f);
    m.wave_cells.wavecur_speed.resize(n, 0.8f);
    m.flow.cb(c) = 0.003f;
    m.flow.uv(c) = 0.1f;
    assemble_u_momentum(m);
    const float a0 = 2.0f * 100.0f / 60.0f;
    EXPECT_FLOAT_EQ(m.sys.sp(c), -a0 - 0.003f * 0.8f * 100.0f);
    EXPECT_FLOAT_EQ(m.sys.su(c), 2.0e-4f * 100.0f);
}

TEST(VelocityBoundaries, DrySouthNeighbourGivesWallFrictionForUAndZeroVelocityForV) {
    Model m;
    make_basin(m);
    const int c = cell_id(m, 2, 1);
    m.flow.wallfric.fill(0.0002f);
    m.flow.u(c) = 0.5f;
    m.sys.acoef(c, 3) = 0.7f;
    apply_u_boundary_conditions(m);
    const float wf = m.flow.wallfric(c, 3);
    EXPECT_NE(wf, 0.0002f);
    EXPECT_FLOAT_EQ(m.sys.sp(c), -wf * 10.0f * 2.0f);
    EXPECT_EQ(m.sys.acoef(c, 3), 0.0f);

    m.sys.sp.fill(0.0f);
    m.sys.acoef(c, 3) = 0.7f;
    apply_v_boundary_conditions(m);
    EXPECT_FLOAT_EQ(m.sys.sp(c), -0.7f);
    EXPECT_EQ(m.sys.acoef(c, 3), 0.0f);
    EXPECT_EQ(m.flow.wallfric(c, 3), wf);  // the v equation leaves the south wall law alone
}

TEST(VelocityBoundaries, DryCellIsFixedAtZeroVelocity) {
    Model m;
    make_basin(m);
    const int c = cell_id(m, 2, 2);
    m.flow.wetflag(c) = 0;
    m.flow.u(c) = 0.3f;
    m.flow.v(c) = -0.2f;
    for (int k = 1; k <= 4; ++k) m.sys.acoef(c, k) = 1.0f;
    m.sys.su(c) = 5.0f;
    apply_u_boundary_conditions(m);
    EXPECT_EQ(m.flow.u(c), 0.0f);
    EXPECT_EQ(m.flow.v(c), 0.0f);
    EXPECT_EQ(m.sys.sp(c), -1.0f);
    EXPECT_EQ(m.sys.su(c), 0.0f);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(m.sys.acoef(c, k), 0.0f);
}

// One water-level string of kind `type` on the west face of cell (1, 2).
void make_wse_face(Model& m, int type) {
    make_basin(m);
    const int c = cell_id(m, 1, 2);
    BoundaryLists& bl = m.bnd_lists;
    bl.nwse = 1;
    bl.wse_ptr = {0, 1};
    bl.wse_cell.resize(1, c);
    bl.wse_face.resize(1, 4);
    bl.wse_side.resize(1, 4);
    m.bnd_series.wse_type.resize(1, type);
    m.bnd_series.wsecell_u.resize(1, 0.0f);
    m.bnd_series.wsecell_v.resize(1, 0.0f);
    const int gh = m.grid.nbcell(c, 4);
    m.flow.wetflag(gh) = 1;  // the open boundary's ghost carries water
    m.flow.h(gh) = 4.0f;
    m.sys.acoef(c, 4) = 0.6f;
}

struct WseCase {
    const char* what;
    int type;
    float u_cell;
    float wsecell_u;
    float expected_ghost_u;
    bool fixed;
    float fixed_value;
};

class WaterLevelFace : public ::testing::TestWithParam<WseCase> {};

TEST_P(WaterLevelFace, FixesTheGhostVelocityOnlyOnInflow) {
    const WseCase tc = GetParam();
    Model m;
    make_wse_face(m, tc.type);
    const int c = cell_id(m, 1, 2);
    const int gh = m.grid.nbcell(c, 4);
    m.flow.u(c) = tc.u_cell;
    m.flow.u(gh) = 0.2f;
    m.bnd_series.wsecell_u(1) = tc.wsecell_u;
    apply_u_boundary_conditions(m);
    EXPECT_FLOAT_EQ(m.flow.u(gh), tc.expected_ghost_u) << tc.what;
    EXPECT_EQ(m.sys.acoef(c, 4), 0.0f) << tc.what;
    EXPECT_FLOAT_EQ(m.sys.su(c), tc.fixed ? tc.fixed_value * 0.6f : 0.0f) << tc.what;
    EXPECT_FLOAT_EQ(m.sys.sp(c), tc.fixed ? -0.6f : 0.0f) << tc.what;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WaterLevelFace,
    ::testing::Values(WseCase{"series, inflow through the west face", 1, 0.5f, 0.0f, 0.25f, true,
                              0.25f},
                      WseCase{"series, outflow", 1, -0.5f, 0.0f, -0.25f, false, 0.0f},
                      WseCase{"prescribed velocity, inflow", 3, 0.5f, 0.3f, 0.225f, true, 0.3f},
                      WseCase{"prescribed velocity, outflow", 3, 0.5f, -0.3f, 0.225f, false, 0.0f}),
    testing::NameFromWords());

TEST(VelocityBoundaries, SouthWaterLevelFaceFixesVOnNorthwardInflowOnly) {
    for (float v_cell : {0.5f, -0.5f}) {
        Model m;
        make_basin(m);
        const int c = cell_id(m, 2, 1);
        BoundaryLists& bl = m.bnd_lists;
        bl.nwse = 1;
        bl.wse_ptr = {0, 1};
        bl.wse_cell.resize(1, c);
        bl.wse_face.resize(1, 3);
        bl.wse_side.resize(1, 3);
        m.bnd_series.wse_type.resize(1, 1);
        m.bnd_series.wsecell_u.resize(1, 0.0f);
        m.bnd_series.wsecell_v.resize(1, 0.0f);
        const int gh = m.grid.nbcell(c, 3);
        m.flow.wetflag(gh) = 1;
        m.flow.v(c) = v_cell;
        m.sys.acoef(c, 3) = 0.6f;
        apply_v_boundary_conditions(m);
        EXPECT_FLOAT_EQ(m.flow.v(gh), v_cell);
        EXPECT_EQ(m.sys.acoef(c, 3), 0.0f);
        EXPECT_FLOAT_EQ(m.sys.su(c), v_cell > 0.0f ? v_cell * 0.6f : 0.0f);
        // The u equation sees a face parallel to u: no exchange, nothing fixed.
        m.sys.su.fill(0.0f);
        m.sys.sp.fill(0.0f);
        m.sys.acoef(c, 3) = 0.6f;
        m.flow.u(c) = 0.5f;
        apply_u_boundary_conditions(m);
        EXPECT_EQ(m.sys.su(c), 0.0f);
        EXPECT_EQ(m.sys.sp(c), 0.0f);
        EXPECT_EQ(m.sys.acoef(c, 3), 0.0f);
    }
}

TEST(VelocityBoundaries, CrossShoreWithoutWavesIsZeroProfileAndExtrapolatedGhost) {
    Model m;
    make_basin(m);
    BoundaryLists& bl = m.bnd_lists;
    bl.nxsh = 1;
    bl.xsh_ptr = {0, 3};
    bl.xsh_cell.resize(3, 0);
    bl.xsh_face.resize(3, 4);
    bl.xsh_side.resize(3, 4);
    bl.xsh_u.resize(3, 0.7f);
    bl.xsh_v.resize(3, 0.7f);
    for (int j = 1; j <= 3; ++j) {
        const int c = cell_id(m, 1, j);
        bl.xsh_cell(j) = c;
        m.flow.u(c) = 0.4f;
        m.flow.h(m.grid.nbcell(c, 4)) = 1.0f;
    }
    apply_u_boundary_conditions(m);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(bl.xsh_u(j), 0.0f);
        EXPECT_FLOAT_EQ(m.flow.u(m.grid.nbcell(bl.xsh_cell(j), 4)), 0.8f);
    }
    EXPECT_EQ(bl.xsh_v(2), 0.7f);  // a west string belongs to the u equation
}

TEST(VelocityBoundaries, LongshoreCurrentBalancesForcingAndFriction) {
    Model m;
    make_basin(m);
    m.run.run_mode = RunMode::coupled;
    const int n = m.grid.NCELLSD;
    WaveFieldsOnCells& w = m.wave_cells;
    w.wavestrx_ramped.resize(n, 0.0f);
    w.wavestry_ramped.resize(n, 1.0e-3f);
    w.waveob.resize(n, 0.0f);
    BoundaryLists& bl = m.bnd_lists;
    bl.nxsh = 1;
    bl.xsh_ptr = {0, 3};
    bl.xsh_cell.resize(3, 0);
    bl.xsh_face.resize(3, 1);
    bl.xsh_side.resize(3, 1);
    bl.xsh_u.resize(3, 0.0f);
    bl.xsh_v.resize(3, 0.0f);
    for (int i = 1; i <= 3; ++i) bl.xsh_cell(i) = cell_id(m, i, 3);
    m.flow.cb.fill(0.0025f);
    m.flow.vis.fill(0.5f);
    // Uniform forcing, so mixing carries nothing: cb v |v| = F, v = sqrt(F / cb) = sqrt(0.4).
    for (int iter = 1; iter <= 30; ++iter) {
        m.clock.iter = iter;
        apply_v_boundary_conditions(m);
    }
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(bl.xsh_v(j), std::sqrt(0.4f), 1.0e-3f);
}

TEST(WallLaw, ViscousSublayerSettlesOnViscosityOverDistance) {
    Model m;
    make_basin(m);
    m.flow.wallfric(1, 1) = 0.0002f;
    iterate_wall_law(m, 0.01f, 1.0e-4f, 1, 1);
    EXPECT_FLOAT_EQ(m.flow.wallfric(1, 1), 1.0e-6f / 0.01f);
}

TEST(WallLaw, LogLayerSatisfiesTheLogLaw) {
    Model m;
    make_basin(m);
    m.flow.wallfric(1, 1) = 0.0002f;
    const float dist = 5.0f, speed = 0.5f;
    for (int call = 0; call < 10; ++call) iterate_wall_law(m, dist, speed, 1, 1);
    const float tau = m.flow.wallfric(1, 1);
    const float ustar = std::sqrt(tau * speed);
    const float yplus = dist * ustar / 1.0e-6f;
    EXPECT_NEAR(tau, 0.41f * ustar / std::log(8.432f * yplus), 0.002f * tau);
}

TEST(WallLaw, TakesTheViscosityOfWaterWhateverTheEddyViscosity) {
    // A constant eddy viscosity of 20 m2/s is the eddies' mixing, not the fluid's viscosity:
    // the wall still sees smooth-wall flow of water, in the log layer at this distance.
    Model m;
    make_basin(m);
    m.settings.viscos = 20.0f;
    m.flow.wallfric(1, 1) = 0.0002f;
    const float dist = 25.0f, speed = 0.8f;
    for (int call = 0; call < 10; ++call) iterate_wall_law(m, dist, speed, 1, 1);
    const float tau = m.flow.wallfric(1, 1);
    const float ustar = std::sqrt(tau * speed);
    const float yplus = dist * ustar / 1.0e-6f;
    EXPECT_NEAR(tau, 0.41f * ustar / std::log(8.432f * yplus), 0.002f * tau);
    EXPECT_LT(tau, 1.0e-3f);  // a fluid of 20 m2/s would give the laminar 20 / 25 = 0.8 m/s
}

struct StillWaterCase {
    const char* what;
    float dist;                      // m, cell centre to the wall
    float start_tau;                 // m/s, the face's wall-law value before the call
    float eddy_viscosity = 1.0e-6f;  // m2/s, EDDY_VISCOSITY_CONSTANT
};

void PrintTo(const StillWaterCase& c, std::ostream* os) {
    *os << c.what;
}

class WallLawAtRest : public ::testing::TestWithParam<StillWaterCase> {};

TEST_P(WallLawAtRest, NearZeroSpeedsGiveTheViscousValueSoTheStressVanishesWithTheSpeed) {
    // In the viscous sublayer ln(E y+) passes through 0 at y+ = 1/E; with tau = nu / dist that
    // is the speed nu / (dist E^2), a few 1e-10 m/s, which a still pool beside land reaches.
    // Speeds from 0 through that one, ulp by ulp about it, up to half the sublayer's bound
    // 11.63^2 nu / dist must all give the finite viscous value, whose stress tau speed goes to
    // 0 with the speed.
    // The viscous value is that of water whatever eddy viscosity the momentum equations take.
    const StillWaterCase& c = GetParam();
    Model m;
    make_basin(m);
    m.settings.viscos = c.eddy_viscosity;
    const float nu = 1.0e-6f, elog = 8.432f;
    const float viscous = nu / c.dist;
    std::vector<float> speeds = {0.0f, 1.0e-38f, 1.0e-30f, 1.0e-20f, 1.0e-12f};
    const float critical = nu / (c.dist * elog * elog);
    float up = critical, down = critical;
    for (int k = 0; k < 4096; ++k) {
        speeds.push_back(up);
        speeds.push_back(down);
        up = std::nextafter(up, 1.0f);
        down = std::nextafter(down, 0.0f);
    }
    const float sublayer_speed = 11.63f * 11.63f * nu / c.dist;
    for (float s = 1.0e-15f; s < 0.5f * sublayer_speed; s *= 1.01f) speeds.push_back(s);
    int wrong = 0;
    float first_wrong = -1.0f, its_tau = 0.0f;
    for (const float speed : speeds) {
        m.flow.wallfric(1, 1) = c.start_tau;
        iterate_wall_law(m, c.dist, speed, 1, 1);
        const float tau = m.flow.wallfric(1, 1);
        if (tau != viscous) {
            if (wrong++ == 0) {
                first_wrong = speed;
                its_tau = tau;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << c.what << ": of " << speeds.size() << " speeds; first " << first_wrong
                        << " m/s gave " << its_tau << " m/s, not " << viscous;
}

INSTANTIATE_TEST_SUITE_P(
    StillWater, WallLawAtRest,
    ::testing::Values(
        StillWaterCase{"10 m cells from the viscous value", 5.0f, 1.0e-6f / 5.0f},
        StillWaterCase{"50 m cells from the viscous value", 25.0f, 1.0e-6f / 25.0f},
        StillWaterCase{"50 m cells from the start value", 25.0f, 0.0002f},
        StillWaterCase{"500 m cells from the viscous value", 250.0f, 1.0e-6f / 250.0f},
        StillWaterCase{"500 m cells from a log layer value", 250.0f, 0.002f},
        StillWaterCase{"50 m cells, eddy viscosity 20 m2/s", 25.0f, 1.0e-6f / 25.0f, 20.0f}),
    testing::NameFromWords());

TEST(WallLaw, StillPoolBesideLandKeepsAFiniteWallFriction) {
    // The pool on a tidal flat whose wall friction became NaN: 50 m cells, u = 5.626e-10 m/s,
    // the face at the viscous value; E y+ rounds to exactly 1 there.
    Model m;
    make_basin(m);
    m.flow.wallfric(1, 1) = 0x1.5798eep-25f;
    iterate_wall_law(m, 25.0f, 0x1.354abcp-31f, 1, 1);
    EXPECT_EQ(m.flow.wallfric(1, 1), 1.0e-6f / 25.0f);
}

}  // namespace
}  // namespace zan
