// Small Cartesian flow grids for the flow tests.
#include "flow/flow_fixture.h"

#include <algorithm>
#include <cmath>

#include "run/card_file.h"

namespace zan::testing {

void set_run_constants(Model& m) {
    // The settings of a card file without cards, then a flow-only run with Gauss-Seidel sweeps
    // and no under-relaxation.
    set_card_defaults(m);
    m.run.run_mode = RunMode::flow_only;
    m.run.card_mode = true;
    m.clock.dtime = 60.0f;
    m.sys.nsolv = MatrixSolver::gauss_seidel;
    for (float& r : m.sys.relax) r = 1.0f;
    for (int& n : m.sys.nsweep) n = 20;
}

void build_test_grid(Model& m, int ni, int nj, std::vector<float> dx, std::vector<float> dy,
                     float zb) {
    // A single width is copied to every column or row.
    if (dx.size() == 1) dx.assign(static_cast<size_t>(ni), dx[0]);
    if (dy.size() == 1) dy.assign(static_cast<size_t>(nj), dy[0]);
    CellGrid& g = m.grid;
    g.ncoords_i = ni;
    g.ncoords_j = nj;
    g.NCELLS = ni * nj;
    int nghost = 0;
    for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i) nghost += (j == nj) + (i == ni) + (j == 1) + (i == 1);
    g.NCELLSD = g.NCELLS + nghost;
    // Allocation sizes the arrays from NCELLSD, so the ghost count must be set first.
    allocate_cell_arrays(g, m.flow, m.sys, m.wave_cells);

