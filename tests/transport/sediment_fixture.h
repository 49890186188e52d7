// Sediment set-up cases for tests: a card file of a flow-only run with sediment on, read into a
// fresh model; the Cartesian grid of an XMDF grid file "grid.h5" (written through the kit) or a
// telescoping grid file; then the sediment set-up. Console output is captured; in a death
// test's child it goes to standard error, where the test matches it. Standard input is at its
// end, so a wait for Enter returns at once.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "run/card_file.h"
#include "run/grid_fixtures.h"
#include "run/model.h"
#include "run/telescoping_grid.h"
#include "support/card_run.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"
#include "transport/transport_services.h"

namespace zan::testing {

// A flow-only run with sediment on whose datasets live in grid.h5.
inline const std::string kSedimentCards =
    "HYDRO_TIMESTEP 600.0\nSTARTING_JDATE 09032\nGRID_FILE grid.h5\n"
    "CALC_SEDIMENT_TRANSPORT ON\n";

// Reads the card file text into a fresh model of the run mode, console as it is.
inline void load_sediment_cards(Model& model, const std::string& cards,
                                RunMode mode = RunMode::flow_only) {
    detach_console_input();
    write_text_file("bay.zancards", cards);
    model.run.card_mode = true;
    model.run.card_file = "bay.zancards";
    model.run.run_mode = mode;
    read_card_file(model);
}

// The same with the console captured; returns the console output.
inline std::string read_sediment_cards(Model& model, const std::string& cards,
                                       RunMode mode = RunMode::flow_only) {
    ::testing::internal::CaptureStdout();
    load_sediment_cards(model, cards, mode);
    return ::testing::internal::GetCapturedStdout();
}

// The cards, the Cartesian grid of spec (grid.h5, which also holds spec's extra datasets) and
// the sediment set-up. Returns the console output of the cards and the set-up.
inline std::string set_up_sediment(Model& model, const std::string& cards,
                                   const GridFileSpec& spec) {
    std::string console = read_sediment_cards(model, cards);
    build_cartesian_grid(model, spec);
    ::testing::internal::CaptureStdout();
    init_sediment(model);
    return console + ::testing::internal::GetCapturedStdout();
}

// A telescoping grid read from its text file, then the sediment set-up (the datasets live in
// the XMDF file grid.h5 that the test writes).
inline void set_up_sediment_telescoping(Model& model, const std::string& cards,
                                        const std::string& grid_text) {
    read_sediment_cards(model, cards);
    write_text_file("grid.tel", grid_text);
    model.settings.telescoping_file = "grid.tel";
    ::testing::internal::CaptureStdout();
    read_telescoping_grid(model);
    init_sediment(model);
    ::testing::internal::GetCapturedStdout();
}

// In a death test's child: the cards, the grid and the set-up with the console on standard error.
inline void set_up_sediment_and_die(const std::string& cards, const GridFileSpec& spec,
                                    RunMode mode = RunMode::flow_only) {
    console_to_stderr();
    Model model;
    load_sediment_cards(model, cards, mode);
    ASSERT_GE(write_grid_file("grid.h5", spec), 0);
    set_grid_cards(model, "grid.h5", spec);
    read_xmdf_grid(model);
    allocate_cell_arrays(model.grid, model.flow, model.sys, model.wave_cells);
    build_regular_grid(model);
    init_sediment(model);
    std::fprintf(stderr, "SEDIMENT SET UP\n");
}

}  // namespace zan::testing
