// The depth file: header, rows (top row first, depth positive down in m, land negative), cell
// sizes; the set-up's depth statistics and depth rules.
#include "wave/depth_file.h"

#include <algorithm>
#include <cmath>

#include "base/console.h"
#include "base/free_format.h"
#include "base/trim_blanks.h"
#include "run/input_ranges.h"
#include "wave/water_level_file.h"
#include "wave/wave_arrays.h"
#include "wave/wave_bounds.h"
#include "wave/wave_input.h"
#include "wave/wave_outputs.h"

namespace zan {
namespace {

// A depth deeper than the deepest sea, or one that is not a finite number, is a damaged file (the
// flow grid's depths have the same bound). Land has no lower bound: a no-data depth such as
// -99999 marks it as well as -20 does, and the set-up's floor makes every depth below -20 m
// -20 m.
void check_depth_value(const std::string& label, int line, float d) {
    if (std::isfinite(d) && d <= kMaxCellDepth) return;
    stop_wave(free_line("ERROR: ", label, ", line ", line, ": depth (m) = ", d,
                        " is not a finite depth of at most ", kMaxCellDepth, " m"));
}

void floor_depth(float& d, int iwet) {
    if (d < -20.0f) d = -20.0f;
    if (iwet == 1 && d < 0.01f) d = -10.0f;
}

// The layout ends with the last depth row (or, for dy 999, with the row heights): a doubled or
// extra line before it shifts the rows and leaves the file's last values unread. Warns once, at
// the first line after the last record read that is not blank.
void warn_of_lines_after_the_depths(const WaveGrid& g, FreeReader& dep) {
    const int last_line = dep.line;
    std::string line;
    while (read_free_record(dep, line) == FreeRead::ok) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        write_console_and_log(
            {free_line(
                 "WARNING: Depth file " + dep.file_name + ", line ", dep.line,
                 ": \"" + trim_trailing_blanks(line) + "\" is not read, nor any line after it"),
             free_line("         The depth rows may be shifted (a doubled or extra line): the ",
                       g.nj, " rows of ", g.ni,
                       g.dy == 999.0f ? " depths and the cell sizes" : " depths", " end at line ",
                       last_line)});
        return;
    }
}

}  // namespace

void read_depth_setup(Model& m, FreeReader& dep) {
    WaveGrid& g = m.wave_grid;
    std::string head;
    const FreeRead s = read_free_record(dep, head);
    if (s != FreeRead::ok) stop_wave_read(dep, s, "the depth grid header");
    if (head.size() > 150) head.resize(150);
    int ni = 0, nj = 0;
    float dx = 0, dy = 0;
    {
        FreeReader t;
        open_free_text(t, dep.file_name, head);
        start_free_list(t);
        FreeRead st = read_free_int(t, ni);
        if (st == FreeRead::ok) st = read_free_int(t, nj);
        if (st == FreeRead::ok) st = read_free_real(t, dx);
        if (st == FreeRead::ok) st = read_free_real(t, dy);
        if (st == FreeRead::bad_value) {
            t.error_line = dep.line;
            stop_wave_read(t, st, "the depth grid header");
        }
    }
    if (ni > wave_max_cells || nj > wave_max_cells || ni < 1 || nj < 1) {
        stop_wave(free_line("ERROR: Depth file ", dep.file_name, ": a grid of ", ni, " x ", nj,
                            " cells; the wave grid holds 1 to ", wave_max_cells,
                            " columns and rows"));
    }
    if (!(dx > 0.0f)) {
        stop_wave(free_line("ERROR: Depth file ", dep.file_name, ": cell size dx = ", dx,
                            " is not positive"));
    }
    // A cell of more than a hundred kilometres is a damaged header: the grid's extent and the
    // nesting output's coordinates would overflow.
    const struct {
        const char* what;
        float size;
    } header_sizes[] = {{"cell size dx", dx}, {"cell height dy", dy}};
    for (const auto& h : header_sizes) {
        if (h.size > wave_max_cell_size) {
            stop_wave(free_line("ERROR: Depth file ", dep.file_name, ": ", h.what, " = ", h.size,
                                " m is larger than ", wave_max_cell_size, " m"));
        }
    }
    if (dy < 0.0f) {
        stop_wave(free_line("ERROR: Depth file ", dep.file_name, ": cell height dy = ", dy,
                            " is negative (0 gives square cells, 999 lists the sizes)"));
    }
    g.ni = ni;
    g.nj = nj;
    g.dx = dx;
    g.dy = dy;
    allocate_wave_arrays(m, ni, nj);
    write_wave_field_header(m);
    m.wave_results.wave_setup.fill(0.0f);
    g.max_depth = 0.0f;
    g.max_depth_col1 = 0.0f;
    g.min_depth_col1 = 10000.0f;
    g.min_depth = 10000.0f;
    const int iwet = m.wave_options.iwet;
    const std::string label = "Depth file " + dep.file_name;
    for (int j = nj; j >= 1; --j) {
        read_wave_row(dep, g.depth_in, j, ni, "depth");
        float* row = &g.depth_in(1, j);
        for (int i = 0; i < ni; ++i) check_depth_value(label, dep.line, row[i]);
        g.max_depth_col1 = std::max(g.max_depth_col1, row[0]);
        g.min_depth_col1 = std::min(g.min_depth_col1, row[0]);
        for (int i = 0; i < ni; ++i) {
            floor_depth(row[i], iwet);
            g.max_depth = std::max(g.max_depth, row[i]);
            g.min_depth = std::min(g.min_depth, row[i]);
        }
    }
    g.calm_hs_limit = g.max_depth > 3.0f ? 0.05f : 0.001f;
    g.hs_cap = 0.78f * g.max_depth_col1;
}

