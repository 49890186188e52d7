// Whole flow runs with sediment on small XMDF fixtures, against physics:
//
//   adaptation      clear water entering a uniform channel takes up sediment as
//                   C = C* (1 - exp(-x / Lt)) with no bed change (MORPH_ACCEL_FACTOR 0)
//   equilibrium     the same channel fed at capacity keeps its bed
//   stopping rule   during the ramp all 15 iterations run with lines at 5, 10 and 15
//   convergence     a still basin ends every step at its first iteration; a stirred one runs on
//   large values    a concentration above 200 kg/m3 is summarised at most once per step
//   mass            a closed basin stirred by wind and constant waves keeps its sediment, in the
//                   water and in the bed, also over a hard-bottom patch and with avalanching
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "flow/flow_model.h"
#include "flow/flow_startup.h"
#include "flow/time_loop.h"
#include "run/model.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::CellStringSpec;
using testing::GridFileSpec;
using testing::ParameterFileSpec;

int file_cell(int ni, int i, int j) {
    return (j - 1) * ni + i;
}

std::vector<int> column_cells(int ni, int nj, int i) {
    std::vector<int> cells;
    for (int j = 1; j <= nj; ++j) cells.push_back(file_cell(ni, i, j));
    return cells;
}

// A channel of ni x nj square cells of dx on a bed slope, fed across its first column with q
// (m3/s) and held at the level eta across its last.
struct Channel {
    GridFileSpec grid;
    ParameterFileSpec params;
};

Channel sloping_channel(int ni, int nj, float dx, double slope, double q, float eta) {
    Channel c;
    c.grid = testing::make_uniform_grid(ni, nj, dx, dx, 1.0f, 0.025f);
    for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i)
            c.grid.depths[static_cast<size_t>(file_cell(ni, i, j) - 1)] =
                1.0f + static_cast<float>(slope * dx * (i - 0.5));
    if (q == 0.0) return c;  // a closed basin
    CellStringSpec in;
    in.path = "Boundaries/River";
    in.cells = column_cells(ni, nj, 1);
    in.times = {0.0f, 48.0f};
    in.flow = {static_cast<float>(q / nj), static_cast<float>(q / nj)};
    CellStringSpec out;
    out.path = "Boundaries/Level";
    out.cells = column_cells(ni, nj, ni);
    out.times = {0.0f, 48.0f};
    out.water_level = {eta, eta};
    c.params.strings = {in, out};
    return c;
}

// Writes the files, starts the model and runs every step, calling after_step after each; the
// console is captured and returned.
std::string run_case(Model& m, const Channel& c, const std::string& cards,
                     const std::function<void(Model&)>& after_step = {}) {
    EXPECT_GE(testing::write_grid_file("grid.h5", c.grid), 0);
    EXPECT_GE(testing::write_parameter_file("params.h5", c.params), 0);
    const std::string strings = c.params.strings.empty()
                                    ? ""
                                    : "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"\n"
                                      "HDRIVER_CELLSTRING params.h5 \"Boundaries/Level\"\n";
    testing::write_text_file("case.zancards",
                             "GRID_FILE grid.h5\nPARAMS_FILE params.h5\n"
                             "BATHYMETRY_DATASET grid.h5 \"Grid/Datasets/Depth\"\n"
                             "GRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
                             "MANNINGS_N_DATASET grid.h5 \"Grid/Datasets/ManningN\"\n"
                             "STARTING_JDATE 24001\n" +
                                 strings + "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2\n" +
                                 cards);
    m.run.run_mode = RunMode::flow_only;
    m.run.card_mode = true;
    m.run.card_file = "case.zancards";
    static const bool no_input = std::freopen("/dev/null", "r", stdin) != nullptr;
    (void)no_input;
    ::testing::internal::CaptureStdout();
    initialise_flow_model(m);
    begin_time_loop(m.clock);
    while (time_loop_continues(m.clock)) {
        run_time_step(m);
        if (after_step) after_step(m);
    }
    return ::testing::internal::GetCapturedStdout();
}

int cell_at(const Model& m, int i, int j) {
    return m.grid.file_cell_map(file_cell(m.grid.ncoords_i, i, j));
}

// The channel at its normal depth of 1 m: 60 cells of 20 m, bed slope 2e-4, Manning 0.025.
constexpr int kNi = 60, kNj = 5;
constexpr float kDx = 20.0f;
constexpr double kSlope = 2.0e-4;

Channel normal_channel() {
    const double un = std::sqrt(kSlope) / 0.025;  // 0.566 m/s at 1 m depth
    const double q = un * 1.0 * kNj * kDx;
    const float eta_out = static_cast<float>(1.0 - (1.0 + kSlope * kDx * (kNi + 0.5)));
    return sloping_channel(kNi, kNj, kDx, kSlope, q, eta_out);
}

