// Default capacity formula: ctkpot and rsk against a double-precision evaluation of the formulas
// from the same single-precision cell states, over currents alone and with waves aligned,
// crossed and opposed, the ripple and movable-bed branches and breaking; the caps and branches
// at their edges; and the physics: no transport in still water, growth with the current, more
// mixing under breaking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "capacity_fixture.h"

namespace zan {
namespace {

using testing::capacity_model;
using testing::CellState;

constexpr double kPi = 3.14159265358979323846;

// The formulas written out once more, in double precision, from the model's float inputs.
struct Reference {
    double ctkpot, rsk, eps_s;
};

Reference reference_default(const Model& m, int i, int k) {
    const RunSettings& s = m.settings;
    const bool waves = m.run.waves_on;
    const double h = m.flow.h(i), U = m.flow.uv(i), rho = s.densit, rhos = s.sediment_density;
    const double d = s.sed_diam(k), ws = s.sed_wfall(k), ds = m.sed.dstar(k);
    const double tcr = static_cast<double>(m.sed.taucr(k)) * m.sed.hidfac(i, k);
    double Uw = 0, T = 0, phi = 0, Db = 0;
    if (waves) {
        Uw = m.wave_cells.waveob(i);
        T = m.wave_cells.wavet(i);
        phi = std::fabs(static_cast<double>(m.wave_cells.waveangle(i)) * s.deg2rad -
                        std::atan2(static_cast<double>(m.flow.v(i)), m.flow.u(i)));
        Db = static_cast<double>(s.densit) * s.grav * std::fabs(m.wave_cells.wavediss(i));
    }
    const double sg = rhos / rho, g = 9.81;
    const double Aw = Uw > 0 ? T * Uw / (2 * kPi) : 0;
    double krw = 0;
    if (Uw > 0) {
        const double psi = Uw * Uw / ((sg - 1) * g * d);
        double eta = 0, steep = 0;
        if (psi <= 10) {
            eta = 0.22 * Aw;
            steep = eta / (1.25 * Aw);
        } else if (psi <= 250) {
            eta = 2.8e-13 * std::pow(250 - psi, 5) * Aw;
            steep = eta / (1.4e-6 * std::pow(250 - psi, 2.5) * Aw);
        }
        if (eta != 0) krw = 7.5 * eta * steep;
    }
    const double krc = U > 0 ? 7.5 * (1000 * d / 7) * (1.0 / 7) : 0;
    const double kg = 2 * d;
    double kmw = 0, kmc = 0;
    if (Uw > 0 && T > 0) {
        const double x = std::log(Uw / ((sg - 1) * g * T));
        const double F = x < -5 ? 0.03004 * x * x + 1.62956 * x + 0.58184
                         : x < -3
                             ? 0.1411 * x * x + 2.70983 * x + 3.23319
                             : 2.43875 * x * x * x + 19.85308 * x * x + 56.02861 * x + 51.59618;
        kmw = Aw * std::exp(F);
    }
    if (U > 0.001 && h >= 0.001) {
        const double y = std::log(U * U / ((sg - 1) * g * h));
        const double G = y < -4 ? 0.0083 * y * y + 1.269405 * y - 4.167248
                         : y < -1
                             ? 0.022333 * y * y + 1.376399 * y - 3.95803
                             : 0.028461 * y * y * y + 0.086438 * y * y + 1.461098 * y - 3.907731;
        kmc = h * std::exp(G);
    }
    auto fcur = [&](double z) {
        return h > 0 ? std::min(2 * std::pow(0.4 / (std::log(z / h) + 1), 2), 0.3) : 0.0;
    };
    auto fwav = [&](double z) {
        return Aw > 0
                   ? std::min(std::exp(5.2 * std::pow(std::max(Aw / (30 * z), 1.0), -0.194) - 5.98),
                              0.3)
                   : 0.0;
    };
    const double fc = fcur((krc + kg + kmc) / 30), fc0 = fcur((kg + kmc) / 30);
    const double fw = fwav((krw + kg + kmw) / 30), fw0 = fwav((kg + kmw) / 30);
    const double tc = 0.5 * rho * fc * U * U, tc0 = 0.5 * rho * fc0 * U * U;
    const double tw = 0.5 * rho * fw * Uw * Uw, twm = tw / 2;
    const double tw0 = 0.5 * rho * fw0 * Uw * Uw, twm0 = tw0 / 2;
    const double c = std::fabs(std::cos(phi));
    auto comb = [c](double a, double b) { return std::sqrt(a * a + b * b + 2 * a * b * c); };
    const double tcwm = comb(tc, twm), tcw = comb(tc, tw), tcwm0 = comb(tc0, twm0),
                 tcw0 = comb(tc0, tw0);
    const double qb = tcw0 > 0.2 * tcr ? 12 * tcwm0 * std::sqrt(tc0 / rho) *
                                             std::exp(-4.5 * tcr / tcw0) / ((rhos - rho) * g)
                                       : 0;
    const double usc = std::sqrt(0.5 * fc * U * U), usw = std::sqrt(0.5 * fw * Uw * Uw);
    auto beta = [ws](double us, double a, double b, double e) {
        if (us == 0) return 0.0;
        return ws / us <= 1 ? a + b * std::pow(std::sin(kPi / 2 * ws / us), 2)
                            : 1 + e * std::pow(std::sin(kPi / 2 * us / ws), 2);
    };
    const double bc = beta(usc, 0.4, 3.5, 2.9), bw = beta(usw, 0.15, 1.5, 0.65);
    double ac = bc * 0.4 / 6, aw = bw * 0.4 / 9.42;
    if (tc > 0 && tw > 0) {
        const double b = tc / (tc + tw) * bc + tw / (tc + tw) * bw;
        ac = b * 0.4 / 6;
        aw = b * 0.4 / 9.42;
    }
    const double es = std::max(
        h * std::cbrt((1e-6 * Db + std::pow(ac, 3) * tc * usc + std::pow(aw, 3) * tw * usw) / rho),
        1e-6);
    const double S = (rhos - rho) * g * d;
    const double ca = tcw / S > 0.2 * tcr / S
                          ? 0.0035 * std::exp(-0.3 * ds) * tcwm / S * std::exp(-4.5 * tcr / tcw)
                          : 0;
    const double qs = h > 0 && ws > 0 ? U * ca * es / ws * (1 - std::exp(-ws * h / es)) : 0;
    const double wet = m.flow.wetflag(i);
    const double qbs = s.bed_load_scale_factor * wet * rhos * qb;
    const double qss = s.susp_load_scale_factor * wet * rhos * qs;
    const double r = qss / (qbs + qss + static_cast<double>(s.eps));
    return {(qbs + qss) / (U * h + static_cast<double>(s.eps)), !waves && r < 1e-4 ? 1.0 : r, es};
}

void expect_reference(const Model& m, double tolerance) {
    for (int k = 1; k <= m.settings.nsed; ++k) {
        for (int i = 1; i <= m.grid.NCELLS; ++i) {
            SCOPED_TRACE("cell " + std::to_string(i) + " class " + std::to_string(k));
            const Reference r = reference_default(m, i, k);
            EXPECT_TRUE(testing::close_to(m.sed.ctkpot(i, k), r.ctkpot, tolerance))
                << m.sed.ctkpot(i, k) << " vs " << r.ctkpot;
            EXPECT_TRUE(testing::close_to(m.sed.rsk(i, k), r.rsk, tolerance))
                << m.sed.rsk(i, k) << " vs " << r.rsk;
        }
    }
}

TEST(DefaultCapacity, CurrentAloneMatchesTheFormulas) {
    // Movable-bed roughness of the current in its three ranges (y < -4, -4..-1, > -1), a slow
    // current below the bed-load threshold, still water, a dry cell.
    const std::vector<CellState> cells = {
        {.h = 4.0f, .U = 0.5f},  {.h = 1.0f, .U = 1.13f, .current_dir = 30.0f},
        {.h = 0.5f, .U = 2.5f},  {.h = 2.0f, .U = 0.01f},
        {.h = 2.0f, .U = 0.0f},  {.h = 0.5f, .U = 0.8f, .wet = 0},
        {.h = 0.02f, .U = 0.3f},
    };
    auto m =
        capacity_model(cells, {0.1f, 0.2f, 0.5f, 2.0f}, false, TransportCapacity::default_formula);
    compute_capacity_default(*m);
    expect_reference(*m, 1e-6);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(m->sed.ctkpot(5, k), 0.0f);  // still water
        EXPECT_EQ(m->sed.rsk(5, k), 1.0f);
        EXPECT_EQ(m->sed.ctkpot(6, k), 0.0f);  // dry
        EXPECT_GT(m->sed.ctkpot(1, k), 0.0f);
    }
}

TEST(DefaultCapacity, WavesAndCurrentMatchTheFormulas) {
    // Waves aligned, crossed and opposed; wave ripples in the three mobility ranges (about 3,
    // 60 and 400 for 0.2 mm); the wave movable-bed roughness in its three ranges (x about -6,
    // -4, -2); waves without current; a breaking cell; a dry cell.
    const std::vector<CellState> cells = {
        {.h = 2.0f, .U = 0.6f, .Uw = 0.4f, .T = 6.0f, .wave_dir = 0.0f},
        {.h = 2.0f, .U = 0.6f, .Uw = 0.4f, .T = 6.0f, .wave_dir = 90.0f},
        {.h = 2.0f, .U = 0.6f, .Uw = 0.4f, .T = 6.0f, .wave_dir = 180.0f},
        {.h = 2.0f, .U = 0.3f, .current_dir = 45.0f, .Uw = 0.1f, .T = 4.0f, .wave_dir = 10.0f},
        {.h = 1.5f, .U = 0.3f, .Uw = 1.1f, .T = 8.0f, .wave_dir = 30.0f},
        {.h = 3.0f, .U = 0.2f, .Uw = 0.385f, .T = 10.0f},
        {.h = 3.0f, .U = 0.2f, .Uw = 0.57f, .T = 2.0f},
        {.h = 3.0f, .U = 0.2f, .Uw = 1.05f, .T = 0.5f},
        {.h = 2.0f, .U = 0.0f, .Uw = 0.5f, .T = 7.0f},
        {.h = 1.0f, .U = 0.4f, .Uw = 0.6f, .T = 5.0f, .diss = -1.0e-3f},
        {.h = 1.0f, .U = 0.4f, .Uw = 0.6f, .T = 5.0f, .wet = 0},
        {.h = 2.0f, .U = 0.5f, .Uw = 0.0f, .T = 5.0f},
    };
    auto m = capacity_model(cells, {0.2f, 0.5f, 1.0f}, true, TransportCapacity::default_formula);
    compute_capacity_default(*m);
    expect_reference(*m, 1e-6);
    EXPECT_EQ(m->sed.ctkpot(11, 1), 0.0f);
    EXPECT_EQ(m->sed.rsk(11, 1), 0.0f);  // with waves r itself, no floor
}

TEST(DefaultCapacity, BreakingMixesMoreAndCarriesMoreInSuspension) {
    const std::vector<CellState> cells = {
        {.h = 1.0f, .U = 0.4f, .Uw = 0.6f, .T = 5.0f, .diss = 0.0f},
        {.h = 1.0f, .U = 0.4f, .Uw = 0.6f, .T = 5.0f, .diss = -1.0e-3f},
    };
    auto m = capacity_model(cells, {0.2f}, true, TransportCapacity::default_formula);
    compute_capacity_default(*m);
    const Reference calm = reference_default(*m, 1, 1);
    const Reference breaking = reference_default(*m, 2, 1);
    EXPECT_GT(breaking.eps_s, 1.01 * calm.eps_s);
    EXPECT_GT(m->sed.ctkpot(2, 1), m->sed.ctkpot(1, 1));
    EXPECT_GT(m->sed.rsk(2, 1), m->sed.rsk(1, 1));
    // The same through the routine: rho g |diss| in W/m2 beside the shear terms.
    const RippleShearStresses st =
        compute_ripple_shear_stresses(1.0, 0.4, 0.6, 5.0, 0.0, 2650.0, 1025.0, 0.0002);
    const double ws = m->settings.sed_wfall(1), ds = m->sed.dstar(1), tcr = m->sed.taucr(1);
    const SuspendedLoad a =
        compute_suspended_load(1.0, 0.4, 0.6, 2650.0, 1025.0, 0.0002, ws, ds, st.tc, st.tw, st.tcwm,
                               st.tcw, st.fc, st.fw, 0.0, tcr);
    const SuspendedLoad b =
        compute_suspended_load(1.0, 0.4, 0.6, 2650.0, 1025.0, 0.0002, ws, ds, st.tc, st.tw, st.tcwm,
                               st.tcw, st.fc, st.fw, 1025.0 * 9.81 * 1.0e-3, tcr);
    EXPECT_GT(b.eps_s, a.eps_s);
    EXPECT_GT(b.qs, a.qs);
    EXPECT_EQ(b.ca, a.ca);  // breaking mixes; it does not change the bed's reference level
}

// A value next to x (within a few steps) at which f(value) is exactly target, if there is one.
template <typename F>
bool nudge_to(double& x, double target, F f) {
    for (int n = 0; n < 200; ++n) {
        const double up = std::nextafter(x, 2 * x + 1), down = std::nextafter(x, -1.0);
        if (f(x) == target) return true;
        x = f(x) < target ? up : down;
    }
    return f(x) == target;
}

TEST(DefaultCapacity, RippleMobilityAndFrictionCapsAtTheirEdges) {
    const double rhos = 2650.0, rho = 1025.0, d = 0.0002, T = 6.0, h = 3.0, U = 0.3;
    const double sd = (rhos / rho - 1.0) * 9.81 * d;
    auto psi = [sd](double uw) { return uw * uw / sd; };
    // Mobility exactly 10: the first ripple rule (height 0.22 Aw, steepness 0.22 / 1.25).
    double uw10 = std::sqrt(10.0 * sd);
    ASSERT_TRUE(nudge_to(uw10, 10.0, psi));
    const double aw = T * uw10 / (2 * kPi);
    const double krw = 7.5 * 0.22 * aw * (0.22 / 1.25);
    const RippleShearStresses at10 =
        compute_ripple_shear_stresses(h, U, uw10, T, 0.0, rhos, rho, d);
    const double x = std::log(uw10 / ((rhos / rho - 1.0) * 9.81 * T));
    const double F = x < -5   ? (0.03004 * x + 1.62956) * x + 0.58184
                     : x < -3 ? (0.1411 * x + 2.70983) * x + 3.23319
                              : ((2.43875 * x + 19.85308) * x + 56.02861) * x + 51.59618;
    const double zw = (krw + 2 * d + aw * std::exp(F)) / 30;
    EXPECT_DOUBLE_EQ(
        at10.fw,
        std::min(std::exp(5.2 * std::pow(std::max(aw / (30 * zw), 1.0), -0.194) - 5.98), 0.3));
    // From mobility 250 on there are no wave ripples: fw equals the ripple-free fw0.
    double uw250 = std::sqrt(250.0 * sd);
    ASSERT_TRUE(nudge_to(uw250, 250.0, psi));
    for (const double uw : {uw250, 1.2 * uw250}) {
        const RippleShearStresses st =
            compute_ripple_shear_stresses(h, U, uw, T, 0.0, rhos, rho, d);
        EXPECT_EQ(st.fw, st.fw0) << uw;
    }
    const RippleShearStresses below =
        compute_ripple_shear_stresses(h, U, 0.99 * uw250, T, 0.0, rhos, rho, d);
    EXPECT_GT(below.fw, below.fw0);
    // Both friction factors are capped at 0.3: water about twice the roughness length deep (a
    // current under 1 mm/s, zc about 1 mm), a tiny orbital excursion.
    const RippleShearStresses thin =
        compute_ripple_shear_stresses(0.002, 0.0005, 0.02, 0.2, 0.0, rhos, rho, d);
    EXPECT_EQ(thin.fc, 0.3);
    EXPECT_EQ(thin.fw, 0.3);
    // ln(zc / h) + 1 = 0 exactly: the cap, not a division by zero. Below 1 mm/s the current has
    // ripple and grain roughness only, zc = (7.5 (1000 d / 7) / 7 + 2 d) / 30.
    const double zc = (7.5 * (1000 * d / 7) / 7 + 2 * d) / 30;
    double he = std::exp(1.0) * zc;
    const bool exact = nudge_to(he, 0.0, [zc](double hh) { return std::log(zc / hh) + 1.0; });
    const RippleShearStresses edge =
        compute_ripple_shear_stresses(he, 0.0005, 0.0, 0.0, 0.0, rhos, rho, d);
    EXPECT_EQ(edge.fc, 0.3) << (exact ? "exact zero" : "near zero");
    EXPECT_TRUE(std::isfinite(edge.tc));
}

TEST(DefaultCapacity, AlmostAllBedLoadGivesRskOneWithoutWavesAndItselfWithWaves) {
    // A coarse grain under a current that moves it as bed load only: the suspended share r is
    // tiny; without waves rsk is then 1.0, with waves r itself.
    const std::vector<CellState> cells = {{.h = 2.0f, .U = 0.8f, .Uw = 0.0f, .T = 5.0f}};
    for (const bool waves : {false, true}) {
        SCOPED_TRACE(waves);
        auto m = capacity_model(cells, {4.0f}, waves, TransportCapacity::default_formula);
        compute_capacity_default(*m);
        const Reference r = reference_default(*m, 1, 1);
        ASSERT_GT(m->sed.ctkpot(1, 1), 0.0f);
        EXPECT_EQ(m->sed.rsk(1, 1), waves ? static_cast<float>(r.rsk) : 1.0f);
        if (waves) {
            EXPECT_LT(m->sed.rsk(1, 1), 1.0e-4f);
        }
    }
}

}  // namespace
}  // namespace zan
