// Wetting and drying. A cell is wet when its total depth p/grav - zb exceeds the drying depth
// hmin; a wet cell only stays wet when it has at least two wet neighbours and belongs along each
// grid direction to a run of at least three wet cells, or to a run that fills the grid's water
// from end to end (a flume or channel one or two cells wide between the grid's sides or land),
// unless it holds more than 0.3 m or carries a river's water: such a cell stays wet while one of
// its active neighbours is wet. Cells
// that have just become wet take the mean velocity (damped by 1/1.25) and eddy viscosity of their
// wet neighbours. For the mixing-length model the distance of every active cell to the nearest dry
// cell is measured, less half the size of that dry cell (the distance to its face).
#include "flow/wet_dry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/console.h"
#include "base/free_format.h"
#include "flow/boundary_lists.h"
#include "flow/face_directions.h"
#include "run/model.h"

namespace zan {

namespace {

// Sum of the wet flags of the neighbours of cell c on one side.
int wet_on_side(const CellGrid& g, const Array1<int>& wet, int c, int side) {
    int sum = 0;
    for (int k = 1; k <= g.ncface(c); ++k) {
        const int n = g.nbcell(c, k);
        if (n >= 1 && g.face_side(c, k) == side) sum += wet(n);
    }
    return sum;
}

// True when active cell c has no active neighbour on `side`: the water of the grid ends there
// (the grid's side, a land cell, or an open boundary's ghost beyond it).
bool grid_ends_on_side(const CellGrid& g, int c, int side) {
    for (int k = 1; k <= g.ncface(c); ++k) {
        const int n = g.nbcell(c, k);
        if (n >= 1 && n <= g.NCELLS && g.face_side(c, k) == side) return false;
    }
    return true;
}

// True when the wet cells from c towards `side` run to the end of the grid's water within two
// cells: the grid ends beside c, or every active neighbour on that side is wet and the grid ends
// beyond it.
bool wet_to_grid_end(const CellGrid& g, const Array1<int>& wet, int c, int side) {
    if (grid_ends_on_side(g, c, side)) return true;
    for (int k = 1; k <= g.ncface(c); ++k) {
        const int n = g.nbcell(c, k);
        if (n < 1 || n > g.NCELLS || g.face_side(c, k) != side) continue;
        if (wet(n) != 1 || !grid_ends_on_side(g, n, side)) return false;
    }
    return true;
}

// A wet cell dries when it has fewer than two wet neighbours, no wet neighbour along one of the
// two grid directions, or, with a dry cell on one side, fewer than two wet cells in a row on the
// other: near[d] sums the wet flags of the neighbours on side d, far[d] those of the neighbours on
// side d of each of them. The rule is for strips of water narrower than the water around them
// could be: along a direction in which the cell's wet run reaches the end of the grid's water at
// both ends (a flume or channel one or two cells wide, between the grid's sides or land), the
// water fills all the grid has there, and that direction asks for nothing (nor does the count
// of wet neighbours then, which the other direction's test covers).
bool too_narrow_to_stay_wet(const CellGrid& g, const Array1<int>& wet, int c) {
    if (g.ncface(c) == 0) return true;
    int near[5] = {0, 0, 0, 0, 0};
    int far[5] = {0, 0, 0, 0, 0};
    for (int k = 1; k <= g.ncface(c); ++k) {
        const int n = g.nbcell(c, k);
        const int side = g.face_side(c, k);
        if (n < 1 || side < 1 || side > 4) continue;
        near[side] += wet(n);
        far[side] += wet_on_side(g, wet, n, side);
    }
    const bool narrow_ns = near[1] + near[3] == 0 || near[1] + far[3] == 0 || near[3] + far[1] == 0;
    const bool narrow_ew = near[2] + near[4] == 0 || near[2] + far[4] == 0 || near[4] + far[2] == 0;
    const bool isolated = near[1] + near[2] + near[3] + near[4] <= 1;
    if (!narrow_ns && !narrow_ew && !isolated) return false;
    // Only a cell the strip tests would dry looks for the end of the grid's water.
    const bool whole_ns = wet_to_grid_end(g, wet, c, 1) && wet_to_grid_end(g, wet, c, 3);
    const bool whole_ew = wet_to_grid_end(g, wet, c, 2) && wet_to_grid_end(g, wet, c, 4);
    if (isolated && !whole_ns && !whole_ew) return true;
    return (narrow_ns && !whole_ns) || (narrow_ew && !whole_ew);
}

// A wet cell with no wet active neighbour (ghosts do not count), or no faces at all: a pool
// cut off from the rest of the water.
bool has_no_wet_active_neighbour(const CellGrid& g, const Array1<int>& wet, int c) {
    for (int k = 1; k <= g.ncface(c); ++k) {
        const int n = g.nbcell(c, k);
        if (n >= 1 && n <= g.NCELLS && wet(n) == 1) return false;
    }
    return true;
}

// Depth above which a wet cell is kept out of the strip tests, m: a channel or creek of water
// this deep is not the thin edge of a front that the rule is for, however narrow it is.
constexpr float kStripRuleDepth = 0.3f;

// The passes of the strip rule over the active cells, in place (later cells of a pass see the
// cells dried before them). A cell deeper than kStripRuleDepth, or marked in keep (when given),
// dries only when none of its active neighbours is wet. One wet neighbour is enough to keep
// such a cell: the closed end of a channel one cell wide, or a cell beside a reach the rule has
// cut, exchanges its water through that face. (For the cells the strip tests take, a single wet
// neighbour lies along one grid direction only, and the test of both directions dries the cell.)
void dry_narrow_strips(Model& model, const std::vector<int>* keep) {
    const CellGrid& g = model.grid;
    Array1<int>& wet = model.flow.wetflag;
    for (int pass = 1; pass <= 4; ++pass) {
        for (int c = 1; c <= g.NCELLS; ++c) {
            // The tests change nothing for a cell that is already dry.
            if (wet(c) != 1) continue;
            const bool kept = (keep != nullptr && (*keep)[static_cast<size_t>(c)] != 0) ||
                              model.flow.h(c) > kStripRuleDepth;
            const bool dries =
                kept ? has_no_wet_active_neighbour(g, wet, c) : too_narrow_to_stay_wet(g, wet, c);
            if (dries) wet(c) = 0;
        }
    }
}

// The group path of river string k (1-based) as the card named it.
std::string river_string_path(const Model& model, int k) {
    const std::vector<std::string>& paths = model.bnd_strings.qdriver_path;
    return static_cast<size_t>(k) <= paths.size() ? paths[static_cast<size_t>(k - 1)] : "";
}

// Once per river string: a cell of it that holds more than the drying depth and is dried all
// the same (no wet active neighbour), whose share of the inflow does not enter while it is dry.
void warn_dried_river_cells(Model& model) {
    const BoundaryLists& b = model.bnd_lists;
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    const RunSettings& rs = model.settings;
    std::vector<char>& warned = model.river_channels.warned;
    if (static_cast<int>(warned.size()) < b.nriver) warned.assign(static_cast<size_t>(b.nriver), 0);
    for (int k = 1; k <= b.nriver; ++k) {
        if (warned[static_cast<size_t>(k - 1)] != 0) continue;
        for (int e = b.riv_ptr[static_cast<size_t>(k - 1)] + 1;
             e <= b.riv_ptr[static_cast<size_t>(k)]; ++e) {
            const int c = b.riv_cell(e);
            const float depth = f.p(c) / rs.grav - g.zb(c);
            if (f.wetflag(c) != 0 || !(depth > rs.hmin)) continue;
            warned[static_cast<size_t>(k - 1)] = 1;
            const bool cartesian = c <= g.cell_i.size() && c <= g.cell_j.size();
            write_console_and_log(
                {free_line(
                     "WARNING: Cell ", c, cartesian ? " (column " : "", cartesian ? g.cell_i(c) : 0,
                     cartesian ? ", row " : "", cartesian ? g.cell_j(c) : 0, cartesian ? ")" : "",
                     " of flux cell string No. ", k, " (", river_string_path(model, k), ") holds ",
                     depth, " m but is dried at ", model.clock.time / 3600.0f, " h: none of its"),
                 free_line("         neighbours in the grid is wet; its share of the river does "
                           "not enter while it is dry (warned once for the string)")});
            break;
        }
    }
}

}  // namespace

void mark_river_channels(Model& model, const std::vector<int>& by_depth) {
    const CellGrid& g = model.grid;
    const BoundaryLists& b = model.bnd_lists;
    const Array1<int>& wet = model.flow.wetflag;
    RiverChannelWork& w = model.river_channels;
    std::fill(w.carries.begin(), w.carries.end(), 0);
    size_t head = 0, tail = 0;
    for (int e = 1; e <= list_entries(b.riv_ptr); ++e) {
        const int c = b.riv_cell(e);
        if (by_depth[static_cast<size_t>(c)] != 1 || w.carries[static_cast<size_t>(c)] != 0)
            continue;
        w.carries[static_cast<size_t>(c)] = 1;
        w.queue[tail++] = c;
    }
    const size_t seeds = tail;
    while (head < tail) {
        const size_t at = head++;
        const int c = w.queue[at];
        // The water spreads from a river cell along the cells the rule dried, and along the
        // cells it left wet in a strip narrower than three cells (kept for their depth alone:
        // a deep reach of the channel, beyond which a shallower neck may still be cut). A cell
        // the rule left wet in wider water is marked but leads no further.
        if (at >= seeds && wet(c) == 1 && !too_narrow_to_stay_wet(g, wet, c)) continue;
        for (int k = 1; k <= g.ncface(c); ++k) {
            const int nb = g.nbcell(c, k);
            if (nb < 1 || nb > g.NCELLS || by_depth[static_cast<size_t>(nb)] != 1) continue;
            if (w.carries[static_cast<size_t>(nb)] != 0) continue;
            w.carries[static_cast<size_t>(nb)] = 1;
            w.queue[tail++] = nb;
        }
    }
}

namespace {

// Distance of cell c to dry cell j, less half the smaller size of j (the distance to its face).
inline float distance_to_dry(const CellGrid& g, int c, int j) {
    const float dx = g.x(c) - g.x(j);
    const float dy = g.y(c) - g.y(j);
    return std::sqrt(dx * dx + dy * dy) - 0.5f * std::min(g.cell_dx(j), g.cell_dy(j));
}

constexpr int kLeafSize = 8;

// Builds the subtree over items [lo, hi) and returns its node index.
int build_node(DryCellSearch& s, const CellGrid& g, int lo, int hi) {
    const int id = s.nnodes++;
    DryCellSearch::Node node;
    node.lo = lo;
    node.hi = hi;
    node.xmin = node.ymin = 1.0e30f;
    node.xmax = node.ymax = -1.0e30f;
    for (int i = lo; i < hi; ++i) {
        const int j = s.items[static_cast<size_t>(i)];
        node.xmin = std::min(node.xmin, g.x(j));
        node.xmax = std::max(node.xmax, g.x(j));
        node.ymin = std::min(node.ymin, g.y(j));
        node.ymax = std::max(node.ymax, g.y(j));
        node.halfmax = std::max(node.halfmax, 0.5f * std::min(g.cell_dx(j), g.cell_dy(j)));
    }
    if (hi - lo > kLeafSize) {
        const int mid = lo + (hi - lo) / 2;
        const bool along_x = node.xmax - node.xmin >= node.ymax - node.ymin;
        auto first = s.items.begin() + lo;
        std::nth_element(first, s.items.begin() + mid, s.items.begin() + hi,
                         [&](int a, int b) { return along_x ? g.x(a) < g.x(b) : g.y(a) < g.y(b); });
        node.left = build_node(s, g, lo, mid);
        node.right = build_node(s, g, mid, hi);
    }
    s.nodes[static_cast<size_t>(id)] = node;
    return id;
}

// Lower bound of the distance of point (x, y) to the node's cells, less their largest half-size.
inline float node_bound(const DryCellSearch::Node& n, float x, float y) {
    const float dx = std::max({n.xmin - x, 0.0f, x - n.xmax});
    const float dy = std::max({n.ymin - y, 0.0f, y - n.ymax});
    return std::sqrt(dx * dx + dy * dy) - n.halfmax;
}

}  // namespace

void compute_dry_distance(Model& model) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    DryCellSearch& s = model.dry_search;
    Array1<float>& dist = model.flow.dist_dry;
    const int n = g.NCELLSD;

