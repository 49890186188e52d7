// Cell connectivity: face geometry of the finite-volume discretisation.
//
// For an active cell i and its face slot k with neighbour nb, on a north/south face (side 1 or 3)
// the face runs along x and the centres lie apart along y; on an east/west face the reverse:
//
//        +-----------+
//        |    nb     |      ds    = the shorter of the two widths along the face
//        |     o     |      fx    = distance from centre i to the face centre over the sum of
//        +--+-----+--+              both centres' distances to it (half-diagonal of the wider
//           |  o  |                 cell where the widths differ)
//           |  i  |         dgeo  = ds / normal centre distance
//           +-----+         dgeo_w= (width of nb / width of i) / normal centre distance
//
// The value of a cell field at the face is fx * phi(nb) + (1 - fx) * phi(i). A cell is simple
// when it has four faces and each neighbour is a ghost or a four-face cell; every other active
// cell is joint. The boundary entries get the slot of their face, and each cross-shore string is
// put in order from its end on a water-level string, by coordinate along the string.
#include "run/cell_connectivity.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/free_format.h"
#include "base/stop.h"
#include "run/model.h"

namespace zan {

namespace {

[[noreturn]] void stop_on_face(const char* what, int cell, int slot) {
    stop_program(free_line(what, cell, slot), StopLog::console_and_log, StopWait::no_wait);
}

// Slot of the face back to cell i in the list of its neighbour nb, 0 when none is found.
int back_link(const CellGrid& g, int i, int nb, float smin) {
    if (nb < 1 || nb > g.NCELLSD) return 0;
    if (nb <= g.NCELLS) {
        // By position, not by cell number: the last slot of nb whose cell lies at i wins.
        int link = 0;
        for (int m = 1; m <= g.ncface(nb); ++m) {
            const int c = g.nbcell(nb, m);
            if (c < 1 || c > g.NCELLSD) continue;
            const float ex = g.x(i) - g.x(c);
            const float ey = g.y(i) - g.y(c);
            if (ex * ex + ey * ey < 0.1f * smin * smin) link = m;
        }
        return link;
    }
    // A ghost: the side of the ghost that faces the cell, from its offset in the bands
    //   |ex| < 0.75 dx: north (link 3) or south (link 1); |ey| < 0.75 dy: east (4) or west (2).
    const float ex = g.x(nb) - g.x(i);
    const float ey = g.y(nb) - g.y(i);
    const float dx = g.cell_dx(i);
    const float dy = g.cell_dy(i);
    int link = 0;
    if (std::fabs(ex) < 0.75f * dx) {
        if (ey > 0.5f * dy) {
            link = 3;
        } else if (ey < -0.5f * dy) {
            link = 1;
        }
    }
    if (std::fabs(ey) < 0.75f * dy) {
        if (ex > 0.5f * dx) {
            link = 4;
        } else if (ex < -0.5f * dx) {
            link = 2;
        }
    }
    return link;
}

// Interpolation weight of the neighbour. a, b: widths of i and nb along the face; di, dn: their
// sizes normal to the face.
float face_weight(float a, float b, float di, float dn, float t) {
    if (a > b + t) {
        // The cell is wider: its centre is a half-diagonal away from the narrower face's centre.
        const float r = std::sqrt(di * di + b * b);
        return r / (r + dn);
    }
    if (b > a + t) {
        const float r = std::sqrt(a * a + dn * dn);
        return di / (di + r);
    }
    return di / (di + dn);
}

// Last slot of cell c on side s, 0 when c has none (or is not a cell of the grid).
int slot_on_side(const CellGrid& g, int c, int s) {
    if (c < 1 || c > g.NCELLS) return 0;
    int slot = 0;
    for (int k = 1; k <= g.ncface(c); ++k) {
        if (g.face_side(c, k) == s) slot = k;
    }
    return slot;
}

// Grid-file number of active cell c (0 when none maps to it), for messages.
int grid_file_cell(const CellGrid& g, int c) {
    for (int k = 1; k <= g.file_cell_map.size(); ++k)
        if (g.file_cell_map(k) == c) return k;
    return 0;
}

// A cross-shore string whose end cells lie on no water-level string: the string, its two end
// cells as grid-file numbers and the water-level strings they were looked for in (console and
// run log).
[[noreturn]] void stop_unconnected_cross_shore(const Model& model, int s, int end_a, int end_b) {
    const BoundaryLists& b = model.bnd_lists;
    const std::vector<std::string>& paths = model.bnd_strings.xshore_path;
    const std::string path =
        static_cast<size_t>(s) <= paths.size() ? paths[static_cast<size_t>(s - 1)] : "";
    std::vector<std::string> lines = {
        free_line("Cross-shore bnd No. ", s, "  is not connected to any offshore bnd")};
    if (b.nwse < 1) {
        lines.push_back(free_line("--The cross-shore string (" + path +
                                  ") needs a water-level string at its offshore end; the run "
                                  "has none"));
    } else if (end_a < 1) {
        lines.push_back(free_line("--The cross-shore string (" + path +
                                  ") has no cell with a boundary face on its side"));
    } else if (static_cast<size_t>(s) <= model.bnd_strings.xshore_rec.size()) {
        // The string as the parameter file lists it: its own first and last cells, which the
        // user wrote, and the side its boundary faces were taken on.
        static constexpr const char* names[5] = {"", "north", "east", "south", "west"};
        const BoundaryString& r = model.bnd_strings.xshore_rec[static_cast<size_t>(s - 1)];
        const int side = b.xsh_side(end_a);
        lines.push_back(free_line(
            "--The cross-shore string (" + path + ") runs from grid-file cell ",
            grid_file_cell(model.grid, r.bs_cells(1)), " to grid-file cell ",
            grid_file_cell(model.grid, r.bs_cells(r.bs_ncells)),
            " with its boundary faces on side ", side, " (the ",
            names[side >= 1 && side <= 4 ? side : 0],
            " side); neither end lies on the boundary of a water-level string (HDRIVER, TIDAL or "
            "MULTI string)"));
        lines.push_back(free_line(
            "--One of its end cells must be a cell of a water-level string: the corner where "
            "the two strings meet at the offshore boundary"));
    } else {
        lines.push_back(free_line(
            "--The cross-shore string (" + path + ") ends at grid-file cells ",
            grid_file_cell(model.grid, b.xsh_cell(end_a)), " and ",
            grid_file_cell(model.grid, b.xsh_cell(end_b)),
            "; neither lies on the boundary of a water-level string (HDRIVER, TIDAL or MULTI "
            "string)"));
    }
    stop_program(lines, StopLog::console_and_log, StopWait::no_wait);
}

}  // namespace

StringEnds find_string_ends(const CellGrid& g, const std::vector<int>& cells, bool along_x) {
    auto coord = [&](size_t k) { return along_x ? g.x(cells[k]) : g.y(cells[k]); };
    StringEnds ends;
    for (size_t k = 1; k < cells.size(); ++k) {
        if (coord(k) < coord(ends.low)) ends.low = k;
        if (coord(k) > coord(ends.high)) ends.high = k;
    }
    return ends;
}

namespace {

// One cross-shore string, entries first..last: finds its offshore end on a water-level string,
// then orders the entries from that end by their coordinate along the string.
void order_cross_shore_string(Model& model, int s, int first, int last) {
    const CellGrid& g = model.grid;
    BoundaryLists& b = model.bnd_lists;

    // Along x when the boundary faces are north or south, along y when east or west.
    const bool along_x = b.xsh_side((first + last) / 2) % 2 == 1;
    std::vector<int> cells;
    cells.reserve(static_cast<size_t>(last - first + 1));
    for (int e = first; e <= last; ++e) cells.push_back(b.xsh_cell(e));
    const StringEnds ends = find_string_ends(g, cells, along_x);
    const int e_min = first + static_cast<int>(ends.low);
    const int e_max = first + static_cast<int>(ends.high);
    auto coord = [&](int e) { return along_x ? g.x(b.xsh_cell(e)) : g.y(b.xsh_cell(e)); };

    // The last match of the scan (strings in order, entries in order, the smallest-coordinate
    // end after the largest within one entry) decides the start.
    int start = 0;
    for (int w = 1; w <= b.nwse; ++w) {
        for (int e = b.wse_ptr[w - 1] + 1; e <= b.wse_ptr[w]; ++e) {
            if (b.wse_cell(e) == b.xsh_cell(e_max)) {
                b.xsh_wse(s) = w;
                b.xsh_wse_entry(s) = e;
                start = e_max;
            }
            if (b.wse_cell(e) == b.xsh_cell(e_min)) {
                b.xsh_wse(s) = w;
                b.xsh_wse_entry(s) = e;
                start = e_min;
            }
        }
    }
    if (start == 0) stop_unconnected_cross_shore(model, s, e_min, e_max);

    // Walking from an end of the string to the free entry nearest to the last one placed visits
    // the entries by coordinate, away from the start, with ties in list order: a stable sort.
    struct Entry {
        int cell, face, side;
        float key;
    };
    std::vector<Entry> work;
    work.reserve(static_cast<size_t>(last - first + 1));
    const float sign = start == e_min ? 1.0f : -1.0f;
    work.push_back({b.xsh_cell(start), b.xsh_face(start), b.xsh_side(start), sign * coord(start)});
    for (int e = first; e <= last; ++e) {
        if (e == start) continue;
        work.push_back({b.xsh_cell(e), b.xsh_face(e), b.xsh_side(e), sign * coord(e)});
    }
    std::stable_sort(work.begin() + 1, work.end(),
                     [](const Entry& p, const Entry& q) { return p.key < q.key; });
    for (int e = first; e <= last; ++e) {
        const Entry& w = work[static_cast<size_t>(e - first)];
        b.xsh_cell(e) = w.cell;
        b.xsh_face(e) = w.face;
        b.xsh_side(e) = w.side;
    }
}

}  // namespace

void build_cell_connectivity(Model& model) {
    CellGrid& g = model.grid;
    BoundaryLists& b = model.bnd_lists;
    const int ncells = g.NCELLS;

    for (int c = 1; c <= g.NCELLSD; ++c) g.area(c) = g.cell_dx(c) * g.cell_dy(c);

    float smin = 0.0f;
    float area_sum = 0.0f;
    for (int c = 1; c <= ncells; ++c) {
        const float size = std::min(g.cell_dx(c), g.cell_dy(c));
        smin = c == 1 ? size : std::min(smin, size);
        area_sum += g.area(c);
    }
    g.mean_area = ncells > 0 ? area_sum / static_cast<float>(ncells) : 0.0f;

    for (int i = 1; i <= ncells; ++i) {
        for (int k = 1; k <= g.ncface(i); ++k) {
            g.idjface(i, k) = back_link(g, i, g.nbcell(i, k), smin);
            if (g.idjface(i, k) == 0) stop_on_face("problem in deriving idjface at ", i, k);
        }
    }

    const float t = 0.1f * smin;
    for (int i = 1; i <= ncells; ++i) {
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int nb = g.nbcell(i, k);
            const int side = g.face_side(i, k);
            const bool north_south = side == 1 || side == 3;
            const bool east_west = side == 2 || side == 4;
            if (!north_south && !east_west) stop_on_face("problem in deriving ds at ", i, k);
            const float dxi = g.cell_dx(i), dyi = g.cell_dy(i);
            const float dxn = g.cell_dx(nb), dyn = g.cell_dy(nb);
            g.ds(i, k) = north_south ? std::min(dxi, dxn) : std::min(dyi, dyn);
            if (g.ds(i, k) == 0.0f) stop_on_face("problem in deriving ds at ", i, k);
            const float ex = g.x(i) - g.x(nb);
            const float ey = g.y(i) - g.y(nb);
            g.dist_nb(i, k) = std::sqrt(ex * ex + ey * ey);
            if (north_south) {
                g.fx(i, k) = face_weight(dxi, dxn, dyi, dyn, t);
                const float dn = 0.5f * (dyi + dyn);
                g.dgeo_w(i, k) = dxn / (dxi * dn);
                g.dgeo(i, k) = g.ds(i, k) / dn;
            } else {
                g.fx(i, k) = face_weight(dyi, dyn, dxi, dxn, t);
                const float dn = 0.5f * (dxi + dxn);
                g.dgeo_w(i, k) = dyn / (dyi * dn);
                g.dgeo(i, k) = g.ds(i, k) / dn;
            }
        }
    }

