// Cartesian flow grid from the XMDF grid file.
//
// Grid-file cell k of column i and row j is k = (j - 1) * ncoords_i + i, rows from the south and
// columns from the west. Column i spans "CoordsI"(i-1) .. "CoordsI"(i) (with "CoordsI"(0) = 0),
// row j likewise in "CoordsJ"; the cell centre is the middle of that rectangle in the grid frame.
// Each active cell n gets its four neighbours in the slots 1 north, 2 east, 3 south, 4 west; a
// side without an active neighbour gets a ghost cell, numbered after the active cells in the
// order of their cells and, per cell, north, east, south, west:
//
//            ghost (slot 1)
//   ghost    [ n ]    ghost        the ghost is an image of n shifted by one cell size
//   (slot 4)          (slot 2)     across the face, with n's size, bed and roughness;
//            ghost (slot 3)        its own slot on the opposite side links back to n
#include "run/xmdf_grid.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "flow/face_directions.h"
#include "kit/xmdf.h"
#include "run/dataset_path.h"
#include "run/input_ranges.h"
#include "run/model.h"
#include "run/xmdf_file_cause.h"
#include "wave/wave_model.h"

namespace zan {

namespace {

// Stops the run with "Problem in <file>" and the line that says what is wrong.
[[noreturn]] void stop_on_grid_file(XmdfId file, const std::string& file_name,
                                    const std::string& what) {
    if (file != xmdf_no_id) xmdf_close_file(file);
    stop_program({"Problem in " + file_name, what}, StopLog::console_only, StopWait::no_wait);
}

// Why the grid file gives no bathymetry: it is not there, it is not an HDF5 file, it is an HDF5
// file without the XMDF markers, or it is an XMDF file (such as the parameter file) without the
// bathymetry's group.
std::string grid_file_cause(const std::string& file_name, int file_status,
                            const std::string& bathy_path) {
    if (file_status < 0) {
        const std::string cause = xmdf_file_cause(file_name);
        if (!cause.empty()) return "--" + cause;
    }
    return "--" + file_name + " is an XMDF file without the group " + bathy_path +
           ": is it the grid file?";
}

// Reads a float property array of known size; stops when it cannot be read.
void read_float_array(XmdfId file, const std::string& file_name, XmdfId group,
                      const std::string& group_path, const std::string& name, Array1<float>& a) {
    if (xmdf_read_float_property(group, name, a.size(), a.data()) < 0) {
        stop_on_grid_file(file, file_name,
                          "--The dataset (" + dataset_path(group_path, name) + ") cannot be read");
    }
}

// Column or row edges measured from the origin: each must lie beyond the one before (the first
// beyond the origin), or a cell would have no width or a negative one.
void check_edges_increase(XmdfId file, const std::string& file_name, const std::string& group_path,
                          const std::string& name, const Array1<float>& edges) {
    for (int k = 1; k <= edges.size(); ++k) {
        const float before = k == 1 ? 0.0f : edges(k - 1);
        if (!std::isfinite(edges(k))) {
            stop_on_grid_file(file, file_name,
                              "--The cell edges (" + dataset_path(group_path, name) + ") hold " +
                                  free_real(edges(k)) + " at entry " + free_int(k));
        }
        if (!(edges(k) > before)) {
            stop_on_grid_file(file, file_name,
                              "--The cell edges (" + dataset_path(group_path, name) +
                                  ") do not increase at entry " + free_int(k) + ": " +
                                  free_real(edges(k)));
        }
        if (edges(k) - before > kMaxCellSize) {
            stop_on_grid_file(file, file_name,
                              "--The cell edges (" + dataset_path(group_path, name) +
                                  ") give a cell " + free_real(edges(k) - before) +
                                  " m wide at entry " + free_int(k) + ", more than " +
                                  free_real(kMaxCellSize) + " m");
        }
    }
}

// Reads time step 1 of a scalar dataset group with exactly ncells values; a dataset of another
// length (or without a time step) stops the run naming the card and the path.
void read_first_step(XmdfId file, const std::string& file_name, XmdfId dataset,
                     const std::string& card, const std::string& path, Array1<float>& a) {
    if (xmdf_read_scalar_timestep(dataset, 1, a.size(), a.data()) >= 0) return;
    int count = 0;
    if (xmdf_get_value_count(dataset, count) >= 0 && count != a.size()) {
        stop_on_grid_file(file, file_name,
                          free_line("--The ", card, " path (", path, ") holds ", count, " values, ",
                                    a.size(), " expected"));
    }
    stop_on_grid_file(file, file_name,
                      "--The " + card + " path (" + path + ") has no time step to read");
}

// Gets the size of a property array; stops when it does not exist, claims more values than the
// file holds, or is empty.
int property_size(XmdfId file, const std::string& file_name, XmdfId group,
                  const std::string& group_path, const std::string& name) {
    int count = 0;
    const int status = xmdf_get_property_size(group, name, count);
    const std::string path = dataset_path(group_path, name);
    if (status == xmdf_error_size) {
        stop_on_grid_file(file, file_name,
                          "--The dataset (" + path + ") claims more values than the file holds");
    }
    if (status < 0)
        stop_on_grid_file(file, file_name, "--The dataset (" + path + ") does not exist");
    if (count < 1) stop_on_grid_file(file, file_name, "--The dataset (" + path + ") is empty");
    return count;
}

// Checks, before anything is sized from the grid, that a scalar dataset group holds one value per
// grid-file cell; stops naming the card and the path otherwise.
void check_value_count(XmdfId file, const std::string& file_name, XmdfId dataset,
                       const std::string& card, const std::string& path, int ncells) {
    int count = 0;
    const int status = xmdf_get_value_count(dataset, count);
    if (status == xmdf_error_size) {
        stop_on_grid_file(
            file, file_name,
            "--The " + card + " path (" + path + ") claims more values than the file holds");
    }
    if (status < 0) {
        stop_on_grid_file(file, file_name,
                          "--The " + card + " path (" + path + ") has no time step to read");
    }
    if (count != ncells) {
        stop_on_grid_file(file, file_name,
                          free_line("--The ", card, " path (", path, ") holds ", count, " values, ",
                                    ncells, " expected"));
    }
}

// A value of an active cell that is not a finite number stops the run naming the dataset and the
// grid-file cell.
void check_finite_values(XmdfId file, const std::string& file_name, const std::string& card,
                         const std::string& path, const Array1<float>& values,
                         const Array1<int>& celltypes) {
    for (int k = 1; k <= values.size(); ++k) {
        if (celltypes(k) > 0 && !std::isfinite(values(k))) {
            stop_on_grid_file(file, file_name,
                              free_line("--The ", card, " path (", path, ") holds ", values(k),
                                        " at the grid cell ", k));
        }
    }
}

// Manning's n of an active cell is a roughness: a negative one would push the flow along, and
// one far above any bed's overflows the bed stress (n squared times the squared speed) to an
// infinity that reaches the outputs.
void check_roughness_values(XmdfId file, const std::string& file_name, const std::string& path,
                            const Array1<float>& values, const Array1<int>& celltypes) {
    for (int k = 1; k <= values.size(); ++k) {
        if (celltypes(k) > 0 && values(k) < kManningRange.lo) {
            stop_on_grid_file(
                file, file_name,
                free_line("--The MANNINGS_N_DATASET path (", path, ") holds the Manning n ",
                          values(k), " at the grid cell ", k, "; a roughness is 0 or more"));
        }
        if (celltypes(k) > 0 && values(k) > kManningRange.hi) {
            stop_on_grid_file(
                file, file_name,
                free_line("--The MANNINGS_N_DATASET path (", path, ") holds the Manning n ",
                          values(k), " at the grid cell ", k, ", outside ", kManningRange.lo,
                          " to ", kManningRange.hi));
        }
    }
}

// The depth of an active cell (m below the datum) is a finite number no deeper than the deepest
// sea: a value beyond is a damaged file. Land may carry any negative depth (a no-data marker).
void check_depth_values(XmdfId file, const std::string& file_name, const std::string& path,
                        const Array1<float>& values, const Array1<int>& celltypes) {
    for (int k = 1; k <= values.size(); ++k) {
        if (celltypes(k) > 0 && !is_cell_depth(values(k))) {
            stop_on_grid_file(file, file_name,
                              free_line("--The BATHYMETRY_DATASET path (", path,
                                        ") holds the depth ", values(k), " m at the grid cell ", k,
                                        ", not a finite depth of at most ", kMaxCellDepth, " m"));
        }
    }
}

// A cell type below 0 marks an inactive cell as 0 does; the cell types the grid tools write are
// 0 and 1, so one warning (console and run log) names how many there are and the first.
void warn_of_negative_cell_types(const std::string& file_name, const std::string& path,
                                 const Array1<int>& celltypes) {
    int count = 0;
    int first = 0;
    for (int k = 1; k <= celltypes.size(); ++k) {
        if (celltypes(k) >= 0) continue;
        if (count++ == 0) first = k;
    }
    if (count == 0) return;
    write_console_and_log({free_line("WARNING: The GRID_CELL_TYPES path (", path, ") of ",
                                     file_name, " holds ", count, " cell types below 0, the first ",
                                     celltypes(first), " at the grid cell ", first),
                           free_line("         Those cells are inactive, as cells of type 0 are")});
}

// The latitudes that CELL_LATITUDES names (the Coriolis parameter comes from AVERAGE_LATITUDE):
// time step 1 of a scalar dataset of the grid file, one value per grid-file cell, each active
// cell's a latitude within -90 to 90 degrees.
void check_cell_latitudes(XmdfId file, const std::string& file_name, const std::string& path,
                          const Array1<int>& celltypes) {
    if (path.empty()) return;
    const std::string card = "CELL_LATITUDES";
    XmdfId dataset = xmdf_no_id;
    if (xmdf_open_group(file, path, dataset) < 0) {
        stop_on_grid_file(file, file_name, "--The " + card + " path (" + path + ") does not exist");
    }
    check_value_count(file, file_name, dataset, card, path, celltypes.size());
    Array1<float> latitude(celltypes.size(), 0.0f);
    read_first_step(file, file_name, dataset, card, path, latitude);
    for (int k = 1; k <= latitude.size(); ++k) {
        if (celltypes(k) > 0 && !(std::fabs(latitude(k)) <= 90.0f)) {
            stop_on_grid_file(
                file, file_name,
                free_line("--The ", card, " path (", path, ") holds the latitude ", latitude(k),
                          " at the grid cell ", k, ", outside -90 to 90 degrees"));
        }
    }
}

}  // namespace

void place_ghost_image(CellGrid& g, int c, int m, int side) {
    g.cell_dx(m) = g.cell_dx(c);
    g.cell_dy(m) = g.cell_dy(c);
    g.zb(m) = g.zb(c);
    g.x(m) = g.x(c);
    g.y(m) = g.y(c);
    switch (side) {
        case 1:
            g.y(m) = g.y(c) + g.cell_dy(c);
            break;
        case 2:
            g.x(m) = g.x(c) + g.cell_dx(c);
            break;
        case 3:
            g.y(m) = g.y(c) - g.cell_dy(c);
            break;
        default:
            g.x(m) = g.x(c) - g.cell_dx(c);
            break;
    }
}

void read_xmdf_grid(Model& model) {
    RunSettings& s = model.settings;
    CellGrid& g = model.grid;
    XmdfGridData& w = model.xmdf_grid;

    const std::string file_name = trim_trailing_blanks(s.grid_file);
    const std::string bathy_path = trim_trailing_blanks(s.bathymetry_dataset);
    const std::string types_path = trim_trailing_blanks(s.grid_cell_types);
    const std::string mann_path = trim_trailing_blanks(s.mannings_n_dataset);

    // Grid group: the bathymetry path before its first "/"; cell-type group: the cell-type path
    // up to and including its last "/" (the property read there is always "CellTypes").
    const size_t first_slash = bathy_path.find('/');
    const std::string grid_group =
        first_slash == std::string::npos ? std::string() : bathy_path.substr(0, first_slash);
    const size_t last_slash = types_path.rfind('/');
    const std::string types_group =
        last_slash == std::string::npos ? std::string() : types_path.substr(0, last_slash + 1);

    XmdfId file = xmdf_no_id;
    XmdfId grid_id = xmdf_no_id;
    XmdfId types_id = xmdf_no_id;
    XmdfId depth_id = xmdf_no_id;
    XmdfId mann_id = xmdf_no_id;
    const int file_status = xmdf_open_file(file_name, true, file);
    if (file_status < 0) file = xmdf_no_id;
    const int grid_status = xmdf_open_group(file, grid_group, grid_id);
    const int types_status = xmdf_open_group(file, types_group, types_id);
    const int depth_status = xmdf_open_group(file, bathy_path, depth_id);
    const int mann_status = xmdf_open_group(file, mann_path, mann_id);

    // A file that cannot be opened leaves the depth dataset unopened as well: both give the
    // bathymetry message, and a second line gives the cause.
    if (file_status < 0 || depth_status < 0) {
        if (file != xmdf_no_id) xmdf_close_file(file);
        stop_program({"Problem in " + file_name,
                      "--The BATHYMETRY_DATASET path (" + bathy_path + ") does not exist",
                      grid_file_cause(file_name, file_status, bathy_path)},
                     StopLog::console_and_log, StopWait::no_wait);
    }
    if (grid_status < 0) {
        stop_on_grid_file(file, file_name,
                          "--The grid group (" + grid_group + ") of the BATHYMETRY_DATASET path (" +
                              bathy_path + ") does not exist");
    }
    if (types_status < 0) {
        stop_on_grid_file(file, file_name,
                          "--The GRID_CELL_TYPES path (" + types_path + ") does not exist");
    }
    if (mann_status < 0) {
        stop_on_grid_file(file, file_name,
                          "--The MANNINGS_N_DATASET path (" + mann_path + ") does not exist");
    }

    g.ncells_file = property_size(file, file_name, types_id, types_group, "CellTypes");
    g.ncoords_i = property_size(file, file_name, grid_id, grid_group, "CoordsI");
    g.ncoords_j = property_size(file, file_name, grid_id, grid_group, "CoordsJ");

    if (static_cast<long long>(g.ncells_file) !=
        static_cast<long long>(g.ncoords_i) * static_cast<long long>(g.ncoords_j)) {
        xmdf_close_file(file);
        stop_program({"MAPPING ERROR: Grid structure is not understood by this code",
                      free_line("--The dataset (", dataset_path(types_group, "CellTypes"), ") of ",
                                file_name, " holds ", g.ncells_file, " values, ", g.ncoords_i,
                                " x ", g.ncoords_j, " expected"),
                      free_line("--The columns and rows are the edges of the datasets (",
                                dataset_path(grid_group, "CoordsI"), ", ", g.ncoords_i,
                                " values) and (", dataset_path(grid_group, "CoordsJ"), ", ",
                                g.ncoords_j, " values): one cell type per cell, ",
                                static_cast<long long>(g.ncoords_i) * g.ncoords_j, " values")},
                     StopLog::console_and_log, StopWait::no_wait);
    }
    check_value_count(file, file_name, depth_id, "BATHYMETRY_DATASET", bathy_path, g.ncells_file);
    check_value_count(file, file_name, mann_id, "MANNINGS_N_DATASET", mann_path, g.ncells_file);

    w.celltypes.resize(g.ncells_file, 0);
    w.coords_i.resize(g.ncoords_i, 0.0f);
    w.coords_j.resize(g.ncoords_j, 0.0f);
    w.file_depth.resize(g.ncells_file, 0.0f);
    w.file_mann.resize(g.ncells_file, 0.0f);
    g.file_cell_map.resize(g.ncells_file, 0);

    read_float_array(file, file_name, grid_id, grid_group, "CoordsI", w.coords_i);
    read_float_array(file, file_name, grid_id, grid_group, "CoordsJ", w.coords_j);
    check_edges_increase(file, file_name, grid_group, "CoordsI", w.coords_i);
    check_edges_increase(file, file_name, grid_group, "CoordsJ", w.coords_j);
    read_first_step(file, file_name, depth_id, "BATHYMETRY_DATASET", bathy_path, w.file_depth);
    read_first_step(file, file_name, mann_id, "MANNINGS_N_DATASET", mann_path, w.file_mann);
    if (xmdf_read_int_property(types_id, "CellTypes", w.celltypes.size(), w.celltypes.data()) < 0) {
        stop_on_grid_file(
            file, file_name,
            "--The dataset (" + dataset_path(types_group, "CellTypes") + ") cannot be read");
    }
    check_finite_values(file, file_name, "BATHYMETRY_DATASET", bathy_path, w.file_depth,
                        w.celltypes);
    check_finite_values(file, file_name, "MANNINGS_N_DATASET", mann_path, w.file_mann, w.celltypes);
    check_depth_values(file, file_name, bathy_path, w.file_depth, w.celltypes);
    check_roughness_values(file, file_name, mann_path, w.file_mann, w.celltypes);
    warn_of_negative_cell_types(file_name, dataset_path(types_group, "CellTypes"), w.celltypes);
    check_cell_latitudes(file, file_name, trim_trailing_blanks(s.cell_latitudes), w.celltypes);
    xmdf_close_file(file);

    // Active cells, then one ghost for every side of an active cell without an active neighbour.
    const int ni = g.ncoords_i;
    const int nj = g.ncoords_j;
    auto active = [&](int i, int j) {
        return i >= 1 && i <= ni && j >= 1 && j <= nj && w.celltypes((j - 1) * ni + i) > 0;
    };
    int ncells = 0;
    int nghost = 0;
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            if (!active(i, j)) continue;
            ++ncells;
            if (!active(i, j + 1)) ++nghost;
            if (!active(i + 1, j)) ++nghost;
            if (!active(i, j - 1)) ++nghost;
            if (!active(i - 1, j)) ++nghost;
        }
    }
    // A grid without an active cell has nothing to compute.
    if (ncells == 0) {
        stop_on_grid_file(xmdf_no_id, file_name,
                          "--The GRID_CELL_TYPES path (" + types_path +
                              ") marks no cell active: the grid has no ocean cells");
    }
    g.NCELLS = ncells;
    g.NCELLSD = ncells + nghost;
    write_console(free_line("NCELLS = ", g.NCELLS));
    write_console(free_line("NCELLSD(after initial search) = ", g.NCELLSD));
}

