// Coupled flow and wave runs on a plane beach against the physics of the surf zone:
//
//   normal incidence   wave set-up: the steady mean level balances the radiation stress,
//                      g h d(eta)/dx = -d(Sxx/rho)/dx, with Sxx from the wave model itself
//   oblique incidence  longshore current: its peak lies between the break point and the
//                      shoreline, within the band of the Longuet-Higgins (1970) solutions for
//                      mixing parameters P from 0.1 to 0.4 with the run's bed friction linearised
//   placement          the same beach at map coordinates, turned or not, is the same beach: every
//                      wave node inside the flow grid finds its cell, and the wave model is handed
//                      the same currents and levels as at the origin
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/coupled_beach.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::beach_cell;
using testing::CoupledBeach;

constexpr double kGrav = 9.81;
constexpr double kPi = 3.14159265358979;

// Measured and expected values go into the test report (--gtest_output=xml).
void report(const std::string& key, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6e", value);
    ::testing::Test::RecordProperty(key, text);
}

// Mean of a cell field over rows j0..j1 of flow column i.
double row_mean(const Model& m, const Array1<float>& a, int i, int j0, int j1) {
    double s = 0;
    for (int j = j0; j <= j1; ++j) s += a(beach_cell(m, i, j));
    return s / (j1 - j0 + 1);
}

TEST(CoupledBeach, WaveSetUpBalancesTheRadiationStressGradientInTheSurfZone) {
    // A 1 m swell straight onshore on a 1:50 beach, walls along the sides, the level held at 0
    // offshore. Once steady (no current), the mean-level slope balances the fall of Sxx.
    testing::TempDir dir;
    CoupledBeach b;
    Model m;
    testing::run_coupled_beach(m, b);
    ASSERT_EQ(m.run.steer_cycle, 6) << "the start, the first step and four steering runs";

    // The wave model's own radiation stress along its middle row, on the flow columns (the two
    // grids share their origin and the cross-shore cell size).
    const int jw = b.wave_nj() / 2;
    const Array2<float>& sxx = m.wave_results.sxx;
    auto zs = [&](int i) { return row_mean(m, m.flow.zs, i, 1, b.nj); };
    auto depth = [&](int i) { return row_mean(m, m.flow.h, i, 1, b.nj); };
    // Break point: the highest wave; surf zone: from there to the last column at least 0.3 m
    // deep (the last few cells before the shoreline hold waves of a few centimetres).
    int ib = 1, ie = 1, ifx = 1;
    for (int i = 1; i <= b.ni; ++i) {
        const int c = beach_cell(m, i, 2);
        if (m.flow.wetflag(c) != 1) break;
        if (m.wave_cells.waveh(c) > m.wave_cells.waveh(beach_cell(m, ib, 2))) ib = i;
        if (m.wave_cells.wavestrx(c) > m.wave_cells.wavestrx(beach_cell(m, ifx, 2))) ifx = i;
        if (m.flow.h(c) >= 0.3f) ie = i;
    }
    ASSERT_GE(ie - ib, 10) << "a surf zone from column " << ib << " to " << ie;

    // Across the surf zone the level rises by the integral of -dSxx / (g h).
    double rise = 0;
    for (int i = ib; i < ie; ++i)
        rise -= (sxx(i + 1, jw) - sxx(i, jw)) / (kGrav * 0.5 * (depth(i) + depth(i + 1)));
    report("setup_rise", zs(ie) - zs(ib));
    report("setup_rise_expected", rise);
    EXPECT_NEAR(zs(ie) - zs(ib), rise, 0.1 * rise);

    // Column by column, where the forcing has passed its peak and falls steadily toward the
    // shoreline. (Between the break point and that peak, Sxx bends sharply within a few cells;
    // the wave model takes its gradient over the cell on the seaward side, which there differs
    // from the central difference.)
    int checked = 0;
    for (int i = std::max(ib, ifx) + 1; i <= ie; ++i) {
        const double slope = (zs(i + 1) - zs(i - 1)) / (2.0 * b.dx);
        const double expected =
            -(sxx(i + 1, jw) - sxx(i - 1, jw)) / (2.0 * b.dx) / (kGrav * depth(i));
        EXPECT_NEAR(slope, expected, 0.1 * expected) << "column " << i << " depth " << depth(i);
        report("setup_slope_col" + std::to_string(i), slope);
        report("setup_slope_expected_col" + std::to_string(i), expected);
        ++checked;
    }
    EXPECT_GE(checked, 8);
    double umax = 0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) umax = std::max(umax, std::fabs(double(m.flow.u(c))));
    report("setup_max_u", umax);
    EXPECT_LT(umax, 0.01) << "the set-up is steady";
    // The level rises by about a tenth of the breaking height up to the shoreline.
    const double shore_level = m.flow.zs(beach_cell(m, b.ni, 2));
    report("setup_shoreline_level", shore_level);
    EXPECT_GT(shore_level, 0.05);
}