    // Simple cells: four faces, each neighbour a ghost or a four-face cell (the sum is 16).
    auto is_simple = [&](int i) {
        if (g.ncface(i) != 4) return false;
        int sum = 0;
        for (int k = 1; k <= 4; ++k) {
            const int nb = g.nbcell(i, k);
            sum += nb > ncells ? 4 : g.ncface(nb);
        }
        return sum == 16;
    };
    g.nsimple = 0;
    g.njoint = 0;
    for (int i = 1; i <= ncells; ++i) (is_simple(i) ? g.nsimple : g.njoint) += 1;
    g.simple_cells.resize(g.nsimple, 0);
    g.joint_cells.resize(g.njoint, 0);
    int ns = 0;
    int nj = 0;
    for (int i = 1; i <= ncells; ++i) {
        if (is_simple(i)) {
            g.simple_cells(++ns) = i;
        } else {
            g.joint_cells(++nj) = i;
        }
    }

    // Face slots of the boundary entries; the cells across river faces are marked.
    g.iriv_ghost.fill(0);
    for (int e = 1; e <= b.nland; ++e) {
        b.land_face(e) = slot_on_side(g, b.land_cell(e), b.land_side(e));
    }
    const int nriv_entries = b.nriver >= 1 ? b.riv_ptr[static_cast<size_t>(b.nriver)] : 0;
    for (int e = 1; e <= nriv_entries; ++e) {
        const int c = b.riv_cell(e);
        b.riv_face(e) = slot_on_side(g, c, b.riv_side(e));
        if (c < 1 || c > ncells) continue;
        for (int k = 1; k <= g.ncface(c); ++k) {
            if (g.face_side(c, k) == b.riv_side(e)) g.iriv_ghost(g.nbcell(c, k)) = 1;
        }
    }
    const int nwse_entries = b.nwse >= 1 ? b.wse_ptr[static_cast<size_t>(b.nwse)] : 0;
    for (int e = 1; e <= nwse_entries; ++e) {
        b.wse_face(e) = slot_on_side(g, b.wse_cell(e), b.wse_side(e));
    }
    const int nxsh_entries = b.nxsh >= 1 ? b.xsh_ptr[static_cast<size_t>(b.nxsh)] : 0;
    for (int e = 1; e <= nxsh_entries; ++e) {
        b.xsh_face(e) = slot_on_side(g, b.xsh_cell(e), b.xsh_side(e));
    }

    for (int s = 1; s <= b.nxsh; ++s) {
        const int first = b.xsh_ptr[static_cast<size_t>(s - 1)] + 1;
        const int last = b.xsh_ptr[static_cast<size_t>(s)];
        if (b.nwse < 1 || first > last)
            stop_unconnected_cross_shore(model, s, first <= last ? first : 0,
                                         first <= last ? last : 0);
        order_cross_shore_string(model, s, first, last);
    }
}

}  // namespace zan
