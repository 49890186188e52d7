// Whole flow runs against physics: each case writes its grid and parameter files through the
// kit's fixture writers and a card file, runs the flow model step by step in Release, and compares
// the state with an analytic result within a stated tolerance.
//
//   still basin        uneven bed, dry island, no forcing: at rest to round-off
//   wind set-up        closed basin of constant depth: slope = wstressx / (g h), mean level 0
//   sloping channel    discharge in, level out: Q through every section, Manning velocity
//   tidal channel      closed at the far end: damped standing-wave amplitude
//   river into basin   volume gained = sum of the ramped inflow times the step
//   Coriolis           steady current: cross-channel slope f u / g, high on the right for f > 0
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "flow/flow_model.h"
#include "flow/flow_startup.h"
#include "flow/physics_state.h"
#include "flow/time_loop.h"
#include "run/model.h"
#include "support/card_run.h"
#include "support/case_names.h"
#include "support/cell_grid_builders.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::CellStringSpec;
using testing::fitted_slope;
using testing::GridFileSpec;
using testing::ParameterFileSpec;

constexpr double kGrav = 9.81;

// Grid-file number of column i, row j (rows from the south).
int file_cell(int ni, int i, int j) {
    return (j - 1) * ni + i;
}

std::vector<int> column_cells(int ni, int nj, int i) {
    std::vector<int> cells;
    for (int j = 1; j <= nj; ++j) cells.push_back(file_cell(ni, i, j));
    return cells;
}

// A channel fed across its first column with the discharge q (m3/s) and held at the level eta
// (m) across its last column, both constant until t_end (h).
ParameterFileSpec through_channel_strings(int ni, int nj, double q, float eta, float t_end) {
    CellStringSpec in;
    in.path = "Boundaries/River";
    in.cells = column_cells(ni, nj, 1);
    in.times = {0.0f, t_end};
    in.flow = {static_cast<float>(q / nj), static_cast<float>(q / nj)};
    CellStringSpec out;
    out.path = "Boundaries/Level";
    out.cells = column_cells(ni, nj, ni);
    out.times = {0.0f, t_end};
    out.water_level = {eta, eta};
    ParameterFileSpec params;
    params.strings = {in, out};
    return params;
}

// The given cards followed by those that drive the river and the level string of
// through_channel_strings.
std::string with_channel_strings(const std::string& cards) {
    return cards +
           "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"\n"
           "HDRIVER_CELLSTRING params.h5 \"Boundaries/Level\"\n";
}

// The cards of every case: files, solver, and the case's own cards.
std::string case_cards(const std::string& extra) {
    return testing::fixture_file_cards() + extra;
}

// Writes the card file, starts the model and runs every step, calling after_step after each.
void run_cards(Model& m, const std::string& cards,
               const std::function<void(Model&)>& after_step = {}) {
    testing::write_text_file("case.zancards", cards);
    testing::run_case_cards(m, RunMode::flow_only, after_step);
}

// Writes the grid and parameter files, then runs the case's cards after those of every case.
void run_case(Model& m, const GridFileSpec& grid, const ParameterFileSpec& params,
              const std::string& cards, const std::function<void(Model&)>& after_step = {}) {
    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    run_cards(m, case_cards(cards), after_step);
}

// Active cell of column i, row j of a fully active ni-column grid.
int cell_at(const Model& m, int i, int j) {
    return m.grid.file_cell_map(file_cell(m.grid.ncoords_i, i, j));
}

// Mean of a cell field over the rows of column i.
double column_mean(const Model& m, const Array1<float>& a, int i) {
    const int nj = m.grid.ncoords_j;
    double s = 0;
    for (int j = 1; j <= nj; ++j) s += a(cell_at(m, i, j));
    return s / nj;
}

// Measured and expected values go into the test report (--gtest_output=xml).
void report(const std::string& key, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6e", value);
    ::testing::Test::RecordProperty(key, text);
}

TEST(FlowPhysics, BasinWithUnevenBedAndDryIslandStaysAtRest) {
    testing::TempDir dir;
    const int ni = 12, nj = 9;
    GridFileSpec grid = testing::make_uniform_grid(ni, nj, 25.0f, 25.0f, 2.0f, 0.025f);
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            float d = 3.0f + 1.5f * std::sin(0.5f * static_cast<float>(i)) *
                                 std::cos(0.4f * static_cast<float>(j));
            if (i >= 5 && i <= 7 && j >= 4 && j <= 5) d = -0.6f;  // island above the water
            grid.depths[static_cast<size_t>(file_cell(ni, i, j) - 1)] = d;
        }
    }
    Model m;
    run_case(m, grid, {},
             "HYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nDURATION_RAMP 0.0\nMATRIX_SOLVER GMRES\n");
    EXPECT_EQ(m.clock.ntime, 61);
    int dry = 0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        dry += m.flow.wetflag(c) == 0;
        EXPECT_NEAR(m.flow.u(c), 0.0f, 1.0e-7f) << c;
        EXPECT_NEAR(m.flow.v(c), 0.0f, 1.0e-7f) << c;
        if (m.flow.wetflag(c) == 1) {
            EXPECT_NEAR(m.flow.zs(c), 0.0f, 1.0e-6f) << c;
        }
    }
    EXPECT_EQ(dry, 6);
    double worst_u = 0, worst_z = 0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        worst_u = std::max(worst_u, std::hypot(double(m.flow.u(c)), double(m.flow.v(c))));
        if (m.flow.wetflag(c) == 1) worst_z = std::max(worst_z, std::fabs(double(m.flow.zs(c))));
    }
    report("still_max_speed", worst_u);
    report("still_max_level", worst_z);
}

