// Sizing of the wave solver's fields: the per-row and per-cell fields once per run to the wave
// grid, the spectral fields and the column system to what each case needs.
#include "wave_solver/wave_solver_records.h"

#include <algorithm>

namespace zan {

// Row fields get dim entries and corner fields dim + 1 corner rows, so one column of the working
// grid fits in either orientation of the square grid.
void allocate_wave_solver_records(WaveColumnState& col, WaveSolverFields& fields, ColumnSystem& sys,
                                  int dim) {
    col.erow.resize(dim);
    col.erow_prev.resize(dim);
    col.corner_u.resize(dim + 1, 3);
    col.corner_v.resize(dim + 1, 3);
    col.row_up_energy.resize(dim);
    col.row_blocked.resize(dim);
    col.row_break_rate.resize(dim);
    col.strip_depth.resize(dim);
    col.strip_slope.resize(dim);
    col.strip_wavelen.resize(dim);
    col.strip_celerity.resize(dim);
    col.strip_sigma.resize(dim);
    col.row_action_sum.resize(dim);
    fields.hs_fwd.resize(dim, dim);
    fields.hs_refl.resize(dim, dim);
    fields.dir_refl.resize(dim, dim);
    fields.eflux_x.resize(dim, dim);
    fields.eflux_y.resize(dim, dim);
    fields.icell.resize(dim, dim, 1);
    fields.icell_saved.resize(dim, dim, 1);
    // The spectral fields and the column system hold nothing until a case sizes them.
    col.ecol = {};
    col.ecol_prev = {};
    col.wavenum = {};
    col.action = {};
    col.sigma_cur = {};
    col.sigma_up = {};
    col.corner_c = {};
    col.corner_cg = {};
    col.corner_cg_up = {};
    col.dir_dist = {};
    col.centre_kin = {};
    col.corner_kin = {};
    fields.refl_spec = {};
    // Every column-system array is emptied the same way; fit_wave_solver_records sizes them again
    // for each case.
    for (Array1<float>* a :
         {&sys.sys_rhs, &sys.sys_x, &sys.sys_x0, &sys.lr_x, &sys.lr_x_old, &sys.tri_c, &sys.tri_d,
          &sys.lane_sys, &sys.lane_sigma, &sys.lane_x, &sys.lane_x_old, &sys.lane_c, &sys.lane_d})
        *a = {};
    sys.sys_coef = {};
    sys.sys_index = {};
}

void fit_wave_solver_records(WaveColumnState& col, WaveSolverFields& fields, ColumnSystem& sys,
                             const WaveSolverSizes& want) {
    // Clamping each size to at least 1 keeps every field non-empty even when a case asks for zero
    // rows, frequencies or bins.
    const int rows = std::max(want.rows, 1);
    const int nf = std::max(want.nf, 1);
    const int nb = std::max(want.bins, 1);
    col.ecol.grow(rows, nf, nb);
    col.ecol_prev.grow(rows, nf, nb);
    col.wavenum.grow(rows, nf, nb);
    col.action.grow(rows, nb);
    col.sigma_cur.grow(rows, nb);
    col.sigma_up.grow(rows, nb);
    col.corner_c.grow(rows + 1, nb, 2);
    col.corner_cg.grow(rows + 1, nb, 2);
    col.corner_cg_up.grow(rows + 1, nb);
    col.dir_dist.grow(rows, nb);
    col.centre_kin.grow(rows, nf);
    col.corner_kin.grow(rows + 1, nf);
    // Entries are capped at wave_max_refl_cells; with zero entries refl_spec keeps its earlier
    // size, and capture_backward_reflection skips any entry beyond refl_spec's first extent.
    const int entries = std::min(want.refl_entries, wave_max_refl_cells);
    if (entries > 0) fields.refl_spec.grow(entries, nf, nb);
    // One unknown per row and bin: for example, 50 rows and 36 bins give n = 1800.
    const int n = rows * nb;
    sys.sys_coef.grow(5, n);
    sys.sys_index.grow(5, n);
    sys.sys_rhs.grow(n);
    sys.sys_x.grow(n);
    sys.sys_x0.grow(n);
    // The grid adds a border of zeros on every side, and a line holds either a row line or a bin
    // line: 50 rows and 36 bins give grid = 52 * 38 = 1976 and line = 88.
    const int grid = (rows + 2) * (nb + 2), line = rows + nb + 2;
    sys.lr_x.grow(grid);
    sys.lr_x_old.grow(grid);
    sys.tri_c.grow(line);
    sys.tri_d.grow(line);
    const int lanes = ColumnSystem::system_lanes;
    // Each unknown stores six floats (a1..a5 and the right-hand side) for each lane.
    sys.lane_sys.grow(6 * n * lanes);
    sys.lane_sigma.grow(n * lanes);
    sys.lane_x.grow(grid * lanes);
    sys.lane_x_old.grow(grid * lanes);
    sys.lane_c.grow(line * lanes);
    sys.lane_d.grow(line * lanes);
}

void allocate_station_spectra(WaveSolverFields& fields, int n_spectra) {
    // At least one station spectrum is kept even when none are asked for.
    fields.station_spec.resize(n_spectra > 0 ? n_spectra : 1, wave_max_freqs, wave_max_dirs);
}

}  // namespace zan
