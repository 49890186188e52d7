// Small Cartesian flow grids built in memory for the flow tests, laid out as the grid builder
// lays them out: active cell (i, j) has id (j - 1) * ni + i, slots 1..4 are sides 1..4, and a
// ghost cell (a copy of its active cell shifted by one cell size) stands across every boundary
// face, numbered after the active cells in cell and slot order. Every ghost face is a land
// entry unless the test replaces the lists.
#pragma once

#include <vector>

#include "run/model.h"

namespace zan::testing {

// Constants the card reader sets (gravity, eps, tiny, hmin, viscosity, log law, ...).
void set_run_constants(Model& m);

// Builds an ni x nj grid with column widths dx (ni values or one for all) and row heights dy,
// bed elevation zb everywhere, water level 0 (p = 0), Manning n 0.02; wet flags from the level.
void build_test_grid(Model& m, int ni, int nj, std::vector<float> dx, std::vector<float> dy,
                     float zb);

// Cell id of column i, row j.
inline int cell_id(const Model& m, int i, int j) {
    return (j - 1) * m.grid.ncoords_i + i;
}

// Water level z (m) on every cell: p = grav * z.
void set_level(Model& m, float z);

}  // namespace zan::testing
