// Solver boundary lists from the boundary cell strings.
//
// Every face between an active cell and a ghost cell is a boundary face of one kind: river
// (prescribed discharge), water level (WSE: prescribed level, with velocities for multiple
// velocity strings), cross-shore (level and longshore current from the wave forcing) or land
// (closed), the last for every ghost face no string claims. An entry is (cell, side); the face
// slot is added by the cell connectivity. Entries are made only on faces whose neighbour is a
// ghost cell, so every entry has a face slot.
//
// End-cell rule of the WSE strings, for a string c1 .. cn along a boundary:
//
//    ghost  ghost  ghost  ghost        c1 takes the ghost sides of c2, cn those of c(n-1), a
//   +------+------+------+------+      middle cell its own: a string starting in a corner cell
//   |  c1  |  c2  |  ..  |  cn  |      claims the side the string runs along, and the corner's
//   +------+------+------+------+      other ghost face stays a land face.
//
// A one-cell string has no inner neighbour: its cell stands in for it. A cross-shore string
// takes one side for all its cells, the edge most of them lie on. An end cell's boundary face
// that no string holds, beside a face held by a string along the same edge, is warned of: a
// string that stops one cell short of a corner leaves a wall stub there.
//
// The ghosts behind the entries of a list take their cell's value of a field through one copy.
#include "flow/boundary_lists.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "run/cell_connectivity.h"
#include "run/model.h"

