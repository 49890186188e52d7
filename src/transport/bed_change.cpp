// Exchange between the water column and the bed, and the bed change it makes.
//
// The concentration equation of class k in cell i (equation 4) gains, besides its convection and
// diffusion, the storage and the exchange towards the capacity concentration:
//   A (h C - h_old C_old) / (dt beta_t) + sum_f F_f C_f - diffusion = aws A (C* - C),
//   aws = wetflag uvsed h / Lt (m/s), uvsed the cell's discharge per width over its depth.
// The face coefficients of the convection schemes stand for sum_f F_f C_f less the net outflow
// times C, so the diagonal takes h A / (dt beta_t) and the net outflow sum_f F_f: sediment is
// then kept whether or not the depths of the step meet the flow's continuity exactly, and
// whatever the total-load factor beta_t.
// The bed takes what the water column gives up (single-layer form, p the porosity):
//   dzb_k = wetflag maf dt / ((1 - p) rhos) ((C - C*) aws + qbslope_k pbk_k)   (m),
// where qbslope is the divergence of the bed-slope flux, the part of the bed load that runs down
// the slope: over each face of length ds and centre distance dist,
//   qbslope(i) = sum_f (ds / dist) / A(i) slope_coefficient qb_f (zb(n) - zb(i))   (kg/(m2 s)),
// with qb_f = h uvsed (1 - rsk) C at the face. What one cell gives the other receives: A(i) times
// the face term is the same seen from either side, and a face closed on one side is closed on
// both. Land at a no-data depth carries no sediment: its faces are closed and its bed keeps its
// level.
#include <algorithm>
#include <cmath>

#include "flow/face_fluxes.h"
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

// Land at a no-data depth keeps its bed: no class change, no bed change.
void keep_no_data_land(Model& model) {
    SedimentState& sed = model.sed;
    if (sed.n_no_data_land == 0) return;
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        if (sed.no_data_land(i) == 0) continue;
        for (int k = 1; k <= model.settings.nsed; ++k) sed.dzbk(i, k) = 0.0f;
        sed.dzb(i) = 0.0f;
    }
}

// The single-layer form on every active cell: dzbk from the exchange with the capacity C* that
// the concentration solve used and the bed-slope term, dzb their sum.
void compute_exchange_bed_change(Model& model) {
    const RunSettings& s = model.settings;
    const FlowState& fl = model.flow;
    SedimentState& sed = model.sed;
    const int n = model.grid.NCELLS;
    const float factor = s.morph_accel_factor * model.clock.dtime / (1.0f - s.sediment_porosity) /
                         s.sediment_density;
    // With one class the slope term carries the class's share of the bed; with several the
    // concentration of each class already carries it.
    const bool share = s.single_size;
    const float bed = (1.0f - s.sediment_porosity) * s.sediment_density;
    for (int i = 1; i <= n; ++i) sed.dzb(i) = 0.0f;
    for (int k = 1; k <= s.nsed; ++k) {
        for (int i = 1; i <= n; ++i) {
            const float slope = share ? sed.qbslope(i, k) * sed.pbk(i, k, 1) : sed.qbslope(i, k);
            const float wet = static_cast<float>(fl.wetflag(i));
            // Where the solve took the bed's limit, the bed gives exactly that.
            sed.dzbk(i, k) =
                sed.uptake_capped(i, k) != 0
                    ? wet * (factor * slope - sed.uptake_cap(i, k) / bed)
                    : wet * factor * ((sed.Ctk(i, k) - sed.Ctkstar(i, k)) * sed.aws(i) + slope);
            sed.dzb(i) += sed.dzbk(i, k);
        }
    }
    keep_no_data_land(model);
}

