// Solution file: at each output time of a group, one step of each of the group's datasets in the
// XMDF solution file <case>_sol.h5, under the simulation label. Water level zs (m), current speed
// uv and velocity (u, v) (m/s), eddy viscosity vis (m2/s), sediment concentrations (kg/m3),
// capacities, suspended and bed fractions, total-load transport (qx, qy) (m2/s), salinity, depth
// -zb and bed change zb - zb0 (m), wave height (m), period (s), dissipation, orbital velocity
// (m/s), radiation-stress magnitude, wave-height vector and wind stress. Values on the grid-file
// cells in file order; -999 marks an inactive cell and, except for the bathymetry and the bed
// change, a dry one (wet_at_output: a cell the step computed wet that ends it with no more than
// the drying depth is written as dry). Every step opens and closes the file; a dataset is created
// on first use.
#include "output/solution_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/stop.h"
#include "output/output_services.h"
#include "output/super_files.h"

namespace zan {
namespace {

// A failed write of the solution file: the reason on the console first, then in the run log,
// the continue line, and the run stops. The callers close every HDF5 object of the step before.
[[noreturn]] void stop_on_solution_file(const std::vector<std::string>& reason) {
    write_console(reason);
    append_run_log(reason);
    stop_program(" Press <RETURN> to continue...", StopLog::console_only, StopWait::no_wait);
}

std::string in_solution_file(const Model& model) {
    return "       IN SOLUTION FILE - " + model.settings.sol_file;
}

// Room the next step may take in the file beyond its values: new chunks of the times and ranges,
// chunk-index nodes, and on the first step the dataset group with its attributes and properties.
constexpr long long kStepMetadataRoom = 32768;

// True when an existing file can grow by `bytes`: the room is claimed at its end and given back
// at once. A step is appended only when its room exists, so a full disk stops the run before
// HDF5 has touched the file, which then keeps every step written before, readable. A file that
// does not exist yet has no steps to keep; a file system that cannot claim room ahead is trusted.
bool file_has_room(const std::string& name, long long bytes) {
    const int fd = ::open(name.c_str(), O_WRONLY);
    if (fd < 0) return true;
    struct stat st {};
    bool room = true;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const int err = ::posix_fallocate(fd, st.st_size, static_cast<off_t>(bytes));
        if (err == ENOSPC || err == EFBIG || err == EDQUOT) room = false;
        if (::ftruncate(fd, st.st_size) != 0) room = false;
    }
    ::close(fd);
    return room;
}

XmdfId open_solution_file(const Model& model, const std::string& path, long long step_bytes) {
    const std::string& name = model.settings.sol_file;
    if (!file_has_room(name, step_bytes + kStepMetadataRoom))
        stop_on_solution_file({"ERROR: COULD NOT WRITE DATASET - " + path,
                               "       NO ROOM ON THE DISK FOR SOLUTION FILE - " + name});
    XmdfId file_id = xmdf_no_id;
    if (xmdf_open_file(name, false, file_id) < 0 && xmdf_create_file(name, false, file_id) < 1)
        stop_on_solution_file({"ERROR: COULD NOT OPEN OR CREATE SOLUTION FILE - " + name});
    return file_id;
}

// Gathers the output values of the grid-file cells from a per-cell field (one component).
void gather_file_values(const Model& model, bool all_cells, const float* values, float* out,
                        int stride) {
    const CellGrid& g = model.grid;
    for (int k = 1; k <= g.ncells_file; ++k) {
        const int c = g.file_cell_map(k);
        const bool shown = c > 0 && (all_cells || wet_at_output(model, c));
        out[static_cast<size_t>(k - 1) * stride] = shown ? values[c - 1] : xmdf_null_value;
    }
}

void write_output_step(Model& model, double t_h, const std::string& label, const std::string& name,
                       bool all_cells, DatasetKind kind, const float* x, const float* y) {
    const int n = model.grid.ncells_file;
    const int per_point = kind == DatasetKind::vector ? 2 : 1;
    Array1<float>& buf = model.output_work.file_values;
    if (buf.size() < n * per_point) buf.resize(n * per_point);
    gather_file_values(model, all_cells, x, buf.data(), per_point);
    if (kind == DatasetKind::vector) gather_file_values(model, all_cells, y, buf.data() + 1, 2);

    const std::string path = label + "/" + name;
    const long long step_bytes = 4LL * n * per_point;
    const XmdfId file_id = open_solution_file(model, path, step_bytes);
    XmdfId dataset_id = xmdf_no_id;
    open_or_create_output_dataset(model, file_id, path, kind, dataset_id);
    const int status = kind == DatasetKind::vector
                           ? xmdf_write_vector_timestep(dataset_id, t_h, n, 2, buf.data())
                           : xmdf_write_scalar_timestep(dataset_id, t_h, n, buf.data());
    const int group_closed = xmdf_close_group(dataset_id);
    const int file_closed = xmdf_close_file(file_id);
    if (status < 0 || group_closed < 0)
        stop_on_solution_file(
            {"ERROR: COULD NOT WRITE DATASET - " + path, in_solution_file(model)});
    if (file_closed < 0)
        stop_on_solution_file({"ERROR: COULD NOT CLOSE SOLUTION FILE - " + model.settings.sol_file,
                               "       AFTER WRITING DATASET - " + path});
}

}  // namespace

