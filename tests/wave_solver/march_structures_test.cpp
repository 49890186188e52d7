// Breakwater transmission, wave set-up and run-up, and bottom mounds on hand-built columns.
#include <gtest/gtest.h>

#include <cmath>

#include "wave/column_lists.h"
#include "wave_solver/column_fixture.h"
#include "wave_solver/column_integrals.h"
#include "wave_solver/march_steps.h"

namespace zan {
namespace {

constexpr int kNormalBin = 18;  // 0 degrees with 35 bins of 5 degrees

void fill_row_energy(Model& m, int r, int b, float e) {
    for (int f = 1; f <= m.wave_bins.nf; ++f) m.wave_column.ecol(r, f, b) = e;
    m.wave_column.erow(r) = e * static_cast<float>(m.wave_bins.nf);
}

// A breakwater entry of the given width (m); without one the width a record without it takes.
void add_breakwater(Model& m, int i, int j, int type, float value, float depth0 = 0,
                    float width = -1) {
    WaveStructures& st = m.wave_structures;
    const int n = ++st.n_bw;
    st.bw_i(n) = i;
    st.bw_j(n) = j;
    st.bw_type(n) = type;
    st.bw_value(n) = value;
    st.bw_depth0(n) = depth0;
    st.bw_width(n) = width > 0 ? width : default_breakwater_width(type, value);
}

void apply_structures(Model& m, int col) {
    MarchWork work;
    allocate_march_work(work);
    apply_column_structures(m, work, col);
}

// Macagno's transmission coefficient of a fixed box of width b and draft d in depth h:
// Kt = (1 + (k b sinh kh / (2 cosh k(h - d)))^2)^(-1/2).
double macagno(double k, double b, double h, double d) {
    const double t = k * b * std::sinh(k * h) / (2 * std::cosh(k * (h - d)));
    return 1 / std::sqrt(1 + t * t);
}

TEST(MarchStructures, AFullWidthFloatingBreakwaterScalesTheHeightByOneOverSqrtF) {
    const float k = 0.15f, h = 6, draft = 2, width = 9;
    for (int imod : {0, 1}) {
        SCOPED_TRACE(imod);
        auto fx = testing::make_column_fixture(3, 6, h, 20, 2, 35);
        Model& m = fx.m();
        m.wave_case.imod = imod;
        for (int j = 1; j <= 6; ++j) m.wave_grid.dy_work(j) = 12;
        for (int r = 1; r <= 6; ++r) {
            fill_row_energy(m, r, kNormalBin, 0.02f);
            m.wave_column.wavenum(r, m.wave_case.peak_bin, kNormalBin) = r == 4 ? 0.0f : k;
            // input cell of working cell (2, r): imod 1 turns the 3 x 6 working grid from 6 x 3
            if (imod == 0) add_breakwater(m, 2, r, 3, draft, 0, width);
            if (imod == 1) add_breakwater(m, 6 - r + 1, 2, 3, draft, 0, width);
        }
        index_lists_by_column(m);
        apply_structures(m, 2);
        // The body's width, whichever way the grid is turned and whatever its cells' sizes.
        const double ratio = macagno(k, width, h, draft);
        for (int r = 1; r <= 6; ++r) {
            const double hs = 4 * std::sqrt(m.wave_column.erow(r));
            const double expect = r == 4 ? 1.0 : ratio;  // no wave number: no transmission loss
            EXPECT_NEAR(hs / (4 * std::sqrt(0.04)), expect, 0.02 * expect) << r;
            EXPECT_NEAR(m.wave_column.ecol(r, 1, kNormalBin), 0.02 * expect * expect, 1e-6) << r;
        }
    }
}

TEST(MarchStructures, TheFloatingBreakwaterBinStaysInsideTheSolvedWindow) {
    auto fx = testing::make_column_fixture(3, 4, 6, 20, 2, 35, 10, 26);
    Model& m = fx.m();
    fill_row_energy(m, 2, 12, 0.02f);
    m.wave_column.wavenum(2, m.wave_case.peak_bin, 10) = 0.15f;  // only the first solved bin
    m.wave_rows.dir_row(2) = -1.4f;                              // points below bin 10
    add_breakwater(m, 2, 2, 3, 2, 0, 20);
    index_lists_by_column(m);
    apply_structures(m, 2);
    EXPECT_LT(m.wave_column.erow(2), 0.03f);
}

// Macagno's transmission of a floating box depends on its own width and draft, not on the cell
// that holds it: on cells of 5 to 50 m, in 4 m of water under waves of 6 s (k h = 0.71) and 3 s
// (k h = 1.83), a box of a given width and one of the width a record without it takes (3 x the
// draft) transmit the same on every cell, and more the smaller the draft.
TEST(MarchStructures, FloatingBreakwaterTransmissionIsMacagnosForItsOwnWidthOnEveryCellSize) {
    const float h = 4;
    const float drafts[] = {3.5f, 2.0f, 1.0f, 0.3f, 0.05f};
    for (float k : {0.1776f, 0.4568f}) {
        for (float given : {6.0f, -1.0f}) {
            double last = 0;
            for (float draft : drafts) {
                const double b = given > 0 ? given : 3.0 * draft;
                const double expect = macagno(k, b, h, draft);
                for (float dx : {5.0f, 10.0f, 20.0f, 50.0f}) {
                    SCOPED_TRACE(::testing::Message() << "k " << k << " width " << b << " draft "
                                                      << draft << " cells " << dx);
                    auto fx = testing::make_column_fixture(3, 4, h, dx, 2, 35);
                    Model& m = fx.m();
                    for (int j = 1; j <= 4; ++j) m.wave_grid.dy_work(j) = dx;
                    fill_row_energy(m, 2, kNormalBin, 0.02f);
                    m.wave_column.wavenum(2, m.wave_case.peak_bin, kNormalBin) = k;
                    add_breakwater(m, 2, 2, 3, draft, 0, given);
                    index_lists_by_column(m);
                    apply_structures(m, 2);
                    const double kt = std::sqrt(m.wave_column.erow(2) / (2 * 0.02));
                    EXPECT_NEAR(kt, expect, 1e-4);
                }
                EXPECT_GT(expect, last) << draft;  // the smaller the draft, the more passes
                last = expect;
            }
        }
    }
}

// The crest width of a porous or permeable breakwater is the structure's (20 m here), on cells
// of 5 and 50 m alike.
TEST(MarchStructures, PorousBreakwatersFollowTheirTransmissionAndHeightRatioRules) {
    const float w = 20;
    auto kt_factor = [w](float hp, float d0) {
        const float kt = std::min(1.0f, 0.64f * std::pow(hp / w, 0.31f) + 0.4f * d0 / hp);
        return 1 / (kt * kt);
    };
    struct Case {
        const char* name;
        int type, col;
        float hp, hs, d0, factor;
    };
    const Case cases[] = {
        {"type 6 below the ratio", 6, 2, 1.0f, 0.5f, 0.5f, kt_factor(1.0f, 0.5f)},
        {"type 6 above 0.9", 6, 2, 1.0f, 1.0f, 0.5f, 1.25f},
        {"type 7 at 1.0", 7, 2, 1.0f, 1.0f, 0.5f, kt_factor(1.0f, 0.5f)},
        {"type 7 above 1.01", 7, 2, 1.0f, 1.2f, 0.5f, 1.5f * 1.44f},
        {"type 8 has no ratio rule", 8, 2, 1.0f, 1.2f, 0.5f, kt_factor(1.0f, 0.5f)},
        {"depth 0.01 counts as 0", 6, 2, 1.0f, 0.5f, 0.01f, kt_factor(1.0f, 0.0f)},
        {"column 1", 6, 1, 1.0f, 0.5f, 0.5f, 1.0f},
        {"no upstream height", 7, 2, 0.0f, 1.2f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        for (float dx : {5.0f, 50.0f}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", cells of " << dx << " m");
            auto fx = testing::make_column_fixture(3, 4, 6, dx, 2, 35);
            Model& m = fx.m();
            for (int j = 1; j <= 4; ++j) m.wave_grid.dy_work(j) = dx;
            const float e = c.hs * c.hs / 16 / 2;
            fill_row_energy(m, 2, kNormalBin, e);
            if (c.col >= 2) m.wave_solver_fields.hs_fwd(c.col - 1, 2) = c.hp;
            add_breakwater(m, c.col, 2, c.type, 3, c.d0, w);
            index_lists_by_column(m);
            apply_structures(m, c.col);
            EXPECT_NEAR(2 * e / m.wave_column.erow(2), c.factor, 1e-4 * c.factor);
            EXPECT_NEAR(m.wave_column.ecol(2, 2, kNormalBin), e / c.factor, 1e-6);
        }
    }
}

// A record without the width: a crest as wide as the water without the breakwater is deep
// (value 3 m here), on every cell size.
TEST(MarchStructures, APorousBreakwaterWithoutItsWidthTakesTheDepthWithoutIt) {
    const float hp = 1.0f, d0 = 0.2f, value = 3.0f;
    const float kt = std::min(1.0f, 0.64f * std::pow(hp / value, 0.31f) + 0.4f * d0 / hp);
    for (int type : {6, 7}) {
        for (float dx : {5.0f, 10.0f, 20.0f, 50.0f}) {
            SCOPED_TRACE(::testing::Message() << "type " << type << ", cells of " << dx << " m");
            auto fx = testing::make_column_fixture(3, 4, 6, dx, 2, 35);
            Model& m = fx.m();
            const float e = 0.5f * 0.5f / 16 / 2;
            fill_row_energy(m, 2, kNormalBin, e);
            m.wave_solver_fields.hs_fwd(1, 2) = hp;
            add_breakwater(m, 2, 2, type, value, d0);
            index_lists_by_column(m);
            apply_structures(m, 2);
            EXPECT_NEAR(m.wave_column.erow(2) / (2 * e), kt * kt, 1e-5);
        }
    }
}

// A 3-column strip of nj rows for the set-up of column 2: the stresses of columns 1 and 2 give
// the gradient.
testing::ColumnFixture setup_column(int nj, float h, float hp) {
    auto fx = testing::make_column_fixture(3, nj, h, 10, 1, 35);
    Model& m = fx.m();
    m.wave_options.irs = 2;
    m.wave_grid.max_depth = 10;
    for (int j = 1; j <= nj; ++j) {
        m.wave_grid.depth_work(1, j) = hp;
        m.wave_solver_fields.hs_fwd(2, j) = 0.2f;
    }
    return fx;
}

// Gives column 2 the stress difference dsxx and the breaking flag, and column 1 the level
// eta_prev, on all 5 rows; computes the level of column 2 and returns that of the middle row,
// whose neighbours across the rows have the same level (the side rows take theirs only after the
// smoothing).
float level_of_column_2(Model& m, float dsxx, float eta_prev, int breaking) {
    for (int j = 1; j <= 5; ++j) {
        m.wave_results.sxx(2, j) = dsxx;
        m.wave_results.wave_setup(1, j) = eta_prev;
        m.wave_results.break_index(2, j) = breaking;
    }
    MarchWork work;
    allocate_march_work(work);
    compute_column_setup_and_runup(m, work, 2);
    return m.wave_results.wave_setup(2, 3);
}

// The level of column 2 from column 1: eta = eta_p - dSxx / (g (h + hp) / 2 + g eta_p), the
// stress difference over the total depth of the face between the columns, unlimited in the surf
// zone, behind it and in the set-down; a rise is held at 1 cm only seaward of the surf zone
// (deeper than 2 m, not breaking, no set-up carried in).
TEST(MarchStructures, SetUpStepsTheMomentumBalanceAndHoldsOnlySeawardOfTheSurfZone) {
    struct Case {
        const char* name;
        float h, hp, dsxx, eta_prev;
        int breaking;
        float expect;
    };
    const float g = 9.806f;
    const Case cases[] = {
        {"divided by g times the face depth", 5, 5.1f, 0.01f, 0, 0, -0.01f / (g * 5.05f)},
        {"the face depth holds the level", 5, 8, 0.01f, 0.005f, 0, 0.005f - 0.01f / (g * 6.505f)},
        {"a set-down is not limited", 5, 5.1f, 5.0f, 0, 0, -5.0f / (g * 5.05f)},
        {"a shallow rise is not limited", 1.5f, 1.6f, -5.0f, 0.05f, 0, 0.05f + 5.0f / (g * 1.6f)},
        {"held at 1 cm seaward of the surf zone", 3, 3.1f, -5.0f, 0, 0, 0.01f},
        {"not held where the waves carried set-up in", 3, 3.1f, -1.0f, 0.05f, 0,
         0.05f + 1.0f / (g * 3.1f)},
        {"not held where the waves break", 3, 3.5f, -5.0f, 0, 1, 5.0f / (g * 3.25f)},
        {"behind a dry cell the level is carried", 3, 0, -5.0f, 0.02f, 0, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fx = setup_column(5, c.h, c.hp);
        EXPECT_NEAR(level_of_column_2(fx.m(), c.dsxx, c.eta_prev, c.breaking), c.expect,
                    1e-6f + 1e-5f * std::fabs(c.expect));
    }
}

// The level of a column whose next cell is dry. Before a shore (the bed through columns 1 and 2,
// carried on, reaching the still water within the dry cell: h <= 1.5 (hp - h) on equal cells) at
// least the shore estimate ((Hp + H) 0.085 + eta_p) / 2; before a wall (a quay, a seawall, the
// front of a breakwater, standing in water the beach would still hold) the momentum balance
// alone, eta = eta_p - dSxx / (g ((h + hp) / 2 + eta_p)). Seaward of the surf zone (deeper than
// 2 m, not breaking) either is held at 1 cm.
TEST(MarchStructures, TheLevelBeforeADryCellIsCappedDeeperThanTwoMetres) {
    struct Case {
        const char* name;
        float h, hp, hs, eta_prev, dsxx;
        int breaking;
        bool shore;
    };
    const Case cases[] = {
        {"shore cell of 1.5 m", 1.5f, 2.6f, 0.5f, 0.0f, 0, 0, true},
        {"shore cell of 2 m", 2.0f, 3.4f, 1.0f, 0.002f, 0, 0, true},
        {"shore cell of 0.3 m on a 1 in 50 beach", 0.3f, 0.52f, 0.25f, 0.02f, -0.1f, 1, true},
        {"quay in 3 m", 3.0f, 3.0f, 0.5f, 0.0f, 0, 0, false},
        {"breakwater in 8 m", 8.0f, 8.0f, 1.0f, 0.0f, 0, 0, false},
        {"breakwater in 8 m, a level before", 8.0f, 8.0f, 0.7f, 0.004f, 0, 0, false},
        {"waves breaking on a quay in 3 m", 3.0f, 3.0f, 1.5f, 0.0f, 0, 1, false},
        {"a balance above the shore estimate", 1.0f, 1.8f, 0.5f, 0.1f, -1.0f, 1, true},
        {"a seawall in 1 m on a 1 in 100 beach", 1.0f, 1.1f, 0.64f, 0.036f, -0.3f, 1, false},
        {"a wall where the bed falls towards it", 1.5f, 1.2f, 0.9f, 0.02f, -0.2f, 1, false},
    };
    const float g = 9.806f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fx = setup_column(5, c.h, c.hp);
        Model& m = fx.m();
        for (int j = 1; j <= 5; ++j) {
            m.wave_grid.depth_work(3, j) = 0;
            m.wave_solver_fields.hs_fwd(1, j) = c.hs;
            m.wave_solver_fields.hs_fwd(2, j) = c.hs;
        }
        const float balance = c.eta_prev - c.dsxx / (g * (0.5f * (c.h + c.hp) + c.eta_prev));
        const float shore = (2 * c.hs * 0.085f + c.eta_prev) / 2;
        float level = c.shore ? std::max(balance, shore) : balance;
        if (c.h > 2 && c.breaking == 0) level = std::min(level, 0.01f);
        EXPECT_NEAR(level_of_column_2(m, c.dsxx, c.eta_prev, c.breaking), level,
                    1e-6f + 1e-5f * std::fabs(level));
    }
}

// A breakwater across every row of column 2 takes momentum out of the waves; the structure (its
// moorings, the bed under a mound) receives it, not the water. The water's balance counts the
// stresses of the waves that reach column 2 before the structure: with column 1 carrying the
// same stress the level stays that of column 1, where the stress the waves keep has dropped by
// enough to raise it by more than 3 mm; with column 1 carrying 5 % less (shoaling waves) the
// level sets down by that difference over g times the depth, as the balance says.
TEST(MarchStructures, TheMomentumABreakwaterTakesRaisesNoLevelInItsLee) {
    struct Case {
        const char* name;
        int type;
        float h, value, depth0, width;
    };
    const Case cases[] = {
        {"floating box in 2 m", 3, 2.0f, 1.0f, 0.0f, 20.0f},
        {"floating box of the default width in 3 m", 3, 3.0f, 2.5f, 0.0f, -1.0f},
        {"flexible porous breakwater in 3 m", 6, 3.0f, 3.0f, 0.0f, 5.0f},
        {"normal permeable breakwater in 2 m", 7, 2.0f, 2.0f, 0.3f, -1.0f},
    };
    const float g = 9.806f, k = 0.3f;
    for (const Case& c : cases) {
        for (float upstream : {1.0f, 0.95f}) {
            for (float dx : {5.0f, 40.0f}) {
                SCOPED_TRACE(::testing::Message() << c.name << ", column 1 at " << upstream
                                                  << " of the stress, cells of " << dx << " m");
                auto fx = testing::make_column_fixture(3, 5, c.h, dx, 2, 35);
                Model& m = fx.m();
                m.wave_options.irs = 2;
                m.wave_grid.max_depth = 10;
                for (int j = 1; j <= 5; ++j) {
                    fill_row_energy(m, j, kNormalBin, 0.01f);
                    for (int f = 1; f <= m.wave_bins.nf; ++f)
                        m.wave_column.wavenum(j, f, kNormalBin) = k;
                    m.wave_solver_fields.hs_fwd(1, j) = 0.8f;
                    m.wave_solver_fields.hs_fwd(2, j) = 0.8f;
                    add_breakwater(m, 2, j, c.type, c.value, c.depth0, c.width);
                }
                compute_column_radiation_stress(m.wave_column, m.wave_grid, m.wave_bins,
                                                m.wave_results, 1);
                const float reaching = m.wave_results.sxx(1, 3);
                for (int j = 1; j <= 5; ++j) m.wave_results.sxx(1, j) *= upstream;
                index_lists_by_column(m);
                MarchWork work;
                allocate_march_work(work);
                apply_column_structures(m, work, 2);
                compute_column_radiation_stress(m.wave_column, m.wave_grid, m.wave_bins,
                                                m.wave_results, 2);
                compute_column_setup_and_runup(m, work, 2);
                const float kept = m.wave_results.sxx(2, 3);
                EXPECT_GT((reaching - kept) / (g * c.h), 0.003f);  // what the waves lost
                const float expect = -(reaching - upstream * reaching) / (g * c.h);
                EXPECT_NEAR(m.wave_results.wave_setup(2, 3), expect, 2e-6f + 1e-3f * -expect);
            }
        }
    }
}

// An oblique sea, 25 degrees to the march, whose height grows along the shore (row j carries the
// energy 0.01 + 0.002 j in columns 1 and 2, with 10 % more in column 2): the level of column 2
// follows the momentum balance with the alongshore gradient of the shear stress,
//   g (h + eta) d(eta)/dx = -(dSxx/dx + dSxy/dy),
// the stresses those of the spectrum (linear theory, Longuet-Higgins and Stewart). Both terms
// set the level down here, dSxy/dy by more than a sixth of the whole.
TEST(MarchStructures, TheSetUpOfAnObliqueSeaTakesTheAlongshoreGradientOfTheShearStress) {
    const int nj = 9, bin = 23;  // 5 * 23 - 90 = 25 degrees
    const float h = 1.5f, dx = 10, k = 0.3f;
    auto fx = setup_column(nj, h, h);
    Model& m = fx.m();
    for (int c = 1; c <= 2; ++c) {
        for (int j = 1; j <= nj; ++j) {
            const float e = (0.01f + 0.002f * static_cast<float>(j)) * (c == 2 ? 1.1f : 1.0f);
            m.wave_column.ecol(j, 1, bin) = e;
            m.wave_column.wavenum(j, 1, bin) = k;
            m.wave_results.break_index(c, j) = 1;
        }
        compute_column_radiation_stress(m.wave_column, m.wave_grid, m.wave_bins, m.wave_results, c);
    }
    const Array2<float>& sxx = m.wave_results.sxx;
    const Array2<float>& sxy = m.wave_results.sxy;
    MarchWork work;
    allocate_march_work(work);
    compute_column_setup_and_runup(m, work, 2);
    const float g = 9.806f;
    // rows 4 to 6, whose neighbours across the rows hold the same linear growth
    for (int j = 4; j <= nj - 3; ++j) {
        const double dsxx = double(sxx(2, j)) - sxx(1, j);
        const double dsxy =
            (double(sxy(2, j + 1)) - sxy(2, j - 1)) / 2 * dx / m.wave_grid.dy_work(j);
        ASSERT_GT(dsxy, 0.15 * (dsxx + dsxy)) << j;
        const double level = -(dsxx + dsxy) / (g * h);
        EXPECT_NEAR(m.wave_results.wave_setup(2, j), level, 1e-3 * std::fabs(level)) << j;
    }
}

// A groyne (row 4, dry) between wet rows with the same stress fall: the smoothing across the rows
// averages the wet cells only, so the rows beside the groyne keep the level of the balance,
// eta = eta_p - dSxx / (g (h + hp) / 2 + g eta_p).
TEST(MarchStructures, TheSmoothingOfTheLevelAcrossTheRowsLeavesOutADryRow) {
    const int nj = 7;
    auto fx = setup_column(nj, 1, 1.1f);
    Model& m = fx.m();
    m.wave_grid.depth_work(2, 4) = 0;
    for (int j = 1; j <= nj; ++j) {
        m.wave_results.sxx(2, j) = -0.05f;
        m.wave_results.wave_setup(1, j) = 0.02f;
        m.wave_results.break_index(2, j) = 1;
    }
    MarchWork work;
    allocate_march_work(work);
    compute_column_setup_and_runup(m, work, 2);
    const float expect = 0.02f + 0.05f / (9.806f * (1.05f + 0.02f));
    for (int j : {2, 3, 5, 6}) EXPECT_NEAR(m.wave_results.wave_setup(2, j), expect, 1e-6f) << j;
}

TEST(MarchStructures, WithoutTheSetUpOptionTheLevelStaysZero) {
    for (int irs : {0, 1}) {
        auto fx = setup_column(5, 1, 1.5f);
        Model& m = fx.m();
        m.wave_options.irs = irs;
        for (int j = 1; j <= 5; ++j) {
            m.wave_results.sxx(2, j) = 1;
            m.wave_results.break_index(2, j) = 1;
        }
        MarchWork work;
        allocate_march_work(work);
        for (int c = 1; c <= 3; ++c) compute_column_setup_and_runup(m, work, c);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 5; ++j) EXPECT_EQ(m.wave_results.wave_setup(i, j), 0) << irs;
    }
}

// Linear theory: kh from the dispersion relation by Newton iteration.
double wave_number(double omega, double h) {
    double k = omega * omega / 9.806;
    for (int it = 0; it < 50; ++it) {
        const double f = 9.806 * k * std::tanh(k * h) - omega * omega;
        const double df = 9.806 * (std::tanh(k * h) + k * h / std::pow(std::cosh(k * h), 2));
        k -= f / df;
    }
    return k;
}

TEST(MarchStructures, SetDownBeforeBreakingIsTheRadiationStressBalance) {
    // A plane beach of slope 0.01 from 10 m to 3 m, 10 m columns, 8 s waves of 0.5 m at 10 m
    // shoaling with constant energy flux: the level falls by the set-down -E k / sinh(2kh)
    // relative to the first column.
    const int ni = 72, nj = 31, mid = 16;
    auto fx = testing::make_column_fixture(ni, nj, 10, 10, 1, 35);
    Model& m = fx.m();
    m.wave_options.irs = 2;
    m.wave_grid.max_depth = 10;
    const double omega = 2 * 3.14159265358979 / 8;
    auto depth = [](int c) { return 10.0 - 0.1 * (c - 1); };
    auto cg = [&](int c) {
        const double k = wave_number(omega, depth(c)), kh = k * depth(c);
        return omega / k * 0.5 * (1 + 2 * kh / std::sinh(2 * kh));
    };
    const double e0 = 0.5 * 0.5 / 8, flux = e0 * cg(1);
    auto energy = [&](int c) { return flux / cg(c); };
    auto set_down = [&](int c) {
        const double k = wave_number(omega, depth(c));
        return -energy(c) * k / std::sinh(2 * k * depth(c));
    };
    for (int c = 1; c <= ni; ++c) {
        const double k = wave_number(omega, depth(c));
        for (int j = 1; j <= nj; ++j) {
            m.wave_grid.depth_work(c, j) = static_cast<float>(depth(c));
            m.wave_column.ecol(j, 1, kNormalBin) = static_cast<float>(energy(c));
            m.wave_column.wavenum(j, 1, kNormalBin) = static_cast<float>(k);
            m.wave_solver_fields.hs_fwd(c, j) = static_cast<float>(4 * std::sqrt(energy(c)));
        }
        compute_column_radiation_stress(m.wave_column, m.wave_grid, m.wave_bins, m.wave_results, c);
    }
    MarchWork work;
    allocate_march_work(work);
    for (int c = 1; c <= 71; ++c) compute_column_setup_and_runup(m, work, c);
    for (int c : {36, 71}) {
        SCOPED_TRACE(c);
        const double expect = set_down(c) - set_down(1);
        EXPECT_LT(expect, -5e-4);
        EXPECT_NEAR(m.wave_results.wave_setup(c, mid), expect, 0.1 * std::fabs(expect));
    }
}

// Run-up of column 2 onto run-up cells in column 3 of every row; the land behind is 0.2 m deep.
struct RunUpCase {
    const char* name;
    float top, hs_prev, hs_mean;
};

testing::ColumnFixture runup_beach(const RunUpCase& c) {
    const int ni = 40, nj = 5;
    auto fx = testing::make_column_fixture(ni, nj, 0.2f, 10, 1, 35);
    Model& m = fx.m();
    m.wave_options.irs = 2;
    m.wave_grid.max_depth = 1;
    WaveStructures& st = m.wave_structures;
    for (int j = 1; j <= nj; ++j) {
        m.wave_grid.depth_work(1, j) = 1.0f;
        m.wave_grid.depth_work(2, j) = 0.5f;
        m.wave_solver_fields.hs_fwd(1, j) = c.hs_prev;
        m.wave_solver_fields.hs_fwd(2, j) = 0.6f;
        m.wave_rows.runup_coef(j) = 1;
        m.wave_rows.hs_qp_mean(j) = c.hs_mean;
        m.wave_rows.hs_steady_mean(j) = c.hs_mean;
        m.wave_rows.hs_trend_mean(j) = c.hs_mean;
        fill_row_energy(m, j, kNormalBin, 0.6f * 0.6f / 16);
        const int n = ++st.n_runup;
        st.runup_i(n) = 3;
        st.runup_j(n) = j;
        st.runup_h(n) = c.top;
    }
    index_lists_by_column(m);
    return fx;
}

TEST(MarchStructures, RunUpFloodsTheNextCellAndUpToThirtyCellsBehindIt) {
    struct Expect {
        RunUpCase c;
        float level;     // wave_setup(2, j)
        int last_flood;  // last flooded column, 2 when none
        float flood_depth;
    };
    // ru = (1 + R) / 5; over the top (level > R) the water spreads over 30 cells of equal depth
    // and the level halves; below the top only the next cell floods; above the limit the level
    // is the mean with the upstream one and nothing floods.
    const Expect cases[] = {
        {{"over the top", 0.1f, 0.6f, 1.0f}, 0.11f, 33, 0.12f},
        {{"below the top", 0.5f, 0.6f, 1.0f}, 0.3f, 3, 0.3f},
        {{"above the limit", 0.1f, 0.6f, 0.05f}, 0.11f, 2, 0},
    };
    for (const Expect& x : cases) {
        SCOPED_TRACE(x.c.name);
        auto fx = runup_beach(x.c);
        Model& m = fx.m();
        MarchWork work;
        allocate_march_work(work);
        compute_column_setup_and_runup(m, work, 2);
        for (int j = 1; j <= 5; ++j) {
            EXPECT_NEAR(m.wave_results.wave_setup(2, j), x.level, 1e-5f) << j;
            for (int i = 3; i <= 40; ++i) {
                const bool flooded = i <= x.last_flood;
                EXPECT_FLOAT_EQ(m.wave_grid.depth_work(i, j), flooded ? x.flood_depth : 0.2f)
                    << i << " " << j;
            }
        }
    }
}

TEST(MarchStructures, TheRunUpHeightRatioRuleNeedsAnUpstreamHeight) {
    struct Case {
        float hs_prev, hs, energy_factor;
    };
    const Case cases[] = {{0.0f, 0.6f, 1.0f}, {0.5f, 0.55f, 1 / 1.44f}, {0.6f, 0.6f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hs_prev);
        auto fx = runup_beach({"ratio", 0.5f, c.hs_prev, 1.0f});
        Model& m = fx.m();
        const float e = m.wave_column.erow(3);
        MarchWork work;
        allocate_march_work(work);
        compute_column_setup_and_runup(m, work, 2);
        EXPECT_NEAR(m.wave_solver_fields.hs_fwd(2, 3), c.hs, 1e-5f);
        EXPECT_NEAR(m.wave_column.erow(3), e * c.energy_factor, 1e-6f);
        EXPECT_TRUE(std::isfinite(m.wave_results.wave_setup(2, 3)));
    }
}

TEST(MarchStructures, TheFirstDryRunUpCellFixesTheRowsCoefficientFromTheBeachSlope) {
    struct Case {
        float dx, coef;
    };
    const Case cases[] = {{10, 34 * std::pow(0.05f, 2.8f) + 0.299f}, {1, 0.99999f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        auto fx = runup_beach({"dry", 0.1f, 0.6f, 1.0f});
        Model& m = fx.m();
        m.wave_grid.dx_work(2) = c.dx;
        for (int j = 1; j <= 5; ++j) m.wave_grid.depth_work(3, j) = 0;
        MarchWork work;
        allocate_march_work(work);
        compute_column_setup_and_runup(m, work, 2);
        for (int j = 1; j <= 5; ++j) EXPECT_NEAR(m.wave_rows.runup_coef(j), c.coef, 1e-5f) << j;
    }
}

TEST(MarchStructures, OnlyMoundCrestsAtExactlyOneCentimetreCountAsDry) {
    struct Case {
        const char* name;
        int type;
        float depth, submergence, next;
        int flag;
        float expect, expect_next;
    };
    const Case cases[] = {
        {"dry type 4", 4, 0.01f, -0.5f, 3, 0, 0.39f, 3},
        {"dry type 5 far below", 5, 0.01f, -0.8f, 3, 0, (1.0f / 20) / (0.8f / 1.01f), 3},
        {"dry type 4 far below", 4, 0.01f, -0.895f, 3, 0, (1.0f / 5) / (0.895f / 1.01f), 3},
        {"just above 1 cm is submerged", 4, 0.011f, -0.5f, 3, 0, 0.511f, 3},
        {"submerged raises a shallower next cell", 5, 2, 0, 1.5f, 0, 2.125f, 2.125f},
        {"unless the level drops shorewards", 5, 2, 0, 1.5f, 1, 2.125f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fx = testing::make_column_fixture(6, 3, 3, 10, 1, 35);
        Model& m = fx.m();
        WaveGrid& g = m.wave_grid;
        for (int j = 1; j <= 3; ++j) m.wave_solver_fields.hs_fwd(1, j) = 1;
        g.depth_work(2, 2) = c.depth;
        g.depth_work(3, 2) = c.next;
        WaveStructures& st = m.wave_structures;
        st.n_mound = 1;
        st.mound_i(1) = 2;
        st.mound_j(1) = 2;
        st.mound_type(1) = c.type;
        st.mound_submergence(1) = c.submergence;
        st.mound_flag(1) = c.flag;
        index_lists_by_column(m);
        apply_bottom_mounds(m, 1);
        EXPECT_NEAR(g.depth_work(2, 2), c.expect, 1e-5f);
        EXPECT_NEAR(g.depth_work(3, 2), c.expect_next, 1e-5f);
        const float v = (g.depth_work(2, 2) + g.depth_work(3, 2)) / 2;
        EXPECT_FLOAT_EQ(g.depth_node(2, 2), v);
        EXPECT_FLOAT_EQ(g.depth_node(2, 3), v);
        EXPECT_GE(g.depth_node(3, 2), v);
        EXPECT_EQ(g.depth_work(2, 1), 3);  // other rows untouched
    }
}

TEST(MarchStructures, TheLeeOfADryMoundCrestTakesAShallowDepth) {
    auto fx = testing::make_column_fixture(8, 3, 3, 10, 1, 35);
    Model& m = fx.m();
    WaveGrid& g = m.wave_grid;
    m.wave_solver_fields.hs_fwd(1, 2) = 1;
    for (int i = 2; i <= 5; ++i) g.depth_work(i, 2) = 0.01f;  // crest and three dry cells
    WaveStructures& st = m.wave_structures;
    st.n_mound = 1;
    st.mound_i(1) = 2;
    st.mound_j(1) = 2;
    st.mound_type(1) = 4;
    st.mound_submergence(1) = -0.5f;
    index_lists_by_column(m);
    apply_bottom_mounds(m, 1);
    EXPECT_NEAR(g.depth_work(2, 2), 0.39f, 1e-5f);
    for (int i = 3; i <= 5; ++i) EXPECT_NEAR(g.depth_work(i, 2), 0.38f, 1e-5f) << i;
    EXPECT_EQ(g.depth_work(6, 2), 3);
}

}  // namespace
}  // namespace zan
