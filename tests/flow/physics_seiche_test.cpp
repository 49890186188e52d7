// A free seiche in a closed basin 10 km long and 10 m deep on a frictionless bed: the
// fundamental mode eta = a cos(pi x / L), started from rest, against Merian's period
// T = 2 L / sqrt(g h) = 2019.3 s and the height the scheme takes from it.
//
// Two parts of the scheme damp it, and nothing else measurably does (the side walls' wall law,
// the turbulence model, the advection scheme and the outer iterations change the loss by less
// than 0.2 points). The implicit step multiplies the mode by 1 / sqrt(1 + (omega dt)^2) a step
// and lengthens its period by omega dt / atan(omega dt). The cell velocity, which each step
// sets to the mean of its two faces' velocities, multiplies it by cos(k dx / 2) a step, k =
// pi / L: a loss per period that grows as dx^2 / dt. Together, per period of T / dt steps,
//   height kept = (cos(k dx / 2) / sqrt(1 + (omega dt)^2))^(T / dt),
// which the runs follow to within 0.4 points at these cells and steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flow/eddy_viscosity.h"
#include "flow/face_fluxes.h"
#include "flow/physics_state.h"
#include "run/model.h"
#include "support/card_run.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::fitted_slope;

constexpr double kGrav = 9.81;
constexpr double kLength = 10000.0, kDepth = 10.0, kAmplitude = 0.05;

double merian_period() {
    return 2.0 * kLength / std::sqrt(kGrav * kDepth);
}

struct SeicheMeasure {
    double period = 0;       // s, from the spacing of the mode's extremes
    double height_loss = 0;  // fraction of the mode's height lost a period
    int extremes = 0;
    int dry_cell_steps = 0;  // cells found dry, summed over the records
};

// Period and decay from the mode's amplitude a(t) (its projection on cos(pi x / L)): the
// extremes, each at the top of the parabola through three samples, come every half period; a
// straight line through their times gives the period, one through the log of their heights the
// decay.
SeicheMeasure measure_mode(const std::vector<double>& t, const std::vector<double>& a) {
    std::vector<double> count, te, log_height;
    for (size_t k = 1; k + 1 < a.size(); ++k) {
        const bool top = a[k] >= a[k - 1] && a[k] > a[k + 1] && a[k] > 0;
        const bool bottom = a[k] <= a[k - 1] && a[k] < a[k + 1] && a[k] < 0;
        if (!top && !bottom) continue;
        const double s = 0.5 * (a[k - 1] - a[k + 1]) / (a[k + 1] - 2 * a[k] + a[k - 1]);
        count.push_back(static_cast<double>(te.size()));
        te.push_back(t[k] + s * (t[k + 1] - t[k]));
        log_height.push_back(std::log(std::fabs(a[k] - 0.25 * (a[k - 1] - a[k + 1]) * s)));
    }
    SeicheMeasure r;
    r.extremes = static_cast<int>(te.size());
    if (te.size() < 3) return r;
    r.period = 2.0 * fitted_slope(count, te);
    r.height_loss = 1.0 - std::exp(fitted_slope(te, log_height) * r.period);
    return r;
}

// Runs the basin, cells of dx along it and `across` rows of dx across it, along x or along y,
// for `periods` Merian periods of steps dt, from the mode at rest.
SeicheMeasure run_free_seiche(float dx, float dt, double periods, int across, bool along_y) {
    testing::TempDir dir;
    const int along = static_cast<int>(std::lround(kLength / dx));
    const int ni = along_y ? across : along, nj = along_y ? along : across;
    EXPECT_GE(
        testing::write_grid_file("grid.h5", testing::make_uniform_grid(
                                                ni, nj, dx, dx, static_cast<float>(kDepth), 0.0f)),
        0);
    EXPECT_GE(testing::write_parameter_file("params.h5", {}), 0);
    testing::write_text_file(
        "case.zancards",
        testing::fixture_file_cards() + "HYDRO_TIMESTEP " + std::to_string(dt) + "\nDURATION_RUN " +
            std::to_string(periods * merian_period() / 3600.0) + "\nDURATION_RAMP 0.0\n");
    auto along_basin = [&](const CellGrid& g, int c) { return along_y ? g.y(c) : g.x(c); };
    std::vector<double> t, a;
    int dry_cell_steps = 0;
    auto record_mode = [&](Model& m) {
        double num = 0, den = 0;
        for (int c = 1; c <= m.grid.NCELLS; ++c) {
            const double w = std::cos(M_PI * along_basin(m.grid, c) / kLength);
            num += m.flow.p(c) / m.settings.grav * w * m.grid.area(c);
            den += w * w * m.grid.area(c);
            dry_cell_steps += m.flow.wetflag(c) == 0;
        }
        t.push_back(m.clock.time);
        a.push_back(num / den);
    };
    // The start is at rest at the datum; the mode's level goes into every cell and ghost (the
    // ghosts' centres lie half a cell outside the walls, where the cosine mirrors its cell).
    auto start_mode = [&](Model& m) {
        FlowState& f = m.flow;
        for (int c = 1; c <= m.grid.NCELLSD; ++c) {
            const float z =
                static_cast<float>(kAmplitude * std::cos(M_PI * along_basin(m.grid, c) / kLength));
            f.p(c) = m.settings.grav * z;
            f.zs(c) = z;
            f.h(c) = z - m.grid.zb(c);
            f.p_old(c) = f.p(c);
            f.h_old(c) = f.h(c);
            f.h_held(c) = f.h(c);
        }
        compute_eddy_viscosity(m);
        compute_face_fluxes(m);
        record_mode(m);
    };
    Model m;
    testing::run_case_cards(m, RunMode::flow_only, record_mode, start_mode);
    SeicheMeasure r = measure_mode(t, a);
    r.dry_cell_steps = dry_cell_steps;
    return r;
}

