// The cell lists grouped by working column: structure cells placed by the corner of the case,
// cells outside the grid left out, rows ordered within a column and list order within a cell.
#include <gtest/gtest.h>

#include <memory>

#include "wave/column_lists.h"
#include "wave/wave_arrays.h"

namespace zan {
namespace {

TEST(ColumnLists, StructureCellsArePlacedByTheCornerOfTheCase) {
    // Input grid 4 x 3; input cell (1, 3) lies at working (1, 3), (3, 4), (4, 1), (1, 1).
    struct Case {
        int imod, col, row;
    };
    const Case cases[] = {{0, 1, 3}, {1, 3, 4}, {2, 4, 1}, {3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imod);
        auto m = std::make_unique<Model>();
        allocate_wave_arrays(*m, 4, 3);
        const bool turned = c.imod % 2 == 1;
        m->wave_grid.ni_work = turned ? 3 : 4;
        m->wave_grid.nj_work = turned ? 4 : 3;
        m->wave_case.imod = c.imod;
        WaveStructures& st = m->wave_structures;
        st.n_runup = 2;
        st.runup_i(1) = 1;
        st.runup_j(1) = 3;
        st.runup_i(2) = 9;  // outside the grid
        st.runup_j(2) = 1;
        index_lists_by_column(*m);
        const ColumnIndex& ix = st.runup_index;
        int found = 0;
        for (int col = 1; col <= m->wave_grid.ni_work; ++col)
            for (int p = ix.begin(col); p < ix.end(col); ++p) {
                ++found;
                EXPECT_EQ(col, c.col);
                EXPECT_EQ(ix.row(p), c.row);
                EXPECT_EQ(ix.entry(p), 1);
            }
        EXPECT_EQ(found, 1);
    }
}

TEST(ColumnLists, RowsAreOrderedWithinAColumnAndListOrderWithinACell) {
    auto m = std::make_unique<Model>();
    allocate_wave_arrays(*m, 5, 5);
    m->wave_grid.ni_work = 5;
    m->wave_grid.nj_work = 5;
    WaveReflectionLists& rl = m->wave_reflection;
    const int cells[][2] = {{3, 4}, {2, 1}, {3, 2}, {3, 4}, {3, 1}};
    for (const auto& c : cells) {
        const int n = ++rl.n_refl_bwd;
        rl.refl_cells_bwd(1, n) = c[0];
        rl.refl_cells_bwd(2, n) = c[1];
    }
    WaveStructures& st = m->wave_structures;
    for (const auto& c : cells) {  // mounds keep list order within a column
        const int n = ++st.n_mound;
        st.mound_i(n) = c[0];
        st.mound_j(n) = c[1];
    }
    index_lists_by_column(*m);
    const ColumnIndex& ix = rl.bwd_index;
    ASSERT_EQ(ix.end(3) - ix.begin(3), 4);
    const int rows[] = {1, 2, 4, 4}, entries[] = {5, 3, 1, 4};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ix.row(ix.begin(3) + k), rows[k]);
        EXPECT_EQ(ix.entry(ix.begin(3) + k), entries[k]);
    }
    const ColumnIndex& mx = st.mound_index;
    const int mound_entries[] = {1, 3, 4, 5};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(mx.entry(mx.begin(3) + k), mound_entries[k]);
    EXPECT_EQ(ix.end(2) - ix.begin(2), 1);
    EXPECT_EQ(ix.end(6) - ix.begin(6), 0);
}

}  // namespace
}  // namespace zan
