// Face fluxes and their correction.
//
// The velocity correction of the SIMPLEC scheme: the pressure-correction force on a cell divided
// by ap (1 - sum acoef/ap),
//   u' = d h dy (pp_W - pp_E) / (1 - sum_u),   v' = d h dx (pp_S - pp_N) / (1 - sum_v),
// and the face flux correction acoef (pp(nb) - pp(i)) with the face coefficients of the
// pressure-correction equation. Cell-centre velocities come back from the fluxes as the mean
// of the two faces' discharge per width over the face depth.
//
// At a cell on a water-level boundary the ghost continues the cell's discharge per width,
// h u, through the boundary face. The velocity normal to that face divides each face's
// discharge by the larger of the face depth and the boundary face's depth: over a bed that
// deepens towards the sea the inner face is shallower, and its velocity, carried to the deeper
// boundary, would send out (h_b / h_f + 1) / 2 times the discharge the cell receives, a gain at
// every step that grows a current of its own along a staircase boundary, whose cells touch the
// sea on two sides and each other only through the row inside.
//
//              N (slot 1)
//        W (4)    i    E (2)        simple cell: slots 1..4 are the sides; its south face is
//              S (3)                slot 1 of S, its west face slot 2 of W
#include "flow/face_fluxes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "flow/bed_shear.h"
#include "flow/face_values.h"
#include "run/model.h"

namespace zan {

namespace {

constexpr float kCoriolisThreshold = 1.0e-6f;

bool coriolis_absent(const Model& model) {
    return std::fabs(model.settings.fcoriolis) <= kCoriolisThreshold;
}

// Flux of the face f of cell c toward its boundary ghost from the ghost's velocity.
void set_ghost_face_flux(Model& model, int c, int f) {
    model.flow.flux(c, f) = ghost_face_flux(model.grid, model.flow, c, f);
}

// Value of pp at the face of cell i across slot k: pp(i) toward a dry neighbour, otherwise
// interpolated or, toward a river ghost, extrapolated from the inside.
float face_correction(const Model& model, int i, int k, bool simple) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    if (f.wetflag(g.nbcell(i, k)) != 1) return f.pp(i);
    return face_value_toward_wet(g, f.pp, i, k, simple);
}

// Adds acoef (pp(nb) - pp(i)) to the flux of face slot k of cell i and its neighbour's slot.
void correct_face_flux(Model& model, int i, int k) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    const int n = g.nbcell(i, k);
    f.flux(i, k) += (f.pp(n) - f.pp(i)) * model.sys.acoef(i, k);
    const int mirror = g.idjface(i, k);
    if (mirror >= 1) f.flux(n, mirror) = f.flux(i, k);
}

void correct_simple_cells(Model& model) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    for (int n = 1; n <= g.nsimple; ++n) {
        const int i = g.simple_cells(n);
        const float pn = face_correction(model, i, 1, true);
        const float pe = face_correction(model, i, 2, true);
        const float ps = face_correction(model, i, 3, true);
        const float pw = face_correction(model, i, 4, true);
        const float wet = static_cast<float>(f.wetflag(i));
        f.u(i) += f.dapu(i) * f.h(i) * g.cell_dy(i) * (pw - pe) * wet / (1.0f - f.dsumu(i));
        f.v(i) += f.dapv(i) * f.h(i) * g.cell_dx(i) * (ps - pn) * wet / (1.0f - f.dsumv(i));
        correct_face_flux(model, i, 3);
        correct_face_flux(model, i, 4);
    }
}

void correct_joint_cells(Model& model) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    for (int n = 1; n <= g.njoint; ++n) {
        const int i = g.joint_cells(n);
        const int nf = g.ncface(i);
        float west = 0.0f, east = 0.0f, south = 0.0f, north = 0.0f;
        for (int k = 1; k <= nf; ++k) {
            const float pk = face_correction(model, i, k, false) * g.ds(i, k);
            switch (g.face_side(i, k)) {
                case 1:
                    north += pk;
                    break;
                case 2:
                    east += pk;
                    break;
                case 3:
                    south += pk;
                    break;
                case 4:
                    west += pk;
                    break;
                default:
                    break;
            }
        }
        const float wet = static_cast<float>(f.wetflag(i));
        f.u(i) += f.h(i) * f.dapu(i) * (west - east) * wet / (1.0f - f.dsumu(i));
        f.v(i) += f.h(i) * f.dapv(i) * (south - north) * wet / (1.0f - f.dsumv(i));
        for (int k = 1; k <= nf; ++k) {
            const int side = g.face_side(i, k);
            if (side == 3 || side == 4) correct_face_flux(model, i, k);
        }
    }
}