// The Longuet-Higgins (1970) longshore current on a plane beach, V / V0 at X = x / x_b (x from
// the shoreline, x_b the breaker distance), for mixing parameter P != 0.4:
//   X < 1:  B1 X^p1 + A X,   X > 1:  B2 X^p2,   A = 1 / (1 - 5P/2),
//   p1,2 = -3/4 +- sqrt(9/16 + 1/P),  B1 = A (p2 - 1) / (p1 - p2),  B2 = A (p1 - 1) / (p1 - p2).
double longuet_higgins(double x, double p) {
    const double r = std::sqrt(9.0 / 16.0 + 1.0 / p);
    const double p1 = -0.75 + r, p2 = -0.75 - r;
    const double a = 1.0 / (1.0 - 2.5 * p);
    if (x <= 1.0) return a * (p2 - 1.0) / (p1 - p2) * std::pow(x, p1) + a * x;
    return a * (p1 - 1.0) / (p1 - p2) * std::pow(x, p2);
}

double longuet_higgins_peak(double p) {
    double peak = 0;
    for (int k = 1; k <= 4000; ++k) peak = std::max(peak, longuet_higgins(k * 0.0005, p));
    return peak;
}

TEST(CoupledBeach, LongshoreCurrentPeaksInTheSurfZoneWithinTheLonguetHigginsBand) {
    // A 1 m swell at 20 degrees on a 1:50 beach, the level held at 0 offshore, the sides
    // cross-shore boundaries: a strip of a long straight coast.
    testing::TempDir dir;
    CoupledBeach b;
    b.dt = 10.0f;
    b.hours = 1.0f;  // steady: at 2 h the peak differs by 5e-6 of its value
    b.dir_deg = 20;
    b.cross_shore_sides = true;
    b.steer_hours = 0.25f;
    Model m;
    testing::run_coupled_beach(m, b);
    const int j0 = 1, j1 = b.nj;
    const WaveFieldsOnCells& w = m.wave_cells;
    const float cw = m.settings.wave_bottom_friction_coef;

    // Without mixing, the alongshore forcing and the friction linearised for a weak current,
    // tau/rho = cb sqrt(cw) ub V, balance cell by cell: V_local = Fy / (cb sqrt(cw) ub). The
    // break point is where V_local peaks.
    std::vector<double> x, v_local, v, h;
    for (int i = 1; i <= b.ni; ++i) {
        const int c = beach_cell(m, i, (j0 + j1) / 2);
        if (m.flow.wetflag(c) != 1) break;
        const double friction =
            row_mean(m, m.flow.cb, i, j0, j1) * std::sqrt(cw) * row_mean(m, w.waveob, i, j0, j1);
        x.push_back(m.grid.x(c));
        v_local.push_back(row_mean(m, w.wavestry, i, j0, j1) / friction);
        v.push_back(row_mean(m, m.flow.v, i, j0, j1));
        h.push_back(row_mean(m, m.flow.h, i, j0, j1));
    }
    const size_t ib =
        static_cast<size_t>(std::max_element(v_local.begin(), v_local.end()) - v_local.begin());
    const size_t ip = static_cast<size_t>(std::max_element(v.begin(), v.end()) - v.begin());
    const double xs = b.depth0 / b.slope;  // still-water shoreline

    // Longuet-Higgins's beach has H = gamma h shoreward of a sharp break point, so V_local
    // falls linearly from V0 there to 0 at the shoreline. The run's V_local does so across the
    // outer surf zone (depths from h_b down to 0.4 h_b), but the spectral breaking starts
    // gradually and keeps some forcing near the shoreline: part of the alongshore thrust lies
    // outside the triangle. The equivalent beach keeps the run's surf-zone gradient of V_local
    // (a least-squares line) and its whole thrust (the integral of V_local): V0^2 / (2 k) = T.
    double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0, thrust = 0;
    for (size_t k = 0; k < x.size(); ++k) {
        if (v_local[k] > 0) thrust += v_local[k] * b.dx;
        if (k < ib || h[k] < 0.4 * h[ib]) continue;
        sx += x[k];
        sy += v_local[k];
        sxx += x[k] * x[k];
        sxy += x[k] * v_local[k];
        n += 1;
    }
    const double gradient = -(n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double v0 = std::sqrt(2.0 * thrust * gradient);
    const double band_low = longuet_higgins_peak(0.4 - 1e-6);
    const double band_high = longuet_higgins_peak(0.1);

    // The run's own mixing parameter P = pi s N / (gamma Cf), with nu = N x sqrt(g h) at the
    // break point, gamma = H_rms / h and Cf = (pi / 2) cb sqrt(cw) (tau = (2/pi) rho Cf u_m V).
    const int cb_cell = beach_cell(m, static_cast<int>(ib) + 1, (j0 + j1) / 2);
    const double gamma = w.waveh(cb_cell) / std::sqrt(2.0) / h[ib];
    const double cf = 0.5 * kPi * m.flow.cb(cb_cell) * std::sqrt(cw);
    const double n_mix = m.flow.vis(cb_cell) / ((v0 / gradient) * std::sqrt(kGrav * h[ib]));
    const double p_run = kPi * b.slope * n_mix / (gamma * cf);
    report("longshore_break_x", x[ib]);
    report("longshore_v0", v0);
    report("longshore_surf_width", v0 / gradient);
    report("longshore_peak", v[ip]);
    report("longshore_peak_x", x[ip]);
    report("longshore_peak_over_v0", v[ip] / v0);
    report("longshore_band_low", band_low);
    report("longshore_band_high", band_high);
    report("longshore_run_P", p_run);

    EXPECT_GT(v[ip], 0.1) << "a current in the waves' alongshore direction";
    EXPECT_GT(x[ip], x[ib]) << "the current peaks shoreward of the break point";
    EXPECT_LT(x[ip], xs);
    EXPECT_GE(v[ip] / v0, band_low);
    EXPECT_LE(v[ip] / v0, band_high);
}

// What a run hands the wave model, and the flow it ends with.
struct PlacedRun {
    std::vector<int> node_cell;
    std::vector<float> node_u, node_v, node_eta;
    std::vector<float> zs, v;
    int uncovered_inside = 0;         // nodes inside the flow grid that no cell holds
    bool cells_outside_told = false;  // the warning of flow cells outside the wave grid
};

PlacedRun run_placed_beach(const CoupledBeach& b) {
    testing::TempDir dir;
    Model m;
    const std::string console = testing::run_coupled_beach(m, b);
    const CouplingMaps& cm = m.coupling;
    PlacedRun r;
    r.cells_outside_told = console.find("lie outside the wave grid") != std::string::npos;
    for (int j = 1; j <= cm.wave_nj; ++j) {
        for (int i = 1; i <= cm.wave_ni; ++i) {
            r.node_cell.push_back(cm.node_cell(i, j));
            r.node_u.push_back(cm.node_u(i, j));
            r.node_v.push_back(cm.node_v(i, j));
            r.node_eta.push_back(cm.node_eta(i, j));
            // Node position along the beach: wave_shift + (i - 1/2) dx; across it (j - 1/2) dx.
            const double x = b.wave_shift + b.dx * (i - 0.5), y = b.dx * (j - 0.5);
            const bool inside = x > 0.01 && x < b.ni * b.dx - 0.01 && y < b.nj * b.dy - 0.01;
            if (inside && cm.node_cell(i, j) == 0) ++r.uncovered_inside;
        }
    }
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        r.zs.push_back(m.flow.zs(c));
        r.v.push_back(m.flow.v(c));
    }
    return r;
}

