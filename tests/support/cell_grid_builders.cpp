// Test grids: a uniform Cartesian grid and a two-level telescoping grid, with ghost cells.
#include "support/cell_grid_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zan::testing {
namespace {

// A cell as a rectangle in integer units of the finest size: [x0, x0+w] x [y0, y0+h].
struct Rect {
    int x0, y0, w, h;
};

// One face of a cell as the builders describe it. The along value is where the shared stretch
// starts on that side and only orders the faces on a side.
struct Face {
    int nb;     // active neighbour (1-based) or 0 for a ghost
    int side;   // 1 north, 2 east, 3 south, 4 west
    int along;  // coordinate along the side, for ordering
    int len;    // face length in units
};

// Maps north to south and east to west: 1↔3 and 2↔4.
int opposite(int side) {
    return side <= 2 ? side + 2 : side - 2;
}

// Length of the shared part of a's side `side` with b (0 when they do not touch there).
int shared_length(const Rect& a, const Rect& b, int side, int* along) {
    // b touches a on a side only if b's edge lies exactly on that side's line. The overlap is then
    // the common interval. For example, a={0,0,2,2}, b={2,1,1,1} and side 2 give lo 1, hi 2, a
    // length of 1 and along 1. Rectangles that meet only at a corner give hi == lo and so return
    // 0.
    int lo = 0, hi = 0;
    switch (side) {
        case 1:
            if (b.y0 != a.y0 + a.h) return 0;
            lo = std::max(a.x0, b.x0);
            hi = std::min(a.x0 + a.w, b.x0 + b.w);
            break;
        case 3:
            if (b.y0 + b.h != a.y0) return 0;
            lo = std::max(a.x0, b.x0);
            hi = std::min(a.x0 + a.w, b.x0 + b.w);
            break;
        case 2:
            if (b.x0 != a.x0 + a.w) return 0;
            lo = std::max(a.y0, b.y0);
            hi = std::min(a.y0 + a.h, b.y0 + b.h);
            break;
        default:
            if (b.x0 + b.w != a.x0) return 0;
            lo = std::max(a.y0, b.y0);
            hi = std::min(a.y0 + a.h, b.y0 + b.h);
            break;
    }
    *along = lo;
    return hi > lo ? hi - lo : 0;
}

// Fills the model from the rectangles (unit = `unit` metres) and the face list of each cell
// (a face with nb 0 gets a new ghost cell, numbered in the order the faces are met).
void fill_grid(Model& m, const std::vector<Rect>& cells, float unit,
               const std::vector<std::vector<Face>>& faces) {
    CellGrid& g = m.grid;
    const int n = static_cast<int>(cells.size());
    // Ghosts are counted first because the arrays are allocated once, sized for active cells plus
    // ghosts.
    int nghost = 0;
    for (const auto& fl : faces)
        for (const Face& f : fl) nghost += f.nb == 0 ? 1 : 0;
    g.NCELLS = n;
    g.NCELLSD = n + nghost;
    allocate_cell_arrays(g, m.flow, m.sys, m.wave_cells);

    // Ghosts take the numbers n+1, n+2, … in the order the face loops below meet them.
    int ghost = n;
    for (int c = 1; c <= n; ++c) {
        const Rect& r = cells[static_cast<size_t>(c - 1)];
        g.cell_dx(c) = static_cast<float>(r.w) * unit;
        g.cell_dy(c) = static_cast<float>(r.h) * unit;
        g.x(c) = (static_cast<float>(r.x0) + 0.5f * static_cast<float>(r.w)) * unit;
        g.y(c) = (static_cast<float>(r.y0) + 0.5f * static_cast<float>(r.h)) * unit;
        g.area(c) = g.cell_dx(c) * g.cell_dy(c);
        // Every active cell gets the same bed level and Manning value. Each ghost copies its
        // owner's.
        g.zb(c) = -2.0f;
        g.cmann(c) = 0.025f;
    }
    for (int c = 1; c <= n; ++c) {
        const auto& fl = faces[static_cast<size_t>(c - 1)];
        g.ncface(c) = static_cast<int>(fl.size());
        for (int k = 1; k <= g.ncface(c); ++k) {
            const Face& f = fl[static_cast<size_t>(k - 1)];
            int nb = f.nb;
            if (nb == 0) {
                nb = ++ghost;
                // A ghost sits one owner-cell width beyond the side it replaces and takes the
                // owner's size, area, bed and roughness.
                const float sx = (f.side == 2) ? 1.0f : (f.side == 4 ? -1.0f : 0.0f);
                const float sy = (f.side == 1) ? 1.0f : (f.side == 3 ? -1.0f : 0.0f);
                g.cell_dx(nb) = g.cell_dx(c);
                g.cell_dy(nb) = g.cell_dy(c);
                g.x(nb) = g.x(c) + sx * g.cell_dx(c);
                g.y(nb) = g.y(c) + sy * g.cell_dy(c);
                g.area(nb) = g.area(c);
                g.zb(nb) = g.zb(c);
                g.cmann(nb) = g.cmann(c);
                // For a ghost face, this slot holds the opposite side number, because the ghost
                // has no face list of its own to point into.
                g.idjface(c, k) = opposite(f.side);
            }
            g.nbcell(c, k) = nb;
            g.face_side(c, k) = f.side;
            g.ds(c, k) = static_cast<float>(f.len) * unit;
            const bool ns = f.side == 1 || f.side == 3;
            const float half_i = 0.5f * (ns ? g.cell_dy(c) : g.cell_dx(c));
            const float half_nb = 0.5f * (ns ? g.cell_dy(nb) : g.cell_dx(nb));
            // fx is the owner's share of the two half-widths across the face. An owner 2 tall
            // under a neighbour 1 tall gives 1/(1+0.5) ≈ 0.667.
            g.fx(c, k) = half_i / (half_i + half_nb);
            const float ex = g.x(nb) - g.x(c);
            const float ey = g.y(nb) - g.y(c);
            // Distance between the two cell centres, which may be diagonal when a coarse and a
            // fine cell meet off-centre.
            g.dist_nb(c, k) = std::sqrt(ex * ex + ey * ey);
        }
    }
    // Back-links between active cells.
    for (int c = 1; c <= n; ++c) {
        // For each face to an active neighbour, idjface becomes the slot in the neighbour that
        // points back at this cell across the opposite side.
        for (int k = 1; k <= g.ncface(c); ++k) {
            const int nb = g.nbcell(c, k);
            if (nb > n) continue;
            for (int q = 1; q <= g.ncface(nb); ++q) {
                if (g.nbcell(nb, q) == c && g.face_side(nb, q) == opposite(g.face_side(c, k)))
                    g.idjface(c, k) = q;
            }
        }
    }
    // Simple cells: four faces, each to a ghost or to a four-face cell.
    std::vector<int> simple, joint;
    // Every cell these builders make has at least one face per side, so the sum reaches 16 only
    // when the cell has four faces and each neighbour is a ghost or has exactly four. Cells with
    // more faces get sum 0 and are joint.
    for (int c = 1; c <= n; ++c) {
        int sum = 0;
        if (g.ncface(c) == 4) {
            for (int k = 1; k <= 4; ++k) {
                const int nb = g.nbcell(c, k);
                sum += nb > n ? 4 : g.ncface(nb);
            }
        }
        (sum == 16 ? simple : joint).push_back(c);
    }
    g.nsimple = static_cast<int>(simple.size());
    g.njoint = static_cast<int>(joint.size());
    g.simple_cells.resize(g.nsimple, 0);
    g.joint_cells.resize(g.njoint, 0);
    for (int q = 1; q <= g.nsimple; ++q) g.simple_cells(q) = simple[static_cast<size_t>(q - 1)];
    for (int q = 1; q <= g.njoint; ++q) g.joint_cells(q) = joint[static_cast<size_t>(q - 1)];
    double total = 0;
    for (int c = 1; c <= n; ++c) total += g.area(c);
    // An empty grid gets a mean area of zero instead of dividing by zero.
    g.mean_area = n > 0 ? static_cast<float>(total / n) : 0.0f;
}

}  // namespace