TEST(FlowPhysics, WindSetupMatchesStressBalance) {
    // 2 km x 200 m, 2 m deep, a 10 m/s wind from the west ramped in over 43 minutes. At rest
    // the pressure gradient balances the surface stress: d(eta)/dx = wstressx / (g h).
    testing::TempDir dir;
    const int ni = 40, nj = 4;
    const float depth = 2.0f;
    GridFileSpec grid = testing::make_uniform_grid(ni, nj, 50.0f, 50.0f, depth, 0.025f);
    ParameterFileSpec params;
    params.wind_curves.push_back({"Wind/Curve", {0.0f, 24.0f}, {10.0f, 10.0f}, {270.0f, 270.0f}});
    Model m;
    run_case(m, grid, params,
             "HYDRO_TIMESTEP 60.0\nDURATION_RUN 4.0\nDURATION_RAMP 0.03\n"
             "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\n");
    const double tau = m.flow.wstressx(1);
    EXPECT_GT(tau, 1.0e-4);
    EXPECT_NEAR(m.flow.wstressy(1), 0.0, 1e-3 * tau);

    std::vector<double> x, eta;
    double hsum = 0;
    for (int i = 6; i <= ni - 5; ++i) {
        x.push_back(m.grid.x(cell_at(m, i, 1)));
        eta.push_back(column_mean(m, m.flow.zs, i));
        hsum += column_mean(m, m.flow.h, i);
    }
    const double h = hsum / static_cast<double>(x.size());
    const double expected = tau / (kGrav * h);
    const double slope = fitted_slope(x, eta);
    report("setup_slope", slope);
    report("setup_slope_expected", expected);
    EXPECT_NEAR(slope, expected, 0.03 * expected) << "slope " << slope << " expected " << expected;

    double mean = 0, umax = 0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        mean += m.flow.zs(c);
        umax = std::max(umax, std::fabs(static_cast<double>(m.flow.u(c))));
    }
    mean /= m.grid.NCELLS;
    report("setup_mean_level", mean);
    report("setup_max_u", umax);
    // Set-up from end to end is about 2 cm; the mean level stays within 1e-5 m of zero.
    EXPECT_NEAR(mean, 0.0, 1.0e-5);
    EXPECT_LT(umax, 2.0e-3);
}

// A straight channel 1.2 km long and 100 m wide on a bed slope of 2e-4, Manning n 0.025,
// discharge string at the upstream (west) end and water-level string at the downstream end
// holding the normal depth of 1 m.
struct ChannelRun {
    double q_in = 0;  // m3/s
    double slope = 2.0e-4;
    double n = 0.025;
};

GridFileSpec sloping_channel(int ni, int nj, float dx, double slope, float depth0, float n) {
    GridFileSpec grid = testing::make_uniform_grid(ni, nj, dx, dx, depth0, n);
    for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i)
            grid.depths[static_cast<size_t>(file_cell(ni, i, j) - 1)] =
                depth0 + static_cast<float>(slope * dx * (i - 0.5));
    return grid;
}

TEST(FlowPhysics, SlopingChannelCarriesItsInflowAtTheManningVelocity) {
    testing::TempDir dir;
    const int ni = 60, nj = 5;
    const float dx = 20.0f;
    const double slope = 2.0e-4, n = 0.025, hn = 1.0;
    const double un = std::pow(hn, 2.0 / 3.0) * std::sqrt(slope) / n;  // 0.566 m/s
    const double q = un * hn * nj * dx;
    // Bed 1 m below the datum at the inflow end; level held at the normal depth downstream,
    // continued to the centre of the ghost cell behind the outflow face.
    GridFileSpec grid = sloping_channel(ni, nj, dx, slope, 1.0f, static_cast<float>(n));
    const float eta_out = static_cast<float>(hn - (1.0 + slope * dx * (ni + 0.5)));
    const ParameterFileSpec params = through_channel_strings(ni, nj, q, eta_out, 24.0f);
    Model m;
    run_case(m, grid, params,
             with_channel_strings("HYDRO_TIMESTEP 20.0\nDURATION_RUN 1.5\nDURATION_RAMP 0.01\n"));

    // Discharge through the west face of every column.
    double worst = 0;
    for (int i = 2; i <= ni; ++i) {
        double section = 0;
        for (int j = 1; j <= nj; ++j) section += m.flow.flux(cell_at(m, i, j), 4);
        worst = std::max(worst, std::fabs(section - q) / q);
        EXPECT_NEAR(section, q, 0.01 * q) << "section at column " << i;
    }
    const int mid = ni / 2;
    const double u_mid = column_mean(m, m.flow.u, mid);
    const double h_mid = column_mean(m, m.flow.h, mid);
    report("channel_worst_section_error", worst);
    report("channel_u_mid", u_mid);
    report("channel_u_manning", un);
    report("channel_h_mid", h_mid);
    EXPECT_NEAR(u_mid, un, 0.03 * un) << "depth " << h_mid;
    EXPECT_NEAR(h_mid, hn, 0.03 * hn);
}

struct TidalChannel {
    const char* what;
    int ni;    // cells of 2 km along the channel
    double h;  // m
    double n;  // Manning n
};

class TidalChannelRun : public ::testing::TestWithParam<TidalChannel> {};

