// Wetting and drying: which cells take part in the flow computation.
#pragma once

#include <vector>

namespace zan {

struct Model;

// Search structure over the dry cells for the distance to the nearest dry cell: a k-d tree
// rebuilt at every call inside storage sized once to NCELLSD (nothing is allocated per step).
struct DryCellSearch {
    struct Node {
        int lo = 0, hi = 0;         // range of items [lo, hi)
        int left = -1, right = -1;  // children, -1 for a leaf
        float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        float halfmax = 0;  // largest half-size 0.5 min(dx, dy) of the node's cells
    };
    std::vector<int> items;  // dry cells, permuted into tree order
    std::vector<Node> nodes;
    std::vector<int> stack;
    int nitems = 0;
    int nnodes = 0;
};

// Depth h := max(hmin, p/grav - zb) and wet flag of every cell; land ghosts dry; isolated wet
// cells and wet strips narrower than three cells dried (four passes); iwet2dry marks; velocity
// and eddy viscosity of newly wet cells from their neighbours (five passes); wetfac := 1; with
// the mixing-length model the distance dist_dry (m) of every active cell to the nearest dry cell.
// Reads p, zb, grav, hmin, eps, turbul, the grid and connectivity, land entries, wetflag_old;
// writes h, wetflag, iwet2dry, u, v, vis (newly wet cells), wetfac, dist_dry.
// Callers: the start-up, every time step, and the restore after a time-step reduction.
void update_wet_dry(Model& model);

// dist_dry(c) of every active cell: min over dry cells j != c (ghosts included) of
// |x_c - x_j| - 0.5 min(dx_j, dy_j), 1.0e9 when there is none. Called by update_wet_dry.
void compute_dry_distance(Model& model);

}  // namespace zan
