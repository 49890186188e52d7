// Tidal runs whose sea boundary meets the grid at an angle: the water-level string follows a
// staircase of cells, each step a cell with a boundary face to the north or south and one to the
// east or west.
//
//   triangle          a right triangle of cells with the tide on its 45-degree side over a bed
//                     that deepens towards it: a forced linear wave, whose largest current keeps
//                     the size it has in the first tidal period (the tide neither grows a current
//                     of its own nor feeds one at the grid scale), in four orientations, with and
//                     without bed friction; the controls (the same staircase at a uniform depth,
//                     a straight boundary over the same slope, one corner, the staircase as a
//                     closed coast) hold the same
//   quarter annulus   Lynch and Gray's tidal basin, depth ~ r^2, closed at the inner radius,
//                     forced at the outer: the level against the analytic solution
//                        (1/r) d/dr (r h d(eta)/dr) + (omega^2 / g) eta = 0,
//                     eta = a r^s with s^2 + 2 s + omega^2 / (g beta) = 0 for h = beta r^2
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "run/model.h"
#include "support/card_run.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::CellStringSpec;
using testing::GridFileSpec;
using testing::ParameterFileSpec;

constexpr double kGrav = 9.81;
constexpr double kM2PeriodH = 360.0 / 28.9841;  // hours, the card's M2 speed

// Measured and expected values go into the test report (--gtest_output=xml).
void report(const std::string& key, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6e", value);
    ::testing::Test::RecordProperty(key, text);
}

// Where the sea faces on the grid: the direction in which the staircase (or the straight
// boundary) looks out. A layout is drawn in its own frame (a, b) looking north-east and turned
// onto the grid's columns and rows (i, j).
enum class Facing { north_east, south_west, north_west, south_east };

struct Frame {
    int n;
    Facing facing;
    // Grid-file number of the cell at (a, b) of the layout: mirrored across the grid's middle
    // column when facing west, across its middle row when facing south.
    int file_cell(int a, int b) const {
        const bool east = facing == Facing::north_east || facing == Facing::south_east;
        const bool north = facing == Facing::north_east || facing == Facing::north_west;
        const int i = east ? a : n + 1 - a;
        const int j = north ? b : n + 1 - b;
        return (j - 1) * n + i;
    }
};

enum class Shape {
    staircase,          // triangle a + b <= n + 1, tide on its 45-degree side, bed 3 m to 19 m
    uniform_staircase,  // the same triangle at a uniform 19 m
    straight,           // square, tide along the column a = n, bed 3 m to 19 m across it
    corner,             // square, tide along the row b = n and the column a = n (one corner)
    closed_staircase,   // the staircase triangle as a closed coast, tide along the column a = 1
};

struct TideCase {
    const char* what;
    Shape shape;
    Facing facing;
    int n;           // cells along a side
    double manning;  // Manning n of the bed
    int periods;     // tidal periods run
};

struct TideLayout {
    GridFileSpec grid;
    CellStringSpec tide;
};

// The grid and the tidal string of a case: cells of 5 km, the bed deepening from h0 = 3 m at
// the corner a = b = 1 to h1 = 19 m at the sea (along a + b for the triangles, along a for the
// straight boundary, along max(a, b) for the corner).
TideLayout tide_layout(const TideCase& tc) {
    const int n = tc.n;
    const Frame fr{n, tc.facing};
    const float dx = 5000.0f;
    const double h0 = 3.0, h1 = 19.0;
    TideLayout lay;
    lay.grid = testing::make_uniform_grid(n, n, dx, dx, static_cast<float>(h1),
                                          static_cast<float>(tc.manning));
    const bool triangle = tc.shape == Shape::staircase || tc.shape == Shape::uniform_staircase ||
                          tc.shape == Shape::closed_staircase;
    for (int b = 1; b <= n; ++b) {
        for (int a = 1; a <= n; ++a) {
            const size_t k = static_cast<size_t>(fr.file_cell(a, b) - 1);
            double rise = 0.0;  // 0 at the corner, 1 at the sea
            switch (tc.shape) {
                case Shape::staircase:
                case Shape::closed_staircase:
                    rise = (a + b - 2.0) / (n - 1.0);
                    break;
                case Shape::uniform_staircase:
                    rise = 1.0;
                    break;
                case Shape::straight:
                    rise = (a - 1.0) / (n - 1.0);
                    break;
                case Shape::corner:
                    rise = (std::max(a, b) - 1.0) / (n - 1.0);
                    break;
            }
            lay.grid.depths[k] = static_cast<float>(h0 + (h1 - h0) * rise);
            lay.grid.cell_types[k] = !triangle || a + b <= n + 1 ? 1 : 0;
        }
    }
    lay.tide.path = "Boundaries/Tide";
    switch (tc.shape) {
        case Shape::staircase:
        case Shape::uniform_staircase:
            for (int a = 1; a <= n; ++a) lay.tide.cells.push_back(fr.file_cell(a, n + 1 - a));
            break;
        case Shape::straight:
            for (int b = 1; b <= n; ++b) lay.tide.cells.push_back(fr.file_cell(n, b));
            break;
        case Shape::corner:
            for (int a = 1; a <= n; ++a) lay.tide.cells.push_back(fr.file_cell(a, n));
            for (int b = n - 1; b >= 1; --b) lay.tide.cells.push_back(fr.file_cell(n, b));
            break;
        case Shape::closed_staircase:
            for (int b = 1; b <= n; ++b) lay.tide.cells.push_back(fr.file_cell(1, b));
            break;
    }
    return lay;
}

