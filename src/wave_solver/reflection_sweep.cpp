// Backward reflection: capture of the forward spectrum at the reflecting cells, and the sweep that
// carries the reflected energy back across the mirrored grid.
//
// A wall across the march reflects direction theta into pi - theta; in the mirrored grid (x
// reversed, y kept) that is theta again, so a wall at angle a turns the reflected spectrum by
// 2a: bin b goes to bin b - round(2a / dtheta). The reflected energy is R^2 times the captured
// energy (R the amplitude coefficient), limited in each cell so that the forward and reflected
// heights together do not exceed the depth: E <= (h^2 - Hf^2) / 16.
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/console.h"
#include "base/free_format.h"
#include "wave_solver/column_balance.h"
#include "wave_solver/column_integrals.h"
#include "wave_solver/grid_mirror.h"
#include "wave_solver/march_steps.h"

namespace zan {
namespace {

void swap_columns(Array2<float>& a, int c1, int c2, int rows, float sign) {
    for (int j = 1; j <= rows; ++j) {
        const float t = a(c1, j);
        a(c1, j) = sign * a(c2, j);
        a(c2, j) = sign * t;
    }
}

// Code of a cell in the mirrored grid from its code v at the start of the march: kept cells
// (reflecting cells, or cells with a wet cell ahead) keep their kind; the others become cells
// with a dry cell behind, since what was ahead of them is behind them in the sweep.
int sweep_cell_code(int v, bool kept) {
    switch (v) {
        case 1:
            return kept ? 1 : 8;
        case 2:
            return 3;
        case 3:
            return kept ? 3 : 9;
        case 4:
            return kept ? 4 : 6;
        case 5:
            return kept ? 5 : 7;
        case 6:
            return 4;
        case 7:
            return 5;
        case 8:
            return 1;
        case 9:
            return 3;
        default:
            return v;
    }
}

bool lists_cell(const ColumnIndex& ix, int c, int r) {
    const int b = ix.begin(c), e = ix.end(c);
    if (b >= e) return false;
    const int* rows = &ix.row(b);
    return std::binary_search(rows, rows + (e - b), r);
}

// icell of the mirrored grid from the codes at the start of the march (icell_saved); the codes
// at the end of the forward march move into icell_saved, from which they return after the sweep.
// A wet cell of a side row (row 1 or nj, code 2) stays a side-row cell: beyond the grid's sides
// the reflected waves are taken to be those of the side row, as the forward march takes the
// incident ones, so no reflected energy diffuses out through the sides.
void recode_cells_for_sweep(Model& m, MarchWork& work) {
    const int ni = m.wave_grid.ni_work, nj = m.wave_grid.nj_work, mm = ni + 1;
    Array2<int>& ic = m.wave_solver_fields.icell;
    Array2<int>& saved = m.wave_solver_fields.icell_saved;
    const ColumnIndex& ix = m.wave_reflection.bwd_index;
    for (int j = 1; j <= nj; ++j) {
        for (int ii = 1; ii <= ni; ++ii) work.code_row(ii) = ic(ii, j);
        for (int ii = 1; ii <= ni; ++ii) {
            const int v = saved(ii, j);
            const int vn = ii < ni ? saved(ii + 1, j) : 1;
            const bool kept = (vn > 0 && vn < 6) || lists_cell(ix, ii, j);
            const bool side_row = j == 1 || j == nj;
            ic(mm - ii, j) = side_row && v == 2 ? 2 : sweep_cell_code(v, kept);
        }
        for (int ii = 1; ii <= ni; ++ii) saved(ii, j) = work.code_row(ii);
    }
}

void mirror_forward_list(Model& m) {
    if (m.wave_case.fwd_refl_on != 1) return;
    WaveReflectionLists& rl = m.wave_reflection;
    const int mm = m.wave_grid.ni_work + 1;
    const int n = std::min(rl.n_refl_fwd, rl.refl_cells_fwd.extent2());
    for (int q = 1; q <= n; ++q) {
        rl.refl_cells_fwd(1, q) = mm - rl.refl_cells_fwd(1, q);
        rl.refl_angle_fwd(q) = -rl.refl_angle_fwd(q);
    }
    m.wave_column.fwd_refl_entry_col = 0;
}

// The backward-list entries of forward column col, by row, into the work arrays; their count.
int collect_column_entries(const Model& m, MarchWork& work, int col) {
    const WaveReflectionLists& rl = m.wave_reflection;
    const ColumnIndex& ix = rl.bwd_index;
    int n = 0;
    for (int p = ix.begin(col); p < ix.end(col) && n < work.bwd_entry.size(); ++p) {
        const int q = ix.entry(p);
        ++n;
        work.bwd_entry(n) = q;
        work.bwd_row(n) = ix.row(p);
        work.bwd_coef(n) = rl.refl_coef_bwd(q);
        work.bwd_angle(n) = rl.refl_angle_bwd(q);
    }
    return n;
}

// The captured spectrum of the first entry of each row, turned by twice the wall angle and
// scaled by the squared coefficient, into the upstream spectrum of the sweep column.
void inject_reflected_energy(Model& m, const MarchWork& work, int n) {
    const WaveSpectralBins& bins = m.wave_bins;
    const Array3<float>& spec = m.wave_solver_fields.refl_spec;
    Array3<float>& ecol = m.wave_column.ecol;
    int last_row = 0;
    for (int e = 1; e <= n; ++e) {
        const int q = work.bwd_entry(e), jr = work.bwd_row(e);
        if (jr == last_row) continue;
        last_row = jr;
        if (q > spec.extent1()) continue;
        const float a = 2 * work.bwd_angle(e) * m.wave_case.wave_deg2rad;
        const int shift = static_cast<int>(std::lround(a / bins.dtheta));
        const float r2 = work.bwd_coef(e) * work.bwd_coef(e);
        const int lo = std::max(bins.idir_first, bins.idir_first + shift);
        const int hi = std::min(bins.idir_last, bins.idir_last + shift);
        for (int b = lo; b <= hi; ++b)
            for (int f = 1; f <= bins.nf; ++f) ecol(jr, f, b - shift) = spec(q, f, b) * r2;
    }
}

// Depth limit of the reflected energy, reflected height and direction (forward frame) of the
// solved sweep column k, which is forward column col.
void store_reflected_column(Model& m, int k, int col) {
    const WaveGrid& g = m.wave_grid;
    const WaveSpectralBins& bins = m.wave_bins;
    WaveColumnState& cs = m.wave_column;
    WaveSolverFields& fs = m.wave_solver_fields;
    for (int j = 1; j <= g.nj_work; ++j) {
        const float h = g.depth_work(k, j), hf = fs.hs_fwd(col, j);
        const float e_max = std::max(0.0f, (h * h - hf * hf) / 16);
        if (cs.erow(j) > e_max) {
            if (cs.erow(j) > 1e-15f) {
                const float s = e_max / cs.erow(j);
                for (int b = bins.idir_first; b <= bins.idir_last; ++b)
                    for (int f = 1; f <= bins.nf; ++f) cs.ecol(j, f, b) *= s;
            }
            cs.erow(j) = e_max;
        }
        const float e = cs.erow(j);
        if (!(e >= 1e-15f)) continue;
        fs.hs_refl(col, j) = 4 * std::sqrt(e);
        float x = 0, y = 0;
        for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
            float sb = 0;
            for (int f = 1; f <= bins.nf; ++f) sb += cs.ecol(j, f, b);
            x += bins.costh(b) * sb;
            y += bins.sinth(b) * sb;
        }
        const float th = std::atan2(y, x) / m.wave_case.wave_deg2rad;
        fs.dir_refl(col, j) = th >= 0 ? 180 - th : -180 - th;
    }
}

}  // namespace

