// Small XMDF input files for tests, written through the kit from plain arrays:
//   - a Cartesian grid file: "CoordsI" and "CoordsJ" under the grid group, "CellTypes" under the
//     cell-type group, and the bathymetry and Manning scalar datasets (one step each), plus any
//     further scalar datasets (hard bottom, D50);
//   - a parameter file: cell strings of every kind with their series, and wind curves;
//   - a file holding one scalar dataset (the tracer bed fraction).
// Grid-file cells are numbered k = (j - 1) * ni + i, rows from the south, columns from the west.
#pragma once

#include <string>
#include <vector>

namespace zan::testing {

// A scalar dataset of one time step at a path of the file.
struct ScalarDatasetSpec {
    std::string path;
    std::vector<float> values;
};

// A Cartesian grid file. The default paths match the cards
//   BATHYMETRY_DATASET "Grid/Datasets/Depth"       (grid group "Grid": CoordsI, CoordsJ)
//   GRID_CELL_TYPES    "Grid/PROPERTIES/CellTypes" (cell-type group "Grid/PROPERTIES/")
//   MANNINGS_N_DATASET "Grid/Datasets/ManningN"
struct GridFileSpec {
    std::vector<float> coords_i;  // east edge of each column from the origin, m (ni values)
    std::vector<float> coords_j;  // north edge of each row from the origin, m (nj values)
    std::vector<int> cell_types;  // per grid-file cell: > 0 ocean, <= 0 inactive
    std::vector<float> depths;    // per grid-file cell, m below the datum (positive down)
    std::vector<float> manning;   // per grid-file cell, Manning n
    std::string grid_group = "Grid";
    std::string cell_type_group = "Grid/PROPERTIES";
    std::string bathymetry_path = "Grid/Datasets/Depth";  // empty: no bathymetry dataset
    std::string manning_path = "Grid/Datasets/ManningN";  // empty: no Manning dataset
    std::vector<ScalarDatasetSpec> extra_datasets;        // hard bottom, D50, ...
};

// The text of the GRID_CELL_TYPES card for this grid file: the cell-type group and "/CellTypes".
std::string cell_types_card_path(const GridFileSpec& spec);

// An ni x nj grid of equal cells dx x dy, every cell active with the given depth and Manning n.
GridFileSpec make_uniform_grid(int ni, int nj, float dx, float dy, float depth, float manning);

// Writes the grid file (a new file; an old one is replaced). Returns a kit status (< 0: failed).
int write_grid_file(const std::string& file_name, const GridFileSpec& spec);

// One cell string of the parameter file, at its group path. Only non-empty items are written, so
// one record serves every kind:
//   water level  HDRIVER:        cells, times, water_level
//   flux         QDRIVER:        cells, times, flow
//   cross-shore, tidal:          cells
//   multiple water level:        cells, times, wse_per_cell   ("WSE/WaterLevel_<cell>")
//   multiple velocity:           cells, times, left, right, top, bottom
//                                ("Left/Velocity_<cell>", ...) and wse_per_cell
//   salinity series (any kind):  sal_times, salinity ("Sal_Times", "Salinity")
// Per-cell series are indexed [string cell][time]; <cell> is the grid-file number of that cell.
struct CellStringSpec {
    std::string path;
    bool write_cells = true;  // false: the group has no "Cells" dataset
    std::vector<int> cells;
    std::vector<float> times;
    std::vector<float> water_level;
    std::vector<float> flow;
    std::vector<std::vector<float>> wse_per_cell;
    std::vector<std::vector<float>> left;
    std::vector<std::vector<float>> right;
    std::vector<std::vector<float>> top;
    std::vector<std::vector<float>> bottom;
    std::vector<float> sal_times;
    std::vector<float> salinity;
};

// A wind curve group: "Times" (hours), "Magnitude" (m/s), "Direction" (degrees).
struct WindCurveSpec {
    std::string path;
    std::vector<float> times;
    std::vector<float> magnitude;
    std::vector<float> direction;
};

struct ParameterFileSpec {
    std::vector<CellStringSpec> strings;
    std::vector<WindCurveSpec> wind_curves;
};

// Writes the parameter file (a new file; an old one is replaced). Returns a kit status.
int write_parameter_file(const std::string& file_name, const ParameterFileSpec& spec);

// Writes a file holding one scalar dataset of one step. Returns a kit status.
int write_scalar_dataset_file(const std::string& file_name, const ScalarDatasetSpec& dataset);

}  // namespace zan::testing
