// The wave model's case loop: every record of the spectrum file is one case (one wind, one water
// level, one boundary spectrum) for which a steady wave field is computed on the grid. Per case:
// the per-case resets, the depth and water level again (from the second case), the record, the
// spectrum preparation, the calm shortcut, the corner and working grid with its fields, the cell
// classes, the boundary column, the march, the dissipation and forcing, and the output records.
#pragma once

#include "run/model.h"

namespace zan {

// Runs the cases after the set-up (or its skip). A wave-only run (mode 1) works through the file
// and ends the program at its end (exit 0); a coupled call (mode 3) computes the next record and
// returns, and stops the run (exit 1) when the file has no record left for it.
void run_wave_cases(Model& m, RunMode run_mode, int steer_cycle);

}  // namespace zan
