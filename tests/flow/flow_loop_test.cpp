// The flow time loop: step counts and ramp, console lines, time-step reduction timings during and
// after the ramp, the bound on successive reductions, and the two time levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/flow_fixture.h"
#include "flow/time_loop.h"
#include "support/case_names.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

// One loop length: ramp steps, requested steps and step size, with the expected number of steps
// and the clock time recorded at the last one. In "ramp longer than the run", 20 steps are
// expected against ntimet 10, so the loop runs at least through the ramp.
struct LoopCase {
    const char* what;
    int nramp, ntimet;
    float dtime;
    int expected_steps;
    float expected_last_time;
};

class LoopLength : public ::testing::TestWithParam<LoopCase> {};

// Drives the loop in the order the flow model uses: set the ramp, record, then advance. The cap of
// 1000 steps keeps a loop that never ends from hanging the test. Each time is recorded before
// advance_clock, so it is the time the step ends at: 10 steps of 60 s give 600 s.
TEST_P(LoopLength, RunsAtLeastTheRampAndRampReachesOne) {
    const LoopCase tc = GetParam();
    FlowClock c;
    c.stime = 0.0f;
    c.dtime = tc.dtime;
    c.nramp = tc.nramp;
    c.ntimet = tc.ntimet;
    begin_time_loop(c);
    std::vector<float> ramps, times;
    while (time_loop_continues(c) && ramps.size() < 1000) {
        set_step_ramp(c);
        ramps.push_back(c.ramp);
        times.push_back(c.time);
        advance_clock(c);
    }
    ASSERT_EQ(static_cast<int>(ramps.size()), tc.expected_steps);
    EXPECT_NEAR(times.back(), tc.expected_last_time, 1.0e-3f);
    EXPECT_FLOAT_EQ(ramps.back(), 1.0f);
    // The first step has ramp 2 / (nramp + 1), capped at 1. With nramp 20 that is 2/21; with nramp
    // 0 it is min(1, 2) = 1.
    EXPECT_FLOAT_EQ(ramps.front(), std::min(1.0f, 2.0f / static_cast<float>(tc.nramp + 1)));
    for (size_t k = 1; k < ramps.size(); ++k) EXPECT_GE(ramps[k], ramps[k - 1]);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LoopLength,
    ::testing::Values(LoopCase{"no ramp", 0, 10, 60.0f, 10, 600.0f},
                      LoopCase{"ramp longer than the run", 20, 10, 60.0f, 20, 1200.0f},
                      LoopCase{"ramp shorter than the run", 3, 8, 0.5f, 8, 4.0f}),
    testing::NameFromWords());

// Ramp is (ntime + 1) / (nramp + 1), capped at 1. Step 19 of a 20-step ramp gives 20/21, and step
// 20 gives 1.
TEST(TimeLoop, RampDuringTwentyStepsReachesOneAtStepTwenty) {
    FlowClock c;
    c.nramp = 20;
    c.ntime = 19;
    set_step_ramp(c);
    EXPECT_FLOAT_EQ(c.ramp, 20.0f / 21.0f);
    c.ntime = 20;
    set_step_ramp(c);
    EXPECT_FLOAT_EQ(c.ramp, 1.0f);
}

TEST(TimeLoop, StepLineHasTheFixedLayout) {
    FlowClock c;
    c.ntime = 5;
    c.dtime = 10.0f;
    c.time = 50.0f;
    // ntime is right-aligned in five characters, and dt and time are printed in E format with five
    // decimals.
    EXPECT_EQ(step_line(c), " ntime=    5  dt= 1.00000E+01, time= 5.00000E+01");
}

// Over 25 iterations with nresprint 10, exactly three lines are printed: the early one labelled 1,
// and those labelled 10 and 20.
TEST(TimeLoop, ResidualLinesAtSecondIterationAndEveryNresprint) {
    Model m;
    m.clock.nresprint = 10;
    m.sys.resid = {0.0f, 0.5f, 0.25f, 0.125f, 0.0f, 0.0f};
    ::testing::internal::CaptureStdout();
    for (int it = 1; it <= 25; ++it) {
        m.clock.iter = it;
        write_residual_lines(m);
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, " 1 0.5 0.25 0.125\n 10 0.5 0.25 0.125\n 20 0.5 0.25 0.125\n");
}

