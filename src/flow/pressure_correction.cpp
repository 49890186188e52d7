// Assembly of the pressure-correction equation for pp, the correction of p = grav * level.
//
// Face flux by momentum interpolation (Rhie-Chow): the face velocity is interpolated from the two
// cells' velocities with their own pressure force put back (q + d h g), and the pressure force
// across the face itself is added,
//   flux = s hf [ fx (q + d h g)(o) + (1 - fx)(q + d h g)(m) + D s hf (p(o) - p(m)) ],
// with s the face length, hf the face depth and D the conductance of the face. 1/ap of the
// momentum equations falls as 1/area, so it is taken per unit area (d area) and spread over the
// face's own control volume, s times the normal distance dn between the two centres:
//   D = [fx d(o) area(o) + (1 - fx) d(m) area(m)] / (s dn).
// On equal cells area = s dn and D is the interpolated 1/ap; between cells of areas a and b the
// interpolated 1/ap would conduct (a^2 + b^2)/(2ab) times too much and flatten the surface slope
// across the change of size. The face coefficient of pp is hf s B, B = D s hf / (1 - sum
// acoef/ap) (SIMPLEC).
//
// Boundaries: pp is not corrected across dry, land and river faces; water-level (WSE) faces hold
// the level of their string, cross-shore faces in a run with a Coriolis parameter hold the
// set-up profile integrated from the offshore end:
//   d(eta)/dx = (tau_wave + tau_wind) / (rho g h)   (stresses here already over density).
#include "flow/pressure_correction.h"

#include <cmath>

#include "base/console.h"
#include "base/free_format.h"
#include "flow/face_directions.h"
#include "flow/face_fluxes.h"
#include "run/model.h"

namespace zan {

namespace {

// The Coriolis parameter below which it counts as absent (magnitude: either hemisphere).
constexpr float kCoriolisThreshold = 1.0e-6f;

// The arrays of one face direction: south faces carry v, west faces u.
struct FaceView {
    const Array1<float>& d;     // 1/ap of the momentum equation
    const Array1<float>& s;     // sum acoef / ap
    const Array1<float>& q;     // velocity
    const Array1<float>& g;     // pressure force of the cell
    const Array1<float>& size;  // cell size normal to the face
};

// Ratio of the area of cell c to the control volume s * dn of its face: 1 on equal cells.
inline float face_area_ratio(const CellGrid& g, int c, float s, float dn) {
    return g.area(c) / (s * dn);
}

// Assembles face slot k of cell m (its south or west face) and writes the result into the
// neighbour's slot of the same face.
void assemble_face(Model& model, const FaceView& fv, int m, int k) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    const float eps = model.settings.eps;
    const int o = g.nbcell(m, k);
    const float fx = g.fx(m, k);
    const float hf = f.hface(m, k);
    const float s = g.ds(m, k);

    const float dn = 0.5f * (fv.size(o) + fv.size(m));
    const float d_face = fx * fv.d(o) * face_area_ratio(g, o, s, dn) +
                         (1.0f - fx) * fv.d(m) * face_area_ratio(g, m, s, dn);
    const float den = 1.0f + eps - fx * fv.s(o) - (1.0f - fx) * fv.s(m);
    const float b = d_face * s * hf / den;
    const float a = hf * s * b;