    std::vector<float> xc(static_cast<size_t>(ni) + 1), yc(static_cast<size_t>(nj) + 1);
    float edge = 0.0f;
    for (int i = 1; i <= ni; ++i) {
        // Each centre sits half a width past the running edge: widths of 10 and 10 give centres at
        // 5 and 15.
        xc[static_cast<size_t>(i)] = edge + 0.5f * dx[static_cast<size_t>(i - 1)];
        edge += dx[static_cast<size_t>(i - 1)];
    }
    edge = 0.0f;
    for (int j = 1; j <= nj; ++j) {
        yc[static_cast<size_t>(j)] = edge + 0.5f * dy[static_cast<size_t>(j - 1)];
        edge += dy[static_cast<size_t>(j - 1)];
    }
    g.cell_i.resize(g.NCELLS, 0);
    g.cell_j.resize(g.NCELLS, 0);
    g.simple_cells.resize(g.NCELLS, 0);
    g.nsimple = g.NCELLS;
    g.njoint = 0;
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            // Ids are row-major: with ni = 3, cell (2, 3) is id 8.
            const int c = (j - 1) * ni + i;
            g.cell_i(c) = i;
            g.cell_j(c) = j;
            g.simple_cells(c) = c;
            g.x(c) = xc[static_cast<size_t>(i)];
            g.y(c) = yc[static_cast<size_t>(j)];
            g.cell_dx(c) = dx[static_cast<size_t>(i - 1)];
            g.cell_dy(c) = dy[static_cast<size_t>(j - 1)];
            g.zb(c) = zb;
            g.cmann(c) = 0.02f;
            g.ncface(c) = 4;
        }
    }
    // Neighbours and ghosts.
    int next_ghost = g.NCELLS;
    std::vector<int> land_c, land_k;
    for (int c = 1; c <= g.NCELLS; ++c) {
        const int i = g.cell_i(c);
        const int j = g.cell_j(c);
        // The slot offsets are: 1 is +j, 2 is +i, 3 is -j and 4 is -i.
        const int di[5] = {0, 0, 1, 0, -1};
        const int dj[5] = {0, 1, 0, -1, 0};
        for (int k = 1; k <= 4; ++k) {
            const int ii = i + di[k];
            const int jj = j + dj[k];
            g.face_side(c, k) = k;
            if (ii >= 1 && ii <= ni && jj >= 1 && jj <= nj) {
                g.nbcell(c, k) = (jj - 1) * ni + ii;
            } else {
                // Ghosts are numbered after the real cells, in the order their outer faces are
                // met.
                const int gh = ++next_ghost;
                g.nbcell(c, k) = gh;
                g.x(gh) = g.x(c) + static_cast<float>(di[k]) * g.cell_dx(c);
                g.y(gh) = g.y(c) + static_cast<float>(dj[k]) * g.cell_dy(c);
                g.cell_dx(gh) = g.cell_dx(c);
                g.cell_dy(gh) = g.cell_dy(c);
                g.zb(gh) = g.zb(c);
                g.cmann(gh) = g.cmann(c);
                g.area(gh) = g.cell_dx(gh) * g.cell_dy(gh);
                g.ncface(gh) = 1;
                g.nbcell(gh, 1) = c;
                // (k + 1) % 4 + 1 maps each slot to the opposite one: 1 to 3, 2 to 4, 3 to 1 and 4
                // to 2.
                g.face_side(gh, 1) = (k + 1) % 4 + 1;
                g.idjface(gh, 1) = k;
                // Every outer face is recorded as land; tests that need river faces set up their
                // own lists.
                land_c.push_back(c);
                land_k.push_back(k);
            }
        }
    }
    // Face geometry.
    for (int c = 1; c <= g.NCELLS; ++c) {
        g.area(c) = g.cell_dx(c) * g.cell_dy(c);
        for (int k = 1; k <= 4; ++k) {
            const int n = g.nbcell(c, k);
            const bool ns = k == 1 || k == 3;
            const float own = ns ? g.cell_dy(c) : g.cell_dx(c);
            const float other = ns ? g.cell_dy(n) : g.cell_dx(n);
            g.ds(c, k) = ns ? g.cell_dx(c) : g.cell_dy(c);
            // With equal widths of 10, fx is 0.5, dist_nb is 10 and dgeo is ds / 10 = 1.
            g.fx(c, k) = own / (own + other);
            g.dist_nb(c, k) = 0.5f * (own + other);
            g.dgeo(c, k) = g.ds(c, k) / g.dist_nb(c, k);
            g.dgeo_w(c, k) = g.dgeo(c, k);
            g.idjface(c, k) = (k + 1) % 4 + 1;
            // The ghost's single face copies the geometry of the face it shares, with an even 0.5
            // weight.
            if (n > g.NCELLS) {
                g.ds(n, 1) = g.ds(c, k);
                g.fx(n, 1) = 0.5f;
                g.dist_nb(n, 1) = g.dist_nb(c, k);
                g.dgeo(n, 1) = g.dgeo(c, k);
                g.dgeo_w(n, 1) = g.dgeo(c, k);
            }
        }
    }
    BoundaryLists& bl = m.bnd_lists;
    bl.nland = static_cast<int>(land_c.size());
    bl.land_cell.resize(bl.nland, 0);
    bl.land_face.resize(bl.nland, 0);
    bl.land_side.resize(bl.nland, 0);
    for (int e = 1; e <= bl.nland; ++e) {
        bl.land_cell(e) = land_c[static_cast<size_t>(e - 1)];
        bl.land_face(e) = land_k[static_cast<size_t>(e - 1)];
        bl.land_side(e) = land_k[static_cast<size_t>(e - 1)];
    }
    // A single leading 0 in each pointer array means there are no river, water-level or
    // cross-shore strings.
    bl.riv_ptr.assign(1, 0);
    bl.wse_ptr.assign(1, 0);
    bl.xsh_ptr.assign(1, 0);
    m.flow.p.fill(0.0f);
    m.flow.h.fill(0.0f);
    for (int c = 1; c <= g.NCELLSD; ++c) {
        const float d = m.flow.p(c) / m.settings.grav - g.zb(c);
        // With p at 0, the depth is -zb floored at hmin, so a bed at -1 gives 1 m.
        m.flow.h(c) = std::max(m.settings.hmin, d);
    }
}

void set_level(Model& m, float z) {
    // Only the pressure changes here; the depths are not recomputed.
    for (int c = 1; c <= m.grid.NCELLSD; ++c) m.flow.p(c) = m.settings.grav * z;
}

}  // namespace zan::testing
