// Default transport capacity: bed load and suspended load of one grain class under a current
// with or without waves, with the roughness of wave and current ripples, of the grains and of the
// movable bed. Every cell is computed in double precision on the single-precision fields and the
// results are stored back in single precision.
//
// Roughness lengths z = k / 30 of the current (zc) and the waves (zw) give the friction factors
//   fc = min(2 (0.4 / (ln(zc / h) + 1))^2, 0.3),   fw = min(exp(5.2 r^-0.194 - 5.98), 0.3),
//   r = max(Aw / (30 zw), 1), Aw = T Uw / (2 pi) the orbital excursion,
// and the stresses tc = rho fc U^2 / 2, tw = rho fw Uw^2 / 2, twm = tw / 2, combined by
// tcw^2 = tc^2 + tw^2 + 2 tc tw |cos phi| (peak) and likewise tcwm with twm (mean).
// Bed load: qb = 12 tcwm0 sqrt(tc0 / rho) exp(-4.5 tcr / tcw0) / ((rhos - rho) g), skin stresses.
// Suspended load: qs = U ca eps_s / ws (1 - exp(-ws h / eps_s)), ca from the Shields numbers of
// the combined stresses, eps_s = h ((Db + ac^3 tc u*c + aw^3 tw u*w) / rho)^(1/3) from the
// breaking dissipation Db (W/m2) and the shear of current and waves.
#include <algorithm>
#include <cmath>

#include "transport/transport_capacity.h"