TEST_P(TidalChannelRun, FarEndAmplitudeMatchesTheDampedStandingWave) {
    // A channel closed at the east end, forced at the west end by a semi-diurnal tide of 0.2 m.
    // Linear theory with Lorentz-linearised friction r:
    //   eta(x) = a0 cos(k (L - x)) / cos(k L),  k^2 = (omega^2 - i omega r) / (g h).
    const TidalChannel tc = GetParam();
    testing::TempDir dir;
    const int ni = tc.ni, nj = 3;
    const float dx = 2000.0f;
    const double h = tc.h, n = tc.n, a0 = 0.2;
    const double period = 12.42 * 3600.0, omega = 2.0 * M_PI / period;
    GridFileSpec grid =
        testing::make_uniform_grid(ni, nj, dx, dx, static_cast<float>(h), static_cast<float>(n));
    CellStringSpec tide;
    tide.path = "Boundaries/Tide";
    tide.cells = column_cells(ni, nj, 1);
    for (int k = 0; k <= 4 * 62; ++k) {
        const double t = 0.25 * k;  // hours
        tide.times.push_back(static_cast<float>(t));
        tide.water_level.push_back(static_cast<float>(a0 * std::sin(omega * t * 3600.0)));
    }
    ParameterFileSpec params;
    params.strings = {tide};
    const double run_hours = 4.0 * 12.42;
    double zmax = -1e9, zmin = 1e9, umax_mid = 0;
    Model m;
    run_case(m, grid, params,
             "HYDRO_TIMESTEP 300.0\nDURATION_RUN " + std::to_string(run_hours) +
                 "\nDURATION_RAMP 0.25\nHDRIVER_CELLSTRING params.h5 \"Boundaries/Tide\"\n",
             [&](Model& mm) {
                 if (mm.clock.time < (run_hours - 12.42) * 3600.0) return;
                 const double z = column_mean(mm, mm.flow.zs, ni);
                 zmax = std::max(zmax, z);
                 zmin = std::min(zmin, z);
                 umax_mid = std::max(umax_mid, std::fabs(column_mean(mm, mm.flow.u, ni / 2)));
             });
    const double amp = 0.5 * (zmax - zmin);

    // The level is held at the ghost centres half a cell outside the west edge; the far-end
    // cell centre lies half a cell inside the wall.
    const double length = ni * dx + 0.5 * dx;
    const double xfar = length - 0.5 * dx;
    const double c = std::sqrt(kGrav * h);
    const double cb = kGrav * n * n / std::pow(h, 1.0 / 3.0);
    double r = 0;
    double predicted = 0;
    for (int it = 0; it < 20; ++it) {
        const std::complex<double> k =
            std::sqrt(std::complex<double>(omega * omega, -omega * r) / (kGrav * h));
        const std::complex<double> far = a0 * std::cos(k * (length - xfar)) / std::cos(k * length);
        predicted = std::abs(far);
        // Velocity amplitude along the channel, from continuity, averaged for the friction.
        double usum = 0;
        for (int s = 0; s < 50; ++s) {
            const double x = length * (s + 0.5) / 50.0;
            const std::complex<double> u = std::complex<double>(0, omega) * a0 *
                                           std::sin(k * (length - x)) /
                                           (k * h * std::cos(k * length));
            usum += std::abs(u);
        }
        r = 8.0 / (3.0 * M_PI) * cb * (usum / 50.0) / h;
    }
    const double undamped = a0 / std::cos(omega / c * length);
    report("tide_far_amplitude", amp);
    report("tide_far_amplitude_damped_theory", predicted);
    report("tide_far_amplitude_undamped", undamped);
    EXPECT_NEAR(amp, predicted, 0.10 * predicted)
        << tc.what << ": far-end amplitude " << amp << " damped theory " << predicted
        << " undamped " << undamped << " mid-channel current " << umax_mid;
}

INSTANTIATE_TEST_SUITE_P(
    Friction, TidalChannelRun,
    ::testing::Values(TidalChannel{"100 km, 20 m deep, smooth bed", 50, 20.0, 0.012},
                      TidalChannel{"60 km, 10 m deep, rough bed", 30, 10.0, 0.03},
                      TidalChannel{"40 km, 4 m deep, very rough bed", 20, 4.0, 0.04}),
    testing::NameFromWords());

TEST(FlowPhysics, RiverInflowIsConservedInAClosedBasin) {
    testing::TempDir dir;
    const int ni = 10, nj = 10;
    GridFileSpec grid = testing::make_uniform_grid(ni, nj, 20.0f, 20.0f, 2.0f, 0.025f);
    CellStringSpec river;
    river.path = "Boundaries/River";
    river.cells = {file_cell(ni, 1, 4), file_cell(ni, 1, 5), file_cell(ni, 1, 6)};
    river.times = {0.0f, 24.0f};
    river.flow = {0.5f, 0.5f};
    ParameterFileSpec params;
    params.strings = {river};
    double inflow = 0;
    Model m;
    run_case(m, grid, params,
             "HYDRO_TIMESTEP 30.0\nDURATION_RUN 1.0\nDURATION_RAMP 0.005\n"
             "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"\n",
             [&](Model& mm) {
                 // The step just done used riv_q over the step that ends at the previous time.
                 inflow += mm.bnd_series.riv_q(1) * mm.clock.dtime;
             });
    double volume = 0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) volume += m.grid.area(c) * m.flow.zs(c);
    report("river_volume_gained", volume);
    report("river_inflow", inflow);
    EXPECT_GT(inflow, 1000.0);
    EXPECT_NEAR(volume, inflow, 0.005 * inflow) << "volume " << volume << " inflow " << inflow;
}

TEST(FlowPhysics, RiverFloodingABeachKeepsItsVolume) {
    // A river into a basin whose bed rises eastward from 2 m deep to 0.4 m above the datum:
    // the rising water floods a column of the beach. Water counted as the depth above the bed
    // of the wet cells (no cell dries here). A cell that wets starts from the water it held, so
    // what it holds afterwards came through its faces: the balance holds to 0.1 %.
    testing::TempDir dir;
    const int ni = 12, nj = 8;
    GridFileSpec grid = testing::make_uniform_grid(ni, nj, 20.0f, 20.0f, 2.0f, 0.025f);
    for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i)
            grid.depths[static_cast<size_t>(file_cell(ni, i, j) - 1)] =
                2.0f - 2.4f * static_cast<float>(i - 1) / static_cast<float>(ni - 1);
    CellStringSpec river;
    river.path = "Boundaries/River";
    river.cells = {file_cell(ni, 1, 4), file_cell(ni, 1, 5)};
    river.times = {0.0f, 24.0f};
    river.flow = {1.0f, 1.0f};
    ParameterFileSpec params;
    params.strings = {river};
    double inflow = 0;
    Model m;
    run_case(m, grid, params,
             "HYDRO_TIMESTEP 30.0\nDURATION_RUN 1.5\nDURATION_RAMP 0.005\n"
             "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"\n",
             [&](Model& mm) { inflow += mm.bnd_series.riv_q(1) * mm.clock.dtime; });
    double volume = 0;
    int wet = 0, wet0 = 0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        const double depth0 = std::max(0.0, -static_cast<double>(m.grid.zb(c)));
        const double depth = m.flow.wetflag(c) == 1 ? m.flow.zs(c) - m.grid.zb(c) : 0.0;
        volume += m.grid.area(c) * (depth - depth0);
        wet += m.flow.wetflag(c);
        wet0 += depth0 > m.settings.hmin;
    }
    report("beach_volume_gained", volume);
    report("beach_inflow", inflow);
    report("beach_wet_cells_start", wet0);
    report("beach_wet_cells_end", wet);
    EXPECT_EQ(wet0, 80);
    EXPECT_GT(wet, wet0);
    EXPECT_NEAR(volume, inflow, 0.001 * inflow) << "volume " << volume << " inflow " << inflow;
}

