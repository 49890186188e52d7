// Telescoping flow grid from its plain-text file: rectangular cells of several sizes, where a
// large cell has two neighbours on a side it shares with smaller cells, so up to six faces.
#pragma once

namespace zan {

struct Model;

// Reads telescoping_file: the header line, the grid line (angle in degrees, origin in m, number
// of cell records) and one record per cell (id, world centre X Y, sizes DX DY, two neighbours on
// each of the sides north, east, south, west, depth; -999 marks an inactive cell). Writes the grid
// frame to grid_angle, grid_origin_x/y (RunSettings) and flow_angle, flow_origin_x/y; counts the
// cells and calls allocate_cell_arrays; fills file_cell_map, x, y (m, grid frame), cell_dx,
// cell_dy, zb (m, up), cmann (0.025), ncface, nbcell, face_side and p. A cell with one face per
// side keeps its faces in side order; other cells list their active neighbours in record order,
// then their ghosts in side order. Prints three count lines. Stops on a file that cannot be read,
// a neighbour outside the records, an active cell without a positive size, more than six faces
// and an isolated cell. Called once by the card-mode start-up when the card TELESCOPING is given.
void read_telescoping_grid(Model& model);

}  // namespace zan
