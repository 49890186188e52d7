/*
 * Builds the card-mode salinity cases the tests run, then drives them. The cell-list and string
 * helpers turn column or row ranges into grid-file cell numbers and boundary-string specs, and
 * write_salinity_case puts the grid, parameter, card and points files in the working directory.
 * start_salinity_case must run before run_salinity_steps: it writes the case, sets card mode, runs
 * the flow start-up and begins the time loop that run_salinity_steps then advances. Both return
 * the console output they captured, and salt_content sums the field for conservation checks.
 */
#include "salinity_case.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "flow/flow_model.h"
#include "flow/flow_startup.h"
#include "flow/time_loop.h"
#include "support/card_run.h"
#include "support/temp_dir.h"

namespace zan::testing {

// Rows run from j0 to j1 inclusive, and the result is empty when j0 > j1; column_cells(12, 1, 1,
// 3) gives 1, 13, 25.
std::vector<int> column_cells(int ni, int i, int j0, int j1) {
    std::vector<int> cells;
    for (int j = j0; j <= j1; ++j) cells.push_back(file_cell(ni, i, j));
    return cells;
}

std::vector<int> row_cells(int ni, int j, int i0, int i1) {
    std::vector<int> cells;
    for (int i = i0; i <= i1; ++i) cells.push_back(file_cell(ni, i, j));
    return cells;
}

CellStringSpec level_string(const std::string& path, std::vector<int> cells, float eta, float s) {
    CellStringSpec c;
    c.path = path;
    c.cells = std::move(cells);
    // Two entries at hours 0 and 100 hold the value constant for any run up to 100 hours.
    c.times = {0.0f, 100.0f};
    c.water_level = {eta, eta};
    c.sal_times = {0.0f, 100.0f};
    c.salinity = {s, s};
    return c;
}

CellStringSpec flux_string(const std::string& path, std::vector<int> cells, float q, float s) {
    CellStringSpec c;
    c.path = path;
    c.cells = std::move(cells);
    c.times = {0.0f, 100.0f};
    c.flow = {q, q};
    c.sal_times = {0.0f, 100.0f};
    c.salinity = {s, s};
    return c;
}

void write_salinity_case(const SalinityCase& c) {
    ASSERT_GE(write_grid_file("grid.h5", c.grid), 0);
    ASSERT_GE(write_parameter_file("params.h5", c.params), 0);
    // CALC_SALINITY ON comes after the fixture cards and before the case's own cards.
    write_text_file("case.zancards", fixture_file_cards() + "CALC_SALINITY ON\n" + c.cards);
    // With no points text, no file is written, so a test can write its own points.txt afterwards
    // or leave it missing.
    if (!c.points.empty()) write_text_file("points.txt", c.points);
}

void set_case_run(Model& m) {
    m.run.run_mode = RunMode::flow_only;
    m.run.card_mode = true;
    m.run.card_file = "case.zancards";
    detach_console_input();
}

std::string start_salinity_case(Model& m, const SalinityCase& c) {
    write_salinity_case(c);
    set_case_run(m);
    ::testing::internal::CaptureStdout();
    initialise_flow_model(m);
    // time_loop_continues in run_salinity_steps needs the clock this starts.
    begin_time_loop(m.clock);
    return ::testing::internal::GetCapturedStdout();
}

std::string run_salinity_steps(Model& m, int nsteps,
                               const std::function<void(Model&)>& after_step) {
    ::testing::internal::CaptureStdout();
    for (int n = 0; n < nsteps && time_loop_continues(m.clock); ++n) {
        run_time_step(m);
        if (after_step) after_step(m);
    }
    return ::testing::internal::GetCapturedStdout();
}

double salt_content(const Model& m) {
    double s = 0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        // The product is accumulated in double so that summing many cells keeps the small relative
        // changes the conservation test measures.
        s += static_cast<double>(m.grid.area(c)) * m.flow.h(c) * m.salinity.sal(c);
    }
    return s;
}

}  // namespace zan::testing