std::string output_label(const Model& model) {
    std::string label = model.settings.simulation_label;
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label.empty() ? std::string("Simulation") : label;
}

void open_or_create_output_dataset(const Model& model, XmdfId file_id, const std::string& path,
                                   DatasetKind kind, XmdfId& dataset_id) {
    if (xmdf_open_group(file_id, path, dataset_id) >= 0) return;
    const int created =
        kind == DatasetKind::scalar
            ? xmdf_create_scalar_dataset(file_id, path, "none", "Hours", 0, dataset_id)
            : xmdf_create_vector_dataset(file_id, path, "none", "Hours", 0, dataset_id);
    if (created < 1) {
        xmdf_close_file(file_id);
        stop_on_solution_file(
            {"ERROR: COULD NOT CREATE DATASET - " + path, in_solution_file(model)});
    }
    bool ok = xmdf_write_reference_time(dataset_id, model.settings.start_julian) >= 0;
    XmdfId props = xmdf_no_id;
    ok = ok && xmdf_create_property_group(dataset_id, props) >= 1;
    if (ok) {
        const float null_value = xmdf_null_value;
        ok = xmdf_write_float_property(props, "nullvalue", 1, &null_value, -1) >= 0;
        ok = xmdf_close_group(props) >= 0 && ok;
    }
    if (kind == DatasetKind::scalar) {
        ok = ok && xmdf_write_dataset_location(dataset_id, 0) >= 0;
    } else {
        ok = ok && xmdf_write_local_coords_flag(dataset_id) >= 0;
        ok = ok && xmdf_write_dataset_location_ij(dataset_id, 0, 0) >= 0;
    }
    if (!ok) {
        xmdf_close_file(file_id);
        stop_on_solution_file(
            {"ERROR: COULD NOT WRITE DATASET ATTRIBUTES - " + path, in_solution_file(model)});
    }
}

void form_wave_height_vector(const Model& model, Array1<float>& x, Array1<float>& y) {
    const WaveFieldsOnCells& w = model.wave_cells;
    const float deg2rad = model.settings.deg2rad;
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        x(i) = w.waveh(i) * std::cos(w.waveangle(i) * deg2rad);
        y(i) = w.waveh(i) * std::sin(w.waveangle(i) * deg2rad);
    }
}

void form_radiation_stress_magnitude(const Model& model, Array1<float>& mag) {
    const WaveFieldsOnCells& w = model.wave_cells;
    for (int i = 1; i <= model.grid.NCELLSD; ++i)
        mag(i) = std::sqrt(w.wavestrx(i) * w.wavestrx(i) + w.wavestry(i) * w.wavestry(i));
}

