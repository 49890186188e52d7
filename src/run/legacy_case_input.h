// The legacy case mode's input: a run without a card file asks for a case name at the console and
// reads the grid, boundary-list and parameter files INPUT/<stem>.geo, .bnd and .flp (the river and
// water-level series are read by the flow side, flow/legacy_boundary_values.h). Its Tecplot
// results go to RESULT/<stem>.his and RESULT/<stem>.dat.
#pragma once

#include <istream>
#include <string>

namespace zan {

struct Model;

// Writes an empty line and "Key in case name (up to 12 characters)", reads one line from `in`,
// skips its leading blanks and keeps the rest whole (trailing blanks dropped) as case_name, echoes
// it and names the case files from the stem (the name up to its first blank): geo_file, bnd_file,
// riv_file, wse_file, flp_file under "INPUT/", his_file and tec_dat_file under "RESULT/". An empty
// name (an empty line or the end of the input included), a missing "RESULT/" folder or a missing
// grid file stops the run. Called first by the legacy start-up.
void ask_case_name(Model& model, std::istream& in);

// The stem of a case name: its characters before the first blank or tab. Every case file,
// the wind stations' INPUT/<stem>.win included, is named from it.
std::string legacy_case_stem(const std::string& case_name);

// Reads the counts record of geo_file into NCELLS and NCELLSD. Stops on a missing file, an
// unreadable record, fewer than one active cell, fewer cells than active cells or more cells
// than the file's size can hold. Called by the
// legacy start-up before allocate_cell_arrays.
void read_cell_counts(Model& model);

// Reads the parameter file flp_file into the settings the cards would give (time stepping,
// iterations, relaxation, solver, scheme, turbulence model, constants, drying depth, wind switch;
// in a coupled run the wave-breaking viscosity coefficient) over the card defaults, and sets vis
// of every cell to viscos. Needs the cell arrays and run_mode. Stops on a missing file, an
// unreadable or missing record and on a value outside its list or range: among them an iteration
// limit outside 1 to 10000, step counts above 8388608, and a start time other than 0 from which
// the single-precision clock would not advance by exactly the time step at every step. Called by
// the legacy start-up after allocate_cell_arrays and before read_geo_and_bnd_files.
void read_flp_file(Model& model);

// Reads the cells (centre, level as p = grav * level, bed, Manning n, sizes, face count), the face
// lists of the active cells and, in a coupled run, the grid frame from geo_file, then the land,
// river, water-level and cross-shore lists from bnd_file into BoundaryLists. A cell with one face
// on each side keeps its faces in side order (N, E, S, W). Needs the cell arrays, grav, hmin and
// run_mode. Stops on a missing file, an unreadable record and every count, index, size or side
// outside its range (see the messages); on a record number other than its position, a face
// between active cells without its face back on the opposite side, a boundary entry on a face
// between active cells or listed twice in its kind of list, and a drying depth that leaves every
// cell dry. Called by the legacy start-up before the connectivity.
void read_geo_and_bnd_files(Model& model);

}  // namespace zan