TEST(CoupledBeach, MapCoordinatesAndTurnsHandTheWaveModelTheSameFields) {
    // The oblique swell on a strip of coast, at the origin and at map coordinates, with the
    // grids aligned and the wave nodes on the faces between the flow columns, and with both
    // grids turned by 30 degrees.
    struct Case {
        const char* name;
        double turn_deg, wave_shift;
    };
    const Case cases[] = {{"aligned, nodes on the faces", 0.0, -2.5}, {"turned 30", 30.0, 0.0}};
    for (const Case& c : cases) {
        CoupledBeach b;
        b.dir_deg = 20;
        b.cross_shore_sides = true;
        b.hours = 0.2f;
        b.steer_hours = 0.05f;
        b.turn_deg = c.turn_deg;
        b.wave_shift = c.wave_shift;
        const PlacedRun at_origin = run_placed_beach(b);
        b.origin_x = 500000.0;
        b.origin_y = 4000000.0;
        const PlacedRun on_map = run_placed_beach(b);
        EXPECT_EQ(at_origin.uncovered_inside, 0) << c.name;
        EXPECT_EQ(on_map.uncovered_inside, 0) << c.name;
        // The wave grid spans the flow grid in every placement: no cell is told to lie outside.
        EXPECT_FALSE(at_origin.cells_outside_told) << c.name;
        EXPECT_FALSE(on_map.cells_outside_told) << c.name;
        EXPECT_EQ(on_map.node_cell, at_origin.node_cell) << c.name;
        ASSERT_EQ(on_map.node_u.size(), at_origin.node_u.size());
        float vmax = 0;
        for (size_t k = 0; k < at_origin.node_u.size(); ++k) {
            EXPECT_NEAR(on_map.node_u[k], at_origin.node_u[k], 1e-5f) << c.name << " node " << k;
            EXPECT_NEAR(on_map.node_v[k], at_origin.node_v[k], 1e-5f) << c.name << " node " << k;
            EXPECT_NEAR(on_map.node_eta[k], at_origin.node_eta[k], 1e-5f)
                << c.name << " node " << k;
            vmax = std::max(vmax, std::hypot(at_origin.node_u[k], at_origin.node_v[k]));
        }
        EXPECT_GT(vmax, 0.05f) << c.name << ": a longshore current is handed over";
        for (size_t k = 0; k < at_origin.zs.size(); ++k) {
            EXPECT_NEAR(on_map.zs[k], at_origin.zs[k], 1e-5f) << c.name << " cell " << k + 1;
            EXPECT_NEAR(on_map.v[k], at_origin.v[k], 1e-5f) << c.name << " cell " << k + 1;
        }
    }
}