// zb := zb1 + dzb on every active cell, then the backstop at the hard bottom: erosion stops at
// it (no erosion at all where the bed started at or below it). Within the iterations the class
// changes shrink in proportion (scale_classes). The settled changes of a step are what the
// water took, each bounded by the class's bed above the hard bottom, so they go below it only by
// the rounding of the class contents; they stand as they are, and what the bed stopped at the
// hard bottom lacks of their sum goes with the composition into each class's rest.
void move_bed_above_hard_bottom(Model& model, bool scale_classes) {
    const HardBottom& hb = model.hard_bottom;
    SedimentState& sed = model.sed;
    CellGrid& g = model.grid;
    for (int i = 1; i <= g.NCELLS; ++i) g.zb(i) = sed.zb1(i) + sed.dzb(i);
    for (int m = 1; m <= hb.nhard; ++m) {
        const int c = hb.hardcell(m);
        const float zh = hb.zbhard_list(m);
        if (zh < g.zb(c) || !(sed.dzb(c) < 0.0f)) continue;
        const float limited = std::max(sed.dzb(c), std::min(zh - sed.zb1(c), 0.0f));
        if (scale_classes) {
            const float scale = limited / sed.dzb(c);
            for (int k = 1; k <= model.settings.nsed; ++k) sed.dzbk(c, k) *= scale;
        }
        sed.dzb(c) = limited;
        g.zb(c) = sed.zb1(c) + limited;
    }
}

// Above a hard bottom the bed holds pbk (zb1 - zbhard) (1 - p) rhos of class k per m2 for the
// whole step. What the exchange with the water takes of it in the step,
// maf dtime aws (C* - C) (the concentration just solved), comes first; the down-slope load may
// carry off the rest and no more: where it would carry more, every face toward a lower neighbour
// is scaled down by the same factor, on both of its sides, so that what the cell gives its
// neighbours still receive. Material coming in from higher cells is not counted on: their own
// outflow may be cut in turn. Face coefficients F in acoef; called by compute_bedslope_fluxes
// for each class before the flux is summed.
void limit_bedslope_outflow_at_hard_bottom(Model& model, int k) {
    const RunSettings& s = model.settings;
    const CellGrid& g = model.grid;
    const HardBottom& hb = model.hard_bottom;
    const SedimentState& sed = model.sed;
    Array2<float>& face = model.sys.acoef;
    const float bed = (1.0f - s.sediment_porosity) * s.sediment_density;
    const float per_step = s.morph_accel_factor * model.clock.dtime;
    for (int m = 1; m <= hb.nhard; ++m) {
        const int c = hb.hardcell(m);
        const float p = sed.pbk(c, k, 1);
        const float held =
            bed * class_bed_content(model, c, k, std::max(sed.zb1(c) - hb.zbhard_list(m), 0.0f));
        const float uptake = sed.uptake_capped(c, k) != 0
                                 ? per_step * class_uptake_rate(model, c, k)
                                 : per_step * sed.aws(c) * (sed.Ctkstar(c, k) - sed.Ctk(c, k));
        const float taken = std::max(uptake, 0.0f);
        const float room = std::max(held - taken, 0.0f);
        // The class's bed change carries the slope term times its fraction with one class.
        const float share = s.single_size ? p : 1.0f;
        float out = 0.0f;
        for (int f = 1; f <= g.ncface(c); ++f) {
            const float drop = g.zb(c) - g.zb(g.nbcell(c, f));
            if (drop > 0.0f) out += face(c, f) * drop;
        }
        const float gives = share * out * per_step;
        if (!(gives > room)) continue;
        const float scale = room / gives;
        for (int f = 1; f <= g.ncface(c); ++f) {
            const int n = g.nbcell(c, f);
            if (!(g.zb(c) - g.zb(n) > 0.0f)) continue;
            face(c, f) *= scale;
            if (n >= 1 && n <= g.NCELLS) face(n, g.idjface(c, f)) *= scale;
        }
    }
}

}  // namespace

