// van Rijn and Watanabe capacities: ctkpot and rsk against a double-precision evaluation of the
// formulas from the same single-precision cell states (within 1e-5), on either side of the
// 0.5 mm constants and at exactly 0.5 mm, below and above the threshold, with waves aligned,
// crossed and opposed; the cells without load (no depth, shallower than a quarter of the
// roughness, dry).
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

struct Loads {
    double qb = 0, qs = 0;
};

// van Rijn's loads in double precision; kr is the grain roughness (with waves) or d.
Loads reference_van_rijn_loads(const Model& m, int i, int k, bool waves) {
    const RunSettings& s = m.settings;
    const double d = s.sed_diam(k), ds = m.sed.dstar(k), f = m.sed.hidfac(i, k);
    const double h = m.flow.h(i), U = m.flow.uv(i);
    const double gs = static_cast<double>(m.sed_settings.sgm1 * s.grav);
    const double kr = waves ? m.sed.ksgrain(i) : d;
    if (!(kr > 0) || !(4 * h / kr > 1)) return {};
    const bool fine = s.sed_diam(k) < 0.0005f;
    const double ucc =
        (fine ? 0.19 * std::pow(d, 0.1) : 8.5 * std::pow(d, 0.6)) * std::log10(4 * h / kr);
    double ucr = ucc, ue = U;
    if (waves) {
        const double Uw = m.wave_cells.waveob(i), T = m.wave_cells.wavet(i);
        const double ucw = fine ? 0.24 * std::pow(gs, 0.66) * std::pow(d, 0.33) * std::pow(T, 0.33)
                                : 0.95 * std::pow(gs, 0.57) * std::pow(d, 0.43) * std::pow(T, 0.14);
        const double b = U / (U + Uw + 1e-20);
        ucr = b * ucc + (1 - b) * ucw;
        ue = U + 0.4 * Uw;
    }
    const double me = std::max(0.0, (ue - f * ucr) / std::sqrt(gs * d));
    return {0.015 * U * h * std::pow(d / h, 1.2) * std::pow(me, 1.5),
            0.012 * U * d * std::pow(me, 2.4) * std::pow(ds, -0.6)};
}

struct Capacity {
    double ctkpot, rsk;
};

Capacity reference_van_rijn(const Model& m, int i, int k) {
    const RunSettings& s = m.settings;
    const Loads q = reference_van_rijn_loads(m, i, k, m.run.waves_on);
    const double wet = m.flow.wetflag(i), rhos = s.sediment_density, eps = s.eps;
    const double qb = s.bed_load_scale_factor * wet * rhos * q.qb;
    const double qs = s.susp_load_scale_factor * wet * rhos * q.qs;
    return {(qb + qs) / (m.flow.uv(i) * static_cast<double>(m.flow.h(i)) + eps),
            qs / (qb + qs + eps)};
}

Capacity reference_watanabe(const Model& m, int i, int k) {
    const RunSettings& s = m.settings;
    const bool waves = m.run.waves_on;
    const double rho = s.densit, rhos = s.sediment_density, d = s.sed_diam(k);
    const double h = m.flow.h(i), U = m.flow.uv(i), ks = 2.5 * d;
    const double tcr = static_cast<double>(m.sed.hidfac(i, k)) * m.sed.taucr(k);
    const double fc =
        12 * h / ks > 1 ? std::min(0.24 / std::pow(std::log10(12 * h / ks), 2), 0.3) : 0.3;
    const double tc = 0.125 * rho * fc * U * U;
    double t = tc, wet = 1;
    if (waves) {
        const double Uw = m.wave_cells.waveob(i), T = m.wave_cells.wavet(i);
        const double phi = std::fabs(static_cast<double>(m.wave_cells.waveangle(i)) * s.deg2rad -
                                     std::atan2(static_cast<double>(m.flow.v(i)), m.flow.u(i)));
        const double r = std::max(T * Uw / (2 * static_cast<double>(s.pi)) / ks, 1.0);
        const double tw = 0.5 * rho * std::exp(5.5 * std::pow(r, -0.2) - 6.3) * Uw * Uw;
        const double tm = tc * (1 + 1.2 * std::pow(tw / (tc + 1e-15 + tw), 3.2));
        t = std::sqrt(std::pow(tm + tw * std::cos(phi), 2) + std::pow(tw * std::sin(phi), 2));
        wet = m.flow.wetflag(i);
    }
    const double q = rhos * static_cast<double>(s.a_coefficient_watanabe) * std::max(0.0, t - tcr) *
                     (U + 1e-15) / (static_cast<double>(s.grav) * rho) * wet;
    const Loads vr = reference_van_rijn_loads(m, i, k, waves);
    const double qb = s.bed_load_scale_factor * rhos * vr.qb * wet;
    const double qs = s.susp_load_scale_factor * rhos * vr.qs * wet;
    return {h > 0 ? q / (U * h + static_cast<double>(s.eps)) : 0.0,
            qs / (qb + static_cast<double>(s.eps) + qs)};
}