// Edges of cells of size d, with the cells first..last (1-based) of half that size: a band of
// narrow columns or rows inside a grid of equal cells.
std::vector<float> edges_with_band(int n, float d, int first, int last) {
    std::vector<float> e;
    float x = 0.0f;
    for (int k = 1; k <= n; ++k) {
        x += k >= first && k <= last ? 0.5f * d : d;
        e.push_back(x);
    }
    return e;
}

// Worst relative difference from `expected(a, b)` of the surface slopes between the centres of
// every pair of neighbouring cells a, b along x (along_x) or y, of a fully active grid.
double worst_pair_slope_error(const Model& m, bool along_x,
                              const std::function<double(int, int)>& expected) {
    const int ni = m.grid.ncoords_i, nj = m.grid.ncoords_j;
    double worst = 0;
    for (int j = 1; j <= nj - (along_x ? 0 : 1); ++j) {
        for (int i = 1; i <= ni - (along_x ? 1 : 0); ++i) {
            const int a = cell_at(m, i, j);
            const int b = along_x ? cell_at(m, i + 1, j) : cell_at(m, i, j + 1);
            const double dist = along_x ? m.grid.x(b) - m.grid.x(a) : m.grid.y(b) - m.grid.y(a);
            const double slope = (static_cast<double>(m.flow.zs(b)) - m.flow.zs(a)) / dist;
            const double e = expected(a, b);
            worst = std::max(worst, std::fabs(slope - e) / std::fabs(e));
        }
    }
    return worst;
}

TEST(FlowPhysics, WindSetupSlopeHoldsAcrossBandsOfNarrowColumnsAndRows) {
    // A closed basin 2 m deep, 1 km x 700 m, with a band of half-width columns and one of
    // half-height rows, under a 10 m/s wind from the south-west. At rest the surface is the
    // plane whose slopes balance the stress: d(eta)/dx = wstressx / (g h), likewise along y,
    // between every two neighbouring centres, across the changes of cell size too.
    testing::TempDir dir;
    const int ni = 24, nj = 16;
    GridFileSpec grid = testing::make_uniform_grid(ni, nj, 50.0f, 50.0f, 2.0f, 0.025f);
    grid.coords_i = edges_with_band(ni, 50.0f, 9, 14);
    grid.coords_j = edges_with_band(nj, 50.0f, 6, 9);
    ParameterFileSpec params;
    params.wind_curves.push_back({"Wind/Curve", {0.0f, 24.0f}, {10.0f, 10.0f}, {225.0f, 225.0f}});
    Model m;
    run_case(m, grid, params,
             "HYDRO_TIMESTEP 60.0\nDURATION_RUN 4.0\nDURATION_RAMP 0.03\n"
             "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\n");
    const double tx = m.flow.wstressx(1), ty = m.flow.wstressy(1);
    ASSERT_GT(tx, 1.0e-4);
    ASSERT_NEAR(ty, tx, 1.0e-3 * tx);
    auto h_of = [&](int a, int b) { return 0.5 * (m.flow.h(a) + m.flow.h(b)); };
    const double worst_x =
        worst_pair_slope_error(m, true, [&](int a, int b) { return tx / (kGrav * h_of(a, b)); });
    const double worst_y =
        worst_pair_slope_error(m, false, [&](int a, int b) { return ty / (kGrav * h_of(a, b)); });
    report("banded_setup_worst_slope_error_x", worst_x);
    report("banded_setup_worst_slope_error_y", worst_y);
    EXPECT_LT(worst_x, 0.02);
    EXPECT_LT(worst_y, 0.02);
}

TEST(FlowPhysics, ManningChannelLevelSlopeHoldsAcrossBandsOfNarrowColumnsAndRows) {
    // The sloping channel of the test above with a band of half-width columns across the
    // channel and a band of half-height rows along it: in uniform flow the level falls with
    // the bed between every two neighbouring centres.
    testing::TempDir dir;
    const int ni = 60, nj = 6;
    const float dx = 20.0f;
    const double slope = 2.0e-4, n = 0.025, hn = 1.0;
    const double un = std::pow(hn, 2.0 / 3.0) * std::sqrt(slope) / n;
    GridFileSpec grid = testing::make_uniform_grid(ni, nj, dx, dx, 1.0f, static_cast<float>(n));
    grid.coords_i = edges_with_band(ni, dx, 26, 35);
    grid.coords_j = edges_with_band(nj, dx, 3, 4);
    const double width = grid.coords_j.back();
    const double length = grid.coords_i.back();
    for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i) {
            const double xc = 0.5 * (grid.coords_i[static_cast<size_t>(i - 1)] +
                                     (i > 1 ? grid.coords_i[static_cast<size_t>(i - 2)] : 0.0f));
            grid.depths[static_cast<size_t>(file_cell(ni, i, j) - 1)] =
                static_cast<float>(1.0 + slope * xc);
        }
    const double q = un * hn * width;
    // The level string holds the normal depth at the centre of the ghost cell behind the
    // outflow face, a cell width beyond the last centre.
    const double x_ghost = length + 0.5 * dx;
    const float eta_out = static_cast<float>(hn - (1.0 + slope * x_ghost));
    ParameterFileSpec params = through_channel_strings(ni, nj, q, eta_out, 24.0f);
    params.strings[0].flow.clear();
    params.strings[0].flow = {static_cast<float>(q / nj), static_cast<float>(q / nj)};
    Model m;
    run_case(m, grid, params,
             with_channel_strings("HYDRO_TIMESTEP 20.0\nDURATION_RUN 1.5\nDURATION_RAMP 0.01\n"));
    // Away from the two ends, where the inflow and the held level set their own slopes.
    double worst = 0;
    for (int j = 1; j <= nj; ++j) {
        for (int i = 10; i < ni - 5; ++i) {
            const int a = cell_at(m, i, j), b = cell_at(m, i + 1, j);
            const double s_level =
                -(static_cast<double>(m.flow.zs(b)) - m.flow.zs(a)) / (m.grid.x(b) - m.grid.x(a));
            worst = std::max(worst, std::fabs(s_level - slope) / slope);
        }
    }
    report("banded_channel_worst_slope_error", worst);
    EXPECT_LT(worst, 0.02);
}

