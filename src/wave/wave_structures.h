// WaveStructures: the structure cells of the structure file by kind (input orientation).
// WaveReflectionLists: forward and backward reflection cells of the case with their coefficients.
#pragma once

#include "base/arrays.h"
#include "wave/wave_bounds.h"

namespace zan {

// Kind of a structure record by its type number.
enum class StructureKind {
    feature,              // 1, 0 and negative: land, reef or trench depth
    runup,                // 2: wave run-up cell
    floating_breakwater,  // 3
    mound_breakwater,     // 4 and 5: bottom mound
    porous_breakwater     // 6 flexible porous, 7 normal permeable, 8 and above unnamed
};

inline StructureKind structure_kind(int type) {
    if (type <= 1) return StructureKind::feature;
    if (type == 2) return StructureKind::runup;
    if (type == 3) return StructureKind::floating_breakwater;
    if (type <= 5) return StructureKind::mound_breakwater;
    return StructureKind::porous_breakwater;
}

// Width (m, along the march) of a breakwater whose record gives none: a floating box three times
// as wide as its draft (a box floats upright only when wider than sqrt(6) = 2.45 times its draft),
// a porous or permeable breakwater a crest as wide as the water without it is deep. The width is
// the body's own: the transmission does not depend on the cell that holds it.
inline float default_breakwater_width(int type, float value) {
    return type == 3 ? 3.0f * value : value;
}

// The entries of one cell list grouped by working column of the case (index_lists_by_column):
// the entries in column c sit at positions begin(c) <= p < end(c), with entry(p) the list entry
// and row(p) its working row. Cells outside the working grid are left out.
struct ColumnIndex {
    Array1<int> first = Array1<int>(wave_line_size + 1, 1);  // first position of each column
    Array1<int> entry;                                       // list entry at each position
    Array1<int> row;                                         // working row at each position
    int n_cols = 0;                                          // columns indexed, 0 before a case

    int begin(int c) const { return c >= 1 && c <= n_cols ? first(c) : 1; }
    int end(int c) const { return c >= 1 && c <= n_cols ? first(c + 1) : 1; }
};

struct WaveStructures {
    int n_feature = 0;                                                 // type-1 cells
    Array1<int> feature_i = Array1<int>(wave_max_structures);          // input column
    Array1<int> feature_j = Array1<int>(wave_max_structures);          // input row
    Array1<float> feature_depth = Array1<float>(wave_max_structures);  // m, given depth
    int n_runup = 0;                                                   // type-2 run-up cells
    Array1<int> runup_i = Array1<int>(wave_max_runup);                 // input column
    Array1<int> runup_j = Array1<int>(wave_max_runup);                 // input row
    Array1<float> runup_h = Array1<float>(wave_max_runup);             // m, beach or structure top
    int n_bw = 0;                                                      // breakwaters, types 3, 6+
    Array1<int> bw_i = Array1<int>(wave_max_structures);               // input column
    Array1<int> bw_j = Array1<int>(wave_max_structures);               // input row
    Array1<float> bw_value = Array1<float>(wave_max_structures);       // m, draft or depth without
    Array1<int> bw_type = Array1<int>(wave_max_structures);            // structure type
    Array1<float> bw_depth0 = Array1<float>(wave_max_structures);      // m, depth before (types 6+)
    Array1<float> bw_width = Array1<float>(wave_max_structures);       // m, body or crest width
    Array1<int> bw_width_given = Array1<int>(wave_max_structures);     // 1 read, 0 the default
    int n_mound = 0;                                                   // type 4 and 5 cells
    Array1<int> mound_i = Array1<int>(wave_max_structures);            // input column
    Array1<int> mound_j = Array1<int>(wave_max_structures);            // input row
    Array1<int> mound_type = Array1<int>(wave_max_structures);         // 4 or 5
    Array1<float> mound_crest = Array1<float>(wave_max_structures);    // m, crest elevation
    Array1<float> mound_submergence = Array1<float>(wave_max_structures);  // m, level + tide -
                                                                           // crest, per case
    Array1<int> mound_flag = Array1<int>(wave_max_structures);  // 1 where the level drops
                                                                // shorewards, per case
    // Per-case indexes by working column: breakwaters and run-up cells ordered by row within a
    // column (list order within a cell), mounds in list order within a column.
    ColumnIndex bw_index;
    ColumnIndex runup_index;
    ColumnIndex mound_index;
};

struct WaveReflectionLists {
    int n_refl_fwd = 0;  // forward list cells of the case (2001 when the scan overflowed)
    int n_refl_bwd = 0;  // backward list cells of the case
    Array2<int> refl_cells_fwd = Array2<int>(2, wave_refl_list_size);   // (column, row), working
    Array2<int> refl_cells_bwd = Array2<int>(2, wave_refl_list_size);   // (column, row), working
    Array1<float> refl_coef_fwd = Array1<float>(wave_refl_list_size);   // coefficient per cell
    Array1<float> refl_coef_bwd = Array1<float>(wave_refl_list_size);   // coefficient per cell
    Array1<float> refl_angle_fwd = Array1<float>(wave_refl_list_size);  // degrees, wall angle
    Array1<float> refl_angle_bwd = Array1<float>(wave_refl_list_size);  // degrees, wall angle
    Array2<float> refl_field_fwd;  // forward.dat coefficient per input cell (square, grid dim)
    Array2<float> refl_field_bwd;  // backward.dat coefficient per input cell
    ColumnIndex bwd_index;  // backward list by working column, by row within a column, per case
};

// Output stations and nesting output points, cells in input orientation. Their spectra share
// station_spec of the solver: stations 1..kout, then nesting points kout + 1..kout + nout.
struct WaveStations {
    Array2<int> station_ij = Array2<int>(2, wave_max_stations);  // (i, j) of each station
    int nout = 0;                                                // nesting output points
    Array1<int> nest_i = Array1<int>(wave_max_stations);         // input column of each point
    Array1<int> nest_j = Array1<int>(wave_max_stations);         // input row of each point
};

}  // namespace zan