// Mean of flux / (max(hface, hb) ds) over the faces of one side of cell i.
float mean_face_velocity_at_least(const Model& model, int i, int side, float hb) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    float sum = 0.0f;
    int count = 0;
    for (int k = 1; k <= g.ncface(i); ++k) {
        if (g.face_side(i, k) != side) continue;
        sum += f.flux(i, k) / (std::max(f.hface(i, k), hb) * g.ds(i, k));
        ++count;
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

// The velocity of water-level boundary cell c normal to its boundary face fb, with the face
// depth of every face on that axis taken at least as deep as the boundary face's, hb:
//
//      inner face  hf < hb         boundary face hb          u = (F_in / max(hf, hb)
//   ------|------------- c -------------|- - - ghost             + F_b / hb) / (2 dy)
//
// Where no face on the axis is shallower than hb the mean of the cell-velocity pass stands
// unchanged. Reads flux, hface, ds, face_side; writes u or v of c.
void limit_boundary_normal_velocity(Model& model, int c, int fb) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    const int side = g.face_side(c, fb);
    if (side < 1 || side > 4) return;
    const bool along_x = side % 2 == 0;  // an east or west face: the u component
    const int plus = along_x ? 2 : 1;
    const int minus = along_x ? 4 : 3;
    const float hb = f.hface(c, fb);
    const int nf = g.ncface(c);
    bool shallower = false;
    bool side_order = nf == 4;
    for (int k = 1; k <= nf; ++k) {
        const int s = g.face_side(c, k);
        if ((s == plus || s == minus) && f.hface(c, k) < hb) shallower = true;
        if (s != k) side_order = false;
    }
    if (!shallower) return;
    float vel = 0.0f;
    if (side_order) {
        const float size = along_x ? g.cell_dy(c) : g.cell_dx(c);
        vel = 0.5f *
              (f.flux(c, plus) / std::max(f.hface(c, plus), hb) +
               f.flux(c, minus) / std::max(f.hface(c, minus), hb)) /
              size;
    } else {
        vel = 0.5f * (mean_face_velocity_at_least(model, c, plus, hb) +
                      mean_face_velocity_at_least(model, c, minus, hb));
    }
    (along_x ? f.u : f.v)(c) = vel;
}

// Mean of flux / (hface ds) over the faces of one side of a joint cell: the face depths as they
// are, no floor under them.
float mean_face_velocity(const Model& model, int i, int side) {
    return mean_face_velocity_at_least(model, i, side, -std::numeric_limits<float>::infinity());
}

}  // namespace

void set_boundary_face_fluxes(Model& model) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    const BoundaryLists& b = model.bnd_lists;
    for (int i = 1; i <= g.NCELLS; ++i) {
        const int nf = g.ncface(i);
        if (f.wetflag(i) == 0) {
            for (int k = 1; k <= nf; ++k) f.flux(i, k) = 0.0f;
            continue;
        }
        for (int k = 1; k <= nf; ++k) {
            if (f.wetflag(g.nbcell(i, k)) == 0) f.flux(i, k) = 0.0f;
        }
    }
    for (int e = 1; e <= b.nland; ++e) f.flux(b.land_cell(e), b.land_face(e)) = 0.0f;
    for (int e = 1; e <= list_entries(b.riv_ptr); ++e)
        set_ghost_face_flux(model, b.riv_cell(e), b.riv_face(e));
    for (int e = 1; e <= list_entries(b.wse_ptr); ++e)
        set_ghost_face_flux(model, b.wse_cell(e), b.wse_face(e));
    for (int e = 1; e <= list_entries(b.xsh_ptr); ++e)
        set_ghost_face_flux(model, b.xsh_cell(e), b.xsh_face(e));
}

void compute_face_fluxes(Model& model) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    for (int i = 1; i <= g.NCELLS; ++i) {
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int side = g.face_side(i, k);
            if (side != 3 && side != 4) continue;
            const Array1<float>& q = side == 3 ? f.v : f.u;
            const int n = g.nbcell(i, k);
            const float fx = g.fx(i, k);
            f.flux(i, k) = (f.h(n) * fx * q(n) + f.h(i) * q(i) * (1.0f - fx)) * g.ds(i, k);
            const int mirror = g.idjface(i, k);
            if (mirror >= 1) f.flux(n, mirror) = f.flux(i, k);
        }
    }
    set_boundary_face_fluxes(model);
}