template <typename R>
void expect_reference(const Model& m, R reference) {
    for (int k = 1; k <= m.settings.nsed; ++k) {
        for (int i = 1; i <= m.grid.NCELLS; ++i) {
            SCOPED_TRACE("cell " + std::to_string(i) + " class " + std::to_string(k));
            const Capacity r = reference(m, i, k);
            EXPECT_TRUE(testing::close_to(m.sed.ctkpot(i, k), r.ctkpot, 1e-5))
                << m.sed.ctkpot(i, k) << " vs " << r.ctkpot;
            EXPECT_TRUE(testing::close_to(m.sed.rsk(i, k), r.rsk, 1e-5))
                << m.sed.rsk(i, k) << " vs " << r.rsk;
        }
    }
}

// Currents alone: above and below the threshold, dry, no depth, shallower than d / 4.
const std::vector<CellState> kCurrentCells = {
    {.h = 2.0f, .U = 0.8f},  {.h = 0.5f, .U = 1.5f, .current_dir = 60.0f},
    {.h = 2.0f, .U = 0.05f}, {.h = 1.0f, .U = 0.8f, .wet = 0},
    {.h = 0.0f, .U = 0.8f},  {.h = 0.00004f, .U = 0.8f},
};

// Waves with the current aligned, crossed and opposed, waves alone, weak waves, dry.
const std::vector<CellState> kWaveCells = {
    {.h = 2.0f, .U = 0.5f, .Uw = 0.5f, .T = 6.0f, .wave_dir = 0.0f},
    {.h = 2.0f, .U = 0.5f, .Uw = 0.5f, .T = 6.0f, .wave_dir = 90.0f},
    {.h = 2.0f, .U = 0.5f, .Uw = 0.5f, .T = 6.0f, .wave_dir = 180.0f},
    {.h = 2.0f, .U = 0.5f, .current_dir = 200.0f, .Uw = 0.7f, .T = 9.0f, .wave_dir = 20.0f},
    {.h = 1.0f, .U = 0.0f, .Uw = 0.8f, .T = 8.0f},
    {.h = 2.0f, .U = 0.05f, .Uw = 0.02f, .T = 3.0f},
    {.h = 1.0f, .U = 0.6f, .Uw = 0.6f, .T = 5.0f, .wet = 0},
    {.h = 2.0f, .U = 0.6f, .Uw = 0.0f, .T = 0.0f},
};

// Classes on either side of 0.5 mm and at exactly 0.5 mm (the coarse constants).
const std::vector<float> kClasses = {0.2f, 0.5f, 1.0f};

TEST(VanRijnCapacity, MatchesTheFormulasWithAndWithoutWaves) {
    for (const bool waves : {false, true}) {
        SCOPED_TRACE(waves);
        auto m = capacity_model(waves ? kWaveCells : kCurrentCells, kClasses, waves,
                                TransportCapacity::van_rijn);
        compute_capacity_van_rijn(*m);
        expect_reference(*m, reference_van_rijn);
    }
}

TEST(VanRijnCapacity, NoLoadBelowTheCriticalVelocityOrWithoutWater) {
    auto m = capacity_model(kCurrentCells, kClasses, false, TransportCapacity::van_rijn);
    compute_capacity_van_rijn(*m);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(m->sed.ctkpot(1, k), 0.0f);
        for (const int i : {3, 4, 5, 6}) {  // slow, dry, no depth, 4 h below every d
            EXPECT_EQ(m->sed.ctkpot(i, k), 0.0f) << i;
            EXPECT_EQ(m->sed.rsk(i, k), 0.0f) << i;
        }
    }
    // 4 h = kr exactly (waves, kr the grain roughness): no load either.
    auto w = capacity_model({{.h = 1.0f, .U = 0.8f, .Uw = 0.5f, .T = 6.0f}}, {0.2f}, true,
                            TransportCapacity::van_rijn);
    w->flow.h(1) = w->sed.ksgrain(1) / 4.0f;
    ASSERT_EQ(4.0f * w->flow.h(1) / w->sed.ksgrain(1), 1.0f);
    compute_capacity_van_rijn(*w);
    EXPECT_EQ(w->sed.ctkpot(1, 1), 0.0f);
    EXPECT_EQ(w->sed.rsk(1, 1), 0.0f);
}

TEST(VanRijnCapacity, CoarseConstantsStartAtHalfAMillimetre) {
    // The same wave cell over 0.4999, 0.5 and 0.5001 mm: the critical velocity of the waves
    // jumps between the first two (fine to coarse constants) and hardly moves between the last
    // two. The current's constants meet at 0.5 mm, yet the reference tells them apart.
    for (const bool waves : {false, true}) {
        SCOPED_TRACE(waves);
        auto m = capacity_model({{.h = 2.0f, .U = 0.5f, .Uw = 0.5f, .T = 6.0f}},
                                {0.4999f, 0.5f, 0.5001f}, waves, TransportCapacity::van_rijn);
        compute_capacity_van_rijn(*m);
        expect_reference(*m, reference_van_rijn);
        if (waves) {
            const float c1 = m->sed.ctkpot(1, 1), c2 = m->sed.ctkpot(1, 2),
                        c3 = m->sed.ctkpot(1, 3);
            EXPECT_GT(std::fabs(c2 - c1), 10.0f * std::fabs(c3 - c2));
        }
    }
}

