// Wind corner, working grid and the per-case depth, friction and current rules.
//
// Quarter turns of the spectrum (mid the middle bin, bins counted from the working x axis):
//   imod 1 (lower-right origin, wind turned by -90 degrees): bin mid + k goes to bin k;
//   imod 3 (upper-left origin, wind turned by +90 degrees):  bin k goes to bin k + mid;
// the moved energy scaled by ratio = min(1, sqrt(m2 / m1)), m1 and m2 the mean wet depths of the
// old and the new boundary side. The waves of the other half plane (those that do not travel with
// the turned march) are dropped, with a warning that gives the height before and after the turn.
// The half turn (imod 2) keeps nothing of the spectrum: the wind seeds a new one. A record without
// energy is only its seed, in the middle bin, which travels along the march in every corner: the
// half turn keeps it, and a quarter turn that leaves the window without energy seeds it again, so
// that the same wind grows the same sea whatever the grid's orientation.
#include "wave/working_grid.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "wave/case_spectrum.h"

namespace zan {
namespace {

// Mean of the positive depths of input column 1 (column) or of an input row, 10 m when none.
float mean_wet_depth_of_column1(const WaveGrid& g) {
    float sum = 0;
    int n = 0;
    for (int j = 1; j <= g.nj; ++j) {
        if (g.depth_in(1, j) > 0) {
            sum += g.depth_in(1, j);
            ++n;
        }
    }
    return n > 0 ? sum / static_cast<float>(n) : 10.0f;
}

float mean_wet_depth_of_row(const WaveGrid& g, int j) {
    float sum = 0;
    int n = 0;
    for (int i = 1; i <= g.ni; ++i) {
        if (g.depth_in(i, j) > 0) {
            sum += g.depth_in(i, j);
            ++n;
        }
    }
    return n > 0 ? sum / static_cast<float>(n) : 10.0f;
}

// Energy ratio of a quarter turn whose new boundary column is input row `row`.
float quarter_turn_ratio(const WaveGrid& g, int row) {
    const float r = std::sqrt(mean_wet_depth_of_row(g, row) / mean_wet_depth_of_column1(g));
    return r < 1.0f ? r : 1.0f;
}

void turn_spectrum_to_lower_right(Model& m, float ratio) {
    Array2<float>& s = m.wave_input.spec_in;
    const WaveSpectralBins& bins = m.wave_bins;
    const int mid = bins.mid_bin, last = bins.idir_last;
    for (int f = 1; f <= bins.nf; ++f) {
        for (int k = 1; k <= mid - 1; ++k) {
            s(f, k) = ratio * s(f, mid + k);
            s(f, mid + k) = 0;
        }
        if (2 * mid == last) {
            s(f, mid) = ratio * s(f, last);
            s(f, last) = 0;
        } else {
            s(f, mid) = 0;
        }
    }
}

void turn_spectrum_to_upper_left(Model& m, float ratio) {
    Array2<float>& s = m.wave_input.spec_in;
    const WaveSpectralBins& bins = m.wave_bins;
    const int mid = bins.mid_bin, last = bins.idir_last;
    for (int f = 1; f <= bins.nf; ++f) {
        for (int k = bins.idir_first; k <= mid - 1; ++k) {
            s(f, k + mid) = ratio * s(f, k);
            s(f, k) = 0;
        }
        if (2 * mid == last) {
            s(f, last) = ratio * s(f, mid);
            s(f, mid) = 0;
        } else {
            s(f, mid) = 0;
        }
    }
}

void write_turned_height(WaveCase& c) {
    c.hs_after_corner = c.hs_input;
    write_console(free_line("Turned 4*sqrt(E) = ", c.hs_input, " m"));
}

// After a quarter turn: a window left without energy gets the seed of a calm record, and the
// height of the turned spectrum; waves dropped by the turn (more than the depth ratio takes) are
// warned of with the height before and after. The ratio scales the densities, an energy, so a
// turn that drops nothing leaves sqrt(ratio) of the height.
void finish_quarter_turn(Model& m, float hs_before, float ratio) {
    WaveCase& c = m.wave_case;
    if (window_sum(m.wave_input, m.wave_bins) < 1e-4f) seed_empty_window(m);
    c.hs_input = window_wave_height(m.wave_input, m.wave_bins);
    if (hs_before >= 0.01f && c.hs_input < 0.999f * std::sqrt(ratio) * hs_before) {
        write_console_and_log(free_line(
            "*** Warning: record ", c.case_index,
            ": the grid is turned a quarter turn to follow the wind, and the incident waves that "
            "travel against the turned march are dropped (",
            hs_before, " m before the turn, ", c.hs_input, " m after)"));
    }
    write_turned_height(c);
}

// A value in a warning with the given decimals and no leading blanks.
std::string decimals(float value, int d) {
    const std::string text = fmt_f(value, 16, d);
    return text.substr(text.find_first_not_of(' '));
}

// A constant bf of ibf 1 is a dimensionless friction coefficient in every record. Above 0.05 / Hs
// it is large for that kind of coefficient (a value meant as Manning's n, which ibf 3 converts
// with depth, given with ibf 1): said once, and used as given.
void warn_of_large_friction_coefficient(Model& m) {
    const WaveOptions& o = m.wave_options;
    const WaveCase& c = m.wave_case;
    if (m.wave_warnings.large_bf_told) return;
    m.wave_warnings.large_bf_told = true;
    write_console_and_log(
        {free_line(
             "WARNING: Options file: bf = ", o.bf,
             " with ibf 1 under the input height of " + decimals(c.hs_input, 2) + " m of record ",
             c.case_index, " (bf x Hs = " + decimals(o.bf * c.hs_input, 3) + ", above 0.05)"),
         free_line("         is large for a friction coefficient; it is used as given in every "
                   "record. A Manning's n is given with ibf 3")});
}

// The input side that holds the working grid's boundary column for corner imod.
std::string boundary_side_name(int imod, const WaveGrid& g) {
    switch (imod) {
        case 1:
            return "input row 1";
        case 2:
            return free_line("input column ", g.ni).substr(1);
        case 3:
            return free_line("input row ", g.nj).substr(1);
        default:
            return "input column 1";
    }
}

}  // namespace

void warn_of_closed_boundary_column(Model& m) {
    const WaveCase& c = m.wave_case;
    const WaveGrid& g = m.wave_grid;
    if (!(c.hs_input >= 0.01f)) return;  // no incident waves: a wind sea grows inside the grid
    if (m.wave_warnings.closed_boundary_told[c.imod]) return;
    const int n = c.imod % 2 == 1 ? g.ni : g.nj;  // the input sizes: not yet exchanged
    int land = 0;
    float deepest = -INFINITY;
    for (int jw = 1; jw <= n; ++jw) {
        const WaveCell cell = input_cell_of(c.imod, g.ni, g.nj, 1, jw);
        const float d = g.depth_in(cell.i, cell.j) + c.tide;
        if (!(d > 0.0f)) ++land;
        deepest = std::max(deepest, d);
    }
    if (10 * land < 9 * n) return;
    m.wave_warnings.closed_boundary_told[c.imod] = true;
    write_console_and_log(
        {free_line("WARNING: Record ", c.case_index, ": ", land, " of ", n,
                   " cells of the boundary column (" + boundary_side_name(c.imod, g) +
                       ") are land, depth 0 or less at the record's water level"),
         "          The incident waves (" + decimals(c.hs_input, 2) +
             " m) cannot enter the grid there; the deepest of these cells lies at " +
             decimals(deepest, 2) + " m"});
}

void choose_wind_corner(Model& m) {
    WaveCase& c = m.wave_case;
    const WaveGrid& g = m.wave_grid;
    const bool wind = c.wind_speed >= 0.1f;
    if (wind && c.hs_input < 0.01f) c.iprp_work = 2;
    if (wind && c.iprp_work >= 2) {
        if (c.wind_dir > 225.0f) {
            c.wind_dir -= 360.0f;
        } else if (c.wind_dir < -225.0f) {
            c.wind_dir += 360.0f;
        }
        const float wd = c.wind_dir, hs_before = c.hs_input;
        if (std::fabs(wd) <= 45.0f) {
            write_console(free_line("*** Set Local Lower-Left Corner as Origin"));
            c.imod = 0;
        } else if (std::fabs(wd - 90.0f) < 45.0f) {
            write_console(free_line("*** Set Local Lower-Right Corner as Origin"));
            c.wind_dir = wd - 90.0f;
            c.imod = 1;
            const float ratio = quarter_turn_ratio(g, 1);
            turn_spectrum_to_lower_right(m, ratio);
            finish_quarter_turn(m, hs_before, ratio);
        } else if (std::fabs(wd + 90.0f) < 45.0f) {
            write_console(free_line("*** Set Local Upper-Left Corner as Origin"));
            c.wind_dir = wd + 90.0f;
            c.imod = 3;
            const float ratio = quarter_turn_ratio(g, g.nj);
            turn_spectrum_to_upper_left(m, ratio);
            finish_quarter_turn(m, hs_before, ratio);
        } else {
            write_console(free_line("*** Set Local Upper-Right Corner as Origin"));
            // The march carries one half plane of directions: turned to follow the wind, it
            // cannot carry waves coming against it, so the incident waves of the record go.
            if (c.hs_input >= 0.01f) {
                write_console_and_log(free_line(
                    "*** Warning: record ", c.case_index, ": the wind opposes the incident waves (",
                    c.hs_input, " m): they are dropped and only the wind sea is computed"));
            }
            // A calm record keeps its seed (and its height), as in the other corners.
            if (c.seed_freq == 0 || c.hs_input >= 0.01f) c.hs_input = 0;
            c.wind_dir = (wd < 0 ? wd + 360.0f : wd) - 180.0f;
            c.imod = 2;
            write_turned_height(c);
        }
    }
    write_console(free_line(" "));
    if (c.hs_input > 2.0f && c.wind_speed >= 20.0f && std::fabs(c.wind_dir) > 40.0f) {
        c.iprp_work = 3;
        write_console(free_line("Reset iprp = 3 (no lateral source/sink)"));
    }
}

void build_working_grid(Model& m) {
    WaveCase& c = m.wave_case;
    WaveGrid& g = m.wave_grid;
    const int ni_in = g.ni, nj_in = g.nj;
    if (c.imod == 1 || c.imod == 3) std::swap(g.ni, g.nj);
    g.ni_work = g.ni;
    g.nj_work = g.nj;
    const int ni = g.ni, nj = g.nj;
    Array2<float>& d = g.depth_work;
    for (int jw = 1; jw <= nj; ++jw) {
        for (int iw = 1; iw <= ni; ++iw) {
            const WaveCell in = input_cell_of(c.imod, ni_in, nj_in, iw, jw);
            d(iw, jw) = g.depth_in(in.i, in.j) + c.tide;
        }
    }
    for (int iw = 1; iw <= ni; ++iw) {
        switch (c.imod) {
            case 1:
                g.dx_work(iw) = g.dy_cells(iw);
                break;
            case 2:
                g.dx_work(iw) = g.dx_cells(ni_in - iw + 1);
                break;
            case 3:
                g.dx_work(iw) = g.dy_cells(nj_in - iw + 1);
                break;
            default:
                g.dx_work(iw) = g.dx_cells(iw);
        }
    }
    for (int jw = 1; jw <= nj; ++jw) {
        switch (c.imod) {
            case 1:
                g.dy_work(jw) = g.dx_cells(ni_in - jw + 1);
                break;
            case 2:
                g.dy_work(jw) = g.dy_cells(nj_in - jw + 1);
                break;
            case 3:
                g.dy_work(jw) = g.dx_cells(jw);
                break;
            default:
                g.dy_work(jw) = g.dy_cells(jw);
        }
    }
    m.wave_solver_fields.icell.fill(1);

    // Depth rules, in order. Land within 2 cm of the water line and deep land become -2 m.
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            float& x = d(i, j);
            if (x >= -0.02f && x <= 0.0f) x = -2.0f;
            if (x < -5.0f) x = -2.0f;
        }
    }
    // A wind-only record starts from still water on a wet boundary column.
    if (c.hs_input < 0.005f && c.wind_speed >= 0.1f) {
        c.main_dir = c.wind_dir * c.wave_deg2rad;
        for (int j = 1; j <= nj; ++j) d(1, j) = 0.01f;
    }
    for (int j = 1; j <= nj; ++j)
        if (d(1, j) < 0.01f) d(1, j) = 0.01f;
    // Last column: a dry cell between two non-negative ones is wetted; a wet end cell beside a
    // dry one dries.
    for (int j = 2; j <= nj - 1; ++j) {
        if (d(ni, j) < 0.01f && d(ni, j - 1) >= 0 && d(ni, j + 1) >= 0) {
            const float mean = 0.5f * (d(ni, j - 1) + d(ni, j + 1));
            d(ni, j) = mean > 0.01f ? mean : 0.01f;
        }
    }
    if (nj >= 2) {  // a grid of one row has no cell beside its end cells
        if (d(ni, nj) > 0 && d(ni, nj - 1) <= 0) d(ni, nj) = 0;
        if (d(ni, 1) > 0 && d(ni, 2) <= 0) d(ni, 1) = 0;
    }
    // A wet side-row cell beside land keeps its water: the column solve takes it as a strip of
    // its own, between the land and the grid's side.
    for (int j = 2; j <= nj - 1; ++j)
        for (int i = 2; i <= ni; ++i)
            if (d(i, j) >= 0 && d(i, j) < 0.01f) d(i, j) = 0;
    // A wet cell between two dry cells of its column dries (rows upwards, in place).
    for (int i = 2; i <= ni; ++i)
        for (int j = 2; j <= nj - 1; ++j)
            if (d(i, j) >= 0.01f && d(i, j + 1) <= 0 && d(i, j - 1) <= 0) d(i, j) = 0;
    write_console(free_line(" "));
}

