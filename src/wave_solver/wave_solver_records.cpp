// Sizing of the wave solver's large fields, once per run, to the wave grid.
#include "wave_solver/wave_solver_records.h"

namespace zan {

void allocate_wave_solver_records(WaveColumnState& col, WaveSolverFields& fields, ColumnSystem& sys,
                                  int dim) {
    col.ecol.resize(dim, wave_max_freqs, wave_max_dirs);
    col.ecol_prev.resize(dim, wave_max_freqs, wave_max_dirs);
    col.wavenum.resize(dim, wave_max_freqs, wave_max_dirs);
    col.erow.resize(dim);
    col.erow_prev.resize(dim);
    col.action.resize(dim, wave_max_dirs);
    col.sigma_cur.resize(dim, wave_max_dirs);
    col.sigma_up.resize(dim, wave_max_dirs);
    col.corner_c.resize(dim + 1, wave_max_dirs, 2);
    col.corner_cg.resize(dim + 1, wave_max_dirs, 2);
    col.corner_cg_up.resize(dim + 1, wave_max_dirs);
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
    col.dir_dist.resize(dim, wave_max_dirs);
    col.row_action_sum.resize(dim);
    col.centre_kin.resize(dim, wave_max_freqs);
    col.corner_kin.resize(dim + 1, wave_max_freqs);
    fields.hs_fwd.resize(dim, dim);
    fields.hs_refl.resize(dim, dim);
    fields.dir_refl.resize(dim, dim);
    fields.eflux_x.resize(dim, dim);
    fields.eflux_y.resize(dim, dim);
    fields.icell.resize(dim, dim, 1);
    fields.icell_saved.resize(dim, dim, 1);
    fields.refl_spec.resize(wave_max_refl_cells, wave_max_freqs, wave_max_dirs);
    const int n = dim * wave_max_dirs;
    sys.sys_coef.resize(5, n);
    sys.sys_index.resize(5, n);
    sys.sys_rhs.resize(n);
    sys.sys_x.resize(n);
    sys.sys_x0.resize(n);
    sys.lr_x.resize((dim + 2) * (wave_max_dirs + 2));
    sys.lr_x_old.resize((dim + 2) * (wave_max_dirs + 2));
    sys.tri_c.resize(dim + wave_max_dirs + 2);
    sys.tri_d.resize(dim + wave_max_dirs + 2);
    const int lanes = ColumnSystem::system_lanes;
    sys.lane_sys.resize(6 * n * lanes);
    sys.lane_sigma.resize(n * lanes);
    sys.lane_x.resize((dim + 2) * (wave_max_dirs + 2) * lanes);
    sys.lane_x_old.resize((dim + 2) * (wave_max_dirs + 2) * lanes);
    sys.lane_c.resize((dim + wave_max_dirs + 2) * lanes);
    sys.lane_d.resize((dim + wave_max_dirs + 2) * lanes);
}

void allocate_station_spectra(WaveSolverFields& fields, int n_spectra) {
    fields.station_spec.resize(n_spectra > 0 ? n_spectra : 1, wave_max_freqs, wave_max_dirs);
}

}  // namespace zan