// A Manning channel 1.5 km long and 300 m wide, normal depth 3 m, n 0.025, bed slope 1e-4,
// closed by land along both sides, with the constant eddy viscosity of the row. The side walls
// act through the smooth-wall law of water, so whatever the eddy viscosity the flow is uniform
// across the channel within what a log profile from the wall allows, and the depth is normal.
struct WallChannel {
    const char* what;
    const char* viscosity;  // EDDY_VISCOSITY_CONSTANT, m2/s
    float dx;               // m, square cells
};

void PrintTo(const WallChannel& c, std::ostream* os) {
    *os << c.what;
}

class WallChannelRun : public ::testing::TestWithParam<WallChannel> {};

TEST_P(WallChannelRun, DepthIsNormalAndWallCellsFlowAsTheLogLawAllows) {
    const WallChannel& c = GetParam();
    testing::TempDir dir;
    const double length = 1500.0, width = 300.0;
    const int ni = static_cast<int>(length / c.dx), nj = static_cast<int>(width / c.dx);
    const double slope = 1.0e-4, n = 0.025, hn = 3.0;
    const double un = std::pow(hn, 2.0 / 3.0) * std::sqrt(slope) / n;  // 0.832 m/s
    const double q = un * hn * width;
    GridFileSpec grid = sloping_channel(ni, nj, c.dx, slope, 3.0f, static_cast<float>(n));
    const float eta_out = static_cast<float>(hn - (3.0 + slope * c.dx * (ni + 0.5)));
    const ParameterFileSpec params = through_channel_strings(ni, nj, q, eta_out, 24.0f);
    Model m;
    run_case(
        m, grid, params,
        with_channel_strings(std::string("HYDRO_TIMESTEP 20.0\nDURATION_RUN 1.0\nDURATION_RAMP "
                                         "0.01\nEDDY_VISCOSITY_CONSTANT ") +
                             c.viscosity + "\n"));
    const int mid = ni / 2;
    const double h_mid = column_mean(m, m.flow.h, mid);
    const double u_wall = 0.5 * (m.flow.u(cell_at(m, mid, 1)) + m.flow.u(cell_at(m, mid, nj)));
    const double u_centre =
        0.5 * (m.flow.u(cell_at(m, mid, nj / 2)) + m.flow.u(cell_at(m, mid, nj / 2 + 1)));
    // A log profile u = u*/kappa ln(E y u* / nu) from the wall, with the friction velocity of
    // the bed, gives the wall cell's centre (y = dx/2) this share of the speed at the channel's
    // centre (y = width/2); the bed friction evens the profile out further.
    const double nu = 1.0e-6, elog = 8.432;
    const double ustar = un * n * std::sqrt(kGrav / std::cbrt(hn));
    const double log_share =
        std::log(elog * 0.5 * c.dx * ustar / nu) / std::log(elog * 0.5 * width * ustar / nu);
    report("wall_channel_h_mid", h_mid);
    report("wall_channel_u_wall", u_wall);
    report("wall_channel_u_centre", u_centre);
    EXPECT_NEAR(h_mid, hn, 0.015 * hn) << c.what;
    EXPECT_GE(u_wall, log_share * u_centre)
        << c.what << ": wall cells " << u_wall << " m/s, centre " << u_centre << " m/s";
    EXPECT_LE(u_wall, 1.001 * u_centre) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    EddyViscosities, WallChannelRun,
    ::testing::Values(WallChannel{"water viscosity on 50 m cells", "1.0e-6", 50.0f},
                      WallChannel{"water viscosity on 25 m cells", "1.0e-6", 25.0f},
                      WallChannel{"eddy viscosity 1 on 50 m cells", "1.0", 50.0f},
                      WallChannel{"eddy viscosity 20 on 50 m cells", "20.0", 50.0f},
                      WallChannel{"eddy viscosity 20 on 25 m cells", "20.0", 25.0f},
                      WallChannel{"eddy viscosity 100 on 50 m cells", "100.0", 50.0f},
                      WallChannel{"eddy viscosity 100 on 25 m cells", "100.0", 25.0f}),
    testing::NameFromWords());

// Subcritical flow over a bump on a frictionless bed: a flume 25 m long, the bed 0.2 - 0.05
// (x - 10)^2 m high between x = 8 and 12 m, a river of q = 4.42 m2/s across the west end and
// the level held 2 m above the flat bed at the east end. The river's string lies on cells of
// Manning n = 0 (in the mixed row every other cell of the string has n 0.025: the frictionless
// cells convey without bound and take the whole discharge). Whatever the string, the flume
// carries its discharge through every section.
struct FrictionlessRiver {
    const char* what;
    bool mixed_string;  // every other cell of the river string with n 0.025
    float dx;           // m, square cells
};

void PrintTo(const FrictionlessRiver& c, std::ostream* os) {
    *os << c.what;
}

class FrictionlessRiverRun : public ::testing::TestWithParam<FrictionlessRiver> {};

