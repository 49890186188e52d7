// Wave forcing of a spectrum record: the negative divergence of the radiation-stress tensor per
// cell of the working grid (per unit water density, m2/s2),
//     Fx = -(dSxx/dx + dSxy/dy),  Fy = -(dSxy/dx + dSyy/dy),
// limited next to dry cells and damped in deep cells outside the surf zone.
#pragma once

#include "wave/wave_case.h"
#include "wave/wave_grid.h"
#include "wave/wave_results.h"

namespace zan {

// Reads sxx, sxy, syy, break_index of results and depth_work, dx_work, dy_work, hs_input; writes
// the four forcing_grad fields and wave_fx, wave_fy over the working grid. Called by the case
// loop after the march when irs >= 1.
void compute_wave_forcing(const WaveGrid& grid, const WaveCase& wave_case, WaveResults& results);

}  // namespace zan
