// Whole flow runs with sediment on small XMDF fixtures, against physics:
//
//   adaptation      clear water entering a uniform channel takes up sediment as
//                   C = C* (1 - exp(-x / Lt)) with no bed change (MORPH_ACCEL_FACTOR 0)
//   equilibrium     the same channel fed at capacity keeps its bed
//   stopping rule   during the ramp all 15 iterations run with lines at 5, 10 and 15
//   convergence     a still basin ends every step at its first iteration; a stirred one runs on
//   large values    a concentration above 200 kg/m3 is summarised at most once per step
//   ramp            a ramp without bed change reports the sediment the water took up
//   mass            a closed basin stirred by wind and constant waves keeps its sediment, in the
//                   water and in the bed, within 1e-4 of the suspended mass for each capacity
//                   formula and over a hard-bottom patch, the bed holding what the water gave up
//                   to rounding; with three size classes it keeps each class in the water and the
//                   bed layers, a class that never moves to rounding; a tracer keeps its share
//   bed layers      a mixed bed under clear water coarsens at its surface, its fractions and
//                   layers stay sound, and a time-step reduction gives back layers and fractions
//   no-data land    land marked by a no-data depth carries no sediment: the sea bed next to it
//                   evolves as next to land at -20 m, with avalanching, and the land keeps its bed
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
#include "support/card_run.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"
#include "transport/sediment_step.h"
#include "transport/transport_services.h"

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
                     const std::function<void(Model&)>& after_step = {},
                     const std::string& grain = "CONSTANT_GRAIN_SIZE 0.2\n") {
    EXPECT_GE(testing::write_grid_file("grid.h5", c.grid), 0);
    EXPECT_GE(testing::write_parameter_file("params.h5", c.params), 0);
    const std::string strings = c.params.strings.empty()
                                    ? ""
                                    : "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"\n"
                                      "HDRIVER_CELLSTRING params.h5 \"Boundaries/Level\"\n";
    testing::write_text_file("case.zancards", testing::fixture_file_cards() + strings +
                                                  "CALC_SEDIMENT_TRANSPORT ON\n" + grain + cards);
    return testing::run_case_cards(m, RunMode::flow_only, after_step);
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
    // With the default turbulence model and with a constant eddy viscosity of 0.1 m2/s: the
    // grains settle in water of molecular viscosity either way.
    for (const char* turbulence :
         {"", "TURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 0.1\n"}) {
        SCOPED_TRACE(turbulence);
        testing::TempDir dir;
        Model m;
        const float lt = 10.0f * kDx;  // ten cells per adaptation length
        run_case(m, normal_channel(),
                 "HYDRO_TIMESTEP 20.0\nDURATION_RUN 1.5\nDURATION_RAMP 0.01\n"
                 "SEDIMENT_RIVER_BC CLEAR_WATER\nMORPH_ACCEL_FACTOR 0\nADAPTATION_LENGTH_TOTAL " +
                     std::to_string(lt) + "\n" + turbulence);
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

// Sediment in suspension (h C / beta_t, as the unsteady term counts it) and the change of the
// bed since the start (the bed change summed in double), kg.
struct SedimentBalance {
    double suspended = 0;
    double bed = 0;
};

SedimentBalance sediment_balance(const Model& m) {
    const double bed = (1.0 - m.settings.sediment_porosity) * m.settings.sediment_density;
    SedimentBalance b;
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        double c = 0;
        for (int k = 1; k <= m.settings.nsed; ++k) c += m.sed.Ctk(i, k);
        b.suspended +=
            static_cast<double>(m.grid.area(i)) * m.flow.h(i) * c / m.sed_settings.beta_t;
        b.bed += static_cast<double>(m.grid.area(i)) * bed * m.sed.bed_change(i);
    }
    return b;
}

// The stored bed is the initial bed plus the change since the start, to its rounding.
void expect_bed_from_its_change(const Model& m) {
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        const double zb = static_cast<double>(m.sed.zb0(i)) + m.sed.bed_change(i);
        ASSERT_NEAR(m.grid.zb(i), zb, 0.6 * std::fabs(zb) * 1.2e-7) << i;
    }
}