TEST_P(FrictionlessRiverRun, FlumeOverABumpCarriesTheRiversDischargeThroughEverySection) {
    const FrictionlessRiver& c = GetParam();
    testing::TempDir dir;
    const double length = 25.0, width = 3.0, q_unit = 4.42, h_out = 2.0;
    const int ni = static_cast<int>(length / c.dx), nj = static_cast<int>(width / c.dx);
    const double q = q_unit * width;
    GridFileSpec grid = testing::make_uniform_grid(ni, nj, c.dx, c.dx, 2.0f, 0.0f);
    for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i) {
            const double x = c.dx * (i - 0.5);
            const double bump = x > 8.0 && x < 12.0 ? 0.2 - 0.05 * (x - 10.0) * (x - 10.0) : 0.0;
            const size_t k = static_cast<size_t>(file_cell(ni, i, j) - 1);
            grid.depths[k] = static_cast<float>(h_out - bump);
            if (c.mixed_string && i == 1 && (j == 1 || j == nj)) grid.manning[k] = 0.025f;
        }
    const ParameterFileSpec params = through_channel_strings(ni, nj, q, 0.0f, 24.0f);
    Model m;
    run_case(m, grid, params,
             with_channel_strings("HYDRO_TIMESTEP 0.5\nDURATION_RUN 0.05\nDURATION_RAMP 0.001\n"));
    double river = 0;
    const BoundaryLists& b = m.bnd_lists;
    for (int e = b.riv_ptr[0] + 1; e <= b.riv_ptr[1]; ++e)
        river += m.flow.flux(b.riv_cell(e), b.riv_face(e));
    EXPECT_NEAR(river, q, 1.0e-4 * q) << c.what << ": the river's faces";
    double worst = 0;
    for (int i = 2; i <= ni; ++i) {
        double section = 0;
        for (int j = 1; j <= nj; ++j) section += m.flow.flux(cell_at(m, i, j), 4);
        worst = std::max(worst, std::fabs(section - q) / q);
    }
    report("frictionless_river_worst_section_error", worst);
    EXPECT_LT(worst, 0.005) << c.what;
    // Without friction the energy head h + q^2 / (2 g h^2) + z keeps its downstream value: over
    // the bump each column's depth is the subcritical root of that balance at its bed.
    const double head = h_out + q_unit * q_unit / (2.0 * kGrav * h_out * h_out);
    double worst_depth = 0;
    for (int i = 1; i <= ni; ++i) {
        const double x = c.dx * (i - 0.5);
        if (x <= 8.0 || x >= 12.0) continue;
        const double z = 0.2 - 0.05 * (x - 10.0) * (x - 10.0);
        double hb = h_out - z;
        for (int it = 0; it < 50; ++it) {
            const double r = hb + q_unit * q_unit / (2.0 * kGrav * hb * hb) + z - head;
            hb -= r / (1.0 - q_unit * q_unit / (kGrav * hb * hb * hb));
        }
        worst_depth = std::max(worst_depth, std::fabs(column_mean(m, m.flow.h, i) - hb) / hb);
    }
    report("frictionless_river_worst_depth_error", worst_depth);
    // The scheme's own diffusion takes some head over the bump (3.7 % of the depth on 1 m
    // cells, 2.3 % on 0.5 m cells), less as the cells shrink.
    EXPECT_LT(worst_depth, 0.05) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Strings, FrictionlessRiverRun,
    ::testing::Values(FrictionlessRiver{"frictionless string on 1 m cells", false, 1.0f},
                      FrictionlessRiver{"frictionless string on 0.5 m cells", false, 0.5f},
                      FrictionlessRiver{"string mixing frictionless and rough cells", true, 0.5f}),
    testing::NameFromWords());

TEST(FlowPhysics, WindSetupOnATelescopingGridHoldsAcrossABandOfRefinedCells) {
    // A closed basin 2 m deep, 1.2 km x 400 m of 100 m cells with a band of 50 m cells across
    // it, under a 10 m/s wind from the west: at rest the level rises along x by wstressx / (g h)
    // between every two neighbouring columns of centres, across the changes of cell size too.
    testing::TempDir dir;
    std::vector<std::pair<int, int>> refined;
    for (int i = 5; i <= 8; ++i)
        for (int j = 1; j <= 4; ++j) refined.emplace_back(i, j);
    testing::write_text_file(
        "grid.tel", testing::telescoping_grid_file_text(12, 4, 50.0f, refined,
                                                        [](float, float) { return 2.0f; }));
    ParameterFileSpec params;
    params.wind_curves.push_back({"Wind/Curve", {0.0f, 24.0f}, {10.0f, 10.0f}, {270.0f, 270.0f}});
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    Model m;
    run_cards(m,
              "TELESCOPING grid.tel\nPARAMS_FILE params.h5\nSTARTING_JDATE 24001\n"
              "HYDRO_TIMESTEP 60.0\nDURATION_RUN 4.0\nDURATION_RAMP 0.03\n"
              "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\n");
    ASSERT_GT(m.grid.njoint, 0);
    const double tau = m.flow.wstressx(1);
    ASSERT_GT(tau, 1.0e-4);
    // Mean level and depth of every column of centres (x of the centres in whole metres).
    struct Column {
        double z = 0, h = 0;
        int n = 0;
    };
    std::map<int, Column> columns;
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        Column& col = columns[static_cast<int>(std::lround(m.grid.x(c)))];
        col.z += m.flow.zs(c);
        col.h += m.flow.h(c);
        col.n += 1;
    }
    ASSERT_EQ(columns.size(), 16u);
    double worst = 0;
    for (auto b = std::next(columns.begin()); b != columns.end(); ++b) {
        const auto a = std::prev(b);
        const double za = a->second.z / a->second.n, zb = b->second.z / b->second.n;
        const double h = 0.5 * (a->second.h / a->second.n + b->second.h / b->second.n);
        const double slope = (zb - za) / (b->first - a->first);
        const double expected = tau / (kGrav * h);
        worst = std::max(worst, std::fabs(slope - expected) / expected);
        EXPECT_NEAR(slope, expected, 0.02 * expected)
            << "between x = " << a->first << " and " << b->first;
    }
    report("telescoping_setup_worst_slope_error", worst);
}

struct RotatedGrid {
    const char* what;
    bool telescoping;
    float angle;      // GRID_ANGLE card, or the telescoping file's angle
    bool angle_card;  // a telescoping run that also gives GRID_ANGLE with the file's angle
};

class RotatedGridWind : public ::testing::TestWithParam<RotatedGrid> {};