    float q = 0.0f;
    if (o <= g.NCELLS && f.wetflag(o) != 0) {
        q = s * hf *
            (fx * (fv.q(o) + fv.d(o) * f.h(o) * fv.g(o)) +
             (1.0f - fx) * (fv.q(m) + fv.d(m) * f.h(m) * fv.g(m)) +
             d_face * s * hf * (f.p(o) - f.p(m)));
    } else {
        q = s * (fx * f.h(o) * fv.q(o) + (1.0f - fx) * f.h(m) * fv.q(m));
    }
    sys.acoef(m, k) = a;
    f.flux(m, k) = q;
    const int mirror = g.idjface(m, k);
    if (mirror >= 1) {
        sys.acoef(o, mirror) = a;
        f.flux(o, mirror) = q;
    }
}

// Coefficient that stands for a boundary face f of cell c: the interior face(s) across the cell.
float opposite_face_coefficient(const Model& model, int c, int f) {
    const CellGrid& g = model.grid;
    const LinearSystem& sys = model.sys;
    const int nf = g.ncface(c);
    if (nf == 4) return sys.acoef(c, kOppositeSide[static_cast<size_t>(side_index(f))]);
    if (nf == 0) return 0.0f;
    const int opposite = kOppositeSide[static_cast<size_t>(side_index(g.face_side(c, f)))];
    float a = 0.0f;
    for (int k = 1; k <= nf; ++k) {
        if (g.face_side(c, k) == opposite && opposite != 0) a += sys.acoef(c, k);
    }
    return a;
}

// Holds the ghost behind face f of cell c at the level eta (m): pp of the ghost is the correction
// that brings it there, and the cell's equation takes it through the opposite face's coefficient
// a (the boundary face's own coefficient is set to 0):
//
//      o ----a---- c ----0---- g        su(c) += a (grav eta - p(g)),  sp(c) -= a
//        opposite      boundary
//          face          face
void hold_level(Model& model, int c, int f, float eta) {
    FlowState& fl = model.flow;
    LinearSystem& sys = model.sys;
    const int ghost = model.grid.nbcell(c, f);
    const float a_level = model.settings.grav * eta - fl.p(ghost);
    fl.pp(ghost) = a_level;
    const float a = opposite_face_coefficient(model, c, f);
    sys.su(c) += a * a_level;
    sys.sp(c) -= a;
    sys.acoef(c, f) = 0.0f;
}

// Value of a forcing array at cell c, 0 where the array does not exist (no wave model).
float forcing_at(const Array1<float>& a, int c) {
    return c <= a.size() ? a(c) : 0.0f;
}

// Step 1 of the boundaries: dry cells follow their neighbours, wet cells ignore dry ones.
void treat_dry_cells(Model& model) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    const int na = g.NCELLS;
    for (int i = 1; i <= na; ++i) {
        const int nf = g.ncface(i);
        if (f.wetflag(i) == 1) {
            for (int k = 1; k <= nf; ++k) {
                if (f.wetflag(g.nbcell(i, k)) == 0) sys.acoef(i, k) = 0.0f;
            }
            continue;
        }
        if (f.wetflag(i) != 0) continue;
        bool any_wet = false;
        for (int k = 1; k <= nf; ++k) {
            const int n = g.nbcell(i, k);
            if (n <= na && f.wetflag(n) == 1) any_wet = true;
        }
        float t = 0.0f;
        float sum = 0.0f;
        for (int k = 1; k <= nf; ++k) {
            const int n = g.nbcell(i, k);
            float w = 0.0f;
            if (n <= na) {
                w = any_wet ? static_cast<float>(f.wetflag(n)) : g.ds(i, k) / g.dist_nb(i, k);
                sum += w * f.p(n);
            }
            sys.acoef(i, k) = w;
            t += w;
        }
        sys.su(i) = sum - t * f.p(i);
        sys.sp(i) = 0.0f;
        if (t <= 1.0e-6f) {
            write_console(free_line("ap= ", t, "at node ", i));
            wait_for_enter();
        }
    }
}

void clear_coefficients(Model& model, int count, const Array1<int>& cell, const Array1<int>& face) {
    for (int e = 1; e <= count; ++e) model.sys.acoef(cell(e), face(e)) = 0.0f;
}