TEST(SedimentRuns, ClearWaterAdaptsToTheCapacityOverTheAdaptationLength) {
    testing::TempDir dir;
    Model m;
    const float lt = 10.0f * kDx;  // ten cells per adaptation length
    run_case(m, normal_channel(),
             "HYDRO_TIMESTEP 20.0\nDURATION_RUN 1.5\nDURATION_RAMP 0.01\n"
             "SEDIMENT_RIVER_BC CLEAR_WATER\nMORPH_ACCEL_FACTOR 0\nADAPTATION_LENGTH_TOTAL " +
                 std::to_string(lt) + "\n");
    // The inflow column is held clear; downstream of it the concentration grows towards C*.
    double worst = 0, cstar_mid = 0;
    for (int i = 2; i <= kNi - 2; ++i) {
        const int c = cell_at(m, i, 3);
        const double cstar = m.sed.Ctkstar(c, 1);
        const double x = (i - 1) * kDx;
        const double expected = cstar * (1.0 - std::exp(-x / lt));
        worst = std::max(worst, std::fabs(m.sed.Ctk(c, 1) - expected) / cstar);
        if (i == kNi / 2) cstar_mid = cstar;
    }
    EXPECT_GT(cstar_mid, 0.01);
    EXPECT_LT(worst, 0.05);
    EXPECT_EQ(m.sed.Ctk(cell_at(m, 1, 3), 1), 0.0f);
    for (int c = 1; c <= m.grid.NCELLS; ++c) EXPECT_EQ(m.grid.zb(c), m.sed.zb0(c)) << c;
}

TEST(SedimentRuns, ChannelFedAtCapacityKeepsItsBed) {
    testing::TempDir dir;
    Model m;
    double worst = 0;
    run_case(m, normal_channel(), "HYDRO_TIMESTEP 20.0\nDURATION_RUN 1.5\nDURATION_RAMP 0.01\n",
             [&](Model& model) {
                 if (model.clock.time < 3600.0f) return;  // the flow and the load have settled
                 for (int i = kNi / 3; i <= 2 * kNi / 3; ++i) {
                     for (int j = 1; j <= kNj; ++j) {
                         worst = std::max(
                             worst,
                             std::fabs(static_cast<double>(model.sed.dzb(cell_at(model, i, j)))));
                     }
                 }
             });
    EXPECT_LT(worst, 1e-6);
    EXPECT_GT(m.sed.Ctk(cell_at(m, kNi / 2, 3), 1), 0.0f);
}

TEST(SedimentRuns, DuringTheRampEveryIterationRunsWithLinesAtFiveTenFifteen) {
    testing::TempDir dir;
    Model m;
    // Two steps of 20 s, both within the ramp of 43 s.
    const std::string console = run_case(
        m, normal_channel(), "HYDRO_TIMESTEP 20.0\nDURATION_RUN 0.0112\nDURATION_RAMP 0.0005\n");
    const std::string header = " Sediment: itersed    errCtk\n";
    std::vector<std::string> steps;
    for (size_t p = console.find(header); p != std::string::npos;) {
        const size_t next = console.find(header, p + 1);
        steps.push_back(console.substr(p, next == std::string::npos ? next : next - p));
        p = next;
    }
    ASSERT_EQ(steps.size(), 2u) << console;
    for (const std::string& step : steps) {
        size_t lines = 0;
        for (int it = 1; it <= 15; ++it) {
            const std::string line = "\n     " + std::string(9 - std::to_string(it).size(), ' ') +
                                     " " + std::to_string(it) + " ";
            const bool shown = step.find(line) != std::string::npos;
            EXPECT_EQ(shown, it % 5 == 0) << it << "\n" << step;
            lines += shown ? 1 : 0;
        }
        EXPECT_EQ(lines, 3u);
    }
    for (int c = 1; c <= m.grid.NCELLS; ++c) EXPECT_EQ(m.grid.zb(c), m.sed.zb0(c));
}

// The iteration lines of every step of a console, one string of lines per step.
std::vector<std::string> step_consoles(const std::string& console) {
    const std::string header = " Sediment: itersed    errCtk\n";
    std::vector<std::string> steps;
    for (size_t p = console.find(header); p != std::string::npos;) {
        const size_t next = console.find(header, p + 1);
        steps.push_back(console.substr(p, next == std::string::npos ? next : next - p));
        p = next;
    }
    return steps;
}

