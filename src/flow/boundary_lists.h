// BoundaryLists: the solver's boundary faces by kind (land, river, water level, cross-shore),
// each entry an active cell, the face slot of its boundary face and the side of that face,
// grouped by string through the cumulative end indices *_ptr (entries of string k are
// ptr[k-1]+1 .. ptr[k], ptr[0] = 0; every ptr vector has n+1 elements, also for n = 0).
// Every entry lies on a face whose neighbour is a ghost cell. The cross-shore entry arrays hold
// xsh_ptr[nxsh] entries (the cells of the strings that have a ghost face on the string's side),
// which may be fewer than nxshore_cells: loop over xsh_ptr, not over nxshore_cells.
#pragma once

#include <vector>

#include "base/arrays.h"

namespace zan {

struct BoundaryLists {
    int nland = 0;
    Array1<int> land_cell, land_face, land_side;  // (nland)
    int nriver = 0;
    std::vector<int> riv_ptr;                  // (0:nriver)
    Array1<int> riv_cell, riv_face, riv_side;  // (riv_ptr[nriver])
    int nwse = 0;
    std::vector<int> wse_ptr;                  // (0:nwse)
    Array1<int> wse_cell, wse_face, wse_side;  // (wse_ptr[nwse])
    int nxsh = 0;
    std::vector<int> xsh_ptr;                  // (0:nxsh)
    Array1<int> xsh_cell, xsh_face, xsh_side;  // (xsh_ptr[nxsh])
    Array1<int> xsh_wse, xsh_wse_entry;        // (nxsh) WSE string and entry of the offshore end
    Array1<float> xsh_eta;                     // (xsh_ptr[nxsh]) level along the strings, m
    Array1<float> xsh_u, xsh_v;                // (xsh_ptr[nxsh]) longshore current, m/s
};

// Number of entries of a list from its end indices: ptr[n], 0 for a list never built.
inline int list_entries(const std::vector<int>& ptr) {
    return ptr.empty() ? 0 : ptr.back();
}

struct CellGrid;
struct Model;

// Sets the ghost behind the boundary face of each of the first count entries of a list (cell,
// face) to its cell's value of a:  a(nbcell(cell(e), face(e))) = a(cell(e)).
//
//      cell(e) |face(e)| ghost      a(ghost) = a(cell(e))
// Reads nbcell. Callers: the velocity and pressure correction (pp, p) and the eddy viscosity
// (vis).
void copy_cell_value_into_ghosts(Array1<float>& a, const CellGrid& g, int count,
                                 const Array1<int>& cell, const Array1<int>& face);

// Turns the cell strings into the boundary lists: river entries (one side per string, from its
// second cell), WSE entries (water-level strings and the tidal string by the end-cell rule, every
// cell of a multiple water-level or velocity string as a string of its own), cross-shore entries,
// and every ghost face left over as a land entry. Creates the per-string arrays of BoundarySeries
// (riv_q, riv_angle in degrees, riv_expo 0.667, wse_eta, wse_type, wsecell_u/v). Reads
// BoundaryStrings, NCELLS, ncface, nbcell, face_side, waves_on. A cross-shore string's side is
// the side on which most of its cells have a ghost face. Warns (console and run log) of every
// boundary face of a string's first or last cell that no string holds while the face on the same
// side of the next cell along the edge is held by a string. Stops the run on cross-shore
// strings without the wave model, on a cell that is not active and on a river or cross-shore
// string without a boundary face. Called once by the card-mode start-up after
// read_boundary_conditions and before build_cell_connectivity.
void build_boundary_lists(Model& model);

}  // namespace zan