// Builds unit squares first so that fill_grid's geometry is in whole units, then rescales each
// direction separately.
void build_uniform_grid(Model& m, int nx, int ny, float dx, float dy) {
    // Cells in units of 1 m scaled per direction: use rectangles of unit size and scale after.
    std::vector<Rect> cells;
    std::vector<std::vector<Face>> faces;
    // Numbers cells row by row from 1: with nx 3, cell (2,2) is 5.
    auto id = [&](int i, int j) { return (j - 1) * nx + i; };
    for (int j = 1; j <= ny; ++j) {
        for (int i = 1; i <= nx; ++i) {
            cells.push_back({i - 1, j - 1, 1, 1});
            std::vector<Face> fl;
            // Faces go in the order north, east, south, west. A neighbour of 0 on the grid edge
            // becomes a ghost.
            fl.push_back({j < ny ? id(i, j + 1) : 0, 1, 0, 1});
            fl.push_back({i < nx ? id(i + 1, j) : 0, 2, 0, 1});
            fl.push_back({j > 1 ? id(i, j - 1) : 0, 3, 0, 1});
            fl.push_back({i > 1 ? id(i - 1, j) : 0, 4, 0, 1});
            faces.push_back(fl);
        }
    }
    fill_grid(m, cells, 1.0f, faces);
    // Scale to dx x dy.
    CellGrid& g = m.grid;
    // The loop includes ghosts. Unit centres sit at i−0.5 (ghosts one unit further out), so
    // multiplying gives the scaled centres directly.
    for (int c = 1; c <= g.NCELLSD; ++c) {
        g.x(c) *= dx;
        g.y(c) *= dy;
        g.cell_dx(c) = dx;
        g.cell_dy(c) = dy;
        g.area(c) = dx * dy;
        for (int k = 1; k <= g.ncface(c); ++k) {
            const int s = g.face_side(c, k);
            // North and south faces have the cell's x-width as length and the y-spacing as centre
            // distance. East and west faces have the reverse.
            g.ds(c, k) = (s == 1 || s == 3) ? dx : dy;
            g.dist_nb(c, k) = (s == 1 || s == 3) ? dy : dx;
        }
    }
    g.mean_area = dx * dy;
    g.ncoords_i = nx;
    g.ncoords_j = ny;
}