TEST(SedimentRuns, RampWithoutBedChangeReportsTheSedimentTheWaterTookUp) {
    // A closed basin stirred by wind and constant waves through a ramp of 36 steps without bed
    // change, with one class and with three:
    // the bed keeps its level while the water takes up sediment, and the end of the ramp says
    // how much (console and run log): in a closed basin, what is then in suspension.
    for (const std::string grain :
         {"CONSTANT_GRAIN_SIZE 0.2\n", "MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4\n"}) {
        SCOPED_TRACE(grain);
        testing::TempDir dir;
        Model m;
        Channel basin = sloping_channel(20, 6, 50.0f, 2.0e-3, 0.0, 0.0f);
        basin.params.wind_curves.push_back(
            {"Wind/Curve", {0.0f, 24.0f}, {15.0f, 15.0f}, {225.0f, 225.0f}});
        double at_ramp_end = -1;
        bool bed_kept = true;
        const std::string console = run_case(
            m, basin,
            "HYDRO_TIMESTEP 120.0\nDURATION_RUN 1.5\nDURATION_RAMP 0.05\n"
            "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\n"
            "CONSTANT_WAVE_HEIGHT 0.6\nCONSTANT_WAVE_PERIOD 4.0\n",
            [&](Model& model) {
                const int done = model.clock.ntime - 1;  // the clock has moved on
                if (done > model.clock.nramp) return;
                for (int i = 1; i <= model.grid.NCELLS; ++i)
                    bed_kept = bed_kept && model.grid.zb(i) == model.sed.zb0(i);
                if (done == model.clock.nramp) at_ramp_end = sediment_balance(model).suspended;
            },
            grain);
        ASSERT_EQ(m.clock.nramp, 36);
        EXPECT_TRUE(bed_kept);
        ASSERT_GT(at_ramp_end, 1.0);
        const std::string text = "the water took up ";
        for (const std::string& out : {console, testing::read_text_file("ZAN_DIAG.TXT")}) {
            const size_t p = out.find(text);
            ASSERT_NE(p, std::string::npos)
                << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
            EXPECT_EQ(out.find(text, p + 1), std::string::npos);  // once, at the end of the ramp
            const double reported = std::stod(out.substr(p + text.size()));
            EXPECT_NEAR(reported, at_ramp_end, 1e-4 * at_ramp_end);
            EXPECT_NE(out.find("CALC_MORPH_DURING_RAMP off"), std::string::npos);
            EXPECT_EQ(out.find("\n          class 3 (0.4 mm): ") != std::string::npos,
                      grain[0] == 'M');
        }
    }
}

