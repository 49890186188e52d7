// Boundary cell strings from the XMDF parameter file.
//
// Each string is a group of the parameter file at the path its card names. "Cells" lists the
// string's grid-file cells in order along the boundary; "Times" (hours) and the series datasets
// ("WaterLevel" m, "Flow" m3/s per cell of the string, per-cell "WSE/WaterLevel_<n>" m and
// "Left|Right|Top|Bottom/Velocity_<n>" m/s, n the grid-file number of the cell) give the driving
// series. The left and right velocities of a cell average into its x velocity, top and bottom
// into its y velocity. Once a kind is read, its grid-file numbers become cell ids.
#include "flow/boundary_strings.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "kit/xmdf.h"
#include "run/dataset_path.h"
#include "run/input_ranges.h"
#include "run/model.h"
#include "run/xmdf_file_cause.h"

namespace zan {

namespace {

// The parameter file while one string is read: its name, the open file and the string's group.
struct OpenString {
    std::string file_name;
    std::string path;  // group path of the string
    XmdfId file = xmdf_no_id;
    XmdfId group = xmdf_no_id;
    int ncells_file = 0;
};

[[noreturn]] void stop_on_string(OpenString& s, const std::string& what) {
    if (s.file != xmdf_no_id) xmdf_close_file(s.file);
    stop_program({"Problem in " + s.file_name, what}, StopLog::console_and_log, StopWait::no_wait);
}

OpenString open_string(const Model& model, const std::string& path) {
    OpenString s;
    s.file_name = trim_trailing_blanks(model.settings.params_file);
    s.path = trim_trailing_blanks(path);
    s.ncells_file = model.grid.ncells_file;
    if (xmdf_open_file(s.file_name, true, s.file) < 0) {
        s.file = xmdf_no_id;
        const std::string cause = xmdf_file_cause(s.file_name);
        if (cause.empty())
            stop_on_string(s, "--The parameter file cannot be opened as an XMDF file");
        stop_program(
            {"Problem in " + s.file_name, "--The parameter file cannot be opened as an XMDF file",
             "--" + cause, "--Please check card: PARAMS_FILE"},
            StopLog::console_and_log, StopWait::no_wait);
    }
    if (xmdf_open_group(s.file, s.path, s.group) < 0) {
        stop_on_string(s, "--The cell string path (" + s.path + ") does not exist");
    }
    return s;
}

void close_string(OpenString& s) {
    xmdf_close_file(s.file);
    s.file = xmdf_no_id;
}

XmdfId open_subgroup(OpenString& s, const std::string& name) {
    XmdfId sub = xmdf_no_id;
    if (xmdf_open_group(s.group, name, sub) < 0) {
        stop_on_string(s, "--The group (" + dataset_path(s.path, name) + ") does not exist");
    }
    return sub;
}

int dataset_size(OpenString& s, XmdfId group, const std::string& where, const std::string& name) {
    int count = 0;
    const int status = xmdf_get_property_size(group, name, count);
    if (status == xmdf_error_size) {
        stop_on_string(s, "--The dataset (" + dataset_path(where, name) +
                              ") claims more values than the file holds");
    }
    if (status < 0) {
        stop_on_string(s, "--The dataset (" + dataset_path(where, name) + ") does not exist");
    }
    return count;
}

// "Cells" stored in an integer type too narrow for the grid's cell numbers (8-bit integers in a
// grid of more than 255 cells): the numbers above its largest were cut when the file was written,
// so the string may lie elsewhere than meant. Warns (console and run log), naming the dataset.
void warn_of_narrow_cell_type(const OpenString& s) {
    long long largest = 0;
    if (xmdf_get_property_largest_value(s.group, "Cells", largest) < 0) return;
    if (largest >= s.ncells_file) return;
    write_console_and_log(
        {free_line("WARNING: The dataset (" + dataset_path(s.path, "Cells") + ") of " +
                       s.file_name + " stores its cell numbers in a type that holds at most ",
                   largest, "; the grid has ", s.ncells_file, " cells"),
         free_line("         Cell numbers above ", largest,
                   " were cut when the file was written: write Cells as 32-bit integers")});
}

// "Cells": at least one grid-file cell, each in 1..ncells_file.
void read_cells(OpenString& s, int& ncells, Array1<int>& cells) {
    ncells = dataset_size(s, s.group, s.path, "Cells");
    if (ncells < 1)
        stop_on_string(s, "--The dataset (" + dataset_path(s.path, "Cells") + ") is empty");
    cells.resize(ncells, 0);
    if (xmdf_read_int_property(s.group, "Cells", ncells, cells.data()) < 0) {
        stop_on_string(s, "--The dataset (" + dataset_path(s.path, "Cells") + ") cannot be read");
    }
    warn_of_narrow_cell_type(s);
    for (int j = 1; j <= ncells; ++j) {
        if (cells(j) < 1 || cells(j) > s.ncells_file) {
            stop_on_string(s,
                           free_line("--The cell string (", s.path, ") lists the cell ", cells(j),
                                     ", outside the grid file's cells 1 to ", s.ncells_file));
        }
    }
    // A cell listed twice would take its share of the string's boundary twice.
    std::vector<bool> listed(static_cast<size_t>(s.ncells_file) + 1, false);
    for (int j = 1; j <= ncells; ++j) {
        if (listed[static_cast<size_t>(cells(j))]) {
            stop_on_string(s, free_line("--The cell string (", s.path, ") lists the cell ",
                                        cells(j), " twice"));
        }
        listed[static_cast<size_t>(cells(j))] = true;
    }
}

// A series dataset must hold exactly ntimes values.
void check_series_length(OpenString& s, XmdfId group, const std::string& where,
                         const std::string& name, int ntimes) {
    const int count = dataset_size(s, group, where, name);
    if (count != ntimes) {
        stop_on_string(s, free_line("--The dataset (", dataset_path(where, name), ") holds ", count,
                                    " values, but \"Times\" holds ", ntimes));
    }
}

// A series dataset of exactly ntimes finite values; with a range (the water levels), each within
// it: a level of 1e30 ran until the solver diverged without naming the dataset.
void read_series(OpenString& s, XmdfId group, const std::string& where, const std::string& name,
                 int ntimes, float* values, const SettingRange* range = nullptr) {
    check_series_length(s, group, where, name, ntimes);
    if (xmdf_read_float_property(group, name, ntimes, values) < 0) {
        stop_on_string(s, "--The dataset (" + dataset_path(where, name) + ") cannot be read");
    }
    for (int t = 1; t <= ntimes; ++t) {
        if (!std::isfinite(values[t - 1])) {
            stop_on_string(s, free_line("--The dataset (", dataset_path(where, name), ") holds ",
                                        values[t - 1], " at entry ", t));
        }
        if (range && !in_range(*range, values[t - 1])) {
            stop_on_string(s,
                           free_line("--The dataset (", dataset_path(where, name), ") holds ",
                                     values[t - 1], " at entry ", t, ", outside the water levels ",
                                     range->lo, " to ", range->hi, " m"));
        }
    }
}

// "Times": at least one entry, strictly increasing (hours).
void read_times(OpenString& s, int& ntimes, Array1<float>& times) {
    ntimes = dataset_size(s, s.group, s.path, "Times");
    if (ntimes < 1) {
        stop_on_string(
            s, "--The series times (" + dataset_path(s.path, "Times") + ") hold no entries");
    }
    times.resize(ntimes, 0.0f);
    read_series(s, s.group, s.path, "Times", ntimes, times.data());
    for (int t = 2; t <= ntimes; ++t) {
        if (!(times(t) > times(t - 1))) {
            stop_on_string(s, free_line("--The series times (", dataset_path(s.path, "Times"),
                                        ") do not increase at entry ", t, ": ", times(t)));
        }
    }
}

// One string of the kinds with "Cells", "Times" and one series dataset (none for cross-shore).
BoundaryString read_plain_string(const Model& model, const std::string& path,
                                 const std::string& series_name) {
    BoundaryString b;
    OpenString s = open_string(model, path);
    read_cells(s, b.bs_ncells, b.bs_cells);
    if (!series_name.empty()) {
        read_times(s, b.bs_ntimes, b.bs_times);
        b.bs_values.resize(b.bs_ntimes, 0.0f);
        read_series(s, s.group, s.path, series_name, b.bs_ntimes, b.bs_values.data(),
                    series_name == "WaterLevel" ? &kWaterLevelRange : nullptr);
    }
    close_string(s);
    b.bs_itime = 1;
    return b;
}

MultiLevelString read_multi_level_string(const Model& model, const std::string& path) {
    MultiLevelString b;
    OpenString s = open_string(model, path);
    read_cells(s, b.bs_ncells, b.bs_cells);
    read_times(s, b.bs_ntimes, b.bs_times);
    const XmdfId wse = open_subgroup(s, "WSE");
    const std::string wse_path = dataset_path(s.path, "WSE");
    // Every cell's series is in the file before the cells x times array is sized from the counts.
    for (int j = 1; j <= b.bs_ncells; ++j) {
        check_series_length(s, wse, wse_path, "WaterLevel_" + std::to_string(b.bs_cells(j)),
                            b.bs_ntimes);
    }
    b.bs_levels.resize(b.bs_ncells, b.bs_ntimes, 0.0f);
    std::vector<float> row(static_cast<size_t>(b.bs_ntimes));
    for (int j = 1; j <= b.bs_ncells; ++j) {
        read_series(s, wse, wse_path, "WaterLevel_" + std::to_string(b.bs_cells(j)), b.bs_ntimes,
                    row.data(), &kWaterLevelRange);
        for (int t = 1; t <= b.bs_ntimes; ++t) b.bs_levels(j, t) = row[static_cast<size_t>(t - 1)];
    }
    close_string(s);
    b.bs_itime = 1;
    return b;
}

MultiVelocityString read_multi_velocity_string(const Model& model, const std::string& path) {
    MultiVelocityString b;
    OpenString s = open_string(model, path);
    read_cells(s, b.bs_ncells, b.bs_cells);
    read_times(s, b.bs_ntimes, b.bs_times);
    const char* names[5] = {"Left", "Right", "Top", "Bottom", "WSE"};
    XmdfId sub[5];
    for (int q = 0; q < 5; ++q) sub[q] = open_subgroup(s, names[q]);
    // Every cell's series are in the file before the cells x times array is sized from the
    // counts.
    for (int j = 1; j <= b.bs_ncells; ++j) {
        const std::string number = std::to_string(b.bs_cells(j));
        for (int q = 0; q < 5; ++q) {
            check_series_length(s, sub[q], dataset_path(s.path, names[q]),
                                (q < 4 ? "Velocity_" : "WaterLevel_") + number, b.bs_ntimes);
        }
    }
    b.bs_flows.resize(b.bs_ncells, b.bs_ntimes, 3, 0.0f);
    const size_t nt = static_cast<size_t>(b.bs_ntimes);
    std::vector<float> series(5 * nt);
    for (int j = 1; j <= b.bs_ncells; ++j) {
        const std::string number = std::to_string(b.bs_cells(j));
        for (int q = 0; q < 5; ++q) {
            const std::string name = (q < 4 ? "Velocity_" : "WaterLevel_") + number;
            read_series(s, sub[q], dataset_path(s.path, names[q]), name, b.bs_ntimes,
                        series.data() + q * nt, q == 4 ? &kWaterLevelRange : nullptr);
        }
        for (size_t t = 0; t < nt; ++t) {
            const int tt = static_cast<int>(t) + 1;
            b.bs_flows(j, tt, 1) = series[t];
            b.bs_flows(j, tt, 1) = (series[nt + t] + b.bs_flows(j, tt, 1)) * 0.5f;
            b.bs_flows(j, tt, 2) = series[2 * nt + t];
            b.bs_flows(j, tt, 2) = (series[3 * nt + t] + b.bs_flows(j, tt, 2)) * 0.5f;
            b.bs_flows(j, tt, 3) = series[4 * nt + t];
        }
    }
    close_string(s);
    b.bs_itime = 1;
    return b;
}

// Grid-file cell numbers to cell ids. A cell that is not active stops the run, except a middle
// cell where middle_may_be_inactive (the tidal string): such a cell maps to 0.
void map_cells(const Model& model, const std::string& path, int ncells, Array1<int>& cells,
               bool middle_may_be_inactive) {
    const CellGrid& g = model.grid;
    for (int j = 1; j <= ncells; ++j) {
        const int file_cell = cells(j);
        cells(j) = g.file_cell_map(file_cell);
        const bool middle = j > 1 && j < ncells;
        if (cells(j) == 0 && !(middle_may_be_inactive && middle)) {
            stop_program(
                free_line("ERROR: The cell string ", trim_trailing_blanks(path),
                          " lists the grid cell ", file_cell, ", which is not an active cell"),
                StopLog::console_and_log, StopWait::no_wait);
        }
    }
}

const std::string& path_of(const std::vector<std::string>& paths, int k) {
    static const std::string none;
    return static_cast<size_t>(k) <= paths.size() ? paths[static_cast<size_t>(k - 1)] : none;
}

}  // namespace

void read_boundary_conditions(Model& model) {
    BoundaryStrings& bs = model.bnd_strings;

    if (bs.has_hdriver) {
        bs.hdriver_rec.clear();
        for (int k = 1; k <= bs.nhdriver; ++k) {
            bs.hdriver_rec.push_back(
                read_plain_string(model, path_of(bs.hdriver_path, k), "WaterLevel"));
        }
        for (int k = 1; k <= bs.nhdriver; ++k) {
            BoundaryString& r = bs.hdriver_rec[static_cast<size_t>(k - 1)];
            map_cells(model, path_of(bs.hdriver_path, k), r.bs_ncells, r.bs_cells, false);
        }
    }

    if (bs.nxshore >= 1) {
        bs.xshore_rec.clear();
        bs.nxshore_cells = 0;
        for (int k = 1; k <= bs.nxshore; ++k) {
            bs.xshore_rec.push_back(read_plain_string(model, path_of(bs.xshore_path, k), ""));
            bs.nxshore_cells += bs.xshore_rec.back().bs_ncells;
        }
        for (int k = 1; k <= bs.nxshore; ++k) {
            BoundaryString& r = bs.xshore_rec[static_cast<size_t>(k - 1)];
            map_cells(model, path_of(bs.xshore_path, k), r.bs_ncells, r.bs_cells, false);
        }
        append_run_log(free_line("finished initializing cross-shore bcs"));
    }

    if (bs.has_tide) {
        OpenString s = open_string(model, bs.tidal_path);
        read_cells(s, bs.ntidecell, bs.tide_cell);
        close_string(s);
        map_cells(model, bs.tidal_path, bs.ntidecell, bs.tide_cell, true);
        append_run_log(free_line("finished initializing tide time series wse bcs"));
    }

    if (bs.has_multih) {
        bs.multih_rec.clear();
        for (int k = 1; k <= bs.nmultih; ++k) {
            bs.multih_rec.push_back(read_multi_level_string(model, path_of(bs.multih_path, k)));
        }
        for (int k = 1; k <= bs.nmultih; ++k) {
            MultiLevelString& r = bs.multih_rec[static_cast<size_t>(k - 1)];
            map_cells(model, path_of(bs.multih_path, k), r.bs_ncells, r.bs_cells, false);
        }
    }

    if (bs.has_multiv) {
        bs.multiv_rec.clear();
        for (int k = 1; k <= bs.nmultiv; ++k) {
            bs.multiv_rec.push_back(read_multi_velocity_string(model, path_of(bs.multiv_path, k)));
        }
        for (int k = 1; k <= bs.nmultiv; ++k) {
            MultiVelocityString& r = bs.multiv_rec[static_cast<size_t>(k - 1)];
            map_cells(model, path_of(bs.multiv_path, k), r.bs_ncells, r.bs_cells, false);
        }
    }

    if (bs.has_qdriver) {
        bs.qdriver_rec.clear();
        for (int k = 1; k <= bs.nqdriver; ++k) {
            bs.qdriver_rec.push_back(read_plain_string(model, path_of(bs.qdriver_path, k), "Flow"));
        }
        for (int k = 1; k <= bs.nqdriver; ++k) {
            BoundaryString& r = bs.qdriver_rec[static_cast<size_t>(k - 1)];
            map_cells(model, path_of(bs.qdriver_path, k), r.bs_ncells, r.bs_cells, false);
        }
        append_run_log(free_line("finished initializing flow time series bcs"));
    }
}

}  // namespace zan
