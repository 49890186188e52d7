// The depth file (ni nj dx [dy], the depth rows top row first, variable cell sizes when dy is
// 999) and the depth rules of the set-up.
#pragma once

#include "base/free_reader.h"
#include "run/model.h"

namespace zan {

// Set-up step 8 on the open depth file: header (grid limit 999 x 999, positive dx), allocation of
// the wave fields, the wave field file's header, the depth rows with the -20 m floor and the iwet
// rule, the depth statistics, the calm threshold and the height cap.
void read_depth_setup(Model& m, FreeReader& dep);

// Set-up step 10 on the same file: every column width and row height dx, then the variable sizes
// (dy 999) or the constant row height (other dy), with their console lines; then a warning of
// the first line that is not blank after the last record read (a doubled or extra row).
void read_cell_sizes(Model& m, FreeReader& dep);

// A case after the first: the depth file again by name into depth_in (record 1 ignored), top row
// first, less the bed rise a coupled flow model has handed over (bed_rise), with the iwet rule.
void reread_depth_file(Model& m);

// The writer's copy: record 1 (ni nj checked against the grid) and the rows, input orientation,
// without any rule.
void read_depth_copy(Model& m, Array2<float>& depth);

// The depth rules of the set-up: the -20 m floor and the iwet rule on depth_in, the water level
// of wave_setup added, the structure depths (feature depths, run-up heights, the raised depths of
// porous and permeable breakwaters) from the structure lists.
void apply_depth_floor_rules(Model& m);
void add_water_level_to_depth(Model& m);
void apply_structure_depths(Model& m);

// The depth of a case after the first: the depth file again (iwet rule), the water level of the
// case added (read_case_water_level); with setup_rules also the set-up's -20 m floor (before the
// level, as at set-up) and the structure depths (after it). The one routine the case loop calls.
void reread_case_depth(Model& m, RunMode run_mode, bool setup_rules);

}  // namespace zan