void apply_case_friction(Model& m, bool field_read) {
    WaveOptions& o = m.wave_options;
    WaveGrid& g = m.wave_grid;
    const int ni = g.ni_work, nj = g.nj_work;
    Array2<float>& f = g.friction_work;
    if (o.ibf == 0) {  // no bottom friction
        for (int j = 1; j <= nj; ++j)
            for (int i = 1; i <= ni; ++i) f(i, j) = 0;
        g.friction_max = 0;
        return;
    }
    if (!field_read) {
        for (int j = 1; j <= nj; ++j)
            for (int i = 1; i <= ni; ++i) f(i, j) = o.bf;
        if (o.ibf == 1 && o.bf * m.wave_case.hs_input > 0.05f)
            warn_of_large_friction_coefficient(m);
    }
    float largest = 0;
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            float x = f(i, j) > 0.001f ? f(i, j) : 0.001f;
            if (o.ibf >= 3) {
                const float h = g.depth_work(i, j) > 0.3f ? g.depth_work(i, j) : 0.3f;
                x = x * x / std::pow(h, 0.333333f);
            }
            f(i, j) = x;
            if (x > largest) largest = x;
        }
    }
    g.friction_max = largest;
}

void apply_current_rules(Model& m) {
    if (m.wave_options.icur < 1) return;
    WaveGrid& g = m.wave_grid;
    const int ni = g.ni_work, nj = g.nj_work;
    const Array2<float>& d = g.depth_work;
    Array2<float>& u = g.u_work;
    Array2<float>& v = g.v_work;
    if (nj >= 2) {  // edge rows take the cross current of the row inside on a flat edge
        for (int i = 1; i <= ni; ++i) {
            if (std::fabs(d(i, 1) - d(i, 2)) < 0.01f && std::fabs(v(i, 1) - v(i, 2)) > 0.01f)
                v(i, 1) = v(i, 2);
            if (std::fabs(d(i, nj) - d(i, nj - 1)) < 0.01f &&
                std::fabs(v(i, nj) - v(i, nj - 1)) > 0.01f)
                v(i, nj) = v(i, nj - 1);
        }
    }
    const float hs = m.wave_case.hs_input;
    if (hs >= 0.002f && g.friction_max >= 0.1f) {
        for (int j = 1; j <= nj; ++j)
            for (int i = 1; i <= ni; ++i)
                if (std::fabs(v(i, j)) > std::fabs(u(i, j)) && d(i, j) < 2.0f * hs)
                    u(i, j) = -std::fabs(v(i, j));
    }
}

void apply_weak_friction_blocking(Model& m) {
    const WaveCase& c = m.wave_case;
    WaveGrid& g = m.wave_grid;
    if (!(c.hs_input >= 0.001f && m.wave_options.icur >= 1 && g.friction_max < 0.1f)) return;
    const int ni = g.ni_work, nj = g.nj_work;
    const Array2<float>& d = g.depth_work;
    Array2<float>& u = g.u_work;
    const Array2<float>& v = g.v_work;
    const float q = c.hs_input * c.fp * c.fp;
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni - 1; ++i) {
            const float slope = (d(i, j) - d(i + 1, j)) / g.dx_work(i);
            const float s = slope > 0.02f ? slope : 0.02f;
            if (q / (s * s) < 3.0f && std::fabs(v(i, j)) > std::fabs(u(i, j)) &&
                d(i, j) < 2.0f * c.hs_input)
                u(i, j) = -std::fabs(v(i, j));
        }
    }
}

}  // namespace zan