TEST_P(RotatedGridWind, WindFromTheNorthPushesSouthInTheWorld) {
    // The stress of the grid frame turned back into the world frame, as the SUPER points are:
    // X = x cos a - y sin a, Y = x sin a + y cos a with the grid's final angle a.
    const RotatedGrid rg = GetParam();
    testing::TempDir dir;
    ParameterFileSpec params;
    params.wind_curves.push_back({"Wind/Curve", {0.0f, 24.0f}, {10.0f, 10.0f}, {0.0f, 0.0f}});
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    std::string cards =
        "PARAMS_FILE params.h5\nSTARTING_JDATE 24001\n"
        "HYDRO_TIMESTEP 60.0\nDURATION_RUN 0.0166667\nDURATION_RAMP 0.0\n";
    const std::string angle = std::to_string(rg.angle);
    if (rg.telescoping) {
        testing::write_text_file(
            "grid.tel", testing::telescoping_grid_file_text(
                            4, 4, 50.0f, {{2, 2}}, [](float, float) { return 2.0f; }, rg.angle,
                            1000.0f, 2000.0f));
        cards = "TELESCOPING grid.tel\n" + cards;
        if (rg.angle_card) cards = "GRID_ANGLE " + angle + "\n" + cards;
    } else {
        ASSERT_GE(testing::write_grid_file(
                      "grid.h5", testing::make_uniform_grid(8, 8, 50.0f, 50.0f, 2.0f, 0.025f)),
                  0);
        cards = case_cards("GRID_ANGLE " + angle + "\nGRID_ORIGIN_X 1000.0\n" + cards);
    }
    Model m;
    run_cards(m, cards + "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\n");
    const double a = m.settings.grid_angle * M_PI / 180.0;
    const double cd = std::pow(0.4 / (14.56 - 2.0 * std::log(10.0)), 2);
    const double tau = 0.0012 * cd * 100.0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        const double sx = m.flow.wstressx(c), sy = m.flow.wstressy(c);
        EXPECT_NEAR(sx * std::cos(a) - sy * std::sin(a), 0.0, 1e-4 * tau) << rg.what;
        EXPECT_NEAR(sx * std::sin(a) + sy * std::cos(a), -tau, 1e-4 * tau) << rg.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, RotatedGridWind,
    ::testing::Values(RotatedGrid{"Cartesian, GRID_ANGLE 0", false, 0.0f, false},
                      RotatedGrid{"Cartesian, GRID_ANGLE 90", false, 90.0f, false},
                      RotatedGrid{"Cartesian, GRID_ANGLE 30", false, 30.0f, false},
                      RotatedGrid{"telescoping, file angle 0", true, 0.0f, false},
                      RotatedGrid{"telescoping, file angle 90", true, 90.0f, false},
                      RotatedGrid{"telescoping, file angle 30", true, 30.0f, false},
                      RotatedGrid{"telescoping, file angle and GRID_ANGLE 90", true, 90.0f, true}),
    testing::NameFromWords());

TEST(FlowPhysics, MultipleLevelStringFromCornerToCornerLeavesTheCornerWallsClosed) {
    // A basin filled through a multiple water-level string up its whole west edge, the level
    // rising 0.2 m in an hour: the corner cells' south and north faces are walls, so all the
    // water enters through the west faces.
    testing::TempDir dir;
    const int ni = 10, nj = 6;
    GridFileSpec grid = testing::make_uniform_grid(ni, nj, 50.0f, 50.0f, 2.0f, 0.025f);
    CellStringSpec west;
    west.path = "Boundaries/West";
    west.cells = column_cells(ni, nj, 1);
    west.times = {0.0f, 1.0f, 24.0f};
    for (size_t j = 0; j < west.cells.size(); ++j) west.wse_per_cell.push_back({0.0f, 0.2f, 0.2f});
    ParameterFileSpec params;
    params.strings = {west};
    double corner = 0, through_west = 0;
    Model m;
    run_case(m, grid, params,
             "HYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nDURATION_RAMP 0.0\n"
             "MULTI_HDRIVER_CELLSTRING params.h5 \"Boundaries/West\"\n",
             [&](Model& mm) {
                 corner += std::fabs(mm.flow.flux(cell_at(mm, 1, 1), 3)) +
                           std::fabs(mm.flow.flux(cell_at(mm, 1, nj), 1));
                 for (int j = 1; j <= nj; ++j) through_west += mm.flow.flux(cell_at(mm, 1, j), 4);
             });
    report("corner_wall_flux_sum", corner);
    report("west_face_flux_sum", through_west);
    EXPECT_GT(through_west, 1.0);
    EXPECT_EQ(corner, 0.0);
    EXPECT_EQ(m.bnd_lists.nwse, nj);
}

// Water held per active cell, kept as the model keeps it from its public state: the depth at
// the end of the cell's last wet step (nothing passes the faces of a dry cell), and at the start
// the depth of the initial level above the bed.
struct HeldWater {
    std::vector<double> depth;  // per cell, m
    void start(const Model& m) {
        depth.assign(static_cast<size_t>(m.grid.NCELLS) + 1, 0.0);
        for (int c = 1; c <= m.grid.NCELLS; ++c)
            depth[static_cast<size_t>(c)] = std::max(0.0, -static_cast<double>(m.grid.zb(c)));
    }
    void after_step(const Model& m) {
        for (int c = 1; c <= m.grid.NCELLS; ++c)
            if (m.flow.wetflag(c) == 1)
                depth[static_cast<size_t>(c)] =
                    static_cast<double>(m.flow.zs(c)) - static_cast<double>(m.grid.zb(c));
    }
    double volume(const Model& m) const {
        double v = 0;
        for (int c = 1; c <= m.grid.NCELLS; ++c)
            v += m.grid.area(c) * depth[static_cast<size_t>(c)];
        return v;
    }
};

struct TidalBeach {
    const char* what;
    double manning;
    double amplitude;  // m
    double period_h;   // hours
};

class TidalBeachRun : public ::testing::TestWithParam<TidalBeach> {};