TEST(SedimentRuns, ConvergedStepEndsEarlyAndAChangingBedRunsOn) {
    // Bed change from the first step (no ramp). In still water nothing moves: every step ends at
    // its first iteration and writes no iteration line. Stirred by wind and waves the bed change
    // moves from one iteration to the next: the step runs on past its fifth iteration.
    const std::string five = "\n" + std::string(14, ' ') + "5 ";
    for (const bool stirred : {false, true}) {
        SCOPED_TRACE(stirred);
        testing::TempDir dir;
        Channel basin = sloping_channel(12, 6, 50.0f, 2.0e-3, 0.0, 0.0f);
        basin.params.wind_curves.push_back(
            {"Wind/Curve", {0.0f, 24.0f}, {15.0f, 15.0f}, {225.0f, 225.0f}});
        Model m;
        const std::string console = run_case(
            m, basin,
            "HYDRO_TIMESTEP 60.0\nDURATION_RUN 0.1\nDURATION_RAMP 0.0\n" +
                std::string(stirred ? "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\n"
                                      "CONSTANT_WAVE_HEIGHT 0.6\nCONSTANT_WAVE_PERIOD 4.0\n"
                                    : ""));
        const std::vector<std::string> steps = step_consoles(console);
        ASSERT_EQ(steps.size(), 6u);
        for (size_t n = 1; n < steps.size(); ++n) {
            SCOPED_TRACE(n);
            if (stirred) {
                EXPECT_NE(steps[n].find(five), std::string::npos) << steps[n];
            } else {
                EXPECT_EQ(steps[n].find("\n     "), std::string::npos) << steps[n];
            }
        }
    }
}

TEST(SedimentRuns, LargeConcentrationIsSummarisedOncePerStep) {
    testing::TempDir dir;
    Model m;
    // A capacity scaled far up: the inflow and the channel carry more than 200 kg/m3.
    const std::string console = run_case(m, normal_channel(),
                                         "HYDRO_TIMESTEP 20.0\nDURATION_RUN 0.0112\n"
                                         "DURATION_RAMP 0.0005\nSUSP_LOAD_SCALE_FACTOR 20000\n");
    // At most one summary per step (between two step headers), and some step has one.
    const std::string warning = "\n Warning: Large concentration ";
    const std::string header = " Sediment: itersed    errCtk\n";
    size_t warnings = 0;
    for (size_t p = console.find(header); p != std::string::npos;) {
        const size_t next = console.find(header, p + 1);
        const std::string step = console.substr(p, next == std::string::npos ? next : next - p);
        size_t n = 0;
        for (size_t q = step.find(warning); q != std::string::npos; q = step.find(warning, q + 1))
            ++n;
        EXPECT_LE(n, 1u) << step;
        warnings += n;
        p = next;
    }
    EXPECT_GE(warnings, 1u) << console;
    const size_t first = console.find(warning);
    ASSERT_NE(first, std::string::npos);
    const std::string after = console.substr(first + 1);
    EXPECT_NE(after.find("\n i="), std::string::npos);
    EXPECT_NE(after.find("\n Ctkstar(i,ks) "), std::string::npos);
    EXPECT_EQ(after.find("\n Whgt(i) "), std::string::npos);  // no waves in this run
    const std::string log = testing::read_text_file("ZAN_DIAG.TXT");
    EXPECT_NE(log.find(" Warning: Large concentration "), std::string::npos);
    EXPECT_NE(log.find(" uv(i) "), std::string::npos);
}

// In a death test's child: the channel run with the console on standard error.
void run_channel_and_die(const std::string& cards) {
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    static const bool no_input = std::freopen("/dev/null", "r", stdin) != nullptr;
    (void)no_input;
    Model m;
    const Channel c = normal_channel();
    EXPECT_GE(testing::write_grid_file("grid.h5", c.grid), 0);
    EXPECT_GE(testing::write_parameter_file("params.h5", c.params), 0);
    testing::write_text_file("case.zancards",
                             "GRID_FILE grid.h5\nPARAMS_FILE params.h5\n"
                             "BATHYMETRY_DATASET grid.h5 \"Grid/Datasets/Depth\"\n"
                             "GRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
                             "MANNINGS_N_DATASET grid.h5 \"Grid/Datasets/ManningN\"\n"
                             "STARTING_JDATE 24001\nHYDRO_TIMESTEP 20.0\nDURATION_RUN 0.0112\n"
                             "CALC_SEDIMENT_TRANSPORT ON\n" +
                                 cards);
    m.run.run_mode = RunMode::flow_only;
    m.run.card_mode = true;
    m.run.card_file = "case.zancards";
    initialise_flow_model(m);
    begin_time_loop(m.clock);
    run_time_step(m);
}

