// The steering schedule in whole coupled runs on the plane beach, a few steps each: which steps run
// the wave model, which wave results a step sees, the level handed to the wave model, the fields
// of dry and deep cells and the ramp, and the stops when the spectrum file runs out or the
// steering clock runs backwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/console.h"
#include "coupling/coupling_services.h"
#include "run/grid_fixtures.h"
#include "support/coupled_beach.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::CoupledBeach;

// Time step and steering interval in binary fractions, so that step times meet steering times
// exactly: four steps make one interval of 1/256 h = 14.0625 s.
constexpr float kDt = 3.515625f;
constexpr float kFourSteps = 1.0f / 256.0f;  // h

// A beach run of `steps` steps, the first `ramp_steps` of them ramped, steered every
// `steer_hours`.
CoupledBeach short_run(int steps, int ramp_steps, float steer_hours) {
    CoupledBeach b;
    b.dt = kDt;
    b.hours = (static_cast<float>(steps) + 0.5f) * kDt / 3600.0f;
    b.ramp_hours = (static_cast<float>(ramp_steps) + 0.5f) * kDt / 3600.0f;
    b.steer_hours = steer_hours;
    return b;
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The seven fields a step sees, as the steering step leaves them, with the derived ones.
struct Seen {
    std::vector<float> fx, fy, fx_ramped, fy_ramped, h, t, angle, brk, diss, ob;
};
Seen seen(const Model& m) {
    const WaveFieldsOnCells& w = m.wave_cells;
    Seen s;
    for (int n = 1; n <= m.grid.NCELLS; ++n) {
        s.fx.push_back(w.wavestrx(n));
        s.fy.push_back(w.wavestry(n));
        s.fx_ramped.push_back(w.wavestrx_ramped(n));
        s.fy_ramped.push_back(w.wavestry_ramped(n));
        s.h.push_back(w.waveh(n));
        s.t.push_back(w.wavet(n));
        s.angle.push_back(w.waveangle(n));
        s.brk.push_back(w.wavebreak(n));
        s.diss.push_back(w.wavediss(n));
        s.ob.push_back(w.waveob(n));
    }
    return s;
}

// Every exchanged field equals its copy `old` (true) or `new` (false) of the latest two runs, the
// forcing on wet cells (0 on dry ones) and the height limited by the depth. After a whole step
// (at_call false) the flow has moved on: the forcing is checked on the cells deeper than 1 m,
// which stay wet, and the height not at all.
void expect_fields_of_run(const Model& m, bool old_run, bool at_call, const std::string& where) {
    const WaveFieldsOnCells& w = m.wave_cells;
    int wet = 0;
    for (int n = 1; n <= m.grid.NCELLS; ++n) {
        const auto pick = [&](const Array1<float>& o, const Array1<float>& nw) {
            return old_run ? o(n) : nw(n);
        };
        SCOPED_TRACE(where + ", cell " + std::to_string(n));
        EXPECT_EQ(w.wavet(n), pick(w.wavet_old, w.wavet_new));
        EXPECT_EQ(w.waveangle(n), pick(w.waveangle_old, w.waveangle_new));
        EXPECT_EQ(w.wavebreak(n), pick(w.wavebreak_old, w.wavebreak_new));
        if (m.flow.wetflag(n) == 0 || (!at_call && m.flow.h(n) < 1.0f)) continue;
        ++wet;
        EXPECT_EQ(w.wavestrx(n), pick(w.wavestrx_old, w.wavestrx_new));
        EXPECT_EQ(w.wavestry(n), pick(w.wavestry_old, w.wavestry_new));
        if (!at_call) continue;
        const float limited = std::min(0.78f * m.flow.h(n), pick(w.waveh_old, w.waveh_new));
        EXPECT_EQ(w.waveh(n), m.clock.ramp * limited);
    }
    EXPECT_GT(wet, 0) << where;
}

TEST(SteeringRun, WaveRunsAtTheStartAndAtEveryStepThatPassesTheNextSteeringTime) {
    struct Case {
        const char* name;
        float steer_hours;
        std::vector<int> cycles;  // steer_cycle after each step
        std::vector<float> prev;  // steer_time_prev after each step, s
        std::vector<float> next;  // steer_time_next after each step, s
    };
    const float t1 = kDt, t2 = 2 * kDt, t3 = 3 * kDt, t4 = 4 * kDt;
    const Case cases[] = {
        // Step 4 lies at 14.0625 s, on the next steering time: no run (the time must pass it).
        {"four steps an interval",
         kFourSteps,
         {2, 2, 2, 2, 3, 3, 3, 3, 4},
         {0, 0, 0, 0, 14.0625f, 14.0625f, 14.0625f, 14.0625f, 28.125f},
         {14.0625f, 14.0625f, 14.0625f, 14.0625f, 28.125f, 28.125f, 28.125f, 28.125f, 42.1875f}},
        // An interval of 0, or one shorter than a step: a run at every step, for that step.
        {"interval 0", 0.0f, {2, 3, 4, 5}, {0, t1, t2, t3}, {t1, t2, t3, t4}},
        {"half a step", kFourSteps / 8, {2, 3, 4, 5}, {0, t1, t2, t3}, {t1, t2, t3, t4}},
        // An interval longer than the run: the run of the first step only.
        {"one hour", 1.0f, {2, 2, 2, 2}, {0, 0, 0, 0}, {3600, 3600, 3600, 3600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        Model m;
        std::vector<int> cycles;
        std::vector<float> prev, next;
        const std::string out = testing::run_coupled_beach(
            m, short_run(static_cast<int>(c.cycles.size()), 0, c.steer_hours), [&](Model& s) {
                cycles.push_back(s.run.steer_cycle);
                prev.push_back(s.steering.steer_time_prev);
                next.push_back(s.steering.steer_time_next);
                const float step_time = static_cast<float>(cycles.size()) * kDt;
                if (step_time >= s.steering.steer_time_next) {
                    expect_fields_of_run(s, false, false, "step " + std::to_string(cycles.size()));
                }
            });
        EXPECT_EQ(prev, c.prev);
        EXPECT_EQ(cycles, c.cycles);
        EXPECT_EQ(next, c.next);
        // Each wave run hands its results to the flow grid once; the start's run and the first
        // step's run both come before the first step's flow solution.
        EXPECT_EQ(count_of(out, "imod="), c.cycles.back());
        const size_t first_step = out.find(" ntime=    1");
        ASSERT_NE(first_step, std::string::npos);
        EXPECT_EQ(count_of(out.substr(0, first_step), "imod="), 2);
    }
}

TEST(SteeringRun, StepRecomputedAtOrBeforeThePreviousRunSeesItsResultsAndRunsNoWaves) {
    testing::TempDir dir;
    Model m;
    testing::run_coupled_beach(m, short_run(6, 0, kFourSteps));
    // The last run was made at step 5 for 28.125 s; the one before it was for 14.0625 s.
    const SteeringState st = m.steering;
    ASSERT_EQ(m.run.steer_cycle, 3);
    ASSERT_EQ(st.steer_time_prev, 14.0625f);
    ASSERT_EQ(st.steer_time_next, 28.125f);
    bool differ = false;
    for (int n = 1; n <= m.grid.NCELLS; ++n)
        differ |= m.wave_cells.waveh_old(n) != m.wave_cells.waveh_new(n);
    ASSERT_TRUE(differ) << "the two runs saw different currents and levels";

    const auto steer_at = [&](float time) {
        m.clock.time = time;
        run_steering_step(m);
    };
    for (const float time : {st.steer_time_prev, st.steer_time_prev - 0.5f * kDt}) {
        steer_at(time);
        EXPECT_EQ(m.run.steer_cycle, 3) << time;
        EXPECT_EQ(m.steering.steer_time_prev, st.steer_time_prev);
        EXPECT_EQ(m.steering.steer_time_next, st.steer_time_next);
        EXPECT_EQ(m.steering.tide_mean_now, st.tide_mean_now);
        expect_fields_of_run(m, true, true, "recomputed at " + std::to_string(time));
    }
    // Between the runs and at the next steering time: still no run.
    steer_at(21.09375f);
    steer_at(st.steer_time_next);
    EXPECT_EQ(m.run.steer_cycle, 3);
    expect_fields_of_run(m, false, true, "at the next steering time");
    // Past it: the next run, whose predecessor's results become the older ones.
    const std::vector<float> newer(m.wave_cells.waveh_new.data(),
                                   m.wave_cells.waveh_new.data() + m.grid.NCELLS);
    steer_at(st.steer_time_next + 0.5f * kDt);
    EXPECT_EQ(m.run.steer_cycle, 4);
    EXPECT_EQ(m.steering.steer_time_prev, 28.125f);
    EXPECT_EQ(m.steering.steer_time_next, 42.1875f);
    for (int n = 1; n <= m.grid.NCELLS; ++n) EXPECT_EQ(m.wave_cells.waveh_old(n), newer[n - 1]);
}

TEST(SteeringRun, LevelReachesTheWaveModelShiftedByTheChangeOfTheMeanBoundaryLevel) {
    struct Case {
        const char* name;
        bool level_string;
        float rise;         // m/h
        float steer_hours;  // the wave run of step 5 (17.578125 s) is for 28.125 s, or for now
        float shift;        // m, expected at that run
    };
    const Case cases[] = {
        {"no water-level string", false, 0.0f, kFourSteps, 0.0f},
        {"constant level", true, 0.0f, kFourSteps, 0.0f},
        {"level rising 3.6 m/h", true, 3.6f, kFourSteps, 0.001f * (28.125f - 17.578125f)},
        {"rising, waves at every step", true, 3.6f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        CoupledBeach b = short_run(5, 0, c.steer_hours);
        b.level_string = c.level_string;
        b.level = 0.2f;
        b.level_rise = c.rise;
        Model m;
        std::vector<float> p_before;  // the pressure the step's wave run saw
        int step = 0;
        testing::run_coupled_beach(m, b, [&](Model& s) {
            if (++step == 4) {
                p_before.assign(s.flow.p.data(), s.flow.p.data() + s.flow.p.size());
            }
        });
        const SteeringState& st = m.steering;
        const CouplingMaps& cm = m.coupling;
        ASSERT_EQ(m.run.steer_cycle, c.steer_hours > 0 ? 3 : 6);
        if (!c.level_string) {
            EXPECT_EQ(st.tide_mean_now, 0.0f);
            EXPECT_EQ(st.tide_mean_next, 0.0f);
        } else {
            EXPECT_NEAR(st.tide_mean_now, 0.2f + c.rise * 17.578125f / 3600.0f, 1e-6f);
        }
        EXPECT_NEAR(st.tide_mean_next - st.tide_mean_now, c.shift, 1e-6f);
        // Each node's level: the flow's p / g mixed over its cell and the cell's neighbours.
        int nodes = 0;
        for (int j = 1; j <= cm.wave_nj; ++j) {
            for (int i = 1; i <= cm.wave_ni; ++i) {
                const int cell = cm.node_cell(i, j);
                if (cell < 1) continue;
                ++nodes;
                float p = node_slot_weight(cm, i, j, 0) * p_before[static_cast<size_t>(cell - 1)];
                for (int k = 1; k <= m.grid.ncface(cell); ++k) {
                    const int nb = m.grid.nbcell(cell, k);
                    p += node_slot_weight(cm, i, j, k) * p_before[static_cast<size_t>(nb - 1)];
                }
                EXPECT_NEAR(cm.node_eta(i, j), p / m.settings.grav + c.shift, 2e-6f)
                    << i << " " << j;
            }
        }
        EXPECT_EQ(nodes, cm.wave_ni * cm.wave_nj);
    }
}

TEST(SteeringRun, DryCellLosesOnlyItsForcingAndTheRampScalesOnlyHeightOrbitalVelocityAndForcing) {
    testing::TempDir dir;
    Model m;
    testing::run_coupled_beach(m, short_run(6, 0, kFourSteps));
    const WaveFieldsOnCells& w = m.wave_cells;
    const SteeringState st = m.steering;
    ASSERT_EQ(m.run.steer_cycle, 3);
    // The cell of the largest onshore forcing of the newest run, in the surf zone.
    int surf = 1;
    for (int n = 1; n <= m.grid.NCELLS; ++n) {
        if (w.wavestrx_new(n) > w.wavestrx_new(surf)) surf = n;
    }
    ASSERT_GT(w.wavestrx_new(surf), 0.0f);
    ASSERT_GT(w.waveh_new(surf), 0.0f);

    // Half way between the two runs, at a step's ramp of 0.25 and without a ramp.
    m.clock.time = 0.5f * (st.steer_time_prev + st.steer_time_next);
    const float ramp = 0.25f;
    m.clock.ramp = ramp;
    run_steering_step(m);
    const Seen ramped = seen(m);
    m.clock.ramp = 1.0f;
    run_steering_step(m);
    const Seen full = seen(m);
    for (size_t k = 0; k < full.h.size(); ++k) {
        SCOPED_TRACE("cell " + std::to_string(k + 1));
        EXPECT_EQ(ramped.h[k], ramp * full.h[k]);
        EXPECT_EQ(ramped.ob[k], ramp * full.ob[k]);
        EXPECT_EQ(ramped.fx_ramped[k], ramp * full.fx_ramped[k]);
        EXPECT_EQ(ramped.fy_ramped[k], ramp * full.fy_ramped[k]);
        EXPECT_EQ(ramped.fx[k], full.fx[k]);
        EXPECT_EQ(ramped.t[k], full.t[k]);
        EXPECT_EQ(ramped.angle[k], full.angle[k]);
        EXPECT_EQ(ramped.brk[k], full.brk[k]);
        EXPECT_EQ(ramped.diss[k], full.diss[k]);
    }
    EXPECT_GT(full.ob[static_cast<size_t>(surf - 1)], 0.0f);

    // The surf cell dried: no forcing, its waves as they were.
    m.flow.wetflag(surf) = 0;
    run_steering_step(m);
    const Seen dry = seen(m);
    const size_t k = static_cast<size_t>(surf - 1);
    EXPECT_EQ(w.wavestrx(surf), 0.0f);
    EXPECT_EQ(w.wavestry(surf), 0.0f);
    EXPECT_EQ(w.wavestrx_ramped(surf), 0.0f);
    EXPECT_EQ(w.wavestry_ramped(surf), 0.0f);
    EXPECT_EQ(dry.h[k], full.h[k]);
    EXPECT_EQ(dry.t[k], full.t[k]);
    EXPECT_EQ(dry.angle[k], full.angle[k]);
    EXPECT_EQ(dry.brk[k], full.brk[k]);
    EXPECT_EQ(dry.diss[k], full.diss[k]);
    EXPECT_EQ(dry.ob[k], full.ob[k]);
}

TEST(SteeringRun, DeepBasinHasNoOrbitalVelocity) {
    // 3000 m of water: kh of the 10 s swell reaches its cap and sinh overflows.
    testing::TempDir dir;
    CoupledBeach b = short_run(2, 0, kFourSteps);
    b.depth0 = 3000.0f;
    b.slope = 0.0f;
    Model m;
    testing::run_coupled_beach(m, b);
    const WaveFieldsOnCells& w = m.wave_cells;
    for (int n = 1; n <= m.grid.NCELLS; ++n) {
        ASSERT_GT(w.waveh(n), 0.5f) << n;
        EXPECT_NEAR(w.waveob(n), 0.0f, 1e-6f) << n;
        EXPECT_TRUE(std::isfinite(w.wavelen(n))) << n;
    }
}

// The count the set-up makes from the clock and the interval, before the first wave run, is the
// number of wave runs the run then makes: steering times met exactly by a step, an interval of
// half a step (a run at every step), of three steps, and one longer than the run.
TEST(SteeringRun, WaveRunsCountedAtTheStartAreTheRunsMade) {
    for (const float steer_hours : {kFourSteps, 0.5f * kDt / 3600.0f, 0.75f * kFourSteps, 1.0f}) {
        SCOPED_TRACE(steer_hours);
        testing::TempDir dir;
        Model m;
        testing::run_coupled_beach(m, short_run(9, 2, steer_hours));
        EXPECT_GE(m.run.steer_cycle, 2);
        EXPECT_EQ(m.run.wave_runs_needed, m.run.steer_cycle);
    }
}

TEST(SteeringRun, RunThatCannotGoOnStops) {
    // Two records: the start's run and the first step's; the run of step 5 would find none, which
    // the set-up tells from the clock before the first wave run.
    {
        testing::TempDir dir;
        CoupledBeach b = short_run(6, 0, kFourSteps);
        b.records = 2;
        const char* message =
            "ERROR: Spectrum file spec.in holds 2 case records; this coupled run "
            "needs 3";
        EXPECT_EXIT(
            {
                Model m;
                testing::run_coupled_beach(m, b);
            },
            ::testing::ExitedWithCode(1), "");
        EXPECT_NE(testing::read_text_file(kRunLogName).find(message), std::string::npos);
    }
    // A steering clock that runs backwards (the command line refuses a negative interval): the
    // run is made, then the program stops at once with the cycle, on the console and in the run
    // log.
    {
        testing::TempDir dir;
        Model m;
        testing::run_coupled_beach(m, short_run(2, 0, kFourSteps));
        m.run.steer_interval = -100.0f;
        m.clock.time = m.steering.steer_time_next + 1.0f;
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                run_steering_step(m);
            },
            ::testing::ExitedWithCode(1),
            "imod=.*\n.*Wave boundary input time series is wrong at 3\n");
        EXPECT_NE(testing::read_text_file(kRunLogName).find("Wave boundary"), std::string::npos);
    }
}

}  // namespace
}  // namespace zan