// Cards of a run of the given periods of an M2 tide of amplitude amp (m) on the tidal string,
// steps of 300 s, ramped over the first 3 hours (the card is in days).
std::string tide_cards(int periods, double amp) {
    return testing::fixture_file_cards() + "HYDRO_TIMESTEP 300.0\nDURATION_RUN " +
           std::to_string(periods * kM2PeriodH) +
           "\nDURATION_RAMP 0.125\nTIDAL_CELLSTRING params.h5 \"Boundaries/Tide\"\n"
           "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 " +
           std::to_string(amp) + " 0.0\nTIDAL_CONSTITUENTS_END\n";
}

double cell_speed(const Model& m, int c) {
    return std::hypot(static_cast<double>(m.flow.u(c)), static_cast<double>(m.flow.v(c)));
}

class StaircaseTideRun : public ::testing::TestWithParam<TideCase> {};

TEST_P(StaircaseTideRun, LargestCurrentKeepsTheSizeOfItsFirstTidalPeriod) {
    // A 0.1 m tide over 3-19 m: a forced response that repeats from period to period. A current
    // that grows beyond its first period's size by half is the scheme's own, not the tide's.
    const TideCase tc = GetParam();
    testing::TempDir dir;
    const TideLayout lay = tide_layout(tc);
    ParameterFileSpec params;
    params.strings = {lay.tide};
    ASSERT_GE(testing::write_grid_file("grid.h5", lay.grid), 0);
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    testing::write_text_file("case.zancards", tide_cards(tc.periods, 0.1));

    const double period_s = kM2PeriodH * 3600.0;
    std::vector<double> largest(static_cast<size_t>(tc.periods), 0.0);
    double forced_spread = 0.0;  // largest level difference between the forced cells, last period
    Model m;
    testing::run_case_cards(m, RunMode::flow_only, [&](Model& mm) {
        const double end = mm.clock.time - mm.clock.dtime;  // the step just computed ended here
        const size_t p =
            std::min(static_cast<size_t>(end / period_s), static_cast<size_t>(tc.periods - 1));
        for (int c = 1; c <= mm.grid.NCELLS; ++c)
            largest[p] = std::max(largest[p], cell_speed(mm, c));
        if (p + 1 < static_cast<size_t>(tc.periods)) return;
        float lo = 1e30f, hi = -1e30f;
        for (const int k : lay.tide.cells) {
            const float z = mm.flow.zs(mm.grid.file_cell_map(k));
            lo = std::min(lo, z);
            hi = std::max(hi, z);
        }
        forced_spread = std::max(forced_spread, static_cast<double>(hi - lo));
    });
    const double first = largest[0];
    const double last = largest[static_cast<size_t>(tc.periods - 1)];
    report("largest_speed_first_period", first);
    report("largest_speed_last_period", last);
    report("forced_level_spread_last_period", forced_spread);
    EXPECT_LE(last, 1.5 * first) << tc.what << ": largest speed " << first
                                 << " m/s in the first period, " << last << " m/s in the last";
    EXPECT_LE(*std::max_element(largest.begin(), largest.end()), 1.5 * first) << tc.what;
    // The cells along the string stand close to the level held behind them, not alternately
    // above and below it.
    EXPECT_LE(forced_spread, 0.2 * 0.1) << tc.what;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, StaircaseTideRun,
    ::testing::Values(TideCase{"staircase facing north-east, Manning 0.025", Shape::staircase,
                               Facing::north_east, 10, 0.025, 8},
                      TideCase{"staircase facing south-west, Manning 0.025", Shape::staircase,
                               Facing::south_west, 10, 0.025, 8},
                      TideCase{"staircase facing north-west, frictionless", Shape::staircase,
                               Facing::north_west, 10, 0.0, 8},
                      TideCase{"staircase facing south-east, frictionless", Shape::staircase,
                               Facing::south_east, 10, 0.0, 8},
                      TideCase{"staircase of 20 cells facing north-east, Manning 0.025",
                               Shape::staircase, Facing::north_east, 20, 0.025, 12},
                      TideCase{"staircase at a uniform depth, frictionless",
                               Shape::uniform_staircase, Facing::north_east, 10, 0.0, 8},
                      TideCase{"straight boundary over the slope, frictionless", Shape::straight,
                               Facing::north_east, 10, 0.0, 8},
                      TideCase{"one corner over the slope, frictionless", Shape::corner,
                               Facing::north_east, 10, 0.0, 8},
                      TideCase{"staircase as a closed coast, frictionless", Shape::closed_staircase,
                               Facing::north_east, 10, 0.0, 8}),
    testing::NameFromWords());

