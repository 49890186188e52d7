// The wave records: the corner turns between input and working cells, and the large fields that
// hold both orientations of a grid with its spare column and row.
#include <gtest/gtest.h>

#include <memory>

#include "run/model.h"
#include "wave/wave_arrays.h"

namespace zan {
namespace {

TEST(WaveRecords, CornerTurnsMapWorkingCellsOntoInputCellsAndBack) {
    const int ni = 5, nj = 3;  // non-square, so a swapped size shows
    struct Corner {
        int imod;
        WaveCell input_of_working_1_1;  // input cell held by working cell (1, 1)
    };
    const Corner corners[] = {{0, {1, 1}}, {1, {5, 1}}, {2, {5, 3}}, {3, {1, 3}}};
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.imod);
        const bool swapped = c.imod == 1 || c.imod == 3;
        const int ni_work = swapped ? nj : ni, nj_work = swapped ? ni : nj;
        const WaveCell o = input_cell_of(c.imod, ni, nj, 1, 1);
        EXPECT_EQ(o.i, c.input_of_working_1_1.i);
        EXPECT_EQ(o.j, c.input_of_working_1_1.j);
        int seen[6][4] = {};
        for (int jw = 1; jw <= nj_work; ++jw) {
            for (int iw = 1; iw <= ni_work; ++iw) {
                const WaveCell in = input_cell_of(c.imod, ni, nj, iw, jw);
                ASSERT_TRUE(in.i >= 1 && in.i <= ni && in.j >= 1 && in.j <= nj);
                ++seen[in.i][in.j];
                const WaveCell back = working_cell_of(c.imod, ni, nj, in.i, in.j);
                EXPECT_EQ(back.i, iw);
                EXPECT_EQ(back.j, jw);
            }
        }
        for (int i = 1; i <= ni; ++i)
            for (int j = 1; j <= nj; ++j) EXPECT_EQ(seen[i][j], 1);
    }
}

TEST(WaveRecords, LargeFieldsHoldBothOrientationsAndTheSpareColumn) {
    auto m = std::make_unique<Model>();
    allocate_wave_arrays(*m, 7, 4);
    EXPECT_EQ(m->wave_grid.dim, 8);
    EXPECT_EQ(m->wave_grid.depth_work.extent1(), 8);
    EXPECT_EQ(m->wave_grid.depth_work.extent2(), 8);
    EXPECT_EQ(m->wave_results.sxx.extent2(), 8);
    EXPECT_EQ(m->wave_column.erow.size(), 8);
    EXPECT_EQ(m->wave_column.corner_u.extent1(), 9);
    // The spectral fields and the column system wait for a case to size them.
    EXPECT_EQ(m->wave_column.ecol.size(), 0);
    EXPECT_EQ(m->column_system.sys_rhs.size(), 0);
    EXPECT_FLOAT_EQ(m->wave_results.wave_period(8, 8), 1.0f);
    EXPECT_EQ(m->wave_solver_fields.icell(1, 8), 1);
}

}  // namespace
}  // namespace zan
