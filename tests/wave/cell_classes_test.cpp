// Cell classes, reflection lists, deep-water columns, column flags, mounds and corner depths.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/temp_dir.h"
#include "wave/cell_classes.h"
#include "wave/working_grid.h"
#include "wave_case_builders.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_case;
using testing::WaveCaseSpec;

// A grid of ni x nj cells of `depth` m on its working grid (imod 0), depth rules applied.
std::unique_ptr<Model> working_case(int ni, int nj, float depth = 10.0f) {
    WaveCaseSpec spec;
    spec.ni = ni;
    spec.nj = nj;
    spec.depth = depth;
    auto m = make_wave_case(spec);
    m->wave_case.hs_input = 1;
    return m;
}

void build(Model& m) {
    capture_console([&] { build_working_grid(m); });
}

std::string classify(Model& m) {
    return capture_console([&] { classify_working_cells(m); });
}

TEST(CellClasses, AnIslandOfOneDryCellMakesWallsAndBothReflectionLists) {
    auto m = working_case(20, 20);
    m->wave_grid.depth_in(10, 10) = -3;
    m->wave_options.iark = 1;
    m->wave_options.iarkr = 1;
    build(*m);
    const std::string out = classify(*m);
    const Array2<int>& ic = m->wave_solver_fields.icell;
    EXPECT_EQ(ic(10, 10), 0);
    EXPECT_EQ(ic(10, 9), 5);
    EXPECT_EQ(ic(10, 11), 4);
    EXPECT_EQ(ic(11, 10), 8);
    EXPECT_EQ(ic(9, 10), 1);
    EXPECT_EQ(ic(5, 1), 2);
    EXPECT_EQ(ic(5, 20), 2);
    const WaveReflectionLists& rl = m->wave_reflection;
    ASSERT_EQ(rl.n_refl_fwd, 2);
    EXPECT_EQ(rl.refl_cells_fwd(1, 1), 10);
    EXPECT_EQ(rl.refl_cells_fwd(2, 1), 9);
    EXPECT_EQ(rl.refl_cells_fwd(2, 2), 11);
    EXPECT_EQ(rl.refl_angle_fwd(1), 45.0f);   // wall ahead above: (11, 10)
    EXPECT_EQ(rl.refl_angle_fwd(2), -45.0f);  // wall ahead below
    EXPECT_EQ(rl.refl_coef_fwd(1), 0.5f);
    ASSERT_EQ(rl.n_refl_bwd, 1);
    EXPECT_EQ(rl.refl_cells_bwd(1, 1), 9);
    EXPECT_EQ(rl.refl_cells_bwd(2, 1), 10);
    EXPECT_EQ(rl.refl_angle_bwd(1), 0.0f);
    EXPECT_EQ(rl.refl_coef_bwd(1), 0.3f);
    EXPECT_NE(out.find("Total forward reflection cells  = 2"), std::string::npos);
    EXPECT_NE(out.find("Total backward reflection cells = 1"), std::string::npos);
    EXPECT_EQ(m->wave_case.fwd_refl_on, 1);
    EXPECT_EQ(m->wave_case.bwd_refl_on, 1);
}

TEST(CellClasses, PerCellCoefficientsAboveOneFallBackToTheConstant) {
    auto m = working_case(20, 20);
    m->wave_grid.depth_in(10, 10) = -3;
    m->wave_options.iark = 2;
    m->wave_reflection.refl_field_fwd(10, 9) = 1.5f;
    m->wave_reflection.refl_field_fwd(10, 11) = 0.7f;
    build(*m);
    classify(*m);
    EXPECT_EQ(m->wave_reflection.refl_coef_fwd(1), 0.5f);
    EXPECT_EQ(m->wave_reflection.refl_coef_fwd(2), 0.7f);
}

TEST(CellClasses, ABlockedCellFreesTheWallsBesideItAndLeavesTheList) {
    auto m = working_case(20, 20);
    WaveGrid& g = m->wave_grid;
    m->wave_case.block_on = 1;
    g.n_blocked = 1;
    g.blocked_i.resize(1, 10);
    g.blocked_j.resize(1, 10);
    build(*m);
    classify(*m);
    const Array2<int>& ic = m->wave_solver_fields.icell;
    EXPECT_EQ(g.depth_work(10, 10), 0.0f);
    EXPECT_EQ(ic(10, 10), -1);
    EXPECT_EQ(ic(10, 11), 2);
    EXPECT_EQ(ic(10, 9), 2);
    EXPECT_EQ(m->wave_reflection.n_refl_fwd, 0);
    EXPECT_EQ(m->wave_case.fwd_refl_on, 0);
}

