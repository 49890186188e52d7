// Pieces of the sediment step on hand-filled states: the orbital velocity of constant waves, the
// hiding factors of a D50 field, the current speed by continuity, the total load of a uniform
// state, the ghost copy of the bed change, the hard-bottom limit of the capacity, the bed-slope
// flux, avalanching (beside land at a no-data depth too) and the words of the ramp's uptake report.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "flow/boundary_lists.h"
#include "run/card_file.h"
#include "run/cell_connectivity.h"
#include "run/grid_fixtures.h"
#include "support/cell_grid_builders.h"
#include "support/temp_dir.h"
#include "transport/sediment_step.h"
#include "transport/transport_services.h"
#include "transport/transport_settings.h"

namespace zan {
namespace {

// Every ghost a land face; one class of 0.2 mm (or a D50 field with TRANSPORT_GRAIN_SIZE), the
// card defaults otherwise; still water 2 m deep.
void finish_model(Model& m, bool constant_waves = false) {
    build_boundary_lists(m);
    build_cell_connectivity(m);
    RunSettings& s = m.settings;
    s.calc_sediment = true;
    s.nsed = 1;
    s.single_size = true;
    s.sed_diam.resize(1, 0.0002f);
    s.constant_waves = constant_waves;
    init_sediment(m);
    for (int i = 1; i <= m.grid.NCELLSD; ++i) {
        m.flow.h(i) = 2.0f;
        m.flow.wetflag(i) = i <= m.grid.NCELLS ? 1 : 0;
    }
    m.clock.dtime = 60.0f;
}

std::unique_ptr<Model> uniform_model(int nx, int ny, float dx, float dy,
                                     bool constant_waves = false) {
    auto m = std::make_unique<Model>();
    set_card_defaults(*m);
    set_sediment_defaults(*m);
    testing::build_uniform_grid(*m, nx, ny, dx, dy);
    finish_model(*m, constant_waves);
    return m;
}

TEST(SedimentStepPieces, ConstantWaveOrbitalVelocityFollowsLinearTheory) {
    struct Case {
        float H, T, h;
        double height;  // height used
        bool capped;    // kh at its cap 100: no orbital motion at the bed
    };
    const Case cases[] = {
        {0.0f, 5.0f, 2.0f, 0.0, false},    // no waves
        {0.5f, 6.0f, 2.0f, 0.5, false},    // intermediate depth
        {0.5f, 6.0f, 0.2f, 0.156, false},  // shallower than H / 0.78: 0.78 h
        {0.5f, 1.0f, 300.0f, 0.5, true},   // deep water, kh capped at 100
        {0.08f, 1.5f, 0.02f, 0.0156, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.H) + " " + std::to_string(c.T) + " " + std::to_string(c.h));
        auto m = uniform_model(1, 1, 10.0f, 10.0f, true);
        m->settings.constant_wave_height = c.H;
        m->settings.constant_wave_period = c.T;
        m->flow.h(1) = c.h;
        set_constant_wave_orbital_velocity(*m);
        const double pi = m->settings.pi, g = m->settings.grav;
        const double l0 = 0.5 * g * c.T * c.T / pi;
        const double k0h = 2 * pi * c.h / l0;
        const double kh = std::min(k0h / std::pow(std::tanh(std::pow(k0h, 0.75)), 0.66667), 100.0);
        const double expected = c.H > 0 ? pi * c.height / (c.T * std::sinh(kh)) : 0.0;
        EXPECT_NEAR(m->wave_cells.waveh(1), c.height, 1e-6);
        EXPECT_NEAR(m->wave_cells.waveob(1), expected, 1e-5 * expected + 1e-30);
        EXPECT_TRUE(std::isfinite(m->wave_cells.waveob(1)));
        if (c.capped) {
            EXPECT_EQ(m->wave_cells.waveob(1), 0.0f);
        }
    }
}

TEST(SedimentStepPieces, HidingFactorOfAD50FieldIsLimited) {
    auto m = uniform_model(4, 1, 10.0f, 10.0f);
    m->settings.transport_grain = true;
    // A class coarser than the bed median is exposed (factor below 1), a finer one sheltered.
    const float d50[] = {0.00002f, 0.0002f, 0.0004f, 0.002f};
    const float expected[] = {0.3333f, 1.0f, std::pow(2.0f, 0.7f), 3.0f};
    for (int i = 1; i <= 4; ++i) m->sed.d50(i) = d50[i - 1];
    compute_hiding_factors(*m);
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(m->sed.hidfac(i, 1), expected[i - 1]) << i;
    // One class without a D50 field keeps 1.0.
    auto plain = uniform_model(2, 1, 10.0f, 10.0f);
    plain->sed.d50(1) = 0.002f;
    compute_hiding_factors(*plain);
    EXPECT_EQ(plain->sed.hidfac(1, 1), 1.0f);
}

TEST(SedimentStepPieces, TotalLoadOfAUniformState) {
    auto m = uniform_model(3, 3, 10.0f, 10.0f);
    for (int i = 1; i <= m->grid.NCELLSD; ++i) {
        m->sed.Ctk(i, 1) = 2.0f;
        m->sed.rsk(i, 1) = 0.6f;
        m->flow.u(i) = 0.3f;
        m->flow.v(i) = -0.4f;
        m->flow.h(i) = 1.5f;
        m->flow.vis(i) = 0.05f;
    }
    m->flow.wetflag(5) = 0;
    compute_total_load(*m);
    for (int i = 1; i <= m->grid.NCELLS; ++i) {
        SCOPED_TRACE(i);
        const float wet = i == 5 ? 0.0f : 1.0f;
        EXPECT_FLOAT_EQ(m->sed.Ct(i), 2.0f);
        EXPECT_FLOAT_EQ(m->sed.rst(i), 0.6f);
        EXPECT_FLOAT_EQ(m->sed.qx(i), wet * 0.3f * 1.5f * 2.0f / 2650.0f);
        EXPECT_FLOAT_EQ(m->sed.qy(i), wet * -0.4f * 1.5f * 2.0f / 2650.0f);
    }
    // A concentration that grows eastward adds a westward diffusive load h D dC/dx.
    for (int i = 1; i <= m->grid.NCELLSD; ++i) {
        m->sed.Ctk(i, 1) = 1.0f + 0.01f * m->grid.x(i);
        m->flow.wetflag(i) = 1;
    }
    compute_total_load(*m);
    const float d = 0.6f * 0.05f / 1.0f * 1.5f;
    EXPECT_NEAR(m->sed.qx(5), (0.3f * 1.5f * m->sed.Ct(5) - 0.01f * d) / 2650.0f, 1e-9f);
}

TEST(SedimentStepPieces, BedChangeOfBoundaryCellsMovesTheirGhosts) {
    auto m = uniform_model(2, 2, 10.0f, 10.0f);
    CellGrid& g = m->grid;
    std::vector<float> before(static_cast<size_t>(g.NCELLSD) + 1);
    for (int c = 1; c <= g.NCELLSD; ++c) before[static_cast<size_t>(c)] = g.zb(c);
    for (int c = 1; c <= g.NCELLS; ++c) m->sed.dzb(c) = 0.01f * static_cast<float>(c);
    copy_bed_change_to_ghost_cells(*m);
    for (int c = 1; c <= g.NCELLS; ++c) {
        for (int f = 1; f <= g.ncface(c); ++f) {
            const int n = g.nbcell(c, f);
            if (n <= g.NCELLS) continue;
            EXPECT_FLOAT_EQ(g.zb(n), before[static_cast<size_t>(n)] + 0.01f * c);
            EXPECT_EQ(m->sed.dzb(n), m->sed.dzb(c));
        }
    }
}

TEST(SedimentStepPieces, HardBottomLimitsWhatTheStepCanErode) {
    auto m = uniform_model(3, 1, 10.0f, 10.0f);
    HardBottom& hb = m->hard_bottom;
    hb.nhard = 3;
    hb.hardcell.resize(3);
    hb.zbhard_list.resize(3);
    // Cell 1: 1 mm of sand above its hard bottom; cell 2: exactly on it; cell 3: far above.
    const float layers[] = {0.001f, 0.0f, 5.0f};
    SedimentState& sed = m->sed;
    for (int n = 1; n <= 3; ++n) {
        hb.hardcell(n) = n;
        sed.zb1(n) = 0.0f;
        hb.zbhard_list(n) = -layers[n - 1];
        hb.zbhard(n) = hb.zbhard_list(n);
        sed.Ctkstar(n, 1) = 5.0f;
        sed.ctkpot(n, 1) = 5.0f;
        sed.Ctk(n, 1) = 0.5f;
        sed.aws(n) = 0.01f;
    }
    set_uptake_caps(*m, 1);
    const float bed = 0.6f * 2650.0f;
    EXPECT_NEAR(sed.uptake_cap(1, 1), 0.001f * bed, 1e-4f);  // the 1 mm layer, kg/m2
    EXPECT_EQ(sed.uptake_cap(2, 1), 0.0f);                   // on the hard bottom: nothing
    EXPECT_EQ(sed.uptake_capped(1, 1), 1);
    EXPECT_EQ(sed.uptake_capped(2, 1), 1);
    EXPECT_EQ(sed.uptake_capped(3, 1), 0);  // the limit does not bind
    EXPECT_EQ(sed.Ctkstar(3, 1), 5.0f);
    // Whatever the solve makes of the concentration, the bed change is the 1 mm layer, and none
    // where the bed started on the hard bottom.
    for (const float c : {0.0f, 0.5f, 3.0f}) {
        for (int n = 1; n <= 3; ++n) sed.Ctk(n, 1) = c;
        compute_bed_change(*m, 1);
        EXPECT_NEAR(sed.dzb(1), -0.001f, 1e-8f);
        EXPECT_EQ(sed.dzb(2), 0.0f);
        const float per_step = m->settings.morph_accel_factor * 60.0f;
        EXPECT_NEAR(class_uptake_rate(*m, 1, 1) * per_step, 0.001f * bed, 1e-4f);
    }
}

// Sum of area times qbslope over the active cells, and the largest single term.
std::pair<double, double> bedslope_balance(const Model& m) {
    double sum = 0, largest = 0;
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        const double t = static_cast<double>(m.grid.area(i)) * m.sed.qbslope(i, 1);
        sum += t;
        largest = std::max(largest, std::fabs(t));
    }
    return {sum, largest};
}

