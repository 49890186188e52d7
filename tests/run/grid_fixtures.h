// Building flow grids for tests: a Cartesian grid through the XMDF grid file (written with the
// kit's fixture writer in the working directory), and the connectivity check every grid must
// pass: between two active cells the back-links lead back and the two weights of a face sum to 1,
// ghost faces of a Cartesian grid link to the opposite side, the faces of a simple cell are the
// sides 1 to 4 in order.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "flow/boundary_lists.h"
#include "run/cell_connectivity.h"
#include "run/cell_grid.h"
#include "run/model.h"
#include "run/xmdf_grid.h"
#include "support/xmdf_fixture.h"

namespace zan::testing {

// In a death test's child: console lines go to standard error, where the test matches them.
inline void console_to_stderr() {
    std::cout.flush();
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

// Settings that the card reader would give a grid run.
inline void set_grid_cards(Model& model, const std::string& grid_file, const GridFileSpec& spec) {
    RunSettings& s = model.settings;
    s.grid_file = grid_file;
    s.bathymetry_dataset = spec.bathymetry_path;
    s.grid_cell_types = cell_types_card_path(spec);
    s.mannings_n_dataset = spec.manning_path;
    s.eps = 1.0e-15f;
    s.deg2rad = 0.017453292f;
}

// Writes the grid file, then reads and builds the Cartesian grid as the start-up does (the two
// console lines of the reader are swallowed).
inline void build_cartesian_grid(Model& model, const GridFileSpec& spec,
                                 const std::string& file = "grid.h5") {
    ASSERT_GE(write_grid_file(file, spec), 0);
    set_grid_cards(model, file, spec);
    ::testing::internal::CaptureStdout();
    read_xmdf_grid(model);
    allocate_cell_arrays(model.grid, model.flow, model.sys, model.wave_cells);
    build_regular_grid(model);
    ::testing::internal::GetCapturedStdout();
}

// Boundary lists without strings (every ghost face a land face), then the connectivity.
inline void connect_without_strings(Model& model) {
    build_boundary_lists(model);
    build_cell_connectivity(model);
}

// The invariants of a connected grid; cartesian adds the ghost back-links 3, 4, 1, 2.
inline void expect_connected(const CellGrid& g, bool cartesian) {
    static constexpr int opposite[5] = {0, 3, 4, 1, 2};
    for (int i = 1; i <= g.NCELLS; ++i) {
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int nb = g.nbcell(i, k);
            ASSERT_GE(nb, 1) << "cell " << i << " slot " << k;
            ASSERT_LE(nb, g.NCELLSD) << "cell " << i << " slot " << k;
            const int m = g.idjface(i, k);
            if (nb <= g.NCELLS) {
                ASSERT_GE(m, 1);
                ASSERT_LE(m, g.ncface(nb));
                EXPECT_EQ(g.nbcell(nb, m), i) << "back-link of cell " << i << " slot " << k;
                EXPECT_EQ(g.idjface(nb, m), k) << "back-link of cell " << i << " slot " << k;
                EXPECT_NEAR(g.fx(i, k) + g.fx(nb, m), 1.0f, 1e-6f)
                    << "weights of cell " << i << " slot " << k;
                EXPECT_EQ(g.face_side(nb, m), opposite[g.face_side(i, k)]);
            } else if (cartesian) {
                EXPECT_EQ(m, opposite[g.face_side(i, k)]) << "ghost of cell " << i << " slot " << k;
            }
        }
    }
    for (int n = 1; n <= g.nsimple; ++n) {
        const int i = g.simple_cells(n);
        ASSERT_EQ(g.ncface(i), 4);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(g.face_side(i, k), k) << "simple cell " << i;
    }
}

}  // namespace zan::testing
