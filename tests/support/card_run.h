// Whole card-mode runs inside a test's process, from files already in the working directory.
#pragma once

#include <functional>
#include <string>

#include "run/model.h"

namespace zan::testing {

// The cards that name the fixture writers' files: GRID_FILE grid.h5, PARAMS_FILE params.h5, the
// depth, cell-type and Manning datasets at their default paths, and the start date.
std::string fixture_file_cards();

// Standard input from /dev/null (the run's prompts then read nothing).
void detach_console_input();

// Sets the run to card mode on "case.zancards" with the given run mode, starts the model (then
// calls after_start), runs every step (after_step after each) and returns what the run wrote to
// standard output.
std::string run_case_cards(Model& m, RunMode mode,
                           const std::function<void(Model&)>& after_step = {},
                           const std::function<void(Model&)>& after_start = {});

}  // namespace zan::testing
