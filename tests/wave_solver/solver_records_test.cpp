// The solver's records: iteration limits chosen by the grid spacing, and the column system sized
// for every unknown of a full column.
#include <gtest/gtest.h>

#include "wave_solver/wave_solver_records.h"

namespace zan {
namespace {

TEST(WaveSolverRecords, FineGridsGetTheLongerIterationLimits) {
    struct Case {
        float dx;
        int lr, gs;
        float tol;
    };
    const Case cases[] = {{0.5f, 5000, 10000, 1e-6f},
                          {0.25f, 5000, 10000, 1e-6f},
                          {0.5001f, 500, 1000, 1e-3f},
                          {10.0f, 500, 1000, 1e-3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        const WaveSolverLimits lim = choose_solver_limits(c.dx);
        EXPECT_EQ(lim.lr_max_iter, c.lr);
        EXPECT_EQ(lim.gs_max_iter, c.gs);
        EXPECT_FLOAT_EQ(lim.solver_tol, c.tol);
        EXPECT_FLOAT_EQ(lim.solver_value_cap, 5000.0f);
    }
}

TEST(WaveSolverRecords, ColumnSystemHoldsEveryRowAndBinOfAColumn) {
    WaveColumnState col;
    WaveSolverFields fields;
    ColumnSystem sys;
    allocate_wave_solver_records(col, fields, sys, 31);
    EXPECT_EQ(sys.sys_coef.extent1(), 5);
    EXPECT_EQ(sys.sys_coef.extent2(), 31 * wave_max_dirs);
    EXPECT_EQ(sys.sys_index.extent2(), 31 * wave_max_dirs);
    EXPECT_EQ(col.corner_c.extent1(), 32);  // corner rows 0..dim
    EXPECT_EQ(col.corner_c.extent3(), 2);
    EXPECT_EQ(col.ecol.extent2(), wave_max_freqs);
    allocate_station_spectra(fields, 0);
    EXPECT_EQ(fields.station_spec.extent1(), 1);
    allocate_station_spectra(fields, 3000);
    EXPECT_EQ(fields.station_spec.extent1(), 3000);
}

}  // namespace
}  // namespace zan