    // Storage is sized on the first call (during the start-up) and reused afterwards.
    if (static_cast<int>(s.items.size()) < n) {
        s.items.assign(static_cast<size_t>(n), 0);
        s.nodes.assign(static_cast<size_t>(2 * (n / kLeafSize + 1) * 2 + 2), {});
        s.stack.assign(128, 0);
    }
    s.nitems = 0;
    for (int j = 1; j <= n; ++j) {
        if (f.wetflag(j) == 0) s.items[static_cast<size_t>(s.nitems++)] = j;
    }
    for (int c = 1; c <= g.NCELLS; ++c) dist(c) = 1.0e9f;
    if (s.nitems == 0) return;
    s.nnodes = 0;
    build_node(s, g, 0, s.nitems);

    for (int c = 1; c <= g.NCELLS; ++c) {
        const float xc = g.x(c);
        const float yc = g.y(c);
        float best = 1.0e9f;
        int top = 0;
        s.stack[static_cast<size_t>(top++)] = 0;
        while (top > 0) {
            const DryCellSearch::Node& node =
                s.nodes[static_cast<size_t>(s.stack[static_cast<size_t>(--top)])];
            const float bound = node_bound(node, xc, yc);
            // A small relative margin keeps the pruning conservative against rounding.
            if (bound - 1.0e-5f * (std::fabs(bound) + std::fabs(best) + node.halfmax) > best)
                continue;
            if (node.left < 0) {
                for (int i = node.lo; i < node.hi; ++i) {
                    const int j = s.items[static_cast<size_t>(i)];
                    if (j != c) best = std::min(best, distance_to_dry(g, c, j));
                }
                continue;
            }
            const DryCellSearch::Node& l = s.nodes[static_cast<size_t>(node.left)];
            const DryCellSearch::Node& r = s.nodes[static_cast<size_t>(node.right)];
            const bool left_first = node_bound(l, xc, yc) <= node_bound(r, xc, yc);
            // Push the farther child first so that the nearer one is searched first.
            s.stack[static_cast<size_t>(top++)] = left_first ? node.right : node.left;
            s.stack[static_cast<size_t>(top++)] = left_first ? node.left : node.right;
        }
        dist(c) = best;
    }
}