void stir(Model& m) {
    for (int i = 1; i <= m.grid.NCELLSD; ++i) {
        m.flow.uv(i) = 0.5f;
        m.sed.uvsed(i) = 0.5f;
        m.sed.rsk(i, 1) = 0.3f;
        m.sed.Ctk(i, 1) = 1.0f;
    }
}

TEST(SedimentStepPieces, CurrentSpeedIsTheCellsDischargeOverItsOwnDepth) {
    // Continuity, q = U h: a uniform discharge per width of (0.6, -0.3) m2/s through every face
    // over a bed that rises and falls from cell to cell (depths 1.5 and 2.5 m) runs at |q| / h in
    // each cell, faster over the high cells, on a uniform grid and on a telescoping grid with
    // joint cells. A dry cell and the ghosts keep the flow's speed.
    const float qx = 0.6f, qy = -0.3f, q = std::hypot(qx, qy);
    auto uniform = uniform_model(4, 3, 10.0f, 10.0f);
    auto telescoping = std::make_unique<Model>();
    set_card_defaults(*telescoping);
    set_sediment_defaults(*telescoping);
    testing::build_telescoping_grid(*telescoping, 3, 3, 5.0f, {{2, 2}, {3, 1}});
    finish_model(*telescoping);
    for (Model* m : {uniform.get(), telescoping.get()}) {
        SCOPED_TRACE(m->grid.njoint);
        CellGrid& g = m->grid;
        FlowState& f = m->flow;
        for (int i = 1; i <= g.NCELLSD; ++i) f.uv(i) = 0.25f;
        for (int i = 1; i <= g.NCELLS; ++i) {
            f.h(i) = i % 2 == 0 ? 1.5f : 2.5f;
            for (int k = 1; k <= g.ncface(i); ++k) {
                const int side = g.face_side(i, k);
                f.flux(i, k) = (side == 2 || side == 4 ? qx : qy) * g.ds(i, k);
            }
        }
        const int dry = 3;
        f.wetflag(dry) = 0;
        f.uv(dry) = 0.0f;
        compute_sediment_current_speed(*m);
        for (int i = 1; i <= g.NCELLSD; ++i) {
            const float expected = i <= g.NCELLS && i != dry ? q / f.h(i) : f.uv(i);
            EXPECT_NEAR(m->sed.uvsed(i), expected, 1e-6f * expected) << i;
        }
    }
    EXPECT_GT(telescoping->grid.njoint, 0);
}