namespace {

// The cells of the two-level layout, coarse row by coarse row, a refined coarse cell as its
// south-west, south-east, north-west and north-east quarters.
std::vector<Rect> two_level_cells(int nxc, int nyc,
                                  const std::vector<std::pair<int, int>>& refined) {
    // A linear search is enough for the handful of refined cells a test names.
    auto is_refined = [&](int i, int j) {
        for (const auto& r : refined)
            if (r.first == i && r.second == j) return true;
        return false;
    };
    std::vector<Rect> cells;
    for (int j = 1; j <= nyc; ++j) {
        for (int i = 1; i <= nxc; ++i) {
            // Coarse cells span 2 fine units. With nxc 2, nyc 1 and (1,1) refined, cells 1–4 are
            // the quarters of (1,1) and cell 5 is {2,0,2,2}.
            const int x0 = 2 * (i - 1), y0 = 2 * (j - 1);
            if (is_refined(i, j)) {
                cells.push_back({x0, y0, 1, 1});
                cells.push_back({x0 + 1, y0, 1, 1});
                cells.push_back({x0, y0 + 1, 1, 1});
                cells.push_back({x0 + 1, y0 + 1, 1, 1});
            } else {
                cells.push_back({x0, y0, 2, 2});
            }
        }
    }
    return cells;
}

}  // namespace

