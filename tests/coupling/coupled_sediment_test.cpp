// A coupled closed box under waves whose bed moves: a plane beach with walls on every side (no
// water-level string), swell breaking on it for a day, sediment on. The box keeps its sediment,
// water plus bed within 1e-4 of the gross exchange between them, and at every wave run the wave
// model works on the flow's depth, the bed change included, at every wet node within 1 cm. A
// beach of three grain classes under a tide, whose upper beach falls dry at every low water
// and is covered again, keeps each class: water plus bed changes only by what the offshore
// string carries, within 1e-4 of the gross exchange between water and bed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/coupled_beach.h"
#include "support/salt_ledger.h"
#include "support/sediment_ledger.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

// Flow depth at every wave node (input orientation), mixed from the node's cell and its face
// neighbours with the weights the coupling hands the level with; -1 where a cell is dry.
void node_flow_depths(const Model& m, std::vector<float>& depth) {
    const CouplingMaps& cm = m.coupling;
    depth.assign(static_cast<size_t>(cm.wave_ni * cm.wave_nj), -1.0f);
    for (int j = 1; j <= cm.wave_nj; ++j) {
        for (int i = 1; i <= cm.wave_ni; ++i) {
            const int c = cm.node_cell(i, j);
            if (c < 1 || m.flow.wetflag(c) != 1) continue;
            double d = node_slot_weight(cm, i, j, 0) * m.flow.h(c);
            bool wet = true;
            for (int k = 1; k <= m.grid.ncface(c); ++k) {
                const int nb = m.grid.nbcell(c, k);
                const float w = node_slot_weight(cm, i, j, k);
                if (w != 0.0f && m.flow.wetflag(nb) != 1) wet = false;
                d += w * m.flow.h(nb);
            }
            if (wet)
                depth[static_cast<size_t>((j - 1) * cm.wave_ni + i - 1)] = static_cast<float>(d);
        }
    }
}

TEST(CoupledSediment, ClosedBoxUnderWavesKeepsItsSedimentAndTheWavesSeeTheBedMove) {
    testing::TempDir dir;
    testing::CoupledBeach b;
    b.ni = 24;
    b.nj = 3;
    b.dx = 10.0f;
    b.dy = 20.0f;
    b.depth0 = 4.0f;
    b.slope = 0.02f;  // the shoreline at 200 m, four columns of dry land behind it
    b.hs = 2.0f;
    b.level_string = false;
    b.hours = 24.0f;
    b.dt = 20.0f;
    b.ramp_hours = 0.5f;
    b.steer_hours = 1.0f;
    b.records = 30;
    // Fine sand, and the bed moving from the first step: what the water takes up during the
    // ramp comes from the bed too.
    b.extra_cards =
        "CALC_SEDIMENT_TRANSPORT ON\nCALC_MORPH_DURING_RAMP ON\nCONSTANT_GRAIN_SIZE 0.1\n";
    Model m;
    testing::SedimentLedger ledger;
    std::vector<float> before;  // flow depth at the nodes at the end of the step before
    std::vector<float> now;
    int cycle = 0, compared = 0;
    float worst = 0.0f, moved = 0.0f;
    testing::run_coupled_beach(m, b, [&](Model& model) {
        testing::add_step_exchange(model, ledger);
        // A wave run at the top of this step worked on the flow state of the step before.
        if (model.run.steer_cycle != cycle && !before.empty() && cycle > 0) {
            const WaveGrid& wg = model.wave_grid;
            for (int j = 1; j <= model.coupling.wave_nj; ++j) {
                for (int i = 1; i <= model.coupling.wave_ni; ++i) {
                    const float flow =
                        before[static_cast<size_t>((j - 1) * model.coupling.wave_ni + i - 1)];
                    if (!(flow > 0.05f)) continue;
                    worst = std::max(worst, std::fabs(wg.depth_in(i, j) - flow));
                    ++compared;
                }
            }
        }
        cycle = model.run.steer_cycle;
        node_flow_depths(model, now);
        before.swap(now);
    });
    for (int i = 1; i <= m.grid.NCELLS; ++i)
        moved = std::max(moved, static_cast<float>(std::fabs(m.sed.bed_change(i))));
    EXPECT_GT(moved, 0.05f) << "the bed moved by " << moved << " m at most";
    ::testing::Test::RecordProperty("largest_bed_change_m", std::to_string(moved));
    ::testing::Test::RecordProperty("worst_wave_depth_error_m", std::to_string(worst));
    EXPECT_GE(m.run.steer_cycle, 20);
    EXPECT_GT(compared, 0);
    EXPECT_LT(worst, 0.01f) << "wave depth off the flow's by " << worst << " m";
    const double gross = ledger.gross[0];
    const double imbalance = testing::class_imbalance(m, ledger, 1);
    EXPECT_GT(gross, 0.0);
    EXPECT_LT(std::fabs(imbalance), 1e-4 * gross)
        << "imbalance " << imbalance << " kg, gross exchange " << gross << " kg, suspended "
        << testing::suspended_class_mass(m, 1) << " kg";
}

TEST(CoupledSediment, TidalBeachOfThreeClassesKeepsEachClassWhereItFallsDryAndWets) {
    testing::TempDir dir;
    testing::CoupledBeach b;
    b.ni = 24;
    b.nj = 3;
    b.dx = 10.0f;
    b.dy = 20.0f;
    b.depth0 = 3.0f;
    b.slope = 0.015f;  // the shoreline at 200 m, the tide of 0.6 m moves it by 40 m
    b.hs = 1.0f;
    b.tide_amplitude = 0.6f;
    b.hours = 13.0f;  // one tide, falling and rising again
    b.dt = 30.0f;
    b.ramp_hours = 0.5f;
    b.steer_hours = 1.0f;
    b.records = 16;
    b.extra_cards =
        "CALC_SEDIMENT_TRANSPORT ON\nCALC_MORPH_DURING_RAMP ON\n"
        "MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4\n";
    Model m;
    testing::OpenSedimentLedger ledger;
    std::vector<int> wet;
    int dried = 0, wetted = 0;
    testing::run_coupled_beach(
        m, b,
        [&](Model& model) {
            testing::add_sediment_ledger_step(model, ledger);
            for (int i = 1; i <= model.grid.NCELLS; ++i) {
                int& was = wet[static_cast<size_t>(i)];
                dried += was == 1 && model.flow.wetflag(i) == 0;
                wetted += was == 0 && model.flow.wetflag(i) == 1;
                was = model.flow.wetflag(i);
            }
        },
        [&](Model& model) {
            testing::open_sediment_ledger(model, ledger);
            wet.assign(static_cast<size_t>(model.grid.NCELLS) + 1, 0);
            for (int i = 1; i <= model.grid.NCELLS; ++i)
                wet[static_cast<size_t>(i)] = model.flow.wetflag(i);
        });
    EXPECT_GT(dried, 0);
    EXPECT_GT(wetted, 0);
    EXPECT_GE(m.run.steer_cycle, 10);
    testing::expect_every_class_kept(m, ledger, 1e-4);
}

}  // namespace
}  // namespace zan
