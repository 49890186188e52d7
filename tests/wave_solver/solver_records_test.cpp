// The solver's records: iteration limits chosen by the grid spacing, and the fields and column
// system sized by each case, growing without losing a value.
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

TEST(WaveSolverRecords, ACaseSizesTheColumnSystemForEveryRowAndBinOfItsColumns) {
    WaveColumnState col;
    WaveSolverFields fields;
    ColumnSystem sys;
    allocate_wave_solver_records(col, fields, sys, 31);
    EXPECT_EQ(col.erow.size(), 31);
    EXPECT_EQ(col.corner_u.extent1(), 32);
    EXPECT_EQ(sys.sys_coef.size(), 0);
    fit_wave_solver_records(col, fields, sys, {21, 31, 36, 0});
    EXPECT_EQ(sys.sys_coef.extent1(), 5);
    EXPECT_EQ(sys.sys_coef.extent2(), 21 * 36);
    EXPECT_EQ(sys.sys_index.extent2(), 21 * 36);
    EXPECT_EQ(sys.lane_sys.size(), 6 * 21 * 36 * ColumnSystem::system_lanes);
    EXPECT_EQ(sys.lane_x.size(), 23 * 38 * ColumnSystem::system_lanes);
    EXPECT_EQ(col.corner_c.extent1(), 22);  // corner rows 0..rows
    EXPECT_EQ(col.corner_c.extent3(), 2);
    EXPECT_EQ(col.ecol.extent1(), 21);
    EXPECT_EQ(col.ecol.extent2(), 31);
    EXPECT_EQ(col.ecol.extent3(), 36);
    EXPECT_EQ(fields.refl_spec.size(), 0);  // no backward reflection: no captured spectra
    fit_wave_solver_records(col, fields, sys, {21, 31, 36, 4000});
    EXPECT_EQ(fields.refl_spec.extent1(), wave_max_refl_cells);
    allocate_station_spectra(fields, 0);
    EXPECT_EQ(fields.station_spec.extent1(), 1);
    allocate_station_spectra(fields, 3000);
    EXPECT_EQ(fields.station_spec.extent1(), 3000);
}

// A case that needs more rows, frequencies or bins than the cases before it grows the fields;
// every value keeps its index, so a case reads what earlier cases left there exactly as in
// fields sized once for the largest case. A case that needs less moves nothing.
TEST(WaveSolverRecords, GrowingKeepsEveryValueAtItsIndex) {
    WaveColumnState col;
    WaveSolverFields fields;
    ColumnSystem sys;
    allocate_wave_solver_records(col, fields, sys, 12);
    fit_wave_solver_records(col, fields, sys, {5, 3, 7, 2});
    auto value = [](int r, int f, int b) { return static_cast<float>(r + 100 * f + 10000 * b); };
    for (int r = 1; r <= 5; ++r)
        for (int f = 1; f <= 3; ++f)
            for (int b = 1; b <= 7; ++b) {
                col.ecol(r, f, b) = value(r, f, b);
                col.wavenum(r, f, b) = -value(r, f, b);
            }
    for (int q = 1; q <= 2; ++q) fields.refl_spec(q, 3, 7) = static_cast<float>(q);
    col.action(5, 7) = 2.5f;
    sys.sys_coef(5, 35) = 1.5f;

    const float* before = col.ecol.data();
    fit_wave_solver_records(col, fields, sys, {4, 2, 7, 1});  // a smaller case
    EXPECT_EQ(col.ecol.data(), before);
    EXPECT_EQ(col.ecol.extent2(), 3);

    fit_wave_solver_records(col, fields, sys, {9, 6, 11, 3});  // rows, frequencies, bins grow
    ASSERT_EQ(col.ecol.extent1(), 9);
    ASSERT_EQ(col.ecol.extent2(), 6);
    ASSERT_EQ(col.ecol.extent3(), 11);
    for (int r = 1; r <= 9; ++r)
        for (int f = 1; f <= 6; ++f)
            for (int b = 1; b <= 11; ++b) {
                const bool old = r <= 5 && f <= 3 && b <= 7;
                EXPECT_EQ(col.ecol(r, f, b), old ? value(r, f, b) : 0.0f) << r << f << b;
                EXPECT_EQ(col.wavenum(r, f, b), old ? -value(r, f, b) : 0.0f) << r << f << b;
            }
    EXPECT_EQ(fields.refl_spec(1, 3, 7), 1.0f);
    EXPECT_EQ(fields.refl_spec(2, 3, 7), 2.0f);
    EXPECT_EQ(fields.refl_spec(3, 3, 7), 0.0f);
    EXPECT_EQ(col.action(5, 7), 2.5f);
    EXPECT_EQ(col.action(9, 11), 0.0f);
    EXPECT_EQ(sys.sys_coef(5, 35), 1.5f);
}

}  // namespace
}  // namespace zan