void mirror_working_grid(WaveGrid& g) {
    const int ni = g.ni_work, rows = g.nj_work + 1, mm = ni + 1;
    for (int k = 1; k <= ni / 2; ++k) std::swap(g.dx_work(k), g.dx_work(mm - k));
    for (int ii = 1; ii <= ni / 2; ++ii) {
        swap_columns(g.depth_work, ii, mm - ii, rows, 1);
        swap_columns(g.v_work, ii, mm - ii, rows, 1);
        swap_columns(g.u_work, ii, mm - ii, rows, -1);
    }
    if (ni % 2 == 1)  // the middle column faces the other way too
        for (int j = 1; j <= rows; ++j) g.u_work(mm / 2, j) = -g.u_work(mm / 2, j);
    for (int c = 1; c <= mm / 2; ++c) swap_columns(g.depth_node, c, mm + 1 - c, rows, 1);
}

void capture_backward_reflection(Model& m, int col) {
    if (m.wave_case.bwd_refl_on != 1) return;
    const WaveSpectralBins& bins = m.wave_bins;
    const ColumnIndex& ix = m.wave_reflection.bwd_index;
    const Array3<float>& ecol = m.wave_column.ecol;
    Array3<float>& spec = m.wave_solver_fields.refl_spec;
    int last_row = 0;
    for (int p = ix.begin(col); p < ix.end(col); ++p) {
        const int q = ix.entry(p), r = ix.row(p);
        if (r == last_row) continue;
        last_row = r;
        if (q > spec.extent1()) continue;
        for (int b = bins.idir_first; b <= bins.idir_last; ++b)
            for (int f = 1; f <= bins.nf; ++f) spec(q, f, b) = ecol(r, f, b);
    }
}

