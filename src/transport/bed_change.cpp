// Exchange between the water column and the bed, and the bed change it makes.
//
// The concentration equation of class k in cell i (equation 4) gains, besides its convection and
// diffusion, the unsteady term and the exchange towards the capacity concentration:
//   (h_old A / (dt beta_t)) (C - C_old) = ... + aws A (C* - C),   aws = wetflag uv h / Lt (m/s).
// The bed takes what the water column gives up (single-layer form, p the porosity):
//   dzb_k = wetflag maf dt / ((1 - p) rhos) ((C - C*) aws + qbslope_k pbk_k)   (m),
// where qbslope is the divergence of the bed-slope flux, the part of the bed load that runs down
// the slope: over each face of length ds and centre distance dist,
//   qbslope(i) = sum_f (ds / dist) / A(i) slope_coefficient qb_f (zb(n) - zb(i))   (kg/(m2 s)),
// with qb_f = h uv (1 - rsk) C at the face. What one cell gives the other receives: A(i) times
// the face term is the same seen from either side, and a face closed on one side is closed on
// both.
#include <algorithm>
#include <cmath>

#include "transport/sediment_step.h"

namespace zan {
namespace {

// Closes a face of the bed-slope flux on both of its sides (F held in acoef).
void close_face(Model& model, int c, int f) {
    const CellGrid& g = model.grid;
    Array2<float>& face = model.sys.acoef;
    face(c, f) = 0.0f;
    const int n = g.nbcell(c, f);
    if (n >= 1 && n <= g.NCELLS) face(n, g.idjface(c, f)) = 0.0f;
}

// Closes every face of the cells of one boundary list (the cells at rivers, water-level and
// cross-shore boundaries neither give nor take bed-slope load).
void close_cells_of_list(Model& model, int count, const Array1<int>& cells) {
    for (int e = 1; e <= count; ++e) {
        const int c = cells(e);
        for (int f = 1; f <= model.grid.ncface(c); ++f) close_face(model, c, f);
    }
}

}  // namespace

// Reads wetflag, h_old, area, dtime, beta_t, Ctk1, aws, Ctkstar. Writes sp and su of the active
// cells. Called for each class before the masking and the solve.
void add_sediment_time_exchange_terms(Model& model, int ks) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    const SedimentState& sed = model.sed;
    LinearSystem& sys = model.sys;
    const float dt = model.clock.dtime;
    const float beta = model.sed_settings.beta_t;
    for (int i = 1; i <= g.NCELLS; ++i) {
        const float t = static_cast<float>(f.wetflag(i)) * f.h_old(i) * g.area(i) / dt / beta;
        sys.sp(i) -= t;
        sys.su(i) += t * sed.Ctk1(i, ks);
        const float exchange = sed.aws(i) * g.area(i);
        sys.sp(i) -= exchange;
        sys.su(i) += exchange * sed.Ctkstar(i, ks);
    }
}

// Reads wetflag, h, uv, rsk, Ctk, zb, fx, dgeo, area, the land and string lists, the hard
// bottom, slope_coefficient. Writes qbslope; uses acoef as the face work array.
void compute_bedslope_fluxes(Model& model) {
    const CellGrid& g = model.grid;
    const FlowState& fl = model.flow;
    const BoundaryLists& bl = model.bnd_lists;
    const HardBottom& hb = model.hard_bottom;
    SedimentState& sed = model.sed;
    Array2<float>& face = model.sys.acoef;
    const float coef = model.settings.slope_coefficient;
    for (int k = 1; k <= model.settings.nsed; ++k) {
        for (int i = 1; i <= g.NCELLS; ++i) {
            const float own = fl.h(i) * fl.uv(i) * (1.0f - sed.rsk(i, k)) * sed.Ctk(i, k);
            for (int f = 1; f <= g.ncface(i); ++f) {
                const int n = g.nbcell(i, f);
                const float a = g.fx(i, f);
                const float other = fl.h(n) * fl.uv(n) * (1.0f - sed.rsk(n, k)) * sed.Ctk(n, k);
                face(i, f) = static_cast<float>(fl.wetflag(i) * fl.wetflag(n)) * coef *
                             g.dgeo(i, f) / g.area(i) * (a * other + (1.0f - a) * own);
            }
        }
        for (int e = 1; e <= bl.nland; ++e) face(bl.land_cell(e), bl.land_face(e)) = 0.0f;
        // A cell at or below its hard bottom feeds no lower neighbour; it still receives.
        for (int m = 1; m <= hb.nhard; ++m) {
            const int c = hb.hardcell(m);
            if (g.zb(c) > hb.zbhard(c)) continue;
            for (int f = 1; f <= g.ncface(c); ++f) {
                if (g.zb(g.nbcell(c, f)) < g.zb(c)) close_face(model, c, f);
            }
        }
        close_cells_of_list(model, list_entries(bl.riv_ptr), bl.riv_cell);
        close_cells_of_list(model, list_entries(bl.wse_ptr), bl.wse_cell);
        close_cells_of_list(model, list_entries(bl.xsh_ptr), bl.xsh_cell);
        for (int i = 1; i <= g.NCELLS; ++i) {
            float sum = 0.0f;
            for (int f = 1; f <= g.ncface(i); ++f) {
                sum += face(i, f) * (g.zb(g.nbcell(i, f)) - g.zb(i));
            }
            sed.qbslope(i, k) = sum;
        }
    }
}

// Reads Ctk, Ctkstar, aws, qbslope, pbk, wetflag, dtime, morph_accel_factor, porosity and
// density. Writes dzbk, dzb and the previous-iteration copy. Called by the sediment step after
// the classes of an iteration are solved, when the bed changes in this step.
float compute_bed_change(Model& model, int /*itersed*/) {
    const RunSettings& s = model.settings;
    const FlowState& fl = model.flow;
    SedimentState& sed = model.sed;
    if (s.use_bedslope) compute_bedslope_fluxes(model);
    const float factor = s.morph_accel_factor * model.clock.dtime / (1.0f - s.sediment_porosity) /
                         s.sediment_density;
    const int n = model.grid.NCELLS;
    for (int i = 1; i <= n; ++i) sed.dzb(i) = 0.0f;
    for (int k = 1; k <= s.nsed; ++k) {
        for (int i = 1; i <= n; ++i) {
            sed.dzbk(i, k) = static_cast<float>(fl.wetflag(i)) * factor *
                             ((sed.Ctk(i, k) - sed.Ctkstar(i, k)) * sed.aws(i) +
                              sed.qbslope(i, k) * sed.pbk(i, k, 1));
            sed.dzb(i) += sed.dzbk(i, k);
        }
    }
    float change = 0.0f;
    for (int i = 1; i <= n; ++i) {
        change = std::max(change, std::fabs(sed.dzb(i) - sed.dzb_prev(i)));
        sed.dzb_prev(i) = sed.dzb(i);
    }
    return change;
}

}  // namespace zan
