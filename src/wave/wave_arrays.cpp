// Sizing of the wave model's large fields to the grid of the depth file.
#include "wave/wave_arrays.h"

#include "wave_solver/wave_solver_records.h"

namespace zan {

// Records dim in grid.dim before sizing each depth, current, friction and mud work field to a dim
// x dim square, so every field indexes the same cells.
void allocate_wave_grid_fields(WaveGrid& grid, int dim) {
    grid.dim = dim;
    grid.depth_in.resize(dim, dim);
    grid.bed_rise.resize(dim, dim, 0.0f);
    grid.depth_work.resize(dim, dim);
    grid.depth_node.resize(dim, dim);
    grid.u_work.resize(dim, dim);
    grid.v_work.resize(dim, dim);
    grid.friction_work.resize(dim, dim);
    grid.mud_work.resize(dim, dim);
}

// Every result field gets the same square side as the grid; wave_period and forcing_grad take a
// third resize argument (1.0f and 4) that the others do not.
void allocate_wave_results(WaveResults& results, int dim) {
    results.wave_height.resize(dim, dim);
    results.wave_period.resize(dim, dim, 1.0f);
    results.wave_dir.resize(dim, dim);
    results.break_index.resize(dim, dim);
    results.dissipation.resize(dim, dim);
    results.sxx.resize(dim, dim);
    results.sxy.resize(dim, dim);
    results.syy.resize(dim, dim);
    results.wave_fx.resize(dim, dim);
    results.wave_fy.resize(dim, dim);
    results.forcing_grad.resize(dim, dim, 4);
    results.wave_setup.resize(dim, dim);
    results.max_water_level.resize(dim, dim);
}

// The forward and backward reflection coefficient fields share the grid's square side.
void allocate_reflection_fields(WaveReflectionLists& refl, int dim) {
    refl.refl_field_fwd.resize(dim, dim);
    refl.refl_field_bwd.resize(dim, dim);
}

// dim is the larger side plus one: ni 120 and nj 80 give 121, so the grid turned a quarter (80 x
// 120) still fits with its spare column and row.
void allocate_wave_arrays(Model& m, int ni, int nj) {
    const int dim = wave_array_dim(ni, nj);
    allocate_wave_grid_fields(m.wave_grid, dim);
    allocate_wave_results(m.wave_results, dim);
    allocate_reflection_fields(m.wave_reflection, dim);
    allocate_wave_solver_records(m.wave_column, m.wave_solver_fields, m.column_system, dim);
}

}  // namespace zan