// Step 5 with a Coriolis parameter: the set-up profile along each cross-shore string.
void hold_cross_shore_profiles(Model& model) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    BoundaryLists& b = model.bnd_lists;
    const BoundarySeries& bs = model.bnd_series;
    const WaveFieldsOnCells& w = model.wave_cells;
    const float grav = model.settings.grav;
    for (int k = 1; k <= b.nxsh; ++k) {
        const int first = b.xsh_ptr[static_cast<size_t>(k - 1)] + 1;
        const int last = b.xsh_ptr[static_cast<size_t>(k)];
        if (last < first) continue;
        // In card mode every WSE string, kind 3 included, has its level in wse_eta; a string
        // joined to no WSE string starts from the datum.
        const int ws = b.xsh_wse(k);
        b.xsh_eta(first) = ws >= 1 && ws <= bs.wse_eta.size() ? bs.wse_eta(ws) : 0.0f;
        const bool along_x = b.xsh_side((first + last) / 2) % 2 == 1;
        for (int j = first + 1; j <= last; ++j) {
            const int c0 = b.xsh_cell(j - 1);
            const int c1 = b.xsh_cell(j);
            float dist = 0.0f;
            float f0 = 0.0f;
            float f1 = 0.0f;
            if (along_x) {
                dist = g.x(c1) - g.x(c0);
                f0 = (forcing_at(w.wavestrx_ramped, c0) + f.wstressx(c0)) * f.wetfac(c0);
                f1 = (forcing_at(w.wavestrx_ramped, c1) + f.wstressx(c1)) * f.wetfac(c1);
            } else {
                dist = g.y(c1) - g.y(c0);
                f0 = (forcing_at(w.wavestry_ramped, c0) + f.wstressy(c0)) * f.wetfac(c0);
                f1 = (forcing_at(w.wavestry_ramped, c1) + f.wstressy(c1)) * f.wetfac(c1);
            }
            b.xsh_eta(j) = b.xsh_eta(j - 1) + dist * (f0 + f1) / (f.h(c0) + f.h(c1)) / grav;
        }
        for (int j = first; j <= last; ++j) {
            hold_level(model, b.xsh_cell(j), b.xsh_face(j), b.xsh_eta(j));
        }
    }
}

}  // namespace

void assemble_pressure_correction(Model& model) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    const FaceView south{f.dapv, f.dsumv, f.v, f.pgrad_v, g.cell_dy};
    const FaceView west{f.dapu, f.dsumu, f.u, f.pgrad_u, g.cell_dx};

    for (int n = 1; n <= g.nsimple; ++n) {
        const int m = g.simple_cells(n);
        assemble_face(model, south, m, 3);
        assemble_face(model, west, m, 4);
    }
    for (int n = 1; n <= g.njoint; ++n) {
        const int m = g.joint_cells(n);
        for (int k = 1; k <= g.ncface(m); ++k) {
            const int side = g.face_side(m, k);
            if (side == 3) assemble_face(model, south, m, k);
            if (side == 4) assemble_face(model, west, m, k);
        }
    }
    set_boundary_face_fluxes(model);
}

void add_mass_imbalance_source(Model& model) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    const float gdt = model.settings.grav * model.clock.dtime;
    for (int i = 1; i <= g.NCELLS; ++i) {
        float net = 0.0f;
        for (int k = 1; k <= g.ncface(i); ++k) {
            net += kSideSign[static_cast<size_t>(side_index(g.face_side(i, k)))] * f.flux(i, k);
        }
        const float wet = static_cast<float>(f.wetflag(i));
        const float c = wet * g.area(i) / gdt;
        // A cell that wets this step held the water h_held, not the depth of the level it was
        // given from its wet neighbours while dry: the rest has to come through its faces.
        float p_start = f.p_old(i);
        if (f.wetflag(i) == 1 && f.wetflag_old(i) == 0) {
            p_start = model.settings.grav * (g.zb(i) + f.h_held(i));
        }
        sys.sp(i) = -c;
        sys.su(i) = -(net * wet + (f.p(i) - p_start) * c);
    }
}

void apply_pressure_correction_boundaries(Model& model) {
    const BoundaryLists& b = model.bnd_lists;
    const BoundarySeries& bs = model.bnd_series;

    treat_dry_cells(model);
    clear_coefficients(model, list_entries(b.riv_ptr), b.riv_cell, b.riv_face);
    clear_coefficients(model, b.nland, b.land_cell, b.land_face);
    for (int k = 1; k <= b.nwse; ++k) {
        for (int e = b.wse_ptr[static_cast<size_t>(k - 1)] + 1;
             e <= b.wse_ptr[static_cast<size_t>(k)]; ++e) {
            // A legacy string of per-entry blocks holds each entry at its own level.
            const bool per_entry = bs.wsecell_per_entry && bs.wse_type(k) == 3;
            hold_level(model, b.wse_cell(e), b.wse_face(e),
                       per_entry ? bs.wsecell_eta(e) : bs.wse_eta(k));
        }
    }
    if (std::fabs(model.settings.fcoriolis) <= kCoriolisThreshold) {
        clear_coefficients(model, list_entries(b.xsh_ptr), b.xsh_cell, b.xsh_face);
    } else {
        hold_cross_shore_profiles(model);
    }
}

}  // namespace zan
