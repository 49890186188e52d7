// Bed shear stress: Manning friction coefficient, stress and shear velocity, with and without the
// wave orbital velocity of a coupled run.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/bed_shear.h"
#include "flow/physics_state.h"

namespace zan {
namespace {

using testing::build_still_basin;

// Sizes the wave fields to NCELLSD, ghosts included, with zeros, since a coupled compute_bed_shear
// reads waveob and writes wavecur_speed on those cells.
void make_coupled(Model& m) {
    m.run.run_mode = RunMode::coupled;
    m.wave_cells.waveob.resize(m.grid.NCELLSD, 0.0f);
    m.wave_cells.wavecur_speed.resize(m.grid.NCELLSD, 0.0f);
}

TEST(BedShear, ManningCoefficientOfOneMetreDepth) {
    Model m;
    build_still_basin(m, 2, 1, 10.0f, 10.0f, 1.0f);
    compute_bed_shear(m);
    // The expected value is 9.81 * 0.025^2 / 1^0.3333 = 0.00613125, the coefficient at 1 m depth
    // with a Manning n of 0.025.
    for (int c = 1; c <= m.grid.NCELLSD; ++c) EXPECT_NEAR(m.flow.cb(c), 0.00613125f, 1e-8f);
}

TEST(BedShear, StressFollowsTheQuadraticLaw) {
    struct Case {
        float u, v, h, n;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 0.025f}, {0.3f, -0.4f, 4.0f, 0.03f}, {-0.2f, 0.1f, 0.5f, 0.02f}};
    for (const Case& cs : cases) {
        Model m;
        build_still_basin(m, 1, 1, 10.0f, 10.0f, cs.h);
        m.flow.u(1) = cs.u;
        m.flow.v(1) = cs.v;
        m.grid.cmann(1) = cs.n;
        compute_bed_shear(m);
        // The exponent 0.3333 rather than 1/3 is the one the expected values are built on.
        const double cb = 9.81 * cs.n * cs.n / std::pow(cs.h, 0.3333);
        const double u2 = cs.u * cs.u + cs.v * cs.v;
        EXPECT_NEAR(m.flow.cb(1), cb, 1e-6 * cb);
        EXPECT_NEAR(m.flow.uv(1), std::sqrt(u2), 1e-6);
        // Stress uses a water density of 1025 kg/m3: for u = 1, h = 1, n = 0.025 that is 1025 *
        // 0.00613125 = 6.28 N/m2.
        EXPECT_NEAR(m.flow.taub(1), 1025.0 * cb * u2, 1e-5 * 1025.0 * cb * u2);
        EXPECT_NEAR(m.flow.ustar(1), std::sqrt(cb * u2), 1e-5 * std::sqrt(cb * u2));
    }
}

TEST(BedShear, StillWaterHasNoStressAndTheSmallestShearVelocity) {
    Model m;
    build_still_basin(m, 2, 2, 10.0f, 10.0f, 2.0f);
    compute_bed_shear(m);
    for (int c = 1; c <= m.grid.NCELLSD; ++c) {
        EXPECT_EQ(m.flow.uv(c), 0.0f);
        EXPECT_EQ(m.flow.taub(c), 0.0f);
        // The shear velocity is sqrt(cb u^2 + 1e-15), so it never reaches zero.
        EXPECT_FLOAT_EQ(m.flow.ustar(c), std::sqrt(1.0e-15f));
    }
}

TEST(BedShear, DryCellKeepsFrictionAndSpeedButHasNoStress) {
    Model m;
    build_still_basin(m, 2, 1, 10.0f, 10.0f, 1.0f);
    // A dry cell still gets cb and uv from its velocity, but its stress is 0 and its shear
    // velocity is the floor.
    m.flow.wetflag(2) = 0;
    m.flow.u(2) = 0.5f;
    compute_bed_shear(m);
    EXPECT_NEAR(m.flow.cb(2), 0.00613125f, 1e-8f);
    EXPECT_FLOAT_EQ(m.flow.uv(2), 0.5f);
    EXPECT_EQ(m.flow.taub(2), 0.0f);
    EXPECT_FLOAT_EQ(m.flow.ustar(2), std::sqrt(1.0e-15f));
}

TEST(BedShear, CoupledRunAddsTheOrbitalVelocityToTheSpeed) {
    Model m;
    build_still_basin(m, 1, 1, 10.0f, 10.0f, 1.0f);
    make_coupled(m);
    m.wave_cells.waveob(1) = 0.4f;
    compute_bed_shear(m);
    // Still water: the combined speed is sqrt(0.5) waveob, the stress stays 0 since |U| = 0.
    EXPECT_FLOAT_EQ(m.wave_cells.wavecur_speed(1), std::sqrt(0.5f) * 0.4f);
    EXPECT_EQ(m.flow.taub(1), 0.0f);

    m.flow.u(1) = 0.3f;
    compute_bed_shear(m);
    // The combined speed is sqrt(u^2 + 0.5 waveob^2) = sqrt(0.17), about 0.412 m/s, and the stress
    // is rho cb |U| times that speed, about 0.78 N/m2.
    const float speed = std::sqrt(0.09f + 0.5f * 0.16f);
    EXPECT_FLOAT_EQ(m.wave_cells.wavecur_speed(1), speed);
    EXPECT_NEAR(m.flow.taub(1), 1025.0f * 0.00613125f * 0.3f * speed, 1e-5f);
}

TEST(BedShear, ZeroWaveFrictionCoefficientGivesTheUncoupledStress) {
    Model flow_only;
    build_still_basin(flow_only, 1, 1, 10.0f, 10.0f, 1.5f);
    flow_only.flow.u(1) = 0.7f;
    flow_only.flow.v(1) = 0.2f;
    compute_bed_shear(flow_only);

    Model coupled;
    build_still_basin(coupled, 1, 1, 10.0f, 10.0f, 1.5f);
    make_coupled(coupled);
    // A zero wave friction coefficient takes the orbital term out, so even waveob 0.9 leaves the
    // stress of the flow-only run.
    coupled.settings.wave_bottom_friction_coef = 0.0f;
    coupled.wave_cells.waveob(1) = 0.9f;
    coupled.flow.u(1) = 0.7f;
    coupled.flow.v(1) = 0.2f;
    compute_bed_shear(coupled);
    EXPECT_FLOAT_EQ(coupled.flow.taub(1), flow_only.flow.taub(1));
}

}  // namespace
}  // namespace zan
