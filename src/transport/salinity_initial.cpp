// Initial salinity field. Either the constant salinity_ic on every cell, or a field built from
// measured points (a plain-text file: one line skipped, then x, y, salinity per line in the world
// frame):
//   1. first guess by inverse squared distance, sal(i) = sum(w_p s_p) / sum(w_p),
//      w_p = 1 / (|x_i - x_p|^2 + eps), over every cell, ghost cells included;
//   2. smoothing by an iterated steady diffusion solve with the geometric face weights dgeo,
//      holding dry cells at 0, string cells at their boundary salinity at the start time and the
//      cell of each point at the point's value, until the residual falls to tolsal.
#include <cmath>
#include <string>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "base/free_reader.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "flow/boundary_lists.h"
#include "flow/solve_transport.h"
#include "transport/salinity.h"
#include "transport/transport_services.h"

namespace zan {

namespace {

[[noreturn]] void stop_on_points_file(const std::vector<std::string>& lines) {
    stop_program(lines, StopLog::console_and_log, StopWait::no_wait);
}

// Reads the points of the initial-condition file into salpts (world frame), nsalpts their count.
void read_salinity_points(Model& model) {
    SalinityState& st = model.salinity;
    const std::string name = trim_trailing_blanks(model.settings.salinity_ic_file);
    const std::string what = "the salinity initial-condition points";
    FreeReader r;
    if (!open_free_file(r, name)) {
        stop_on_points_file({free_line("ERROR: The salinity initial-condition file cannot be "
                                       "opened"),
                             free_line("       File " + name)});
    }
    std::string header;
    const FreeRead first = read_free_record(r, header);
    if (first != FreeRead::ok) stop_on_points_file(free_read_error_lines(r, first, what));

    st.salpts.clear();
    st.salpts.reserve(kMaxSalinityPoints);
    for (;;) {
        float v[3] = {0.0f, 0.0f, 0.0f};
        start_free_list(r);
        FreeRead status = read_free_real(r, v[0]);
        if (status == FreeRead::end_of_file) break;
        if (static_cast<int>(st.salpts.size()) == kMaxSalinityPoints) {
            stop_on_points_file(
                {free_line("ERROR: The salinity initial-condition file holds more than ",
                           kMaxSalinityPoints, " points"),
                 free_line("       File " + name + ", line ", r.line)});
        }
        for (int q = 1; q < 3 && (status == FreeRead::ok || status == FreeRead::kept); ++q) {
            status = read_free_real(r, v[q]);
        }
        if (status != FreeRead::ok && status != FreeRead::kept) {
            stop_on_points_file(free_read_error_lines(r, status, what));
        }
        if (!salinity_in_range(v[2])) {
            stop_on_points_file(
                {free_line("ERROR: The salinity initial-condition file holds the salinity ", v[2],
                           " at point ", static_cast<int>(st.salpts.size()) + 1,
                           "; a salinity must lie in 0 to ", kLargestSalinity),
                 free_line("       File " + name + ", line ", r.line)});
        }
        SalinityPoint p;
        p.x = v[0];
        p.y = v[1];
        p.value = v[2];
        st.salpts.push_back(p);
    }
    close_free_reader(r);
    st.nsalpts = static_cast<int>(st.salpts.size());
    if (st.nsalpts == 0) {
        stop_on_points_file(
            {free_line("ERROR: The salinity initial-condition file holds no point after its "
                       "first line"),
             free_line("       File " + name)});
    }
}

// Turns every point into the grid frame and finds the first active cell that holds it.
void locate_salinity_points(Model& model) {
    const CellGrid& g = model.grid;
    const RunSettings& rs = model.settings;
    SalinityState& st = model.salinity;
    const float a = rs.grid_angle * rs.deg2rad;
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    for (int p = 1; p <= st.nsalpts; ++p) {
        SalinityPoint& pt = st.salpts[static_cast<size_t>(p - 1)];
        const float wx = pt.x;
        const float wy = pt.y;
        const float dx = wx - rs.grid_origin_x;
        const float dy = wy - rs.grid_origin_y;
        pt.x = ca * dx + sa * dy;
        pt.y = ca * dy - sa * dx;
        pt.cell = 0;
        for (int i = 1; i <= g.NCELLS; ++i) {
            if (std::fabs(pt.x - g.x(i)) <= 0.5f * g.cell_dx(i) &&
                std::fabs(pt.y - g.y(i)) <= 0.5f * g.cell_dy(i)) {
                pt.cell = i;
                break;
            }
        }
        if (pt.cell == 0) {
            stop_program(
                {free_line("Measurement point outside of grid"),
                 free_line("       File " + trim_trailing_blanks(rs.salinity_ic_file) + ", point ",
                           p, ": x = ", wx, ", y = ", wy)},
                StopLog::console_only, StopWait::wait_for_enter);
        }
        const int c = pt.cell;
        const int ci = c <= g.cell_i.size() ? g.cell_i(c) : 0;
        const int cj = c <= g.cell_j.size() ? g.cell_j(c) : 0;
        write_console(free_line(c, ci, cj));
    }
}

// Inverse-distance first guess on every cell, ghost cells included.
void interpolate_salinity_points(Model& model) {
    const CellGrid& g = model.grid;
    SalinityState& st = model.salinity;
    const float eps = model.settings.eps;
    for (int i = 1; i <= g.NCELLSD; ++i) {
        float sw = 0.0f;
        float sws = 0.0f;
        for (const SalinityPoint& p : st.salpts) {
            const float dx = g.x(i) - p.x;
            const float dy = g.y(i) - p.y;
            const float w = 1.0f / (dx * dx + eps + dy * dy);
            sw += w;
            sws += w * p.value;
        }
        st.sal(i) = sws / sw;
    }
}

// The line of one initial-condition iteration: 5X, I10, 4X, E13.4, 1X.
std::string initial_iteration_line(int it, float residual) {
    return fmt_x(5) + fmt_i(it, 10) + fmt_x(4) + fmt_e(residual, 13, 4) + fmt_x(1);
}

void solve_initial_salinity(Model& model) {
    SalinityState& st = model.salinity;
    const SalinitySettings& ss = model.sal_settings;
    read_salinity_points(model);
    locate_salinity_points(model);
    interpolate_salinity_points(model);
    model.clock.time = model.clock.stime;
    interpolate_salinity_boundaries(model);
    write_console(free_line("Salinity Initial Condition"));
    write_console(free_line("          itersal  ResidueSal"));
    for (int it = 1; it <= ss.itersal_max; ++it) {
        reset_salinity_coefficients(model);
        fix_salinity_ic_cells(model);
        solve_transport_equation(model, st.sal, 5);
        const float residual = model.sys.resid[5];
        if (it % 5 == 0) write_console(initial_iteration_line(it, residual));
        if (residual <= ss.tolsal) break;
    }
    copy_salinity_to_ghost_cells(model);
}

}  // namespace

void reset_salinity_coefficients(Model& model) {
    const CellGrid& g = model.grid;
    LinearSystem& sys = model.sys;
    for (int i = 1; i <= g.NCELLS; ++i) {
        sys.sp(i) = 0.0f;
        sys.su(i) = 0.0f;
        for (int k = 1; k <= g.ncface(i); ++k) sys.acoef(i, k) = g.dgeo(i, k);
    }
}

void fix_salinity_ic_cells(Model& model) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    SalinityState& st = model.salinity;
    // A held cell: ap phi = su with ap = 1, so that the relaxed solve moves it toward its value.
    auto hold = [&](int c, float value) {
        for (int k = 1; k <= kMaxFaces; ++k) sys.acoef(c, k) = 0.0f;
        sys.sp(c) = -1.0f;
        sys.su(c) = value;
    };
    // A dry cell held at a string's or a point's value starts each iteration from that value,
    // not from the 0 of the dry rule, so that the relaxed solve leaves it there.
    auto hold_over_dry = [&](int c, float value) {
        hold(c, value);
        if (f.wetflag(c) == 0) st.sal(c) = value;
    };
    for (int i = 1; i <= g.NCELLS; ++i) {
        if (f.wetflag(i) == 0) {
            st.sal(i) = 0.0f;
            hold(i, 0.0f);
        } else {
            for (int k = 1; k <= g.ncface(i); ++k) {
                const int n = g.nbcell(i, k);
                if (n >= 1 && f.wetflag(n) == 0) sys.acoef(i, k) = 0.0f;
            }
        }
    }
    for (size_t k = 0; k < st.salstr.size(); ++k) {
        const SalinityString& s = st.salstr[k];
        for (int p = 1; p <= s.salstr_ncells; ++p) {
            const int c = s.salstr_cells(p);
            if (c != 0) hold_over_dry(c, st.salbc(static_cast<int>(k) + 1));
        }
    }
    for (const SalinityPoint& p : st.salpts) hold_over_dry(p.cell, p.value);
}