namespace zan {

namespace {

// A boundary string as the card file gives it, for the start-up warnings: its card, its group
// path and its cells in the order listed.
struct StringLabel {
    const char* card = "";
    std::string path;
    std::vector<int> cells;
};

// Work state: the (cell, side) pairs that an entry of some string holds already, each with the
// string that holds it (1-based into the labels; 0 free).
struct TakenFaces {
    std::vector<int> mark;  // (NCELLS+1) x 5, cell fastest within a side
    int ncells = 0;
    std::vector<StringLabel> labels;
    int& at(int c, int side) { return mark[static_cast<size_t>(side) * (ncells + 1) + c]; }
    int owner(int c, int side) const { return mark[static_cast<size_t>(side) * (ncells + 1) + c]; }
    // Registers a string; returns its owner number.
    int label(const char* card, const std::string& path, const std::vector<int>& cells) {
        labels.push_back({card, trim_trailing_blanks(path), cells});
        return static_cast<int>(labels.size());
    }
};

// Entries of one kind under construction; `owner` is the string the entries added belong to.
struct EntryList {
    std::vector<int> cell, side, owners;
    std::vector<int> ptr{0};
    int owner = 0;
    void add(int c, int s) {
        cell.push_back(c);
        side.push_back(s);
        owners.push_back(owner);
    }
    int count() const { return static_cast<int>(cell.size()); }
    void end_string() { ptr.push_back(count()); }
};

bool has_ghost_face(const CellGrid& g, int c, int side) {
    for (int k = 1; k <= g.ncface(c); ++k) {
        if (g.face_side(c, k) == side && g.nbcell(c, k) > g.NCELLS) return true;
    }
    return false;
}

// The second line of a string that lies on no boundary: its group path, what its side is, and
// that its cells must lie along the grid's edge (or a land boundary) on that side.
std::string string_side_line(const std::string& path, int side, const char* from) {
    static constexpr const char* names[5] = {"", "north", "east", "south", "west"};
    return free_line("         The string ", path, " takes side ", side, " (the ", names[side],
                     " side, from ", from, "): its cells must lie along the grid's ", names[side],
                     " edge or a land boundary on that side");
}

// The boundary side of a river or cross-shore string from one of its cells: the first of the
// sides north, east, south on which the cell has a ghost face, otherwise west.
int string_side(const CellGrid& g, int c) {
    for (int side = 1; side <= 3; ++side) {
        if (has_ghost_face(g, c, side)) return side;
    }
    return 4;
}

// Adds an entry (c, side) for every cell c of the string with a ghost face on side; returns the
// number added.
int add_cells_on_side(const CellGrid& g, const std::vector<int>& cells, int side, EntryList& list) {
    const int before = list.count();
    for (int c : cells) {
        if (has_ghost_face(g, c, side)) list.add(c, side);
    }
    return list.count() - before;
}

// The entries a cross-shore string would get on `side` (its cells with a ghost face there, in
// list order), and whether one of its two end entries along the boundary (the smallest and the
// largest coordinate along x for a north or south side, along y for east or west; the first of
// equals) is a cell of a water-level string, the test by which the cell connectivity finds the
// string's offshore end.
struct CrossShoreSide {
    int side = 4;
    std::vector<int> cells;
    bool reaches_wse = false;
};

CrossShoreSide cross_shore_side(const CellGrid& g, const BoundaryLists& b,
                                const std::vector<int>& string_cells, int side) {
    CrossShoreSide t;
    t.side = side;
    for (int c : string_cells) {
        if (has_ghost_face(g, c, side)) t.cells.push_back(c);
    }
    if (t.cells.empty() || b.nwse < 1) return t;
    const StringEnds ends = find_string_ends(g, t.cells, side % 2 == 1);
    const int c_min = t.cells[ends.low];
    const int c_max = t.cells[ends.high];
    for (int e = 1; e <= b.wse_ptr[static_cast<size_t>(b.nwse)]; ++e) {
        if (b.wse_cell(e) == c_min || b.wse_cell(e) == c_max) t.reaches_wse = true;
    }
    return t;
}

// The boundary side of a cross-shore string: the side on which most of its cells have a ghost
// face. Ties go to the side from the string's last cell (the first of north, east, south with a
// ghost face, otherwise west), or to the side from its first cell where that side reaches a
// water-level string and the last cell's does not or holds fewer cells, and otherwise to the
// first tied side in the order north, east, south, west.
int cross_shore_string_side(const CellGrid& g, const BoundaryLists& b,
                            const std::vector<int>& cells) {
    if (cells.empty()) return 4;
    int preferred = string_side(g, cells.back());
    if (cells.size() > 1) {
        const CrossShoreSide from_last = cross_shore_side(g, b, cells, preferred);
        const CrossShoreSide from_first =
            cross_shore_side(g, b, cells, string_side(g, cells.front()));
        const bool first_wins =
            from_first.reaches_wse &&
            (!from_last.reaches_wse || from_first.cells.size() > from_last.cells.size());
        if (first_wins) preferred = from_first.side;
    }
    int count[5] = {0, 0, 0, 0, 0};
    for (int c : cells) {
        for (int side = 1; side <= 4; ++side) count[side] += has_ghost_face(g, c, side) ? 1 : 0;
    }
    int best = preferred;
    for (int side = 1; side <= 4; ++side) {
        if (count[side] > count[best]) best = side;
    }
    return best;
}

// Stops the run when a string holds a cell that is not an active cell of the grid.
void check_string_cells(const CellGrid& g, const char* kind, int k, const std::vector<int>& cells) {
    for (int c : cells) {
        if (c < 1 || c > g.NCELLS) {
            stop_program(free_line("ERROR: ", kind, " cell string No. ", k, " holds the cell id ",
                                   c, ", which is not an active cell"),
                         StopLog::console_and_log, StopWait::no_wait);
        }
    }
}

// Group path k (1-based) of a kind's strings; empty where the card reader listed none.
std::string path_at(const std::vector<std::string>& paths, int k) {
    return k >= 1 && static_cast<size_t>(k) <= paths.size() ? paths[static_cast<size_t>(k - 1)]
                                                            : std::string();
}

std::vector<int> cells_of(const Array1<int>& cells, int n) {
    std::vector<int> v;
    v.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int j = 1; j <= n; ++j) v.push_back(cells(j));
    return v;
}

// Entries of cell j (0-based) of a string by the end-cell rule; an end cell takes only those
// sides of its inner neighbour on which it has a ghost face itself.
void add_end_cell_entries(const CellGrid& g, const std::vector<int>& cells, int j,
                          EntryList& list) {
    const int n = static_cast<int>(cells.size());
    const int c = cells[static_cast<size_t>(j)];
    int from = c;
    if (n > 1 && j == 0) from = cells[1];
    if (n > 1 && j == n - 1) from = cells[static_cast<size_t>(n - 2)];
    for (int k = 1; k <= g.ncface(from); ++k) {
        if (g.nbcell(from, k) <= g.NCELLS) continue;
        const int side = g.face_side(from, k);
        if (side < 1 || side > 4) continue;
        if (from == c || has_ghost_face(g, c, side)) list.add(c, side);
    }
}

// Entries of one WSE string by the end-cell rule.
void add_end_cell_rule(const CellGrid& g, const std::vector<int>& cells, EntryList& list) {
    for (int j = 0; j < static_cast<int>(cells.size()); ++j)
        add_end_cell_entries(g, cells, j, list);
    list.end_string();
}

// A multiple string: every cell is a WSE string of its own (kind 3 or 4), with the entries the
// end-cell rule gives it within the whole string, so that a string starting in a corner leaves
// the corner's other ghost face to the land list.
void add_cell_strings(const CellGrid& g, const std::vector<int>& cells, int kind, int& w,
                      BoundarySeries& series, EntryList& list) {
    for (int j = 0; j < static_cast<int>(cells.size()); ++j) {
        series.wse_type(++w) = kind;
        add_end_cell_entries(g, cells, j, list);
        list.end_string();
    }
}

void copy_entries(const EntryList& list, Array1<int>& cell, Array1<int>& face, Array1<int>& side,
                  TakenFaces& taken) {
    const int n = list.count();
    cell.resize(n, 0);
    face.resize(n, 0);
    side.resize(n, 0);
    for (int e = 1; e <= n; ++e) {
        cell(e) = list.cell[static_cast<size_t>(e - 1)];
        side(e) = list.side[static_cast<size_t>(e - 1)];
        taken.at(cell(e), side(e)) = list.owners[static_cast<size_t>(e - 1)];
    }
}

void build_river_lists(Model& model, TakenFaces& taken) {
    const CellGrid& g = model.grid;
    const BoundaryStrings& bs = model.bnd_strings;
    BoundaryLists& b = model.bnd_lists;
    BoundarySeries& series = model.bnd_series;

    // The string records read from the parameter file (nqdriver of them) are what is listed.
    b.nriver = bs.has_qdriver ? static_cast<int>(bs.qdriver_rec.size()) : 0;
    b.riv_ptr.assign(1, 0);
    if (b.nriver < 1) return;
    series.riv_q.resize(b.nriver, 0.0f);
    series.riv_angle.resize(b.nriver, 0.0f);
    series.riv_expo.resize(b.nriver, 0.667f);

    EntryList list;
    for (int k = 1; k <= b.nriver; ++k) {
        const BoundaryString& s = bs.qdriver_rec[static_cast<size_t>(k - 1)];
        const std::vector<int> cells = cells_of(s.bs_cells, s.bs_ncells);
        check_string_cells(g, "Flux", k, cells);
        if (cells.empty()) {
            stop_program(free_line("ERROR: Flux cell string No. ", k, " has no cells"),
                         StopLog::console_and_log, StopWait::no_wait);
        }
        list.owner = taken.label("QDRIVER_CELLSTRING", path_at(bs.qdriver_path, k), cells);
        const int side = string_side(g, cells.size() >= 2 ? cells[1] : cells[0]);
        // Inflow direction in the grid frame: the inward normal of the side, as an angle from
        // the frame's x axis plus 360 (270, 540, 450, 360 for north, east, south, west).
        static constexpr float inward[5] = {0.0f, -90.0f, 180.0f, 90.0f, 0.0f};
        series.riv_angle(k) = 360.0f + inward[side];
        if (add_cells_on_side(g, cells, side, list) == 0) {
            const std::string path = path_at(bs.qdriver_path, k);
            stop_program({free_line("ERROR: Flux cell string No. ", k,
                                    " has no cell with a boundary face on side ", side),
                          string_side_line(path, side, "its second cell")},
                         StopLog::console_and_log, StopWait::no_wait);
        }
        list.end_string();
    }
    b.riv_ptr = list.ptr;
    copy_entries(list, b.riv_cell, b.riv_face, b.riv_side, taken);
}

void build_wse_lists(Model& model, TakenFaces& taken) {
    const CellGrid& g = model.grid;
    const BoundaryStrings& bs = model.bnd_strings;
    BoundaryLists& b = model.bnd_lists;
    BoundarySeries& series = model.bnd_series;

    const int nh = bs.has_hdriver ? static_cast<int>(bs.hdriver_rec.size()) : 0;
    int nwse = nh + (bs.has_tide ? 1 : 0);
    if (bs.has_multih) {
        for (const MultiLevelString& s : bs.multih_rec) nwse += s.bs_ncells;
    }
    if (bs.has_multiv) {
        for (const MultiVelocityString& s : bs.multiv_rec) nwse += s.bs_ncells;
    }
    b.nwse = nwse;
    b.wse_ptr.assign(1, 0);
    if (nwse < 1) return;
    series.wse_eta.resize(nwse, 0.0f);
    series.wse_type.resize(nwse, 0);
    series.wsecell_u.resize(nwse, 0.0f);
    series.wsecell_v.resize(nwse, 0.0f);

    EntryList list;
    int w = 0;
    if (bs.has_hdriver) {
        for (int k = 1; k <= nh; ++k) {
            const BoundaryString& s = bs.hdriver_rec[static_cast<size_t>(k - 1)];
            const std::vector<int> cells = cells_of(s.bs_cells, s.bs_ncells);
            check_string_cells(g, "Water-level", k, cells);
            list.owner = taken.label("HDRIVER_CELLSTRING", path_at(bs.hdriver_path, k), cells);
            series.wse_type(++w) = 1;
            add_end_cell_rule(g, cells, list);
        }
    }
    if (bs.has_tide) {
        // A middle cell that is not active (id 0) is left out of the string; the end cells must
        // be active.
        std::vector<int> cells;
        for (int j = 1; j <= bs.ntidecell; ++j) {
            const int c = bs.tide_cell(j);
            if (c == 0 && j > 1 && j < bs.ntidecell) continue;
            cells.push_back(c);
        }
        check_string_cells(g, "Tidal", 1, cells);
        list.owner = taken.label("TIDAL_CELLSTRING", bs.tidal_path, cells);
        series.wse_type(++w) = 2;
        add_end_cell_rule(g, cells, list);
    }
    if (bs.has_multih) {
        int k = 0;
        for (const MultiLevelString& s : bs.multih_rec) {
            const std::vector<int> cells = cells_of(s.bs_cells, s.bs_ncells);
            check_string_cells(g, "Multiple water-level", ++k, cells);
            list.owner = taken.label("MULTI_HDRIVER_CELLSTRING", path_at(bs.multih_path, k), cells);
            add_cell_strings(g, cells, 4, w, series, list);
        }
    }
    if (bs.has_multiv) {
        int k = 0;
        for (const MultiVelocityString& s : bs.multiv_rec) {
            const std::vector<int> cells = cells_of(s.bs_cells, s.bs_ncells);
            check_string_cells(g, "Multiple velocity", ++k, cells);
            list.owner = taken.label("MULTI_VDRIVER_CELLSTRING", path_at(bs.multiv_path, k), cells);
            add_cell_strings(g, cells, 3, w, series, list);
        }
    }
    b.wse_ptr = list.ptr;
    copy_entries(list, b.wse_cell, b.wse_face, b.wse_side, taken);
}

void build_cross_shore_lists(Model& model, TakenFaces& taken) {
    const CellGrid& g = model.grid;
    const BoundaryStrings& bs = model.bnd_strings;
    BoundaryLists& b = model.bnd_lists;

    b.nxsh = 0;
    b.xsh_ptr.assign(1, 0);
    if (bs.nxshore < 1) return;
    if (!model.run.waves_on) {
        stop_program(
            free_line("ERROR: ZAN must be run in steering to use cross-shore boundary conditions"),
            StopLog::console_and_log, StopWait::wait_for_enter);
    }
    b.nxsh = static_cast<int>(bs.xshore_rec.size());
    b.xsh_wse.resize(b.nxsh, 0);
    b.xsh_wse_entry.resize(b.nxsh, 0);

    // Only the cells with a ghost face on the string's side get an entry: the cross-shore level
    // and velocities are written into the cell across that face. The side is the one on which
    // most of the string's cells have a ghost face, the edge the string runs along; a corner
    // cell at either end, with a ghost face on the other edge too, does not decide it. Where
    // sides tie (a string of one cell, or of two round a corner), the side from the string's
    // last cell holds, the cell it shares with the water-level string when it is listed from
    // the shore to the sea; from its first cell where only that side reaches a water-level
    // string. The entries are put in order from the offshore end by the cell connectivity.
    //
    //     west edge
    //    | c1 |  shore     a string down the west edge from the shore to the sea in the south:
    //    | c2 |            each of its n cells has a ghost face on the west side, the corner cn
    //    | .. |            one on the south side as well, where the water-level string's faces
    //    | cn |  sea       lie; the string's side is west (n cells), not south (one cell)
    //    +----+----+----
    //     south edge, the water-level string
    EntryList list;
    for (int k = 1; k <= b.nxsh; ++k) {
        const BoundaryString& s = bs.xshore_rec[static_cast<size_t>(k - 1)];
        const std::vector<int> cells = cells_of(s.bs_cells, s.bs_ncells);
        check_string_cells(g, "Cross-shore", k, cells);
        list.owner = taken.label("CROSS-SHORE_CELLSTRING", path_at(bs.xshore_path, k), cells);
        const int side = cross_shore_string_side(g, b, cells);
        if (add_cells_on_side(g, cells, side, list) == 0) {
            const std::string path = path_at(bs.xshore_path, k);
            stop_program({free_line("ERROR: Cross-shore cell string No. ", k, " (", path,
                                    ") has no cell with a boundary face on side ", side),
                          string_side_line(path, side, "its last cell")},
                         StopLog::console_and_log, StopWait::no_wait);
        }
        list.end_string();
    }
    b.xsh_ptr = list.ptr;
    copy_entries(list, b.xsh_cell, b.xsh_face, b.xsh_side, taken);
    const int n = list.count();
    b.xsh_eta.resize(n, 0.0f);
    b.xsh_u.resize(n, 0.0f);
    b.xsh_v.resize(n, 0.0f);
}

// Grid-file number of active cell c, for messages (0 when none maps to it).
int file_number_of(const CellGrid& g, int c) {
    for (int k = 1; k <= g.file_cell_map.size(); ++k) {
        if (g.file_cell_map(k) == c) return k;
    }
    return 0;
}

// A cell for the messages: its grid-file number, with its column and row on a Cartesian grid.
std::string cell_name(const CellGrid& g, int c) {
    const std::string number = free_line("grid-file cell ", file_number_of(g, c)).substr(1);
    if (g.ncoords_i < 1 || c > g.cell_i.size() || c > g.cell_j.size()) return number;
    return number + free_line(" (column ", g.cell_i(c), ", row ", g.cell_j(c), ")").substr(1);
}

std::string string_name(const StringLabel& s) {
    return std::string(s.card) + " \"" + s.path + "\"";
}

// The held boundary face next to the face (c, side) along the same boundary line: a face on the
// same side of an active neighbour of c across one of the two other sides. Returns the holding
// string (0: none) and that neighbour.
int next_open_face(const CellGrid& g, const TakenFaces& taken, int c, int side, int& beside) {
    for (int k = 1; k <= g.ncface(c); ++k) {
        const int n = g.nbcell(c, k);
        const int across = g.face_side(c, k);
        if (n < 1 || n > g.NCELLS || across < 1 || across > 4 || across % 2 == side % 2) continue;
        if (!has_ghost_face(g, n, side)) continue;
        const int owner = taken.owner(n, side);
        if (owner > 0) {
            beside = n;
            return owner;
        }
    }
    return 0;
}

// A string that stops one cell short of a corner, or of another string along the same edge,
// leaves a closed face between two open ones: the flow turns round that wall stub and sediment
// piles up in the cell. Warns for every boundary face of a string's end cell that no string
// holds, where the next face along the same edge is held by a string: naming the cell, the
// side, both strings and the cell to add. The run goes on.
//
//           | B |         the last cell c of string A, along the south row, has its east face
//           | B |         closed (x), while the cell above it, the first of string B up the
//   | A | A | c x         east edge, has its east face open: listing c in B as well opens it
//   +---+---+---+
void warn_open_string_ends(const CellGrid& g, const TakenFaces& taken) {
    static constexpr const char* names[5] = {"", "north", "east", "south", "west"};
    std::vector<std::pair<int, int>> told;  // (cell, side) warned of
    for (const StringLabel& a : taken.labels) {
        if (a.cells.empty()) continue;
        for (int end = 0; end < 2; ++end) {
            const int c = end == 0 ? a.cells.front() : a.cells.back();
            if (end == 1 && a.cells.size() == 1) break;
            if (c < 1 || c > g.NCELLS) continue;
            for (int k = 1; k <= g.ncface(c); ++k) {
                const int side = g.face_side(c, k);
                if (g.nbcell(c, k) <= g.NCELLS || side < 1 || side > 4) continue;
                if (taken.owner(c, side) != 0) continue;
                int beside = 0;
                const int owner = next_open_face(g, taken, c, side, beside);
                if (owner == 0) continue;
                const std::pair<int, int> face{c, side};
                if (std::find(told.begin(), told.end(), face) != told.end()) continue;
                told.push_back(face);
                const StringLabel& b = taken.labels[static_cast<size_t>(owner - 1)];
                const char* which = a.cells.size() == 1 ? "the only"
                                    : end == 0          ? "the first"
                                                        : "the last";
                const std::string the_face = std::string("The ") + names[side] + " face of ";
                write_console_and_log(
                    {free_line("WARNING: " + the_face + cell_name(g, c) + ", " + which +
                               " cell of " + string_name(a) +
                               ", is a closed boundary face: no string covers it"),
                     free_line("         " + the_face + cell_name(g, beside) +
                               " beside it, along the same edge, is open on " + string_name(b) +
                               ": the closed face stands as a wall between open boundary faces, "
                               "where the flow turns and sediment piles up"),
                     free_line("         To open it, list grid-file cell ", file_number_of(g, c),
                               " in " + string_name(b) + " as well")});
            }
        }
    }
}

}  // namespace