void write_scalar_output_step(Model& model, double t_h, const std::string& label,
                              const std::string& name, bool all_cells, const float* values) {
    write_output_step(model, t_h, label, name, all_cells, DatasetKind::scalar, values, nullptr);
}

void write_vector_output_step(Model& model, double t_h, const std::string& label,
                              const std::string& name, bool all_cells, const float* x,
                              const float* y) {
    write_output_step(model, t_h, label, name, all_cells, DatasetKind::vector, x, y);
}

namespace {

// Sediment and salinity datasets of group 4 (and their SUPER steps).
void write_transport_group(Model& model, double t_h, const std::string& label, bool super) {
    const RunSettings& s = model.settings;
    SedimentState& sed = model.sed;
    const int n = model.grid.NCELLSD;
    if (s.calc_sediment && sed.Ctk.extent1() >= n && sed.qx.size() >= n && sed.Ct.size() >= n) {
        if (s.nsed <= 1) {
            write_scalar_output_step(model, t_h, label, "Concentration", false, sed.Ctk.column(1));
            write_scalar_output_step(model, t_h, label, "Capacity", false, sed.Ctkstar.column(1));
        } else {
            const int ncell = sed.pbk.extent1();
            for (int c = 1; c <= s.nsed; ++c) {
                const std::string cl = (c < 10 ? "0" : "") + std::to_string(c);
                const float* pbk1 = sed.pbk.data() + static_cast<size_t>(c - 1) * ncell;
                write_scalar_output_step(model, t_h, label, "Concentration_" + cl, false,
                                         sed.Ctk.column(c));
                write_scalar_output_step(model, t_h, label, "Capacity_" + cl, false,
                                         sed.Ctkstar.column(c));
                write_scalar_output_step(model, t_h, label, "Fraction_Suspended_" + cl, false,
                                         sed.rsk.column(c));
                write_scalar_output_step(model, t_h, label, "Fraction_Bed_Material_" + cl, false,
                                         pbk1);
            }
        }
        write_vector_output_step(model, t_h, label, "Total_Sediment_Transport", false,
                                 sed.qx.data(), sed.qy.data());
        if (super) {
            append_super_scalar_step(model, sed.Ct, "Ct");
            append_super_vector_step(model, sed.qx, sed.qy, "trans");
        }
    }
    if (s.calc_salinity && model.salinity.sal.size() >= n) {
        write_scalar_output_step(model, t_h, label, "Salinity", false, model.salinity.sal.data());
        if (super) append_super_scalar_step(model, model.salinity.sal, "sal");
    }
}

// Bathymetry (-zb) and bed change (zb - zb0) of group 5, every cell written.
void write_morphology_group(Model& model, double t_h, const std::string& label, bool super) {
    const CellGrid& g = model.grid;
    SedimentState& sed = model.sed;
    Array1<float>& depth = model.output_work.cell_x;
    if (sed.zb0.size() < g.NCELLSD || sed.morph.size() < g.NCELLSD) return;
    for (int i = 1; i <= g.NCELLS; ++i) sed.morph(i) = g.zb(i) - sed.zb0(i);
    for (int i = 1; i <= g.NCELLSD; ++i) depth(i) = -g.zb(i);
    write_scalar_output_step(model, t_h, label, "Bathymetry", true, depth.data());
    write_scalar_output_step(model, t_h, label, "Morphology_Change", true, sed.morph.data());
    if (super) {
        append_super_scalar_step(model, depth, "depth");
        append_super_scalar_step(model, sed.morph, "morph");
    }
}

// Wave fields of group 7; the height vector is H (cos a, sin a) with a the direction in the
// flow frame.
void write_wave_group(Model& model, double t_h, const std::string& label) {
    const WaveFieldsOnCells& w = model.wave_cells;
    const int n = model.grid.NCELLSD;
    if (w.waveh.size() < n || w.wavet.size() < n || w.waveangle.size() < n) return;
    write_scalar_output_step(model, t_h, label, "Wave_Height", false, w.waveh.data());
    write_scalar_output_step(model, t_h, label, "Wave_Period", false, w.wavet.data());
    Array1<float>& a = model.output_work.cell_x;
    Array1<float>& b = model.output_work.cell_y;
    if (model.settings.output_wave_details && w.wavediss.size() >= n && w.waveob.size() >= n) {
        write_scalar_output_step(model, t_h, label, "Wave_Dissipation", false, w.wavediss.data());
        write_scalar_output_step(model, t_h, label, "Wave_Bott_Orb_Vel", false, w.waveob.data());
        form_radiation_stress_magnitude(model, a);
        write_scalar_output_step(model, t_h, label, "Wave_Rad_Str_Mag", false, a.data());
    }
    form_wave_height_vector(model, a, b);
    write_vector_output_step(model, t_h, label, "Wave_Height_Vec", false, a.data(), b.data());
}

}  // namespace

