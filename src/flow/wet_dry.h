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

// Work storage of the river channels of the narrow-strip rule, sized on the first call: the
// cells that carry a river's water (1) and the queue of their search; per river string whether
// the rule has dried one of its cells yet (warned once per string).
struct RiverChannelWork {
    std::vector<int> carries;   // (NCELLSD + 1), by cell number
    std::vector<int> by_depth;  // (NCELLSD + 1) the wet flags by depth, before the strip rule
    std::vector<int> queue;
    std::vector<char> warned;  // (nriver)
};

// Depth h := max(hmin, p/grav - zb) and wet flag of every cell; land ghosts dry; isolated wet
// cells (fewer than two wet neighbours) dried, and wet strips narrower than three cells dried
// where their cells hold 0.3 m or less (four passes); a strip that fills the grid's water across
// its width (a flume or channel grid one or two cells wide, between the grid's sides or land
// cells) is not narrow in that direction and keeps its water down to hmin. A cell holding more
// than 0.3 m, anywhere,
// dries only by depth or when none of its active neighbours is wet, so a tidal creek one or two
// cells wide, or a flume one cell wide closed at its ends, stays wet while it holds more than
// 0.3 m, and a creek is dried with its strip once it holds less. The cells of a river string and
// the narrow channel that carries its water also dry only when no active neighbour is wet, at
// any depth above hmin (a river cell the rule dries while it holds water is warned of, once per
// string); iwet2dry marks;
// velocity and eddy viscosity of newly wet cells from their neighbours (five passes); wetfac := 1;
// with the mixing-length model the distance dist_dry (m) of every active cell to the nearest dry
// cell. Reads p, zb, grav, hmin, eps, turbul, the grid and connectivity, land and river entries,
// wetflag_old; writes h, wetflag, iwet2dry, u, v, vis (newly wet cells), wetfac, dist_dry.
// Callers: the start-up, every time step, and the restore after a time-step reduction.
void update_wet_dry(Model& model);

// carries(c) := 1 for the active cells that carry the water of a river string: its own cells
// wet by their depth, and every cell wet by its depth (by_depth) that joins them through cells
// the strip rule dried or kept in a strip narrower than three cells (wetflag after the rule; a
// reach kept for its depth alone, so that a shallower neck beyond it is found): the channel from
// the river to water wide enough to keep, whose first cells are marked too. Called by
// update_wet_dry.
void mark_river_channels(Model& model, const std::vector<int>& by_depth);

// h_held of every cell wet in the step just computed := its depth p/grav - zb (dry cells keep
// theirs: no water passes their faces). Called at the end of every step, before the new level
// becomes the old.
void record_held_water(Model& model);

// Water a cell holds at the start of the run, max(0, p/grav - zb), for every active cell. Called
// by the start-up once the initial level is set.
void start_held_water(Model& model);

// Where a wet cell would end the step below its bed (the face depth toward a deeper neighbour
// lets a shallow cell give more than it holds), its outflow is cut, each outgoing face in
// proportion, so that the cell ends empty: depth 0, the level on its bed. The water not given
// is taken back from the active cells that would have received it (their levels fall by it),
// so the volume stays balanced; the passes repeat while a cut empties a further cell. Cells
// that end the step at or above their bed are not touched. Reads and writes flux, p, h; reads
// wetflag, the grid, grav, hmin, dtime. Called by the time loop after the outer iterations.
void limit_outflow_to_held_water(Model& model);

// dist_dry(c) of every active cell: min over dry cells j != c (ghosts included) of
// |x_c - x_j| - 0.5 min(dx_j, dy_j), 1.0e9 when there is none. Called by update_wet_dry.
void compute_dry_distance(Model& model);

}  // namespace zan