TEST(CellClasses, DeepWaterColumnsEndAtTheFirstShallowNonPlainCell) {
    struct Case {
        const char* what;
        int ni, nj;
        int dry_i;  // cell (dry_i, nj / 2) dried (a side row on two rows), 0 none
        int n_deep;
    };
    const Case cases[] = {
        {"dry interior cell in column 12", 20, 8, 12, 11},
        {"no dry cell", 20, 8, 0, 20},
        {"two rows: land in a side row ends the run", 20, 2, 12, 11},
        {"two rows without land", 20, 2, 0, 20},
        {"one column", 1, 8, 0, 1},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        auto m = working_case(t.ni, t.nj);
        if (t.dry_i > 0) m->wave_grid.depth_in(t.dry_i, t.nj / 2) = -3;
        if (t.ni >= 7 && t.nj >= 3) {  // shallow but plain, inside and in a side row
            m->wave_grid.depth_in(5, 2) = 1.0f;
            m->wave_grid.depth_in(7, 1) = 1.0f;
        }
        build(*m);
        classify(*m);
        EXPECT_EQ(m->wave_case.n_deep_cols, t.n_deep);
        if (t.nj == 2) {  // no interior row: no wall cell of codes 4 to 8
            for (int i = 1; i <= t.ni; ++i) {
                for (int j = 1; j <= 2; ++j) {
                    const int code = m->wave_solver_fields.icell(i, j);
                    EXPECT_TRUE(code < 4 || code > 8) << i << " " << j;
                }
            }
        }
    }
}

TEST(CellClasses, ColumnFlagsHoldFromTheFirstColumnWhoseDepthVariesAlongIt) {
    struct Case {
        const char* what;
        int bump_col;                // a deeper cell in row 3 of this column, 0 none
        int runup_col;               // a run-up cell in this column, 0 none
        int flag2_from, flag3_from;  // 0: never
        int stop_col;
    };
    const Case cases[] = {
        {"straight coast", 0, 0, 0, 0, 9999},
        {"run-up cell in column 40", 0, 40, 38, 38, 39},
        {"bump in column 20", 20, 0, 19, 18, 9999},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        auto m = working_case(50, 6);
        WaveGrid& g = m->wave_grid;
        for (int i = 1; i <= 50; ++i)
            for (int j = 1; j <= 6; ++j) g.depth_in(i, j) = 20.0f - 0.25f * i;
        if (t.bump_col > 0) g.depth_in(t.bump_col, 3) += 1.0f;
        if (t.runup_col > 0) {
            m->wave_structures.n_runup = 1;
            m->wave_structures.runup_i(1) = t.runup_col;
            m->wave_structures.runup_j(1) = 3;
        }
        build(*m);
        classify(*m);
        EXPECT_EQ(m->wave_column.march_stop_col, t.stop_col);
        for (int c = 1; c <= 50; ++c) {
            EXPECT_EQ(g.col_2d_flag(c), t.flag2_from > 0 && c >= t.flag2_from ? 1 : 0) << c;
            EXPECT_EQ(g.col_2d_flag3(c), t.flag3_from > 0 && c >= t.flag3_from ? 1 : 0) << c;
        }
    }
}

TEST(CellClasses, MoundsStandInTheWaterLevelOfTheCase) {
    auto m = working_case(10, 6);
    m->wave_case.tide = 0.5f;
    WaveStructures& st = m->wave_structures;
    st.n_mound = 2;
    st.mound_i(1) = 5, st.mound_j(1) = 3, st.mound_crest(1) = 1.0f;
    st.mound_i(2) = 7, st.mound_j(2) = 3, st.mound_crest(2) = -2.0f;
    Array2<float>& level = m->wave_results.wave_setup;
    level(5, 3) = 0.2f;
    level(6, 3) = 0.1f;  // the level drops shorewards from mound 1
    level(7, 3) = 0.1f;
    level(8, 3) = 0.3f;
    build(*m);
    classify(*m);
    EXPECT_FLOAT_EQ(st.mound_submergence(1), 0.5f + 0.2f - 1.0f);
    EXPECT_EQ(st.mound_flag(1), 1);
    EXPECT_FLOAT_EQ(m->wave_grid.depth_work(5, 3), 0.01f);  // crest above the water
    EXPECT_FLOAT_EQ(st.mound_submergence(2), 2.6f);
    EXPECT_EQ(st.mound_flag(2), 0);
    EXPECT_FLOAT_EQ(m->wave_grid.depth_work(7, 3), 2.6f);
    EXPECT_EQ(m->wave_column.march_stop_col, 4);
}

