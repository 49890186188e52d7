// Bed composition of a run with several size classes: the mixing layer (layer 1) at the bed
// surface exchanges with the water column, and with layer 2 below it as its base moves; below
// layer 2 lies the initial mixture. Per class k, cell of mixing layer D (start of step d0):
//   D f1_k = dzbk + G_k m + pbk1(k, 1) d0,   m = D - d0 - dzb,
//   dlay2 p2_k = dlay1_2 pbk1(k, 2) - G_k m, dlay2 = dlay1_2 - m,
// with G_k the fraction of the layer that gives (layer 2 when m > 0, the mixing layer itself when
// its base moves up). The class volume of the two layers changes by dzbk alone.
//
// The tracer mode carries in pbk(k, 1) the share of a marked material in a mixing layer of the
// largest 2 d_k, moved by the exchange of the step.
#include <algorithm>
#include <cmath>

#include "transport/sediment_setup.h"
#include "transport/sediment_step.h"

namespace zan {
namespace {

// Clips the fractions of layer l of cell i to 0..1 and scales them to sum 1.
void normalise_layer(SedimentState& sed, int i, int l, int nsed) {
    float sum = 0.0f;
    for (int k = 1; k <= nsed; ++k) {
        sed.pbk(i, k, l) = std::min(std::max(sed.pbk(i, k, l), 0.0f), 1.0f);
        sum += sed.pbk(i, k, l);
    }
    if (!(sum > 0.0f)) return;
    for (int k = 1; k <= nsed; ++k) sed.pbk(i, k, l) /= sum;
}

// The fraction of class k in the initial mixture below layer 2 of cell i.
float initial_fraction(const Model& model, int i, int k) {
    const RunSettings& s = model.settings;
    if (model.sed_settings.nlay >= 3) return model.sed.pbk(i, k, model.sed_settings.nlay);
    return s.sed_frac_given ? s.sed_frac(k) : 1.0f / static_cast<float>(s.nsed);
}

// The bed composition after the bed change dzbk, dzb of the iteration. Within the iterations
// (average) the new top-layer fraction is averaged with the previous iterate, which steadies
// the coupling with the capacity C* = ctkpot pbk; the final composition of a step takes the
// class balance itself, so that each class's bed holds what it exchanged with the water.
// Returns the largest change of a top-layer fraction from the previous iterate.
float compose_bed(Model& model, bool average) {
    const RunSettings& s = model.settings;
    SedimentState& sed = model.sed;
    const int nsed = s.nsed;
    float errpb = 0.0f;
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        if (model.flow.wetflag(i) == 0) {
            sed.dlay(i, 1) = sed.dlay1(i, 1);
            sed.dlay(i, 2) = sed.dlay1(i, 2);
            continue;
        }
        const float d = mixing_layer_thickness(model, i);
        const float d0 = sed.dlay1(i, 1);
        const float m = d - d0 - sed.dzb(i);
        const int lay = m > 0.0f ? 2 : 1;
        const float below = sed.dlay1(i, 2);
        const float lay2 = std::max(below - m, 0.0f);
        sed.dlay(i, 1) = d;
        sed.dlay(i, 2) = lay2;
        for (int k = 1; k <= nsed; ++k) {
            // A mixing layer reaching through all of layer 2 takes the rest from the initial
            // mixture below it.
            const float given =
                lay == 2 && m > below
                    ? sed.pbk1(i, k, 2) * below + initial_fraction(model, i, k) * (m - below)
                    : sed.pbk1(i, k, lay) * m;
            // Both fractions are taken as increments of their start-of-step values: a layer
            // some centimetres thick holds the small change of one step in its fraction only to
            // half its last bit, and the remainders of a quotient such as
            // (pbk1_2 below - given) / lay2 add up, step after step, to a drift of sediment
            // from one class to another. Layer 2 only changes its mixture where the mixing
            // layer's base moves up and leaves its own mixture behind (m < 0): weight -m / lay2
            // of it; a layer drawn from (m > 0) or emptied keeps its fractions. The rounding
            // error of the layer-2 sum (recovered by the two-sum rule) goes to the mixing
            // layer, whose thinner layer resolves it.
            const float old1 = sed.pbk1(i, k, 1);
            const float old2 = sed.pbk1(i, k, 2);
            float p2 = old2;
            float kept = 0.0f;  // m of class k left out of the rounded layer-2 fraction
            if (lay == 1 && lay2 > 0.0f) {
                const float inc = (old1 - old2) * (-m / lay2);
                p2 = old2 + inc;
                kept = (inc - (p2 - old2)) * lay2;
            }
            sed.pbk(i, k, 2) = p2;
            // f1 = (dzbk + given + pbk1_1 d0) / d, as the change of pbk1_1.
            const float f1 = old1 + (sed.dzbk(i, k) + given + kept - old1 * (d - d0)) / d;
            errpb = std::max(errpb, std::fabs(f1 - sed.pbk(i, k, 1)));
            sed.pbk(i, k, 1) = average ? 0.5f * (f1 + sed.pbk(i, k, 1)) : f1;
        }
        if (!s.tracer_on) normalise_layer(sed, i, 1, nsed);
        sed.d50(i) = median_bed_diameter(sed.pbk, i, s.sed_diam, nsed, sed.d50(i));
        sed.ksgrain(i) = 2.5f * sed.d50(i);
    }
    return errpb;
}

}  // namespace

