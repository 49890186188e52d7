// Convection schemes: face coefficients for known fluxes and conductances, the HLPA deferred
// correction, and the masking of the sediment equation.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/convection_schemes.h"
#include "flow/flow_fixture.h"
#include "support/case_names.h"
#include "support/cell_grid_builders.h"

namespace zan {
namespace {

using testing::cell_id;

// A row of 5 x 1 cells of 10 m, conductance D = difface * hface * dgeo = 0.1 * 2 * 1 = 0.2.
void make_row(Model& m) {
    testing::set_run_constants(m);
    testing::build_test_grid(m, 5, 1, {10.0f}, {10.0f}, -2.0f);
    m.flow.difface.fill(0.1f);
    m.flow.hface.fill(2.0f);
    m.flow.flux.fill(0.0f);
    // Seven in every coefficient and source stands for a stale value: a test that reads 7 back
    // knows the assembly left that slot untouched, and one that expects 0 knows it was reset.
    m.sys.acoef.fill(7.0f);
    m.sys.su.fill(7.0f);
    m.sys.sp.fill(7.0f);
}

// The conductance the assembly should give each face of make_row's row, 0.1 * 2 * 1 = 0.2, worked
// out in float so EXPECT_FLOAT_EQ compares like with like.
constexpr float kD = 0.1f * 2.0f * 1.0f;

// With no flux, each of the three schemes must fall back to pure diffusion: kD in all four slots,
// and sp and su cleared from the 7 that make_row left.
TEST(ConvectionSchemes, ZeroFluxGivesDiffusionInEveryScheme) {
    for (AdvectionScheme scheme :
         {AdvectionScheme::hybrid, AdvectionScheme::exponential, AdvectionScheme::hlpa}) {
        Model m;
        make_row(m);
        Array1<float> phi(m.grid.NCELLSD, 0.0f);
        // phi = c * c is not constant, so HLPA would leave a nonzero su here if it corrected faces
        // that carry no flux.
        for (int c = 1; c <= m.grid.NCELLSD; ++c) phi(c) = static_cast<float>(c * c);
        switch (scheme) {
            case AdvectionScheme::hybrid:
                assemble_hybrid_coefficients(m);
                break;
            case AdvectionScheme::exponential:
                assemble_exponential_coefficients(m);
                break;
            case AdvectionScheme::hlpa:
                assemble_hlpa_coefficients(m, phi);
                break;
        }
        // Only the real cells 1..NCELLS are checked, though phi also covers the ghosts up to
        // NCELLSD.
        for (int c = 1; c <= m.grid.NCELLS; ++c) {
            for (int k = 1; k <= 4; ++k)
                EXPECT_FLOAT_EQ(m.sys.acoef(c, k), kD) << static_cast<int>(scheme);
            EXPECT_EQ(m.sys.sp(c), 0.0f);
            EXPECT_EQ(m.sys.su(c), 0.0f);
        }
    }
}

// One face: its flux F, its conductance D, whether the coefficient is taken in the north/east or
// the south/west form, and the coefficient expected.
struct FaceCase {
    const char* what;
    float flux, diff;
    bool north_east;
    double expected;
};

class ExponentialRule : public ::testing::TestWithParam<FaceCase> {};

TEST_P(ExponentialRule, FollowsTheExactOneDimensionalSolution) {
    const FaceCase tc = GetParam();
    // The tolerance is relative to the expected value, so the 50.5 cases get about 5e-5 and the
    // unit cases about 1e-6.
    EXPECT_NEAR(exponential_coefficient(tc.flux, tc.diff, tc.north_east), tc.expected,
                1.0e-6 * (1.0 + std::fabs(tc.expected)))
        << tc.what;
}

const double e1 = std::exp(1.0);

// The expected values follow F / (exp(F/D) - 1) for north/east and F exp(F/D) / (exp(F/D) - 1) for
// south/west, for example 1 / (e - 1) and e / (e - 1) at F = D = 1. Beyond |F/D| = 50 they are the
// pure upwind limits 0 and |F|. At F/D = 0.0005 they collapse to D. With D = 0 they are upwind: 0
// on the north/east side and F = 2 on the south/west side.
INSTANTIATE_TEST_SUITE_P(
    Limits, ExponentialRule,
    ::testing::Values(FaceCase{"P > 50, north/east", 50.5f, 1.0f, true, 0.0},
                      FaceCase{"P > 50, south/west", 50.5f, 1.0f, false, 50.5},
                      FaceCase{"P < -50, north/east", -50.5f, 1.0f, true, 50.5},
                      FaceCase{"P < -50, south/west", -50.5f, 1.0f, false, 0.0},
                      FaceCase{"P = 1, north/east", 1.0f, 1.0f, true, 1.0 / (e1 - 1.0)},
                      FaceCase{"P = 1, south/west", 1.0f, 1.0f, false, e1 / (e1 - 1.0)},
                      FaceCase{"P = -1, north/east", -1.0f, 1.0f, true, -1.0 / (1.0 / e1 - 1.0)},
                      FaceCase{"tiny P is pure diffusion", 0.0005f, 1.0f, true, 1.0},
                      FaceCase{"tiny negative P", -0.0005f, 1.0f, false, 1.0},
                      FaceCase{"no flux, no diffusion", 0.0f, 0.0f, true, 0.0},
                      FaceCase{"flux without diffusion, north/east", 2.0f, 0.0f, true, 0.0},
                      FaceCase{"flux without diffusion, south/west", 2.0f, 0.0f, false, 2.0}),
    testing::NameFromWords());

// At F = D = 1 the values are central, D - F/2 = 0.5 and D + F/2 = 1.5. At F = -3 (|F/D| = 3) they
// are upwind: |F| = 3 on the upstream north/east side, and 0 rather than D + F/2 = -0.5 on the
// other side.
TEST(ConvectionSchemes, HybridBlendsCentralAndUpwind) {
    EXPECT_FLOAT_EQ(hybrid_coefficient(1.0f, 1.0f, true, 1.0e-15f), 0.5f);
    EXPECT_FLOAT_EQ(hybrid_coefficient(1.0f, 1.0f, false, 1.0e-15f), 1.5f);
    EXPECT_FLOAT_EQ(hybrid_coefficient(-3.0f, 1.0f, true, 1.0e-15f), 3.0f);
    EXPECT_FLOAT_EQ(hybrid_coefficient(-3.0f, 1.0f, false, 1.0e-15f), 0.0f);
}

// make_row already set the flux to zero, so with no diffusion each face has F = D = 0. Each slot's
// 7 must then become 0; the exponential form would otherwise divide zero by zero.
TEST(ConvectionSchemes, FaceWithoutFluxOrDiffusionGetsZeroNotAStaleValue) {
    Model m;
    make_row(m);
    m.flow.difface.fill(0.0f);
    assemble_exponential_coefficients(m);
    for (int c = 1; c <= m.grid.NCELLS; ++c)
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(m.sys.acoef(c, k), 0.0f);
}

// Cells 2, 3, 4 of the row with flux F through the face between 3 and 4.
struct HlpaCase {
    const char* what;
    float phi2, phi3, phi4;
    float expected_su3;  // correction on cell 3's east face (north/east form: su -= c)
    float expected_su4;  // on cell 4's west face (south/west form: su += c)
};

class HlpaCorrection : public ::testing::TestWithParam<HlpaCase> {};

TEST_P(HlpaCorrection, DeferredCorrectionOnMonotoneProfiles) {
    const HlpaCase tc = GetParam();
    Model m;
    make_row(m);
    // The same positive flux is written into both sides of the one face, cell 3's slot 2 and cell
    // 4's slot 4, so cell 3 is upwind of cell 4.
    const float flux = 2.0f;
    m.flow.flux(3, 2) = flux;
    m.flow.flux(4, 4) = flux;
    Array1<float> phi(m.grid.NCELLSD, 0.0f);
    phi(2) = tc.phi2;
    phi(3) = tc.phi3;
    phi(4) = tc.phi4;
    phi(5) = tc.phi4;
    // In the first case the face value is 1.5 against an upwind value of 1, so the correction is F
    // * (1.5 - 1) = 2 * 0.5 = 1: su(3) = -1 and su(4) = +1. su starts at 7, so these values also
    // show that su was cleared first.
    assemble_hlpa_coefficients(m, phi);
    EXPECT_FLOAT_EQ(m.sys.su(3), tc.expected_su3) << tc.what;
    EXPECT_FLOAT_EQ(m.sys.su(4), tc.expected_su4) << tc.what;
    // The implicit part stays upwind whatever phi is, so the correction lives only in su.
    EXPECT_FLOAT_EQ(m.sys.acoef(3, 2), kD);         // upwind: D on the outflow face
    EXPECT_FLOAT_EQ(m.sys.acoef(4, 4), kD + flux);  // D + F on the inflow face
}

INSTANTIATE_TEST_SUITE_P(Profiles, HlpaCorrection,
                         ::testing::Values(HlpaCase{"monotone 0, 1, 2: face value halfway", 0.0f,
                                                    1.0f, 2.0f, -1.0f, 1.0f},
                                           HlpaCase{"far-upwind equals downwind: pure upwind", 2.0f,
                                                    1.0f, 2.0f, 0.0f, 0.0f},
                                           HlpaCase{"constant field: no correction", 1.0f, 1.0f,
                                                    1.0f, 0.0f, 0.0f}),
                         testing::NameFromWords());

// Faces that lead to ghost cells get the plain hybrid coefficient and no deferred correction. Here
// F/D = 0.3 / 0.2 = 1.5 takes the central branch on the west face, and -0.5 / 0.2 = -2.5 takes the
// upwind branch on the north face.
TEST(ConvectionSchemes, HlpaTakesHybridTowardsGhostCells) {
    Model m;
    make_row(m);
    m.flow.flux(1, 4) = 0.3f;  // west ghost face of the first cell
    m.flow.flux(1, 1) = -0.5f;
    Array1<float> phi(m.grid.NCELLSD, 1.0f);
    assemble_hlpa_coefficients(m, phi);
    EXPECT_FLOAT_EQ(m.sys.acoef(1, 4), hybrid_coefficient(0.3f, kD, false, m.settings.eps));
    EXPECT_FLOAT_EQ(m.sys.acoef(1, 1), hybrid_coefficient(-0.5f, kD, true, m.settings.eps));
    EXPECT_EQ(m.sys.su(1), 0.0f);
}

// For a joint cell, a slot's form comes from face_side and not from its position: sides 1 and 2
// get the north/east form and sides 3 and 4 the south/west form. A slot whose side is 0 gets a
// zero coefficient even though it carries flux and diffusion.
TEST(ConvectionSchemes, JointCellChoosesTheFormByTheSideOfEachFace) {
    Model m;
    make_row(m);
    // Cell 3 as a joint cell whose slots list the sides 3, 4, 1, 2, plus a fifth slot without a
    // side; the same flux through every face.
    CellGrid& g = m.grid;
    const int c = 3;
    // The simple-cell list is rebuilt without cell 3, by appending straight to its store, and cell
    // 3 becomes the one joint cell, so each cell is assembled by exactly one of the two paths.
    g.nsimple = 0;
    g.simple_cells.resize(0, 0);
    for (int i = 1; i <= g.NCELLS; ++i)
        if (i != c) {
            g.simple_cells.store.push_back(i);
            ++g.nsimple;
        }
    g.njoint = 1;
    g.joint_cells.resize(1, c);
    g.ncface(c) = 5;
    const int sides[6] = {0, 3, 4, 1, 2, 0};
    for (int k = 1; k <= 5; ++k) {
        g.face_side(c, k) = sides[k];
        g.dgeo(c, k) = 1.0f;
        m.flow.flux(c, k) = 1.0f;
    }
    m.flow.difface(c, 5) = 0.1f;
    m.flow.hface(c, 5) = 2.0f;
    assemble_hybrid_coefficients(m);
    // F/D = 1 / 0.2 = 5, further out than the |F/D| = 3 case above, so these are the upwind
    // values.
    const float ne = hybrid_coefficient(1.0f, kD, true, m.settings.eps);
    const float sw = hybrid_coefficient(1.0f, kD, false, m.settings.eps);
    EXPECT_FLOAT_EQ(m.sys.acoef(c, 1), sw);
    EXPECT_FLOAT_EQ(m.sys.acoef(c, 2), sw);
    EXPECT_FLOAT_EQ(m.sys.acoef(c, 3), ne);
    EXPECT_FLOAT_EQ(m.sys.acoef(c, 4), ne);
    EXPECT_EQ(m.sys.acoef(c, 5), 0.0f);
    EXPECT_EQ(m.sys.su(c), 0.0f);
    EXPECT_EQ(m.sys.sp(c), 0.0f);
    // Under HLPA a joint cell takes the exponential rule without correction.
    Array1<float> phi(g.NCELLSD, 0.0f);
    // phi rises by 1 from each cell to the next, so a correction on the joint cell would show up
    // in su.
    for (int i = 1; i <= g.NCELLSD; ++i) phi(i) = static_cast<float>(i);
    assemble_hlpa_coefficients(m, phi);
    EXPECT_FLOAT_EQ(m.sys.acoef(c, 3), exponential_coefficient(1.0f, kD, true));
    EXPECT_FLOAT_EQ(m.sys.acoef(c, 1), exponential_coefficient(1.0f, kD, false));
    EXPECT_EQ(m.sys.su(c), 0.0f);
}

// Only schemes whose coefficients do not depend on phi may be kept and restored instead of
// assembled again. The test checks that the restored system matches a fresh assembly bit for bit,
// joint cells included.
TEST(ConvectionSchemes, KeptCoefficientsGiveWhatTheFieldFreeSchemesAssembleAgain) {
    EXPECT_TRUE(convection_coefficients_use_field(AdvectionScheme::hlpa));
    for (AdvectionScheme scheme : {AdvectionScheme::hybrid, AdvectionScheme::exponential}) {
        EXPECT_FALSE(convection_coefficients_use_field(scheme));
        Model m;
        testing::set_run_constants(m);
        testing::build_telescoping_grid(m, 4, 4, 5.0f, {{2, 2}, {3, 2}});
        const CellGrid& g = m.grid;
        ASSERT_GT(g.njoint, 0);
        m.flow.difface.fill(0.1f);
        m.flow.hface.fill(2.0f);
        m.grid.dgeo.fill(1.0f);
        for (int i = 1; i <= g.NCELLS; ++i)
            for (int k = 1; k <= g.ncface(i); ++k)
                m.flow.flux(i, k) = 0.3f * static_cast<float>(i % 5) - 0.2f * static_cast<float>(k);
        auto assemble = [&]() {
            if (scheme == AdvectionScheme::hybrid) {
                assemble_hybrid_coefficients(m);
            } else {
                assemble_exponential_coefficients(m);
            }
        };
        assemble();
        keep_convection_coefficients(m);
        // What the u equation's source terms and boundary conditions leave behind.
        m.sys.acoef.fill(7.0f);
        m.sys.sp.fill(-3.0f);
        m.sys.su.fill(5.0f);
        restore_convection_coefficients(m);
        // The restored system is copied before assemble() overwrites m.sys in place.
        const LinearSystem restored = m.sys;
        assemble();
        for (int i = 1; i <= g.NCELLS; ++i) {
            for (int k = 1; k <= g.ncface(i); ++k)
                EXPECT_EQ(restored.acoef(i, k), m.sys.acoef(i, k)) << "cell " << i << " slot " << k;
            EXPECT_EQ(restored.sp(i), m.sys.sp(i)) << "cell " << i;
            EXPECT_EQ(restored.su(i), m.sys.su(i)) << "cell " << i;
        }
    }
}

// Sediment masking on a 4 x 3 basin: a dry cell, a river inflow face on the west.
void make_sediment_case(Model& m, SedimentRiverBc river_bc, float u_west) {
    testing::set_run_constants(m);
    testing::build_test_grid(m, 4, 3, {10.0f}, {10.0f}, -2.0f);
    m.settings.sediment_river_bc = river_bc;
    // Ctkstar of 0.8 is the equilibrium concentration and differs from Ctk's 0.5, so an inflow
    // cell held at Ctkstar can be told apart from one that is untouched.
    m.sed.Ctk.resize(m.grid.NCELLSD, 1, 0.5f);
    m.sed.Ctkstar.resize(m.grid.NCELLSD, 1, 0.8f);
    m.sed.Ctk1.resize(m.grid.NCELLSD, 1, 0.5f);
    m.sys.acoef.fill(1.0f);
    m.sys.sp.fill(0.0f);
    m.sys.su.fill(0.0f);
    // Ghost cells behind land faces are marked dry, so the masking closes those faces.
    for (int e = 1; e <= m.bnd_lists.nland; ++e)
        m.flow.wetflag(m.grid.nbcell(m.bnd_lists.land_cell(e), m.bnd_lists.land_face(e))) = 0;
    m.flow.wetflag(cell_id(m, 3, 2)) = 0;
    BoundaryLists& bl = m.bnd_lists;
    bl.nriver = 1;
    // One river entry, at cell (1, 2) through its west face; riv_ptr brackets entries 0 to 1.
    bl.riv_ptr = {0, 1};
    bl.riv_cell.resize(1, cell_id(m, 1, 2));
    bl.riv_face.resize(1, 4);
    bl.riv_side.resize(1, 4);
    m.flow.u(cell_id(m, 1, 2)) = u_west;
}

TEST(SedimentMasking, DryCellKeepsTheSedimentOfItsWaterAndItsNeighbourDoesNotFeedOnIt) {
    Model m;
    make_sediment_case(m, SedimentRiverBc::equilibrium, 0.0f);
    const int dry = cell_id(m, 3, 2);
    // It fell dry in this step: 0.08 m of water of 2 kg/m3 at the start, 0.05 m now.
    m.sed.Ctk1(dry, 1) = 2.0f;
    m.flow.h_old(dry) = 0.08f;
    m.flow.h(dry) = 0.05f;
    mask_dry_sediment_coefficients(m, 1);
    // The sediment mass in the water is kept as the depth falls: 0.08 * 2 / 0.05 = 3.2 kg/m3.
    EXPECT_FLOAT_EQ(m.sed.Ctk(dry, 1), 0.08f * 2.0f / 0.05f);
    // sp = -1 with su = Ctk and every neighbour slot closed pins the cell at that concentration.
    EXPECT_EQ(m.sys.sp(dry), -1.0f);
    EXPECT_EQ(m.sys.su(dry), m.sed.Ctk(dry, 1));
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(m.sys.acoef(dry, k), 0.0f);
    const int west_of_dry = cell_id(m, 2, 2);
    // Only the neighbour's slot that faces the dry cell (east, slot 2) is closed; its north slot
    // keeps 1. Cell (2, 3) is in the top row, so its north face leads to a land ghost and is
    // closed too.
    EXPECT_EQ(m.sys.acoef(west_of_dry, 2), 0.0f);
    EXPECT_EQ(m.sys.acoef(west_of_dry, 1), 1.0f);
    EXPECT_EQ(m.sys.acoef(cell_id(m, 2, 3), 1), 0.0f);  // land face closed
}

struct RiverSedimentCase {
    const char* what;
    SedimentRiverBc bc;
    float u_west;
    bool fixed;
    float su;
};

class RiverSediment : public ::testing::TestWithParam<RiverSedimentCase> {};

// Inflow (u_west > 0) pins the river cell at Ctkstar for the equilibrium condition and at 0 for
// clear water. On outflow the cell stays free: sp is 0, the west river slot is closed, and the
// east slot keeps its coefficient.
TEST_P(RiverSediment, InflowCellHeldAtItsBoundaryConcentration) {
    const RiverSedimentCase tc = GetParam();
    Model m;
    make_sediment_case(m, tc.bc, tc.u_west);
    mask_dry_sediment_coefficients(m, 1);
    const int c = cell_id(m, 1, 2);
    if (tc.fixed) {
        EXPECT_EQ(m.sys.sp(c), -1.0f);
        EXPECT_FLOAT_EQ(m.sys.su(c), tc.su);
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(m.sys.acoef(c, k), 0.0f);
    } else {
        EXPECT_EQ(m.sys.sp(c), 0.0f);
        EXPECT_EQ(m.sys.acoef(c, 4), 0.0f);
        EXPECT_EQ(m.sys.acoef(c, 2), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, RiverSediment,
    ::testing::Values(
        RiverSedimentCase{"equilibrium inflow", SedimentRiverBc::equilibrium, 0.3f, true, 0.8f},
        RiverSedimentCase{"clear water inflow", SedimentRiverBc::clear_water, 0.3f, true, 0.0f},
        RiverSedimentCase{"outflow", SedimentRiverBc::equilibrium, -0.3f, false, 0.0f}),
    testing::NameFromWords());

}  // namespace
}  // namespace zan
