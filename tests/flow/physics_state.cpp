// Small hand-built flow states for the unit tests.
#include "flow/physics_state.h"

#include <vector>

#include "run/card_file.h"
#include "support/cell_grid_builders.h"

namespace zan::testing {

// The four overrides come after set_card_defaults, so they hold whatever defaults it sets; the 60
// s step and a ramp of 1 are what a hand-built state steps with.
void set_physics_constants(Model& m) {
    // The settings of a card file without cards, in a flow-only card-mode run.
    set_card_defaults(m);
    m.run.run_mode = RunMode::flow_only;
    m.run.card_mode = true;
    m.clock.dtime = 60.0f;
    m.clock.ramp = 1.0f;
}

namespace {

// Still water of the given depth on a grid already built, with every ghost face a land entry.
void fill_still_water(Model& m, float depth) {
    CellGrid& g = m.grid;
    FlowState& f = m.flow;
    // The loop runs to NCELLSD, so ghost cells get the same bed, roughness, depth and viscosity as
    // real cells; only their wet flag differs.
    for (int c = 1; c <= g.NCELLSD; ++c) {
        g.zb(c) = -depth;
        g.cmann(c) = 0.025f;
        f.h(c) = depth;
        f.h_old(c) = depth;
        f.wetflag(c) = c <= g.NCELLS ? 1 : 0;
        f.vis(c) = m.settings.viscos;
    }
    BoundaryLists& b = m.bnd_lists;
    std::vector<int> cells, faces;
    // A face whose neighbour number exceeds NCELLS opens onto a ghost. Each such face becomes one
    // land entry, in cell order and then face order.
    for (int c = 1; c <= g.NCELLS; ++c) {
        for (int k = 1; k <= g.ncface(c); ++k) {
            if (g.nbcell(c, k) > g.NCELLS) {
                cells.push_back(c);
                faces.push_back(k);
            }
        }
    }
    b.nland = static_cast<int>(cells.size());
    b.land_cell.resize(b.nland, 0);
    b.land_face.resize(b.nland, 0);
    b.land_side.resize(b.nland, 0);
    for (int e = 1; e <= b.nland; ++e) {
        b.land_cell(e) = cells[static_cast<size_t>(e - 1)];
        b.land_face(e) = faces[static_cast<size_t>(e - 1)];
        // The side is stored as the face number, so make_edge_string can take all entries of one
        // face direction and reach their ghosts through nbcell(c, side).
        b.land_side(e) = faces[static_cast<size_t>(e - 1)];
    }
    // Each pointer list starts at 0 and gets one end count per string, so string s holds entries
    // ptr[s-1]+1 to ptr[s]; here there are no strings.
    b.riv_ptr = {0};
    b.wse_ptr = {0};
    b.xsh_ptr = {0};
    // Face depths and viscosities as the eddy viscosity leaves them in still water.
    for (int c = 1; c <= g.NCELLS; ++c)
        for (int k = 1; k <= g.ncface(c); ++k) {
            f.hface(c, k) = depth;
            f.visface(c, k) = m.settings.viscos;
        }
}

}  // namespace

void build_still_basin(Model& m, int nx, int ny, float dx, float dy, float depth) {
    // Constants come first because fill_still_water reads settings.viscos, which set_card_defaults
    // provides.
    set_physics_constants(m);
    build_uniform_grid(m, nx, ny, dx, dy);
    fill_still_water(m, depth);
}

void build_still_telescoping_basin(Model& m, int nxc, int nyc, float d,
                                   const std::vector<std::pair<int, int>>& refined, float depth) {
    set_physics_constants(m);
    build_telescoping_grid(m, nxc, nyc, d, refined);
    fill_still_water(m, depth);
}

namespace {

// Copies the whole store, pushes one value and assigns it back, so each append costs the length of
// the array.
void append(Array1<int>& a, int value) {
    std::vector<int> v(a.store);
    v.push_back(value);
    a.store = v;
}
void append(Array1<float>& a, float value) {
    std::vector<float> v(a.store);
    v.push_back(value);
    a.store = v;
}

}  // namespace

// Moves every land entry on face `side` into one new open string. The kind 'R' makes a river of
// zero discharge and flags its ghosts, 'W' makes a level string held at eta with type 1, and any
// other character makes a cross-shore string with zero level and velocity.
void make_edge_string(Model& m, int side, char kind, float eta) {
    BoundaryLists& b = m.bnd_lists;
    BoundarySeries& bs = m.bnd_series;
    CellGrid& g = m.grid;
    Array1<int> lc, lf, ls;
    std::vector<int> cells;
    for (int e = 1; e <= b.nland; ++e) {
        if (b.land_side(e) == side) {
            cells.push_back(b.land_cell(e));
            continue;
        }
        append(lc, b.land_cell(e));
        append(lf, b.land_face(e));
        append(ls, b.land_side(e));
    }
    b.land_cell = lc;
    b.land_face = lf;
    b.land_side = ls;
    // If no entry lies on `side`, the land lists stay as they were and an empty string is still
    // appended.
    b.nland = lc.size();
    // The ghosts behind the opened faces turn wet.
    for (int c : cells) m.flow.wetflag(g.nbcell(c, side)) = 1;
    switch (kind) {
        case 'R':
            for (int c : cells) {
                append(b.riv_cell, c);
                append(b.riv_face, side);
                append(b.riv_side, side);
                g.iriv_ghost(g.nbcell(c, side)) = 1;
            }
            b.nriver += 1;
            b.riv_ptr.push_back(b.riv_cell.size());
            append(bs.riv_q, 0.0f);
            break;
        case 'W':
            for (int c : cells) {
                append(b.wse_cell, c);
                append(b.wse_face, side);
                append(b.wse_side, side);
            }
            b.nwse += 1;
            b.wse_ptr.push_back(b.wse_cell.size());
            append(bs.wse_eta, eta);
            append(bs.wse_type, 1);
            break;
        default:
            for (int c : cells) {
                append(b.xsh_cell, c);
                append(b.xsh_face, side);
                append(b.xsh_side, side);
                append(b.xsh_eta, 0.0f);
                append(b.xsh_u, 0.0f);
                append(b.xsh_v, 0.0f);
            }
            b.nxsh += 1;
            b.xsh_ptr.push_back(b.xsh_cell.size());
            append(b.xsh_wse, 1);
            append(b.xsh_wse_entry, 1);
            break;
    }
}

// Least-squares slope of y against x. For x = {0, 1, 2} and y = {1, 3, 5}: (3·13 − 3·9) / (3·5 −
// 3²) = 12 / 6 = 2. If x has fewer than two distinct values, the denominator is zero.
double fitted_slope(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t k = 0; k < x.size(); ++k) {
        sx += x[k];
        sy += y[k];
        sxx += x[k] * x[k];
        sxy += x[k] * y[k];
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

}  // namespace zan::testing
