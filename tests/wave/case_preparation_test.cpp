// The whole preparation of a case, in the case loop's order, on ordinary and degenerate input:
// values stay finite and nothing outside the grid is read.
#include <gtest/gtest.h>

#include <cmath>

#include "wave/case_spectrum.h"
#include "wave/cell_classes.h"
#include "wave/working_grid.h"
#include "wave_case_builders.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::WaveCaseSpec;

// One input to run through the whole preparation: a label shown by SCOPED_TRACE, the grid and wind
// spec, the density put into bins 14..22, and whether column 1 is made dry.
struct Record {
    const char* what;
    WaveCaseSpec spec;
    float energy = 0;  // spec_in of bins 14..22 at every frequency
    // When true, every row of column 1 gets depth -1 before the set-up depths are measured again.
    bool dry_column1 = false;
};

// Every step from the first stage of the spectrum to the second, the cells beyond the grid
// holding `outside` m.
std::unique_ptr<Model> prepare_case(const Record& r, float outside) {
    auto m = testing::make_wave_case(r.spec);
    WaveGrid& g = m->wave_grid;
    // Column 1 is dried at every row, and the set-up depths are then measured again so that the
    // derived depths follow the changed input.
    if (r.dry_column1) {
        for (int j = 1; j <= g.nj; ++j) g.depth_in(1, j) = -1;
        testing::measure_setup_depths(*m);
    }
    // Each cell of the dim x dim array that lies past ni or nj gets `outside`. The same record
    // runs with two different `outside` values, so any compared result that differs shows that a
    // step read beyond the grid.
    for (int j = 1; j <= g.dim; ++j)
        for (int i = 1; i <= g.dim; ++i)
            if (i > g.ni || j > g.nj) g.depth_in(i, j) = outside;
    // The whole working depth array gets the same value, so working cells that build_working_grid
    // leaves unwritten also differ between the two runs.
    g.depth_work.fill(outside);
    // icur, iark and iarkr are set to 1 for every record, so each record runs with the same option
    // set.
    m->wave_options.icur = 1;
    m->wave_options.iark = m->wave_options.iarkr = 1;
    // With energy 0 this gives a record of zeros.
    testing::set_bins(*m, 14, 22, r.energy);
    // Runs with the console captured, in the case loop's order: first stage of the spectrum, cap,
    // wind corner, working grid, friction, currents, cell classes, then the second stage.
    testing::capture_console([&] {
        prepare_case_spectrum(*m);
        cap_case_spectrum(*m);
        choose_wind_corner(*m);
        build_working_grid(*m);
        apply_case_friction(*m, false);
        apply_current_rules(*m);
        classify_working_cells(*m);
        finish_case_spectrum(*m);
    });
    return m;
}

