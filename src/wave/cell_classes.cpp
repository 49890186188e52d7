// Cell classes, reflection lists and deep-water columns of the working grid.
//
// Every step is one pass over the working cells or over one list; structure and blocked cells
// are placed on the working grid through the corner's cell map, one entry at a time.
#include "wave/cell_classes.h"

#include <initializer_list>
#include <string>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "wave/column_lists.h"

namespace zan {
namespace {

// The working grid of the case with the input sizes of its corner turn.
struct WorkingSizes {
    int ni = 0, nj = 0;        // working columns and rows
    int ni_in = 0, nj_in = 0;  // input columns and rows
    int imod = 0;

    bool holds_input(int a, int b) const { return a >= 1 && a <= ni_in && b >= 1 && b <= nj_in; }
    bool holds_working(int i, int j) const { return i >= 1 && i <= ni && j >= 1 && j <= nj; }
    WaveCell working(int a, int b) const { return working_cell_of(imod, ni_in, nj_in, a, b); }
    WaveCell input(int i, int j) const { return input_cell_of(imod, ni_in, nj_in, i, j); }
};

WorkingSizes working_sizes(const Model& m) {
    WorkingSizes w;
    w.ni = m.wave_grid.ni_work;
    w.nj = m.wave_grid.nj_work;
    w.imod = m.wave_case.imod;
    const bool turned = w.imod == 1 || w.imod == 3;
    w.ni_in = turned ? w.nj : w.ni;
    w.nj_in = turned ? w.ni : w.nj;
    return w;
}

// Smallest working column of every run-up, breakwater and mound cell, minus 1 (9999 without).
void set_march_stop_column(Model& m, const WorkingSizes& w) {
    const WaveStructures& st = m.wave_structures;
    int col = 10000;
    auto take = [&](int a, int b) {
        if (!w.holds_input(a, b)) return;
        const int i = w.working(a, b).i;
        if (i < col) col = i;
    };
    for (int k = 1; k <= st.n_runup; ++k) take(st.runup_i(k), st.runup_j(k));
    for (int k = 1; k <= st.n_bw; ++k) take(st.bw_i(k), st.bw_j(k));
    for (int k = 1; k <= st.n_mound; ++k) take(st.mound_i(k), st.mound_j(k));
    m.wave_column.march_stop_col = col - 1;
}

// Mounds in the water level of the case: submergence of the crest, whether the level drops
// towards the shore, and the depth over the crest.
void place_mounds(Model& m, const WorkingSizes& w) {
    WaveStructures& st = m.wave_structures;
    const Array2<float>& level = m.wave_results.wave_setup;
    WaveGrid& g = m.wave_grid;
    for (int k = 1; k <= st.n_mound; ++k) {
        const int a = st.mound_i(k), b = st.mound_j(k);
        if (!w.holds_input(a, b)) continue;
        const WaveCell cw = w.working(a, b);
        const float sub = m.wave_case.tide + level(a, b) - st.mound_crest(k);
        st.mound_submergence(k) = sub;
        const WaveCell next = w.input(cw.i + 1 <= w.ni ? cw.i + 1 : w.ni, cw.j);
        st.mound_flag(k) = (level(a, b) - level(next.i, next.j)) / g.dx_work(cw.i) > 0 ? 1 : 0;
        g.depth_work(cw.i, cw.j) = sub > 0.01f ? sub : 0.01f;
    }
}

bool varies_across_rows(const float* sum_of_row, int nj) {
    float mean = 0;
    for (int r = 0; r < nj; ++r) mean += sum_of_row[r];
    mean /= static_cast<float>(nj);
    for (int r = 0; r < nj; ++r) {
        const float dev = sum_of_row[r] - mean;
        if (dev > 1e-5f || dev < -1e-5f) return true;
    }
    return false;
}

// Column flags: from the first column whose depth (summed over two, or three, columns) varies
// across the rows, or from the column before the first structure, the march treats the grid as
// two-dimensional.
void set_column_flags(Model& m, const WorkingSizes& w) {
    WaveGrid& g = m.wave_grid;
    const Array2<float>& d = g.depth_work;
    const int ni = w.ni, nj = w.nj;
    const int stop = m.wave_column.march_stop_col;
    g.col_2d_flag.fill(0);
    g.col_2d_flag3.fill(0);
    float sums[wave_max_cells];
    for (int c = 1; c <= ni - 1; ++c) {
        if (c + 1 >= stop) {
            g.col_2d_flag(c) = g.col_2d_flag3(c) = 1;
            break;
        }
        for (int r = 1; r <= nj; ++r) sums[r - 1] = d(c, r) + d(c + 1, r);
        if (varies_across_rows(sums, nj)) {
            g.col_2d_flag(c) = 1;
            break;
        }
        if (c + 2 <= ni) {
            for (int r = 1; r <= nj; ++r) sums[r - 1] = d(c, r) + d(c + 1, r) + d(c + 2, r);
            if (varies_across_rows(sums, nj)) g.col_2d_flag3(c) = 1;
        }
    }
    for (int c = 2; c <= ni; ++c) {
        if (g.col_2d_flag(c - 1) == 1) g.col_2d_flag(c) = 1;
        if (g.col_2d_flag3(c - 1) == 1) g.col_2d_flag3(c) = 1;
    }
}

float at_least_1cm(float x) {
    return x > 0.01f ? x : 0.01f;
}

// Mean depth of the wet cells (depth > 0) among the cells around a node, summed in the order
// given; land takes no part, so the last wet cell before a wall or a structure keeps its own depth
// at its downstream corners. A node with no wet cell has the 1 cm floor. With every cell wet this
// is the plain mean of the cells.
float wet_mean(std::initializer_list<float> cells) {
    float sum = 0;
    int n = 0;
    for (float v : cells) {
        if (v > 0) {
            sum += v;
            ++n;
        }
    }
    return n > 0 ? sum / static_cast<float>(n) : 0.01f;
}

// Depths at the cell corners: node (i, j) is the lower-left corner of cell (i, j), the mean
// depth of the wet cells around it (at least 1 cm inside the grid). The boundary column keeps
// every cell wet by raising land to the 1 cm floor; a boundary cell at that floor is land here,
// as a dry cell is in every other column, so a wall that starts in the boundary column gives the
// wet row beside it no false depth gradient.
void set_corner_depths(Model& m, const WorkingSizes& w) {
    WaveGrid& g = m.wave_grid;
    const Array2<float>& depth = g.depth_work;
    auto d = [&depth](int i, int j) {
        const float v = depth(i, j);
        return i == 1 && v <= 0.01f ? 0.0f : v;
    };
    Array2<float>& node = g.depth_node;
    const int ni = w.ni, nj = w.nj;
    // Column i of nodes from one column of cells.
    auto from_one_column = [&](int i, int cells) {
        node(i, 1) = wet_mean({d(cells, 1)});
        node(i, nj + 1) = wet_mean({d(cells, nj)});
        for (int j = 2; j <= nj; ++j)
            node(i, j) = at_least_1cm(wet_mean({d(cells, j - 1), d(cells, j)}));
    };
    from_one_column(1, 1);
    // Wet column 1: one of its inner nodes is wet (a grid of one row has none: its edge nodes).
    bool column1_wet = false;
    for (int j = nj >= 2 ? 2 : 1; j <= (nj >= 2 ? nj : nj + 1); ++j)
        if (node(1, j) > 0.01f) column1_wet = true;
    for (int i = 2; i <= ni; ++i) {
        node(i, 1) = wet_mean({d(i - 1, 1), d(i, 1)});
        node(i, nj + 1) = wet_mean({d(i - 1, nj), d(i, nj)});
        for (int j = 2; j <= nj; ++j)
            node(i, j) =
                at_least_1cm(wet_mean({d(i - 1, j - 1), d(i, j - 1), d(i - 1, j), d(i, j)}));
    }
    if (!column1_wet && ni >= 2) from_one_column(2, 2);  // a dry column 1 does not shoal column 2
    from_one_column(ni + 1, ni);
}

void set_column_min_depths(Model& m, const WorkingSizes& w) {
    Array1<float>& cmin = m.wave_column.col_min_depth;
    const Array2<float>& d = m.wave_grid.depth_work;
    cmin.fill(999.0f);
    for (int c = 2; c <= w.ni; ++c) {
        float low = 999.0f;
        for (int r = 1; r <= w.nj; ++r)
            if (d(c, r) < low) low = d(c, r);
        cmin(c) = low;
    }
    if (w.ni >= 2) cmin(1) = cmin(2);
}

// Blocked cells dry out (column 1 keeps its depth: the boundary stays wet).
void dry_blocked_cells(Model& m, const WorkingSizes& w) {
    WaveGrid& g = m.wave_grid;
    if (m.wave_case.block_on != 1) return;
    for (int k = 1; k <= g.n_blocked; ++k) {
        const int i = g.blocked_i(k), j = g.blocked_j(k);
        if (i != 1 && w.holds_working(i, j)) g.depth_work(i, j) = 0;
    }
}

void classify_cells(Model& m, const WorkingSizes& w) {
    const Array2<float>& d = m.wave_grid.depth_work;
    Array2<int>& ic = m.wave_solver_fields.icell;
    const int ni = w.ni, nj = w.nj;
    for (int j = 1; j <= nj; ++j) {
        const int side = (j == 1 || j == nj) ? 2 : 1;
        for (int i = 1; i <= ni; ++i) ic(i, j) = d(i, j) <= 0 ? 0 : side;
    }
    for (int j = 2; j <= nj - 1; ++j) {
        for (int i = 2; i <= ni; ++i) {
            if (!(d(i, j) > 0)) continue;
            const bool below_dry = d(i, j - 1) <= 0, above_dry = d(i, j + 1) <= 0;
            if (below_dry) ic(i, j) = 4;
            if (above_dry) ic(i, j) = 5;
            if (d(i - 1, j) <= 0) ic(i, j) = above_dry ? 7 : (below_dry ? 6 : 8);
        }
    }
    const int side_rows[2] = {1, nj};
    for (int j : side_rows)
        for (int i = 2; i <= ni; ++i)
            if (d(i, j) > 0 && d(i - 1, j) <= 0) ic(i, j) = 9;
}

// Blocked cells leave the computation; a wall beside them is no longer a wall.
void take_out_blocked_cells(Model& m, const WorkingSizes& w) {
    const WaveGrid& g = m.wave_grid;
    Array2<int>& ic = m.wave_solver_fields.icell;
    if (m.wave_case.block_on != 1) return;
    for (int k = 1; k <= g.n_blocked; ++k) {
        const int i = g.blocked_i(k), j = g.blocked_j(k);
        if (!w.holds_working(i, j)) continue;
        ic(i, j) = -1;
        if (j + 1 <= w.nj && ic(i, j + 1) == 4) ic(i, j + 1) = 2;
        if (j - 1 >= 1 && ic(i, j - 1) == 5) ic(i, j - 1) = 2;
    }
}

// Leading columns whose cells are all plain wet cells or at least 5 m deep: in the interior rows
// a plain wet cell is code 1, in the side rows code 2. So land in a side row (and the side row's
// cell behind it, code 9) ends the run as land inside the grid does, and the diffraction of the
// columns after it spreads the waves into its lee; a grid of one or two rows, all side rows, is
// judged by them.
int count_deep_columns(const Model& m, const WorkingSizes& w) {
    if (w.ni < 2) return 1;
    const Array2<float>& d = m.wave_grid.depth_work;
    const Array2<int>& ic = m.wave_solver_fields.icell;
    for (int i = 2; i <= w.ni; ++i) {
        for (int j = 1; j <= w.nj; ++j) {
            const bool side = j == 1 || j == w.nj;
            const int plain = side ? 2 : 1;
            if (ic(i, j) != plain && ic(i, j) != -1 && d(i, j) < 5.0f) return i - 1;
        }
    }
    return w.ni;
}

bool is_wall(int code) {
    return code >= 4;
}

float forward_wall_angle(const Array2<int>& ic, int i, int j) {
    const bool bl = is_wall(ic(i - 1, j - 1)), br = is_wall(ic(i + 1, j - 1));
    const bool al = is_wall(ic(i - 1, j + 1)), ar = is_wall(ic(i + 1, j + 1));
    const bool l = is_wall(ic(i - 1, j)), r = is_wall(ic(i + 1, j));
    float a = 0;
    if (bl) a = br ? 0.0f : 45.0f;
    if (al && !ar) a = -45;
    if (br && !bl) a = -45;
    if (ar && !al) a = 45;
    if (l) {
        if (ar) a = 30;
        if (br) a = -30;
    }
    if (r) {
        if (al) a = -30;
        if (bl) a = 30;
    }
    return a;
}

float backward_wall_angle(const Array2<int>& ic, int i, int j, int nj) {
    const int up = j + 1 < nj ? j + 1 : nj, dn = j - 1 > 1 ? j - 1 : 1;
    const bool u = ic(i, up) != 0, d = ic(i, dn) != 0;  // true: not dry
    const bool ur = ic(i + 1, up) != 0, dr = ic(i + 1, dn) != 0;
    float a = 0;
    if (!ur && dr) a = 30;
    if (ur && !dr) a = -30;
    if (!u && d) a = dr ? 45.0f : 30.0f;
    if (u && !d) a = ur ? -45.0f : -30.0f;
    if (j == 1) {
        a = -30;
        if (u) a = 0;
        if (ic(i - 1, up) == 0) a = -45;
    }
    if (j == nj) {
        a = 30;
        if (d) a = 0;
        if (ic(i - 1, dn) == 0) a = 45;
    }
    return a;
}

// Coefficient of a listed cell: the constant, or the field's value at its input cell (the
// constant where the field holds more than 1).
float reflection_coefficient(int option, float constant, const Array2<float>& field,
                             const WorkingSizes& w, int i, int j) {
    if (option <= 1) return constant;
    const WaveCell in = w.input(i, j);
    const float v = field(in.i, in.j);
    return v > 1.0f ? constant : v;
}

void report_reflection_count(int option, int n, const std::string& equal_label,
                             const std::string& more_label) {
    if (option <= 0) return;
    write_console(free_line(equal_label, n));
    if (n > wave_max_refl_cells) {
        stop_program({free_line(more_label, wave_max_refl_cells),
                      free_line("Need to increase total reflection cells"),
                      free_line("allowed -- Stop run")},
                     StopLog::console_only, StopWait::no_wait);
    }
    write_console(free_line(" "));
}

void build_forward_list(Model& m, const WorkingSizes& w) {
    WaveReflectionLists& rl = m.wave_reflection;
    const WaveOptions& o = m.wave_options;
    const Array2<int>& ic = m.wave_solver_fields.icell;
    int n = 0;
    for (int j = 2; j <= w.nj - 1 && n <= wave_refl_list_size; ++j) {
        for (int i = 2; i <= w.ni - 1; ++i) {
            if (ic(i, j) != 4 && ic(i, j) != 5) continue;
            if (++n > wave_refl_list_size) break;
            rl.refl_cells_fwd(1, n) = i;
            rl.refl_cells_fwd(2, n) = j;
            rl.refl_angle_fwd(n) = forward_wall_angle(ic, i, j);
            rl.refl_coef_fwd(n) = reflection_coefficient(o.iark, o.ark, rl.refl_field_fwd, w, i, j);
        }
    }
    rl.n_refl_fwd = n;
    report_reflection_count(
        o.iark, n, "Total forward reflection cells  = ", "Total forward reflection cells  > ");
}

void build_backward_list(Model& m, const WorkingSizes& w) {
    WaveReflectionLists& rl = m.wave_reflection;
    const WaveOptions& o = m.wave_options;
    const Array2<int>& ic = m.wave_solver_fields.icell;
    int n = 0;
    for (int j = 1; j <= w.nj && n <= wave_refl_list_size; ++j) {
        for (int i = 2; i <= w.ni - 1; ++i) {
            if (ic(i, j) == 0 || ic(i + 1, j) != 0) continue;
            if (++n > wave_refl_list_size) break;
            rl.refl_cells_bwd(1, n) = i;
            rl.refl_cells_bwd(2, n) = j;
            rl.refl_angle_bwd(n) = backward_wall_angle(ic, i, j, w.nj);
            rl.refl_coef_bwd(n) =
                reflection_coefficient(o.iarkr, o.arkr, rl.refl_field_bwd, w, i, j);
        }
    }
    rl.n_refl_bwd = n;
    report_reflection_count(
        o.iarkr, n, "Total backward reflection cells = ", "Total backward reflection cells > ");
}

}  // namespace

void classify_working_cells(Model& m) {
    const WorkingSizes w = working_sizes(m);
    m.wave_grid.ni_work1 = w.ni + 1;
    m.wave_grid.nj_work1 = w.nj + 1;
    set_march_stop_column(m, w);
    place_mounds(m, w);
    set_column_flags(m, w);
    set_corner_depths(m, w);
    set_column_min_depths(m, w);
    dry_blocked_cells(m, w);
    classify_cells(m, w);
    take_out_blocked_cells(m, w);
    m.wave_case.n_deep_cols = count_deep_columns(m, w);
    build_forward_list(m, w);
    build_backward_list(m, w);
    m.wave_case.fwd_refl_on = m.wave_options.iark > 0 ? 1 : 0;
    m.wave_case.bwd_refl_on = m.wave_options.iarkr > 0 ? 1 : 0;
    index_lists_by_column(m);
}

}  // namespace zan
