// Wave energy dissipation from the divergence of the energy flux that the march integrated per
// column: D = min(0, dFx/dx + dFy/dy) (m2/s, 0 or negative; a converging flux gains energy and
// gives 0), the same quantity as the column breaking dissipation.
#pragma once

#include "wave/wave_grid.h"
#include "wave/wave_results.h"
#include "wave_solver/wave_solver_records.h"

namespace zan {

// Reads eflux_x, eflux_y and the working widths; writes dissipation over the working grid. The
// first and last rows copy their inner neighbours (on fewer than three rows every row is
// computed). Called by the case loop after the march when ibk = 2.
void compute_flux_dissipation(const WaveGrid& grid, const WaveSolverFields& fields,
                              WaveResults& results);

}  // namespace zan
