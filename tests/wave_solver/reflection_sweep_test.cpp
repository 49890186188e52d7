// Backward reflection: capture at the reflecting cells, the mirrored grid, and the sweep that
// carries the reflected energy back to the offshore boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "wave/column_lists.h"
#include "wave_solver/column_fixture.h"
#include "wave_solver/grid_mirror.h"
#include "wave_solver/march_steps.h"

namespace zan {
namespace {

constexpr int kNormalBin = 18;  // 0 degrees with 35 bins of 5 degrees

// Appends one backward reflecting cell. The count is raised first, so entries are numbered from 1.
// Row 1 holds i and row 2 holds j. The fixture records are refitted after every append.
void add_backward_cell(Model& m, int i, int j, float coef, float angle) {
    WaveReflectionLists& rl = m.wave_reflection;
    const int n = ++rl.n_refl_bwd;
    rl.refl_cells_bwd(1, n) = i;
    rl.refl_cells_bwd(2, n) = j;
    rl.refl_coef_bwd(n) = coef;
    rl.refl_angle_bwd(n) = angle;
    testing::fit_fixture_records(m);
}

// A flat 5 m grid of ni x 5 cells, no solver (isolv 3: each column carries its upstream action),
// the backward reflection on, forward heights 0.
testing::ColumnFixture sweep_grid(int ni) {
    auto fx = testing::make_column_fixture(ni, 5, 5, 20, 2, 35);
    Model& m = fx.m();
    m.wave_options.isolv = 3;
    m.wave_case.bwd_refl_on = 1;
    // Forward heights are zeroed so no cell is depth-limited. The depth-limit test below shows
    // that a forward height of 5 m on this 5 m grid removes the reflected energy.
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= 5; ++j) m.wave_solver_fields.hs_fwd(i, j) = 0;
    // The saved codes are taken after setup, so the codes the sweep restores match the grid that
    // is used.
    m.wave_solver_fields.icell_saved = m.wave_solver_fields.icell;
    return fx;
}

// Indexes the reflection lists by column before the sweep needs them. It runs the sweep on fresh
// work arrays and returns everything printed, so tests can check the progress lines exactly.
std::string run_sweep(Model& m) {
    index_lists_by_column(m);
    MarchWork work;
    allocate_march_work(work);
    ::testing::internal::CaptureStdout();
    run_backward_reflection_sweep(m, work, 0);
    return ::testing::internal::GetCapturedStdout();
}

// With no reflecting cells the sweep leaves every flag and field at 0, and no banner is printed.
TEST(ReflectionSweep, AnEmptyListRunsNoSweepAndPrintsNothing) {
    auto fx = sweep_grid(6);
    Model& m = fx.m();
    EXPECT_EQ(run_sweep(m), "");
    EXPECT_EQ(m.wave_case.refl_sweep, 0);
    EXPECT_EQ(m.wave_column.refl_mode, 0);
    EXPECT_EQ(m.wave_solver_fields.hs_refl(3, 3), 0);
}

TEST(ReflectionSweep, TheWallAngleTurnsTheReflectedBinByTwiceItsAngle) {
    struct Case {
        float angle;
        int bin;    // bin of the captured energy (5 degree bins, bin 18 at 0 degrees)
        float dir;  // reflected direction in the forward frame, degrees; 999 none
    };
    // The turned direction is 160 plus twice the wall angle, then snapped to the 5 degree bins.
    // For example, angle 1.3 gives 162.6, which becomes 165. Angle 3.7 gives 167.4, which becomes
    // 165, and angle 4.0 gives 168, which becomes 170. Bin 14 mirrors to -160. Bin 2 lies 80
    // degrees off normal, and a 20 degree turn pushes it out of range.
    const Case cases[] = {
        {0, 22, 160},     {0, 14, -160},   {10, 22, 180},   {-10, 22, 140}, {1.3f, 22, 165},
        {-1.3f, 22, 155}, {3.7f, 22, 165}, {4.0f, 22, 170}, {10, 2, 999},  // turned past the first
                                                                           // solved bin: dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        SCOPED_TRACE(c.bin);
        auto fx = sweep_grid(6);
        Model& m = fx.m();
        add_backward_cell(m, 4, 3, 0.5f, c.angle);
        for (int f = 1; f <= 2; ++f) m.wave_solver_fields.refl_spec(1, f, c.bin) = 0.04f;
        const std::string out = run_sweep(m);
        EXPECT_EQ(
            out,
            "  \n *** Start Reflection Calculation ***\n  \n Calc. Backward Reflection at 1\n");
        const Array2<float>& hr = m.wave_solver_fields.hs_refl;
        if (c.dir == 999) {
            EXPECT_EQ(hr(4, 3), 0);
            continue;
        }
        for (int i = 1; i <= 4; ++i) {  // from the reflecting column back to the boundary
            // Each of the 2 frequencies holds 0.04, and a coefficient of 0.5 scales energy by
            // 0.25. That gives 0.02, and 4*sqrt(0.02) is about 0.566. The value stays the same to
            // the boundary because isolv 3 carries the action unchanged over flat ground.
            EXPECT_NEAR(hr(i, 3), 4 * std::sqrt(2 * 0.04f * 0.25f), 1e-3f) << i;
            EXPECT_NEAR(m.wave_solver_fields.dir_refl(i, 3), c.dir, 1e-3f) << i;
        }
        for (int i = 5; i <= 6; ++i) EXPECT_EQ(hr(i, 3), 0) << i;  // before the first reflector
        // The neighbouring row stays empty because isolv 3 spreads nothing across rows.
        EXPECT_EQ(hr(4, 2), 0);
        EXPECT_EQ(m.wave_case.bwd_refl_on, 1);
        EXPECT_EQ(m.wave_case.refl_sweep, 0);
        // After the sweep refl_sweep is reset to 0, while refl_mode is left at 1.
        EXPECT_EQ(m.wave_column.refl_mode, 1);
    }
}

TEST(ReflectionSweep, ACellWhoseForwardHeightFillsItsDepthKeepsNoReflectedEnergy) {
    auto fx = sweep_grid(6);
    Model& m = fx.m();
    add_backward_cell(m, 4, 3, 0.5f, 0);
    m.wave_solver_fields.hs_fwd(4, 3) = 5;
    for (int f = 1; f <= 2; ++f) m.wave_solver_fields.refl_spec(1, f, kNormalBin) = 0.04f;
    run_sweep(m);
    EXPECT_EQ(m.wave_solver_fields.hs_refl(4, 3), 0);
}

// Dx, depths and currents vary with i and j, so any mismatch between mirroring and restoring shows
// up. The stored vectors must compare exactly equal.
TEST(ReflectionSweep, TheGridAndItsCellCodesAreRestoredBitForBit) {
    const int ni = 7, nj = 5;
    auto fx = sweep_grid(ni);
    Model& m = fx.m();
    WaveGrid& g = m.wave_grid;
    for (int i = 1; i <= ni; ++i) {
        g.dx_work(i) = 10 + 0.37f * static_cast<float>(i);
        for (int j = 1; j <= nj + 1; ++j) {
            g.depth_work(i, j) = 5 + 0.113f * static_cast<float>(i * j);
            g.u_work(i, j) = 0.01f * static_cast<float>(i - j);
            g.v_work(i, j) = 0.003f * static_cast<float>(i + j);
        }
    }
    testing::build_corner_depths(m);
    // The last column carries end-of-march codes, which must also come back unchanged.
    for (int j = 1; j <= nj; ++j) m.wave_solver_fields.icell(ni, j) = 8;  // end-of-march codes
    // Two reflectors in different columns, with opposite angles, make the sweep mirror and restore
    // more than once.
    add_backward_cell(m, 5, 3, 0.5f, 20);
    add_backward_cell(m, 3, 2, 0.4f, -20);
    for (int f = 1; f <= 2; ++f) m.wave_solver_fields.refl_spec(1, f, 20) = 0.04f;
    const WaveGrid before = g;
    const Array2<int> codes = m.wave_solver_fields.icell;
    run_sweep(m);
    EXPECT_EQ(g.dx_work.store, before.dx_work.store);
    EXPECT_EQ(g.depth_work.store, before.depth_work.store);
    EXPECT_EQ(g.u_work.store, before.u_work.store);
    EXPECT_EQ(g.v_work.store, before.v_work.store);
    EXPECT_EQ(g.depth_node.store, before.depth_node.store);
    EXPECT_EQ(m.wave_solver_fields.icell.store, codes.store);
    // A positive height at the first reflector shows the sweep really ran.
    EXPECT_GT(m.wave_solver_fields.hs_refl(5, 3), 0);
}

// Mirroring reverses i. Cell i takes the place of cell ni+1-i, and corner i takes the place of
// corner ni+2-i; with ni 6, cell 1 swaps with 6 and corner 1 with 7. The even and odd sizes cover
// grids with and without a middle column.
TEST(ReflectionSweep, MirroredCornersMatchTheCornersOfTheMirroredCells) {
    for (int ni : {6, 7}) {
        SCOPED_TRACE(ni);
        const int nj = 4;
        auto fx = testing::make_column_fixture(ni, nj, 5, 20, 2, 35);
        Model& m = fx.m();
        WaveGrid& g = m.wave_grid;
        for (int i = 1; i <= ni; ++i)
            for (int j = 1; j <= nj; ++j) {
                g.depth_work(i, j) = 0.25f * static_cast<float>(i * i + 3 * j);  // exact sums
                g.u_work(i, j) = 0.5f;
            }
        testing::build_corner_depths(m);
        const WaveGrid forward = g;
        mirror_working_grid(g);
        const WaveGrid mirrored = g;
        testing::build_corner_depths(m);  // corners of the mirrored cells
        for (int i = 1; i <= ni + 1; ++i)
            for (int j = 1; j <= nj + 1; ++j) {
                EXPECT_EQ(mirrored.depth_node(i, j), g.depth_node(i, j)) << i << " " << j;
                EXPECT_EQ(mirrored.depth_node(i, j), forward.depth_node(ni + 2 - i, j));
            }
        for (int i = 1; i <= ni; ++i) {
            EXPECT_EQ(mirrored.depth_work(i, 2), forward.depth_work(ni + 1 - i, 2));
            // The cross-shore current changes sign under the mirror.
            EXPECT_EQ(mirrored.u_work(i, 2), -0.5f) << i;  // the middle column too
        }
    }
}

// Bin 24 lies 30 degrees off normal, and isolv 0 lets the solver act. Widths of 20 and 240 must
// give bit-identical heights at column 2.
TEST(ReflectionSweep, TheSweepStepSpansTheMirroredColumnWidth) {
    // The width left by the forward march must not change the reflected field.
    float hs[2];
    const float widths[2] = {20, 240};
    for (int t = 0; t < 2; ++t) {
        auto fx = sweep_grid(6);
        Model& m = fx.m();
        m.wave_options.isolv = 0;
        m.wave_column.march_width = widths[t];
        add_backward_cell(m, 4, 3, 0.5f, 0);
        for (int f = 1; f <= 2; ++f) m.wave_solver_fields.refl_spec(1, f, 24) = 0.04f;
        run_sweep(m);
        hs[t] = m.wave_solver_fields.hs_refl(2, 3);
    }
    EXPECT_GT(hs[0], 0);
    EXPECT_EQ(hs[0], hs[1]);
}

// Thirty columns with a reflector at 28 give sweep columns 1 and 26, which are 25 apart. No report
// is printed in between.
TEST(ReflectionSweep, ProgressIsReportedEveryTwentyFiveSweepColumns) {
    auto fx = sweep_grid(30);
    Model& m = fx.m();
    add_backward_cell(m, 28, 3, 0.5f, 0);
    const std::string out = run_sweep(m);
    EXPECT_NE(out.find(" Calc. Backward Reflection at 1\n"), std::string::npos);
    EXPECT_NE(out.find(" Calc. Backward Reflection at 26\n"), std::string::npos);
    EXPECT_EQ(out.find(" Calc. Backward Reflection at 2\n"), std::string::npos);
}

// The ecol values rise with j, so row 3 carries 0.3. The duplicate entry 2 must stay empty, and
// entry 3 at column 5 stays empty until that column is captured.
TEST(ReflectionSweep, CaptureTakesTheFirstEntryOfEachReflectingCell) {
    auto fx = sweep_grid(6);
    Model& m = fx.m();
    add_backward_cell(m, 4, 3, 0.5f, 0);
    add_backward_cell(m, 4, 3, 0.5f, 0);  // the same cell again
    add_backward_cell(m, 5, 2, 0.5f, 0);
    index_lists_by_column(m);
    for (int j = 1; j <= 5; ++j)
        for (int f = 1; f <= 2; ++f) m.wave_column.ecol(j, f, kNormalBin) = 0.1f * j;
    capture_backward_reflection(m, 4);
    const Array3<float>& spec = m.wave_solver_fields.refl_spec;
    EXPECT_FLOAT_EQ(spec(1, 2, kNormalBin), 0.3f);
    EXPECT_EQ(spec(2, 2, kNormalBin), 0);
    EXPECT_EQ(spec(3, 2, kNormalBin), 0);  // column 5 not yet
    // With the backward flag off, capturing column 5 stores nothing.
    m.wave_case.bwd_refl_on = 0;
    capture_backward_reflection(m, 5);
    EXPECT_EQ(spec(3, 2, kNormalBin), 0);
}

}  // namespace
}  // namespace zan
