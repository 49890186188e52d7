// Pressure-correction equation: momentum-interpolated face fluxes and coefficients, the mass
// imbalance, dry cells, water-level and cross-shore faces (Coriolis test on |f|), and one full
// correction restoring continuity.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "flow/face_fluxes.h"
#include "flow/physics_state.h"
#include "flow/pressure_correction.h"
#include "flow/solve_transport.h"

namespace zan {
namespace {

using testing::build_still_basin;
using testing::make_edge_string;

// Momentum coefficients as a solved u/v equation would leave them.
void set_momentum_coefficients(Model& m, float dap, float dsum) {
    for (int c = 1; c <= m.grid.NCELLSD; ++c) {
        m.flow.dapu(c) = dap;
        m.flow.dapv(c) = dap;
        m.flow.dsumu(c) = dsum;
        m.flow.dsumv(c) = dsum;
    }
}

TEST(PressureCorrection, FaceFluxIsThePseudoVelocityPlusThePressureDifference) {
    // Two cells side by side (1 west, 2 east), 10 m x 10 m, depth 2 m.
    Model m;
    build_still_basin(m, 2, 1, 10.0f, 10.0f, 2.0f);
    set_momentum_coefficients(m, 0.01f, 0.5f);
    m.flow.u(1) = 0.5f;
    m.flow.u(2) = 0.5f;
    assemble_pressure_correction(m);
    // s hf u = 10 * 2 * 0.5; coefficient hf s D s hf / (1 - 0.5) = 2 * 10 * 0.01 * 10 * 2 / 0.5.
    EXPECT_FLOAT_EQ(m.flow.flux(2, 4), 10.0f);
    EXPECT_FLOAT_EQ(m.flow.flux(1, 2), 10.0f);
    EXPECT_FLOAT_EQ(m.sys.acoef(2, 4), 8.0f);
    EXPECT_FLOAT_EQ(m.sys.acoef(1, 2), 8.0f);

    // A higher level in the west cell adds D (s hf)^2 (p(1) - p(2)) toward the east; the cells'
    // own pressure force (pgrad) is taken out of their velocities.
    m.flow.p(1) = 0.02f;
    m.flow.pgrad_u(1) = 0.3f;
    m.flow.pgrad_u(2) = -0.1f;
    assemble_pressure_correction(m);
    const float pseudo = 0.5f * (0.5f + 0.01f * 2.0f * 0.3f) + 0.5f * (0.5f + 0.01f * 2.0f * -0.1f);
    const float expected = 10.0f * 2.0f * pseudo + 0.01f * 400.0f * 0.02f;
    EXPECT_NEAR(m.flow.flux(2, 4), expected, 1e-5f);
    EXPECT_EQ(m.flow.flux(1, 2), m.flow.flux(2, 4));
}

TEST(PressureCorrection, MassImbalanceIsStorageChangePlusOutflow) {
    Model m;
    build_still_basin(m, 3, 1, 10.0f, 10.0f, 2.0f);
    m.flow.flux(2, 2) = 3.0f;  // out through the east face
    m.flow.flux(2, 4) = 1.0f;  // in through the west face
    m.flow.p(2) = 0.1f;
    m.flow.p_old(2) = 0.05f;
    add_mass_imbalance_source(m);
    const float c = 100.0f / (9.81f * 60.0f);
    EXPECT_FLOAT_EQ(m.sys.sp(2), -c);
    EXPECT_FLOAT_EQ(m.sys.su(2), -(2.0f + 0.05f * c));
    m.flow.wetflag(2) = 0;
    add_mass_imbalance_source(m);
    EXPECT_EQ(m.sys.sp(2), 0.0f);
    EXPECT_EQ(m.sys.su(2), 0.0f);
}

TEST(PressureCorrection, CellThatWetsStartsFromTheWaterItHeld) {
    // Cell 2 was dry and holds 1 cm of water; it was given the level of its wet neighbours
    // (p_old) while dry. In the step in which it wets, its storage change is counted from the
    // water it held; a cell that was wet before counts from p_old.
    for (int was_wet : {0, 1}) {
        SCOPED_TRACE(was_wet);
        Model m;
        build_still_basin(m, 3, 1, 10.0f, 10.0f, 2.0f);
        m.grid.zb(2) = 0.3f;
        m.flow.h_held(2) = 0.01f;
        m.flow.wetflag_old(2) = was_wet;
        m.flow.p(2) = 9.81f * 0.33f;
        m.flow.p_old(2) = 9.81f * 0.36f;
        add_mass_imbalance_source(m);
        const float c = 100.0f / (9.81f * 60.0f);
        const float p_start = was_wet ? m.flow.p_old(2) : 9.81f * (0.3f + 0.01f);
        EXPECT_FLOAT_EQ(m.sys.sp(2), -c);
        EXPECT_FLOAT_EQ(m.sys.su(2), -(m.flow.p(2) - p_start) * c);
    }
}

TEST(PressureCorrection, FaceToADryCellCarriesNoFluxOrCorrection) {
    // 3 x 1 cells of 10 m (x) by 20 m (y), cells 2 and 3 dry. Cell 2 has a wet neighbour, so its
    // weights are the neighbours' wet flags (1 west, 0 east), not ds / dist_nb = 2; cell 3 has
    // none and takes ds / dist_nb toward cell 2.
    Model m;
    build_still_basin(m, 3, 1, 10.0f, 20.0f, 2.0f);
    set_momentum_coefficients(m, 0.01f, 0.5f);
    m.flow.wetflag(2) = 0;
    m.flow.wetflag(3) = 0;
    for (int c = 1; c <= 3; ++c) m.flow.u(c) = 0.4f;
    assemble_pressure_correction(m);
    add_mass_imbalance_source(m);
    apply_pressure_correction_boundaries(m);
    EXPECT_EQ(m.flow.flux(1, 2), 0.0f);
    EXPECT_EQ(m.flow.flux(2, 4), 0.0f);
    EXPECT_EQ(m.sys.acoef(1, 2), 0.0f);
    EXPECT_EQ(m.sys.acoef(2, 4), 1.0f);  // the wet flag of its wet neighbour
    for (int k : {1, 2, 3}) EXPECT_EQ(m.sys.acoef(2, k), 0.0f) << k;
    EXPECT_FLOAT_EQ(m.sys.acoef(3, 4), 2.0f);
    for (int k : {1, 2, 3}) EXPECT_EQ(m.sys.acoef(3, k), 0.0f) << k;
}

TEST(PressureCorrection, DryCellAmongDryCellsFollowsTheirLengthWeightedMean) {
    // 3 x 3 cells of 10 m (x) by 20 m (y), all dry: the centre's weights are ds / dist_nb,
    // 10/20 to north and south and 20/10 to east and west.
    Model m;
    build_still_basin(m, 3, 3, 10.0f, 20.0f, 2.0f);
    for (int c = 1; c <= m.grid.NCELLS; ++c) m.flow.wetflag(c) = 0;
    const float pn = 1.0f, pe = 2.0f, ps = 3.0f, pw = 4.0f, pc = 0.5f;
    m.flow.p(8) = pn;
    m.flow.p(6) = pe;
    m.flow.p(2) = ps;
    m.flow.p(4) = pw;
    m.flow.p(5) = pc;
    apply_pressure_correction_boundaries(m);
    EXPECT_FLOAT_EQ(m.sys.acoef(5, 1), 0.5f);
    EXPECT_FLOAT_EQ(m.sys.acoef(5, 2), 2.0f);
    EXPECT_FLOAT_EQ(m.sys.su(5), 0.5f * (pn + ps) + 2.0f * (pe + pw) - 5.0f * pc);
    EXPECT_EQ(m.sys.sp(5), 0.0f);
}

TEST(PressureCorrection, IsolatedDryCellIsReportedAndTheRunGoesOn) {
    Model m;
    build_still_basin(m, 1, 1, 10.0f, 10.0f, 2.0f);
    m.flow.wetflag(1) = 0;
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            if (!std::freopen("/dev/null", "r", stdin)) std::abort();
            apply_pressure_correction_boundaries(m);
            std::exit(m.sys.su(1) == 0.0f ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "^ ap= 0\\.0at node 1\n");
}

TEST(PressureCorrection, WaterLevelFaceHoldsTheStringLevelThroughTheOppositeFace) {
    // 3 x 1 cells with a water-level string on the west edge at 0.5 m.
    Model m;
    build_still_basin(m, 3, 1, 10.0f, 10.0f, 2.0f);
    make_edge_string(m, 4, 'W', 0.5f);
    set_momentum_coefficients(m, 0.01f, 0.5f);
    assemble_pressure_correction(m);
    add_mass_imbalance_source(m);
    const float east = m.sys.acoef(1, 2);
    const float su0 = m.sys.su(1);
    const float sp0 = m.sys.sp(1);
    const int ghost = m.grid.nbcell(1, 4);
    m.flow.p(ghost) = 0.1f;
    apply_pressure_correction_boundaries(m);
    const float a_level = 9.81f * 0.5f - 0.1f;
    EXPECT_FLOAT_EQ(m.flow.pp(ghost), a_level);
    EXPECT_FLOAT_EQ(m.sys.su(1), su0 + east * a_level);
    EXPECT_FLOAT_EQ(m.sys.sp(1), sp0 - east);
    EXPECT_EQ(m.sys.acoef(1, 4), 0.0f);
    // Land ghosts get no correction.
    EXPECT_EQ(m.flow.pp(m.grid.nbcell(1, 1)), 0.0f);
}

TEST(PressureCorrection, CrossShoreFacesHoldTheSetupProfileOnlyWithCoriolis) {
    // 3 x 3 cells; a water-level string on the west edge and a cross-shore string on the south
    // edge (cells 1, 2, 3), joined to it. A wind stress along x builds the set-up profile
    // d(eta)/dx = tau / (g h).
    struct Case {
        float fcoriolis;
        bool holds;
    };
    const Case cases[] = {{0.0f, false}, {5.0e-7f, false}, {1.0e-4f, true}, {-1.0e-4f, true}};
    for (const Case& cs : cases) {
        Model m;
        build_still_basin(m, 3, 3, 10.0f, 10.0f, 2.0f);
        make_edge_string(m, 4, 'W', 0.3f);
        make_edge_string(m, 3, 'X');
        m.settings.fcoriolis = cs.fcoriolis;
        set_momentum_coefficients(m, 0.01f, 0.5f);
        for (int c = 1; c <= m.grid.NCELLS; ++c) m.flow.wstressx(c) = 1.0e-4f;
        assemble_pressure_correction(m);
        add_mass_imbalance_source(m);
        const float north = m.sys.acoef(3, 1);
        const float su3 = m.sys.su(3);
        apply_pressure_correction_boundaries(m);
        const int ghost3 = m.grid.nbcell(3, 3);
        for (int c : {1, 2, 3}) EXPECT_EQ(m.sys.acoef(c, 3), 0.0f);
        if (!cs.holds) {
            EXPECT_EQ(m.flow.pp(ghost3), 0.0f) << cs.fcoriolis;
            EXPECT_EQ(m.sys.su(3), su3) << cs.fcoriolis;
            continue;
        }
        const float slope = 1.0e-4f / (9.81f * 2.0f);
        EXPECT_FLOAT_EQ(m.bnd_lists.xsh_eta(1), 0.3f) << cs.fcoriolis;
        EXPECT_NEAR(m.bnd_lists.xsh_eta(3), 0.3f + 20.0f * slope, 1e-7f) << cs.fcoriolis;
        const float a_level = 9.81f * m.bnd_lists.xsh_eta(3);
        EXPECT_FLOAT_EQ(m.flow.pp(ghost3), a_level) << cs.fcoriolis;
        EXPECT_FLOAT_EQ(m.sys.su(3), su3 + north * a_level) << cs.fcoriolis;
    }
}

class OneCorrection : public ::testing::TestWithParam<bool> {};

TEST_P(OneCorrection, RestoresContinuity) {
    // A closed basin with a divergent velocity field: after one solved correction every cell's
    // storage change balances its net outflow. The telescoping grid brings joint cells of five
    // and six faces.
    const bool telescoping = GetParam();
    Model m;
    if (telescoping) {
        testing::build_still_telescoping_basin(m, 5, 4, 10.0f, {{2, 2}, {3, 2}, {4, 3}}, 3.0f);
        ASSERT_GT(m.grid.njoint, 0);
    } else {
        build_still_basin(m, 6, 5, 20.0f, 20.0f, 3.0f);
    }
    set_momentum_coefficients(m, 0.002f, 0.6f);
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        m.flow.u(c) = 0.1f * std::sin(0.7f * static_cast<float>(c));
        m.flow.v(c) = 0.05f * std::cos(1.3f * static_cast<float>(c));
    }
    m.sys.nsolv = MatrixSolver::gauss_seidel;
    m.sys.nsweep[1] = 2000;
    m.sys.relax[1] = 1.0f;
    assemble_pressure_correction(m);
    add_mass_imbalance_source(m);
    apply_pressure_correction_boundaries(m);
    solve_transport_equation(m, m.flow.pp, 1);
    correct_velocity_and_pressure(m);

    const CellGrid& g = m.grid;
    double worst = 0, scale = 0;
    for (int i = 1; i <= g.NCELLS; ++i) {
        double net = 0;
        for (int k = 1; k <= g.ncface(i); ++k)
            net += (g.face_side(i, k) <= 2 ? 1.0 : -1.0) * m.flow.flux(i, k);
        const double storage = g.area(i) * (m.flow.p(i) - m.flow.p_old(i)) / (9.81 * 60.0);
        worst = std::max(worst, std::fabs(storage + net));
        scale = std::max(scale, std::fabs(net));
    }
    EXPECT_GT(scale, 0.1);
    EXPECT_LT(worst, 1e-3 * scale);
    // The whole basin keeps its volume: the level changes add up to zero.
    double dvol = 0;
    for (int i = 1; i <= g.NCELLS; ++i) dvol += g.area(i) * m.flow.p(i) / 9.81;
    EXPECT_NEAR(dvol, 0.0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Grids, OneCorrection, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Telescoping" : "Cartesian");
                         });

}  // namespace
}  // namespace zan