// Reads dzb, dzbk, pbk1, dlay1, d50, the waves, wetflag, sed_diam, tracer_on. Writes pbk of
// layers 1 and 2, dlay of layers 1 and 2, d50 and ksgrain of the wet active cells.
float update_bed_composition(Model& model) {
    return compose_bed(model, true);
}

// The same with the class balance unaveraged; called once after the iterations of a step.
void settle_bed_composition(Model& model) {
    compose_bed(model, false);
}

// Reads dlay, pbk, zb, zbhard. Writes dlay and pbk of layer 2 where it is thinner than layer 1.
void top_up_bed_layers(Model& model) {
    const HardBottom& hb = model.hard_bottom;
    SedimentState& sed = model.sed;
    const int nsed = model.settings.nsed;
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        const float d = sed.dlay(i, 1);
        const float lay2 = sed.dlay(i, 2);
        if (!(lay2 < d)) continue;
        const float left = std::max(model.grid.zb(i) - hb.zbhard(i) - d - lay2, 0.0f);
        const float added = std::min(d - lay2, left);
        if (!(added > 0.0f)) continue;
        for (int k = 1; k <= nsed; ++k) {
            sed.pbk(i, k, 2) =
                (sed.pbk(i, k, 2) * lay2 + initial_fraction(model, i, k) * added) / (lay2 + added);
        }
        sed.dlay(i, 2) = lay2 + added;
    }
}

// Reads pbk1, aws, Ctk, Ctkstar, sed_diam, dtime, morph_accel_factor, porosity, density. Writes
// pbk of the top layer of the active cells, clamped to 0..1.
void update_tracer_fractions(Model& model) {
    const RunSettings& s = model.settings;
    SedimentState& sed = model.sed;
    float dmix = 0.0f;
    for (int k = 1; k <= s.nsed; ++k) dmix = std::max(dmix, 2.0f * s.sed_diam(k));
    const float factor = s.morph_accel_factor * model.clock.dtime / dmix /
                         (1.0f - s.sediment_porosity) / s.sediment_density;
    for (int k = 1; k <= s.nsed; ++k) {
        for (int i = 1; i <= model.grid.NCELLS; ++i) {
            const float p =
                sed.pbk1(i, k, 1) + factor * sed.aws(i) * (sed.Ctk(i, k) - sed.Ctkstar(i, k));
            sed.pbk(i, k, 1) = std::min(std::max(p, 0.0f), 1.0f);
        }
    }
}

}  // namespace zan