TEST(SedimentStepPieces, BedSlopeFluxRunsDownhillAndKeepsTheVolume) {
    // A flat bed: no flux.
    auto flat = uniform_model(4, 4, 10.0f, 10.0f);
    stir(*flat);
    compute_bedslope_fluxes(*flat);
    for (int i = 1; i <= flat->grid.NCELLS; ++i) EXPECT_EQ(flat->sed.qbslope(i, 1), 0.0f);

    // An uneven bed on a telescoping grid (joint cells, unequal neighbours): what one cell loses
    // its neighbours gain; the highest cell loses, the lowest gains.
    auto m = std::make_unique<Model>();
    set_card_defaults(*m);
    set_sediment_defaults(*m);
    testing::build_telescoping_grid(*m, 3, 3, 5.0f, {{2, 2}, {3, 1}});
    finish_model(*m);
    stir(*m);
    int high = 1, low = 1;
    for (int i = 1; i <= m->grid.NCELLS; ++i) {
        m->grid.zb(i) = -2.0f + 0.1f * std::sin(1.7f * static_cast<float>(i));
        if (m->grid.zb(i) > m->grid.zb(high)) high = i;
        if (m->grid.zb(i) < m->grid.zb(low)) low = i;
    }
    compute_bedslope_fluxes(*m);
    const auto [sum, largest] = bedslope_balance(*m);
    EXPECT_GT(largest, 0.0);
    EXPECT_LT(std::fabs(sum), 1e-6 * largest);
    EXPECT_LT(m->sed.qbslope(high, 1), 0.0f);
    EXPECT_GT(m->sed.qbslope(low, 1), 0.0f);
}

