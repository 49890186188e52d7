// WaveGrid: the wave grid of the depth file and the simulation file (sizes, cell widths, origin,
// azimuth, depth in input orientation) and the working grid of the current case.
//
// Orientation: cell (i, j) is column i (x, from the offshore column 1 to the shore) and row j
// (y, row nj on top). A case may turn the grid so that another corner becomes the origin (imod);
// working cell (i', j') then holds input cell
//     imod 0: (i', j')              ni_work = ni, nj_work = nj
//     imod 1: (ni - j' + 1, i')     ni_work = nj, nj_work = ni
//     imod 2: (ni - i' + 1, nj - j' + 1)
//     imod 3: (j', nj - i' + 1)     ni_work = nj, nj_work = ni
// with ni, nj the input sizes. The 2-D fields are square, wave_array_dim(ni, nj) on each side, so
// both orientations and the spare column and row (index ni + 1 or nj + 1) fit.
#pragma once

#include "base/arrays.h"
#include "wave/wave_bounds.h"

namespace zan {

struct WaveGrid {
    int ni = 0;    // columns of the depth file (swapped with nj while imod is 1 or 3)
    int nj = 0;    // rows of the depth file
    int dim = 0;   // side of the allocated square 2-D fields, 0 before allocation
    float dx = 0;  // m, cell size of the depth file header
    float dy = 0;  // cell-height switch of the header: 0 square, 999 lists, else m
    Array1<float> dx_cells = Array1<float>(wave_line_size);  // m, width of each input column
    Array1<float> dy_cells = Array1<float>(wave_line_size);  // m, height of each input row
    float x0 = 0;              // m, world x of the lower-left corner of cell (1, 1)
    float y0 = 0;              // m, world y of that corner
    float azimuth = 0;         // degrees, grid x axis counter-clockwise from the world x axis
    Array2<float> depth_in;    // m, depth per input cell, positive down, level and structures in
    float max_depth = 0;       // m, largest depth at set-up (after the -20 m and iwet rules)
    float max_depth_col1 = 0;  // m, largest depth of column 1 at set-up, as read
    float min_depth = 0;       // m, smallest depth at set-up after the rules; 0 in later calls
    float min_depth_col1 = 0;  // m, smallest depth of column 1 as read; 0 in later calls
    float calm_hs_limit = 0;   // m, 0.05 when max_depth > 3 m, else 0.001
    float hs_cap = 0;          // m, height cap of the input spectrum (0.78 max_depth_col1 first)
    int ni_work = 0;           // columns of the working grid of the case
    int nj_work = 0;           // rows of the working grid of the case
    int ni_work1 = 0;          // ni_work + 1
    int nj_work1 = 0;          // nj_work + 1
    Array1<float> dx_work = Array1<float>(wave_line_size);  // m, width of each working column
    Array1<float> dy_work = Array1<float>(wave_line_size);  // m, height of each working row
    Array2<float> depth_work;     // m, working depth per cell, the case's water level included
    Array2<float> depth_node;     // m, depth at node (i, j), the lower-left corner of cell (i, j)
    Array2<float> u_work;         // m/s, current along the working x axis, 0 without current
    Array2<float> v_work;         // m/s, current along the working y axis
    Array2<float> friction_work;  // bottom friction coefficient per working cell
    Array2<float> mud_work;       // mud field per working cell
    float friction_max = 0;       // largest friction_work of the case (selects the blocking rule)
    Array1<int> col_2d_flag = Array1<int>(wave_line_size);   // 1 from the first column whose
                                                             // depth varies along it (2 columns)
    Array1<int> col_2d_flag3 = Array1<int>(wave_line_size);  // the same judged over 3 columns
    int n_blocked = 0;      // cells listed in block.dat for the case (block_on 1)
    Array1<int> blocked_i;  // working column of each listed cell
    Array1<int> blocked_j;  // working row of each listed cell
    // m, rise of the bed since the start per input cell, handed over by a coupled flow model
    // whose bed moves; a case after the first takes it off the depth file's depth (0 otherwise)
    Array2<float> bed_rise;
};

// A cell of the wave grid, column i and row j.
struct WaveCell {
    int i = 0;
    int j = 0;
};

// Input cell held by working cell (iw, jw) for corner imod; ni, nj the input sizes (not the
// swapped WaveGrid::ni, nj of a case with imod 1 or 3).
inline WaveCell input_cell_of(int imod, int ni, int nj, int iw, int jw) {
    switch (imod) {
        case 1:
            return {ni - jw + 1, iw};
        case 2:
            return {ni - iw + 1, nj - jw + 1};
        case 3:
            return {jw, nj - iw + 1};
        default:
            return {iw, jw};
    }
}

// Working cell that holds input cell (i, j) for corner imod; ni, nj the input sizes.
inline WaveCell working_cell_of(int imod, int ni, int nj, int i, int j) {
    switch (imod) {
        case 1:
            return {j, ni - i + 1};
        case 2:
            return {ni - i + 1, nj - j + 1};
        case 3:
            return {nj - j + 1, i};
        default:
            return {i, j};
    }
}

// Input sizes of the grid: WaveGrid::ni and nj are exchanged while a case with imod 1 or 3 holds
// the working grid (and after it, until the next case turns them back).
inline int input_ni(const WaveGrid& g, int imod) {
    return imod % 2 == 1 ? g.nj : g.ni;
}
inline int input_nj(const WaveGrid& g, int imod) {
    return imod % 2 == 1 ? g.ni : g.nj;
}

}  // namespace zan
