// Watanabe transport capacity: a total load proportional to the excess of the bed shear stress
// over the critical one and to the current speed, in single precision,
//   Q = rhos A max(0, t - tcr) U / (g rho)   (kg per metre and second),
// with t the current stress tc = rho fc U^2 / 8, fc = min(0.24 / log10(12 h / ks)^2, 0.3),
// ks = 2.5 d, or with waves the largest stress over the wave cycle
//   t = sqrt((tm + tw cos phi)^2 + (tw sin phi)^2),  tm = tc (1 + 1.2 (tw / (tc + tw))^3.2),
//   tw = rho fw Uw^2 / 2,  fw = exp(5.5 r^-0.2 - 6.3),  r = max(Aw / ks, 1),
// where phi keeps the sign of its cosine (opposed waves and current give |tm - tw|). The
// suspended share rsk is the share van Rijn's formulas give the same cell; the scale factors act
// on that split only. Where 12 h / ks <= 1 the friction factor is at its cap 0.3; a cell without
// depth carries nothing.
#include <algorithm>
#include <cmath>

#include "transport/transport_capacity.h"

namespace zan {
namespace {

float current_friction_factor(float h, float ks) {
    const float ratio = 12.0f * h / ks;
    if (!(ratio > 1.0f)) return 0.3f;
    const float l = std::log10(ratio);
    return std::min(0.24f / (l * l), 0.3f);
}

}  // namespace

// Reads the flow (h, u, v, wetflag), the current speed uvsed, with waves_on waveob, wavet and
// waveangle (degrees), ksgrain, the class constants, hidfac, a_coefficient_watanabe, the scale
// factors. Writes ctkpot (kg/m3) and rsk of the active cells. Called by compute_transport_capacity.
void compute_capacity_watanabe(Model& model) {
    const RunSettings& s = model.settings;
    const FlowState& f = model.flow;
    const WaveFieldsOnCells& w = model.wave_cells;
    SedimentState& sed = model.sed;
    const bool waves = model.run.waves_on;
    const float rho = s.densit;
    const float rhos = s.sediment_density;
    const float gs = model.sed_settings.sgm1 * s.grav;
    for (int k = 1; k <= s.nsed; ++k) {
        const float d = s.sed_diam(k);
        const float ks = 2.5f * d;
        const float dstar = sed.dstar(k);
        for (int i = 1; i <= model.grid.NCELLS; ++i) {
            const float h = f.h(i);
            const float u = sed.uvsed(i);
            const float hf = sed.hidfac(i, k);
            const float tcr = hf * sed.taucr(k);
            const float tc = 0.125f * rho * current_friction_factor(h, ks) * u * u;
            float t = tc;
            float wet = 1.0f;
            if (waves) {
                const float uw = w.waveob(i);
                const float phi =
                    std::fabs(w.waveangle(i) * s.deg2rad - std::atan2(f.v(i), f.u(i)));
                const float r = std::max(w.wavet(i) * uw / (2.0f * s.pi) / ks, 1.0f);
                const float fw = std::exp(5.5f * std::pow(r, -0.2f) - 6.3f);
                const float tw = 0.5f * rho * fw * uw * uw;
                const float tm = tc * (1.0f + 1.2f * std::pow(tw / (tc + 1.0e-15f + tw), 3.2f));
                const float a = tm + tw * std::cos(phi);
                const float b = tw * std::sin(phi);
                t = std::sqrt(a * a + b * b);
                wet = static_cast<float>(f.wetflag(i));
            }
            const float q = rhos * s.a_coefficient_watanabe * std::max(0.0f, t - tcr) *
                            (u + 1.0e-15f) / (s.grav * rho) * wet;
            sed.ctkpot(i, k) = h > 0.0f ? q / (u * h + s.eps) : 0.0f;
            const VanRijnLoads vr =
                waves ? compute_van_rijn_wave_loads(d, sed.ksgrain(i), dstar, hf, h, u, w.waveob(i),
                                                    w.wavet(i), gs)
                      : compute_van_rijn_current_loads(d, dstar, hf, h, u, gs);
            const float qb = s.bed_load_scale_factor * rhos * vr.qb * wet;
            const float qs = s.susp_load_scale_factor * rhos * vr.qs * wet;
            sed.rsk(i, k) = qs / (qb + s.eps + qs);
        }
    }
}

}  // namespace zan