void read_cell_sizes(Model& m, FreeReader& dep) {
    WaveGrid& g = m.wave_grid;
    g.dx_cells.fill(g.dx);
    g.dy_cells.fill(g.dx);
    if (g.dy == 999.0f) {
        write_console(" ");
        const bool complete = read_wave_reals(dep, &g.dx_cells(1), g.ni) == FreeRead::ok &&
                              read_wave_reals(dep, &g.dy_cells(1), g.nj) == FreeRead::ok;
        if (complete) {
            // A width or height that is not positive gives no cell: refused.
            const struct {
                const char* what;
                const Array1<float>& sizes;
                int n;
            } lists[] = {{"column width", g.dx_cells, g.ni}, {"row height", g.dy_cells, g.nj}};
            for (const auto& l : lists) {
                for (int k = 1; k <= l.n; ++k) {
                    if (!(l.sizes(k) > 0.0f)) {
                        stop_wave(free_line("ERROR: Depth file ", dep.file_name, ": ", l.what, " ",
                                            k, " = ", l.sizes(k), " m is not positive"));
                    }
                    if (l.sizes(k) > wave_max_cell_size) {
                        stop_wave(free_line("ERROR: Depth file ", dep.file_name, ": ", l.what, " ",
                                            k, " = ", l.sizes(k), " m is larger than ",
                                            wave_max_cell_size, " m"));
                    }
                }
            }
            write_console(" *** Variable dx and dy arrays ***");
        } else {
            g.dx_cells.fill(g.dx);
            g.dy_cells.fill(g.dx);
            write_console(std::vector<std::string>{"*** Incomplete dx & dy arrays ***",
                                                   "  So switch to square cell grid"});
        }
    } else if (g.dy != 0.0f) {
        g.dy_cells.fill(g.dy);
        write_console({" ", wave_label("Constant dx=", g.dx), wave_label("Constant dy=", g.dy)});
    }
    warn_of_lines_after_the_depths(g, dep);
}

void reread_depth_file(Model& m) {
    WaveGrid& g = m.wave_grid;
    FreeReader dep;
    open_wave_file_or_stop(dep, m.wave_names.dep_file, "depth");
    std::string head;
    const FreeRead s = read_free_record(dep, head);
    if (s != FreeRead::ok) stop_wave_read(dep, s, "the depth grid header");
    const int ni = input_ni(g, m.wave_case.imod);
    const int nj = input_nj(g, m.wave_case.imod);
    const int iwet = m.wave_options.iwet;
    for (int j = nj; j >= 1; --j) {
        read_wave_row(dep, g.depth_in, j, ni, "depth");
        float* row = &g.depth_in(1, j);
        // The bed as it stands now: the depth file's bed raised by what the flow model's bed
        // change has put on it (nothing in a wave run alone, or while the bed has not moved).
        const float* rise = &g.bed_rise(1, j);
        for (int i = 0; i < ni; ++i) row[i] -= rise[i];
        if (iwet == 1) {
            for (int i = 0; i < ni; ++i)
                if (row[i] < 0.01f) row[i] = -10.0f;
        }
    }
    close_free_reader(dep);
}

void read_depth_copy(Model& m, Array2<float>& depth) {
    const WaveGrid& g = m.wave_grid;
    const int ni = input_ni(g, m.wave_case.imod);
    const int nj = input_nj(g, m.wave_case.imod);
    FreeReader dep;
    open_wave_file_or_stop(dep, m.wave_names.dep_file, "depth");
    int fni = 0, fnj = 0;
    read_wave_int(dep, fni, "the depth grid header");
    read_wave_int(dep, fnj, "the depth grid header", false);
    if (fni != ni || fnj != nj) {
        stop_wave(free_line("ERROR: Depth file ", dep.file_name, " now holds a grid of ", fni,
                            " x ", fnj, " cells instead of ", ni, " x ", nj));
    }
    for (int j = nj; j >= 1; --j) read_wave_row(dep, depth, j, ni, "depth");
    close_free_reader(dep);
}

void apply_depth_floor_rules(Model& m) {
    WaveGrid& g = m.wave_grid;
    const int ni = input_ni(g, m.wave_case.imod);
    const int nj = input_nj(g, m.wave_case.imod);
    for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i) floor_depth(g.depth_in(i, j), m.wave_options.iwet);
}

void add_water_level_to_depth(Model& m) {
    WaveGrid& g = m.wave_grid;
    const Array2<float>& level = m.wave_results.wave_setup;
    const int ni = input_ni(g, m.wave_case.imod);
    const int nj = input_nj(g, m.wave_case.imod);
    for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i) g.depth_in(i, j) += level(i, j);
}

void apply_structure_depths(Model& m) {
    WaveGrid& g = m.wave_grid;
    const WaveStructures& st = m.wave_structures;
    const Array2<float>& level = m.wave_results.wave_setup;
    for (int k = 1; k <= st.n_feature; ++k)
        g.depth_in(st.feature_i(k), st.feature_j(k)) = st.feature_depth(k);
    for (int k = 1; k <= st.n_runup; ++k) g.depth_in(st.runup_i(k), st.runup_j(k)) = -st.runup_h(k);
    for (int k = 1; k <= st.n_bw; ++k) {
        if (st.bw_type(k) < 6) continue;
        float& d = g.depth_in(st.bw_i(k), st.bw_j(k));
        d = std::max(st.bw_value(k) + level(st.bw_i(k), st.bw_j(k)), d);
    }
}

void reread_case_depth(Model& m, RunMode run_mode, bool setup_rules) {
    reread_depth_file(m);
    if (setup_rules) apply_depth_floor_rules(m);
    read_case_water_level(m, run_mode);
    if (setup_rules) apply_structure_depths(m);
}

}  // namespace zan