TEST(SedimentRuns, ClosedBasinStirredByWindAndWavesKeepsItsSediment) {
    // 20 x 6 cells of 50 m, 1.5 m deep at the west end to 3.4 m at the east; a 15 m/s wind from
    // the south-west and constant waves of 0.6 m, 4 s over one hour, for each capacity formula.
    // A bed change of a step is a few 1e-7 m, the size of the single-precision step of the bed:
    // the balance holds only with the change since the start kept without rounding. The
    // avalanching case has cells of 2 m and a mound 1.4 m high in one of them, whose sides
    // (slope 0.7) slide.
    const int ni = 20, nj = 6;
    struct Case {
        const char* what;
        std::string cards;
        bool hard;         // a hard-bottom patch 0.05 mm under the bed of the western half
        float dx;          // m
        double tolerance;  // of the suspended mass
    };
    const Case cases[] = {
        {"default capacity", "", false, 50.0f, 1e-4},
        {"van Rijn", "TRANSPORT_CAPACITY VAN_RIJN\n", false, 50.0f, 1e-4},
        {"Watanabe", "TRANSPORT_CAPACITY WATANABE\n", false, 50.0f, 1e-4},
        {"hard bottom", "HARDBOTTOM_DATASET grid.h5 \"Grid/Datasets/HardBottom\"\n", true, 50.0f,
         1e-4},
        {"avalanching", "USE_AVALANCHING ON\n", false, 2.0f, 2e-3},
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
        double exchanged = 0;  // kg the water took up from the bed
        run_case(
            m, basin,
            "HYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nDURATION_RAMP 0.005\n"
            "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\nCALC_MORPH_DURING_RAMP ON\n"
            "CONSTANT_WAVE_HEIGHT 0.6\nCONSTANT_WAVE_PERIOD 4.0\n" +
                c.cards,
            [&](Model& model) {
                for (int i = 1; i <= model.grid.NCELLS; ++i) {
                    // Where the bed's limit bound, the water took that limit.
                    const double rate =
                        model.sed.uptake_capped(i, 1) != 0
                            ? static_cast<double>(class_uptake_rate(model, i, 1))
                            : model.sed.aws(i) * (static_cast<double>(model.sed.Ctkstar(i, 1)) -
                                                  model.sed.Ctk(i, 1));
                    exchanged += static_cast<double>(model.grid.area(i)) * rate * model.clock.dtime;
                }
            });
        const SedimentBalance b = sediment_balance(m);
        EXPECT_GT(b.suspended, 0.0);
        EXPECT_LT(std::fabs(b.suspended + b.bed), c.tolerance * b.suspended)
            << "suspended " << b.suspended << " bed " << b.bed;
        // The bed holds what the water gave up, step by step, to rounding.
        EXPECT_NEAR(b.bed, -exchanged, 1e-6 * std::fabs(exchanged));
        expect_bed_from_its_change(m);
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

// A closed basin of ni x nj cells of 50 m, 2 m deep at the west end to 3.9 m at the east, with
// a hard-bottom patch 0.05 mm under the bed of the western half when asked.
Channel stirred_basin(int ni, int nj, bool hard) {
    Channel basin = sloping_channel(ni, nj, 50.0f, 2.0e-3, 0.0, 0.0f);
    for (int k = 1; k <= ni * nj; ++k) basin.grid.depths[static_cast<size_t>(k - 1)] += 0.5f;
    if (hard) {
        std::vector<float> zh(static_cast<size_t>(ni * nj), -999.0f);
        for (int j = 1; j <= nj; ++j)
            for (int i = 1; i <= ni / 2; ++i) {
                const size_t k = static_cast<size_t>(file_cell(ni, i, j) - 1);
                zh[k] = basin.grid.depths[k] + 0.00005f;
            }
        basin.grid.extra_datasets.push_back({"Grid/Datasets/HardBottom", zh});
    }
    basin.params.wind_curves.push_back(
        {"Wind/Curve", {0.0f, 24.0f}, {15.0f, 15.0f}, {225.0f, 225.0f}});
    return basin;
}

const std::string kStirred =
    "HYDRO_TIMESTEP 60.0\nDURATION_RAMP 0.005\nWIND_INPUT_CURVE params.h5 \"Wind/Curve\"\n"
    "CALC_MORPH_DURING_RAMP ON\nCONSTANT_WAVE_HEIGHT 0.6\nCONSTANT_WAVE_PERIOD 4.0\n";

// Every fraction in 0..1, each of the two upper layers summing to 1, no layer below 0, all finite.
void expect_sound_layers(const Model& m) {
    const int nsed = m.settings.nsed;
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        ASSERT_TRUE(std::isfinite(m.grid.zb(i))) << i;
        for (int l = 1; l <= 2; ++l) {
            ASSERT_TRUE(std::isfinite(m.sed.dlay(i, l)) && m.sed.dlay(i, l) >= 0.0f) << i;
            float sum = 0.0f;
            for (int k = 1; k <= nsed; ++k) {
                const float p = m.sed.pbk(i, k, l);
                ASSERT_TRUE(std::isfinite(p) && p >= 0.0f && p <= 1.0f) << i << " " << k;
                sum += p;
            }
            ASSERT_NEAR(sum, 1.0f, 1e-5f) << "cell " << i << " layer " << l;
        }
    }
}

// Change of the bed inventory of class k since the start, kg: the two upper layers and the
// initial mixture below them, over a bed of the initial mixture in every layer.
double class_bed_change(const Model& m, int k) {
    const double bed = (1.0 - m.settings.sediment_porosity) * m.settings.sediment_density;
    const int nlay = m.sed_settings.nlay;
    double change = 0;
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        const double d1 = m.sed.dlay(i, 1), d2 = m.sed.dlay(i, 2);
        const double below = m.sed.pbk(i, k, nlay);  // untouched: the initial mixture
        change += static_cast<double>(m.grid.area(i)) * bed *
                  (m.sed.pbk(i, k, 1) * d1 + m.sed.pbk(i, k, 2) * d2 +
                   below * (m.sed.bed_change(i) - d1 - d2));
    }
    return change;
}