void run_backward_reflection_sweep(Model& m, MarchWork& work, int n_deep_cols) {
    WaveCase& wc = m.wave_case;
    if (wc.bwd_refl_on != 1 || m.wave_reflection.n_refl_bwd == 0) return;
    WaveGrid& g = m.wave_grid;
    WaveColumnState& cs = m.wave_column;
    const WaveSpectralBins& bins = m.wave_bins;
    const int ni = g.ni_work, nj = g.nj_work, mm = ni + 1;

    cs.refl_mode = 1;
    wc.refl_sweep = 1;
    write_console(
        {free_line(" "), free_line("*** Start Reflection Calculation ***"), free_line(" ")});
    mirror_working_grid(g);
    recode_cells_for_sweep(m, work);
    mirror_forward_list(m);
    for (int b = bins.idir_first; b <= bins.idir_last; ++b)
        for (int f = 1; f <= bins.nf; ++f)
            for (int j = 1; j <= nj; ++j) cs.ecol(j, f, b) = 0;
    wc.bwd_refl_on = 0;

    WaveColumnRecords rec = column_records(m);
    bool started = false;
    for (int k = 1; k <= ni; ++k) {
        const int col = mm - k;
        if ((k - 1) % 25 == 0) write_console(free_line("Calc. Backward Reflection at ", k));
        const int n = collect_column_entries(m, work, col);
        if (n == 0 && !started) continue;
        started = true;
        if (n > 0) inject_reflected_energy(m, work, n);
        // The step from sweep column k - 1 to k spans the mirrored width of column k - 1.
        cs.march_width = g.dx_work(k >= 2 ? k - 1 : 1);
        solve_wave_column(rec, k, n_deep_cols);
        store_reflected_column(m, k, col);
        if (m.wave_options.irs >= 1)
            add_reflected_radiation_stress(cs, g, bins, m.wave_results, k, col);
    }

    wc.bwd_refl_on = 1;
    wc.refl_sweep = 0;
    mirror_working_grid(g);
    mirror_forward_list(m);
    Array2<int>& ic = m.wave_solver_fields.icell;
    const Array2<int>& saved = m.wave_solver_fields.icell_saved;
    for (int j = 1; j <= nj; ++j)
        for (int ii = 1; ii <= ni; ++ii) ic(ii, j) = saved(ii, j);
}

}  // namespace zan
