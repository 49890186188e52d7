// Run statistics: sampling times, the hand-checked accumulators of a short run and their
// datasets in the solution file.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "output/output_services.h"
#include "output_test_model.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::make_output_model;
using testing::TestGridSpec;

// Two flow cells in one row, plus the two default ghost cells. Statistics are on for the window
// start..end hours and sampled every interval hours. init_global_statistics is called only after
// these settings are set.
std::unique_ptr<Model> stats_model(float start, float end, float interval) {
    TestGridSpec spec;
    spec.ni = 2;
    spec.nj = 1;
    auto m = make_output_model(spec);
    m->settings.stat_on = true;
    m->settings.stat_start = start;
    m->settings.stat_end = end;
    m->settings.stat_interval = interval;
    init_global_statistics(*m);
    return m;
}

// Sets the clock to n*dt seconds for n = 1..nsteps, so time 0 is never offered. It returns how
// many of those calls took a sample.
int samples_over(Model& m, float dt, int nsteps) {
    for (int n = 1; n <= nsteps; ++n) {
        m.clock.time = dt * static_cast<float>(n);
        accumulate_global_statistics(m);
    }
    return m.stats.stat_samples;
}

TEST(RunStatistics, SamplesAreTakenAtExactMultiplesOfTheIntervalInTheWindow) {
    struct Case {
        float start, end, interval, dt;
        int nsteps, samples;
    };
    // Worked cases. With 600 s steps the hourly samples fall at 1..24 h. Multiples of 0.25 h (900
    // s) meet the 500 s steps every 4500 s = 1.25 h, and 90 steps reach 12.5 h, so there are 10
    // samples. The 2..3 h window at 0.5 h samples 2, 2.5 and 3 h, both ends included.
    for (const Case c : {Case{0.0f, 24.0f, 1.0f, 600.0f, 200, 24},
                         Case{0.0f, 100.0f, 0.25f, 500.0f, 90, 10},  // every 1.25 h to 12.5 h
                         Case{2.0f, 3.0f, 0.5f, 900.0f, 40, 3},
                         // 0.1 h has no exact binary value: every 6-minute step is a multiple
                         Case{0.0f, 3.0f, 0.1f, 360.0f, 30, 30}}) {
        auto m = stats_model(c.start, c.end, c.interval);
        EXPECT_EQ(samples_over(*m, c.dt, c.nsteps), c.samples) << c.interval << " h, " << c.dt;
    }
}

// Three samples at 1, 2, 3 h of two cells: cell 1 wet, wet, dry; cell 2 always wet.
void run_three_samples(Model& m) {
    // Rows are samples and columns are cells, so u[1][0] is cell 1 at 2 h.
    const float u[3][2] = {{0.5f, -1.0f}, {-0.7f, 1.0f}, {0.2f, 0.4f}};
    const float v[3][2] = {{0.1f, 0.0f}, {0.1f, -0.3f}, {-0.1f, 0.3f}};
    const float zs[3][2] = {{-0.5f, 0.2f}, {-0.3f, 0.1f}, {-0.4f, 0.3f}};
    const float qx[3][2] = {{1.0f, -2.0f}, {-3.0f, 0.0f}, {0.5f, 1.0f}};
    const int wet[3][2] = {{1, 1}, {1, 1}, {0, 1}};
    for (int s = 0; s < 3; ++s) {
        for (int i = 1; i <= 2; ++i) {
            m.flow.u(i) = u[s][i - 1];
            m.flow.v(i) = v[s][i - 1];
            m.flow.uv(i) = std::hypot(u[s][i - 1], v[s][i - 1]);
            m.flow.zs(i) = zs[s][i - 1];
            m.flow.wetflag(i) = wet[s][i - 1];
            // Only the sediment test sizes qx and qy, so the other tests never touch them.
            if (m.settings.calc_sediment) {
                m.sed.qx(i) = qx[s][i - 1];
                m.sed.qy(i) = -qx[s][i - 1];
            }
        }
        // Samples at 1, 2 and 3 h, all multiples of the 1 h interval inside the 0..10 h window.
        m.clock.time = 3600.0f * static_cast<float>(s + 1);
        accumulate_global_statistics(m);
    }
}

