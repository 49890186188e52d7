// van Rijn transport capacity: simplified bed and suspended loads of one grain class from the
// mobility of an effective velocity over a critical one, in single precision.
//
//   critical velocity of the current  Ucc = 0.19 d^0.1 log10(4 h / kr)   (d < 0.5 mm)
//                                         = 8.5 d^0.6 log10(4 h / kr)    (d >= 0.5 mm)
//   critical velocity of the waves    Ucw = 0.24 gs^0.66 d^0.33 T^0.33   (d < 0.5 mm)
//                                         = 0.95 gs^0.57 d^0.43 T^0.14   (d >= 0.5 mm)
//   with waves Ucr = b Ucc + (1 - b) Ucw, b = U / (U + Uw), Ue = U + 0.4 Uw; else Ucr = Ucc,
//   Ue = U; mobility Me = max(0, (Ue - f Ucr) / sqrt(gs d)), gs = (s - 1) g, f the hiding factor;
//   qs = 0.012 U d Me^2.4 D*^-0.6,  qb = 0.015 U h (d / h)^1.2 Me^1.5   (m2/s).
// Where the roughness is not positive or 4 h / kr <= 1 (water shallower than a quarter of the
// roughness, dry and empty cells included) there is no load: the logarithm would turn the
// critical velocity negative and create a load from nothing.
#include <algorithm>
#include <cmath>

#include "transport/transport_capacity.h"

namespace zan {
namespace {

// Grains from this diameter on (m) take the coarse-grain constants.
constexpr float kCoarse = 0.0005f;

// Loads from the critical velocity ucr and the effective velocity ue.
VanRijnLoads loads_from_mobility(float d, float dstar, float f, float h, float u, float ue,
                                 float ucr, float gs) {
    const float me = std::max(0.0f, (ue - f * ucr) / std::sqrt(gs * d));
    VanRijnLoads q;
    q.qs = 0.012f * u * d * std::pow(me, 2.4f) * std::pow(dstar, -0.6f);
    q.qb = 0.015f * u * h * std::pow(d / h, 1.2f) * std::pow(me, 1.5f);
    return q;
}

// Critical velocity of the current over roughness kr; false where 4 h / kr <= 1 or kr <= 0.
bool current_critical_velocity(float d, float kr, float h, float& ucc) {
    if (!(kr > 0.0f)) return false;
    const float ratio = 4.0f * h / kr;
    if (!(ratio > 1.0f)) return false;
    ucc = d < kCoarse ? 0.19f * std::pow(d, 0.1f) * std::log10(ratio)
                      : 8.5f * std::pow(d, 0.6f) * std::log10(ratio);
    return true;
}

}  // namespace

VanRijnLoads compute_van_rijn_current_loads(float d, float dstar, float f, float h, float U,
                                            float gs) {
    float ucc = 0.0f;
    if (!current_critical_velocity(d, d, h, ucc)) return {};
    return loads_from_mobility(d, dstar, f, h, U, U, ucc, gs);
}

VanRijnLoads compute_van_rijn_wave_loads(float d, float kr, float dstar, float f, float h, float U,
                                         float Uw, float T, float gs) {
    float ucc = 0.0f;
    if (!current_critical_velocity(d, kr, h, ucc)) return {};
    const float ucw = d < kCoarse
                          ? 0.24f * std::pow(gs, 0.66f) * std::pow(d, 0.33f) * std::pow(T, 0.33f)
                          : 0.95f * std::pow(gs, 0.57f) * std::pow(d, 0.43f) * std::pow(T, 0.14f);
    const float b = U / (U + Uw + 1.0e-20f);
    const float ucr = b * ucc + (1.0f - b) * ucw;
    return loads_from_mobility(d, dstar, f, h, U, U + 0.4f * Uw, ucr, gs);
}

// Reads the flow (h, wetflag), the current speed uvsed, with waves_on waveob and wavet, ksgrain,
// the class constants, hidfac, sgm1, grav and the scale factors. Writes ctkpot (kg/m3) and rsk of
// the active cells. Called by compute_transport_capacity.
void compute_capacity_van_rijn(Model& model) {
    const RunSettings& s = model.settings;
    const FlowState& f = model.flow;
    const WaveFieldsOnCells& w = model.wave_cells;
    SedimentState& sed = model.sed;
    const bool waves = model.run.waves_on;
    const float gs = model.sed_settings.sgm1 * s.grav;
    const float rhos = s.sediment_density;
    for (int k = 1; k <= s.nsed; ++k) {
        const float d = s.sed_diam(k);
        const float dstar = sed.dstar(k);
        for (int i = 1; i <= model.grid.NCELLS; ++i) {
            const float h = f.h(i);
            const float u = sed.uvsed(i);
            const float hf = sed.hidfac(i, k);
            const VanRijnLoads q =
                waves ? compute_van_rijn_wave_loads(d, sed.ksgrain(i), dstar, hf, h, u, w.waveob(i),
                                                    w.wavet(i), gs)
                      : compute_van_rijn_current_loads(d, dstar, hf, h, u, gs);
            const float wet = static_cast<float>(f.wetflag(i));
            const float qb = s.bed_load_scale_factor * wet * rhos * q.qb;
            const float qs = s.susp_load_scale_factor * wet * rhos * q.qs;
            sed.ctkpot(i, k) = qb + qs > 0.0f ? (qb + qs) / (u * h + s.eps) : 0.0f;
            sed.rsk(i, k) = qs / (qb + qs + s.eps);
        }
    }
}

}  // namespace zan
