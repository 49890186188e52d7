// A cell shown wet by the outputs holds water: more than the drying depth at the level and bed
// the output shows for it. The wet flag of a step is set from the level at its start; a cell on
// a beach that the ebb uncovers can drain within the step to less than the drying depth, or to
// its bed, and is then written as a dry cell (-999 in the solution file, 0 in the suspended
// concentration series, idry 0 in the Tecplot files, no wet hours), while the flow and the
// sediment keep the step's own flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "output/output_services.h"
#include "output/solution_file.h"
#include "output_test_model.h"
#include "run/model.h"
#include "support/card_run.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::read_text_file;

std::vector<std::string> lines_in(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Hand-built state: flow cell 2 was wet at the start of the step and ends it 0.01 m deep, below
// the drying depth of 0.02 m; flow cell 3 ends it on its bed; the others hold 1 m or more.
TEST(WetAtOutput, CellDrainedInItsStepIsDryInEveryOutput) {
    testing::TempDir dir;
    testing::TestGridSpec spec;
    spec.ni = 2;
    spec.nj = 2;
    auto m = testing::make_output_model(spec);  // beds -1.1 .. -1.4 m, 2 ghosts on a bed at 0
    Model& model = *m;
    model.settings.hmin = 0.02f;
    model.settings.calc_sediment = true;
    const int n = model.grid.NCELLSD;
    for (int c = 1; c <= n; ++c) model.flow.p(c) = 0.0f;  // level 0: every cell deep
    model.grid.zb(2) = -0.01f;
    model.grid.zb(3) = 0.0f;
    model.sed.Ct.resize(n, 2.0f);
    model.sed.rst.resize(n, 0.5f);
    model.sed.qx.resize(n, 0.0f);
    model.sed.qy.resize(n, 0.0f);
    for (int c = 1; c <= n; ++c) model.flow.zs(c) = model.flow.p(c) / model.settings.grav;
    for (int c = 1; c <= n; ++c) EXPECT_EQ(model.flow.wetflag(c), 1);  // the step's own flag

    write_scalar_output_step(model, 0.25, "Simulation", "Water_Elevation", false,
                             model.flow.zs.data());
    const std::vector<float> zs =
        testing::read_values("case_sol.h5", "Simulation/Water_Elevation", 1);
    ASSERT_EQ(zs.size(), 4u);
    EXPECT_EQ(zs[0], 0.0f);
    EXPECT_EQ(zs[1], -999.0f);
    EXPECT_EQ(zs[2], -999.0f);
    EXPECT_EQ(zs[3], 0.0f);

    model.settings.elev_obs_on = true;
    model.settings.nobs_cells = 3;
    model.settings.obs_cells.resize(3);
    for (int j = 1; j <= 3; ++j) model.settings.obs_cells(j) = j;
    model.obs_series.obs_increment = 900.0f;
    open_obs_timeseries_files(model);
    model.clock.time = 900.0f;
    write_obs_timeseries(model);
    EXPECT_EQ(lines_in(read_text_file("case_Csus.txt")).at(1),
              "     0.2500   1.0000   0.0000   0.0000");

    write_tecplot_snapshot(model);
    const std::vector<std::string> tec = lines_in(read_text_file("case.dat"));
    ASSERT_EQ(tec.size(), 16u);
    EXPECT_EQ(tec[15], " 1 0 0 1 0 0");  // the ghosts, at level 0 on a bed at 0, hold nothing

    model.settings.stat_on = true;
    model.settings.stat_start = 0.0f;
    model.settings.stat_end = 1.0f;
    model.settings.stat_interval = 0.25f;
    init_global_statistics(model);
    accumulate_global_statistics(model);
    EXPECT_EQ(model.stats.stat_wet_hours(1), 0.25f);
    EXPECT_EQ(model.stats.stat_wet_hours(2), 0.0f);
    EXPECT_EQ(model.stats.stat_wet_hours(3), 0.0f);
}

// The blocks of a scalar SUPER ".dat" file, each the values of the active cells 1..n.
std::vector<std::vector<double>> super_blocks(const std::string& file, int n) {
    std::vector<std::vector<double>> blocks;
    std::istringstream in(read_text_file(file));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("TS 0", 0) != 0) continue;
        std::vector<double>& b = blocks.emplace_back();
        for (int i = 0; i < n && std::getline(in, line); ++i) b.push_back(std::stod(line));
    }
    return blocks;
}

// The sediment the water of the grid holds, kg, as the concentration equation stores it.
double sediment_held(const Model& m) {
    double mass = 0.0;
    for (int i = 1; i <= m.grid.NCELLS; ++i)
        mass += static_cast<double>(m.grid.area(i)) * m.flow.h(i) * m.sed.Ctk(i, 1) /
                m.sed_settings.beta_t;
    return mass;
}

// Beaches that the ebb uncovers, run with every step written: at each step every cell the
// solution file shows (its level not -999) holds more than the drying depth, zs - zb with zb =
// -Bathymetry, and its concentration is shown with it; and the sediment the water holds, read
// from the outputs as docs/outputs.md says (A h C / 0.7 with h = Water_Elevation + Bathymetry
// where the solution file shows the cell, the SUPER elev, depth and Ct where it does not), is
// the model's own to 1e-4. The runs do drain cells within a step that began wet.
struct BeachCase {
    const char* what;
    int ni, nj;
    float dx;
    bool along_x;  // the beach rises to the east (sea in the west), else to the north
};

void PrintTo(const BeachCase& c, std::ostream* os) {
    *os << c.what;
}

class EbbingBeach : public ::testing::TestWithParam<BeachCase> {};