TEST(SedimentStepPieces, CellAtItsHardBottomFeedsNoLowerNeighbour) {
    // Three cells in a row, beds -1, -2, -3: the middle one sits on its hard bottom. It gives
    // nothing to the lower east cell but still receives from the higher west cell.
    auto m = uniform_model(3, 1, 10.0f, 10.0f);
    stir(*m);
    const float beds[] = {-1.0f, -2.0f, -3.0f};
    for (int i = 1; i <= 3; ++i) m->grid.zb(i) = beds[i - 1];
    HardBottom& hb = m->hard_bottom;
    hb.nhard = 1;
    hb.hardcell.resize(1, 2);
    hb.zbhard_list.resize(1, -2.0f);
    hb.zbhard(2) = -2.0f;
    compute_bedslope_fluxes(*m);
    EXPECT_EQ(m->sed.qbslope(3, 1), 0.0f);
    EXPECT_GT(m->sed.qbslope(2, 1), 0.0f);
    EXPECT_FLOAT_EQ(m->sed.qbslope(2, 1), -m->sed.qbslope(1, 1));
}

TEST(SedimentStepPieces, BedSlopeLoadCarriesOffNoMoreThanLiesAboveTheHardBottom) {
    // Beds -1, -2, -3 m: the middle cell holds 0.1 mm of sand above its hard bottom, and the
    // water has already taken half of it by the exchange. The down-slope load may carry off the
    // other half and no more; what it carries off the lower cell receives, and the higher cell
    // still feeds the middle one in full.
    auto m = uniform_model(3, 1, 10.0f, 10.0f);
    stir(*m);
    SedimentState& sed = m->sed;
    const float beds[] = {-1.0f, -2.0f, -3.0f};
    for (int i = 1; i <= 3; ++i) {
        m->grid.zb(i) = beds[i - 1];
        sed.zb1(i) = beds[i - 1];
        sed.aws(i) = 0.01f;
        sed.Ctkstar(i, 1) = sed.Ctk(i, 1);
    }
    HardBottom& hb = m->hard_bottom;
    hb.nhard = 1;
    hb.hardcell.resize(1, 2);
    hb.zbhard_list.resize(1, -2.0001f);
    hb.zbhard(2) = -2.0001f;
    const float bed = 0.6f * 2650.0f;                 // kg/m3 of bed
    const float per_step = 60.0f;                     // maf dtime, s
    const float held = (sed.zb1(2) + 2.0001f) * bed;  // kg/m2 above the hard bottom
    sed.Ctkstar(2, 1) = sed.Ctk(2, 1) + 0.5f * held / (per_step * sed.aws(2));
    auto open_model = uniform_model(3, 1, 10.0f, 10.0f);  // the same without a hard bottom
    stir(*open_model);
    for (int i = 1; i <= 3; ++i) open_model->grid.zb(i) = beds[i - 1];
    compute_bedslope_fluxes(*open_model);
    compute_bedslope_fluxes(*m);
    ASSERT_GT(open_model->sed.qbslope(3, 1) * per_step, held);  // unlimited, it would take more
    const float carried_in = open_model->sed.qbslope(1, 1);     // < 0: what cell 1 gives
    EXPECT_FLOAT_EQ(sed.qbslope(1, 1), carried_in);
    const float gives = sed.qbslope(3, 1);  // what the lower cell receives, kg/(m2 s)
    EXPECT_NEAR(gives * per_step, 0.5f * held, 1e-3f * held);
    EXPECT_NEAR(sed.qbslope(2, 1), -carried_in - gives, 1e-6f * std::fabs(carried_in));
}

