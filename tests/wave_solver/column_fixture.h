// A small working grid ready for one column solve: flat or given depths, corner depths from the
// cells, 35 direction bins of 5 degrees (all solved unless a window is chosen), a few
// frequencies, cell codes 2 on the side rows and 1 inside, no wind, current or friction.
#pragma once

#include <memory>

#include "run/model.h"
#include "wave_solver/column_records.h"

namespace zan::testing {

struct ColumnFixture {
    std::unique_ptr<Model> model = std::make_unique<Model>();
    WaveColumnRecords rec() { return column_records(*model); }
    Model& m() { return *model; }
};

// ni x nj cells of depth h (m) and width dx (m); nf frequencies from 0.08 Hz by 0.02 Hz; nd
// direction bins of width 180 / (nd + 1) degrees, bins first..last solved (0: all).
ColumnFixture make_column_fixture(int ni, int nj, float h, float dx, int nf = 3, int nd = 35,
                                  int first = 0, int last = 0);

// Sizes the solver's spectral fields and column system for the fixture's rows, frequencies,
// bins and backward reflection entries, as the case preparation does (called again after a test
// adds entries or frequencies).
void fit_fixture_records(Model& m);

// Rebuilds the corner depths of the working grid from the cell depths (mean of the cells that
// share a corner, the outer corners from the nearest cells).
void build_corner_depths(Model& m);

// Puts energy e (m2) into bin b of every frequency of every row of the upstream spectrum ecol.
void fill_upstream_bin(Model& m, int b, float e);

}  // namespace zan::testing
