// Cell connectivity: the finite-volume geometry of every face beyond the raw grid (areas,
// back-links into the neighbour's face list, face lengths, interpolation weights, centre
// distances, geometric diffusion factors), the split into simple and joint cells, the face slots
// of the boundary-list entries, the ghost cells behind river faces and the order of the
// cross-shore strings.
#pragma once

#include <cstddef>
#include <vector>

namespace zan {

struct CellGrid;
struct Model;

// The two ends along the boundary of a string of boundary cells: the positions in `cells` of the
// first cell of the smallest and of the first of the largest coordinate, along x for a string of
// north or south faces, along y for east or west. A cross-shore string's offshore end is the one
// that is a cell of a water-level string.
struct StringEnds {
    size_t low = 0;
    size_t high = 0;
};
StringEnds find_string_ends(const CellGrid& g, const std::vector<int>& cells, bool along_x);

// Reads x, y, cell_dx, cell_dy, ncface, nbcell, face_side (CellGrid) and the cells, sides and
// string ends of BoundaryLists. Writes area (m2, every cell), mean_area, and for the active cells
// idjface, ds (m), fx, dist_nb (m), dgeo, dgeo_w (1/m), simple_cells, joint_cells, iriv_ghost;
// the face slots of the land, river, WSE and cross-shore entries, and the cross-shore strings in
// order from their offshore end with xsh_wse and xsh_wse_entry. Stops the run on a face without a
// back-link, a face of length 0 and a cross-shore string not connected to a water-level string.
// Called once by the flow start-up after the grid and the boundary lists are built.
void build_cell_connectivity(Model& model);

}  // namespace zan
