// Sizing of the wave model's large fields, once per run, to the grid of the depth file: every
// 2-D field is square with side wave_array_dim(ni, nj), so both orientations of the grid and the
// spare column and row fit.
#pragma once

#include "run/model.h"

namespace zan {

void allocate_wave_grid_fields(WaveGrid& grid, int dim);
void allocate_wave_results(WaveResults& results, int dim);
void allocate_reflection_fields(WaveReflectionLists& refl, int dim);

// All large wave and solver fields for a depth grid of ni x nj (station spectra apart, which the
// set-up sizes once the station lists are read). Sets grid.dim. Called by the set-up.
void allocate_wave_arrays(Model& m, int ni, int nj);

}  // namespace zan
