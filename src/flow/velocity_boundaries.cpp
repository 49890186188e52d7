// Velocity boundary conditions. Faces of a wet cell towards dry cells (closed land boundaries
// included, whose ghost cells are dry) act as walls: parallel to the velocity component a
// log-law friction wallfric * ds * h on the diagonal, normal to it a zero velocity. River,
// water-level and cross-shore faces take their boundary velocity through the ghost cell:
//
//     active c | ghost g        the face coefficient a moves the ghost value to the source:
//   -----------+---------         su += a * phi_g, sp -= a, a := 0     (fixed value)
//              face                a := 0 only                          (zero gradient)
//
// The longshore current along a cross-shore string balances wave and wind forcing against
// bottom friction cb sqrt(U^2 + V^2 + c u_orb^2) and lateral mixing between neighbouring
// entries, solved by Gauss-Seidel sweeps.
#include "flow/velocity_boundaries.h"

#include <algorithm>
#include <cmath>

#include "flow/flow_constants.h"
#include "run/model.h"

namespace zan {

namespace {

struct BoundaryView {
    Array1<float>& vel;    // the component's velocity (u or v)
    Array1<float>& cross;  // the other component
    int wall_side_a;       // sides whose faces are parallel to the component (wall law)
    int wall_side_b;
    const Array1<float>& wall_size;  // cell size across those faces (distance = half of it)
    int parity;                      // 0: the even sides (2, 4) can be fixed; 1: the odd sides
    int inflow_ref;                  // (s - inflow_ref) * value > 0 is an inflow
    const Array1<float>& wsecell;    // prescribed velocity of kind-3 WSE strings
    Array1<float>& xsh;              // longshore profile along the cross-shore strings
    const Array1<float>& wstress;    // wind stress along the component
    const Array1<float>& spacing;    // cell size along the string (lateral mixing)
};

BoundaryView view_of(Model& m, Component comp) {
    FlowState& f = m.flow;
    CellGrid& g = m.grid;
    switch (comp) {
        case Component::u:
            return {f.u,
                    f.v,
                    1,
                    3,
                    g.cell_dy,
                    0,
                    3,
                    m.bnd_series.wsecell_u,
                    m.bnd_lists.xsh_u,
                    f.wstressx,
                    g.cell_dy};
        case Component::v:
            break;
    }
    return {f.v,        f.u,      2, 4, g.cell_dx, 1, 2, m.bnd_series.wsecell_v, m.bnd_lists.xsh_v,
            f.wstressy, g.cell_dx};
}

inline bool fixable_side(int s, int parity) {
    return s >= 1 && s <= 4 && s % 2 == (parity == 0 ? 0 : 1);
}

// True when cross-shore string k belongs to the equation of comp (by the side of its middle
// entry: east/west for u, north/south for v).
bool string_of_component(const BoundaryLists& bl, int k, Component comp) {
    const int first = bl.xsh_ptr[static_cast<size_t>(k - 1)] + 1;
    const int last = bl.xsh_ptr[static_cast<size_t>(k)];
    if (first > last) return false;
    const int side = bl.xsh_side((first + last) / 2);
    return comp == Component::u ? (side == 2 || side == 4) : (side == 1 || side == 3);
}

}  // namespace

// The wall law of a face: u* = sqrt(tau speed), y+ = dist u* / nu; tau = nu / dist in the
// viscous sublayer (y+ <= 11.63) and cappa u* / ln(E y+) above it. nu is the molecular
// viscosity of water: the layer next to a wall is smooth-wall flow, whatever eddy viscosity
// EDDY_VISCOSITY_CONSTANT gives the momentum equations (with that value a wall would act as a
// no-slip wall in a fluid of that viscosity and hold the flow back).
//
// The log-law term is formed only above the sublayer: inside it ln(E y+) passes through 0 at
// y+ = 1/E (0.119), which the speed of a still pool, a few 1e-10 m/s, reaches, and a weight of
// 0 on that infinite term would be NaN. The sublayer value nu / dist is the law's limit as the
// speed goes to 0, so the stress tau speed of water at rest is 0.
void iterate_wall_law(Model& model, float dist, float speed, int cell, int slot) {
    const RunSettings& rs = model.settings;
    const float nu = water_viscosity;
    float tau = model.flow.wallfric(cell, slot);
    float tau_new = tau;
    for (int it = 1; it <= 5; ++it) {
        const float ustar = std::sqrt(std::fabs(tau * speed));
        const float yplus = dist * ustar / nu + rs.eps;
        const bool log_layer = yplus > 11.63f;
        tau_new = log_layer ? rs.cappa * ustar / std::log(rs.elog * yplus) : nu / dist;
        if (std::fabs(tau_new - tau) / tau <= 0.001f) break;
        tau = tau_new;
    }
    model.flow.wallfric(cell, slot) = tau_new;
}

void sweep_longshore_current(Model& m, Component comp, int k, int nsweeps) {
    const BoundaryView bv = view_of(m, comp);
    const BoundaryLists& bl = m.bnd_lists;
    const CellGrid& g = m.grid;
    const FlowState& f = m.flow;
    const WaveFieldsOnCells& wc = m.wave_cells;
    const float eps = m.settings.eps;
    const float cw = m.settings.wave_bottom_friction_coef;
    const Array1<float>& wave = comp == Component::u ? wc.wavestrx_ramped : wc.wavestry_ramped;
    Array1<float>& xs = bv.xsh;
    const int a = bl.xsh_ptr[static_cast<size_t>(k - 1)] + 1;
    const int b = bl.xsh_ptr[static_cast<size_t>(k)];
    if (a > b) return;

    auto forcing = [&](int j) {
        const int c = bl.xsh_cell(j);
        return (wave(c) + bv.wstress(c)) * f.wetfac(c);
    };
    auto lateral = [&](int j, int mm) {
        const int cj = bl.xsh_cell(j);
        const int cm = bl.xsh_cell(mm);
        return 0.5f * (f.vis(cj) + f.vis(cm)) * (f.h(cj) + f.h(cm)) / bv.spacing(cj) /
               (bv.spacing(cj) + bv.spacing(cm)) * static_cast<float>(f.wetflag(cj)) *
               static_cast<float>(f.wetflag(cm));
    };
    auto friction = [&](int j) {
        const int c = bl.xsh_cell(j);
        const int gh = g.nbcell(c, bl.xsh_face(j));
        const float ob = wc.waveob(c);
        return f.cb(c) * std::sqrt(xs(j) * xs(j) + bv.cross(gh) * bv.cross(gh) + cw * ob * ob);
    };
    auto wet = [&](int j) { return static_cast<float>(f.wetflag(bl.xsh_cell(j))); };

    for (int sweep = 1; sweep <= nsweeps; ++sweep) {
        if (a == b) {
            // A string of one cell has no lateral neighbour: friction balances the forcing.
            xs(a) = forcing(a) / (friction(a) + eps) * wet(a);
            continue;
        }
        const float ka = lateral(a, a + 1);
        xs(a) = (ka * xs(a + 1) + forcing(a)) / (friction(a) + ka + eps) * wet(a);
        for (int j = a + 1; j < b; ++j) {
            const float kl = lateral(j, j - 1);
            const float kr = lateral(j, j + 1);
            xs(j) = (forcing(j) + kl * xs(j - 1) + kr * xs(j + 1)) / (kr + eps + kl + friction(j)) *
                    wet(j);
        }
        const float kb = lateral(b, b - 1);
        xs(b) = (kb * xs(b - 1) + forcing(b)) / (friction(b) + kb + eps) * wet(b);
    }
}

void apply_velocity_boundary_conditions(Model& m, Component comp) {
    const BoundaryView bv = view_of(m, comp);
    const CellGrid& g = m.grid;
    FlowState& f = m.flow;
    LinearSystem& sys = m.sys;
    const BoundaryLists& bl = m.bnd_lists;

    // 1. Faces towards dry cells, and dry cells fixed at zero velocity.
    for (int i = 1; i <= g.NCELLS; ++i) {
        if (f.wetflag(i) == 1) {
            for (int k = 1; k <= g.ncface(i); ++k) {
                const int n = g.nbcell(i, k);
                if (f.wetflag(n) != 0) continue;
                const int side = g.face_side(i, k);
                if (side == bv.wall_side_a || side == bv.wall_side_b) {
                    const float speed = std::sqrt(f.u(i) * f.u(i) + f.v(i) * f.v(i));
                    iterate_wall_law(m, 0.5f * bv.wall_size(i), speed, i, k);
                    sys.sp(i) -= f.wallfric(i, k) * g.ds(i, k) * f.h(i);
                } else {
                    sys.sp(i) -= sys.acoef(i, k);
                }
                sys.acoef(i, k) = 0.0f;
            }
        } else {
            f.u(i) = 0.0f;
            f.v(i) = 0.0f;
            for (int k = 1; k <= g.ncface(i); ++k) sys.acoef(i, k) = 0.0f;
            sys.sp(i) = -1.0f;
            sys.su(i) = 0.0f;
        }
    }

    // 2. River faces: the ghost velocity set by the river inflow.
    const int nriv_entries = bl.nriver >= 1 ? bl.riv_ptr[static_cast<size_t>(bl.nriver)] : 0;
    for (int e = 1; e <= nriv_entries; ++e) {
        const int c = bl.riv_cell(e);
        const int fs = bl.riv_face(e);
        const int gh = g.nbcell(c, fs);
        sys.su(c) += bv.vel(gh) * sys.acoef(c, fs);
        sys.sp(c) -= sys.acoef(c, fs);
        sys.acoef(c, fs) = 0.0f;
    }

    // 3. Water-level faces: unit discharge extrapolated into the ghost, fixed only on inflow.
    for (int k = 1; k <= bl.nwse; ++k) {
        const bool prescribed = m.bnd_series.wse_type(k) == 3;
        for (int e = bl.wse_ptr[static_cast<size_t>(k - 1)] + 1;
             e <= bl.wse_ptr[static_cast<size_t>(k)]; ++e) {
            const int c = bl.wse_cell(e);
            const int fs = bl.wse_face(e);
            const int gh = g.nbcell(c, fs);
            const int s = g.face_side(c, fs);
            const float sref = static_cast<float>(s - bv.inflow_ref);
            if (prescribed) {
                // A legacy string of per-entry blocks gives each entry its own velocity.
                const float wv = m.bnd_series.wsecell_per_entry ? bv.wsecell(e) : bv.wsecell(k);
                bv.vel(gh) = 0.5f * bv.vel(gh) + 0.5f * bv.vel(c) * f.h(c) / f.h(gh);
                if (fixable_side(s, bv.parity) && sref * wv >= 0.0f) {
                    sys.su(c) += wv * sys.acoef(c, fs);
                    sys.sp(c) -= sys.acoef(c, fs);
                }
            } else {
                bv.vel(gh) = bv.vel(c) * f.h(c) / f.h(gh);
                if (fixable_side(s, bv.parity) && sref * bv.vel(gh) > 0.0f) {
                    sys.su(c) += bv.vel(gh) * sys.acoef(c, fs);
                    sys.sp(c) -= sys.acoef(c, fs);
                }
            }
            sys.acoef(c, fs) = 0.0f;
        }
    }

    // 4. Cross-shore faces: the longshore-current profile.
    if (bl.nxsh >= 1) {
        const bool coupled = m.run.run_mode == RunMode::coupled;
        const int iter = m.clock.iter;
        const int nsweeps = std::max(5, 20 - iter * iter);
        for (int k = 1; k <= bl.nxsh; ++k) {
            if (!string_of_component(bl, k, comp)) continue;
            if (coupled) {
                sweep_longshore_current(m, comp, k, nsweeps);
            } else {
                for (int j = bl.xsh_ptr[static_cast<size_t>(k - 1)] + 1;
                     j <= bl.xsh_ptr[static_cast<size_t>(k)]; ++j)
                    bv.xsh(j) = 0.0f;
            }
        }
        const int nentries = bl.xsh_ptr[static_cast<size_t>(bl.nxsh)];
        for (int j = 1; j <= nentries; ++j) {
            const int c = bl.xsh_cell(j);
            const int fs = bl.xsh_face(j);
            const int gh = g.nbcell(c, fs);
            const int s = g.face_side(c, fs);
            if (fixable_side(s, bv.parity) &&
                static_cast<float>(s - bv.inflow_ref) * bv.xsh(j) > 0.0f) {
                bv.vel(gh) = bv.xsh(j);
                sys.su(c) += bv.xsh(j) * sys.acoef(c, fs);
                sys.sp(c) -= sys.acoef(c, fs);
            } else {
                bv.vel(gh) = bv.vel(c) * f.h(c) / f.h(gh);
            }
            sys.acoef(c, fs) = 0.0f;
        }
    }
}

void apply_u_boundary_conditions(Model& model) {
    apply_velocity_boundary_conditions(model, Component::u);
}

void apply_v_boundary_conditions(Model& model) {
    apply_velocity_boundary_conditions(model, Component::v);
}

}  // namespace zan