// A uniform state whose bed-slope term alone moves the bed: dz/dt = D laplace(z) with
// D = slope_coefficient h uv (1 - rsk) C maf / ((1 - p) rhos) = 1 m2/s (C = C*, so no exchange).
void set_bedslope_state(Model& m) {
    const float h = 2.0f, uv = 0.5f, rsk = 0.5f;
    const float c = 1.0f / (h * uv * (1.0f - rsk)) * (1.0f - 0.4f) * 2650.0f;  // D = 1 m2/s
    for (int i = 1; i <= m.grid.NCELLSD; ++i) {
        m.flow.h(i) = h;
        m.flow.uv(i) = uv;
        m.sed.uvsed(i) = uv;
        m.sed.rsk(i, 1) = rsk;
        m.sed.Ctk(i, 1) = c;
        m.sed.Ctkstar(i, 1) = c;
        m.sed.aws(i) = 0.01f;
    }
}

// Runs the bed-slope term alone for t seconds in steps of dt: the bed takes dzb at each step.
void run_bedslope(Model& m, float t, float dt) {
    m.clock.dtime = dt;
    const int steps = static_cast<int>(std::lround(t / dt));
    for (int n = 1; n <= steps; ++n) {
        compute_bed_change(m, 1);
        for (int i = 1; i <= m.grid.NCELLS; ++i) m.grid.zb(i) += m.sed.dzb(i);
    }
}

double bed_volume(const Model& m) {
    double v = 0;
    for (int i = 1; i <= m.grid.NCELLS; ++i)
        v += static_cast<double>(m.grid.area(i)) * m.grid.zb(i);
    return v;
}

TEST(SedimentStepPieces, BedSlopeTermDiffusesAGaussianBumpAsTheHeatEquation) {
    // A bump z = A0 exp(-r^2 / (2 s0^2)) keeps its volume and its peak falls as
    // A0 s0^2 / (s0^2 + 2 D t); cells of 10 m and 5 m agree with that and with each other.
    const double a0 = 1.0, s0 = 50.0, d = 1.0, t = s0 * s0 / (2 * d);  // peak halves
    const double expected = a0 * s0 * s0 / (s0 * s0 + 2 * d * t);
    std::vector<double> peaks;
    for (const float dx : {10.0f, 5.0f}) {
        SCOPED_TRACE(dx);
        const int n = static_cast<int>(400.0f / dx);
        auto m = uniform_model(n, n, dx, dx);
        set_bedslope_state(*m);
        for (int i = 1; i <= m->grid.NCELLSD; ++i) {
            const double r2 = std::pow(m->grid.x(i) - 200.0, 2) + std::pow(m->grid.y(i) - 200.0, 2);
            m->grid.zb(i) = static_cast<float>(a0 * std::exp(-r2 / (2 * s0 * s0)));
        }
        const double volume = bed_volume(*m);
        run_bedslope(*m, static_cast<float>(t), 0.1f * dx * dx / static_cast<float>(d));
        double peak = 0;
        for (int i = 1; i <= m->grid.NCELLS; ++i) peak = std::max(peak, double{m->grid.zb(i)});
        // The cell centres nearest the middle lie dx / 2 from it in x and y.
        const double offset = std::exp(-0.5 * dx * dx / (2 * (s0 * s0 + 2 * d * t)));
        EXPECT_NEAR(peak, expected * offset, 0.05 * expected);
        EXPECT_NEAR(bed_volume(*m), volume, 1e-6 * volume);
        peaks.push_back(peak / offset);
    }
    EXPECT_NEAR(peaks[0], peaks[1], 0.05 * expected);
}

