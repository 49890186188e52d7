// The strip system: diffraction conserves action between rows, a folded end keeps its row sum,
// a reflecting wall mirrors each bin about its angle inside the solved window, and the assembly
// straight into a lane of the lane layout gives the one-frequency assembly's bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>

#include "support/case_names.h"
#include "wave_solver/column_assembly.h"
#include "wave_solver/column_fixture.h"
#include "wave_solver/dispersion.h"
#include "wave_solver/lane_relaxation.h"

namespace zan {
namespace {

constexpr int kCol = 2, kRows = 6;

// Three columns of six rows, depth growing across the rows (so the row faces differ), an
// upstream action in every bin, the strip kinematics of column 2 at the second frequency.
testing::ColumnFixture strip_fixture(int first = 0, int last = 0) {
    auto fx = testing::make_column_fixture(3, kRows, 10, 20, 3, 35, first, last);
    Model& m = fx.m();
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= kRows; ++j) m.wave_grid.depth_work(i, j) = 8 + static_cast<float>(j);
    testing::build_corner_depths(m);
    for (int j = 1; j <= kRows; ++j)
        for (int b = 1; b <= 35; ++b) m.wave_column.action(j, b) = 0.01f;
    WaveColumnRecords rec = fx.rec();
    compute_column_gradients(rec, kCol, 1, kRows, m.wave_bins.freq(2));
    return fx;
}

int assemble(testing::ColumnFixture& fx, int n_deep_cols = 0) {
    Model& m = fx.m();
    WaveColumnRecords rec = fx.rec();
    return assemble_column_system(rec, kCol, 1, kRows, m.wave_bins.freq(2), m.wave_bins.dfreq(2), 2,
                                  n_deep_cols);
}

TEST(ColumnAssembly, DiffractionTermsOfARowSumToZero) {
    auto fx = strip_fixture();
    const int n_unknowns = assemble(fx);
    const ColumnSystem with = fx.m().column_system;
    EXPECT_EQ(n_unknowns, 35 * kRows);
    EXPECT_EQ(with.n_unknowns, n_unknowns);
    assemble(fx, kCol);  // column within the deep-water columns: no diffraction
    const ColumnSystem& without = fx.m().column_system;
    for (int r = 2; r <= kRows - 1; ++r) {
        for (int b : {10, 18, 25}) {
            const int n = (r - 1) * 35 + b;
            float diff_sum = 0;
            for (int k = 1; k <= 5; ++k) diff_sum += with.sys_coef(k, n) - without.sys_coef(k, n);
            const float d1 = with.sys_coef(1, n) - without.sys_coef(1, n);
            const float d2 = with.sys_coef(2, n) - without.sys_coef(2, n);
            const float d3 = with.sys_coef(3, n) - without.sys_coef(3, n);
            EXPECT_GT(d1, 0);
            EXPECT_LT(d2, 0);
            EXPECT_LT(d3, 0);
            EXPECT_NE(d2, d3);
            EXPECT_NEAR(diff_sum, 0, 1e-5f * d1);
        }
    }
}

TEST(ColumnAssembly, AFoldedEndRowKeepsItsRowSum) {
    auto fx = strip_fixture();
    Model& m = fx.m();
    m.wave_solver_fields.icell(kCol, 1) = 1;  // an end row left as it is
    assemble(fx);
    const ColumnSystem open = m.column_system;
    m.wave_solver_fields.icell(kCol, 1) = 2;  // the side row: folded into the diagonal
    assemble(fx);
    const ColumnSystem& folded = m.column_system;
    for (int b = 1; b <= 35; ++b) {
        float sum_open = 0, sum_folded = 0;
        for (int k = 1; k <= 5; ++k) {
            sum_open += open.sys_coef(k, b);
            sum_folded += folded.sys_coef(k, b);
        }
        EXPECT_NEAR(sum_folded, sum_open, 1e-6f * std::fabs(open.sys_coef(1, b)));
        EXPECT_EQ(folded.sys_index(2, b), 0);
        EXPECT_EQ(folded.sys_coef(2, b), 0);
        EXPECT_EQ(open.sys_index(2, b), b - 35);  // points outside the strip: no coupling
        EXPECT_EQ(folded.sys_rhs(b), open.sys_rhs(b));
    }
}

// Direction of bin b in degrees.
float degrees_of(const Model& m, int b) {
    return m.wave_bins.theta(b) / m.wave_case.wave_deg2rad;
}

TEST(ColumnAssembly, AWallAtFortyFiveDegreesMirrorsEachBinToNinetyMinusItsDirection) {
    struct Window {
        int first, last;
    };
    for (const Window w : {Window{0, 0}, Window{24, 30}}) {
        SCOPED_TRACE(w.first);
        auto fx = strip_fixture(w.first, w.last);
        Model& m = fx.m();
        // Without diffraction the whole outward coupling is the transport towards the wall,
        // which the wall sends back (diffusion into a reflecting wall goes to the diagonal).
        m.wave_options.akap = 0;
        const int first = m.wave_bins.idir_first, last = m.wave_bins.idir_last;
        const int ndir = last - first + 1;
        m.wave_solver_fields.icell(kCol, 1) = 1;  // an open end: the outward coefficients
        assemble(fx);
        const ColumnSystem plain = m.column_system;
        // First row of the strip: a wall cell with the dry row below, listed at 45 degrees.
        m.wave_solver_fields.icell(kCol, 1) = 4;
        m.wave_case.fwd_refl_on = 1;
        WaveReflectionLists& refl = m.wave_reflection;
        refl.n_refl_fwd = 2;
        refl.refl_cells_fwd(1, 1) = kCol + 1;  // another cell first
        refl.refl_cells_fwd(2, 1) = 1;
        refl.refl_cells_fwd(1, 2) = kCol;
        refl.refl_cells_fwd(2, 2) = 1;
        refl.refl_coef_fwd(2) = 0.5f;
        refl.refl_angle_fwd(2) = 45;
        EXPECT_EQ(lookup_forward_reflection_coef(refl, kCol, 1), 0.5f);
        EXPECT_EQ(lookup_forward_reflection_angle(refl, kCol, 1), 45.0f);
        EXPECT_EQ(lookup_forward_reflection_coef(refl, kCol, 3), 0.0f);
        assemble(fx);
        const ColumnSystem& wall = m.column_system;
        int mirrored = 0;
        for (int b = first; b <= last; ++b) {
            const int n = b - first + 1;
            const float th = degrees_of(m, b);
            const float outward = 0.25f * plain.sys_coef(2, n);
            if (th < 44.99f) {  // travelling away from the wall: nothing reflected
                EXPECT_EQ(wall.sys_coef(2, n), 0.0f);
                continue;
            }
            if (std::fabs(th - 45) < 0.01f) {  // the bin along the wall reflects into itself
                EXPECT_FLOAT_EQ(wall.sys_coef(1, n), plain.sys_coef(1, n) + outward);
                EXPECT_EQ(wall.sys_index(2, n), plain.sys_index(2, n));
                continue;
            }
            const int target = wall.sys_index(2, n);
            ASSERT_GE(target, 1);
            ASSERT_LE(target, ndir);  // the same row
            EXPECT_NEAR(degrees_of(m, first + target - 1), 90 - th, 0.01f);
            EXPECT_FLOAT_EQ(wall.sys_coef(2, n), outward);
            ++mirrored;
        }
        EXPECT_GT(mirrored, 0);
    }
}

TEST(ColumnAssembly, AMirroredBinOutsideTheWindowCouplesToNothing) {
    auto fx = strip_fixture(24, 30);
    Model& m = fx.m();
    // Last row a wall cell with the dry row above, listed at 0 degrees: bins at or below 0
    // degrees would go to the bins at or above 0, outside the window 24..30 (30..60 degrees).
    m.wave_solver_fields.icell(kCol, kRows) = 5;
    m.wave_case.fwd_refl_on = 1;
    m.wave_reflection.n_refl_fwd = 1;
    m.wave_reflection.refl_cells_fwd(1, 1) = kCol;
    m.wave_reflection.refl_cells_fwd(2, 1) = kRows;
    m.wave_reflection.refl_coef_fwd(1) = 1;
    m.wave_reflection.refl_angle_fwd(1) = -60;
    assemble(fx);
    const ColumnSystem& sys = m.column_system;
    for (int q = 1; q <= 7; ++q) {
        const int n = (kRows - 1) * 7 + q;
        EXPECT_EQ(sys.sys_index(3, n), 0);
        EXPECT_EQ(sys.sys_coef(3, n), 0);
    }
}

// A strip to assemble frequency by frequency, with what the row says.
struct LaneCase {
    const char* what;
    bool current;  // a current over the strip, with an opposing jet that blocks directions
    bool wall;     // a reflecting wall at the first row (and unlisted land beyond the last)
    float wind;    // m/s
};

class AssemblyInLane : public ::testing::TestWithParam<LaneCase> {};

testing::ColumnFixture lane_fixture(const LaneCase& lc) {
    auto fx = testing::make_column_fixture(3, kRows, 10, 20, 5, 35);
    Model& m = fx.m();
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= kRows; ++j)
            m.wave_grid.depth_work(i, j) = 3 + 1.5f * static_cast<float>(j);
    testing::build_corner_depths(m);
    // Upstream energy in most bins, none in some (an empty bin skips the whitecapping power).
    for (int j = 1; j <= kRows; ++j)
        for (int f = 1; f <= 5; ++f)
            for (int b = 1; b <= 35; ++b)
                m.wave_column.ecol(j, f, b) =
                    (b + j) % 7 == 0 ? 0.0f
                                     : 1e-3f * static_cast<float>(1 + (j * 7 + f * 3 + b) % 11);
    if (lc.current) {
        m.wave_options.icur = 1;
        for (int i = 1; i <= 3; ++i) {
            for (int j = 1; j <= kRows; ++j) {
                m.wave_grid.u_work(i, j) = 0.1f * static_cast<float>(j) - 0.2f;
                m.wave_grid.v_work(i, j) = 0.05f * static_cast<float>(i + j);
            }
            m.wave_grid.u_work(i, 4) = -4;  // faster than the short waves travel
        }
    }
    if (lc.wall) {
        Array2<int>& icell = m.wave_solver_fields.icell;
        icell(kCol, 1) = 4;
        icell(kCol, kRows) = 5;
        m.wave_case.fwd_refl_on = 1;
        WaveReflectionLists& refl = m.wave_reflection;
        refl.n_refl_fwd = 1;
        refl.refl_cells_fwd(1, 1) = kCol;
        refl.refl_cells_fwd(2, 1) = 1;
        refl.refl_coef_fwd(1) = 0.7f;
        refl.refl_angle_fwd(1) = 10;
    }
    if (lc.wind > 0) {
        WaveCase& wc = m.wave_case;
        wc.wind_speed = lc.wind;
        wc.wind_dir = 0.3f;
        wc.wind_dir_radians = true;
        wc.wind_peak_omega = 0.9f;
        for (int b = 1; b <= 35; ++b)
            wc.wind_spread(b) = 0.02f * static_cast<float>(1 + (b * 5) % 9);
    }
    return fx;
}