// Lynch and Gray's quarter annulus: inner radius 60.96 km (closed), outer radius 152.4 km (the
// tide), depth beta r^2 from 3.048 m to 19.05 m, closed along both radial sides.
struct Annulus {
    const char* what;
    float dx;     // cell size, m
    int n;        // cells along a side
    int periods;  // tidal periods run; the level is fitted over the last
};

class AnnulusTideRun : public ::testing::TestWithParam<Annulus> {};

// Complex amplitude of the frictionless level at radius r: eta'(r1) = 0, eta(rb) = a.
std::complex<double> annulus_level(double r, double r1, double rb, double beta, double omega,
                                   double a) {
    const std::complex<double> kappa(omega * omega / (kGrav * beta), 0.0);
    const std::complex<double> root = std::sqrt(1.0 - kappa);
    const std::complex<double> s1 = -1.0 + root, s2 = -1.0 - root;
    // C1 s1 r1^(s1-1) + C2 s2 r1^(s2-1) = 0, C1 rb^s1 + C2 rb^s2 = a.
    const std::complex<double> ratio = -s1 * std::pow(r1, s1 - 1.0) / (s2 * std::pow(r1, s2 - 1.0));
    const std::complex<double> c1 = a / (std::pow(rb, s1) + ratio * std::pow(rb, s2));
    const std::complex<double> c2 = ratio * c1;
    return c1 * std::pow(r, s1) + c2 * std::pow(r, s2);
}