void correct_velocity_and_pressure(Model& model) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    const BoundaryLists& b = model.bnd_lists;
    const RunSettings& s = model.settings;
    const int nd = g.NCELLSD;
    const bool no_coriolis = coriolis_absent(model);

    copy_cell_value_into_ghosts(f.pp, g, b.nland, b.land_cell, b.land_face);
    copy_cell_value_into_ghosts(f.pp, g, list_entries(b.riv_ptr), b.riv_cell, b.riv_face);
    if (no_coriolis)
        copy_cell_value_into_ghosts(f.pp, g, list_entries(b.xsh_ptr), b.xsh_cell, b.xsh_face);

    correct_simple_cells(model);
    correct_joint_cells(model);

    for (int c = 1; c <= nd; ++c) f.p(c) += f.pp(c);
    copy_cell_value_into_ghosts(f.p, g, list_entries(b.riv_ptr), b.riv_cell, b.riv_face);
    copy_cell_value_into_ghosts(f.p, g, b.nland, b.land_cell, b.land_face);
    if (no_coriolis)
        copy_cell_value_into_ghosts(f.p, g, list_entries(b.xsh_ptr), b.xsh_cell, b.xsh_face);

    for (int c = 1; c <= nd; ++c) {
        f.wetfac(c) = 1.0f;
        f.h(c) = std::max(s.hmin, f.p(c) / s.grav - g.zb(c));
    }
    set_boundary_face_fluxes(model);

    const float keep = 1.0f - model.sys.relax[8];
    for (int c = 1; c <= nd; ++c) f.pp(c) = keep * f.pp(c);
}

void compute_cell_velocities(Model& model) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    const BoundaryLists& b = model.bnd_lists;
    const float hmin = model.settings.hmin;
    const float eps = model.settings.eps;

    for (int n = 1; n <= g.nsimple; ++n) {
        const int m = g.simple_cells(n);
        if (f.h(m) > hmin && f.wetflag(m) == 1) {
            f.u(m) =
                0.5f * (f.flux(m, 2) / f.hface(m, 2) + f.flux(m, 4) / f.hface(m, 4)) / g.cell_dy(m);
            f.v(m) =
                0.5f * (f.flux(m, 1) / f.hface(m, 1) + f.flux(m, 3) / f.hface(m, 3)) / g.cell_dx(m);
        } else {
            f.u(m) = 0.0f;
            f.v(m) = 0.0f;
        }
    }
    for (int n = 1; n <= g.njoint; ++n) {
        const int m = g.joint_cells(n);
        if (f.h(m) > hmin && f.wetflag(m) == 1) {
            f.u(m) = 0.5f * (mean_face_velocity(model, m, 2) + mean_face_velocity(model, m, 4));
            f.v(m) = 0.5f * (mean_face_velocity(model, m, 1) + mean_face_velocity(model, m, 3));
        } else {
            f.u(m) = 0.0f;
            f.v(m) = 0.0f;
        }
    }

    for (int e = 1; e <= list_entries(b.wse_ptr); ++e) {
        const int c = b.wse_cell(e);
        if (f.h(c) > hmin && f.wetflag(c) == 1)
            limit_boundary_normal_velocity(model, c, b.wse_face(e));
    }
    for (int e = 1; e <= list_entries(b.wse_ptr); ++e) {
        const int c = b.wse_cell(e);
        const int gh = g.nbcell(c, b.wse_face(e));
        f.u(gh) = f.u(c) * f.h(c) / f.h(gh);
        f.v(gh) = f.v(c) * f.h(c) / f.h(gh);
    }
    // Cross-shore ghosts: the normal component is continued only where it leaves the domain; an
    // inflow keeps the value the boundary condition gave it.
    for (int e = 1; e <= list_entries(b.xsh_ptr); ++e) {
        const int c = b.xsh_cell(e);
        const int gh = g.nbcell(c, b.xsh_face(e));
        const int s = b.xsh_side(e);
        const float ratio = f.h(c) / f.h(gh);
        if (s == 2 || s == 4) {
            if (static_cast<float>(s - 3) * f.u(gh) <= -eps) f.u(gh) = f.u(c) * ratio;
            f.v(gh) = f.v(c) * ratio;
        } else if (s == 1 || s == 3) {
            f.u(gh) = f.u(c) * ratio;
            if (static_cast<float>(s - 2) * f.v(gh) <= -eps) f.v(gh) = f.v(c) * ratio;
        } else {
            f.u(gh) = f.u(c) * ratio;
            f.v(gh) = f.v(c) * ratio;
        }
    }
    compute_bed_shear(model);
}

float net_face_outflow(const Model& model, int i) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    float out = 0.0f;
    for (int k = 1; k <= g.ncface(i); ++k) {
        const int side = g.face_side(i, k);
        if (side == 1 || side == 2) {
            out += f.flux(i, k);
        } else if (side == 3 || side == 4) {
            out -= f.flux(i, k);
        }
    }
    return out;
}

}  // namespace zan
