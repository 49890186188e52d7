// Salinity transport: the salinity boundary strings, their boundary salinity at the model time,
// the initial field, and one implicit transport step per flow step (equation 5 of the cell
// system). Salinity is depth-averaged, in the units of the input series (practical salinity).
#pragma once

#include "run/model.h"

namespace zan {

// Most initial-condition points a points file may hold.
inline constexpr int kMaxSalinityPoints = 1000;

// Builds one salinity string per water-level, tidal, multiple water-level and flux string (in
// that order) from the "Sal_Times", "Salinity" and "Cells" datasets of the string's group in the
// parameter file, with its cells from the flow string and the face slot of each cell's boundary
// face. Sets nsal_strings; creates salstr and salbc. Stops the run on a missing or bad dataset
// (console and run log, after waiting for Enter). Called by init_salinity.
void build_salinity_strings(Model& model);

// salbc of every string at the model time `time` (s): linear in the series (hours) between the
// bracketing entries, the first value before the first time, the last at or after the last time.
// Advances salstr_itime, which never moves back. Callers: init_salinity, solve_salinity_step.
void interpolate_salinity_boundaries(Model& model);

// The ghost cell behind every entry of the river, land, water-level and cross-shore lists, in
// that order, takes the salinity of the entry's cell. Called by init_salinity.
void copy_salinity_to_ghost_cells(Model& model);

// One iteration of the initial-condition solve, first half: pure geometric diffusion, acoef :=
// dgeo on every used slot of every active cell, sp := 0, su := 0.
void reset_salinity_coefficients(Model& model);
// Second half: dry cells held at 0, faces to dry cells closed, string cells held at their
// string's salbc, the cell of every point held at the point's value (later rules win). A dry cell
// that a string or a point holds also starts the solve from its held value.
void fix_salinity_ic_cells(Model& model);

// Dry-cell treatment and the inflow and outflow conditions of the salinity strings on the
// assembled salinity equation: a dry cell's row holds it at sal1 (the water it holds keeps its
// salt), a wet cell's faces towards dry cells are closed. Reads wetflag, u, v, sal1, salbc, the
// strings; writes acoef, sp, su and the salinity of the strings' ghost cells. Called by
// solve_salinity_step.
void apply_salinity_boundaries(Model& model);

}  // namespace zan
