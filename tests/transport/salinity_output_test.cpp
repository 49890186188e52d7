// A salinity run writes its field: the "Salinity" dataset of the solution file at the times of
// the transport output list, and the salinity observation series.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kit/xmdf.h"
#include "run/model.h"
#include "salinity_case.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::cell_at;

TEST(SalinityOutput, SolutionDatasetAndObservationSeriesCarryTheField) {
    // River water at salinity 30 entering a 0 channel; output at the start and at 0.5 h.
    testing::TempDir dir;
    const int ni = 10, nj = 3;
    testing::SalinityCase c;
    c.grid = testing::make_uniform_grid(ni, nj, 20.0f, 20.0f, 2.0f, 0.025f);
    c.params.strings = {
        testing::flux_string("Bnd/River", testing::column_cells(ni, 1, 1, nj), 4.0f, 30.0f),
        testing::level_string("Bnd/Sea", testing::column_cells(ni, ni, 1, nj), 0.0f, 0.0f)};
    c.cards =
        "QDRIVER_CELLSTRING params.h5 \"Bnd/River\"\nHDRIVER_CELLSTRING params.h5 \"Bnd/Sea\"\n"
        "HYDRO_TIMESTEP 60.0\nDURATION_RUN 0.5\nDURATION_RAMP 0.0\nSALINITY_IC 0.0\n"
        "TIME_SERIES_1 2 0.0 0.5\nTRANS_OUT_TIMES_LIST 1\n"
        "TIME_SERIES_INCREMENT 1800.0\nELEV_OBS_CELLS_BEGIN\n11\nELEV_OBS_CELLS_END\n";
    Model m;
    testing::start_salinity_case(m, c);
    testing::run_salinity_steps(m, 1000);
    const int obs = cell_at(m, 1, 2);  // grid-file cell 11
    ASSERT_GT(m.salinity.sal(obs), 1.0f);

    XmdfId file = xmdf_no_id, dataset = xmdf_no_id;
    ASSERT_GE(xmdf_open_file("case_sol.h5", true, file), 0);
    ASSERT_GE(xmdf_open_group(file, "Simulation/Salinity", dataset), 0);
    int count = 0;
    ASSERT_GE(xmdf_get_value_count(dataset, count), 0);
    ASSERT_EQ(count, ni * nj);
    std::vector<float> first(static_cast<size_t>(count)), last(static_cast<size_t>(count));
    ASSERT_GE(xmdf_read_scalar_timestep(dataset, 1, count, first.data()), 0);
    ASSERT_GE(xmdf_read_scalar_timestep(dataset, 2, count, last.data()), 0);
    EXPECT_LT(xmdf_read_scalar_timestep(dataset, 3, count, last.data()), 0);
    xmdf_close_file(file);
    for (int k = 1; k <= count; ++k) {
        EXPECT_EQ(first[static_cast<size_t>(k - 1)], 0.0f) << k;
        EXPECT_EQ(last[static_cast<size_t>(k - 1)], m.salinity.sal(m.grid.file_cell_map(k))) << k;
    }

    // One row at 0.5 h: the time, then the salinity of the observation cell.
    std::istringstream sal(testing::read_text_file("case_sal.txt"));
    std::vector<std::string> rows;
    for (std::string l; std::getline(sal, l);) rows.push_back(l);
    ASSERT_EQ(rows.size(), 2u);
    std::istringstream row(rows[1]);
    double t = 0, value = 0;
    row >> t >> value;
    EXPECT_NEAR(t, 0.5, 1e-4);
    EXPECT_NEAR(value, m.salinity.sal(obs), 1e-3 * m.salinity.sal(obs));
}

}  // namespace
}  // namespace zan