TEST_P(EbbingBeach, EveryCellShownWetHoldsMoreThanTheDryingDepth) {
    const BeachCase& c = GetParam();
    testing::TempDir dir;
    const int across = c.along_x ? c.ni : c.nj;
    testing::GridFileSpec grid = testing::make_uniform_grid(c.ni, c.nj, c.dx, c.dx, 1.0f, 0.025f);
    testing::CellStringSpec sea;
    sea.path = "Bnd/Sea";
    for (int j = 1; j <= c.nj; ++j) {
        for (int i = 1; i <= c.ni; ++i) {
            const int k = (j - 1) * c.ni + i;
            const int along = c.along_x ? i : j;
            // From 0.8 m below the datum at the sea to 0.7 m above it at the far end.
            grid.depths[static_cast<size_t>(k - 1)] =
                0.8f - 1.5f * static_cast<float>(along - 1) / static_cast<float>(across - 1);
            if (along == 1) sea.cells.push_back(k);
        }
    }
    sea.times = {0.0f, 2.0f, 10.0f};
    sea.water_level = {0.0f, -0.6f, -0.6f};
    testing::ParameterFileSpec params;
    params.strings = {sea};
    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    std::string times = "TIME_SERIES_1 41";
    for (int s = 0; s <= 40; ++s) times += " " + std::to_string(0.05 * s);
    testing::write_text_file(
        "case.zancards",
        testing::fixture_file_cards() +
            "HDRIVER_CELLSTRING params.h5 \"Bnd/Sea\"\nHYDRO_TIMESTEP 180.0\nDURATION_RUN 2.0\n"
            "DURATION_RAMP 0.0\nCALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2\n"
            "CALC_MORPH_DURING_RAMP ON\nCONSTANT_WAVE_HEIGHT 0.3\nCONSTANT_WAVE_PERIOD 4.0\n" +
            times +
            "\nWSE_OUT_TIMES_LIST 1\nTRANS_OUT_TIMES_LIST 1\nMORPH_OUT_TIMES_LIST 1\n"
            "GLOBAL_SUPER_FILES ON\n");
    Model m;
    int drained = 0;  // cells wet in their step that end it with no more than the drying depth
    std::vector<double> held;  // the model's own sediment in the water at each output
    testing::run_case_cards(
        m, RunMode::flow_only,
        [&](Model& model) {
            held.push_back(sediment_held(model));
            for (int i = 1; i <= model.grid.NCELLS; ++i) {
                const float depth = model.flow.p(i) / model.settings.grav - model.grid.zb(i);
                drained += model.flow.wetflag(i) == 1 && !(depth > model.settings.hmin);
            }
        },
        [&](Model& model) { held.push_back(sediment_held(model)); });
    ASSERT_EQ(held.size(), 41u);
    const int n = m.grid.NCELLS;
    // The level after every step and again at each output time; depth and Ct at output times.
    const auto elev = super_blocks("case_elev.dat", n);
    const auto depth = super_blocks("case_depth.dat", n);
    const auto ct = super_blocks("case_Ct.dat", n);
    ASSERT_EQ(elev.size(), 82u);
    ASSERT_EQ(depth.size(), 41u);
    ASSERT_EQ(ct.size(), 41u);
    EXPECT_GT(drained, 0) << "the ebb drained no cell within a step";
    const float hmin = m.settings.hmin;
    int shown = 0, hidden = 0;
    for (int s = 1; s <= 41; ++s) {
        SCOPED_TRACE(s);
        const std::vector<float> zs =
            testing::read_values("case_sol.h5", "Simulation/Water_Elevation", s);
        const std::vector<float> bath =
            testing::read_values("case_sol.h5", "Simulation/Bathymetry", s);
        const std::vector<float> conc =
            testing::read_values("case_sol.h5", "Simulation/Concentration", s);
        ASSERT_EQ(zs.size(), static_cast<size_t>(c.ni * c.nj));
        ASSERT_EQ(bath.size(), zs.size());
        ASSERT_EQ(conc.size(), zs.size());
        double read_back = 0.0;
        for (size_t k = 0; k < zs.size(); ++k) {
            const int c = m.grid.file_cell_map(static_cast<int>(k) + 1);
            const double area = m.grid.area(c);
            EXPECT_EQ(zs[k] == -999.0f, conc[k] == -999.0f) << "cell " << k + 1;
            if (zs[k] == -999.0f) {
                ++hidden;
                const size_t b = static_cast<size_t>(s - 1), ci = static_cast<size_t>(c - 1);
                const double h = std::max<double>(hmin, elev[2 * b][ci] + depth[b][ci]);
                read_back += area * h * ct[b][ci] / 0.7;
                continue;
            }
            ++shown;
            EXPECT_GT(zs[k] + bath[k], hmin) << "cell " << k + 1 << " shown wet";
            read_back += area * (static_cast<double>(zs[k]) + bath[k]) * conc[k] / 0.7;
        }
        const double own = held[static_cast<size_t>(s - 1)];  // 0 at the start: clear water
        if (own > 0.0) {
            std::ostringstream off;
            off << (read_back - own) / own;
            ::testing::Test::RecordProperty("inventory_off_" + std::to_string(s), off.str());
        }
        EXPECT_NEAR(read_back, own, 1e-4 * own);
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Beaches, EbbingBeach,
    ::testing::Values(BeachCase{"rising to the east, 12 x 4 cells of 25 m", 12, 4, 25.0f, true},
                      BeachCase{"rising to the north, 4 x 16 cells of 10 m", 4, 16, 10.0f, false}),
    testing::NameFromWords{});

}  // namespace
}  // namespace zan
