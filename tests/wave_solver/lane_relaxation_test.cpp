// The line relaxation in lanes against the one-frequency line relaxation: every lane's solution,
// iteration count and residual bit for bit, on systems that converge quickly or slowly, start
// from nothing, lose a line to a vanishing pivot, exceed the value cap, diverge, or use every
// iteration; the test that sends a strip with a reflecting end to the one-by-one solve; and a
// whole column solved with and without the lanes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "wave_solver/column_balance.h"
#include "wave_solver/column_fixture.h"
#include "wave_solver/column_solvers.h"
#include "wave_solver/lane_relaxation.h"

namespace zan {
namespace {

constexpr int kRows = 6, kBins = 7, kN = kRows * kBins;
constexpr int kLanes = ColumnSystem::system_lanes;

enum class Kind { dominant, weak, no_start, zero_pivot, capped, diverging, slow };

// A strip system in the assembly's layout with coefficients drawn from a fixed sequence.
void fill_system(ColumnSystem& sys, Kind kind, std::uint32_t seed) {
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;  // [0, 1)
    };
    sys.n_unknowns = kN;
    for (int n = 1; n <= kN; ++n) {
        const int q = (n - 1) % kBins + 1, i = (n - 1) / kBins + 1;
        for (int k = 1; k <= 5; ++k) {
            sys.sys_coef(k, n) = 0;
            sys.sys_index(k, n) = 0;
        }
        float off = kind == Kind::weak || kind == Kind::slow ? 0.49f : 0.2f;
        float diag = 1 + next();
        if (kind == Kind::diverging) {  // couplings far stronger than the diagonal
            off = 3;
            diag = 0.3f * diag;
        }
        if (kind == Kind::zero_pivot && i == 3 && q == 1) diag = 0;
        sys.sys_coef(1, n) = diag;
        sys.sys_index(1, n) = n;
        sys.sys_coef(2, n) = -off * diag * next();
        sys.sys_index(2, n) = n - kBins;
        sys.sys_coef(3, n) = -off * diag * next();
        sys.sys_index(3, n) = n + kBins;
        if (q > 1) {
            sys.sys_coef(4, n) = -off * diag * next();
            sys.sys_index(4, n) = n - 1;
        }
        if (q < kBins) {
            sys.sys_coef(5, n) = -off * diag * next();
            sys.sys_index(5, n) = n + 1;
        }
        float rhs = next() * 10;
        if (kind == Kind::no_start) rhs = -rhs;
        if (kind == Kind::capped && n % 5 == 0) rhs = 3e4f;
        sys.sys_rhs(n) = rhs;
    }
}

bool same_bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Solves each kind on its own and all of them in lanes (lanes past the kinds idle), and
// compares.
void expect_lanes_match(const std::array<Kind, kLanes>& kinds, int n_used, int max_iter) {
    auto fx = testing::make_column_fixture(1, kRows, 10, 20, 1, kBins);
    WaveColumnRecords rec = fx.rec();
    fx.m().wave_limits.lr_max_iter = max_iter;
    ColumnSystem& sys = fx.m().column_system;
    WaveColumnState& col = fx.m().wave_column;
    const int first = fx.m().wave_bins.idir_first;
    ASSERT_EQ(fx.m().wave_bins.idir_last - first + 1, kBins);
    std::array<std::array<float, kN>, kLanes> expected{};
    std::array<SolverReport, kLanes> expected_report{};
    for (int l = 0; l < n_used; ++l) {
        fill_system(sys, kinds[l], 17u + 31u * static_cast<std::uint32_t>(l));
        expected_report[l] = relax_strip_lines(rec, 1, kRows, kN);
        for (int i = 1; i <= kRows; ++i)
            for (int q = 1; q <= kBins; ++q)
                expected[l][(i - 1) * kBins + q - 1] = col.action(i, first + q - 1);
        // The lanes get the system as assembled, not as the solve left it.
        fill_system(sys, kinds[l], 17u + 31u * static_cast<std::uint32_t>(l));
        put_system_in_lane(sys, l, kRows, kBins, col.sigma_cur, 1, first);
    }
    for (int l = n_used; l < kLanes; ++l) put_idle_system_in_lane(sys, l, kRows, kBins);
    std::array<SolverReport, kLanes> report{};
    solve_lanes_by_line_relaxation(sys, fx.m().wave_limits, kRows, kBins, n_used, report.data());
    const float* x = sys.lane_x.data();
    for (int l = 0; l < n_used; ++l) {
        SCOPED_TRACE(::testing::Message()
                     << "lane " << l << " kind " << static_cast<int>(kinds[l]));
        EXPECT_EQ(report[l].iterations, expected_report[l].iterations);
        EXPECT_TRUE(same_bits(report[l].residual, expected_report[l].residual))
            << report[l].residual << " vs " << expected_report[l].residual;
        EXPECT_EQ(report[l].converged, expected_report[l].converged);
        int differing = 0;
        for (int i = 1; i <= kRows; ++i)
            for (int q = 1; q <= kBins; ++q)
                if (!same_bits(x[(i * (kBins + 2) + q) * kLanes + l],
                               expected[l][(i - 1) * kBins + q - 1]))
                    ++differing;
        EXPECT_EQ(differing, 0);
    }
    for (int l = n_used; l < kLanes; ++l) EXPECT_EQ(report[l].iterations, 0);
}

TEST(LaneRelaxation, EveryLaneRepeatsTheOneFrequencySolve) {
    const std::array<Kind, kLanes> kinds = {Kind::dominant,   Kind::weak,    Kind::no_start,
                                            Kind::zero_pivot, Kind::capped,  Kind::diverging,
                                            Kind::slow,       Kind::dominant};
    for (int max_iter : {500, 4}) {  // 4: the slow lanes use every iteration
        SCOPED_TRACE(::testing::Message() << "lr_max_iter " << max_iter);
        expect_lanes_match(kinds, kLanes, max_iter);
        expect_lanes_match(kinds, 3, max_iter);  // a group of fewer frequencies than lanes
    }
}

TEST(LaneRelaxation, OnlyAStripWithAMirroredEndSlotIsSolvedOnItsOwn) {
    auto fx = testing::make_column_fixture(1, kRows, 10, 20, 1, kBins);
    ColumnSystem& sys = fx.m().column_system;
    fill_system(sys, Kind::dominant, 5);
    // The outward slots of the end rows point outside the strip: no reflecting end.
    EXPECT_FALSE(strip_has_mirrored_end(sys, kRows, kBins));
    const int last_row = (kRows - 1) * kBins;
    for (int slot : {2, 3}) {
        const int n = slot == 2 ? 4 : last_row + 4;
        const float coef = sys.sys_coef(slot, n);
        const int index = sys.sys_index(slot, n);
        sys.sys_index(slot, n) = n - 2;  // sent to the mirrored bin of the same row
        EXPECT_TRUE(strip_has_mirrored_end(sys, kRows, kBins)) << "slot " << slot;
        sys.sys_coef(slot, n) = 0;  // a wall that reflects nothing couples to nothing
        EXPECT_FALSE(strip_has_mirrored_end(sys, kRows, kBins)) << "slot " << slot;
        sys.sys_coef(slot, n) = coef;
        sys.sys_index(slot, n) = index;
    }
}

TEST(LaneRelaxation, FrequencyBatchesAreFewFullAndEven) {
    struct Plan {
        int nf;
        std::vector<int> sizes;
    };
    for (const Plan& p :
         {Plan{1, {1}}, Plan{4, {4}}, Plan{5, {5}}, Plan{8, {8}}, Plan{9, {5, 4}}, Plan{12, {8, 4}},
          Plan{17, {7, 6, 4}}, Plan{31, {8, 8, 8, 7}}, Plan{40, {8, 8, 8, 8, 8}}}) {
        std::array<int, wave_max_freqs> size{};
        const int n = plan_frequency_batches(p.nf, size);
        EXPECT_EQ(std::vector<int>(size.begin(), size.begin() + n), p.sizes) << p.nf;
    }
    // Every count: as few batches as the lanes allow, as few quads of four lanes as the
    // frequencies need, every frequency once, the batches of full width even.
    for (int nf = 1; nf <= wave_max_freqs; ++nf) {
        SCOPED_TRACE(nf);
        std::array<int, wave_max_freqs> size{};
        const int n = plan_frequency_batches(nf, size);
        EXPECT_EQ(n, (nf + kLanes - 1) / kLanes);
        int total = 0, quads = 0, wide_min = kLanes, wide_max = 0;
        for (int k = 0; k < n; ++k) {
            ASSERT_GE(size[k], 1);
            ASSERT_LE(size[k], kLanes);
            total += size[k];
            quads += size[k] <= kLanes / 2 ? 1 : 2;
            if (size[k] > kLanes / 2) {
                wide_min = std::min(wide_min, size[k]);
                wide_max = std::max(wide_max, size[k]);
            }
        }
        EXPECT_EQ(total, nf);
        EXPECT_EQ(quads, (nf + kLanes / 2 - 1) / (kLanes / 2));
        if (wide_max > 0) {
            EXPECT_LE(wide_max - wide_min, 1);
        }
    }
}

// What the column of two_strip_column holds besides its strips and depths.
struct ColumnVariant {
    const char* what;
    float wind;        // m/s
    bool listed_wall;  // the second strip's wall in the forward reflection list
    bool current;      // the patch of current in rows 7-9
};

// Column 2 of 10 rows in two strips around a dry row 4: rows 1-3 closed by a reflecting wall
// (code 5, in the forward reflection list), rows 5-10 opened by a wall (code 4) that is not
// listed, or with listed_wall listed at 85 degrees, where the one bin that travels towards it
// reflects into itself (so the strip is assembled on its own and then solved in a lane); 11
// frequencies (batches of 7 and 4), a spread upstream spectrum, the variant's wind, and so few
// iterations allowed that every strip and frequency prints its line. The depth shoals along the
// march (8, 6, 5 m in columns 1-3) and the patch of current in rows 7-9 grows along it, so the
// intrinsic frequencies upstream (which turn energy into action) differ from those of the column
// (which turn the solved action back into energy); without the current the second strip's rows
// are assembled as rows without a current.
testing::ColumnFixture two_strip_column(bool lanes, const ColumnVariant& v) {
    auto fx = testing::make_column_fixture(3, 10, 6, 20, 11, 35);
    Model& m = fx.m();
    const float wind = v.wind;
    if (wind > 0) {
        m.wave_case.wind_speed = wind;
        m.wave_case.wind_dir = -0.2f;
        m.wave_case.wind_dir_radians = true;
        m.wave_case.wind_peak_omega = 0.9f;
        for (int b = 1; b <= 35; ++b)
            m.wave_case.wind_spread(b) = 0.01f * static_cast<float>(1 + b % 6);
    }
    m.column_system.frequency_lanes = lanes;
    m.wave_limits.lr_max_iter = 3;
    m.wave_options.icur = 1;
    const float depth[] = {8, 6, 5};
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 10; ++j) m.wave_grid.depth_work(i, j) = depth[i - 1];
        m.wave_grid.depth_work(i, 4) = -1;
        for (int j = 7; j <= 9 && v.current; ++j) {
            m.wave_grid.u_work(i, j) = -0.3f * static_cast<float>(i);
            m.wave_grid.v_work(i, j) = 0.15f * static_cast<float>(i);
        }
    }
    testing::build_corner_depths(m);
    Array2<int>& icell = m.wave_solver_fields.icell;
    for (int i = 1; i <= 3; ++i) {
        icell(i, 3) = 5;
        icell(i, 4) = 0;
        icell(i, 5) = 4;
    }
    m.wave_case.fwd_refl_on = 1;
    WaveReflectionLists& refl = m.wave_reflection;
    refl.n_refl_fwd = 1;
    refl.refl_cells_fwd(1, 1) = 2;
    refl.refl_cells_fwd(2, 1) = 3;
    refl.refl_coef_fwd(1) = 0.8f;
    refl.refl_angle_fwd(1) = 10;
    if (v.listed_wall) {
        refl.n_refl_fwd = 2;
        refl.refl_cells_fwd(1, 2) = 2;
        refl.refl_cells_fwd(2, 2) = 5;
        refl.refl_coef_fwd(2) = 0.8f;
        refl.refl_angle_fwd(2) = 85;
    }
    for (int j = 1; j <= 10; ++j)
        for (int f = 1; f <= 11; ++f)
            for (int b = 10; b <= 26; ++b)
                m.wave_column.ecol(j, f, b) =
                    1e-3f * static_cast<float>(1 + (j * 7 + f * 3 + b) % 11);
    return fx;
}