struct SeicheRow {
    const char* what;
    float dx;              // m
    float dt;              // s
    int across = 3;        // cells across the basin
    bool along_y = false;  // the basin's length along y
};

class FreeSeiche : public ::testing::TestWithParam<SeicheRow> {};

TEST_P(FreeSeiche, KeepsMeriansPeriodAndDampsNoMoreThanItsStepAndCellsExplain) {
    const SeicheRow fs = GetParam();
    const SeicheMeasure r = run_free_seiche(fs.dx, fs.dt, 3.0, fs.across, fs.along_y);
    EXPECT_EQ(r.dry_cell_steps, 0) << fs.what << ": 10 m of water never dries";
    ASSERT_GE(r.extremes, 5) << fs.what;
    const double merian = merian_period();
    const double omega = 2.0 * M_PI / merian, k = M_PI / kLength;
    const double wdt = omega * fs.dt;
    const double lengthened = merian * wdt / std::atan(wdt);
    const double kept =
        std::pow(std::cos(0.5 * k * fs.dx) / std::sqrt(1.0 + wdt * wdt), merian / fs.dt);
    const double explained = 1.0 - kept;
    ::testing::Test::RecordProperty("period", std::to_string(r.period));
    ::testing::Test::RecordProperty("height_loss_per_period", std::to_string(r.height_loss));
    ::testing::Test::RecordProperty("height_loss_explained", std::to_string(explained));
    // Measured (3 periods): 125 m 2020.2 s and 12.8 %, 2042.8 s and 44.6 % at 10 and 60 s;
    // 250 m 2021.4 s and 22.4 %, 2043.4 s and 45.6 %. Merian's period lengthened by the
    // implicit step is 2019.9 and 2042.6 s.
    EXPECT_NEAR(r.period, lengthened, 0.002 * lengthened)
        << fs.what << ": period " << r.period << " s, Merian " << merian << " s";
    EXPECT_GT(r.height_loss, 0.0) << fs.what << ": a free seiche must not grow";
    EXPECT_LT(r.height_loss, explained + 0.02)
        << fs.what << ": loses " << 100 * r.height_loss << " % a period, the step and the cells "
        << "explain " << 100 * explained << " %";
}

INSTANTIATE_TEST_SUITE_P(FlowPhysics, FreeSeiche,
                         ::testing::Values(SeicheRow{"125 m cells, 10 s step", 125.0f, 10.0f},
                                           SeicheRow{"125 m cells, 60 s step", 125.0f, 60.0f},
                                           SeicheRow{"250 m cells, 10 s step", 250.0f, 10.0f},
                                           SeicheRow{"250 m cells, 60 s step", 250.0f, 60.0f},
                                           SeicheRow{"250 m cells, 60 s step, one cell wide",
                                                     250.0f, 60.0f, 1},
                                           SeicheRow{"250 m cells, 60 s step, one cell wide "
                                                     "along y",
                                                     250.0f, 60.0f, 1, true},
                                           SeicheRow{"125 m cells, 10 s step, two cells wide "
                                                     "along y",
                                                     125.0f, 10.0f, 2, true}),
                         testing::NameFromWords());

}  // namespace
}  // namespace zan
