// The wave model's case loop: every record of the spectrum file is one case (one wind, one water
// level, one boundary spectrum) for which a steady wave field is computed on the grid. Per case:
// the per-case resets, the depth and water level again (from the second case), the record, the
// spectrum preparation, the calm shortcut, the corner and working grid with its fields, the cell
// classes, the boundary column, the march, the dissipation and forcing, and the output records.
#pragma once

#include "run/model.h"
#include "wave_solver/column_march.h"

namespace zan {

// Runs the cases after the set-up (or its skip). A wave-only run (mode 1) works through the file,
// logs a line for every record it wrote, and ends the program at its end with the end report
// (exit 0); between records it ends there when SIGINT or SIGTERM came (exit 128 + the signal's
// number). A coupled call (mode 3) computes the next record and returns, and stops the run
// (exit 1) when the file has no record left for it.
void run_wave_cases(Model& m, RunMode run_mode, int steer_cycle);

// The steps of one case, in the loop's order (each for the case the one before began):
// the top of the case up to the calm decision: the counter, the nest.dat stop, the turn back to
// the input orientation, the resets, the depth and level again (from the second case), the
// record, the first stage of the spectrum, the boundary points, the cap. A calm record is
// written at once (false); true when the case is to be computed.
bool start_wave_case(Model& m, RunMode run_mode, int steer_cycle);
// The corner and working grid with its friction, mud and current, the blocked cells, the cell
// classes and lists, the second stage of the spectrum.
void prepare_wave_case(Model& m, RunMode run_mode);
// The boundary column, the march, the flux dissipation (ibk 2) and the forcing (irs >= 1); the
// writer (write_wave_outputs) follows.
MarchReport compute_wave_case(Model& m);

}  // namespace zan