TEST(CellClasses, CornerDepthsAndColumnMinimaComeFromTheCellsAroundThem) {
    auto m = working_case(3, 3);
    WaveGrid& g = m->wave_grid;
    build(*m);
    const float d[3][3] = {{8, 6, 4}, {7, 5, 3}, {6, 4, 2}};  // d[j-1][i-1]
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) g.depth_work(i, j) = d[j - 1][i - 1];
    classify(*m);
    const Array2<float>& node = g.depth_node;
    EXPECT_FLOAT_EQ(node(1, 1), 8);
    EXPECT_FLOAT_EQ(node(1, 2), 7.5f);
    EXPECT_FLOAT_EQ(node(1, 4), 6);
    EXPECT_FLOAT_EQ(node(2, 2), 0.25f * (8 + 6 + 7 + 5));
    EXPECT_FLOAT_EQ(node(2, 1), 7);
    EXPECT_FLOAT_EQ(node(4, 2), 3.5f);
    EXPECT_FLOAT_EQ(node(4, 4), 2);
    EXPECT_FLOAT_EQ(m->wave_column.col_min_depth(3), 2);
    EXPECT_FLOAT_EQ(m->wave_column.col_min_depth(2), 4);
    EXPECT_FLOAT_EQ(m->wave_column.col_min_depth(1), 4);

    // Column 1 at 1 cm everywhere (a wind-only case): column 2 from its own cells.
    for (int j = 1; j <= 3; ++j) g.depth_work(1, j) = 0.01f;
    classify(*m);
    EXPECT_FLOAT_EQ(node(2, 1), 6);
    EXPECT_FLOAT_EQ(node(2, 2), 5.5f);
    EXPECT_FLOAT_EQ(node(2, 4), 4);
}

TEST(CellClasses, LandTakesNoPartInTheCornerDepths) {
    // Land (depth 0 or below) of rows 3 and of column 3: a node takes the mean of its wet cells,
    // and a node with no wet cell has the 1 cm floor, on the edges too.
    auto m = working_case(3, 3);
    WaveGrid& g = m->wave_grid;
    build(*m);
    const float d[3][3] = {{8, 6, -2}, {7, 5, -5}, {-1, 0, -3}};  // d[j-1][i-1]
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) g.depth_work(i, j) = d[j - 1][i - 1];
    classify(*m);
    const Array2<float>& node = g.depth_node;
    EXPECT_FLOAT_EQ(node(2, 2), 0.25f * (8 + 6 + 7 + 5));  // all wet: the plain mean
    EXPECT_FLOAT_EQ(node(3, 2), 0.5f * (6 + 5));           // the wet half of the node
    EXPECT_FLOAT_EQ(node(2, 3), 6);                        // (7 + 5) / 2 over two wet cells
    EXPECT_FLOAT_EQ(node(3, 3), 5);                        // one wet cell of four
    EXPECT_FLOAT_EQ(node(4, 3), 0.01f);                    // no wet cell
    EXPECT_FLOAT_EQ(node(3, 1), 6);                        // lower edge: 6 beside -2
    EXPECT_FLOAT_EQ(node(4, 1), 0.01f);                    // lower edge, land only
    EXPECT_FLOAT_EQ(node(1, 4), 0.01f);                    // upper edge of column 1, land
    EXPECT_FLOAT_EQ(node(1, 3), 7);                        // column 1: 7 beside -1
}

// Rows 3, 6, ..., 18 dry across a grid of 102 x 20: 12 wet interior rows beside them, 100 wall
// cells each.
std::unique_ptr<Model> striped_case(int iark) {
    auto m = working_case(102, 20);
    m->wave_options.iark = iark;
    build(*m);
    for (int j = 3; j <= 18; j += 3)
        for (int i = 1; i <= 102; ++i) m->wave_grid.depth_work(i, j) = -3;
    return m;
}

TEST(CellClassesDeathTest, MoreThanAThousandForwardWallCellsStopTheRun) {
    testing::TempDir dir;
    EXPECT_EXIT(
        {
            std::freopen("console.txt", "w", stdout);
            auto m = striped_case(1);
            classify_working_cells(*m);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string out = testing::read_text_file("console.txt");
    EXPECT_NE(out.find(" Total forward reflection cells  = 1200\n"
                       " Total forward reflection cells  > 1000\n"
                       " Need to increase total reflection cells\n"
                       " allowed -- Stop run\n"),
              std::string::npos);
}

TEST(CellClasses, WithoutForwardReflectionWallCellsAreListedSilently) {
    auto m = striped_case(0);
    const std::string out = classify(*m);
    EXPECT_EQ(m->wave_reflection.n_refl_fwd, 1200);
    EXPECT_EQ(out.find("forward reflection"), std::string::npos);
    EXPECT_EQ(m->wave_case.fwd_refl_on, 0);
}

}  // namespace
}  // namespace zan
