// Breaking sinks of one strip row: Goda, Miche, Battjes-Janssen and bore dissipation.
//
// Broken fraction (Goda, Miche): for a limit height X and a row height H, u = (1.6 X / H)^2 and
// Q(X) = (1 + pi u / 4) exp(-pi u / 4) for u <= 25, else 0. With the limit Hb and its half change
// delta across the march step, D_br = (Q(Hb - delta) - Q(Hb + delta)) / (1 - Q(Hb + delta)) C / Dx.
#include "wave_solver/breaking_sinks.h"

#include <cmath>

namespace zan {
namespace {

constexpr float g = 9.806f;
constexpr float pi = 3.1415927f;

bool sink_is_off(const BreakingRow& row) {
    return row.refl_mode == 1 || row.code >= 6 || row.slope >= 0.04f;
}

float broken_fraction(float x, float hs) {
    const float t = 1.6f * x / hs;
    const float u = t * t;
    if (!(u <= 25)) return 0;
    return (1 + pi * u / 4) * std::exp(-pi * u / 4);
}

}  // namespace

float broken_fraction_change(float hb, float delta, float hs) {
    if (!(hs > 0)) return 0;  // no waves, nothing breaks
    const float q1 = broken_fraction(hb - delta, hs);
    const float q2 = broken_fraction(hb + delta, hs);
    if (1 - q2 >= 1e-6f) return (q1 - q2) / (1 - q2);
    const float x2 = hb + delta;
    if (!(x2 > 0)) return 0;  // a zero limit: every wave is broken already, no change
    const float ratio = (hb - delta) / x2;
    const float r2 = ratio * ratio;
    return 1 - r2 * r2;
}

BreakingRow breaking_row(const WaveColumnRecords& rec, int c, int j, int r) {
    const WaveColumnState& col = rec.column;
    BreakingRow row;
    row.code = rec.fields.icell(c, r);
    row.refl_mode = col.refl_mode;
    row.h = col.strip_depth(j);
    row.slope = col.strip_slope(j);
    row.wavelen = col.strip_wavelen(j);
    row.celerity = col.strip_celerity(j);
    row.sigma = col.strip_sigma(j);
    row.height = rec.rows.hs_row(r);
    row.dx = col.march_width;
    row.u = rec.grid.u_work(c, r);
    row.v = rec.grid.v_work(c, r);
    row.tp = rec.wave_case.tp;
    row.wavelen0 = col.wavelen0;
    return row;
}

float goda_current_factor(const BreakingRow& row) {
    if (row.u >= 0) return 1;
    const float a = std::sqrt(row.u * row.u + row.v * row.v) / 96.15763f /
                    (row.tp * row.tp * row.tp) * std::pow(row.slope, 0.25f) * row.wavelen0;
    if (a < 0.0005f) return 1;
    if (a >= 0.0024f) return 0.506f;
    return 1.13f - 260 * a;
}

float compute_breaking_goda(const BreakingRow& row) {
    if (sink_is_off(row) || row.slope <= 0) return 0;
    const float s = row.slope;
    const float l0 = row.wavelen0;
    const float cf = goda_current_factor(row);
    const float gs = 1 + 15 * std::pow(s, 1.333333f);
    const float x = std::exp(-4.712389f * row.h * gs / l0);  // 4.712389 = 1.5 pi
    const float hb = 0.17f * l0 * (1 - x) * cf;
    const float delta = 0.1275f * pi * row.dx * gs * s * x * cf;  // half the change over the step
    return broken_fraction_change(hb, delta, row.height) * row.celerity / row.dx;
}

float compute_breaking_miche(const BreakingRow& row) {
    if (sink_is_off(row) || row.slope <= 0 || row.wavelen <= 0) return 0;
    const float s = row.slope;
    const float cm = 5 * s + 0.8f;
    const float z = std::fmin(10.0f, 7.14f * cm * row.h / row.wavelen);
    const float hb = 0.14f * row.wavelen * std::tanh(z);
    const float ch = std::cosh(z);
    const float delta = 0.5f * s * row.dx * cm / (ch * ch);
    return broken_fraction_change(hb, delta, row.height) * row.celerity / row.dx;
}

float compute_breaking_battjes_janssen(const BreakingRow& row) {
    if (sink_is_off(row)) return 0;
    const float hm = 0.73f * row.h;
    const float hrms = row.height / 1.414f;
    if (hrms == 0) return 0;
    const float beta = (hrms > 0 && hm > 0) ? hrms / hm : 0.0f;
    const float q0 = (beta > 0.5f && beta < 1) ? (2 * beta - 1) * (2 * beta - 1) : 0.0f;
    float qb;
    if (beta <= 0.2f) {
        qb = 0;
    } else if (beta >= 1) {
        qb = 1;
    } else {
        const float b2 = beta * beta;
        const float e = std::exp((q0 - 1) / b2);
        qb = q0 - b2 * (q0 - e) / (b2 - e);
    }
    // The row's sigma multiplies and divides the bore dissipation and cancels.
    return 0.04f * 8 * qb * (hm * hm) / (hrms * hrms);
}

float compute_breaking_bore(const BreakingRow& row) {
    if (sink_is_off(row)) return 0;
    const float hrms = row.height / 1.414f;
    if (hrms == 0) return 0;
    const float k = 6.2831855f / row.wavelen;
    const float kt = k / std::tanh(k * row.h);
    const float a = hrms * kt / 0.6f;
    const float p = 1 + a * a;
    const float b = kt / 0.6f;
    return 8 * 0.02116f * k * std::sqrt(g * kt) * (b * b) * (1 - std::pow(p, -2.5f)) *
           (hrms * hrms * hrms) / row.sigma;
}

float compute_breaking_sink(BreakingFormula formula, const BreakingRow& row) {
    switch (formula) {
        case BreakingFormula::miche:
            return compute_breaking_miche(row);
        case BreakingFormula::battjes_janssen:
            return compute_breaking_battjes_janssen(row);
        case BreakingFormula::bore:
            return compute_breaking_bore(row);
        case BreakingFormula::goda:
            break;
    }
    return compute_breaking_goda(row);
}

}  // namespace zan