TEST_P(TidalBeachRun, VolumeFollowsTheBoundaryInflowAndNoWetCellFallsBelowItsBed) {
    // A 1:1000 beach, 1 m deep at the offshore (west) end where the level follows the tide, dry
    // above the shoreline at 1 km; four tidal cycles flood and dry a 500 m wide strip.
    const TidalBeach tb = GetParam();
    testing::TempDir dir;
    const int ni = 75, nj = 3;
    const float dx = 20.0f;
    GridFileSpec grid =
        testing::make_uniform_grid(ni, nj, dx, dx, 1.0f, static_cast<float>(tb.manning));
    for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i)
            grid.depths[static_cast<size_t>(file_cell(ni, i, j) - 1)] =
                static_cast<float>(1.0 - 1.0e-3 * dx * (i - 0.5));
    CellStringSpec tide;
    tide.path = "Boundaries/Tide";
    tide.cells = column_cells(ni, nj, 1);
    const double omega = 2.0 * M_PI / tb.period_h;
    for (int k = 0; k <= 400; ++k) {
        const double t = 0.025 * k * tb.period_h;  // hours
        tide.times.push_back(static_cast<float>(t));
        tide.water_level.push_back(static_cast<float>(tb.amplitude * std::sin(omega * t)));
    }
    ParameterFileSpec params;
    params.strings = {tide};
    const double run_hours = 4.0 * tb.period_h;

    HeldWater held;
    double inflow = 0, last_end = 0, vmin = 1e30, vmax = -1e30, v0 = 0, worst_depth = 0;
    int wettings = 0, below_bed = 0;
    std::vector<int> wet_before;
    Model m;
    run_case(m, grid, params,
             "HYDRO_TIMESTEP 30.0\nDURATION_RUN " + std::to_string(run_hours) +
                 "\nDURATION_RAMP 0.0\nHDRIVER_CELLSTRING params.h5 \"Boundaries/Tide\"\n",
             [&](Model& mm) {
                 if (held.depth.empty()) {
                     held.start(mm);
                     v0 = held.volume(mm);
                     wet_before.assign(static_cast<size_t>(mm.grid.NCELLS) + 1, 0);
                 }
                 // The clock has moved on: the step just computed ended at time - dtime.
                 const double end = mm.clock.time - mm.clock.dtime;
                 for (int j = 1; j <= nj; ++j)
                     inflow += mm.flow.flux(cell_at(mm, 1, j), 4) * (end - last_end);
                 last_end = end;
                 held.after_step(mm);
                 const double v = held.volume(mm);
                 vmin = std::min(vmin, v);
                 vmax = std::max(vmax, v);
                 for (int c = 1; c <= mm.grid.NCELLS; ++c) {
                     const int wet = mm.flow.wetflag(c);
                     wettings += wet == 1 && wet_before[static_cast<size_t>(c)] == 0;
                     wet_before[static_cast<size_t>(c)] = wet;
                     if (wet != 1) continue;
                     const double d = static_cast<double>(mm.flow.zs(c)) - mm.grid.zb(c);
                     worst_depth = std::min(worst_depth, d);
                     below_bed += d < 0.0;
                 }
             });
    const double prism = vmax - vmin;
    const double change = held.volume(m) - v0;
    report("beach_prism", prism);
    report("beach_volume_change", change);
    report("beach_inflow", inflow);
    report("beach_balance_over_prism", (change - inflow) / prism);
    report("beach_lowest_wet_depth", worst_depth);
    EXPECT_GT(wettings, 50) << "the strip must flood and dry";
    EXPECT_GT(prism, 0.8 * 2.0 * tb.amplitude * 500.0 * nj * dx);
    EXPECT_NEAR(change, inflow, 1.0e-3 * prism)
        << tb.what << ": volume change " << change << " inflow " << inflow << " prism " << prism;
    EXPECT_EQ(below_bed, 0) << tb.what << ": lowest wet depth " << worst_depth;
}

INSTANTIATE_TEST_SUITE_P(Friction, TidalBeachRun,
                         ::testing::Values(TidalBeach{"frictionless, 0.25 m, 1 h", 0.0, 0.25, 1.0},
                                           TidalBeach{"nearly frictionless, 0.25 m, 2 h", 0.005,
                                                      0.25, 2.0}),
                         testing::NameFromWords());

class CoriolisChannel : public ::testing::TestWithParam<float> {};

TEST_P(CoriolisChannel, CrossChannelSlopeBalancesTheCoriolisForce) {
    // A flat channel 4 km long and 900 m wide, 3 m deep, with a current of about 0.5 m/s from a
    // discharge string in the west to a water-level string in the east. Geostrophic balance
    // across the channel: d(eta)/dy = -f u / g, the level higher to the right of the flow
    // (south for an eastward current) when f > 0.
    const float latitude = GetParam();
    testing::TempDir dir;
    const int ni = 40, nj = 9;
    const float dx = 100.0f;
    const double h = 3.0, u0 = 0.5;
    const double q = u0 * h * nj * dx;
    GridFileSpec grid = testing::make_uniform_grid(ni, nj, dx, dx, static_cast<float>(h), 0.02f);
    const ParameterFileSpec params = through_channel_strings(ni, nj, q, 0.0f, 48.0f);
    Model m;
    run_case(m, grid, params,
             with_channel_strings("HYDRO_TIMESTEP 30.0\nDURATION_RUN 3.0\nDURATION_RAMP 0.02\n"
                                  "AVERAGE_LATITUDE " +
                                  std::to_string(latitude) + "\n"));
    const double f = m.settings.fcoriolis;
    EXPECT_NEAR(f, 2.0 * 7.2722e-5 * std::sin(latitude * M_PI / 180.0), 1e-8);
    // Columns in the middle reach, away from the level string (which holds a flat level).
    for (int i = 12; i <= 24; i += 4) {
        std::vector<double> y, eta;
        for (int j = 2; j <= nj - 1; ++j) {
            y.push_back(m.grid.y(cell_at(m, i, j)));
            eta.push_back(m.flow.zs(cell_at(m, i, j)));
        }
        const double u = column_mean(m, m.flow.u, i);
        const double expected = -f * u / kGrav;
        const double slope = fitted_slope(y, eta);
        report("coriolis_slope_col" + std::to_string(i), slope);
        report("coriolis_slope_expected_col" + std::to_string(i), expected);
        EXPECT_NEAR(slope, expected, 0.05 * std::fabs(expected))
            << "column " << i << " slope " << slope << " expected " << expected;
        // Higher to the right of the flow for f > 0 (the south side of an eastward current).
        const double south = m.flow.zs(cell_at(m, i, 2));
        const double north = m.flow.zs(cell_at(m, i, nj - 1));
        EXPECT_EQ(south > north, f > 0) << "column " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Hemispheres, CoriolisChannel, ::testing::Values(45.0f, -45.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return std::string(info.param > 0.0f ? "North45" : "South45");
                         });

}  // namespace
}  // namespace zan
