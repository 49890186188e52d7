// Eddy viscosity: the six turbulence models on hand-built velocity fields, the wave-breaking
// mixing of coupled runs, the repairs next to dry cells and boundaries, and the face values.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/eddy_viscosity.h"
#include "flow/physics_state.h"

namespace zan {
namespace {

using testing::build_still_basin;
using testing::make_edge_string;

// 5 x 5 cells of 10 m, depth 2 m, with u = a y (a shear flow) on every cell, ghosts included,
// so that the centre cell 13 sees du/dy = a exactly and no boundary repair.
void build_shear_flow(Model& m, float a) {
    build_still_basin(m, 5, 5, 10.0f, 10.0f, 2.0f);
    for (int c = 1; c <= m.grid.NCELLSD; ++c) m.flow.u(c) = a * m.grid.y(c);
}

TEST(EddyViscosity, ConstantModelGivesTheMolecularValueEverywhere) {
    Model m;
    build_shear_flow(m, 0.01f);
    m.settings.turbul = TurbulenceModel::constant;
    compute_eddy_viscosity(m);
    for (int c = 1; c <= m.grid.NCELLSD; ++c) EXPECT_FLOAT_EQ(m.flow.vis(c), 1.0e-6f);
    for (int c = 1; c <= m.grid.NCELLS; ++c)
        for (int k = 1; k <= 4; ++k) {
            EXPECT_FLOAT_EQ(m.flow.visface(c, k), 1.0e-6f);
            EXPECT_FLOAT_EQ(m.flow.difface(c, k), 1.0e-6f);
        }
}

TEST(EddyViscosity, EachModelMatchesItsFormulaInAShearFlow) {
    const float a = 0.004f;  // 1/s
    struct Case {
        TurbulenceModel model;
        const char* name;
    };
    const Case cases[] = {{TurbulenceModel::falconer, "FALCONER"},
                          {TurbulenceModel::parabolic, "PARABOLIC"},
                          {TurbulenceModel::subgrid_wu, "SUBGRID-WU"},
                          {TurbulenceModel::mixing_length, "MIXING-LENGTH"},
                          {TurbulenceModel::subgrid, "SUBGRID"}};
    for (const Case& cs : cases) {
        Model m;
        build_shear_flow(m, a);
        m.settings.turbul = cs.model;
        compute_eddy_viscosity(m);
        const int c = 13;
        const double h = 2.0, u = a * m.grid.y(c);
        const double cb = 9.81 * 0.025 * 0.025 / std::pow(h, 0.3333);
        const double ustar = std::sqrt(cb * u * u + 1e-15);
        const double cbot = 0.0667, chor = 0.2, viscos = 1e-6, area = 100.0;
        const double s2 = a * a;  // S^2 = (du/dy)^2
        double expected = 0;
        switch (cs.model) {
            case TurbulenceModel::falconer:
                expected = cbot * cb * std::fabs(u) * h + viscos;
                break;
            case TurbulenceModel::parabolic:
                expected = cbot * ustar * h + viscos;
                break;
            case TurbulenceModel::subgrid_wu:
                expected = std::sqrt(std::pow(chor * ustar * h, 2) +
                                     std::pow(cbot * cbot * area, 2) * s2) +
                           viscos;
                break;
            case TurbulenceModel::mixing_length: {
                // dist_dry is far (1e8 m): lm = kappa * EDDY_VISCOSITY_HORIZ * h.
                const double lm = 0.41 * chor * h;
                expected = std::sqrt(std::pow(cbot * ustar * h, 2) + std::pow(lm, 4) * s2) + viscos;
                break;
            }
            default:
                expected = cbot * ustar * h + chor * area * std::sqrt(0.5 * s2) + viscos;
                break;
        }
        EXPECT_NEAR(m.flow.vis(c), expected, 1e-5 * expected) << cs.name;
    }
}

TEST(EddyViscosity, MixingLengthIsLimitedByTheDistanceToDryCells) {
    Model m;
    build_shear_flow(m, 0.004f);
    m.settings.turbul = TurbulenceModel::mixing_length;
    m.flow.dist_dry(13) = 0.05f;  // below 0.2 h = 0.4 m
    compute_eddy_viscosity(m);
    const double h = 2.0, u = 0.004 * m.grid.y(13);
    const double ustar = std::sqrt(9.81 * 0.025 * 0.025 / std::pow(h, 0.3333) * u * u + 1e-15);
    const double lm = 0.41 * 0.05;
    const double expected =
        std::sqrt(std::pow(0.0667 * ustar * h, 2) + std::pow(lm, 4) * 0.004 * 0.004) + 1e-6;
    EXPECT_NEAR(m.flow.vis(13), expected, 1e-5 * expected);
}

TEST(EddyViscosity, SubgridInStillWaterAddsOnlyTheSmallestBedTerm) {
    Model m;
    build_still_basin(m, 5, 5, 10.0f, 10.0f, 2.0f);
    compute_eddy_viscosity(m);
    const float expected = 0.0667f * std::sqrt(1.0e-15f) * 2.0f + 1.0e-6f;
    for (int c = 1; c <= m.grid.NCELLS; ++c) EXPECT_NEAR(m.flow.vis(c), expected, 1e-12f) << c;
}

TEST(EddyViscosity, BreakingWavesAddMixingUpToTheCap) {
    struct Case {
        TurbulenceModel model;
        float wavebreak, waveh, waveob, wavediss, hs_input, h;
        float added;  // expected wave term, m2/s
    };
    const Case cases[] = {
        // SUBGRID, breaking: 0.5 * 0.5 * (0.5 * 0.5 * sqrt(9.81 * 1) / 1).
        {TurbulenceModel::subgrid, 0.8f, 0.5f, 0.3f, 0.0f, 0.0f, 1.0f, 0.195756f},
        // SUBGRID, not breaking: the orbital velocity is the scale, 0.5 * 0.5 * 0.3.
        {TurbulenceModel::subgrid, 0.2f, 0.5f, 0.3f, 0.0f, 0.0f, 1.0f, 0.075f},
        // PARABOLIC: |8|^0.3333 * 0.5 * max(1.0, 0.5) * min(2 * 1.0 / 4, 1).
        {TurbulenceModel::parabolic, 0.8f, 0.5f, 0.3f, -8.0f, 1.0f, 4.0f,
         std::pow(8.0f, 0.3333f) * 0.25f},
    };
    for (const Case& cs : cases) {
        Model base;
        build_still_basin(base, 5, 5, 10.0f, 10.0f, cs.h);
        base.settings.turbul = cs.model;
        compute_eddy_viscosity(base);

        // The same fields on every cell; the centre cell 13 has no dry or ghost neighbour.
        Model m;
        build_still_basin(m, 5, 5, 10.0f, 10.0f, cs.h);
        m.settings.turbul = cs.model;
        m.run.run_mode = RunMode::coupled;
        WaveFieldsOnCells& w = m.wave_cells;
        const int nd = m.grid.NCELLSD;
        w.waveh.resize(nd, cs.waveh);
        w.waveob.resize(nd, cs.waveob);
        w.wavebreak.resize(nd, cs.wavebreak);
        w.wavediss.resize(nd, cs.wavediss);
        w.wavecur_speed.resize(nd, 0.0f);
        m.wave_case.hs_input = cs.hs_input;
        compute_eddy_viscosity(m);
        EXPECT_NEAR(m.flow.vis(13) - base.flow.vis(13), cs.added, 1e-5f);

        w.waveh.fill(200.0f);
        w.waveob.fill(200.0f);
        compute_eddy_viscosity(m);
        EXPECT_EQ(m.flow.vis(13), 20.0f);
    }
}

TEST(EddyViscosity, CellBesideADryCellTakesItsFarSideNeighbourValue) {
    // 4 x 3 cells, the east column dry. Cell 7 (column 3, row 2) has its only dry neighbour
    // (cell 8) to the east and one west neighbour (cell 6).
    Model m;
    build_still_basin(m, 4, 3, 10.0f, 10.0f, 2.0f);
    m.settings.turbul = TurbulenceModel::falconer;
    for (int c : {4, 8, 12}) m.flow.wetflag(c) = 0;
    for (int c = 1; c <= m.grid.NCELLSD; ++c) m.flow.u(c) = 0.1f;
    m.flow.u(6) = 1.0f;
    compute_eddy_viscosity(m);
    const double cb = 9.81 * 0.025 * 0.025 / std::pow(2.0, 0.3333);
    const double vis6 = 0.0667 * cb * 1.0 * 2.0 + 1e-6;
    EXPECT_NEAR(m.flow.vis(6), vis6, 1e-5 * vis6);
    EXPECT_NEAR(m.flow.vis(7), vis6, 1e-5 * vis6);
    EXPECT_NEAR(m.flow.vis(8), vis6, 1e-5 * vis6);
    // The face toward the dry cell takes the cell's own depth and viscosity.
    m.flow.h(8) = 0.5f;
    compute_eddy_viscosity(m);
    EXPECT_EQ(m.flow.hface(7, 2), m.flow.h(7));
    EXPECT_EQ(m.flow.visface(7, 2), m.flow.vis(7));
}

TEST(EddyViscosity, NarrowWetCellTakesTheMeanOfItsWetNeighbours) {
    Model m;
    build_still_basin(m, 5, 5, 10.0f, 10.0f, 2.0f);
    m.settings.turbul = TurbulenceModel::falconer;
    for (int c = 1; c <= m.grid.NCELLSD; ++c) m.flow.u(c) = 0.5f;
    m.flow.u(13) = 2.0f;
    m.flow.iwet2dry(13) = 1;
    compute_eddy_viscosity(m);
    const double cb = 9.81 * 0.025 * 0.025 / std::pow(2.0, 0.3333);
    const double around = 0.0667 * cb * 0.5 * 2.0 + 1e-6;
    EXPECT_NEAR(m.flow.vis(13), around, 1e-5 * around);
}

TEST(EddyViscosity, WaterLevelGhostCarriesItsCellViscosity) {
    // The string lies on the north edge: in the corner cells the west or east land face comes
    // after the north face, so the dry-face repair leaves the cell a value other than the one it
    // gave the water-level ghost, and only the copy into the ghosts makes them equal.
    Model m;
    build_shear_flow(m, 0.004f);
    make_edge_string(m, 1, 'W');
    m.settings.turbul = TurbulenceModel::parabolic;
    compute_eddy_viscosity(m);
    for (int e = 1; e <= m.bnd_lists.wse_ptr.back(); ++e) {
        const int c = m.bnd_lists.wse_cell(e);
        EXPECT_EQ(m.flow.vis(m.grid.nbcell(c, 1)), m.flow.vis(c)) << c;
    }
    // A land ghost of a wet cell carries the value the dry-face repair gave it: the cell's.
    const int c = 3;  // south edge, south face is land
    EXPECT_EQ(m.flow.vis(m.grid.nbcell(c, 3)), m.flow.vis(c));
}

}  // namespace
}  // namespace zan