TEST(SedimentStepPieces, BedSlopeTermKeepsTheVolumeOnUnequalColumns) {
    testing::TempDir dir;
    testing::GridFileSpec spec = testing::make_uniform_grid(8, 6, 10.0f, 10.0f, 2.0f, 0.02f);
    spec.coords_i = {5.0f, 20.0f, 30.0f, 38.0f, 60.0f, 65.0f, 80.0f, 100.0f};
    spec.coords_j = {10.0f, 25.0f, 30.0f, 50.0f, 55.0f, 70.0f};
    auto m = std::make_unique<Model>();
    set_card_defaults(*m);
    set_sediment_defaults(*m);
    testing::build_cartesian_grid(*m, spec);
    finish_model(*m);
    set_bedslope_state(*m);
    for (int i = 1; i <= m->grid.NCELLS; ++i) {
        m->grid.zb(i) = 0.5f * std::sin(0.07f * m->grid.x(i)) * std::cos(0.05f * m->grid.y(i));
    }
    double moved = 0;
    const double volume = bed_volume(*m);
    m->clock.dtime = 1.0f;
    for (int n = 1; n <= 20; ++n) {
        compute_bed_change(*m, 1);
        for (int i = 1; i <= m->grid.NCELLS; ++i) {
            m->grid.zb(i) += m->sed.dzb(i);
            moved += std::fabs(static_cast<double>(m->grid.area(i)) * m->sed.dzb(i));
        }
    }
    EXPECT_GT(moved, 1.0);
    EXPECT_NEAR(bed_volume(*m), volume, 1e-6 * moved);
}

TEST(Avalanching, TwoCellExcessDecaysByAFifthPerSweep) {
    for (const int sweeps : {1, 2, 5}) {
        SCOPED_TRACE(sweeps);
        auto m = uniform_model(2, 1, 10.0f, 10.0f);
        m->settings.avalanche_maximum_iterations = sweeps;
        const float tan = m->settings.repose_angle;  // tan 30 degrees after the set-up
        m->grid.zb(1) = -10.0f;
        m->grid.zb(2) = -10.0f - 10.0f * (tan + 0.2f);  // east cell lower: slope tan + 0.2
        const float volume = m->grid.zb(1) + m->grid.zb(2);
        ::testing::internal::CaptureStdout();
        apply_avalanching(*m);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const float slope = (m->grid.zb(1) - m->grid.zb(2)) / 10.0f;
        EXPECT_NEAR(slope - tan, 0.2 * std::pow(0.8, sweeps), 1e-5);
        EXPECT_NEAR(m->grid.zb(1) + m->grid.zb(2), volume, 1e-5f);
        EXPECT_NE(out.find(" Aval iter" + std::to_string(sweeps) + " Aval #1\n"), std::string::npos)
            << out;
    }
}