TEST(SedimentRuns, ThreeClassesInAStirredClosedBasinKeepEachClass) {
    // Fine and medium sand and cobbles of 50 mm: the water and the bed layers of every class
    // together keep what the class had. The default capacity moves the cobbles a little (its
    // bed load has no threshold); van Rijn's threshold of motion keeps them still, and their
    // inventory then holds to rounding.
    const int ni = 20, nj = 6;
    struct Case {
        const char* what;
        bool hard;
        std::string cards;
    };
    const Case cases[] = {
        {"plain", false, ""},
        {"hard bottom", true, "HARDBOTTOM_DATASET grid.h5 \"Grid/Datasets/HardBottom\"\n"},
        {"van Rijn", false, "TRANSPORT_CAPACITY VAN_RIJN\nCONSTANT_WAVE_HEIGHT 1.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool hard = c.hard;
        const bool still = std::string(c.what) == "van Rijn";
        testing::TempDir dir;
        Model m;
        const std::string console =
            run_case(m, stirred_basin(ni, nj, hard), kStirred + "DURATION_RUN 1.0\n" + c.cards, {},
                     "MULTIPLE_GRAIN_SIZES 3 0.1 0.3 50.0\n");
        // Several classes report the bed and fraction measures with the concentration residual.
        EXPECT_NE(console.find("Sediment: itersed    errCtk    errzb    errpb"), std::string::npos);
        EXPECT_NE(console.find("              5 "), std::string::npos);
        const size_t line = console.find("              5 ");
        if (line != std::string::npos) {
            const std::string text = console.substr(line, console.find('\n', line) - line);
            EXPECT_EQ(text.size(), 5u + 10u + 1u + 3u * 14u) << text;
        }
        const SedimentBalance b = sediment_balance(m);
        EXPECT_LT(std::fabs(b.suspended + b.bed), 1e-4 * b.suspended)
            << "suspended " << b.suspended << " bed " << b.bed;
        double layers = 0;
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            double water = 0, held = 0;
            for (int i = 1; i <= m.grid.NCELLS; ++i) {
                const double a = m.grid.area(i);
                water += a * m.flow.h(i) * m.sed.Ctk(i, k) / m.sed_settings.beta_t;
                held += a * (1.0 - m.settings.sediment_porosity) * m.settings.sediment_density *
                        m.sed.pbk(i, k, 1) * m.sed.dlay(i, 1);
            }
            const double bed = class_bed_change(m, k);
            layers += bed;
            if (k == 3 && still) {
                EXPECT_EQ(water, 0.0);
                EXPECT_LT(std::fabs(bed), 1e-6 * held) << "bed " << bed << " held " << held;
            } else {
                EXPECT_GT(water, 0.0);
                EXPECT_LT(std::fabs(water + bed), 1e-3 * water)
                    << "water " << water << " bed " << bed;
            }
        }
        // The classes' inventories add up to the bed change.
        EXPECT_NEAR(layers, b.bed, 1e-4 * b.suspended);
        expect_sound_layers(m);
        expect_bed_from_its_change(m);
        int reached = 0;
        for (int n = 1; n <= m.hard_bottom.nhard; ++n) {
            const int c = m.hard_bottom.hardcell(n);
            EXPECT_GE(m.grid.zb(c), m.hard_bottom.zbhard_list(n) - 0.001f) << c;
            if (m.grid.zb(c) < m.hard_bottom.zbhard_list(n) + 1.0e-5f) ++reached;
        }
        if (hard) {
            EXPECT_GT(reached, 0);  // the erosion did reach the hard bottom
        }
    }
}