bool same_bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The kinematics and upstream action of frequency f, as the column solve prepares them.
void prepare_frequency(testing::ColumnFixture& fx, int f) {
    Model& m = fx.m();
    WaveColumnRecords rec = fx.rec();
    compute_column_kinematics(rec, kCol, 1, kRows, f);
    WaveColumnState& col = m.wave_column;
    for (int r = 1; r <= kRows; ++r)
        for (int b = 1; b <= 35; ++b)
            col.action(r, b) =
                col.sigma_up(r, b) >= 1e-10f ? col.ecol(r, f, b) / col.sigma_up(r, b) : 0.0f;
    compute_corner_kinematics(rec, kCol, 1, kRows, m.wave_bins.freq(f), f);
}

TEST_P(AssemblyInLane, EveryLaneHoldsTheBitsOfTheOneFrequencySystem) {
    const LaneCase& lc = GetParam();
    auto one = lane_fixture(lc), lanes = lane_fixture(lc);
    WaveColumnRecords r1 = one.rec(), rl = lanes.rec();
    compute_strip_row_tables(r1, kCol, 1, kRows);
    compute_strip_row_tables(rl, kCol, 1, kRows);
    ColumnSystem& sys = one.m().column_system;
    ColumnSystem& lsys = lanes.m().column_system;
    constexpr int L = ColumnSystem::system_lanes;
    // Values no assembly gives: a slot the lane assembly did not write shows.
    lsys.lane_sys.fill(std::numeric_limits<float>::quiet_NaN());
    lsys.lane_sigma.fill(-7);
    lsys.sys_index.fill(-7);
    EXPECT_EQ(strip_end_may_reflect(rl, kCol, 1, kRows), lc.wall);
    bool mirrored = false;
    const WaveSpectralBins& bins = one.m().wave_bins;
    for (int f = 1; f <= bins.nf; ++f) {
        SCOPED_TRACE(::testing::Message() << "frequency " << f);
        const int lane = (3 * f) % L;
        prepare_frequency(one, f);
        prepare_frequency(lanes, f);
        const int n = assemble_column_system(r1, kCol, 1, kRows, bins.freq(f), bins.dfreq(f), f, 0);
        ASSERT_EQ(assemble_column_system_in_lane(rl, lane, kCol, 1, kRows, bins.freq(f),
                                                 bins.dfreq(f), f, 0),
                  n);
        mirrored = mirrored || strip_has_mirrored_end(sys, kRows, 35);
        int differing = 0;
        for (int u = 1; u <= n; ++u) {
            const float* o = lsys.lane_sys.data() + (u - 1) * 6 * L + lane;
            for (int slot = 1; slot <= 5; ++slot) {
                if (!same_bits(o[(slot - 1) * L], sys.sys_coef(slot, u))) ++differing;
                if (lsys.sys_index(slot, u) != sys.sys_index(slot, u)) ++differing;
            }
            if (!same_bits(o[5 * L], sys.sys_rhs(u))) ++differing;
            const int r = (u - 1) / 35 + 1, b = (u - 1) % 35 + 1;
            if (!same_bits(lsys.lane_sigma((u - 1) * L + lane + 1),
                           one.m().wave_column.sigma_cur(r, b)))
                ++differing;
        }
        EXPECT_EQ(differing, 0);
        // What the assembly leaves in the column records besides the system.
        const WaveColumnState& a = one.m().wave_column;
        const WaveColumnState& b = lanes.m().wave_column;
        for (int r = 1; r <= kRows; ++r) {
            EXPECT_TRUE(same_bits(a.row_up_energy(r), b.row_up_energy(r))) << "row " << r;
            EXPECT_TRUE(same_bits(a.row_blocked(r), b.row_blocked(r))) << "row " << r;
            EXPECT_TRUE(same_bits(a.row_break_rate(r), b.row_break_rate(r))) << "row " << r;
            for (int q = 1; q <= 35; ++q)
                if (!same_bits(a.action(r, q), b.action(r, q))) ++differing;
        }
        EXPECT_EQ(differing, 0);
    }
    // The strips are what the rows say: a wall that mirrors, a current that blocks.
    EXPECT_EQ(mirrored, lc.wall);
    float blocked = 0;
    for (int r = 1; r <= kRows; ++r) blocked += one.m().wave_column.row_blocked(r);
    EXPECT_EQ(blocked > 0, lc.current);
}

