// Legacy case-file writer: a card-mode model saved as the five legacy case files, so that the same
// grid, boundary lists, boundary series and main settings run in the legacy case mode.
//
//   <case>.geo  counts; per cell (ghosts too) a cell line and a size line; face lines of the
//               active cells; an empty line; the grid frame
//   <case>.bnd  land, river, water-level (the water-level strings only) and cross-shore lists
//   <case>.riv  per river string its direction, exponent and discharge series of the whole string
//   <case>.wse  per water-level string its level series
//   <case>.flp  the sixteen parameter lines with their comments
//
// Values go in fixed columns wherever the field's text reads back to the same value; otherwise in
// the shortest free form, so that a file always reads back what the run used (no asterisks).
// What the files cannot hold (the ramp of the boundary values, the wind curve, the tidal and
// multiple-level and multiple-velocity strings, coefficients of turbulence models 3 to 5 that the
// parameter file has no line for, sediment and salinity) is named in one warning each.
#include "run/legacy_case_files.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "run/card_file.h"
#include "run/model.h"

namespace zan {

namespace {

// Integer in a field of w characters, or its free form after a blank when it does not fit.
std::string int_field(long long v, int w) {
    const std::string s = fmt_i(v, w);
    return s.find('*') == std::string::npos ? s : " " + free_int(v);
}

// Real in Fw.d where that text reads back to the same single-precision value, else its free
// form after a blank.
std::string real_field(float v, int w, int d) {
    const std::string s = fmt_f(v, w, d);
    if (s.find('*') == std::string::npos && std::strtof(s.c_str(), nullptr) == v) return s;
    return " " + free_real(v);
}

// The free form of a real, after one blank.
std::string free_field(float v) {
    return " " + free_real(v);
}

std::string blanks(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

void open_case_output(std::ofstream& out, const std::string& name) {
    out.open(name, std::ios::trunc);
    if (!out) {
        stop_program(free_line("ERROR: Cannot create the legacy case file " + name),
                     StopLog::console_and_log, StopWait::no_wait);
    }
}

void close_case_output(std::ofstream& out, const std::string& name) {
    out.close();
    if (out.fail()) {
        stop_program(free_line("ERROR: Cannot write the legacy case file " + name),
                     StopLog::console_and_log, StopWait::no_wait);
    }
}

void write_grid_file(const Model& model, std::ofstream& out) {
    const CellGrid& g = model.grid;
    const RunSettings& s = model.settings;
    out << int_field(g.NCELLS, 12) << ' ' << int_field(g.NCELLSD, 12) << '\n';
    for (int j = 1; j <= g.NCELLSD; ++j) {
        out << int_field(j, 7) << ' ' << real_field(g.x(j), 14, 4) << ' '
            << real_field(g.y(j), 14, 4) << ' ' << real_field(0.0f, 8, 3) << ' '
            << real_field(g.zb(j), 8, 3) << ' ' << real_field(g.cmann(j), 6, 3) << '\n';
        out << real_field(g.cell_dx(j), 9, 3) << ' ' << real_field(g.cell_dy(j), 9, 3) << ' '
            << int_field(g.ncface(j), 3) << '\n';
    }
    for (int j = 1; j <= g.NCELLS; ++j) {
        for (int k = 1; k <= g.ncface(j); ++k) {
            out << int_field(j, 8) << ' ' << int_field(g.nbcell(j, k), 8) << ' '
                << int_field(g.face_side(j, k), 3) << '\n';
        }
    }
    out << '\n';
    out << real_field(s.grid_origin_x, 13, 4) << ' ' << real_field(s.grid_origin_y, 13, 4) << ' '
        << real_field(s.grid_angle, 10, 4) << '\n';
}

void write_entries(std::ofstream& out, int first, int last, const Array1<int>& cell,
                   const Array1<int>& side) {
    for (int e = first; e <= last; ++e)
        out << int_field(cell(e), 8) << int_field(side(e), 4) << '\n';
}

// Count, end indices of strings 1..n and their entries.
void write_string_section(std::ofstream& out, int n, const std::vector<int>& ptr,
                          const Array1<int>& cell, const Array1<int>& side) {
    out << int_field(n, 5) << '\n';
    for (int k = 1; k <= n; ++k) out << int_field(ptr[static_cast<size_t>(k)], 6) << '\n';
    if (n >= 1) write_entries(out, 1, ptr[static_cast<size_t>(n)], cell, side);
}

void write_boundary_file(const Model& model, std::ofstream& out) {
    const BoundaryLists& b = model.bnd_lists;
    out << int_field(b.nland, 5) << '\n';
    write_entries(out, 1, b.nland, b.land_cell, b.land_side);
    out << '\n';
    write_string_section(out, b.nriver, b.riv_ptr, b.riv_cell, b.riv_side);
    out << '\n';
    // Only the water-level strings, numbered first among the WSE strings, have a flat series.
    write_string_section(out, model.bnd_strings.nhdriver, b.wse_ptr, b.wse_cell, b.wse_side);
    out << '\n';
    write_string_section(out, b.nxsh, b.xsh_ptr, b.xsh_cell, b.xsh_side);
}

// The legacy mode takes a river value as the discharge of the whole string: the per-cell value
// of the card mode times the string's number of cells.
void write_river_file(const Model& model, std::ofstream& out) {
    const BoundaryLists& b = model.bnd_lists;
    const BoundarySeries& ser = model.bnd_series;
    const int nriver = b.nriver;
    out << free_line(nriver) << '\n' << free_line(nriver >= 1 ? ser.nrivq : 0) << '\n';
    for (int k = 1; k <= nriver; ++k) {
        const size_t kk = static_cast<size_t>(k);
        const int n = ser.rivq_ptr[kk] - ser.rivq_ptr[kk - 1];
        const float ncells = static_cast<float>(model.bnd_strings.qdriver_rec[kk - 1].bs_ncells);
        out << '\n'
            << free_line(k) << '\n'
            << free_line(n, ser.riv_angle(k), ser.riv_expo(k)) << '\n';
        for (int e = ser.rivq_ptr[kk - 1] + 1; e <= ser.rivq_ptr[kk]; ++e) {
            out << free_line(ser.rivq_time(e) / 3600.0f, ser.rivq_val(e) * ncells) << '\n';
        }
    }
}

void write_level_file(const Model& model, std::ofstream& out) {
    const BoundarySeries& ser = model.bnd_series;
    const int n_strings = model.bnd_strings.nhdriver;
    out << free_line(n_strings) << '\n' << free_line(n_strings >= 1 ? ser.nwsel : 0) << '\n';
    for (int k = 1; k <= n_strings; ++k) {
        const size_t kk = static_cast<size_t>(k);
        const int n = ser.wsel_ptr[kk] - ser.wsel_ptr[kk - 1];
        out << '\n'
            << int_field(k, 3) << '\n'
            << int_field(n, 5) << ' ' << int_field(ser.wse_type(k), 3) << '\n';
        for (int e = ser.wsel_ptr[kk - 1] + 1; e <= ser.wsel_ptr[kk]; ++e) {
            out << real_field(ser.wsel_time(e) / 3600.0f, 10, 4) << ' '
                << real_field(ser.wsel_val(e), 10, 4) << '\n';
        }
    }
}

void write_parameter_file(const Model& model, std::ofstream& out) {
    const RunSettings& s = model.settings;
    const FlowClock& c = model.clock;
    const LinearSystem& sys = model.sys;
    out << int_field(0, 2) << blanks(12) << "!0-mstar, toggle, 0-cold start, 1-hot start\n";
    out << int_field(static_cast<int>(s.turbul), 2) << blanks(12)
        << "!turbul, toggle, 1-Falconer, 2-Parabolic Model, 3-Subgrid Model\n";
    // The coefficient line that the reader expects for the model: none for 0 and 5.
    switch (s.turbul) {
        case TurbulenceModel::falconer:
        case TurbulenceModel::parabolic:
            out << real_field(s.cvisbot, 4, 2) << blanks(10)
                << "!cvisbot, Turbulence model coefficient\n";
            break;
        case TurbulenceModel::subgrid_wu:
        case TurbulenceModel::mixing_length:
            out << real_field(s.eddy_viscosity_horiz, 4, 2) << blanks(10)
                << "!cvisbot, Turbulence model coefficient\n";
            break;
        case TurbulenceModel::constant:
        case TurbulenceModel::subgrid:
            break;
    }
    out << int_field(c.maxit, 4) << blanks(8) << "!maxit, Maximum number of iterations, integer\n";
    out << real_field(c.dtime, 8, 1) << blanks(6) << "!dtime, Hydro time step, seconds\n";
    out << real_field(c.stime, 8, 1) << blanks(6) << "!stime, Starting time, seconds\n";
    out << int_field(c.ntimet, 5) << blanks(8) << "!ntimet, Number of time steps, integer\n";
    out << int_field(c.nramp, 3) << blanks(8) << "!nramp, Ramp period, iterations\n";
    out << real_field(sys.relax[2], 3, 1) << ',' << real_field(sys.relax[3], 3, 1) << ','
        << real_field(sys.relax[8], 3, 1) << ',' << "!Relaxation coefficients for u, v, and p\n";
    out << int_field(static_cast<int>(sys.nsolv), 3) << blanks(8)
        << "!nsolv, Solver, 1-Gauss-Seidel, 2-GS with SOR, 3-BiCGSTAB, 4-GMRES\n";
    out << int_field(static_cast<int>(sys.ndsch), 3) << blanks(8)
        << "!ndsch, Convection scheme, 1-hybrid,  2-exponential, 3-hlpa\n";
    out << real_field(s.densit, 6, 1) << ',' << real_field(s.viscos, 8, 6) << ','
        << free_real(s.grav) << ',' << free_real(s.elog) << ',' << free_real(s.cappa)
        << "    !densit,viscos,grav,elog,cappa, Parameters\n";
    out << real_field(s.fcoriolis, 12, 8) << blanks(3) << "!fcoriolis,  Corriolis Coefficient\n";
    out << real_field(s.hmin, 4, 2) << blanks(8) << "!hmin, Minimum water depth, m\n";
    out << int_field(s.mwindefct ? 1 : 0, 3) << blanks(14) << "!mwindefct, Include wind effects\n";
    out << free_field(s.eddy_viscosity_wave) << blanks(14)
        << "!viscosity coef due to wave breaking\n";
}

// One warning (console and run log) per card setting that the five files cannot carry, so that a
// legacy run of them differs from the card run by exactly what is named here. Settings the files
// do not hold take the card defaults in the legacy case mode; a setting at its default therefore
// goes unmentioned.
void warn_settings_not_carried(const Model& model) {
    const RunSettings& s = model.settings;
    const BoundaryStrings& b = model.bnd_strings;
    const auto defaults = std::make_unique<Model>();
    set_card_defaults(*defaults);
    const RunSettings& d = defaults->settings;
    auto warn = [](const std::string& setting, const std::string& instead) {
        write_console_and_log(
            {free_line("WARNING: " + setting + " is not carried by the legacy case files"),
             free_line("         " + instead)});
    };
    if (model.clock.nramp >= 1 && (b.nqdriver >= 1 || b.nhdriver >= 1)) {
        warn("The ramp of the boundary values (DURATION_RAMP)",
             "A legacy run takes the river and water-level series without the ramp");
    }
    if (s.wind_curve_on) warn("WIND_INPUT_CURVE", "A legacy run of the files has no wind");
    if (b.ntidestr >= 1) {
        warn("TIDAL_CELLSTRING with its TIDAL_CONSTITUENTS",
             "A legacy run has no tidal string: its faces are in no boundary list");
    }
    if (b.nmultih >= 1) {
        warn("MULTI_HDRIVER_CELLSTRING",
             "A legacy run has no multiple water-level string: its faces are in no boundary list");
    }
    if (b.nmultiv >= 1) {
        warn("MULTI_VDRIVER_CELLSTRING",
             "A legacy run has no multiple velocity string: its faces are in no boundary list");
    }
    // The parameter file's coefficient line: cvisbot for models 1 and 2, the horizontal
    // coefficient for models 3 and 4 (the reader then sets cvisbot to 0.0667), none for 0 and 5.
    const bool bottom_carried =
        s.turbul == TurbulenceModel::falconer || s.turbul == TurbulenceModel::parabolic;
    if (s.turbul != TurbulenceModel::constant && !bottom_carried && s.cvisbot != d.cvisbot) {
        warn(free_line("EDDY_VISCOSITY_BOTTOM ", s.cvisbot).substr(1),
             free_line("A legacy run of this turbulence model uses ", d.cvisbot).substr(1));
    }
    // Of the models that use the horizontal coefficient only the subgrid model has no line for it.
    if (s.turbul == TurbulenceModel::subgrid && s.eddy_viscosity_horiz != d.eddy_viscosity_horiz) {
        warn(free_line("EDDY_VISCOSITY_HORIZ ", s.eddy_viscosity_horiz).substr(1),
             free_line("A legacy run of this turbulence model uses ", d.eddy_viscosity_horiz)
                 .substr(1));
    }
    if (model.run.run_mode == RunMode::coupled &&
        s.wave_bottom_friction_coef != d.wave_bottom_friction_coef) {
        warn(free_line("WAVE_BOTTOM_FRICTION_COEF ", s.wave_bottom_friction_coef).substr(1),
             free_line("A coupled legacy run uses ", d.wave_bottom_friction_coef).substr(1));
    }
    if (s.calc_sediment) {
        warn("CALC_SEDIMENT_TRANSPORT", "A legacy run computes no sediment transport");
    }
    if (s.calc_salinity) warn("CALC_SALINITY", "A legacy run computes no salinity");
}

// Creates the file, writes it through `write`, closes it; a failure stops the run naming it.
template <typename Write>
void write_case_file(const Model& model, const std::string& name, Write write) {
    std::ofstream out;
    open_case_output(out, name);
    write(model, out);
    close_case_output(out, name);
}

}  // namespace

RunFiles list_legacy_case_files(const Model& model) {
    const std::string& stem = model.run.case_name;
    return {{"legacy grid file", stem + ".geo"},
            {"legacy boundary file", stem + ".bnd"},
            {"legacy river file", stem + ".riv"},
            {"legacy water-level file", stem + ".wse"},
            {"legacy parameter file", stem + ".flp"}};
}

void write_legacy_case_files(Model& model) {
    warn_settings_not_carried(model);
    RunSettings& s = model.settings;
    const RunFiles names = list_legacy_case_files(model);
    s.geo_file = names[0].name;
    s.bnd_file = names[1].name;
    s.riv_file = names[2].name;
    s.wse_file = names[3].name;
    s.flp_file = names[4].name;
    write_case_file(model, s.geo_file, write_grid_file);
    write_case_file(model, s.bnd_file, write_boundary_file);
    write_case_file(model, s.riv_file, write_river_file);
    write_case_file(model, s.wse_file, write_level_file);
    write_case_file(model, s.flp_file, write_parameter_file);
}

}  // namespace zan