void build_boundary_lists(Model& model) {
    const CellGrid& g = model.grid;
    BoundaryLists& b = model.bnd_lists;

    TakenFaces taken;
    taken.ncells = g.NCELLS > 0 ? g.NCELLS : 0;
    taken.mark.assign(static_cast<size_t>(taken.ncells + 1) * 5, 0);

    build_river_lists(model, taken);
    build_wse_lists(model, taken);
    build_cross_shore_lists(model, taken);
    warn_open_string_ends(g, taken);

    // Land: every ghost face that no string holds, cells in order, slots in order.
    EntryList land;
    for (int c = 1; c <= g.NCELLS; ++c) {
        for (int k = 1; k <= g.ncface(c); ++k) {
            const int side = g.face_side(c, k);
            if (g.nbcell(c, k) > g.NCELLS && side >= 1 && side <= 4 && !taken.at(c, side)) {
                land.add(c, side);
            }
        }
    }
    b.nland = land.count();
    if (b.nland >= 1) copy_entries(land, b.land_cell, b.land_face, b.land_side, taken);
}

void copy_cell_value_into_ghosts(Array1<float>& a, const CellGrid& g, int count,
                                 const Array1<int>& cell, const Array1<int>& face) {
    for (int e = 1; e <= count; ++e) {
        const int c = cell(e);
        a(g.nbcell(c, face(e))) = a(c);
    }
}

}  // namespace zan