// Reads wetflag, h, h_old, flux, face_side, area, dtime, beta_t, Ctk1, aws, Ctkstar. Writes sp
// and su of the active cells. Called for each class before the masking and the solve.
void add_sediment_time_exchange_terms(Model& model, int ks) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    const SedimentState& sed = model.sed;
    LinearSystem& sys = model.sys;
    const float dt = model.clock.dtime;
    const float beta = model.sed_settings.beta_t;
    for (int i = 1; i <= g.NCELLS; ++i) {
        const float wet = static_cast<float>(f.wetflag(i));
        const float held = wet * f.h_old(i) * g.area(i) / dt / beta;
        const float holds = wet * f.h(i) * g.area(i) / dt / beta;
        sys.sp(i) -= holds + wet * net_face_outflow(model, i);
        sys.su(i) += held * sed.Ctk1(i, ks);
        if (sed.uptake_capped(i, ks) != 0) {
            // The bed gives what it holds within the step, whatever the concentration.
            sys.su(i) += g.area(i) * class_uptake_rate(model, i, ks);
            continue;
        }
        const float exchange = sed.aws(i) * g.area(i);
        sys.sp(i) -= exchange;
        sys.su(i) += exchange * sed.Ctkstar(i, ks);
    }
}

// Reads wetflag, h, uvsed, rsk, Ctk, zb, fx, dgeo, area, the land and string lists, the hard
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
            const float own = fl.h(i) * sed.uvsed(i) * (1.0f - sed.rsk(i, k)) * sed.Ctk(i, k);
            for (int f = 1; f <= g.ncface(i); ++f) {
                const int n = g.nbcell(i, f);
                const float a = g.fx(i, f);
                const float other = fl.h(n) * sed.uvsed(n) * (1.0f - sed.rsk(n, k)) * sed.Ctk(n, k);
                face(i, f) = static_cast<float>(fl.wetflag(i) * fl.wetflag(n)) * coef *
                             g.dgeo(i, f) / g.area(i) * (a * other + (1.0f - a) * own);
            }
        }
        for (int e = 1; e <= bl.nland; ++e) face(bl.land_cell(e), bl.land_face(e)) = 0.0f;
        if (sed.n_no_data_land > 0) {
            for (int i = 1; i <= g.NCELLS; ++i) {
                if (sed.no_data_land(i) == 0) continue;
                for (int f = 1; f <= g.ncface(i); ++f) close_face(model, i, f);
            }
        }
        // A cell at or below its hard bottom feeds no lower neighbour; it still receives.
        for (int m = 1; m <= hb.nhard; ++m) {
            const int c = hb.hardcell(m);
            if (g.zb(c) > hb.zbhard(c)) continue;
            for (int f = 1; f <= g.ncface(c); ++f) {
                if (g.zb(g.nbcell(c, f)) < g.zb(c)) close_face(model, c, f);
            }
        }
        limit_bedslope_outflow_at_hard_bottom(model, k);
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

// Reads Ctk, Ctkstar, ctkpot, aws, qbslope, pbk, pbk1, dlay1, d50, wetflag, dtime,
// morph_accel_factor, porosity, density and the hard bottom. Writes dzbk, dzb, the
// previous-iteration copy, and in the mixing-layer form zb and lay_exchange. Called by the
// sediment step after the classes of an iteration are solved, when the bed changes in this step.
float compute_bed_change(Model& model, int itersed) {
    const RunSettings& s = model.settings;
    SedimentState& sed = model.sed;
    if (s.use_bedslope) compute_bedslope_fluxes(model);
    const int n = model.grid.NCELLS;
    if (!s.single_size && itersed >= model.sed_settings.maxitsed / 6) {
        compute_mixing_layer_bed_change(model);
    } else {
        compute_exchange_bed_change(model);
    }
    float change = 0.0f;
    for (int i = 1; i <= n; ++i) {
        change = std::max(change, std::fabs(sed.dzb(i) - sed.dzb_prev(i)));
        sed.dzb_prev(i) = sed.dzb(i);
    }
    return change;
}

float mixing_layer_thickness(const Model& model, int i) {
    const float d50 = model.sed.d50(i);
    const WaveFieldsOnCells& w = model.wave_cells;
    float ripple = 1000.0f * d50 / 7.0f;
    if (model.run.waves_on && i <= w.waveob.size() && i <= w.wavet.size()) {
        ripple = std::max(0.22f * w.waveob(i) * w.wavet(i) / (2.0f * model.settings.pi), ripple);
    }
    return std::max(std::max(0.5f * ripple, 2.0f * d50), model.sed_settings.dlay_min);
}