namespace zan {
namespace {

// The gravity of the bed-load and mobility formulas, written out in them.
constexpr double kG = 9.81;

// Friction factor of the current over roughness length z in depth h > 0, at most 0.3; where
// ln(z / h) + 1 is 0 the factor is at its cap.
double current_friction_factor(double z, double h) {
    const double den = std::log(z / h) + 1.0;
    if (den == 0.0) return 0.3;
    const double f = 0.4 / den;
    return std::min(2.0 * f * f, 0.3);
}

// Friction factor of the waves of excursion Aw > 0 over roughness length z, at most 0.3.
double wave_friction_factor(double aw, double z) {
    const double r = std::max(aw / (30.0 * z), 1.0);
    return std::min(std::exp(5.2 * std::pow(r, -0.194) - 5.98), 0.3);
}

// Wave ripple roughness from the mobility number psi (ripple height and steepness).
double wave_ripple_roughness(double uw, double aw, double s, double d) {
    if (!(uw > 0.0)) return 0.0;
    const double psi = uw * uw / ((s - 1.0) * kG * d);
    if (psi <= 10.0) {
        const double eta = 0.22 * aw;
        if (eta == 0.0) return 0.0;
        return 7.5 * eta * (eta / (1.25 * aw));
    }
    if (psi <= 250.0) {
        const double eta = 2.8e-13 * std::pow(250.0 - psi, 5.0) * aw;
        if (eta == 0.0) return 0.0;
        return 7.5 * eta * (eta / (1.4e-6 * std::pow(250.0 - psi, 2.5) * aw));
    }
    return 0.0;
}

// Movable-bed roughness of the waves: Aw exp(F(x)), x = ln(Uw / ((s - 1) g T)).
double wave_movable_bed_roughness(double uw, double t, double aw, double s) {
    if (!(uw > 0.0 && t > 0.0)) return 0.0;
    const double x = std::log(uw / ((s - 1.0) * kG * t));
    double f = 0.0;
    if (x < -5.0) {
        f = (0.03004 * x + 1.62956) * x + 0.58184;
    } else if (x < -3.0) {
        f = (0.1411 * x + 2.70983) * x + 3.23319;
    } else {
        f = ((2.43875 * x + 19.85308) * x + 56.02861) * x + 51.59618;
    }
    return aw * std::exp(f);
}

// Movable-bed roughness of the current: h exp(G(y)), y = ln(U^2 / ((s - 1) g h)).
double current_movable_bed_roughness(double u, double h, double s) {
    if (!(u > 0.001 && h >= 0.001)) return 0.0;
    const double y = std::log(u * u / ((s - 1.0) * kG * h));
    double g = 0.0;
    if (y < -4.0) {
        g = (0.0083 * y + 1.269405) * y - 4.167248;
    } else if (y < -1.0) {
        g = (0.022333 * y + 1.376399) * y - 3.95803;
    } else {
        g = ((0.028461 * y + 0.086438) * y + 1.461098) * y - 3.907731;
    }
    return h * std::exp(g);
}

double combined_stress(double a, double b, double c) {
    return std::sqrt(a * a + b * b + 2.0 * a * b * c);
}

// Mixing factor of a shear velocity ustar for grains falling at ws: low and high branch
// coefficients (0.4, 3.5, 2.9 for the current; 0.15, 1.5, 0.65 for the waves).
double mixing_factor(double ws, double ustar, double base, double low, double high,
                     double half_pi) {
    if (ustar == 0.0) return 0.0;
    if (ws / ustar <= 1.0) {
        const double sn = std::sin(half_pi * ws / ustar);
        return base + low * sn * sn;
    }
    const double sn = std::sin(half_pi * ustar / ws);
    return 1.0 + high * sn * sn;
}

// Per-cell inputs of one class that every case of the default formula reads.
struct ClassInputs {
    double rhos, rho, d, ws, dstar, tcr;
};

ClassInputs class_inputs(const Model& model, int i, int k) {
    const RunSettings& s = model.settings;
    const SedimentState& sed = model.sed;
    return {s.sediment_density,
            s.densit,
            s.sed_diam(k),
            s.sed_wfall(k),
            sed.dstar(k),
            static_cast<double>(sed.taucr(k)) * static_cast<double>(sed.hidfac(i, k))};
}

CellLoads cell_loads(double h, double u, double uw, double t, double phi, double db,
                     const ClassInputs& c) {
    const RippleShearStresses st =
        compute_ripple_shear_stresses(h, u, uw, t, phi, c.rhos, c.rho, c.d);
    const SuspendedLoad sl =
        compute_suspended_load(h, u, uw, c.rhos, c.rho, c.d, c.ws, c.dstar, st.tc, st.tw, st.tcwm,
                               st.tcw, st.fc, st.fw, db, c.tcr);
    return {compute_default_bed_load(st, c.tcr, c.rhos, c.rho), sl.qs};
}

}  // namespace

RippleShearStresses compute_ripple_shear_stresses(double h, double U, double Uw, double T,
                                                  double phi, double rhos, double rho, double d) {
    const double pi = 3.14159265358979323846;
    const double s = rhos / rho;
    const double aw = Uw > 0.0 ? T * Uw / (2.0 * pi) : 0.0;
    const double krw = wave_ripple_roughness(Uw, aw, s, d);
    double krc = 0.0;
    if (U > 0.0) {
        const double lambda = 1000.0 * d;
        const double eta = lambda / 7.0;
        krc = 7.5 * eta * (eta / lambda);
    }
    const double kg = 2.0 * d;
    const double kmw = wave_movable_bed_roughness(Uw, T, aw, s);
    const double kmc = current_movable_bed_roughness(U, h, s);
    const double zc = (krc + kg + kmc) / 30.0;
    const double zc0 = (kg + kmc) / 30.0;
    const double zw = (krw + kg + kmw) / 30.0;
    const double zw0 = (kg + kmw) / 30.0;

    RippleShearStresses st;
    if (h > 0.0) {
        st.fc = current_friction_factor(zc, h);
        st.fc0 = current_friction_factor(zc0, h);
    }
    if (aw > 0.0) {
        st.fw = wave_friction_factor(aw, zw);
        st.fw0 = wave_friction_factor(aw, zw0);
    }
    st.tc = 0.5 * rho * st.fc * U * U;
    st.tc0 = 0.5 * rho * st.fc0 * U * U;
    st.tw = 0.5 * rho * st.fw * Uw * Uw;
    st.twm = 0.25 * rho * st.fw * Uw * Uw;
    st.tw0 = 0.5 * rho * st.fw0 * Uw * Uw;
    st.twm0 = 0.25 * rho * st.fw0 * Uw * Uw;
    const double c = std::fabs(std::cos(phi));
    st.tcwm = combined_stress(st.tc, st.twm, c);
    st.tcw = combined_stress(st.tc, st.tw, c);
    st.tcwm0 = combined_stress(st.tc0, st.twm0, c);
    st.tcw0 = combined_stress(st.tc0, st.tw0, c);
    return st;
}

SuspendedLoad compute_suspended_load(double h, double U, double Uw, double rhos, double rho,
                                     double d, double ws, double dstar, double tc, double tw,
                                     double tcwm, double tcw, double fc, double fw, double Db,
                                     double tcr) {
    const double half_pi = 0.5 * 3.14159265358979323846;
    SuspendedLoad sl;
    sl.ustar_c = std::sqrt(0.5 * fc * U * U);
    sl.ustar_w = std::sqrt(0.5 * fw * Uw * Uw);
    const double bc = mixing_factor(ws, sl.ustar_c, 0.4, 3.5, 2.9, half_pi);
    const double bw = mixing_factor(ws, sl.ustar_w, 0.15, 1.5, 0.65, half_pi);
    double ac = bc * 0.4 / 6.0;
    double aw = bw * 0.4 / 9.42;
    if (tc > 0.0 && tw > 0.0) {
        const double x = tc / (tc + tw);
        const double b = x * bc + (1.0 - x) * bw;
        ac = b * 0.4 / 6.0;
        aw = b * 0.4 / 9.42;
    }
    const double power =
        1.0e-6 * Db + ac * ac * ac * tc * sl.ustar_c + aw * aw * aw * tw * sl.ustar_w;
    sl.eps_s = std::max(h * std::cbrt(power / rho), 1.0e-6);

    const double sd = (rhos - rho) * kG * d;
    const double thmax = tcw / sd;
    const double thmean = tcwm / sd;
    const double thcr = tcr / sd;
    if (thmax > 0.2 * thcr && thmax > 0.0) {
        sl.ca = 0.0035 * std::exp(-0.3 * dstar) * thmean * std::exp(-4.5 * thcr / thmax);
    }
    if (h > 0.0 && ws > 0.0) {
        sl.profile = sl.eps_s / ws * (1.0 - std::exp(-ws * h / sl.eps_s));
        sl.qs = U * sl.ca * sl.profile;
    }
    return sl;
}

double compute_default_bed_load(const RippleShearStresses& st, double tcr, double rhos,
                                double rho) {
    if (!(st.tcw0 > 0.2 * tcr && st.tcw0 > 0.0)) return 0.0;
    return 12.0 * st.tcwm0 * std::sqrt(st.tc0 / rho) * std::exp(-4.5 * tcr / st.tcw0) /
           ((rhos - rho) * kG);
}

// Reads h, uvsed, u, v of cell i, waveob, wavet, waveangle (degrees) and wavediss (m2/s, the energy
// dissipation over rho g, 0 or negative), the class constants. Breaking enters the mixing as
// Db = rho g |wavediss| (W/m2).
CellLoads compute_wave_current_load(const Model& model, int i, int k) {
    const RunSettings& s = model.settings;
    const FlowState& f = model.flow;
    const WaveFieldsOnCells& w = model.wave_cells;
    const double phi = std::fabs(static_cast<double>(w.waveangle(i)) * s.deg2rad -
                                 std::atan2(static_cast<double>(f.v(i)), f.u(i)));
    const double db = static_cast<double>(s.densit) * s.grav * std::fabs(w.wavediss(i));
    return cell_loads(f.h(i), model.sed.uvsed(i), w.waveob(i), w.wavet(i), phi, db,
                      class_inputs(model, i, k));
}

// Reads the flow (h, u, v, wetflag), the current speed uvsed, with waves_on the wave fields, the
// class constants, hidfac, the scale factors. Writes ctkpot (kg/m3) and rsk of the active cells.
// Called by compute_transport_capacity.
void compute_capacity_default(Model& model) {
    const RunSettings& s = model.settings;
    const FlowState& f = model.flow;
    SedimentState& sed = model.sed;
    const bool waves = model.run.waves_on;
    const double rhos = s.sediment_density;
    for (int k = 1; k <= s.nsed; ++k) {
        for (int i = 1; i <= model.grid.NCELLS; ++i) {
            const double h = f.h(i);
            const double u = sed.uvsed(i);
            const CellLoads q =
                waves ? compute_wave_current_load(model, i, k)
                      : cell_loads(h, u, 0.0, 0.0, 0.0, 0.0, class_inputs(model, i, k));
            const double wet = f.wetflag(i);
            const double qb = static_cast<double>(s.bed_load_scale_factor) * wet * rhos * q.qb;
            const double qs = static_cast<double>(s.susp_load_scale_factor) * wet * rhos * q.qs;
            const double total = qb + qs;
            const double eps = s.eps;
            sed.ctkpot(i, k) = total > 0.0 ? static_cast<float>(total / (u * h + eps)) : 0.0f;
            const double r = qs / (total + eps);
            sed.rsk(i, k) = static_cast<float>(!waves && r < 1.0e-4 ? 1.0 : r);
        }
    }
}

}  // namespace zan