INSTANTIATE_TEST_SUITE_P(
    Strips, AssemblyInLane,
    ::testing::Values(LaneCase{"plain", false, false, 0}, LaneCase{"current", true, false, 0},
                      LaneCase{"reflecting wall", false, true, 0},
                      LaneCase{"wind 10 m/s", false, false, 10},
                      LaneCase{"wind 25 m/s with current and wall", true, true, 25}),
    testing::NameFromWords());

// Rows whose kinematics are the same for every bin are assembled four bins at a time; a cell
// current, however small, sends a row through the bin-by-bin code. A current of 1e-20 m/s (below
// the 0.05 m/s the Doppler shift takes, and with the current option off, so that the strip keeps
// its still-water corner kinematics) changes no number: the same strip assembled both ways must
// give the same bits, in each of the source terms the vector rows form.
struct VectorRowCase {
    const char* what;
    float wind = 0;       // m/s
    float hs = 1;         // m, the incident height
    float mud = 0;        // mud field over the column
    float step = 20;      // m, the march step
    bool dry_up = false;  // a dry cell upstream of row 3
    bool turned = false;  // the wind-turned grid without lateral sources (its open side rows)
    bool sweep = false;   // the backward reflection sweep
};

void PrintTo(const VectorRowCase& c, std::ostream* os) {
    *os << c.what;
}

