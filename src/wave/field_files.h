// The per-cell field files laid on the grid: friction (record 1 ni nj), mud (record 1 ni nj dx),
// each one field of nj rows, top row first; the current file (record 1 ni nj, then per field an
// index and nj rows of ni pairs u v); the blocked-cell file "block.dat" (a count, then i j per
// cell of the working grid). Fields are stored turned onto the working grid of the case.
#pragma once

#include <vector>

#include "run/model.h"
#include "wave/wave_input.h"

namespace zan {

// Set-up step 13: the headers of the mud file (when it exists) and of the friction file (when ibf
// is not 0 and it exists), checked against the grid.
void check_field_file_headers(Model& m);

// The header "ni nj" (with_dx: "ni nj dx") of a field file laid on the depth grid, read from r
// at its first record: stops when it cannot be read, or when it differs from the grid (dx
// compared exactly), with the file's legacy line `wrong` and an ERROR line naming the file
// ("<Label> file <name>"), the line, its sizes and the grid's. Used by the mud, friction and
// reflection readers.
void read_grid_field_header(FreeReader& r, const WaveGrid& g, bool with_dx,
                            const std::string& label, const std::string& wrong);

// A case: the friction field into friction_work; false when it was not read completely (ibf 0,
// no file, or an unreadable row), after "Use friction coef=" with bf.
bool read_case_friction(Model& m);

// A case: the mud field into mud_work when the mud file existed at set-up.
void read_case_mud(Model& m);

// A case (icur >= 1): one current field into u_work, v_work, turned with the grid, the look-ahead
// of the next index, the end of the file setting icur to 3.
void read_case_current(Model& m, RunMode run_mode);

// "block.dat" in the working directory: false when it is absent. Otherwise the listed cells of
// the working grid (every index checked against ni_work x nj_work).
bool read_block_file(const Model& m, std::vector<WaveCell>& cells);

// Reads n_rows rows of ni values each (n_per_cell values per cell), top row first, input
// orientation ni x nj, placing value v of input cell (i, j) at the working cell of corner imod.
// Returns the status of the first failed read (ok when complete). With a range, each value is
// checked as it is read and a value outside it stops the run naming `file`, the line and the
// input cell (check_wave_cell_value). Used by the field readers.
FreeRead read_turned_rows(FreeReader& r, int imod, int ni, int nj, Array2<float>& field,
                          const WaveValueRange* range = nullptr, const std::string& file = {});

}  // namespace zan

namespace zan {

// The blocked cells of a case: when "block.dat" exists, block_on = 1, its console lines, and the
// listed cells in `cells`; otherwise block_on = 0 and no cell. The depths are left as they are:
// the cell classification dries the listed cells once the march stop, the column flags, the
// corner depths and the column minima have seen the depths of the grid.
void find_block_cells(Model& m, std::vector<WaveCell>& cells);

}  // namespace zan