// The class balance of one cell over the step, with the new top-layer fraction
//   f1_k = (dzbk + G_k m + B_k) / D,  m = D - d0 - dzb,  B_k = pbk1(k, 1) d0,  G_k = pbk1(k, L),
// where L is the layer the mixing layer exchanges with (2 when its base moves down, m > 0):
//   C dzbk = dt (w (c_k - P_k f1_k) + q_k),   C = (1 - p) rhos,  dt = maf dtime.
// Solved for dzbk with N_k = dt w P_k + C D, and summed over the classes for dzb:
//   dzb = sum_k dt ((c D - P (B + G (D - d0))) w + q D) / N_k / (1 - sum_k G dt w P / N_k).
// Each term of the sum in the denominator is below G_k, so it stays above 0. With one class
// (G = 1, B = d0) this is the single-layer dzb = dt (w (c - P) + q) / C.
void compute_mixing_layer_bed_change(Model& model) {
    const RunSettings& s = model.settings;
    const FlowState& fl = model.flow;
    SedimentState& sed = model.sed;
    const CellGrid& g = model.grid;
    const float bed = (1.0f - s.sediment_porosity) * s.sediment_density;
    const float dt = s.morph_accel_factor * model.clock.dtime;
    const float eps = s.eps;
    const int nsed = s.nsed;
    // A bed of one layer (one class) is the same mixture all the way down.
    const int layers = sed.pbk1.extent3();
    for (int i = 1; i <= g.NCELLS; ++i) {
        if (fl.wetflag(i) == 0) {
            sed.dzb(i) = 0.0f;
            for (int k = 1; k <= nsed; ++k) sed.dzbk(i, k) = 0.0f;
            continue;
        }
        const float d0 = sed.dlay1(i, 1);
        const float d = mixing_layer_thickness(model, i);
        const float w = sed.aws(i);
        auto total = [&](int lay) {
            float num = 0.0f, taken = 0.0f;
            for (int k = 1; k <= nsed; ++k) {
                const float p = sed.ctkpot(i, k);
                const float b = sed.pbk1(i, k, 1) * d0;
                const float gk = sed.pbk1(i, k, std::min(lay, layers));
                const float nk = dt * w * p + bed * d + eps;
                num += ((sed.Ctk(i, k) * d - (b + (d - d0) * gk) * p) * w + sed.qbslope(i, k) * d) *
                       dt / nk;
                taken += gk * dt * w * p / nk;
            }
            return num / std::max(1.0f - taken, eps);
        };
        int lay = sed.lay_exchange(i) != 0 ? sed.lay_exchange(i) : (d0 >= d ? 1 : 2);
        float dzb = total(lay);
        if ((d - d0 - dzb > 0.0f) != (lay == 2)) {
            lay = 3 - lay;
            dzb = total(lay);
        }
        sed.lay_exchange(i) = lay;
        sed.dzb(i) = dzb;
        for (int k = 1; k <= nsed; ++k) {
            const float p = sed.ctkpot(i, k);
            const float nk = dt * w * p + bed * d + eps;
            const float b = sed.pbk1(i, k, 1) * d0;
            sed.dzbk(i, k) = ((sed.Ctk(i, k) * d -
                               p * (b + sed.pbk1(i, k, std::min(lay, layers)) * (d - d0 - dzb))) *
                                  w +
                              sed.qbslope(i, k) * d) *
                             dt / nk;
        }
    }
    keep_no_data_land(model);
    move_bed_above_hard_bottom(model, true);
}

// Reads Ctk, Ctkstar, aws, qbslope of the last iteration and what the class balance reads.
// Writes dzbk, dzb, zb (the hard-bottom backstop) and the bed composition. The mixing-layer form
// takes the exchange of each class with the fraction of its own solution, while the
// concentration solve took C* from the fraction of the iteration before; once the iterations
// end, the bed change of each class is set from the exchange that solve used, and the fractions
// from the class balance with it, so that water and bed exchange the same mass of every class.
void settle_class_bed_changes(Model& model) {
    compute_exchange_bed_change(model);
    move_bed_above_hard_bottom(model, false);
    settle_bed_composition(model);
}

}  // namespace zan