// A still 4 x 4 basin with the clock at the end of step ntime, ending at `time`.
void make_clock(Model& m, int ntime, int nramp, float time, float dtime) {
    testing::set_run_constants(m);
    testing::build_test_grid(m, 4, 4, {10.0f}, {10.0f}, -1.0f);
    m.flow.h_old = m.flow.h;
    m.flow.wetflag_old = m.flow.wetflag;
    FlowClock& c = m.clock;
    c.stime = 0.0f;
    c.nramp = nramp;
    c.ntime = ntime;
    c.dtime0 = dtime;
    c.dtime = dtime;
    c.time = time;
    c.tresume = 0.0f;
}

// One reduction case: step and ramp length, then the time and step size right after the reduction
// and after each of the next two advances.
struct ReductionCase {
    const char* what;
    int ntime, nramp;
    // Times and steps: the recomputed step, then the next two steps.
    float t0, d0, t1, d1, t2, d2;
};

class TimeStepReduction : public ::testing::TestWithParam<ReductionCase> {};

// The case "during the ramp" (ntime 5 < nramp 10) redoes the 10 s step from 40 s as two 5 s
// halves, 45 then 50, and then returns to 10 s. The case "after the ramp" keeps the end at 50 with
// dt 5, and then advances by 10 s. tresume records 50, the end of the failed step. Reduction does
// not count as a step: ntime rises only by the two advances.
TEST_P(TimeStepReduction, KeepsTheTimingsDuringAndAfterTheRamp) {
    const ReductionCase tc = GetParam();
    Model m;
    make_clock(m, tc.ntime, tc.nramp, 50.0f, 10.0f);
    int nred = 0;
    ::testing::internal::CaptureStdout();
    reduce_time_step(m, nred);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " Time Step Reduced, Recalculate\n");
    EXPECT_EQ(nred, 1);
    FlowClock& c = m.clock;
    EXPECT_FLOAT_EQ(c.time, tc.t0) << tc.what;
    EXPECT_FLOAT_EQ(c.dtime, tc.d0) << tc.what;
    EXPECT_FLOAT_EQ(c.tresume, 50.0f);
    advance_clock(c);
    EXPECT_FLOAT_EQ(c.time, tc.t1) << tc.what;
    EXPECT_FLOAT_EQ(c.dtime, tc.d1) << tc.what;
    advance_clock(c);
    EXPECT_FLOAT_EQ(c.time, tc.t2) << tc.what;
    EXPECT_FLOAT_EQ(c.dtime, tc.d2) << tc.what;
    EXPECT_EQ(c.ntime, tc.ntime + 2);
}

INSTANTIATE_TEST_SUITE_P(Ramp, TimeStepReduction,
                         ::testing::Values(ReductionCase{"during the ramp: two half steps", 5, 10,
                                                         45.0f, 5.0f, 50.0f, 5.0f, 60.0f, 10.0f},
                                           ReductionCase{"after the ramp: same end, halved step", 5,
                                                         2, 50.0f, 5.0f, 60.0f, 10.0f, 70.0f,
                                                         10.0f}),
                         testing::NameFromWords());

// A second halving restarts from the same step start of 40 s: 40 + 2.5 = 42.5. tresume stays at
// 50, not 45.
TEST(TimeLoop, SecondReductionInOneStepGivesAQuarterStep) {
    Model m;
    make_clock(m, 5, 10, 50.0f, 10.0f);
    int nred = 0;
    ::testing::internal::CaptureStdout();
    reduce_time_step(m, nred);
    reduce_time_step(m, nred);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(m.clock.time, 42.5f);
    EXPECT_FLOAT_EQ(m.clock.dtime, 2.5f);
    EXPECT_FLOAT_EQ(m.clock.tresume, 50.0f);
}

// Step 1 ends at 10 s with dt 10, so it starts at stime 0. Halving gives 5 s, not a time before 0.
TEST(TimeLoop, FirstStepReductionDoesNotGoBeforeTheStart) {
    Model m;
    make_clock(m, 1, 10, 10.0f, 10.0f);
    int nred = 0;
    ::testing::internal::CaptureStdout();
    reduce_time_step(m, nred);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(m.clock.time, 5.0f);
}

