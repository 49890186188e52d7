// The boundary column of a record: the scaled spectrum in every row, turned per row only with
// nested input of kind 2, and the row energies of the input height.
#include <gtest/gtest.h>

#include "wave_solver/boundary_column.h"
#include "wave_solver/column_fixture.h"

namespace zan {
namespace {

testing::ColumnFixture boundary_fixture(int ibnd) {
    auto fx = testing::make_column_fixture(4, 3, 10, 25, 2, 35);
    Model& m = fx.m();
    m.wave_options.ibnd = ibnd;
    for (int f = 1; f <= 2; ++f)
        for (int b = 1; b <= 35; ++b)
            m.wave_input.spec_in(f, b) = 0.001f * static_cast<float>(b + 10 * f);
    m.wave_rows.bnd_factor(1) = 1;
    m.wave_rows.bnd_factor(2) = 2;
    m.wave_rows.bnd_factor(3) = 0.5f;
    m.wave_rows.bnd_shift(2) = 2.5f;
    m.wave_rows.bnd_shift(3) = 0.005f;
    m.wave_case.hs_input = 1.2f;
    m.wave_case.main_dir = 0.2f;
    m.wave_grid.dx_work(1) = 30;
    return fx;
}

TEST(BoundaryColumn, RowsTakeTheScaledSpectrumAndTurnOnlyWithNestedInputOfKindTwo) {
    for (int ibnd : {0, 1, 2}) {
        SCOPED_TRACE(ibnd);
        auto fx = boundary_fixture(ibnd);
        Model& m = fx.m();
        WaveColumnRecords rec = fx.rec();
        init_boundary_column(rec);
        const WaveColumnState& col = m.wave_column;
        EXPECT_EQ(col.march_width, 30);
        for (int r = 1; r <= 3; ++r) {
            // Every row starts from the input height, whatever its own spectrum holds.
            EXPECT_FLOAT_EQ(col.erow_prev(r), 0.0625f * 1.2f * 1.2f);
            EXPECT_EQ(m.wave_rows.hs_row(r), 1.2f);
            EXPECT_EQ(m.wave_rows.dir_row(r), 0.2f);
            for (int f = 1; f <= 2; ++f) {
                for (int b = 1; b <= 35; ++b) {
                    EXPECT_EQ(col.ecol(r, f, b), col.ecol_prev(r, f, b));
                    const float scaled = m.wave_rows.bnd_factor(r) * m.wave_input.spec_in(f, b);
                    if (r != 2 || ibnd != 2) {
                        EXPECT_EQ(col.ecol(r, f, b), scaled);
                    }
                }
            }
        }
        if (ibnd == 2) {  // row 2 turned by 2.5 bins: its two lowest bins are empty
            EXPECT_EQ(col.ecol(2, 1, 1), 0);
            EXPECT_EQ(col.ecol(2, 1, 2), 0);
            EXPECT_FLOAT_EQ(col.ecol(2, 1, 10), 2 * 0.5f * (0.001f * 18 + 0.001f * 17));
        }
    }
}

}  // namespace
}  // namespace zan
