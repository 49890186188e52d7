// Small cell grids with ghost cells for tests, built directly in a Model (no grid file):
// counts, geometry, faces (nbcell, ncface, face_side, idjface, ds, fx, dist_nb) and the simple
// and joint cell lists, then the per-cell arrays through allocate_cell_arrays.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "run/model.h"

namespace zan::testing {

// nx x ny equal cells of dx x dy metres, numbered row by row from the south-west corner, slots
// 1..4 = north, east, south, west; a ghost cell on every side without an active neighbour,
// ghosts numbered in the order of their cells and per cell north, east, south, west.
//
//   row 2:  4  5  6        ghosts of cell 1: south, west; of cell 3: east, south; ...
//   row 1:  1  2  3
void build_uniform_grid(Model& model, int nx, int ny, float dx, float dy);

// A two-level telescoping grid: nxc x nyc coarse cells of 2d x 2d metres, each coarse cell
// (i, j) of `refined` (1-based column and row) split into four cells of d x d (south-west,
// south-east, north-west, north-east). Cells are numbered coarse row by coarse row. A cell's faces
// are its active neighbours grouped by side (north, east, south, west; along a side in increasing
// coordinate), then its ghost faces in side order. A coarse cell next to refined cells has five
// or six faces (a joint cell); a cell with one face per side in side order is simple.
void build_telescoping_grid(Model& model, int nxc, int nyc, float d,
                            const std::vector<std::pair<int, int>>& refined);

// The text of a telescoping grid file of the same layout, in the same cell order: one record per
// cell with its centre in world coordinates (the grid frame turned counter-clockwise by `angle`
// degrees about the origin x0, y0), its size, its neighbours per side in increasing coordinate
// and the depth(x, y) (m, positive down) at its centre in the grid frame.
std::string telescoping_grid_file_text(int nxc, int nyc, float d,
                                       const std::vector<std::pair<int, int>>& refined,
                                       const std::function<float(float, float)>& depth,
                                       float angle = 0.0f, float x0 = 0.0f, float y0 = 0.0f);

}  // namespace zan::testing