void update_wet_dry(Model& model) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    const RunSettings& rs = model.settings;
    const BoundaryLists& bl = model.bnd_lists;
    const float hmin = rs.hmin;

    // 1. Depth and wet flag from the water level.
    for (int c = 1; c <= g.NCELLSD; ++c) {
        const float d = f.p(c) / rs.grav - g.zb(c);
        if (d <= hmin) {
            f.h(c) = hmin;
            f.wetflag(c) = 0;
        } else {
            f.h(c) = d;
            f.wetflag(c) = 1;
        }
    }

    // 2. Ghost cells behind land faces are dry.
    for (int k = 1; k <= bl.nland; ++k) {
        f.wetflag(g.nbcell(bl.land_cell(k), bl.land_face(k))) = 0;
    }

    // 3. Isolated cells and strips narrower than three cells dry, in place, four passes.
    if (bl.nriver > 0) {
        RiverChannelWork& w = model.river_channels;
        const size_t n = static_cast<size_t>(g.NCELLSD) + 1;
        if (w.carries.size() < n) {
            w.carries.assign(n, 0);
            w.queue.assign(n, 0);
            w.by_depth.assign(n, 0);
        }
        for (int c = 1; c <= g.NCELLSD; ++c) w.by_depth[static_cast<size_t>(c)] = f.wetflag(c);
    }
    dry_narrow_strips(model, nullptr);
    // A river must enter: where the rule has dried a cell that carries a river's water (a cell
    // of the string, or one joined to it through cells the rule dried or kept in a strip
    // narrower than three cells, up to water wide enough to keep), the passes run again from the
    // wet flags by depth with those cells drying only when no active neighbour is wet, so that a
    // narrow channel keeps its water until the tide or the river itself lets it fall dry.
    // Elsewhere, and where no such cell was dried, the rule stands.
    const bool rivers = bl.nriver > 0;
    if (rivers) {
        RiverChannelWork& w = model.river_channels;
        mark_river_channels(model, w.by_depth);
        bool cut = false;
        for (int c = 1; c <= g.NCELLS && !cut; ++c)
            cut = w.carries[static_cast<size_t>(c)] != 0 && f.wetflag(c) == 0;
        if (cut) {
            for (int c = 1; c <= g.NCELLSD; ++c) f.wetflag(c) = w.by_depth[static_cast<size_t>(c)];
            dry_narrow_strips(model, &w.carries);
        }
    }
    if (rivers) warn_dried_river_cells(model);

    // 4. Wet cells with two or more dry neighbours.
    for (int c = 1; c <= g.NCELLS; ++c) {
        int dry = 0;
        for (int k = 1; k <= g.ncface(c); ++k) {
            const int n = g.nbcell(c, k);
            if (n >= 1 && f.wetflag(n) == 0) ++dry;
        }
        f.iwet2dry(c) = (f.wetflag(c) == 1 && dry >= 2) ? 1 : 0;
    }

    // 5. Newly wet cells: neighbour sums over every neighbour, divided by the wet ones.
    for (int pass = 1; pass <= 5; ++pass) {
        for (int c = 1; c <= g.NCELLS; ++c) {
            if (f.wetflag(c) != 1 || f.wetflag_old(c) != 0) continue;
            float su = 0.0f, sv = 0.0f, svis = 0.0f;
            int nwet = 0;
            for (int k = 1; k <= g.ncface(c); ++k) {
                const int n = g.nbcell(c, k);
                if (n < 1) continue;
                su += f.u(n);
                sv += f.v(n);
                svis += f.vis(n);
                nwet += f.wetflag(n);
            }
            const float div = static_cast<float>(nwet) + rs.eps;
            f.u(c) = su / div / 1.25f;
            f.v(c) = sv / div / 1.25f;
            f.vis(c) = svis / div;
        }
    }

    // 6. Face factor of the surface stresses.
    f.wetfac.fill(1.0f);

    // 7. Distance to the nearest dry cell for the mixing-length model.
    if (rs.turbul == TurbulenceModel::mixing_length) compute_dry_distance(model);
}