TEST(SedimentRunsDeathTest, SeveralClassesAndTracerStopAtTheirFirstStep) {
    testing::TempDir dir;
    ASSERT_GE(testing::write_scalar_dataset_file("tracer.h5",
                                                 {"Tracer", std::vector<float>(kNi * kNj, 0.5f)}),
              0);
    EXPECT_EXIT(run_channel_and_die("MULTIPLE_GRAIN_SIZES 2 0.1 0.2\n"),
                ::testing::ExitedWithCode(1),
                "ERROR: Sediment transport of several size classes is not available in this build");
    EXPECT_EXIT(
        run_channel_and_die("CONSTANT_GRAIN_SIZE 0.2\nTRACER_BED_FRACTION tracer.h5 Tracer\n"),
        ::testing::ExitedWithCode(1),
        "ERROR: The tracer bed fraction is not available in this build");
}

// Sediment in the water (h C / beta_t, as the unsteady term counts it) and in the bed, kg.
double sediment_mass(const Model& m) {
    const double bed = (1.0 - m.settings.sediment_porosity) * m.settings.sediment_density;
    double mass = 0;
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        mass += static_cast<double>(m.grid.area(i)) *
                (static_cast<double>(m.flow.h(i)) * m.sed.Ctk(i, 1) / m.sed_settings.beta_t +
                 bed * (static_cast<double>(m.grid.zb(i)) - m.sed.zb0(i)));
    }
    return mass;
}

TEST(SedimentRuns, ClosedBasinStirredByWindAndWavesKeepsItsSediment) {
    // 20 x 6 cells of 50 m, 1.5 m deep at the west end to 3.4 m at the east; a 15 m/s wind from
    // the south-west and constant waves of 0.6 m, 4 s over one hour. The avalanching case has
    // cells of 2 m and a mound 1.4 m high in one of them, whose sides (slope 0.7) slide.
    const int ni = 20, nj = 6;
    struct Case {
        const char* what;
        std::string cards;
        bool hard;  // a hard-bottom patch 0.05 mm under the bed of the western half
        float dx;   // m
    };
    const Case cases[] = {
        {"plain", "", false, 50.0f},
        {"hard bottom", "HARDBOTTOM_DATASET grid.h5 \"Grid/Datasets/HardBottom\"\n", true, 50.0f},
        {"avalanching", "USE_AVALANCHING ON\n", false, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        Channel basin = sloping_channel(ni, nj, c.dx, 2.0e-3 * 50.0f / c.dx, 0.0, 0.0f);
        for (int k = 1; k <= ni * nj; ++k) basin.grid.depths[static_cast<size_t>(k - 1)] += 0.5f;
        if (std::string(c.what) == "avalanching") {
            basin.grid.depths[static_cast<size_t>(file_cell(ni, ni / 2, nj / 2) - 1)] -= 1.4f;
        }
        if (c.hard) {
            std::vector<float> hard(static_cast<size_t>(ni * nj), -999.0f);
            for (int j = 1; j <= nj; ++j)
                for (int i = 1; i <= ni / 2; ++i) {
                    const size_t k = static_cast<size_t>(file_cell(ni, i, j) - 1);
                    hard[k] = basin.grid.depths[k] + 0.00005f;
                }
            basin.grid.extra_datasets.push_back({"Grid/Datasets/HardBottom", hard});
        }
        basin.params.wind_curves.push_back(
            {"Wind/Curve", {0.0f, 24.0f}, {15.0f, 15.0f}, {225.0f, 225.0f}});
        Model m;
        double gross = 0;
        run_case(m, basin,
                 "HYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nDURATION_RAMP 0.005\n"
                 "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\nCALC_MORPH_DURING_RAMP ON\n"
                 "CONSTANT_WAVE_HEIGHT 0.6\nCONSTANT_WAVE_PERIOD 4.0\n" +
                     c.cards,
                 [&](Model& model) {
                     for (int i = 1; i <= model.grid.NCELLS; ++i) {
                         gross += static_cast<double>(model.grid.area(i)) * model.sed.aws(i) *
                                  std::fabs(model.sed.Ctkstar(i, 1) - model.sed.Ctk(i, 1)) *
                                  model.clock.dtime;
                     }
                 });
        const double mass = sediment_mass(m);
        EXPECT_GT(gross, 0.0);
        EXPECT_LT(std::fabs(mass), 1e-3 * gross) << "mass " << mass << " gross " << gross;
        if (c.hard) {
            int reached = 0;
            for (int n = 1; n <= m.hard_bottom.nhard; ++n) {
                const int cell = m.hard_bottom.hardcell(n);
                const float zbhard = m.hard_bottom.zbhard_list(n);
                EXPECT_GE(m.grid.zb(cell), zbhard - 0.001f) << cell;
                if (m.grid.zb(cell) < zbhard + 1.0e-5f) ++reached;
            }
            EXPECT_GT(reached, 0);  // the erosion did reach the hard bottom
        }
    }
}

}  // namespace
}  // namespace zan
