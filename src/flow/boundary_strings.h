// BoundaryStrings: the open-boundary cell strings of a card-mode run. The card reader sets the
// counts, the group paths inside the parameter file, the flags and the tidal constituents; the
// boundary reader fills the strings' cells and series from the parameter file: the cells as cell
// ids of the flow grid, the series times in hours, levels in m, discharges in m3/s per cell of
// the string and velocities in m/s.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/arrays.h"

namespace zan {

// One water-level, flux or cross-shore string as read from the parameter file.
struct BoundaryString {
    int bs_ncells = 0;        // cells (length of "Cells")
    int bs_ntimes = 0;        // series times (length of "Times"); 0 for a cross-shore string
    int bs_itime = 1;         // bracket index into bs_times, advanced by the per-step values
    Array1<int> bs_cells;     // (ncells) cell ids in string order (0: grid-file cell inactive)
    Array1<float> bs_times;   // (ntimes) series times, hours
    Array1<float> bs_values;  // (ntimes) level, m ("WaterLevel") or discharge per cell, m3/s
};

// A multiple water-level string: one level series per cell.
struct MultiLevelString {
    int bs_ncells = 0;
    int bs_ntimes = 0;
    int bs_itime = 1;
    Array1<int> bs_cells;
    Array1<float> bs_times;
    Array2<float> bs_levels;  // (cell, time) water level of cell j of the string, m
};

// A multiple velocity string: per cell an x velocity, a y velocity and a level series.
struct MultiVelocityString {
    int bs_ncells = 0;
    int bs_ntimes = 0;
    int bs_itime = 1;
    Array1<int> bs_cells;
    Array1<float> bs_times;
    Array3<float> bs_flows;  // (cell, time, component): 1 u (m/s), 2 v (m/s), 3 level (m)
};

struct BoundaryStrings {
    // Numbers of strings of each kind (nmultih counts only the paths that are not also
    // MULTI_VDRIVER paths).
    int nhdriver = 0;  // water-level strings
    int nqdriver = 0;  // flux (river) strings
    int nxshore = 0;   // cross-shore strings
    int nmultih = 0;   // multiple water-level strings
    int nmultiv = 0;   // multiple velocity strings
    // Group paths in the parameter file, in card order (path k is element k-1).
    std::vector<std::string> hdriver_path;
    std::vector<std::string> qdriver_path;
    std::vector<std::string> xshore_path;
    std::vector<std::string> multih_path;
    std::vector<std::string> multiv_path;
    std::string tidal_path;  // group path of the tidal string

    bool tidal_string_given = false;  // a TIDAL_CELLSTRING card was read
    bool tide_block_read = false;     // a TIDAL_CONSTITUENTS block was read
    bool has_hdriver = false;
    bool has_qdriver = false;
    bool has_multih = false;
    bool has_multiv = false;
    bool has_tide = false;  // tidal string and constituents both given
    int ntidestr = 0;       // 1 with a tidal string, else 0

    // Tidal constituents, slots 1..ntidc.
    int ntidc = 0;
    std::array<float, 9> tidc_speed{};  // degrees per hour
    std::array<float, 9> tidc_amp{};    // m
    std::array<float, 9> tidc_phase{};  // degrees

    // The strings as read; string k is element k-1.
    std::vector<BoundaryString> hdriver_rec;
    std::vector<BoundaryString> qdriver_rec;
    std::vector<BoundaryString> xshore_rec;
    std::vector<MultiLevelString> multih_rec;
    std::vector<MultiVelocityString> multiv_rec;
    int ntidecell = 0;      // cells of the tidal string
    Array1<int> tide_cell;  // (ntidecell) cell ids of the tidal string
    int nxshore_cells = 0;  // cells over all cross-shore strings
};

struct Model;

// Reads the cells and series of every string from the parameter file (params_file) in the order
// water level, cross-shore, tidal, multiple water level, multiple velocity, flux, and maps the
// grid-file cell numbers to cell ids through file_cell_map. Appends a run-log line after the
// cross-shore, tidal and flux strings. Stops the run naming the file, the string and the item on
// a missing file, group or dataset, a cell number outside the grid file, a cell that is not
// active (middle cells of the tidal string excepted: they map to 0), a series without entries or
// whose times do not increase, and a series whose length differs from its "Times". Called once
// by the card-mode start-up after the grid is built.
void read_boundary_conditions(Model& model);

}  // namespace zan