void record_held_water(Model& model) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    const float grav = model.settings.grav;
    for (int c = 1; c <= g.NCELLS; ++c) {
        if (f.wetflag(c) == 1) f.h_held(c) = f.p(c) / grav - g.zb(c);
    }
}

void start_held_water(Model& model) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    const float grav = model.settings.grav;
    for (int c = 1; c <= g.NCELLS; ++c) f.h_held(c) = std::max(0.0f, f.p(c) / grav - g.zb(c));
}

namespace {

// Level p of cell c on its bed, raised by the smallest steps needed for p/grav - zb >= 0.
float level_on_bed(const Model& model, int c) {
    const float grav = model.settings.grav;
    const float zb = model.grid.zb(c);
    float p = grav * zb;
    while (p / grav - zb < 0.0f) p = std::nextafter(p, 1.0e30f);
    return p;
}

}  // namespace

void limit_outflow_to_held_water(Model& model) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    const RunSettings& rs = model.settings;
    const float dt = model.clock.dtime;
    for (int pass = 1; pass <= 10; ++pass) {
        bool cut = false;
        for (int i = 1; i <= g.NCELLS; ++i) {
            if (f.wetflag(i) != 1) continue;
            const float depth = f.p(i) / rs.grav - g.zb(i);
            if (!(depth < 0.0f)) continue;
            float out = 0.0f;
            for (int k = 1; k <= g.ncface(i); ++k) {
                const float q =
                    kSideSign[static_cast<size_t>(side_index(g.face_side(i, k)))] * f.flux(i, k);
                if (q > 0.0f) out += q;
            }
            if (!(out > 0.0f)) continue;
            // Fraction of every outgoing flux that the cell does not hold.
            const float r = std::min(1.0f, -depth * g.area(i) / (dt * out));
            for (int k = 1; k <= g.ncface(i); ++k) {
                const float sign = kSideSign[static_cast<size_t>(side_index(g.face_side(i, k)))];
                const float q = sign * f.flux(i, k);
                if (!(q > 0.0f)) continue;
                const float dq = r * q;
                f.flux(i, k) -= sign * dq;
                const int n = g.nbcell(i, k);
                if (n < 1 || n > g.NCELLS) continue;  // a boundary: the water leaves the grid
                const int back = g.idjface(i, k);
                if (back >= 1) f.flux(n, back) = f.flux(i, k);
                f.p(n) -= rs.grav * dq * dt / g.area(n);
                f.h(n) = std::max(rs.hmin, f.p(n) / rs.grav - g.zb(n));
            }
            // With every outflow cut, continuity would leave the cell at least as deep as it
            // started; a remaining deficit is the solver's residual, and the cell ends empty.
            f.p(i) = level_on_bed(model, i);
            f.h(i) = std::max(rs.hmin, f.p(i) / rs.grav - g.zb(i));
            cut = true;
        }
        if (!cut) break;
    }
}

}  // namespace zan
