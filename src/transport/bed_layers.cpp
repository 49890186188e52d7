// Bed composition of a run with several size classes: the mixing layer (layer 1) at the bed
// surface exchanges with the water column, and with layer 2 below it as its base moves; below
// layer 2 lies the initial mixture. Per class k, cell of mixing layer D (start of step d0):
//   D f1_k = dzbk + G_k m + pbk1(k, 1) d0,   m = D - d0 - dzb,
//   dlay2 p2_k = dlay1_2 pbk1(k, 2) - G_k m, dlay2 = dlay1_2 - m,
// with G_k the fraction of the layer that gives (layer 2 when m > 0, the mixing layer itself when
// its base moves up). The class volume of the two layers changes by dzbk alone. Each fraction is
// its class's own balance, clipped to 0..1 and not rescaled; what its single-precision value
// leaves out of the balance (with layer 2 scaled whole at the end of the step) is carried in
// bed_rest into the next step's D f1_k.
//
// The tracer mode carries in pbk(k, 1) the share of a marked material in a mixing layer of the
// largest 2 d_k, moved by the exchange of the step.
#include <algorithm>
#include <cmath>

#include "transport/sediment_setup.h"
#include "transport/sediment_step.h"

namespace zan {
namespace {

// The card reader allows at most 10 size classes.
constexpr int kMaxClassesInComposition = 10;

// Clips the fractions of layer l of cell i to 0..1. They are not scaled to sum 1: each class's
// fraction is its own balance, and a rescale would move the roundings of one class (a few 1e-8 of
// a layer some centimetres thick, step after step) to the others.
void clip_layer_fractions(SedimentState& sed, int i, int l, int nsed) {
    for (int k = 1; k <= nsed; ++k)
        sed.pbk(i, k, l) = std::min(std::max(sed.pbk(i, k, l), 0.0f), 1.0f);
}

// Scales the fractions of layer l of cell i to sum 1 (a layer holding nothing stays as it is).
void scale_layer_to_whole(SedimentState& sed, int i, int l, int nsed) {
    float sum = 0.0f;
    for (int k = 1; k <= nsed; ++k) sum += sed.pbk(i, k, l);
    if (!(sum > 0.0f)) return;
    for (int k = 1; k <= nsed; ++k) sed.pbk(i, k, l) /= sum;
}

// The fraction of class k in the initial mixture below layer 2 of cell i.
float initial_fraction(const Model& model, int i, int k) {
    const RunSettings& s = model.settings;
    if (model.sed_settings.nlay >= 3) return model.sed.pbk(i, k, model.sed_settings.nlay);
    return s.sed_frac_given ? s.sed_frac(k) : 1.0f / static_cast<float>(s.nsed);
}

// The fraction of class k that layer 2 of cell i gives to a mixing layer whose base moves down by
// m (m > 0), or the mixing layer leaves behind as layer 2 when its base moves up (m < 0), times m.
float layer_given(const Model& model, int i, int k, int lay, float m) {
    const SedimentState& sed = model.sed;
    const float below = sed.dlay1(i, 2);
    return lay == 2 && m > below
               ? sed.pbk1(i, k, 2) * below + initial_fraction(model, i, k) * (m - below)
               : sed.pbk1(i, k, lay) * m;
}

// What the layers below the mixing layer of cell i give of class k when its base moves down by x
// (x >= 0): layer 2 first, then the initial mixture below it (bed volume of the class, m).
float drawn_from_below(const Model& model, int i, int k, float x) {
    const SedimentState& sed = model.sed;
    const float below = std::max(sed.dlay1(i, 2), 0.0f);
    return sed.pbk1(i, k, 2) * std::min(x, below) +
           initial_fraction(model, i, k) * std::max(x - below, 0.0f);
}

// The bed of cell i when some class's exchange leaves its share of the mixing layer below 0 in
// the increment rule of compose_bed: the class took more than its share of the start-of-step
// mixing layer and of what the base moving down uncovers, or the others laid down so much that
// the old mixing layer went below the new one with more of the class than it held. The mixing
// layer of the start of the step, the exchange of the step and what the base uncovers (m, or
// further down, as far as the class needs and the layers below hold) are mixed into one pool
// T_k = pbk1_1 d0 + dzbk + drawn_k(x); the new mixing layer takes its thickness d of the pool's
// mixture and the rest of the pool joins what is left of layer 2. Every class keeps what it
// exchanged: the layers gain dzbk of it and what they draw from the initial mixture. Writes the
// fractions (f1 of layer 1 into f1s) and dlay 2; returns false (nothing written) when no depth
// of the layers below holds enough of the class.
bool compose_pooled_layers(Model& model, int i, float d, float m, float* f1s) {
    SedimentState& sed = model.sed;
    const int nsed = model.settings.nsed;
    const float d0 = sed.dlay1(i, 1);
    const float below = std::max(sed.dlay1(i, 2), 0.0f);
    float x = std::max(m, 0.0f);
    // The class in the mixing layer of the start of the step, with the step's exchange and the
    // rest the fractions of the step before left out.
    auto own_of = [&](int k) {
        return sed.pbk1(i, k, 1) * d0 + sed.dzbk(i, k) + sed.bed_rest1(i, k);
    };
    for (int k = 1; k <= nsed; ++k) {
        const float own = own_of(k);
        if (!(own + drawn_from_below(model, i, k, x) < 0.0f)) continue;
        const float deficit = -own;
        const float g2 = sed.pbk1(i, k, 2);
        const float g3 = initial_fraction(model, i, k);
        float need = 0.0f;
        if (g2 > 0.0f && g2 * below >= deficit) {
            need = deficit / g2;
        } else if (g3 > 0.0f) {
            need = below + (deficit - g2 * below) / g3;
        } else {
            return false;
        }
        // The quotient may fall short of the deficit by a rounding: one ulp more.
        need = std::nextafter(need, 2.0f * need + 1.0f);
        x = std::max(x, need);
    }
    float pool = 0.0f;
    for (int k = 1; k <= nsed; ++k) {
        pool += std::max(own_of(k) + drawn_from_below(model, i, k, x), 0.0f);
    }
    if (!(pool >= d)) return false;
    const float left = std::max(below - x, 0.0f);  // layer 2 not drawn on
    const float back = pool - d;                   // of the pool, below the new mixing layer
    const float lay2 = left + back;
    for (int k = 1; k <= nsed; ++k) {
        const float t = std::max(own_of(k) + drawn_from_below(model, i, k, x), 0.0f);
        f1s[k - 1] = t / pool;
        sed.pbk(i, k, 2) =
            lay2 > 0.0f ? (sed.pbk1(i, k, 2) * left + t * back / pool) / lay2 : sed.pbk1(i, k, 2);
    }
    sed.dlay(i, 2) = lay2;
    return true;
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
    float f1s[kMaxClassesInComposition];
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
        bool negative = false;
        for (int k = 1; k <= nsed; ++k) {
            // A mixing layer reaching through all of layer 2 takes the rest from the initial
            // mixture below it.
            const float given = layer_given(model, i, k, lay, m);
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
            // f1 = (dzbk + given + pbk1_1 d0) / d, as the change of pbk1_1, with the rest of
            // the class that the fractions of the step before left out.
            const float rest = s.tracer_on ? 0.0f : sed.bed_rest1(i, k);
            const float f1 = old1 + (sed.dzbk(i, k) + given + kept + rest - old1 * (d - d0)) / d;
            f1s[k - 1] = f1;
            negative = negative || f1 < 0.0f;
            sed.pbk(i, k, 2) = p2;
        }
        sed.dlay(i, 1) = d;
        sed.dlay(i, 2) = lay2;
        // Where no layer below holds enough of the class, the increment rule stands, clipped
        // below.
        if (negative && !s.tracer_on) compose_pooled_layers(model, i, d, m, f1s);
        for (int k = 1; k <= nsed; ++k) {
            const float f1 = f1s[k - 1];
            errpb = std::max(errpb, std::fabs(f1 - sed.pbk(i, k, 1)));
            sed.pbk(i, k, 1) = average ? 0.5f * (f1 + sed.pbk(i, k, 1)) : f1;
        }
        if (!s.tracer_on) clip_layer_fractions(sed, i, 1, nsed);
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

// Reads pbk1, dlay1 and the initial mixture. One class: its bed is the class alone.
float class_bed_content(const Model& model, int i, int k, float depth) {
    const SedimentState& sed = model.sed;
    if (model.settings.single_size) return sed.pbk1(i, k, 1) * depth;
    const float d0 = sed.dlay1(i, 1);
    float content = sed.pbk1(i, k, 1) * std::min(depth, d0);
    if (depth > d0) content += drawn_from_below(model, i, k, depth - d0);
    return content;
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

// Reads pbk1, dlay1, bed_change1, bed_rest1, pbk, dlay, bed_change, the initial mixture and (with
// bed_changes) dzbk. Writes bed_rest of the active cells.
void keep_class_rests(Model& model, bool bed_changes) {
    SedimentState& sed = model.sed;
    const int nsed = model.settings.nsed;
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        scale_layer_to_whole(sed, i, 2, nsed);
        const double d0 = sed.dlay1(i, 1), below = sed.dlay1(i, 2);
        const double d = sed.dlay(i, 1), lay2 = sed.dlay(i, 2);
        for (int k = 1; k <= nsed; ++k) {
            // The class in layers 1 and 2 and in the initial mixture down to a fixed level,
            // before and after the step: it changes by the class's own bed change and the rest.
            const double g = initial_fraction(model, i, k);
            const double before = static_cast<double>(sed.pbk1(i, k, 1)) * d0 +
                                  static_cast<double>(sed.pbk1(i, k, 2)) * below +
                                  g * (sed.bed_change1(i) - d0 - below);
            const double after = static_cast<double>(sed.pbk(i, k, 1)) * d +
                                 static_cast<double>(sed.pbk(i, k, 2)) * lay2 +
                                 g * (sed.bed_change(i) - d - lay2);
            const double change = bed_changes ? static_cast<double>(sed.dzbk(i, k)) : 0.0;
            sed.bed_rest(i, k) = static_cast<float>(static_cast<double>(sed.bed_rest1(i, k)) +
                                                    before + change - after);
        }
    }
}

// Reads pbk1, aws, Ctk, Ctkstar, the uptake limits, sed_diam, dtime, morph_accel_factor, porosity,
// density. Writes pbk of the top layer of the active cells, clamped to 0..1.
void update_tracer_fractions(Model& model) {
    const RunSettings& s = model.settings;
    SedimentState& sed = model.sed;
    float dmix = 0.0f;
    for (int k = 1; k <= s.nsed; ++k) dmix = std::max(dmix, 2.0f * s.sed_diam(k));
    const float factor = s.morph_accel_factor * model.clock.dtime / dmix /
                         (1.0f - s.sediment_porosity) / s.sediment_density;
    for (int k = 1; k <= s.nsed; ++k) {
        for (int i = 1; i <= model.grid.NCELLS; ++i) {
            // Where the solve took the bed's limit, the fraction follows that uptake.
            const float p =
                sed.uptake_capped(i, k) != 0
                    ? sed.pbk1(i, k, 1) - factor * class_uptake_rate(model, i, k)
                    : sed.pbk1(i, k, 1) + factor * sed.aws(i) * (sed.Ctk(i, k) - sed.Ctkstar(i, k));
            sed.pbk(i, k, 1) = std::min(std::max(p, 0.0f), 1.0f);
        }
    }
}

}  // namespace zan
