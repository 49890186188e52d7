// Card-mode salinity cases for the tests: the grid and parameter files written through the kit's
// fixture writers, a card file with CALC_SALINITY ON, an optional points file, and helpers that
// start the flow model and run its steps in the test's process with the console captured.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "run/model.h"
#include "support/xmdf_fixture.h"

namespace zan::testing {

struct SalinityCase {
    GridFileSpec grid;
    ParameterFileSpec params;
    std::string cards;   // cards beyond the files, the start date and CALC_SALINITY ON
    std::string points;  // text of "points.txt" (written when not empty)
};

// Grid-file number of column i, row j of an ni-column grid (rows from the south).
inline int file_cell(int ni, int i, int j) {
    return (j - 1) * ni + i;
}
// Grid-file cells of column i, rows j0..j1, and of row j, columns i0..i1.
std::vector<int> column_cells(int ni, int i, int j0, int j1);
std::vector<int> row_cells(int ni, int j, int i0, int i1);

// A water-level string (level eta) or a flux string (discharge q per cell) held for 100 hours,
// each with a constant salinity series s.
CellStringSpec level_string(const std::string& path, std::vector<int> cells, float eta, float s);
CellStringSpec flux_string(const std::string& path, std::vector<int> cells, float q, float s);

// Writes grid.h5, params.h5, case.zancards and points.txt into the working directory.
void write_salinity_case(const SalinityCase& c);
// Card mode, run mode 2, the card file of write_salinity_case, standard input at its end (a wait
// for Enter returns at once).
void set_case_run(Model& m);
// Writes the case and runs the flow start-up in card mode (run mode 2); returns the console.
std::string start_salinity_case(Model& m, const SalinityCase& c);
// Runs up to nsteps flow steps (fewer when the run ends), calling after_step after each;
// returns the console.
std::string run_salinity_steps(Model& m, int nsteps,
                               const std::function<void(Model&)>& after_step = {});

// Cell id of column i, row j.
inline int cell_at(const Model& m, int i, int j) {
    return m.grid.file_cell_map(file_cell(m.grid.ncoords_i, i, j));
}

// Sum over the active cells of area * h * sal (salt content, m3 times salinity).
double salt_content(const Model& m);

}  // namespace zan::testing