class VectorRows : public ::testing::TestWithParam<VectorRowCase> {};

testing::ColumnFixture vector_row_fixture(const VectorRowCase& vc, float cell_current) {
    auto fx = lane_fixture(LaneCase{"", false, false, vc.wind});
    Model& m = fx.m();
    WaveCase& wc = m.wave_case;
    wc.hs_input = vc.hs;
    wc.iprp_work = vc.turned ? 3 : 0;
    wc.refl_sweep = vc.sweep ? 1 : 0;
    m.wave_options.iprp = 2;
    m.wave_column.march_width = vc.step;
    for (int j = 1; j <= kRows; ++j) {
        m.wave_grid.mud_work(kCol, j) = vc.mud;
        m.wave_grid.u_work(kCol, j) = cell_current;
    }
    if (vc.dry_up) m.wave_grid.depth_work(kCol - 1, 3) = 0.05f;
    return fx;
}

TEST_P(VectorRows, GiveTheBitsOfTheBinByBinRows) {
    const VectorRowCase& vc = GetParam();
    auto vec = vector_row_fixture(vc, 0), bin = vector_row_fixture(vc, 1e-20f);
    WaveColumnRecords rv = vec.rec(), rb = bin.rec();
    compute_strip_row_tables(rv, kCol, 1, kRows);
    compute_strip_row_tables(rb, kCol, 1, kRows);
    const WaveSpectralBins& bins = vec.m().wave_bins;
    bool seeded = false;
    for (int f = 1; f <= bins.nf; ++f) {
        SCOPED_TRACE(::testing::Message() << "frequency " << f);
        prepare_frequency(vec, f);
        prepare_frequency(bin, f);
        const Array2<float> upstream = vec.m().wave_column.action;
        const int n = assemble_column_system(rv, kCol, 1, kRows, bins.freq(f), bins.dfreq(f), f, 0);
        ASSERT_EQ(assemble_column_system(rb, kCol, 1, kRows, bins.freq(f), bins.dfreq(f), f, 0), n);
        const ColumnSystem& a = vec.m().column_system;
        const ColumnSystem& b = bin.m().column_system;
        int differing = 0;
        for (int u = 1; u <= n; ++u) {
            for (int slot = 1; slot <= 5; ++slot) {
                if (!same_bits(a.sys_coef(slot, u), b.sys_coef(slot, u))) ++differing;
                if (a.sys_index(slot, u) != b.sys_index(slot, u)) ++differing;
            }
            if (!same_bits(a.sys_rhs(u), b.sys_rhs(u))) ++differing;
        }
        EXPECT_EQ(differing, 0);
        for (int r = 1; r <= kRows; ++r) {
            for (int q = 1; q <= 35; ++q) {
                const float seeded_action = vec.m().wave_column.action(r, q);
                if (!same_bits(seeded_action, bin.m().wave_column.action(r, q))) ++differing;
                seeded = seeded || seeded_action != upstream(r, q);
            }
        }
        EXPECT_EQ(differing, 0) << "the seeded upstream action";
    }
    // The wind seeds the short waves that carry no action yet, outside the reflection sweep.
    EXPECT_EQ(seeded, vc.wind > 0 && !vc.sweep);
}

INSTANTIATE_TEST_SUITE_P(
    Strips, VectorRows,
    ::testing::Values(VectorRowCase{"calm"}, VectorRowCase{"calm with mud", 0, 1, 0.2f},
                      VectorRowCase{"wind 10 m/s", 10},
                      VectorRowCase{"wind 20 m/s with Hs 1.5 m", 20, 1.5f},
                      VectorRowCase{"wind with mud", 10, 1, 0.2f},
                      VectorRowCase{"wind over a 400 m step", 10, 1, 0, 400},
                      VectorRowCase{"wind behind a dry cell", 10, 1, 0, 20, true},
                      VectorRowCase{"wind on the turned grid", 10, 1, 0, 20, false, true},
                      VectorRowCase{"wind in the reflection sweep", 10, 1, 0, 20, false, false,
                                    true}),
    testing::NameFromWords());

}  // namespace
}  // namespace zan
