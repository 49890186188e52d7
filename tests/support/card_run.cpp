/*
 * Drives a whole card-mode run inside the test process. It sets the run fields, points standard
 * input at /dev/null and captures standard output, then initialises the model and steps the time
 * loop until it reports the end. It returns the captured text, and the two callbacks let a test
 * look at or change the model once at start and after each step.
 */
#include "support/card_run.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "flow/flow_model.h"
#include "flow/flow_startup.h"
#include "flow/time_loop.h"

namespace zan::testing {

std::string fixture_file_cards() {
    return "GRID_FILE grid.h5\n"
           "PARAMS_FILE params.h5\n"
           "BATHYMETRY_DATASET grid.h5 \"Grid/Datasets/Depth\"\n"
           "GRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
           "MANNINGS_N_DATASET grid.h5 \"Grid/Datasets/ManningN\"\n"
           "STARTING_JDATE 24001\n";
}

void detach_console_input() {
    // The static initialiser makes the reopen happen once per process, so later calls only touch
    // the stored flag.
    static const bool no_input = std::freopen("/dev/null", "r", stdin) != nullptr;
    (void)no_input;
}

std::string run_case_cards(Model& m, RunMode mode, const std::function<void(Model&)>& after_step,
                           const std::function<void(Model&)>& after_start) {
    m.run.run_mode = mode;
    m.run.card_mode = true;
    m.run.card_file = "case.zancards";
    detach_console_input();
    ::testing::internal::CaptureStdout();
    initialise_flow_model(m);
    begin_time_loop(m.clock);
    // Runs after the clock has started but before the first step, so a test can set state the
    // first step will see.
    if (after_start) after_start(m);
    while (time_loop_continues(m.clock)) {
        run_time_step(m);
        if (after_step) after_step(m);
    }
    return ::testing::internal::GetCapturedStdout();
}

}  // namespace zan::testing