TEST(LaneRelaxation, AColumnSolvedInLanesIsTheColumnSolvedFrequencyByFrequency) {
    const ColumnVariant variants[] = {
        {"still air, a current patch", 0, false, true},
        {"a wind of 10 m/s, a current patch", 10, false, true},
        {"a listed wall that reflects each bin into itself, a current patch", 0, true, true},
        {"still air, no current", 0, false, false},
        {"a wind of 10 m/s, no current", 10, false, false},
    };
    for (const ColumnVariant& v : variants) {
        SCOPED_TRACE(v.what);
        auto lanes = two_strip_column(true, v);
        auto single = two_strip_column(false, v);
        WaveColumnRecords rl = lanes.rec(), rs = single.rec();
        ::testing::internal::CaptureStdout();
        solve_wave_column(rl, 2, 0);
        const std::string console_lanes = ::testing::internal::GetCapturedStdout();
        ::testing::internal::CaptureStdout();
        solve_wave_column(rs, 2, 0);
        const std::string console_single = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(console_lanes, console_single);
        int lines = 0;
        for (std::size_t p = console_single.find("GSM TYPE 2"); p != std::string::npos;
             p = console_single.find("GSM TYPE 2", p + 1))
            ++lines;
        EXPECT_GT(lines, 11);  // both strips print, at most frequencies
        const WaveColumnState& a = lanes.m().wave_column;
        const WaveColumnState& b = single.m().wave_column;
        int differing = 0;
        for (int j = 1; j <= 10; ++j) {
            if (!same_bits(a.erow(j), b.erow(j))) ++differing;
            if (!same_bits(a.row_blocked(j), b.row_blocked(j))) ++differing;
            for (int f = 1; f <= 11; ++f) {
                for (int k = 1; k <= 35; ++k) {
                    if (!same_bits(a.ecol(j, f, k), b.ecol(j, f, k))) ++differing;
                    if (!same_bits(a.wavenum(j, f, k), b.wavenum(j, f, k))) ++differing;
                }
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(b.erow(2), 0);
        EXPECT_GT(b.erow(7), 0);
        // The column's intrinsic frequencies are not those upstream: on the current by its
        // Doppler shift, in still water by the explicit wave number's departure from the exact
        // root, which changes with the depth.
        for (int j : {2, 6, 8}) {
            EXPECT_NE(b.sigma_up(j, 18), b.sigma_cur(j, 18)) << "row " << j;
            EXPECT_NE(a.sigma_up(j, 18), a.sigma_cur(j, 18)) << "row " << j;
        }
    }
}

}  // namespace
}  // namespace zan
