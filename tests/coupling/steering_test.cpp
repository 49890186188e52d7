// The steering step between wave runs: interpolation in time, dry cells, the orbital velocity,
// the ramp, dissipation beside dry cells, and the mean boundary level handed to the wave model.
#include <gtest/gtest.h>

#include <cmath>

#include "coupling/coupling_services.h"
#include "flow/time_loop.h"
#include "run/card_file.h"
#include "support/cell_grid_builders.h"

namespace zan {
namespace {

// A uniform grid with every wave field created, the two latest wave runs at tp and tn with
// uniform old and new values, the flow 5 m deep and wet, and no ramp.
void build_steered_model(Model& m, int nx, int ny, float tp, float tn) {
    set_card_defaults(m);
    m.run.card_mode = true;
    testing::build_uniform_grid(m, nx, ny, 10, 10);
    create_wave_fields_on_cells(m.wave_cells, m.grid.NCELLSD);
    m.flow.h.fill(5.0f);
    m.flow.wetflag.fill(1);
    m.clock.nramp = 0;
    m.clock.ntime = 1;
    set_step_ramp(m.clock);  // 1: as the time loop sets it before the steering step
    m.steering.steer_time_prev = tp;
    m.steering.steer_time_next = tn;
    WaveFieldsOnCells& w = m.wave_cells;
    w.waveh_old.fill(1.0f);
    w.waveh_new.fill(2.0f);
    w.wavet_old.fill(6.0f);
    w.wavet_new.fill(8.0f);
    w.waveangle_old.fill(350.0f);
    w.waveangle_new.fill(10.0f);
    w.wavestrx_old.fill(0.01f);
    w.wavestrx_new.fill(0.03f);
    w.wavediss_old.fill(-0.1f);
    w.wavediss_new.fill(-0.3f);
}

TEST(SteeringStep, FieldsFollowTheTwoLatestRunsInTime) {
    struct Case {
        float time;
        float h, t, angle, fx;
    };
    const Case cases[] = {
        {100.0f, 1.0f, 6.0f, 350.0f, 0.01f},   // at the previous run: the old values
        {50.0f, 1.0f, 6.0f, 350.0f, 0.01f},    // a recomputed step before it
        {1900.0f, 2.0f, 8.0f, 10.0f, 0.03f},   // at the newest run
        {1000.0f, 1.5f, 7.0f, 0.0f, 0.02f},    // half way: 350 to 10 through north
        {1450.0f, 1.75f, 7.5f, 5.0f, 0.025f},  // past north: within 0..360 again
    };
    for (const Case& c : cases) {
        Model m;
        build_steered_model(m, 3, 3, 100.0f, 1900.0f);
        m.clock.time = c.time;
        run_steering_step(m);
        const WaveFieldsOnCells& w = m.wave_cells;
        EXPECT_NEAR(w.waveh(5), c.h, 1e-5f) << c.time;
        EXPECT_NEAR(w.wavet(5), c.t, 1e-5f) << c.time;
        EXPECT_NEAR(w.waveangle(5), c.angle, 1e-3f) << c.time;
        EXPECT_NEAR(w.wavestrx_ramped(5), c.fx, 1e-7f) << c.time;
        EXPECT_EQ(m.run.steer_cycle, 0) << "no wave run at " << c.time;
    }
}

TEST(SteeringStep, DryCellsLoseTheirForcingButKeepTheirWaves) {
    Model m;
    build_steered_model(m, 3, 3, 0.0f, 100.0f);
    m.flow.wetflag(5) = 0;
    m.clock.time = 100.0f;
    run_steering_step(m);
    EXPECT_EQ(m.wave_cells.wavestrx(5), 0.0f);
    EXPECT_EQ(m.wave_cells.wavestrx_ramped(5), 0.0f);
    EXPECT_EQ(m.wave_cells.waveh(5), 2.0f);
    EXPECT_EQ(m.wave_cells.wavestrx(4), 0.03f);
}

TEST(SteeringStep, OrbitalVelocityFollowsLinearTheoryAndTheRamp) {
    struct Case {
        float depth, height, period, ramp_steps;
    };
    const Case cases[] = {{5.0f, 1.0f, 8.0f, 0},
                          {500.0f, 1.0f, 8.0f, 0},
                          {5.0f, 1.0f, 8.0f, 3},
                          {5.0f, 1.0f, 0.0f, 0},
                          {1.0f, 2.0f, 8.0f, 0}};
    for (const Case& c : cases) {
        Model m;
        build_steered_model(m, 2, 2, 0.0f, 100.0f);
        m.flow.h.fill(c.depth);
        m.wave_cells.waveh_new.fill(c.height);
        m.wave_cells.wavet_new.fill(c.period);
        m.clock.nramp = static_cast<int>(c.ramp_steps);
        m.clock.ntime = 0;
        m.clock.time = 200.0f;
        m.steering.steer_time_next = 200.0f;  // no wave run: time does not pass it
        float level = 0;
        compute_mean_boundary_level(m, 200.0f, level);  // sets the step's ramp
        run_steering_step(m);
        const WaveFieldsOnCells& w = m.wave_cells;
        const float ramp = 1.0f / (c.ramp_steps + 1.0f);
        const float h = std::min(c.height, 0.78f * c.depth);
        EXPECT_NEAR(w.waveh(1), ramp * h, 1e-6f);
        if (c.period <= 0.0f) {
            EXPECT_EQ(w.waveob(1), 0.0f);
            EXPECT_EQ(w.wavelen(1), 1.0f);
            continue;
        }
        // Linear theory: wavelength from the dispersion relation, ub = pi H / (T sinh kh).
        double k = 0.1;
        const double sigma = 2 * M_PI / c.period;
        for (int it = 0; it < 200; ++it) k = sigma * sigma / (9.81 * std::tanh(k * c.depth));
        const double ub = M_PI * h / (c.period * std::sinh(std::min(k * c.depth, 100.0)));
        EXPECT_NEAR(w.wavelen(1), 2 * M_PI / k, 0.02 * 2 * M_PI / k) << c.depth;  // explicit fit
        EXPECT_NEAR(w.waveob(1), ramp * ub, 0.02 * ub + 1e-6) << c.depth;
        EXPECT_TRUE(std::isfinite(w.waveob(1)));
        EXPECT_EQ(w.wavet(1), c.period);  // periods are not ramped
    }
}

TEST(SteeringStep, DryNeighbourRaisesDissipationFromTheOppositeSide) {
    // Cartesian row of three cells and a telescoping coarse cell beside two refined ones.
    {
        Model m;
        build_steered_model(m, 3, 1, 0.0f, 100.0f);
        m.clock.time = 100.0f;
        m.wave_cells.wavediss_new(1) = -0.5f;  // west neighbour of cell 2
        m.wave_cells.wavediss_new(2) = -0.1f;
        m.flow.wetflag(3) = 0;  // east neighbour dry
        run_steering_step(m);
        EXPECT_EQ(m.wave_cells.wavediss(2), -0.5f);
    }
    {
        Model m;
        set_card_defaults(m);
        testing::build_telescoping_grid(m, 3, 1, 10, {{3, 1}});  // cells 1, 2 coarse; 3..6 refined
        create_wave_fields_on_cells(m.wave_cells, m.grid.NCELLSD);
        m.flow.h.fill(5.0f);
        m.flow.wetflag.fill(1);
        m.clock.time = 100.0f;
        m.steering.steer_time_next = 100.0f;
        m.wave_cells.wavediss_new.fill(-0.1f);
        m.wave_cells.wavediss_new(1) = -0.7f;  // west of coarse cell 2
        // The two refined cells east of cell 2 dry.
        const CellGrid& g = m.grid;
        for (int k = 1; k <= g.ncface(2); ++k) {
            if (g.face_side(2, k) == 2) m.flow.wetflag(g.nbcell(2, k)) = 0;
        }
        run_steering_step(m);
        EXPECT_EQ(m.wave_cells.wavediss(2), -0.7f);
    }
}

TEST(MeanBoundaryLevel, RampedMeanOverEveryStringWithALevel) {
    Model m;
    set_card_defaults(m);
    m.run.card_mode = true;
    m.clock.nramp = 0;
    m.clock.ntime = 5;
    BoundaryStrings& bs = m.bnd_strings;
    BoundarySeries& ser = m.bnd_series;
    // Level string 1: one entry of 0.4 m; level string 2: 0 m at 0 h, 1 m at 2 h.
    bs.has_hdriver = true;
    bs.nhdriver = 2;
    ser.wsel_ptr = {0, 1, 3};
    ser.wsel_time.resize(3);
    ser.wsel_val.resize(3);
    ser.wsel_time(1) = 0;
    ser.wsel_val(1) = 0.4f;
    ser.wsel_time(2) = 0;
    ser.wsel_val(2) = 0;
    ser.wsel_time(3) = 7200;
    ser.wsel_val(3) = 1;
    // A tide of 0.5 m and 30 degrees per hour.
    bs.has_tide = true;
    bs.ntidc = 1;
    bs.tidc_amp[1] = 0.5f;
    bs.tidc_speed[1] = 30.0f;
    bs.tidc_phase[1] = 0.0f;
    // A two-cell multiple water-level string: 0.2 and 0.6 m at 0 h, 0.4 and 0.8 m at 2 h.
    bs.has_multih = true;
    MultiLevelString mh;
    mh.bs_ncells = 2;
    mh.bs_ntimes = 2;
    mh.bs_times.resize(2);
    mh.bs_times(2) = 2;
    mh.bs_levels.resize(2, 2);
    mh.bs_levels(1, 1) = 0.2f;
    mh.bs_levels(2, 1) = 0.6f;
    mh.bs_levels(1, 2) = 0.4f;
    mh.bs_levels(2, 2) = 0.8f;
    bs.multih_rec.push_back(mh);
    // A one-cell multiple velocity string with a level of -0.3 m throughout.
    bs.has_multiv = true;
    MultiVelocityString mv;
    mv.bs_ncells = 1;
    mv.bs_ntimes = 1;
    mv.bs_times.resize(1);
    mv.bs_flows.resize(1, 1, 3);
    mv.bs_flows(1, 1, 3) = -0.3f;
    bs.multiv_rec.push_back(mv);

    struct Case {
        float t, mean;
    };
    // At 1 h: 0.4, 0.5, 0.5 cos 30, 0.3, 0.7, -0.3 over six strings.
    const float at_1h =
        (0.4f + 0.5f + 0.5f * std::cos(30 * 3.1415927f / 180) + 0.3f + 0.7f - 0.3f) / 6;
    const float at_2h =
        (0.4f + 1.0f + 0.5f * std::cos(60 * 3.1415927f / 180) + 0.4f + 0.8f - 0.3f) / 6;
    const Case cases[] = {
        {3600.0f, at_1h}, {7200.0f, at_2h}, {0.0f, (0.4f + 0 + 0.5f + 0.2f + 0.6f - 0.3f) / 6}};
    for (const Case& c : cases) {
        float level = 0;
        compute_mean_boundary_level(m, c.t, level);
        EXPECT_NEAR(level, c.mean, 1e-6f) << c.t;
        EXPECT_EQ(bs.multih_rec[0].bs_itime, 1) << "the string's own bracket index stays";
    }
    // During the ramp the mean carries the step's ramp factor.
    m.clock.nramp = 9;
    m.clock.ntime = 4;
    float level = 0;
    compute_mean_boundary_level(m, 3600.0f, level);
    EXPECT_NEAR(level, 0.5f * at_1h, 1e-6f);
    EXPECT_FLOAT_EQ(m.clock.ramp, 0.5f);
    // No strings: 0.
    Model empty;
    set_card_defaults(empty);
    compute_mean_boundary_level(empty, 3600.0f, level);
    EXPECT_EQ(level, 0.0f);
}

}  // namespace
}  // namespace zan