// kMaxStepReductions halvings succeed, and nred counts them. One more ends the process with code
// 1. The step reported is 10 / 2^10 = 0.009765625 s. TempDir keeps the run log in a scratch
// directory.
TEST(TimeLoopDeath, EleventhHalvingInOneStepStopsTheRun) {
    testing::TempDir dir;
    Model m;
    make_clock(m, 7, 2, 70.0f, 10.0f);
    int nred = 0;
    ::testing::internal::CaptureStdout();
    for (int k = 0; k < kMaxStepReductions; ++k) reduce_time_step(m, nred);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(nred, kMaxStepReductions);
    // The message goes to the console and the run log; the run log is checked below.
    EXPECT_EXIT(reduce_time_step(m, nred), ::testing::ExitedWithCode(1), "");
    const std::string log = testing::read_text_file("ZAN_DIAG.TXT");
    EXPECT_NE(log.find(" ERROR: Step 7 still diverges after 10 reductions of the time step"),
              std::string::npos);
    EXPECT_NE(log.find("time = 70.0 s, time step = 0.009765625 s"), std::string::npos) << log;
}

// Sediment and salinity are switched on and their arrays sized, so that Ctk, pbk, zb1 and sal take
// part in the two time levels.
TEST(TimeLevels, RestoreGivesBackWhatTheCopyTook) {
    Model m;
    make_clock(m, 3, 0, 30.0f, 10.0f);
    const int n = m.grid.NCELLSD;
    m.settings.calc_sediment = true;
    m.settings.calc_salinity = true;
    m.settings.nsed = 2;
    m.sed_settings.nlay = 3;
    m.sed.Ctk.resize(n, 2, 0.0f);
    m.sed.Ctk1.resize(n, 2, 0.0f);
    m.sed.pbk.resize(n, 2, 3, 0.0f);
    m.sed.pbk1.resize(n, 2, 3, 0.0f);
    m.sed.zb1.resize(n, 0.0f);
    m.salinity.sal.resize(n, 0.0f);
    m.salinity.sal1.resize(n, 0.0f);
    for (int c = 1; c <= n; ++c) {
        const float x = static_cast<float>(c);
        m.flow.p(c) = 0.01f * x;
        m.flow.u(c) = 0.1f * x;
        m.flow.v(c) = -0.2f * x;
        m.flow.pp(c) = 3.0f;
        m.sed.Ctk(c, 2) = 0.3f * x;
        m.sed.pbk(c, 2, 3) = 0.01f * x;
        m.salinity.sal(c) = 30.0f + x;
    }
    // h is derived as p / grav - zb, so that it agrees with the level and the bed.
    for (int c = 1; c <= n; ++c) m.flow.h(c) = m.flow.p(c) / m.settings.grav - m.grid.zb(c);
    // A full copy of the flow state, taken before the copy, to compare against after the restore.
    const FlowState saved = m.flow;
    const float zb5 = m.grid.zb(5);
    copy_new_to_old_level(m);
    // Copying to the old level zeroes pp; the test checks this at cell 1.
    EXPECT_EQ(m.flow.pp(1), 0.0f);
    for (int c = 1; c <= n; ++c) {
        EXPECT_EQ(m.flow.p_old(c), saved.p(c));
        EXPECT_EQ(m.flow.h_old(c), saved.h(c));
        EXPECT_EQ(m.flow.wetflag_old(c), saved.wetflag(c));
    }
    // The failed step changes everything.
    for (int c = 1; c <= n; ++c) {
        m.flow.p(c) += 1.0f;
        m.flow.u(c) += 1.0f;
        m.flow.v(c) += 1.0f;
        m.flow.pp(c) = 0.5f;
        m.sed.Ctk(c, 2) = -1.0f;
        m.sed.pbk(c, 2, 3) = -1.0f;
        m.salinity.sal(c) = 0.0f;
    }
    // The bed of cell 5 is changed as well, to check that the restore also returns zb.
    m.grid.zb(5) += 0.3f;
    restore_old_level(m);
    // Only active cells are compared. h uses FLOAT_EQ and is compared within tolerance, not
    // exactly.
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        EXPECT_EQ(m.flow.p(c), saved.p(c));
        EXPECT_EQ(m.flow.u(c), saved.u(c));
        EXPECT_EQ(m.flow.v(c), saved.v(c));
        EXPECT_EQ(m.flow.pp(c), 0.0f);
        EXPECT_FLOAT_EQ(m.flow.h(c), saved.h(c));
        EXPECT_EQ(m.sed.Ctk(c, 2), 0.3f * static_cast<float>(c));
        EXPECT_EQ(m.sed.pbk(c, 2, 3), 0.01f * static_cast<float>(c));
        EXPECT_EQ(m.salinity.sal(c), 30.0f + static_cast<float>(c));
    }
    EXPECT_EQ(m.grid.zb(5), zb5);
}

}  // namespace
}  // namespace zan