TEST(CasePreparation, DegenerateRecordsAndGridsStayFiniteAndInsideTheGrid) {
    std::vector<Record> records;
    // Every record uses iprp 2 and fp 0; only the grid size, wind, energy and dry flag vary.
    auto add = [&](const char* what, int ni, int nj, float wind, float dir, float energy,
                   bool dry = false) {
        Record r{what, {}, energy, dry};
        r.spec.ni = ni;
        r.spec.nj = nj;
        r.spec.wind_speed = wind;
        r.spec.wind_dir = dir;
        r.spec.iprp = 2;
        r.spec.fp = 0;
        records.push_back(r);
    };
    // Empty and wind-only records, swell without wind, a dry column, winds at 45, 180 and -100
    // degrees, then grids one or two cells wide.
    add("record of zeros with wind", 12, 9, 15, 0, 0);
    add("record of zeros without wind", 12, 9, 0, 0, 0);
    add("swell", 12, 9, 0, 0, 0.2f);
    add("dry column 1", 12, 9, 5, 30, 0.2f, true);
    add("wind on a corner boundary", 12, 9, 10, 45, 0.2f);
    add("wind from the shore", 12, 9, 10, 180, 0.2f);
    add("wind along the coast", 12, 9, 10, -100, 0.2f);
    add("one cell", 1, 1, 10, 100, 0.2f);
    add("one row", 7, 1, 10, 0, 0.2f);
    add("one column", 1, 7, 10, 100, 0.2f);
    add("one column, wind only", 1, 7, 10, 0, 0);
    add("two rows", 7, 2, 0, 0, 0.2f);
    add("two columns", 2, 7, 10, -100, 0.2f);
    add("two by two", 2, 2, 10, 180, 0.2f);
    for (const Record& r : records) {
        SCOPED_TRACE(r.what);
        // Prepared once with testing::outside_depth and once with 50 m beyond the grid; the equal
        // checks below compare the two runs.
        auto a = prepare_case(r, testing::outside_depth);
        auto b = prepare_case(r, 50.0f);
        const WaveGrid& ga = a->wave_grid;
        const WaveGrid& gb = b->wave_grid;
        const int ni = ga.ni_work, nj = ga.nj_work;
        EXPECT_TRUE(std::isfinite(a->wave_case.hs_input));
        EXPECT_TRUE(std::isfinite(a->wave_case.tp));
        EXPECT_TRUE(std::isfinite(a->wave_column.wavelen0));
        EXPECT_EQ(a->wave_case.hs_input, b->wave_case.hs_input);
        EXPECT_EQ(a->wave_case.n_deep_cols, b->wave_case.n_deep_cols);
        // At least one column counts as deep, and never more than the working grid's columns.
        EXPECT_GE(a->wave_case.n_deep_cols, 1);
        EXPECT_LE(a->wave_case.n_deep_cols, ni);
        EXPECT_EQ(a->wave_reflection.n_refl_fwd, b->wave_reflection.n_refl_fwd);
        EXPECT_EQ(a->wave_reflection.n_refl_bwd, b->wave_reflection.n_refl_bwd);
        // Depth nodes run one past the cells in each direction (ni + 1 by nj + 1); cell arrays are
        // checked only inside ni by nj.
        for (int j = 1; j <= nj + 1; ++j) {
            for (int i = 1; i <= ni + 1; ++i) {
                ASSERT_EQ(ga.depth_node(i, j), gb.depth_node(i, j)) << i << " " << j;
                ASSERT_TRUE(std::isfinite(ga.depth_node(i, j)));
                if (i > ni || j > nj) continue;
                ASSERT_EQ(ga.depth_work(i, j), gb.depth_work(i, j)) << i << " " << j;
                ASSERT_EQ(a->wave_solver_fields.icell(i, j), b->wave_solver_fields.icell(i, j));
                ASSERT_TRUE(std::isfinite(ga.friction_work(i, j)));
            }
        }
        for (int c = 1; c <= ni; ++c) {
            EXPECT_EQ(ga.col_2d_flag(c), gb.col_2d_flag(c));
            EXPECT_EQ(a->wave_column.col_min_depth(c), b->wave_column.col_min_depth(c));
        }
        const WaveSpectralBins& bins = a->wave_bins;
        // The frequency count stays between 2 and wave_max_freqs.
        EXPECT_GE(bins.nf, 2);
        EXPECT_LE(bins.nf, wave_max_freqs);
        for (int f = 1; f <= bins.nf; ++f) {
            EXPECT_TRUE(std::isfinite(bins.dfreq(f)));
            // Only the direction bins from idir_first to idir_last are checked.
            for (int d = bins.idir_first; d <= bins.idir_last; ++d)
                ASSERT_TRUE(std::isfinite(a->wave_input.spec_in(f, d))) << f << " " << d;
        }
        // Boundary heights are checked on nj + 1 rows.
        for (int row = 1; row <= nj + 1; ++row)
            EXPECT_TRUE(std::isfinite(a->wave_rows.hs_bnd(row)));
    }
}

}  // namespace
}  // namespace zan
