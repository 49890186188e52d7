// Cartesian flow grid from the XMDF grid file: columns of widths from "CoordsI", rows of heights
// from "CoordsJ", active (ocean) cells from "CellTypes", bed elevation from the depth dataset and
// Manning n from the roughness dataset. Active cells are numbered row by row from the south-west
// corner; a ghost cell (an image of its active cell, shifted by one cell size) stands across every
// side without an active neighbour.
#pragma once

#include "base/arrays.h"

namespace zan {

struct CellGrid;
struct Model;

// Working arrays of the grid file, alive from read_xmdf_grid to build_regular_grid.
struct XmdfGridData {
    Array1<int> celltypes;     // (ncells_file) > 0 active
    Array1<float> coords_i;    // (ncoords_i) east edge of each column from the origin, m
    Array1<float> coords_j;    // (ncoords_j) north edge of each row from the origin, m
    Array1<float> file_depth;  // (ncells_file) depth below the datum, m, positive down
    Array1<float> file_mann;   // (ncells_file) Manning n
};

// Reads the grid file named by grid_file with the dataset paths of the cards; sets ncells_file,
// ncoords_i, ncoords_j, NCELLS and NCELLSD (CellGrid), fills XmdfGridData and creates
// file_cell_map. Prints the two cell-count lines. Stops the run on a missing file, group or
// dataset, a dataset of the wrong length, column or row edges that do not increase (a cell
// without a positive width), or a cell count that is not ncoords_i * ncoords_j.
// Called by the card-mode start-up before allocate_cell_arrays.
void read_xmdf_grid(Model& model);

// Numbers and connects the active cells, places the ghost cells and sets the grid frame: writes
// file_cell_map, cell_i, cell_j, x, y (m, grid frame), cell_dx, cell_dy (m), zb (m, up), cmann,
// ncface, nbcell, face_side, p, flow_origin_x/y, flow_angle and grid_angle (RunSettings, replaced
// by 360 minus the card value); releases XmdfGridData. Stops on an isolated active cell. Called
// by the card-mode start-up after read_xmdf_grid and allocate_cell_arrays.
void build_regular_grid(Model& model);

// Places ghost cell m as the image of active cell c across side (1 north, 2 east, 3 south,
// 4 west): c's sizes and bed, its centre shifted by one cell size across that side. Writes
// cell_dx, cell_dy, zb, x, y of m. Called by both grid readers for every ghost they number.
void place_ghost_image(CellGrid& grid, int c, int m, int side);

}  // namespace zan