// Writes the layout as grid-file text. After the title, a line gives the angle, origin and cell
// count. Each cell line then gives its index, its rotated centre, its width and height, two
// neighbour numbers per side in the order north, east, south, west (0 where there is none), and
// the depth.
std::string telescoping_grid_file_text(int nxc, int nyc, float d,
                                       const std::vector<std::pair<int, int>>& refined,
                                       const std::function<float(float, float)>& depth, float angle,
                                       float x0, float y0) {
    const std::vector<Rect> cells = two_level_cells(nxc, nyc, refined);
    const int n = static_cast<int>(cells.size());
    // Converts the angle from degrees to radians.
    const double a = angle * 3.14159265358979 / 180.0;
    char line[512];
    std::snprintf(line, sizeof line, "telescoping test grid\n%.6f %.6f %.6f %d\n", angle, x0, y0,
                  n);
    std::string text = line;
    for (int c = 1; c <= n; ++c) {
        const Rect& r = cells[static_cast<size_t>(c - 1)];
        // The centre in metres before rotation. The rotation below is about the local origin, and
        // x0, y0 are added afterwards.
        const double xc = (r.x0 + 0.5 * r.w) * d, yc = (r.y0 + 0.5 * r.h) * d;
        std::snprintf(line, sizeof line, "%d %.6f %.6f %.6f %.6f", c,
                      x0 + xc * std::cos(a) - yc * std::sin(a),
                      y0 + xc * std::sin(a) + yc * std::cos(a), r.w * d, r.h * d);
        text += line;
        for (int side = 1; side <= 4; ++side) {
            std::vector<std::pair<int, int>> on_side;  // (along, cell)
            for (int b = 1; b <= n; ++b) {
                int along = 0;
                if (b != c && shared_length(r, cells[static_cast<size_t>(b - 1)], side, &along) > 0)
                    on_side.emplace_back(along, b);
            }
            // Sorting on along puts the neighbour with the lower x or y first. With two levels a
            // side meets at most two cells, so the two slots suffice.
            std::sort(on_side.begin(), on_side.end());
            for (size_t e = 0; e < 2; ++e)
                text += " " + std::to_string(e < on_side.size() ? on_side[e].second : 0);
        }
        std::snprintf(line, sizeof line, " %.6f\n",
                      depth(static_cast<float>(xc), static_cast<float>(yc)));
        text += line;
    }
    return text;
}

void build_telescoping_grid(Model& m, int nxc, int nyc, float d,
                            const std::vector<std::pair<int, int>>& refined) {
    const std::vector<Rect> cells = two_level_cells(nxc, nyc, refined);
    const int n = static_cast<int>(cells.size());
    std::vector<std::vector<Face>> faces(static_cast<size_t>(n));
    // On each side, neighbours are collected in along order. A side with no neighbour gets one
    // ghost covering the whole side, and ghosts are appended after all active faces.
    for (int c = 1; c <= n; ++c) {
        const Rect& a = cells[static_cast<size_t>(c - 1)];
        std::vector<Face> active, ghosts;
        for (int side = 1; side <= 4; ++side) {
            std::vector<Face> on_side;
            int covered = 0;
            for (int b = 1; b <= n; ++b) {
                if (b == c) continue;
                int along = 0;
                const int len = shared_length(a, cells[static_cast<size_t>(b - 1)], side, &along);
                if (len > 0) {
                    on_side.push_back({b, side, along, len});
                    covered += len;
                }
            }
            std::sort(on_side.begin(), on_side.end(),
                      [](const Face& p, const Face& q) { return p.along < q.along; });
            for (const Face& f : on_side) active.push_back(f);
            const int side_len = (side == 1 || side == 3) ? a.w : a.h;
            if (covered == 0) ghosts.push_back({0, side, 0, side_len});
        }
        for (const Face& f : ghosts) active.push_back(f);
        // One face per side: the slots become the sides north, east, south, west, as the grid
        // reader stores them, so that slot k of a four-face cell is side k.
        if (active.size() == 4) {
            int per_side[5] = {0, 0, 0, 0, 0};
            for (const Face& f : active) ++per_side[f.side];
            if (per_side[1] == 1 && per_side[2] == 1 && per_side[3] == 1 && per_side[4] == 1)
                std::sort(active.begin(), active.end(),
                          [](const Face& p, const Face& q) { return p.side < q.side; });
        }
        faces[static_cast<size_t>(c - 1)] = active;
    }
    // The unit is d, so a fine cell is d metres and a coarse cell 2d.
    fill_grid(m, cells, d, faces);
}

}  // namespace zan::testing