void copy_salinity_to_ghost_cells(Model& model) {
    const CellGrid& g = model.grid;
    const BoundaryLists& b = model.bnd_lists;
    Array1<float>& sal = model.salinity.sal;
    copy_cell_value_into_ghosts(sal, g, list_entries(b.riv_ptr), b.riv_cell, b.riv_face);
    copy_cell_value_into_ghosts(sal, g, b.nland, b.land_cell, b.land_face);
    copy_cell_value_into_ghosts(sal, g, list_entries(b.wse_ptr), b.wse_cell, b.wse_face);
    copy_cell_value_into_ghosts(sal, g, list_entries(b.xsh_ptr), b.xsh_cell, b.xsh_face);
}

// Reads the settings, the grid, the wet flags, the boundary strings and lists and the parameter
// file; writes SalinityState and nsal_strings (and time := stime). Called once by the card-mode
// start-up after the cold start.
void init_salinity(Model& model) {
    SalinityState& st = model.salinity;
    const RunSettings& rs = model.settings;
    const int n = model.grid.NCELLSD;
    build_salinity_strings(model);
    st.sal.resize(n, 0.0f);
    st.sal1.resize(n, 0.0f);
    st.ap.resize(n, 0.0f);
    st.su0.resize(n, 0.0f);
    st.nsalpts = 0;
    st.salpts.clear();
    if (rs.sal_ic_constant) {
        st.sal.fill(rs.salinity_ic);
        st.sal1.fill(rs.salinity_ic);
        return;
    }
    solve_initial_salinity(model);
    st.sal1 = st.sal;
}

}  // namespace zan