// Cell 1: the speed peaks at the second sample, hypot(0.7, 0.1). Its u sum is 0.5 - 0.7 + 0.2 = 0,
// which holds only if the dry third sample is summed too. Cell 2's u values -1, 1 and 0.4 make a
// peak tie and sum to 0.4. Wet hours count one 1 h interval per wet sample.
TEST(RunStatistics, AccumulatorsHoldTheHandCheckedValues) {
    auto m = stats_model(0.0f, 10.0f, 1.0f);
    run_three_samples(*m);
    const GlobalStatistics& st = m->stats;
    EXPECT_EQ(st.stat_samples, 3);
    EXPECT_FLOAT_EQ(st.stat_uvmag_max(1), std::hypot(0.7f, 0.1f));
    EXPECT_FLOAT_EQ(st.stat_wse_max(1), -0.3f);  // from the first sample, not from 0
    EXPECT_FLOAT_EQ(st.stat_wse_max(2), 0.3f);
    EXPECT_FLOAT_EQ(st.stat_u_peak(1), -0.7f);
    EXPECT_FLOAT_EQ(st.stat_u_peak(2), -1.0f);  // a tie keeps the earlier value
    EXPECT_FLOAT_EQ(st.stat_v_peak(1), 0.1f);
    EXPECT_FLOAT_EQ(st.stat_v_peak(2), -0.3f);
    EXPECT_NEAR(st.stat_u_sum(1), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(st.stat_u_sum(2), 0.4f);
    EXPECT_FLOAT_EQ(st.stat_wet_hours(1), 2.0f);
    EXPECT_FLOAT_EQ(st.stat_wet_hours(2), 3.0f);
    EXPECT_EQ(st.stat_qx_net(1), 0.0f);     // without sediment the transport sums stay 0
    EXPECT_EQ(st.stat_uvmag_max(3), 0.0f);  // ghost cells are not sampled
}

TEST(RunStatistics, SedimentTransportSumsAreKeptBySign) {
    auto m = stats_model(0.0f, 10.0f, 1.0f);
    m->settings.calc_sediment = true;
    m->sed.qx.resize(m->grid.NCELLSD, 0.0f);
    m->sed.qy.resize(m->grid.NCELLSD, 0.0f);
    run_three_samples(*m);
    const GlobalStatistics& st = m->stats;
    EXPECT_FLOAT_EQ(st.stat_qx_peak(1), -3.0f);
    EXPECT_FLOAT_EQ(st.stat_qx_pos(1), 1.5f);
    EXPECT_FLOAT_EQ(st.stat_qx_neg(1), -3.0f);
    EXPECT_FLOAT_EQ(st.stat_qx_net(1), -1.5f);
    EXPECT_FLOAT_EQ(st.stat_qx_gross(1), 4.5f);
    EXPECT_FLOAT_EQ(st.stat_qy_pos(2), 2.0f);
    EXPECT_FLOAT_EQ(st.stat_qy_neg(2), -1.0f);  // qy = 0 counts with the negative sum
}

// The datasets are stamped with the last written step, 3 h, not with the 4 h clock. Means divide
// the sums by the 3 samples. The mean vector holds u and v per cell, so mean[1] is cell 1's v sum,
// 0.1 + 0.1 - 0.1, over 3.
TEST(RunStatistics, EndOfRunDatasetsHoldTheStatisticsAtTheLastStepTime) {
    testing::TempDir dir;
    auto m = stats_model(0.0f, 10.0f, 1.0f);
    run_three_samples(*m);
    write_global_output(*m);   // the last computed step, at 3 h
    m->clock.time += 3600.0f;  // the loop has advanced the clock when it ends
    m->flow.wetflag(1) = 0;    // every cell is written, dry ones too
    write_final_statistics(*m);
    const std::string f = "case_sol.h5";
    for (const char* name : {"Max_Current_Magnitude", "Max_Water_Elevation",
                             "Peak_Current_Velocity", "Mean_Current_Velocity", "Wet_Hours"})
        EXPECT_EQ(testing::read_times(f, std::string("Simulation/") + name),
                  std::vector<double>{3.0})
            << name;
    EXPECT_EQ(testing::read_values(f, "Simulation/Max_Water_Elevation", 1),
              (std::vector<float>{-0.3f, 0.3f}));
    EXPECT_EQ(testing::read_values(f, "Simulation/Wet_Hours", 1), (std::vector<float>{2.0f, 3.0f}));
    const std::vector<float> mean = testing::read_values(f, "Simulation/Mean_Current_Velocity", 1);
    ASSERT_EQ(mean.size(), 4u);
    EXPECT_NEAR(mean[0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(mean[1], 0.1f / 3.0f);
    EXPECT_FLOAT_EQ(mean[2], 0.4f / 3.0f);
    // Without sediment no transport statistics dataset is created.
    EXPECT_FALSE(testing::has_link(f, "Simulation/Net_Total_Transport"));
    EXPECT_NE(testing::read_text_file("ZAN_DIAG.TXT").find("Run statistics: 3 samples taken"),
              std::string::npos);
}

}  // namespace
}  // namespace zan