void report_joint_cell_output(const Model& model) {
    if (model.grid.nsimple == model.grid.NCELLS) return;  // as write_global_output tells them
    write_console_and_log(
        {" NOTE: The grid has cells with more than one face on a side: the solution file holds no",
         "       water level, current or eddy viscosity datasets for it. These results are written",
         "       to the SUPER files (GLOBAL_SUPER_FILES ON), the Tecplot files",
         "       (GLOBAL_TECPLOT_FILES ON) and the observation files (ELEV_OBS_CELLS_BEGIN)."});
}

// Writes the datasets of every group whose listed time has come (groups 1, 2, 3, 4, 5, 7, 8 in
// this order; group 6 writes nothing, salinity goes with group 4), one banner per call, and
// their SUPER steps with global_super_files. Remembers the model time as that of the last step.
// Reads the flow, sediment, salinity and wave fields; called at the end of the start-up and
// after every step.
void write_global_output(Model& model) {
    const CellGrid& g = model.grid;
    OutputWork& w = model.output_work;
    w.last_step_time = model.clock.time;
    w.has_step_time = true;
    if (w.cell_x.size() != g.NCELLSD) w.cell_x.resize(g.NCELLSD);
    if (w.cell_y.size() != g.NCELLSD) w.cell_y.resize(g.NCELLSD);

    const double t_h = output_time_hours(model.clock.time);
    const std::string label = output_label(model);
    const bool simple = g.nsimple == g.NCELLS;
    const bool super = model.settings.global_super_files;
    FlowState& f = model.flow;
    bool banner = false;
    for (int k : {1, 2, 3, 4, 5, 7, 8}) {
        if (!is_output_time(model, k)) continue;
        print_output_banner(banner, t_h);
        switch (k) {
            case 1:
                if (simple)
                    write_scalar_output_step(model, t_h, label, "Water_Elevation", false,
                                             f.zs.data());
                if (super) append_super_scalar_step(model, f.zs, "elev");
                break;
            case 2:
                if (simple) {
                    write_scalar_output_step(model, t_h, label, "Current_Magnitude", false,
                                             f.uv.data());
                    write_vector_output_step(model, t_h, label, "Current_Velocity", false,
                                             f.u.data(), f.v.data());
                }
                if (super) append_super_vector_step(model, f.u, f.v, "vel");
                break;
            case 3:
                if (simple)
                    write_scalar_output_step(model, t_h, label, "Eddy_Viscosity", false,
                                             f.vis.data());
                if (super) append_super_scalar_step(model, f.vis, "eddy");
                break;
            case 4:
                write_transport_group(model, t_h, label, super);
                break;
            case 5:
                write_morphology_group(model, t_h, label, super);
                break;
            case 7:
                write_wave_group(model, t_h, label);
                break;
            default:
                write_vector_output_step(model, t_h, label, "Wind_Stress", false, f.wstressx.data(),
                                         f.wstressy.data());
                break;
        }
    }
}

}  // namespace zan