// Levels and beach-frame currents of every beach cell, (ib, jb) with ib fastest.
struct BeachFields {
    std::vector<float> zs, cross, along;
};

BeachFields run_beach_fields(const CoupledBeach& b) {
    testing::TempDir dir;
    Model m;
    testing::run_coupled_beach(m, b);
    BeachFields f;
    for (int jb = 1; jb <= b.nj; ++jb) {
        for (int ib = 1; ib <= b.ni; ++ib) {
            const int c = testing::beach_frame_cell(m, b, ib, jb);
            float cross = 0, along = 0;
            testing::beach_frame_velocity(b, m.flow.u(c), m.flow.v(c), cross, along);
            f.zs.push_back(m.flow.zs(c));
            f.cross.push_back(cross);
            f.along.push_back(along);
        }
    }
    return f;
}

TEST(CoupledBeach, TheSeaOnAnySideOfTheFlowGridGivesTheSameBeach) {
    // The equations hold in any frame: the oblique swell on a strip of coast, its cross-shore
    // boundaries listed from the shore to the sea, is the same beach whichever side of the flow
    // grid its sea lies on, at the origin or at map coordinates with the grid turned. Its levels
    // and its currents in the beach's frame match those with the sea in the west at the origin.
    CoupledBeach base;
    base.dir_deg = 20;
    base.cross_shore_sides = true;
    base.hours = 0.3f;
    base.steer_hours = 0.1f;
    base.wave_shift = -1.25;
    const BeachFields expected = run_beach_fields(base);
    float along_max = 0;
    for (float v : expected.along) along_max = std::max(along_max, std::fabs(v));
    report("sides_base_longshore_max", along_max);
    ASSERT_GT(along_max, 0.2f) << "a longshore current to hold the sides to";

    struct Case {
        const char* name;
        int sea_side;
        double turn_deg, origin_x, origin_y;
    };
    // On the map the grids are turned by angles whose cosine and sine are 0.8 and 0.6 (in some
    // order and sign), so that every corner of the beach, and so the flow grid's origin, lies on
    // whole metres: the origins are single-precision values, which at 4000 km hold a quarter
    // of a metre.
    const double a = std::atan2(3.0, 4.0) * 180.0 / kPi;  // 36.87 degrees
    const Case cases[] = {
        {"sea north", 1, 0.0, 0.0, 0.0},
        {"sea east", 2, 0.0, 0.0, 0.0},
        {"sea south", 3, 0.0, 0.0, 0.0},
        {"sea south on the map, turned 36.87", 3, a, 500000.0, 4000000.0},
        {"sea north on the map, turned 233.13", 1, 270.0 - a, 500000.0, 4000000.0},
        {"sea east on the map, turned 126.87", 2, 90.0 + a, 500000.0, 4000000.0},
    };
    for (const Case& c : cases) {
        CoupledBeach b = base;
        b.sea_side = c.sea_side;
        b.turn_deg = c.turn_deg;
        b.origin_x = c.origin_x;
        b.origin_y = c.origin_y;
        const BeachFields got = run_beach_fields(b);
        ASSERT_EQ(got.zs.size(), expected.zs.size());
        float dz = 0, du = 0;
        for (size_t k = 0; k < got.zs.size(); ++k) {
            dz = std::max(dz, std::fabs(got.zs[k] - expected.zs[k]));
            du = std::max(du, std::fabs(got.cross[k] - expected.cross[k]));
            du = std::max(du, std::fabs(got.along[k] - expected.along[k]));
        }
        report(std::string("sides_level_diff ") + c.name, dz);
        report(std::string("sides_velocity_diff ") + c.name, du);
        EXPECT_LT(dz, 1e-3f) << c.name;
        EXPECT_LT(du, 0.01f) << c.name;
    }
}

}  // namespace
}  // namespace zan
