// The wave model's one-time set-up: defaults, file names, options, grid, structures, stations,
// output files and their headers, the spectrum header.
#pragma once

#include "run/model.h"

namespace zan {

// The set-up of a wave-only run or of the first coupled call, in its order: reflection
// coefficients, banner, simulation file, the three required files, structure file, options,
// output files, depth, water level, cell sizes, structures, reflection, field headers, stations,
// breaking and forcing files, spectrum header; itms and imod 0.
void set_up_wave_model(Model& m, RunMode run_mode);

}  // namespace zan
