// Static bounds of the wave model. Every input that would exceed one of them is refused when it
// is read, with a message naming the file, the bound and the value.
#pragma once

namespace zan {

constexpr int wave_max_cells = 999;           // columns or rows of a wave grid
constexpr int wave_line_size = 1000;          // per-column and per-row arrays: 999 + one spare
constexpr int wave_min_freqs = 3;             // frequencies of a spectrum file, at least
constexpr int wave_max_freqs = 40;            // frequencies of a spectrum file, at most
constexpr int wave_max_dirs = 50;             // direction bins of a spectrum file, at most
constexpr int wave_max_points = 3000;         // boundary points of one multi-point record
constexpr int wave_max_stations = 3000;       // output stations plus nesting points together
constexpr int wave_max_structures = 3000;     // entries of the feature, breakwater, mound lists
constexpr int wave_max_runup = 50000;         // run-up cells of the structure file
constexpr float wave_max_cell_size = 1.0e5f;  // m, a cell width or height of the depth file
constexpr float wave_max_current = 20.0f;     // m/s, a current component of the current file
constexpr int wave_refl_list_size = 2000;     // stored entries of a reflection list
constexpr int wave_max_refl_cells = 1000;     // reflection cells a case may use
constexpr int wave_max_option_lines = 50;     // lines scanned by the keyword options reader
constexpr int wave_option_columns = 150;      // columns of an options line that are read
constexpr int wave_name_keyword_columns = 6;  // keyword field of a simulation-file record

// Side of the square large fields for a depth grid of ni x nj: both orientations of the grid
// (ni x nj and nj x ni) and the spare column and row fit.
inline int wave_array_dim(int ni, int nj) {
    return (ni > nj ? ni : nj) + 1;
}

}  // namespace zan
