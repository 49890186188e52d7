// Small XMDF grid and parameter files for tests, written through the kit.
#include "support/xmdf_fixture.h"

#include <string>

#include "kit/xmdf.h"
#include "kit/xmdf_test_writers.h"

namespace zan::testing {

namespace {

// Joins a group path and a name.
std::string join(const std::string& group, const std::string& name) {
    // Trailing slashes are not doubled: "Grid/" + "x" and "Grid" + "x" both give "Grid/x", and an
    // empty group gives the bare name.
    if (group.empty()) return name;
    if (group.back() == '/') return group + name;
    return group + "/" + name;
}

int write_floats(XmdfId file, const std::string& path, const std::vector<float>& v) {
    return xmdf_write_float_array(file, path, static_cast<int>(v.size()), v.data());
}

// Writes one dataset per cell of the string: group/prefix<cell>.
int write_per_cell(XmdfId file, const std::string& group, const std::string& prefix,
                   const std::vector<int>& cells, const std::vector<std::vector<float>>& series) {
    int status = xmdf_ok;
    // The loop stops at the first negative status. Empty series write nothing and return xmdf_ok.
    for (size_t j = 0; j < series.size() && status >= 0; ++j) {
        // Series beyond the listed cells are named by their 1-based position; for example, cells
        // {7} with three series give 7, 2 and 3.
        const int cell = j < cells.size() ? cells[j] : static_cast<int>(j + 1);
        status = write_floats(file, join(group, prefix + std::to_string(cell)), series[j]);
    }
    return status;
}

int write_cell_string(XmdfId file, const CellStringSpec& s) {
    int status = xmdf_ok;
    // With write_cells false, the group gets no "Cells" dataset.
    if (s.write_cells) {
        status = xmdf_write_int_array(file, join(s.path, "Cells"), static_cast<int>(s.cells.size()),
                                      s.cells.data());
    }
    const std::string& g = s.path;
    // Empty items are skipped, so one spec serves every string kind.
    if (status >= 0 && !s.times.empty()) status = write_floats(file, join(g, "Times"), s.times);
    if (status >= 0 && !s.water_level.empty()) {
        status = write_floats(file, join(g, "WaterLevel"), s.water_level);
    }
    if (status >= 0 && !s.flow.empty()) status = write_floats(file, join(g, "Flow"), s.flow);
    if (status >= 0)
        status = write_per_cell(file, join(g, "WSE"), "WaterLevel_", s.cells, s.wse_per_cell);
    if (status >= 0) status = write_per_cell(file, join(g, "Left"), "Velocity_", s.cells, s.left);
    if (status >= 0) status = write_per_cell(file, join(g, "Right"), "Velocity_", s.cells, s.right);
    if (status >= 0) status = write_per_cell(file, join(g, "Top"), "Velocity_", s.cells, s.top);
    if (status >= 0) {
        status = write_per_cell(file, join(g, "Bottom"), "Velocity_", s.cells, s.bottom);
    }
    if (status >= 0 && !s.sal_times.empty()) {
        status = write_floats(file, join(g, "Sal_Times"), s.sal_times);
    }
    if (status >= 0 && !s.salinity.empty()) {
        status = write_floats(file, join(g, "Salinity"), s.salinity);
    }
    return status;
}

int write_scalar(XmdfId file, const ScalarDatasetSpec& d) {
    // An empty path writes nothing and succeeds; this is how an empty bathymetry or Manning path
    // omits that dataset.
    if (d.path.empty()) return xmdf_ok;
    return xmdf_write_single_step_scalar_dataset(
        file, d.path, 0.0, static_cast<int>(d.values.size()), d.values.data());
}

}  // namespace

std::string cell_types_card_path(const GridFileSpec& spec) {
    return join(spec.cell_type_group, "CellTypes");
}

GridFileSpec make_uniform_grid(int ni, int nj, float dx, float dy, float depth, float manning) {
    GridFileSpec spec;
    // Coordinates are column east edges, i * dx; for example, ni 3 and dx 10 give 10, 20, 30.
    for (int i = 1; i <= ni; ++i) spec.coords_i.push_back(dx * static_cast<float>(i));
    for (int j = 1; j <= nj; ++j) spec.coords_j.push_back(dy * static_cast<float>(j));
    // A non-positive size gives empty per-cell arrays.
    const size_t n = static_cast<size_t>(ni > 0 ? ni : 0) * static_cast<size_t>(nj > 0 ? nj : 0);
    spec.cell_types.assign(n, 1);
    spec.depths.assign(n, depth);
    spec.manning.assign(n, manning);
    return spec;
}

int write_grid_file(const std::string& file_name, const GridFileSpec& spec) {
    XmdfId file = xmdf_no_id;
    int status = xmdf_create_file(file_name, true, file);
    // If creation fails, nothing is open, so there is no close.
    if (status < 0) return status;
    status = write_floats(file, join(spec.grid_group, "CoordsI"), spec.coords_i);
    if (status >= 0) status = write_floats(file, join(spec.grid_group, "CoordsJ"), spec.coords_j);
    if (status >= 0) {
        status =
            xmdf_write_int_array(file, cell_types_card_path(spec),
                                 static_cast<int>(spec.cell_types.size()), spec.cell_types.data());
    }
    if (status >= 0) status = write_scalar(file, {spec.bathymetry_path, spec.depths});
    if (status >= 0) status = write_scalar(file, {spec.manning_path, spec.manning});
    // After a failure, later datasets are skipped but the file is still closed.
    for (const auto& d : spec.extra_datasets) {
        if (status >= 0) status = write_scalar(file, d);
    }
    const int closed = xmdf_close_file(file);
    // The first write error is returned over the close status; otherwise the close status is
    // returned.
    return status < 0 ? status : closed;
}

int write_parameter_file(const std::string& file_name, const ParameterFileSpec& spec) {
    XmdfId file = xmdf_no_id;
    int status = xmdf_create_file(file_name, true, file);
    if (status < 0) return status;
    // All cell strings are written, then all wind curves, each skipped after a failure.
    for (const auto& s : spec.strings) {
        if (status >= 0) status = write_cell_string(file, s);
    }
    for (const auto& w : spec.wind_curves) {
        if (status >= 0) status = write_floats(file, join(w.path, "Times"), w.times);
        if (status >= 0) status = write_floats(file, join(w.path, "Magnitude"), w.magnitude);
        if (status >= 0) status = write_floats(file, join(w.path, "Direction"), w.direction);
    }
    const int closed = xmdf_close_file(file);
    return status < 0 ? status : closed;
}

int write_scalar_dataset_file(const std::string& file_name, const ScalarDatasetSpec& dataset) {
    XmdfId file = xmdf_no_id;
    int status = xmdf_create_file(file_name, true, file);
    if (status < 0) return status;
    status = write_scalar(file, dataset);
    // The file is closed even if the write failed.
    const int closed = xmdf_close_file(file);
    return status < 0 ? status : closed;
}

}  // namespace zan::testing