TEST(WatanabeCapacity, MatchesTheFormulasWithAndWithoutWaves) {
    for (const bool waves : {false, true}) {
        SCOPED_TRACE(waves);
        auto m = capacity_model(waves ? kWaveCells : kCurrentCells, kClasses, waves,
                                TransportCapacity::watanabe);
        compute_capacity_watanabe(*m);
        expect_reference(*m, reference_watanabe);
    }
}

TEST(WatanabeCapacity, StressOfWavesAndCurrentFollowsTheirAngle) {
    // Aligned t = tm + tw, crossed t = sqrt(tm^2 + tw^2), opposed t = |tm - tw|: the loads keep
    // that order, and the capacity is the stress excess times A rhos U / (g rho) over U h.
    auto m = capacity_model({kWaveCells[0], kWaveCells[1], kWaveCells[2]}, {0.2f}, true,
                            TransportCapacity::watanabe);
    compute_capacity_watanabe(*m);
    const SedimentState& sed = m->sed;
    EXPECT_GT(sed.ctkpot(1, 1), sed.ctkpot(2, 1));
    EXPECT_GT(sed.ctkpot(2, 1), sed.ctkpot(3, 1));
    const RunSettings& s = m->settings;
    const double rho = s.densit, U = 0.5, h = 2.0, ks = 2.5 * s.sed_diam(1);
    const double fc = std::min(0.24 / std::pow(std::log10(12 * h / ks), 2), 0.3);
    const double tc = 0.125 * rho * fc * U * U;
    const double r = std::max(6.0 * 0.5 / (2 * static_cast<double>(s.pi)) / ks, 1.0);
    const double tw = 0.5 * rho * std::exp(5.5 * std::pow(r, -0.2) - 6.3) * 0.25;
    const double tm = tc * (1 + 1.2 * std::pow(tw / (tc + tw), 3.2));
    const double scale = s.sediment_density * 0.5 * U / (9.81 * rho) / (U * h);
    const double tcr = sed.taucr(1);
    const double stresses[] = {tm + tw, std::sqrt(tm * tm + tw * tw), std::fabs(tm - tw)};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(
            testing::close_to(sed.ctkpot(i, 1), scale * std::max(0.0, stresses[i - 1] - tcr), 1e-5))
            << i;
    }
}

TEST(WatanabeCapacity, BelowThresholdCarriesNothingButKeepsTheVanRijnSplit) {
    // Cell 1, class 1 exposed (hiding factor 0.5): van Rijn's threshold velocity halves, the
    // Watanabe threshold stress halves (its velocity falls by 1/sqrt 2 only), so this current
    // moves the grains for van Rijn's split and carries no Watanabe load. Cell 3: too slow for
    // both. A dry cell without waves keeps its capacity; with waves it has none.
    auto m = capacity_model(
        {{.h = 2.0f, .U = 0.21f}, {.h = 1.0f, .U = 0.8f, .wet = 0}, {.h = 2.0f, .U = 0.01f}},
        {0.2f, 1.0f}, false, TransportCapacity::watanabe);
    m->sed.hidfac(1, 1) = 0.5f;
    compute_capacity_watanabe(*m);
    expect_reference(*m, reference_watanabe);
    EXPECT_EQ(m->sed.ctkpot(1, 1), 0.0f);
    EXPECT_GT(m->sed.rsk(1, 1), 0.0f);
    EXPECT_EQ(m->sed.ctkpot(3, 2), 0.0f);
    EXPECT_EQ(m->sed.rsk(3, 2), 0.0f);
    EXPECT_GT(m->sed.ctkpot(2, 1), 0.0f);  // dry, no waves: the capacity of depth and current
    auto w = capacity_model({{.h = 1.0f, .U = 0.8f, .Uw = 0.5f, .T = 5.0f, .wet = 0}}, {0.2f}, true,
                            TransportCapacity::watanabe);
    compute_capacity_watanabe(*w);
    EXPECT_EQ(w->sed.ctkpot(1, 1), 0.0f);
    EXPECT_EQ(w->sed.rsk(1, 1), 0.0f);
}

TEST(WatanabeCapacity, OrbitalExcursionBelowTheRoughnessCountsAsTheRoughness) {
    // T Uw / (2 pi) below ks: r = 1, fw = exp(5.5 - 6.3), whatever smaller the excursion.
    auto m = capacity_model({{.h = 2.0f, .U = 0.5f, .Uw = 0.01f, .T = 0.01f},
                             {.h = 2.0f, .U = 0.5f, .Uw = 0.01f, .T = 0.001f}},
                            {0.2f}, true, TransportCapacity::watanabe);
    compute_capacity_watanabe(*m);
    expect_reference(*m, reference_watanabe);
    EXPECT_EQ(m->sed.ctkpot(1, 1), m->sed.ctkpot(2, 1));
}

}  // namespace
}  // namespace zan
