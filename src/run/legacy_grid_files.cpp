// Legacy grid file (.geo) and boundary-list file (.bnd).
//
// The grid file lists every cell, ghosts included, with its centre (m, grid frame), starting water
// level (m, stored as p = grav * level), bed elevation (m, up), Manning n, sizes and face count,
// then the face list (neighbour, side) of each active cell, and in a coupled run a separator line
// and the grid frame (origin x, y, angle) used by the coupling. The boundary-list file holds the
// land, river, water-level and cross-shore lists as cells and sides, the last three grouped into
// strings by cumulative end indices:
//
//    nland / entries | sep | nriver / riv_ptr(1..n) / entries | sep | nwse ... | sep | nxsh ...
//
// Every record carries the number of its cell, which must be its position in the file. Every face
// leads to a cell (ghosts stand across the open faces), and a face between two active cells is
// listed by both with opposite sides. Boundary entries lie on a face of their cell to a ghost, and
// no face is listed twice in one kind of list.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/free_format.h"
#include "base/stop.h"
#include "flow/face_directions.h"
#include "run/input_ranges.h"
#include "run/legacy_case_input.h"
#include "run/legacy_case_reader.h"
#include "run/model.h"

namespace zan {

namespace {

std::string num(int v) {
    return free_int(v);
}

// Last face slot of cell c on side s, 0 when the cell has none (the slot that the connectivity
// gives a boundary entry).
int last_slot_on_side(const CellGrid& g, int c, int s) {
    int slot = 0;
    for (int k = 1; k <= g.ncface(c); ++k) {
        if (g.face_side(c, k) == s) slot = k;
    }
    return slot;
}

// A cell with exactly one face on each side keeps its faces in side order N, E, S, W, so that
// slot k is side k as on a Cartesian grid.
void put_faces_in_side_order(CellGrid& g, int c) {
    if (g.ncface(c) != 4) return;
    int by_side[5] = {0, 0, 0, 0, 0};
    int per_side[5] = {0, 0, 0, 0, 0};
    for (int k = 1; k <= 4; ++k) {
        by_side[g.face_side(c, k)] = g.nbcell(c, k);
        ++per_side[g.face_side(c, k)];
    }
    if (per_side[1] != 1 || per_side[2] != 1 || per_side[3] != 1 || per_side[4] != 1) return;
    for (int side = 1; side <= 4; ++side) {
        g.nbcell(c, side) = by_side[side];
        g.face_side(c, side) = side;
    }
}

// A cell's starting level, bed and roughness within their physical ranges (src/run/input_ranges.h).
void check_cell_value(const FreeReader& r, const std::string& what, float value,
                      const SettingRange& range, const char* unit) {
    if (in_range(range, value)) return;
    const std::string u = *unit ? std::string(" ") + unit : std::string();
    stop_on_case_value(r, what, free_real(value) + u,
                       "is outside " + free_real(range.lo) + " to " + free_real(range.hi) + u);
}

void read_grid_counts(FreeReader& r, CellGrid& g) {
    const std::string what = "the cell counts";
    int ncells = 0;
    int ncellsd = 0;
    read_case_record(r, ncells, what);
    read_case_int(r, ncellsd, what);
    if (ncells < 1) stop_on_case_value(r, "The number of active cells", num(ncells), "is below 1");
    if (ncellsd < ncells) {
        stop_on_case_value(r, "The number of all cells", num(ncellsd),
                           "is below the number of active cells " + num(ncells));
    }
    // Every cell has a cell line of six values and a size line of three, every active cell at
    // least one face line of three: counts the file cannot hold must not size the cell arrays.
    check_count_fits(r, ncells, 12, "The number of active cells");
    check_count_fits(r, ncellsd, 9, "The number of all cells");
    g.NCELLS = ncells;
    g.NCELLSD = ncellsd;
}

void read_cells(FreeReader& r, Model& model) {
    CellGrid& g = model.grid;
    const float grav = model.settings.grav;
    for (int j = 1; j <= g.NCELLSD; ++j) {
        const std::string what = "the line of cell " + num(j);
        int id = 0;
        float level = 0.0f;
        read_case_record(r, id, what);
        if (id != j) stop_on_case_value(r, "The number on " + what, num(id), "is not " + num(j));
        read_case_real(r, g.x(j), what);
        read_case_real(r, g.y(j), what);
        read_case_real(r, level, what);
        read_case_real(r, g.zb(j), what);
        read_case_real(r, g.cmann(j), what);
        check_cell_value(r, "The starting water level of cell " + num(j), level, kWaterLevelRange,
                         "m");
        // The bed level is the depth's negative: land may carry any height (a no-data marker).
        if (!is_cell_depth(-g.zb(j))) {
            stop_on_case_value(
                r, "The bed level of cell " + num(j), free_real(g.zb(j)) + " m",
                "is not a finite level of at least " + free_real(-kMaxCellDepth) + " m");
        }
        check_cell_value(r, "The Manning n of cell " + num(j), g.cmann(j), kManningRange, "");
        model.flow.p(j) = grav * level;

        const std::string size = "the size line of cell " + num(j);
        int nf = 0;
        read_case_record(r, g.cell_dx(j), size);
        read_case_real(r, g.cell_dy(j), size);
        read_case_int(r, nf, size);
        if (!(g.cell_dx(j) > 0.0f && g.cell_dy(j) > 0.0f)) {
            stop_on_case_value(r, "The size of cell " + num(j),
                               free_real(g.cell_dx(j)) + " " + free_real(g.cell_dy(j)),
                               "is not a positive width and height");
        }
        if (g.cell_dx(j) > kMaxCellSize || g.cell_dy(j) > kMaxCellSize) {
            stop_on_case_value(r, "The size of cell " + num(j),
                               free_real(g.cell_dx(j)) + " " + free_real(g.cell_dy(j)),
                               "is more than " + free_real(kMaxCellSize) + " m");
        }
        if (j <= g.NCELLS) {
            if (nf < 1 || nf > kMaxFaces) {
                stop_on_case_value(r, "The face count of cell " + num(j), num(nf),
                                   "is outside 1 to " + num(kMaxFaces));
            }
            g.ncface(j) = nf;
        } else {
            g.ncface(j) = 0;  // a ghost has no faces of its own; its count is not used
        }
    }
}

// A drying depth that no active cell's starting depth exceeds leaves every cell dry: the run would
// compute nothing.
void check_drying_depth(const Model& model) {
    const CellGrid& g = model.grid;
    const RunSettings& s = model.settings;
    float deepest = -INFINITY;
    for (int j = 1; j <= g.NCELLS; ++j) {
        deepest = std::max(deepest, model.flow.p(j) / s.grav - g.zb(j));
    }
    if (!(s.hmin < deepest)) {
        const std::string of_flp =
            " m of " + s.flp_file + " is not below the deepest starting depth ";
        stop_program(
            {free_line("ERROR: The minimum depth ", s.hmin, of_flp, deepest, " m of " + s.geo_file),
             free_line("       Every cell would start dry")},
            StopLog::console_only, StopWait::no_wait);
    }
}

// The face back from an active neighbour: cell j's face to nb on side s must be matched by a face
// of nb to j on the opposite side (a face labelled with the wrong side would take its flux and
// lengths from the wrong direction).
bool has_face_back(const CellGrid& g, int j, int nb, int side) {
    for (int k = 1; k <= g.ncface(nb); ++k) {
        if (g.nbcell(nb, k) == j && g.face_side(nb, k) == kOppositeSide[static_cast<size_t>(side)])
            return true;
    }
    return false;
}

void read_faces(FreeReader& r, CellGrid& g) {
    std::vector<int> face_line(static_cast<size_t>(g.NCELLS) * kMaxFaces, 0);
    for (int j = 1; j <= g.NCELLS; ++j) {
        for (int k = 1; k <= g.ncface(j); ++k) {
            const std::string what = "face " + num(k) + " of cell " + num(j);
            int id = 0;
            read_case_record(r, id, what);
            if (id != j) {
                stop_on_case_value(r, "The cell number on the line of " + what, num(id),
                                   "is not " + num(j));
            }
            read_case_int(r, g.nbcell(j, k), what);
            read_case_int(r, g.face_side(j, k), what);
            const int nb = g.nbcell(j, k);
            if (nb < 1 || nb > g.NCELLSD || nb == j) {
                stop_on_case_value(r, "The neighbour of " + what, num(nb),
                                   "is not another cell of 1 to " + num(g.NCELLSD));
            }
            const int side = g.face_side(j, k);
            if (side < 1 || side > 4) {
                stop_on_case_value(r, "The side of " + what, num(side), "is outside 1 to 4");
            }
            face_line[static_cast<size_t>(j - 1) * kMaxFaces + static_cast<size_t>(k - 1)] = r.line;
        }
    }
    for (int j = 1; j <= g.NCELLS; ++j) {
        for (int k = 1; k <= g.ncface(j); ++k) {
            const int nb = g.nbcell(j, k);
            const int side = g.face_side(j, k);
            if (nb <= g.NCELLS && !has_face_back(g, j, nb, side)) {
                stop_on_case_value_at(
                    r,
                    face_line[static_cast<size_t>(j - 1) * kMaxFaces + static_cast<size_t>(k - 1)],
                    "The side of face " + num(k) + " of cell " + num(j), num(side),
                    "is not matched by a face of cell " + num(nb) + " back to cell " + num(j) +
                        " on side " + num(kOppositeSide[static_cast<size_t>(side)]));
            }
        }
    }
    for (int j = 1; j <= g.NCELLS; ++j) put_faces_in_side_order(g, j);
}

// Entries already listed in the boundary lists, by cell and side: a face listed twice in one kind
// would take its share of the string's boundary twice (and a doubled land entry shifts the
// separator that follows the list); a face listed in two kinds would take two conditions at once
// (a river's inflow and a water level fought over one face). A water-level entry may also be a
// cross-shore entry: the end cell of a cross-shore string lies on the water-level boundary.
enum ListKind { land_list, river_list, wse_list, xsh_list };
const char* const kListName[] = {"land", "river", "water-level", "cross-shore"};

struct ListedFaces {
    // per kind: (cell - 1) * 4 + side - 1 -> the entry that lists the face, 0 for none
    std::vector<int> entry[4];
};

void start_listed_faces(ListedFaces& listed, const CellGrid& g) {
    for (std::vector<int>& e : listed.entry) e.assign(static_cast<size_t>(g.NCELLS) * 4, 0);
}

bool kinds_may_share_a_face(int a, int b) {
    return (a == wse_list && b == xsh_list) || (a == xsh_list && b == wse_list);
}

// Every boundary entry lies on a face of its cell to a ghost cell: a land entry on a face between
// two active cells would dry the active cell behind it.
void read_entry(FreeReader& r, const CellGrid& g, int kind, int e, ListedFaces& listed, int& cell,
                int& side) {
    const std::string list = kListName[kind];
    const std::string what = list + " entry " + num(e);
    read_case_record(r, cell, what);
    read_case_int(r, side, what);
    if (cell < 1 || cell > g.NCELLS) {
        stop_on_case_value(r, "The cell of " + what, num(cell),
                           "is not an active cell of 1 to " + num(g.NCELLS));
    }
    if (side < 1 || side > 4) {
        stop_on_case_value(r, "The side of " + what, num(side), "is outside 1 to 4");
    }
    const int slot = last_slot_on_side(g, cell, side);
    if (slot == 0) {
        stop_on_case_value(r, "The side of " + what, num(side),
                           "is not a side with a face of cell " + num(cell));
    }
    if (g.nbcell(cell, slot) <= g.NCELLS) {
        stop_on_case_value(r, "The side of " + what, num(side),
                           "is not a side where cell " + num(cell) + " has a ghost cell");
    }
    const size_t f = static_cast<size_t>(cell - 1) * 4 + static_cast<size_t>(side - 1);
    for (int k = land_list; k <= xsh_list; ++k) {
        const int first = listed.entry[k][f];
        if (first == 0 || (k != kind && kinds_may_share_a_face(k, kind))) continue;
        stop_on_case_value(
            r, "The face of " + what, "(cell " + num(cell) + ", side " + num(side) + ")",
            std::string("is listed already as ") + kListName[k] + " entry " + num(first));
    }
    listed.entry[kind][f] = e;
}

// The count of a section: "land entries", "river strings", ...
// `values_each` is the number of values each item takes in the file at least.
int read_count(FreeReader& r, const std::string& items, int values_each) {
    int n = 0;
    read_case_record(r, n, "the number of " + items);
    if (n < 0) stop_on_case_value(r, "The number of " + items, num(n), "is below 0");
    check_count_fits(r, n, values_each, "The number of " + items);
    return n;
}

// One string section: count, end indices, entries. Returns the count.
int read_string_section(FreeReader& r, const CellGrid& g, int kind, ListedFaces& listed,
                        std::vector<int>& ptr, Array1<int>& cell, Array1<int>& face,
                        Array1<int>& side) {
    const std::string list = kListName[kind];
    const int n = read_count(r, list + " strings", 1);
    ptr.assign(static_cast<size_t>(n) + 1, 0);
    for (int k = 1; k <= n; ++k) {
        const std::string what = "the end index of " + list + " string " + num(k);
        int end = 0;
        read_case_record(r, end, what);
        const int before = ptr[static_cast<size_t>(k - 1)];
        if (end < before) {
            stop_on_case_value(r, "The end index of " + list + " string " + num(k), num(end),
                               "is below the one before it, " + num(before));
        }
        // A string without entries would take its series (a river its discharge) onto no face.
        if (end == before) {
            stop_on_case_value(r, "The end index of " + list + " string " + num(k), num(end),
                               "gives the string no entries");
        }
        check_count_fits(r, end, 2, "The end index of " + list + " string " + num(k));
        ptr[static_cast<size_t>(k)] = end;
    }
    const int entries = ptr.back();
    cell.resize(entries, 0);
    face.resize(entries, 0);
    side.resize(entries, 0);
    for (int e = 1; e <= entries; ++e) read_entry(r, g, kind, e, listed, cell(e), side(e));
    return n;
}

void read_boundary_lists(Model& model) {
    const RunSettings& s = model.settings;
    const CellGrid& g = model.grid;
    BoundaryLists& b = model.bnd_lists;
    b = BoundaryLists{};
    FreeReader r;
    open_case_file(r, s.bnd_file);

    ListedFaces listed;
    start_listed_faces(listed, g);
    b.nland = read_count(r, "land entries", 2);
    b.land_cell.resize(b.nland, 0);
    b.land_face.resize(b.nland, 0);
    b.land_side.resize(b.nland, 0);
    for (int e = 1; e <= b.nland; ++e) {
        read_entry(r, g, land_list, e, listed, b.land_cell(e), b.land_side(e));
    }
    skip_case_line(r, "the separator before the river strings");
    b.nriver = read_string_section(r, g, river_list, listed, b.riv_ptr, b.riv_cell, b.riv_face,
                                   b.riv_side);
    skip_case_line(r, "the separator before the water-level strings");
    b.nwse =
        read_string_section(r, g, wse_list, listed, b.wse_ptr, b.wse_cell, b.wse_face, b.wse_side);
    skip_case_line(r, "the separator before the cross-shore strings");
    b.nxsh =
        read_string_section(r, g, xsh_list, listed, b.xsh_ptr, b.xsh_cell, b.xsh_face, b.xsh_side);
    const int nxsh_entries = list_entries(b.xsh_ptr);
    b.xsh_wse.resize(b.nxsh, 0);
    b.xsh_wse_entry.resize(b.nxsh, 0);
    b.xsh_eta.resize(nxsh_entries, 0.0f);
    b.xsh_u.resize(nxsh_entries, 0.0f);
    b.xsh_v.resize(nxsh_entries, 0.0f);
    close_free_reader(r);
}

}  // namespace

void read_cell_counts(Model& model) {
    FreeReader r;
    open_case_file(r, model.settings.geo_file);
    read_grid_counts(r, model.grid);
    close_free_reader(r);
}

void read_geo_and_bnd_files(Model& model) {
    CellGrid& g = model.grid;
    FreeReader r;
    open_case_file(r, model.settings.geo_file);
    read_grid_counts(r, g);
    read_cells(r, model);
    check_drying_depth(model);
    read_faces(r, g);
    if (model.run.run_mode == RunMode::coupled) {
        skip_case_line(r, "the separator before the grid frame");
        const std::string what = "the grid frame";
        read_case_record(r, g.flow_origin_x, what);
        read_case_real(r, g.flow_origin_y, what);
        read_case_real(r, g.flow_angle, what);
    }
    close_free_reader(r);
    read_boundary_lists(model);
}

}  // namespace zan