TEST(SedimentRuns, MixedBedUnderClearWaterCoarsensAndAReductionGivesBackItsLayers) {
    // Clear water enters the channel at its normal depth over a bed of half 0.1 mm, half 1 mm:
    // the fine class leaves first and the surface coarsens near the inlet.
    testing::TempDir dir;
    Model m;
    float d50_start = 0.0f;
    run_case(
        m, normal_channel(), "HYDRO_TIMESTEP 20.0\nDURATION_RUN 0.5\nDURATION_RAMP 0.01\n",
        [&](Model& model) {
            if (d50_start == 0.0f) d50_start = model.sed.d50(cell_at(model, 2, 3));
        },
        "MULTIPLE_GRAIN_SIZES 2 0.1 1.0\n");
    expect_sound_layers(m);
    const int inlet = cell_at(m, 2, 3);
    EXPECT_LT(m.grid.zb(inlet), m.sed.zb0(inlet));
    EXPECT_GT(m.sed.d50(inlet), d50_start);
    EXPECT_LT(m.sed.pbk(inlet, 1, 1), 0.5f);

    // One more sediment step moves layers and fractions; a time-step reduction restores them.
    const Array3<float> pbk = m.sed.pbk1;
    const Array2<float> dlay = m.sed.dlay1;
    ::testing::internal::CaptureStdout();
    solve_sediment_step(m);
    ::testing::internal::GetCapturedStdout();
    bool moved = false;
    for (int i = 1; i <= m.grid.NCELLS; ++i) moved = moved || m.sed.pbk(i, 1, 1) != pbk(i, 1, 1);
    EXPECT_TRUE(moved);
    restore_old_level(m);
    for (int i = 1; i <= m.grid.NCELLSD; ++i) {
        for (int l = 1; l <= m.sed_settings.nlay; ++l) {
            ASSERT_EQ(m.sed.dlay(i, l), dlay(i, l)) << i;
            for (int k = 1; k <= 2; ++k) ASSERT_EQ(m.sed.pbk(i, k, l), pbk(i, k, l)) << i;
        }
    }
}

TEST(SedimentRuns, TracerOfOneClassKeepsItsShareAndMovesNoBed) {
    const int ni = 20, nj = 6;
    testing::TempDir dir;
    ASSERT_GE(testing::write_scalar_dataset_file(
                  "tracer.h5", {"Tracer", std::vector<float>(static_cast<size_t>(ni * nj), 0.5f)}),
              0);
    Model m;
    double gross = 0;
    std::vector<float> zb_start;
    run_case(m, stirred_basin(ni, nj, false),
             kStirred + "DURATION_RUN 0.25\nTRACER_BED_FRACTION tracer.h5 Tracer\n",
             [&](Model& model) {
                 if (zb_start.empty()) {
                     for (int i = 1; i <= model.grid.NCELLSD; ++i)
                         zb_start.push_back(model.sed.zb0(i));
                 }
                 for (int i = 1; i <= model.grid.NCELLS; ++i) {
                     gross += static_cast<double>(model.grid.area(i)) * model.sed.aws(i) *
                              std::fabs(model.sed.Ctkstar(i, 1) - model.sed.Ctk(i, 1)) *
                              model.clock.dtime;
                 }
             });
    const double bed = (1.0 - m.settings.sediment_porosity) * m.settings.sediment_density;
    const double dmix = 2.0 * m.settings.sed_diam(1);
    double mass = 0;
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        const float p = m.sed.pbk(i, 1, 1);
        EXPECT_GT(p, 0.0f) << i;  // no clamp bound
        EXPECT_LT(p, 1.0f) << i;
        mass += static_cast<double>(m.grid.area(i)) *
                (static_cast<double>(m.flow.h(i)) * m.sed.Ctk(i, 1) / m.sed_settings.beta_t +
                 bed * dmix * (p - 0.5));
    }
    EXPECT_GT(gross, 0.0);
    EXPECT_LT(std::fabs(mass), 1e-3 * gross) << "mass " << mass << " gross " << gross;
    for (int i = 1; i <= m.grid.NCELLSD; ++i) {
        EXPECT_EQ(m.grid.zb(i), zb_start[static_cast<size_t>(i - 1)]) << i;
    }
}