TEST_P(AnnulusTideRun, LevelMatchesLynchAndGraysAnalyticSolution) {
    // A 0.1 m M2 tide, frictionless. The cells whose centres lie between the two radii are
    // active; those with an outer cell to the north or east form the tidal string, a staircase
    // round the outer arc, and the inner arc is a closed staircase coast. The level of every cell
    // is fitted as A cos(omega t) + B sin(omega t) over the last period; the in-phase part A is
    // held to the analytic level at the cell's radius, within 5 % of the largest (the implicit
    // step's own damping shows in B, which is reported). The largest current, as in the
    // triangle, keeps the size it has in the first period.
    const Annulus an = GetParam();
    testing::TempDir dir;
    const double r1 = 60960.0, r2 = 152400.0, h2 = 19.05, beta = h2 / (r2 * r2), amp = 0.1;
    const int n = an.n;
    const double dx = an.dx;
    GridFileSpec grid = testing::make_uniform_grid(n, n, an.dx, an.dx, 1.0f, 0.0f);
    auto radius = [&](int i, int j) { return std::hypot((i - 0.5) * dx, (j - 0.5) * dx); };
    auto inside = [&](int i, int j) {
        const double r = radius(i, j);
        return i >= 1 && j >= 1 && i <= n && j <= n && r >= r1 && r <= r2;
    };
    struct Forced {
        double angle;
        int cell;
    };
    std::vector<Forced> forced;
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) {
            const size_t k = static_cast<size_t>((j - 1) * n + i - 1);
            const double r = radius(i, j);
            grid.cell_types[k] = inside(i, j) ? 1 : 0;
            grid.depths[k] = static_cast<float>(beta * r * r);
            if (inside(i, j) && ((!inside(i + 1, j) && radius(i + 1, j) > r2) ||
                                 (!inside(i, j + 1) && radius(i, j + 1) > r2)))
                forced.push_back({std::atan2((j - 0.5), (i - 0.5)), (j - 1) * n + i});
        }
    }
    std::sort(forced.begin(), forced.end(),
              [](const Forced& x, const Forced& y) { return x.angle > y.angle; });
    CellStringSpec tide;
    tide.path = "Boundaries/Tide";
    for (const Forced& fc : forced) tide.cells.push_back(fc.cell);
    ParameterFileSpec params;
    params.strings = {tide};
    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    const int periods = an.periods;
    testing::write_text_file("case.zancards", tide_cards(periods, amp));

    const double period_s = kM2PeriodH * 3600.0, omega = 2.0 * M_PI / period_s;
    std::vector<double> cc, cs, ss, zc, zs;  // least-squares sums of the last period, per cell
    std::vector<double> largest(static_cast<size_t>(periods), 0.0);
    Model m;
    testing::run_case_cards(m, RunMode::flow_only, [&](Model& mm) {
        const int nc = mm.grid.NCELLS;
        if (cc.empty()) {
            for (auto* v : {&cc, &cs, &ss, &zc, &zs}) v->assign(static_cast<size_t>(nc) + 1, 0.0);
        }
        const double end = mm.clock.time - mm.clock.dtime;
        const size_t p =
            std::min(static_cast<size_t>(end / period_s), static_cast<size_t>(periods - 1));
        for (int c = 1; c <= nc; ++c) largest[p] = std::max(largest[p], cell_speed(mm, c));
        if (end <= (periods - 1) * period_s) return;
        const double co = std::cos(omega * end), si = std::sin(omega * end);
        for (int c = 1; c <= nc; ++c) {
            const size_t k = static_cast<size_t>(c);
            const double z = mm.flow.zs(c);
            cc[k] += co * co;
            cs[k] += co * si;
            ss[k] += si * si;
            zc[k] += z * co;
            zs[k] += z * si;
        }
    });
    // The level is held at the centres of the ghosts behind the boundary faces, half a cell
    // outside the string: the analytic solution is forced at their mean radius.
    double rb = 0.0;
    int nb = 0;
    const BoundaryLists& bl = m.bnd_lists;
    for (int e = 1; e <= bl.wse_ptr[static_cast<size_t>(bl.nwse)]; ++e) {
        const int gh = m.grid.nbcell(bl.wse_cell(e), bl.wse_face(e));
        rb += std::hypot(static_cast<double>(m.grid.x(gh)), static_cast<double>(m.grid.y(gh)));
        ++nb;
    }
    rb /= nb;
    double worst = 0.0, worst_q = 0.0, zmax = 0.0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        const size_t k = static_cast<size_t>(c);
        const double det = cc[k] * ss[k] - cs[k] * cs[k];
        const double in_phase = (zc[k] * ss[k] - zs[k] * cs[k]) / det;
        const double quadrature = (zs[k] * cc[k] - zc[k] * cs[k]) / det;
        const double r =
            std::hypot(static_cast<double>(m.grid.x(c)), static_cast<double>(m.grid.y(c)));
        const double theory = annulus_level(r, r1, rb, beta, omega, amp).real();
        zmax = std::max(zmax, std::fabs(theory));
        worst = std::max(worst, std::fabs(in_phase - theory));
        worst_q = std::max(worst_q, std::fabs(quadrature));
    }
    const double most = *std::max_element(largest.begin(), largest.end());
    report("annulus_worst_in_phase_error", worst);
    report("annulus_largest_level_theory", zmax);
    report("annulus_largest_quadrature_level", worst_q);
    report("annulus_largest_speed_first_period", largest[0]);
    report("annulus_largest_speed", most);
    EXPECT_LE(worst, 0.05 * zmax) << an.what << ": in-phase level off by " << worst << " m, the "
                                  << "analytic level reaches " << zmax << " m";
    EXPECT_LE(most, 1.5 * largest[0]) << an.what << ": largest speed " << largest[0]
                                      << " m/s in the first period, " << most << " m/s later";
}

INSTANTIATE_TEST_SUITE_P(Grids, AnnulusTideRun,
                         ::testing::Values(Annulus{"cells of 5.17 km", 5170.0f, 30, 8},
                                           Annulus{"cells of 3.81 km", 3810.0f, 41, 5}),
                         testing::NameFromWords());

}  // namespace
}  // namespace zan