void build_regular_grid(Model& model) {
    RunSettings& s = model.settings;
    CellGrid& g = model.grid;
    XmdfGridData& w = model.xmdf_grid;
    const int ni = g.ncoords_i;
    const int nj = g.ncoords_j;

    g.nbcell.fill(0);
    g.cell_i.resize(g.NCELLSD, 0);
    g.cell_j.resize(g.NCELLSD, 0);

    // Grid frame: the card angle is turned into the frame's own angle, and every later reader
    // sees 360 minus the card value in grid_angle.
    g.flow_angle = 360.0f - s.grid_angle;
    g.flow_origin_x = s.grid_origin_x;
    g.flow_origin_y = s.grid_origin_y;
    s.grid_angle = g.flow_angle;

    int n = 0;
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            const int k = (j - 1) * ni + i;
            if (w.celltypes(k) <= 0) {
                g.file_cell_map(k) = 0;
                continue;
            }
            ++n;
            g.file_cell_map(k) = n;
            g.cell_i(n) = i;
            g.cell_j(n) = j;
            g.zb(n) = -w.file_depth(k);
            g.cmann(n) = w.file_mann(k);
            g.cell_dx(n) = i == 1 ? w.coords_i(1) : w.coords_i(i) - w.coords_i(i - 1);
            g.cell_dy(n) = j == 1 ? w.coords_j(1) : w.coords_j(j) - w.coords_j(j - 1);
            g.x(n) = w.coords_i(i) - 0.5f * g.cell_dx(n);
            g.y(n) = w.coords_j(j) - 0.5f * g.cell_dy(n);
        }
    }
    g.NCELLS = n;

    // Active neighbours by slot: 1 north, 2 east, 3 south, 4 west.
    for (int c = 1; c <= g.NCELLS; ++c) {
        const int i = g.cell_i(c);
        const int j = g.cell_j(c);
        const int k = (j - 1) * ni + i;
        const int nb_file[4] = {j < nj ? k + ni : 0, i < ni ? k + 1 : 0, j > 1 ? k - ni : 0,
                                i > 1 ? k - 1 : 0};
        for (int slot = 1; slot <= 4; ++slot) {
            const int kf = nb_file[slot - 1];
            if (kf > 0 && w.celltypes(kf) > 0) g.nbcell(c, slot) = g.file_cell_map(kf);
        }
    }

    w = XmdfGridData{};

    // Ghost cells in the order of their active cells, per cell north, east, south, west.
    int m = g.NCELLS;
    for (int c = 1; c <= g.NCELLS; ++c) {
        for (int side = 1; side <= 4; ++side) {
            if (g.nbcell(c, side) != 0) continue;
            ++m;
            g.nbcell(c, side) = m;
            g.nbcell(m, kOppositeSide[static_cast<size_t>(side)]) = c;
            place_ghost_image(g, c, m, side);
            g.cmann(m) = g.cmann(c);
        }
    }
    g.NCELLSD = m;

    for (int c = 1; c <= g.NCELLSD; ++c) {
        model.flow.p(c) = 0.0f;
        g.ncface(c) = 4;
    }
    for (int c = 1; c <= g.NCELLS; ++c) {
        for (int side = 1; side <= 4; ++side) g.face_side(c, side) = side;
    }

    // An active cell whose four neighbours are all ghosts has no flow path: the first one stops
    // the run.
    for (int c = 1; c <= g.NCELLS; ++c) {
        bool isolated = true;
        for (int side = 1; side <= 4; ++side) isolated = isolated && g.nbcell(c, side) > g.NCELLS;
        if (!isolated) continue;
        write_console_and_log("ERROR: Invalid ocean cell at i=" + fmt_i(g.cell_i(c), 6) +
                              " j=" + fmt_i(g.cell_j(c), 6));
        show_continue_prompt();
        stop_program(std::vector<std::string>{}, StopLog::console_only, StopWait::no_wait);
    }
}

}  // namespace zan