TEST(SedimentRuns, NoDataLandKeepsItsBedAndLeavesTheSeaBedAsLandAtMinusTwentyDoes) {
    // 14 x 8 cells of 50 m, 2 m deep, the last column land; wind and constant waves stir the bed
    // for half an hour with avalanching on. Land at a no-data depth carries no sediment: the sea
    // bed ends where it does beside land at -20 m (a slope below the angle of repose), the land
    // keeps its bed, and the start-up says how many cells are such land, once.
    const int ni = 14, nj = 8;
    auto run_with_land = [&](Model& m, float land_depth) {
        testing::TempDir dir;
        Channel basin = sloping_channel(ni, nj, 50.0f, 0.0, 0.0, 0.0f);
        for (int j = 1; j <= nj; ++j) {
            for (int i = 1; i <= ni; ++i) {
                basin.grid.depths[static_cast<size_t>(file_cell(ni, i, j) - 1)] =
                    i == ni ? land_depth : 2.0f;
            }
        }
        basin.params.wind_curves.push_back(
            {"Wind/Curve", {0.0f, 24.0f}, {15.0f, 15.0f}, {225.0f, 225.0f}});
        const std::string console =
            run_case(m, basin,
                     "HYDRO_TIMESTEP 120.0\nDURATION_RUN 0.5\nDURATION_RAMP 0.01\n"
                     "WIND_INPUT_CURVE params.h5 \"Wind/Curve\"\nCALC_MORPH_DURING_RAMP ON\n"
                     "CONSTANT_WAVE_HEIGHT 0.6\nCONSTANT_WAVE_PERIOD 4.0\nUSE_AVALANCHING ON\n");
        return std::vector<std::string>{console, testing::read_text_file("ZAN_DIAG.TXT")};
    };
    Model beside_land;
    const std::vector<std::string> plain = run_with_land(beside_land, -20.0f);
    const std::string warning = "WARNING: 8 active cells have a no-data depth";
    for (const std::string& out : plain) EXPECT_EQ(out.find(warning), std::string::npos);
    bool moved = false;
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i < ni; ++i) {
            const int c = cell_at(beside_land, i, j);
            moved = moved || beside_land.grid.zb(c) != beside_land.sed.zb0(c);
        }
    }
    ASSERT_TRUE(moved);  // the sea bed did change
    for (const float marker : {-99999.0f, -1.0e30f, -3.4e38f}) {
        SCOPED_TRACE(marker);
        Model m;
        const std::vector<std::string> outs = run_with_land(m, marker);
        for (int j = 1; j <= nj; ++j) {
            for (int i = 1; i <= ni; ++i) {
                const int c = cell_at(m, i, j);
                if (i == ni) {
                    EXPECT_EQ(m.grid.zb(c), -marker) << i << " " << j;
                } else {
                    EXPECT_EQ(m.grid.zb(c), beside_land.grid.zb(cell_at(beside_land, i, j)))
                        << i << " " << j;
                }
            }
        }
        for (const std::string& out : outs) {
            const size_t p = out.find(warning);
            ASSERT_NE(p, std::string::npos) << out.substr(0, 3000);
            EXPECT_EQ(out.find(warning, p + 1), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace zan