TEST(Avalanching, SandPileRelaxesToTheReposeSlopeKeepingItsVolume) {
    const int n = 9;
    auto m = uniform_model(n, n, 1.0f, 1.0f);
    CellGrid& g = m->grid;
    double volume = 0;
    for (int i = 1; i <= g.NCELLS; ++i) {
        const float r = std::hypot(g.x(i) - 4.5f, g.y(i) - 4.5f);
        g.zb(i) = std::max(0.0f, 3.0f - r);  // a cone of slope 1, steeper than tan 30
        volume += g.zb(i);
    }
    m->settings.avalanche_maximum_iterations = 5000;
    ::testing::internal::CaptureStdout();
    apply_avalanching(*m);
    ::testing::internal::GetCapturedStdout();
    const float limit = m->settings.repose_angle + 1e-5f;
    double after = 0;
    for (int i = 1; i <= g.NCELLS; ++i) {
        after += g.zb(i);
        for (int f = 1; f <= g.ncface(i); ++f) {
            const int nb = g.nbcell(i, f);
            if (nb > g.NCELLS) continue;
            EXPECT_LE(std::fabs(g.zb(i) - g.zb(nb)) / g.dist_nb(i, f), limit) << i << " " << nb;
        }
    }
    EXPECT_NEAR(after, volume, 1e-6 * volume);
}

TEST(Avalanching, ThinLayerOverAHardBottomGivesAtMostItsThickness) {
    auto m = uniform_model(2, 1, 10.0f, 10.0f);
    m->grid.zb(1) = 0.0f;
    m->grid.zb(2) = -20.0f;
    HardBottom& hb = m->hard_bottom;
    hb.nhard = 1;
    hb.hardcell.resize(1, 1);
    hb.zbhard_list.resize(1, -0.002f);
    hb.zbhard(1) = -0.002f;
    ::testing::internal::CaptureStdout();
    apply_avalanching(*m);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(m->grid.zb(1), -0.002f);
    EXPECT_FLOAT_EQ(m->grid.zb(2), -20.0f + 0.002f);
}

TEST(Avalanching, FacesTowardsGhostsAndGentleSlopesMoveNothing) {
    auto m = uniform_model(1, 1, 10.0f, 10.0f);
    for (int c = 2; c <= m->grid.NCELLSD; ++c) m->grid.zb(c) = -50.0f;  // steep towards ghosts
    m->grid.zb(1) = 0.0f;
    auto gentle = uniform_model(2, 1, 10.0f, 10.0f);
    gentle->grid.zb(2) = gentle->grid.zb(1) - 10.0f * gentle->settings.repose_angle;
    for (Model* model : {m.get(), gentle.get()}) {
        ::testing::internal::CaptureStdout();
        apply_avalanching(*model);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    }
    EXPECT_EQ(m->grid.zb(1), 0.0f);
}

TEST(SedimentStepPieces, RampReportSaysTakenUpOrGivenToTheBedByTheSignOfTheNet) {
    auto m = uniform_model(3, 1, 10.0f, 10.0f);
    m->settings.nsed = 2;
    m->settings.sed_diam = Array1<float>(2, 0.0f);
    m->settings.sed_diam(1) = 0.1f / 1000.0f;  // m, as the cards give mm
    m->settings.sed_diam(2) = 0.4f / 1000.0f;
    m->sed.ramp_uptake = Array1<double>(2, 0.0);
    struct Case {
        double class1, class2;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {2.5,
         0.5,
         {" Sediment: the bed kept its level during the ramp (CALC_MORPH_DURING_RAMP off), while "
          "the water took up 3.0 kg of sediment from it",
          "          (net, uptake less deposition; from the next step on the bed follows the "
          "exchange)",
          "          class 1 (0.1 mm): took up 2.5 kg",
          "          class 2 (0.4 mm): took up 0.5 kg"}},
        {1.5,
         -4.0,
         {" Sediment: the bed kept its level during the ramp (CALC_MORPH_DURING_RAMP off), while "
          "the water gave 2.5 kg of sediment to it",
          "          (net, deposition less uptake; from the next step on the bed follows the "
          "exchange)",
          "          class 1 (0.1 mm): took up 1.5 kg",
          "          class 2 (0.4 mm): gave 4.0 kg to the bed"}},
    };
    for (const Case& c : cases) {
        m->sed.ramp_uptake(1) = c.class1;
        m->sed.ramp_uptake(2) = c.class2;
        EXPECT_EQ(ramp_uptake_report(*m), c.expected);
    }
}

}  // namespace
}  // namespace zan
