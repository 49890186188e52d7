// Whole wave cases through the case loop, from small input files: the marched field against
// linear wave theory (shoaling, refraction, breaking, surf-zone dissipation), and the case loop's
// handling of records, depths and calls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "base/free_format.h"
#include "wave/case_loop.h"
#include "wave/wave_model.h"
#include "wave/wave_outputs.h"
#include "wave/wave_setup.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_model;
using testing::read_text_file;
using testing::TempDir;
using testing::write_depth_file;
using testing::write_text_file;

using Record = testing::CaseRecord;
using testing::kBins;
using testing::linear_wave_number;
using testing::plane_beach;
using testing::spectrum_file;
using testing::spread_sea_record;
using testing::write_case;

// Group velocity of linear waves of frequency f (Hz) in depth h (m).
double group_velocity(double f, double h) {
    const double k = linear_wave_number(f, h);
    const double w = 2 * 3.14159265358979 * f;
    return 0.5 * w / k * (1 + 2 * k * h / std::sinh(2 * k * h));
}

const char* kSwellOptions = "1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1";

TEST(WaveMarch, ShoalingOnAPlaneBeachConservesEnergyFlux) {
    TempDir dir;
    const float dx = 10;
    write_case(kSwellOptions, 71, 5, dx, plane_beach(10, 0.01f, dx), {Record{}});
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const WaveGrid& g = m->wave_grid;
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    const double f = m->wave_bins.freq(m->wave_case.peak_bin);
    ASSERT_NEAR(f, 0.1, 1e-6);
    const double flux0 = hs(1, 3) * hs(1, 3) * group_velocity(f, g.depth_work(1, 3));
    for (int i = 2; i <= g.ni_work; ++i) {
        const double h = g.depth_work(i, 3);
        const double expected = std::sqrt(flux0 / group_velocity(f, h));
        EXPECT_NEAR(hs(i, 3), expected, 0.01 * expected) << "column " << i << ", depth " << h;
        EXPECT_EQ(m->wave_results.break_index(i, 3), 0);
    }
    EXPECT_GT(hs(g.ni_work, 3), 1.05f * hs(1, 3));  // the waves did grow
}

TEST(WaveMarch, OneRowAndOneColumnGridsRunACase) {
    const struct { int ni, nj; } grids[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {2, 7}, {7, 2}};
    for (const auto& s : grids) {
        SCOPED_TRACE(std::to_string(s.ni) + " x " + std::to_string(s.nj));
        TempDir dir;
        write_case(kSwellOptions, s.ni, s.nj, 10, plane_beach(5, 0.01f, 10), {Record{}});
        auto m = make_wave_model();
        capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
        for (int j = 1; j <= s.nj; ++j) {
            for (int i = 1; i <= s.ni; ++i) {
                EXPECT_TRUE(std::isfinite(m->wave_solver_fields.hs_fwd(i, j)));
                EXPECT_TRUE(std::isfinite(m->wave_results.wave_dir(i, j)));
                EXPECT_GE(m->wave_solver_fields.hs_fwd(i, j), 0.0f);
            }
        }
    }
}

TEST(WaveMarch, RefractionAtThirtyDegreesFollowsSnell) {
    TempDir dir;
    const float dx = 10;
    write_case(kSwellOptions, 41, 60, dx, plane_beach(10, 0.015f, dx), {Record{0.5f, 30}});
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const WaveGrid& g = m->wave_grid;
    const double f = m->wave_bins.freq(m->wave_case.peak_bin);
    const double pi = 3.14159265358979;
    const int j = 45;  // far from both side rows along the whole ray
    const double h0 = g.depth_work(1, j);
    const double c0 = 2 * pi * f / linear_wave_number(f, h0);
    const double theta0 = 30 * pi / 180;
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    for (int i = 10; i <= g.ni_work; i += 10) {
        const double h = g.depth_work(i, j);
        const double c = 2 * pi * f / linear_wave_number(f, h);
        const double theta = std::asin(std::sin(theta0) * c / c0);
        EXPECT_NEAR(m->wave_results.wave_dir(i, j), theta * 180 / pi, 2.5) << "column " << i;
        const double ks = std::sqrt(group_velocity(f, h0) / group_velocity(f, h));
        const double kr = std::sqrt(std::cos(theta0) / std::cos(theta));
        EXPECT_NEAR(hs(i, j), hs(1, j) * ks * kr, 0.04 * hs(1, j) * ks * kr) << "column " << i;
    }
}

TEST(WaveMarch, DiffractionBehindABreakwaterDecaysIntoTheShadow) {
    TempDir dir;
    // A land breakwater across rows 1..20 of column 10 in 8 m of water.
    write_case(kSwellOptions, 40, 41, 10,
               [](int i, int j) { return i == 10 && j <= 20 ? -1.0f : 8.0f; }, {Record{}});
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    for (int i = 15; i <= 40; i += 5) {
        SCOPED_TRACE(i);
        EXPECT_GT(hs(i, 20), 0.0f);              // energy has spread round the tip
        EXPECT_LT(hs(i, 20), 0.9f * hs(i, 35));  // yet the shadow is sheltered
        // Down to the grid's side, where the breakwater is rooted: the side is a line of
        // symmetry there, across which the field lies flat (within 0.5 %).
        for (int j = 20; j >= 3; --j) EXPECT_LE(hs(i, j - 1), 1.005f * hs(i, j)) << "row " << j;
    }
}

// Kd of a plane wave of wavelength lambda passing the edge of a half-plane, at x (m) behind the
// edge and y (m) across the shadow line (y < 0 in the shadow), by Fresnel's integrals:
// Kd^2 = ((C(w) + 1/2)^2 + (S(w) + 1/2)^2) / 2 with w = y sqrt(2 / (lambda x)).
double half_plane_diffraction(double x, double y, double lambda) {
    const double w = y * std::sqrt(2 / (lambda * x));
    double c = 0, s = 0;
    const int n = 2000;  // Simpson's rule from 0 to w
    for (int k = 0; k <= n; ++k) {
        const double t = w * k / n, wt = (k == 0 || k == n) ? 1 : (k % 2 ? 4 : 2);
        c += wt * std::cos(1.5707963267949 * t * t);
        s += wt * std::sin(1.5707963267949 * t * t);
    }
    c *= w / (3 * n);
    s *= w / (3 * n);
    return std::sqrt(((c + 0.5) * (c + 0.5) + (s + 0.5) * (s + 0.5)) / 2);
}

// A semi-infinite land breakwater across rows 1..30 of a 61-row grid, one or two columns thick,
// in water of depth h (10 m cells, a 10 s swell at normal incidence, akap 1). From 10 m down the
// march merges steps over deep columns, and a wind of 10 m/s or more over 20-30 m of water makes
// steps of two columns; a breakwater one column thick casts the same shadow as one two columns
// thick, and as at 9.9 m, where no step merges. Kd is the height over the incident one (with
// wind over the open water's height of the same column, far beside the tip).
TEST(WaveMarch, BreakwatersOneAndTwoColumnsThickCastTheSameShadowInDeepWater) {
    struct Case {
        float h, wind;
        int ni, ib;  // grid columns, the breakwater's first column
    };
    const Case cases[] = {
        {9.9f, 0, 60, 15}, {10, 0, 60, 15}, {12, 0, 60, 15}, {30, 0, 60, 15}, {25, 12, 70, 30}};
    const int nj = 61;
    const auto run = [&](const Case& c, float h, int thick) {
        TempDir dir;
        write_case(
            kSwellOptions, c.ni, nj, 10,
            [&](int i, int j) { return i >= c.ib && i < c.ib + thick && j <= 30 ? -1.0f : h; },
            {Record{0.5f, 0, c.wind, 0.0f}});
        auto m = make_wave_model();
        capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
        return m;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + " m, wind " + std::to_string(c.wind) + " m/s");
        const int ni = c.ni, ib = c.ib;
        const auto one = run(c, c.h, 1), two = run(c, c.h, 2);
        const auto kd = [&](const Model& m, int i, int j) {
            const Array2<float>& hs = m.wave_solver_fields.hs_fwd;
            return hs(i, j) / (c.wind > 0 ? hs(i, 55) : hs(1, 50));
        };
        ASSERT_GT(one->wave_solver_fields.hs_fwd(1, 50), 0.4f);
        // A wavelength (90-130 m) and more behind the breakwater: closer, the thicker one's tip
        // a cell further on shows, as much at 9.9 m as deeper.
        for (int i = ib + 10; i <= ni; ++i)
            for (int j = 2; j <= nj - 1; ++j)
                ASSERT_NEAR(kd(*one, i, j), kd(*two, i, j), 0.03) << i << " " << j;
        // Against the diffraction of a plane wave at a half-plane edge two to four wavelengths
        // behind the breakwater: the RMS departure across the rows is 0.10-0.13 for this one
        // bin (the march spreads a little more than theory beside the shadow line; without the
        // shadow it would be about 0.6).
        const double lambda = 2 * 3.14159265358979 / linear_wave_number(0.1, c.h);
        for (int i = ib + 20; i <= ni; i += 10) {
            const double x = (i - ib) * 10.0;
            double sum = 0;
            int n = 0;
            for (int j = 2; j <= nj - 1; ++j, ++n) {
                const double e =
                    kd(*one, i, j) - half_plane_diffraction(x, (j - 30.5) * 10.0, lambda);
                sum += e * e;
            }
            EXPECT_LT(std::sqrt(sum / n), 0.15) << "column " << i;
        }
        if (c.h == 10.0f) {
            const auto shallow = run(c, 9.9f, 1);
            for (int i = ib + 2; i <= ni; ++i)
                for (int j = 2; j <= nj - 1; ++j)
                    ASSERT_NEAR(kd(*one, i, j), kd(*shallow, i, j), 0.03) << i << " " << j;
        }
    }
}

// A 1 m swell breaking on a 1:50 beach that rises above the water.
// (The writer lifts the working depth of shallow cells to the water level it writes, so the
// checks take the depth of the file.)
struct SurfCase {
    std::unique_ptr<Model> m = make_wave_model();
    TempDir dir;
    std::function<float(int, int)> depth = plane_beach(4, 0.02f, 5);
    explicit SurfCase(const std::string& options) {
        write_case(options, 80, 5, 5, depth, {Record{1.0f, 0}});
        capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    }
};

TEST(WaveMarch, DepthLimitedBreakingStaysBoundedAndFlagsTheSurfZone) {
    SurfCase s("1 0 1 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1");
    const Model& m = *s.m;
    const WaveGrid& g = m.wave_grid;
    int n_break = 0;
    for (int i = 1; i <= g.ni_work; ++i) {
        const float h = s.depth(i, 3);
        const float hs = m.wave_solver_fields.hs_fwd(i, 3);
        if (h < 0.01f) {
            EXPECT_EQ(hs, 0.0f) << "dry column " << i;
            continue;
        }
        // The depth limit is 0.64 h, at most 1.1 h on steep slopes; behind a breaking cell 0.64 h.
        EXPECT_LE(hs, 1.1f * h) << "column " << i;
        if (i >= 2 && m.wave_results.break_index(i - 1, 3) == 1) {
            EXPECT_LE(hs, 0.64f * h * 1.0001f) << "column " << i;
        }
        n_break += m.wave_results.break_index(i, 3);
    }
    EXPECT_GE(n_break, 5);  // flagged where min(H, hs_input / 3) > 1.3 h tanh(tp / 8)
}

TEST(WaveMarch, SurfZoneDissipationMatchesTheFallOfEnergyFlux) {
    SurfCase s("1 0 2 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1");
    const Model& m = *s.m;
    const WaveGrid& g = m.wave_grid;
    const double f = m.wave_bins.freq(m.wave_case.peak_bin);
    const Array2<float>& hs = m.wave_solver_fields.hs_fwd;
    auto flux = [&](int i) {
        const double h = s.depth(i, 3);
        const double theta = m.wave_results.wave_dir(i, 3) * 3.14159265358979 / 180;
        return hs(i, 3) * hs(i, 3) / 16.0 * group_velocity(f, h) * std::cos(theta);
    };
    // The surf zone of saturated breaking: heights at the depth limit 0.64 h (the swash beyond
    // it, where the height falls over a few cells, is left out of the central differences).
    auto surf = [&](int i) { return hs(i, 3) >= 0.999f * 0.64f * s.depth(i, 3); };
    int n_checked = 0;
    for (int i = 2; i < g.ni_work; ++i) {
        if (!surf(i - 1) || !surf(i) || !surf(i + 1)) continue;
        const double fall = (flux(i + 1) - flux(i - 1)) / (2 * g.dx_work(i));
        EXPECT_NEAR(m.wave_results.dissipation(i, 3), fall, 0.2 * std::fabs(fall))
            << "column " << i;
        ++n_checked;
    }
    EXPECT_GT(n_checked, 5);
}

// How many columns the march solves: deep columns (at least 10 m) merge into steps of at most
// 250 m, at most 10 columns with wind; strong wind marches the first 19 columns one by one and
// then takes two-column steps over 20 to 30 m.
TEST(WaveMarch, DeepColumnsMergeWithinTheStepLimits) {
    const struct {
        const char* what;
        int ni;
        float dx, depth, wind;
        int solved;
    } cases[] = {
        {"shallow shelf: every column", 20, 10, 5, 0, 20},
        {"deep shelf of 100 m cells: two per step (250 m)", 21, 100, 15, 0, 11},
        {"a column wider than 250 m alone", 10, 300, 15, 0, 10},
        {"deep shelf of 20 m cells: twelve per step", 25, 20, 15, 0, 3},
        {"with wind at most ten per step", 25, 20, 15, 5, 4},
        {"strong wind over 25 m: single, then two-column steps", 30, 20, 25, 12, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Record r;
        r.wind = c.wind;
        write_case("2 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1", c.ni, 7, c.dx,
                   [&](int, int) { return c.depth; }, {r});
        auto m = make_wave_model();
        MarchReport report;
        capture_console([&] {
            set_up_wave_model(*m, RunMode::coupled);
            ASSERT_TRUE(start_wave_case(*m, RunMode::coupled, 1));
            prepare_wave_case(*m, RunMode::coupled);
            report = compute_wave_case(*m);
        });
        EXPECT_EQ(report.solved_columns, c.solved);
        EXPECT_EQ(report.processed_columns, c.ni);
        for (int i = 1; i <= c.ni; ++i) EXPECT_GT(m->wave_solver_fields.hs_fwd(i, 4), 0.0f) << i;
    }
}

// The case loop across records and calls.

const char* kCaseOptions = "1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1";

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

TEST(WaveCaseLoopDeathTest, WaveOnlyRunComputesEveryRecordAndEndsNormally) {
    TempDir dir;
    write_case(kCaseOptions, 6, 4, 10, plane_beach(5, 0.02f, 10), {{}, {}, {}});
    auto m = make_wave_model();
    std::string console;
    ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::wave_only, 1), 0, console);
    for (int n = 1; n <= 4; ++n)
        EXPECT_NE(console.find(free_line("inside time loop, itms = ", n) + "\n"),
                  std::string::npos);
    EXPECT_NE(console.find(" inside time loop, itms = 4\n Press <RETURN> to continue...\n"),
              std::string::npos);
    EXPECT_EQ(console.find("end of file encountered"), std::string::npos);
    EXPECT_EQ(count_of(read_text_file("wavfld"), "\n 3\n"), 1u);

    // A last record cut inside its densities stops the run after the complete ones, naming the
    // file, the record and the last line; a file without any record stops as well.
    write_text_file("spec.in", spectrum_file({{}, {}, {}}, true));
    ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::wave_only, 1), 1, console);
    EXPECT_NE(console.find(" Wave Input Index = 3\nend of file encountered reading boundary "
                           "spectrum\n ERROR: The spectrum file spec.in ends inside the record of "
                           "case 3 (end of the file after line 13)\n"),
              std::string::npos)
        << console;
    const std::string wavfld = read_text_file("wavfld");
    EXPECT_EQ(count_of(wavfld, "\n 2\n"), 1u);
    EXPECT_EQ(count_of(wavfld, "\n 3\n"), 0u);
    write_text_file("spec.in", spectrum_file({}));
    ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::wave_only, 1), 1, console);
    EXPECT_NE(console.find(" ERROR: The spectrum file spec.in holds no case record\n"),
              std::string::npos)
        << console;
}

TEST(WaveCaseLoop, LaterCasesKeepTheSetUpDepthRules) {
    TempDir dir;
    // A -35 m cell (the -20 m floor) and a land cell across the beach.
    write_case(kCaseOptions, 8, 5, 10,
               [](int i, int j) {
                   if (i == 5 && j == 3) return -35.0f;
                   if (i == 4 && j == 2) return -1.0f;
                   return 5.0f;
               },
               {{}, {}});
    auto m = make_wave_model();
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE(call);
        capture_console([&] { run_wave_model(*m, RunMode::coupled, call); });
        EXPECT_EQ(m->wave_case.itms, call);
        EXPECT_FLOAT_EQ(m->wave_grid.depth_in(5, 3), -20.0f);
        EXPECT_EQ(m->wave_solver_fields.hs_fwd(4, 2), 0.0f);
        EXPECT_EQ(m->wave_solver_fields.hs_fwd(5, 3), 0.0f);
        EXPECT_GT(m->wave_solver_fields.hs_fwd(6, 4), 0.1f);
        // The set-up's minima reach the case preparation in every call.
        EXPECT_FLOAT_EQ(m->wave_grid.min_depth, -20.0f);
    }
}

TEST(WaveCaseLoop, CoupledCallReadsAWaterLevelFileWrittenAfterTheFirstCall) {
    TempDir dir;
    write_case(kCaseOptions, 6, 4, 10, [](int, int) { return 5.0f; }, {{}, {}});
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(3, 2), 5.0f);
    std::string eta = "cur\n0\n";
    for (int n = 0; n < 24; ++n) eta += "0.5 ";
    write_text_file("eta.in", eta + "\n");
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 2); });
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(3, 2), 5.5f);
}

TEST(WaveCaseLoopDeathTest, NestedInputComputesOneCaseAndEndsNormally) {
    TempDir dir;
    write_case("1 0 0 0 0 1 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1", 6, 4, 10,
               [](int, int) { return 5.0f; }, {{}});
    std::string nest = "3 35 1 0.0\n0.09 0.1 0.11\n";
    for (int r = 1; r <= 2; ++r) {
        nest += std::to_string(r) + " 0.0 0.0 0.1 0.0 0.0 0.0\n";
        for (int n = 0; n < 3 * kBins; ++n) nest += n == kBins + 17 ? "15.0 " : "0.0 ";
        nest += "\n";
    }
    write_text_file("nest.dat", nest);
    auto m = make_wave_model();
    std::string console;
    ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::wave_only, 1), 0, console);
    EXPECT_NE(console.find(" inside time loop, itms = 1\n"), std::string::npos);
    EXPECT_NE(console.find(" \n inside time loop, itms = 2\n \n Press <RETURN> to continue...\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(count_of(read_text_file("wavfld"), "\n 1\n"), 1u);
}

TEST(WaveCaseLoopDeathTest, DepthRowThatNoLongerReadsStopsTheNextCase) {
    TempDir dir;
    write_case(kCaseOptions, 6, 4, 10, [](int, int) { return 5.0f; }, {{}, {}});
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    write_text_file("dep.in", "6 4 10.0\n5 5 5 5 5 5\n5 5 x 5 5 5\n");
    std::string console;
    ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::coupled, 2), 1, console);
    EXPECT_NE(console.find(" ERROR: Cannot read depth row 3: \"x\" is not a real number\n"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("File dep.in"), std::string::npos) << console;
}

TEST(WaveCaseLoop, SecondCoupledCallBuildsTheFirstCallsWindSeaList) {
    TempDir dir;
    Record sea;
    sea.hs = 0;
    sea.wind = 8;
    write_case("2 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1", 8, 5, 10,
               plane_beach(6, 0.05f, 10), {sea, sea});
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const int nf1 = m->wave_bins.nf;
    const float last1 = m->wave_bins.freq(nf1);
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 2); });
    EXPECT_EQ(m->wave_bins.nf, nf1);
    EXPECT_EQ(m->wave_bins.freq(m->wave_bins.nf), last1);
    EXPECT_GT(m->wave_solver_fields.hs_fwd(4, 3), 0.0f);
}

TEST(WaveCaseLoop, CalmCaseClearsTheFieldsOfTheCaseBefore) {
    TempDir dir;
    Record calm;
    calm.hs = 0.01f;
    write_case(kCaseOptions, 6, 4, 10, plane_beach(5, 0.02f, 10), {{}, calm});
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    // What a reflecting case leaves behind.
    m->wave_solver_fields.hs_refl.fill(0.3f);
    m->wave_solver_fields.dir_refl.fill(20.0f);
    m->wave_solver_fields.station_spec.fill(1.0f);
    const std::string console = capture_console([&] { run_wave_model(*m, RunMode::coupled, 2); });
    EXPECT_NE(console.find(" Column 6\n Average wave height =     0.0100\n"), std::string::npos);
    for (int j = 1; j <= 4; ++j) {
        for (int i = 1; i <= 6; ++i) {
            EXPECT_EQ(m->wave_solver_fields.hs_refl(i, j), 0.0f);
            EXPECT_EQ(m->wave_solver_fields.dir_refl(i, j), 0.0f);
            EXPECT_FLOAT_EQ(m->wave_results.wave_height(i, j), 0.01f);
        }
    }
    EXPECT_EQ(m->wave_solver_fields.station_spec(1, 1, 1), 0.0f);
}

}  // namespace
}  // namespace zan

namespace zan {
namespace {

TEST(WaveCaseLoop, NestingPointLineGivesTheWindDirectionInDegrees) {
    // The case preparation turns the wind direction into radians for the solver; the nesting
    // output writes it back in degrees, as the spectrum file gave it.
    TempDir dir;
    Record r;
    r.wind = 5.0f;
    r.wind_dir = 30.0f;
    write_case(std::string(kCaseOptions) + "\n1\n3 2", 6, 4, 10, plane_beach(5, 0.02f, 10), {r});
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const std::string nest = read_text_file("nest.out");
    std::istringstream lines(nest);
    std::string line;
    std::getline(lines, line);  // header
    std::getline(lines, line);  // frequencies
    std::getline(lines, line);  // the point of case 1
    std::istringstream items(line);
    int index = 0;
    float speed = 0, direction = 0;
    items >> index >> speed >> direction;
    EXPECT_EQ(index, 1) << nest;
    EXPECT_NEAR(direction, 30.0f, 0.01f) << nest;
}

}  // namespace
}  // namespace zan

namespace zan {
namespace {

TEST(WaveCaseLoop, BlockedCellsAreDryAndABlockedBoundaryCellWritesNoHeight) {
    // block.dat lists a cell of the boundary column and one inside: the inner one is made land
    // for the march, the boundary one keeps its depth but its height is written as 0.
    TempDir dir;
    write_case(kCaseOptions, 6, 4, 10, plane_beach(5, 0.02f, 10), {Record{}});
    write_text_file("block.dat", "2\n1 2\n3 2\n");
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const WaveResults& r = m->wave_results;
    EXPECT_EQ(m->wave_case.block_on, 1);
    EXPECT_EQ(m->wave_grid.n_blocked, 2);
    EXPECT_EQ(m->wave_grid.depth_work(3, 2), 0.0f);
    EXPECT_GT(m->wave_grid.depth_work(1, 2), 0.0f);
    EXPECT_EQ(r.wave_height(1, 2), 0.0f);
    EXPECT_GT(r.wave_height(1, 3), 0.1f);
    EXPECT_EQ(r.wave_height(3, 2), 0.0f);
}

}  // namespace
}  // namespace zan

namespace zan {
namespace {

// The positional options line: iprp icur ibk irs kout ibnd iwet ibf iark iarkr akap bf ark arkr
// iwvbk nonln igrav isolv ixmdf iproc, swell without friction.
std::string swell_options(int irs, int iark, float ark, int iarkr, float arkr, int isolv,
                          float akap = 1.0f) {
    std::ostringstream s;
    s << "1 0 0 " << irs << " 0 0 0 0 " << iark << " " << iarkr << " " << free_real(akap) << " 0.0 "
      << free_real(ark) << " " << free_real(arkr) << " 0 0 0 " << isolv << " 0 1";
    return s.str();
}

// A grid of one row is a cross-shore transect: the march solves it as the middle row of a grid of
// 21 rows under the same normal swell (nothing changes along the shore), with each column solver,
// the surf zone and the set-up, and merges no step over water shallower than 10 m; seaward of
// the surf zone the heights follow the energy flux. A grid of two rows, whose rows are both edge
// rows, does the same.
TEST(WaveMarch, AOneRowGridIsSolvedAsATransectOfAWiderGrid) {
    struct Case {
        const char* what;
        int isolv, irs, nj;
        float hs, d0;
    };
    const Case cases[] = {
        {"line relaxation, shoaling", 0, 0, 1, 0.5f, 5},
        {"Gauss-Seidel, shoaling", 1, 0, 1, 0.5f, 5},
        {"checked Gauss-Seidel, shoaling", 2, 0, 1, 0.5f, 5},
        {"surf zone with set-up", 0, 2, 1, 1.0f, 4},
        {"deep boundary of 12 m", 0, 0, 1, 0.5f, 12},
        {"two rows, surf zone with set-up", 0, 2, 2, 1.0f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float dx = 10;
        const int ni = static_cast<int>((c.d0 + 0.5f) / (0.01f * dx)) + 1;
        const auto run = [&](int nj) {
            TempDir dir;
            write_case(swell_options(c.irs, 0, 0.5f, 0, 0.3f, c.isolv), ni, nj, dx,
                       plane_beach(c.d0, 0.01f, dx), {Record{c.hs}});
            auto m = make_wave_model();
            capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
            return m;
        };
        const auto transect = run(c.nj), wide = run(21);
        const Array2<float>& h1 = transect->wave_solver_fields.hs_fwd;
        const Array2<float>& hw = wide->wave_solver_fields.hs_fwd;
        const double f = 0.1, flux0 = h1(1, 1) * h1(1, 1) * group_velocity(f, c.d0);
        bool broke = false;
        for (int i = 1; i <= ni; ++i) {
            for (int j = 1; j <= c.nj; ++j) {
                EXPECT_NEAR(h1(i, j), hw(i, 11), 1e-4f + 1e-4f * hw(i, 11)) << "column " << i;
                EXPECT_NEAR(transect->wave_results.wave_setup(i, j),
                            wide->wave_results.wave_setup(i, 11), 1e-4f)
                    << "column " << i;
                EXPECT_EQ(transect->wave_results.break_index(i, j),
                          wide->wave_results.break_index(i, 11))
                    << "column " << i;
            }
            const double h = transect->wave_grid.depth_work(i, 1);
            broke = broke || transect->wave_results.break_index(i, 1) == 1;
            if (!broke && h >= 2) {
                // seaward of the surf zone, where H/h stays below 0.4
                const double expected = std::sqrt(flux0 / group_velocity(f, h));
                if (expected < 0.4 * h) {
                    EXPECT_NEAR(h1(i, 1), expected, 0.015 * expected) << "column " << i;
                }
            }
        }
        EXPECT_GT(h1(ni / 2, 1), 0.9f * c.hs);
        float top = 0;
        for (int i = 1; i <= ni; ++i) top = std::max(top, transect->wave_results.wave_setup(i, 1));
        if (c.irs == 2) {
            EXPECT_GT(top, 0.02f);
        }
    }
}

// Land of each depth across the march, a flat 5 m bottom before it: the last wet column keeps
// the height of the flat bottom (no shoaling in linear theory) and is not a breaking cell.
TEST(WaveMarch, LandAcrossTheMarchLeavesTheLastWetCellAsTheOneBefore) {
    for (float land : {-1.0f, -2.0f, -5.0f}) {
        for (float dx : {10.0f, 20.0f}) {
            SCOPED_TRACE("land " + std::to_string(land) + " m, dx " + std::to_string(dx) + " m");
            TempDir dir;
            write_case(kSwellOptions, 30, 7, dx, [=](int i, int) { return i <= 25 ? 5.0f : land; },
                       {Record{}});
            auto m = make_wave_model();
            capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
            const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
            for (int j = 3; j <= 5; ++j) {
                EXPECT_NEAR(hs(25, j), hs(24, j), 0.02f * hs(24, j)) << "row " << j;
                EXPECT_NEAR(hs(25, j), hs(1, j), 0.02f * hs(1, j)) << "row " << j;
                EXPECT_EQ(m->wave_results.break_index(25, j), 0) << "row " << j;
                EXPECT_EQ(m->wave_results.break_index(24, j), 0) << "row " << j;
            }
        }
    }
}

// A wall of land along the march (rows 11 and 12 from column 2 on; the boundary column is kept
// wet) without reflection: waves travelling along it keep their direction, also in the rows
// beside it.
TEST(WaveMarch, AWallAlongTheMarchLeavesTheWavesTheirDirection) {
    for (float dx : {10.0f, 20.0f}) {
        SCOPED_TRACE(dx);
        TempDir dir;
        write_case(kSwellOptions, 30, 12, dx,
                   [](int i, int j) { return i == 1 || j <= 10 ? 5.0f : -2.0f; }, {Record{}});
        auto m = make_wave_model();
        capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
        for (int i = 2; i <= 30; ++i) {
            for (int j = 8; j <= 10; ++j) {
                EXPECT_NEAR(m->wave_results.wave_dir(i, j), 0.0f, 1.0f) << i << ", " << j;
                EXPECT_EQ(m->wave_results.break_index(i, j), 0) << i << ", " << j;
            }
        }
    }
}

// A full reflector along the march (land in the two top rows, 15 and 16, or the two bottom rows,
// 1 and 2, from column 2 on) under waves at 30 degrees towards it: beside the wall the incident
// and the reflected waves carry the same energy flux, so the height there is sqrt 2 times the
// incident one, with each of the three solvers, on either side of the strip. With diffraction on
// (akap 1) nothing diffuses into the wall.
TEST(WaveMarch, AFullReflectorAlongTheMarchRaisesTheHeightBesideItBySqrtTwo) {
    for (bool top : {true, false}) {
        const int beside = top ? 14 : 3;  // the wet row next to the wall
        for (int isolv : {0}) {
            for (float dx : {10.0f, 20.0f}) {
                for (float akap : {0.0f, 1.0f}) {
                    SCOPED_TRACE(std::string(top ? "top" : "bottom") + " rows, isolv " +
                                 std::to_string(isolv) + ", dx " + std::to_string(dx) + ", akap " +
                                 std::to_string(akap));
                    TempDir dir;
                    write_case(swell_options(0, 1, 1.0f, 0, 0.0f, isolv, akap), 30, 16, dx,
                               [=](int i, int j) {
                                   return i == 1 || (top ? j <= 14 : j >= 3) ? 5.0f : -2.0f;
                               },
                               {Record{0.5f, top ? 30 : -30}});
                    auto m = make_wave_model();
                    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
                    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
                    // from a few cells past the wall's start; the list leaves out the last column
                    for (int i = 8; i <= 29; ++i) {
                        const float want = std::sqrt(2.0f) * hs(1, beside);
                        EXPECT_NEAR(hs(i, beside), want, 0.05f * want) << "column " << i;
                    }
                }
            }
        }
    }
}

// A full backward reflector (land from column 51 on) on a flat 5 m bottom without wind: the
// reflected waves travel back to the boundary as the incident ones came, losing no more.
TEST(WaveMarch, ReflectedWavesWithoutWindReachTheBoundaryWithTheIncidentHeight) {
    for (float freq : {0.125f, 0.1f}) {
        for (float dx : {10.0f, 20.0f}) {
            SCOPED_TRACE("T " + std::to_string(1 / freq) + " s, dx " + std::to_string(dx));
            TempDir dir;
            const int wet = static_cast<int>(500 / dx);
            write_case(
                swell_options(0, 0, 0.0f, 1, 1.0f, 0), wet + 2, 7, dx,
                [=](int i, int) { return i <= wet ? 5.0f : -1.0f; }, {Record{}}, freq);
            auto m = make_wave_model();
            capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
            const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
            const Array2<float>& hr = m->wave_solver_fields.hs_refl;
            for (int j = 3; j <= 5; ++j) {
                EXPECT_NEAR(hr(1, j), hs(wet, j), 0.02f * hs(wet, j)) << "row " << j;
                EXPECT_NEAR(hr(1, j), hs(1, j), 0.02f * hs(1, j)) << "row " << j;
            }
        }
    }
}

// A 1 m swell breaking on a 1:50 beach, with each run-up option: every wet cell shoreward of the
// row's highest wave whose height is at least 0.6 of its depth, and every cell whose height is
// held at the depth limit 0.64 h, is a breaking cell; seaward of the highest wave none is, and
// there the heights follow linear shoaling until the breaking sink sets in.
TEST(WaveMarch, EverySurfZoneCellIsFlaggedWithEachRunUpOption) {
    for (int irs : {0, 1, 2}) {
        SCOPED_TRACE("irs " + std::to_string(irs));
        SurfCase s("1 0 0 " + std::to_string(irs) + " 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1");
        const Model& m = *s.m;
        const Array2<float>& hs = m.wave_solver_fields.hs_fwd;
        const Array2<int>& brk = m.wave_results.break_index;
        const int j = 3;
        int i_peak = 1;
        for (int i = 1; i <= m.wave_grid.ni_work; ++i)
            if (hs(i, j) > hs(i_peak, j)) i_peak = i;
        const double f = m.wave_bins.freq(m.wave_case.peak_bin);
        const double flux0 = hs(1, j) * hs(1, j) * group_velocity(f, s.depth(1, j));
        int n_surf = 0;
        for (int i = 1; i <= m.wave_grid.ni_work; ++i) {
            const float h = s.depth(i, j);
            if (h < 0.01f) continue;
            if (i < i_peak) {
                EXPECT_EQ(brk(i, j), 0) << "seaward column " << i;
                if (hs(i, j) < 0.5f * h) {
                    const double linear = std::sqrt(flux0 / group_velocity(f, h));
                    EXPECT_NEAR(hs(i, j), linear, 0.03 * linear) << "column " << i;
                }
            } else if ((i > i_peak && hs(i, j) >= 0.6f * h) || hs(i, j) >= 0.9999f * 0.64f * h) {
                EXPECT_EQ(brk(i, j), 1) << "surf column " << i << " H/h " << hs(i, j) / h;
                ++n_surf;
            }
        }
        EXPECT_GE(n_surf, 10);
    }
}

TEST(WaveCaseLoop, BlockedCellIsDriedAfterTheDepthDerivedFields) {
    // One blocked interior cell on a flat 3 m grid: the corner depths, the column minimum and
    // the column flags are those of the flat grid; only the cell itself is dry and out of the
    // computation.
    TempDir dir;
    write_case(kCaseOptions, 8, 6, 10, [](int, int) { return 3.0f; }, {Record{}});
    write_text_file("block.dat", "1\n4 3\n");
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const WaveGrid& g = m->wave_grid;
    EXPECT_EQ(g.depth_work(4, 3), 0.0f);
    EXPECT_EQ(m->wave_solver_fields.icell(4, 3), -1);
    for (int i : {4, 5})
        for (int j : {3, 4}) EXPECT_FLOAT_EQ(g.depth_node(i, j), 3.0f) << i << "," << j;
    EXPECT_FLOAT_EQ(m->wave_column.col_min_depth(4), 3.0f);
    for (int c = 1; c <= 8; ++c) {
        EXPECT_EQ(g.col_2d_flag(c), 0) << c;
        EXPECT_EQ(g.col_2d_flag3(c), 0) << c;
    }
}

}  // namespace
}  // namespace zan

namespace zan {
namespace {

// A multi-point spectrum file (azimuth 0 grid at the origin): one record whose points lie on
// column 1 at y = ys[p] with heights hs[p], energy at 0.1 Hz in the bin along the x axis.
std::string multi_point_file(const std::vector<float>& ys, const std::vector<float>& hs,
                             const std::vector<float>& winds) {
    std::ostringstream s;
    s << "3 " << kBins << " " << ys.size() << " 0.0\n0.09 0.1 0.11\n";
    const double dtheta = 5.0 * 3.14159265358979 / 180.0;
    for (size_t p = 0; p < ys.size(); ++p) {
        s << "1 " << free_real(winds[p]) << " 0.0 0.1 0.0 0.0 " << free_real(ys[p]) << " "
          << free_real(hs[p]) << "\n";
        const double density = (hs[p] / 4.0) * (hs[p] / 4.0) / (dtheta * 0.01);
        for (int f = 1; f <= 3; ++f) {
            for (int b = 1; b <= kBins; ++b)
                s << (f == 2 && b == 18 ? free_real(static_cast<float>(density)) : "0.0") << " ";
            s << "\n";
        }
    }
    return s.str();
}

TEST(WaveCaseLoop, MultiPointBoundaryKeepsItsRowsWithoutWind) {
    // Three boundary points of 1, 2 and 3 m at rows 1, 5 and 9 of a flat grid, no wind, iprp 1
    // (a further point's wind is not taken): the rows keep their own heights, no row is copied.
    TempDir dir;
    write_case("1 0 0 0 0 1 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1", 6, 9, 10,
               [](int, int) { return 10.0f; }, {});
    write_text_file("spec.in", multi_point_file({0, 40, 80}, {1, 2, 3}, {0, 8, 0}));
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    EXPECT_EQ(m->wave_case.wind_speed, 0.0f);
    const WaveResults& r = m->wave_results;
    for (int i : {1, 3}) {
        SCOPED_TRACE(i);
        EXPECT_LT(r.wave_height(i, 1), r.wave_height(i, 5) - 0.2f);
        EXPECT_LT(r.wave_height(i, 5), r.wave_height(i, 9) - 0.2f);
    }
}

TEST(WaveCaseLoop, CalmRecordKeepsTheLandDry) {
    // A calm record on a beach whose land starts at column 6, with set-up output: the land gets
    // no wave and its water level is the tide, not the land's elevation.
    TempDir dir;
    Record calm;
    calm.hs = 0.01f;
    calm.tide = 0.2f;
    write_case("1 0 0 2 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1", 8, 4, 10,
               plane_beach(4.0f, 0.1f, 10), {calm});
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const WaveResults& r = m->wave_results;
    for (int j = 1; j <= 4; ++j) {
        for (int i = 1; i <= 8; ++i) {
            SCOPED_TRACE(::testing::Message() << i << "," << j);
            const bool wet = m->wave_grid.depth_in(i, j) + 0.2f > 0;
            EXPECT_FLOAT_EQ(r.wave_height(i, j), wet ? 0.01f : 0.0f);
            if (!wet) {
                EXPECT_FLOAT_EQ(r.wave_setup(i, j), 0.2f);
                EXPECT_FLOAT_EQ(r.max_water_level(i, j), 0.2f);
            }
        }
    }
}

}  // namespace
}  // namespace zan

namespace zan {
namespace {

// The point lines and spectra of nest.out: per point the wind direction and the input bin
// holding the most energy (0 when the spectrum is empty).
struct NestPoint {
    float wind_dir = 0;
    int strongest_bin = 0;
};

NestPoint read_nest_point(const std::string& text) {
    std::istringstream in(text);
    int nf = 0, nd = 0, nout = 0;
    float azimuth = 0;
    in >> nf >> nd >> nout >> azimuth;
    for (int k = 0; k < nf; ++k) {
        float f = 0;
        in >> f;
    }
    NestPoint p;
    int index = 0;
    float speed = 0, inv_period = 0, tide = 0, x = 0, y = 0, h = 0;
    in >> index >> speed >> p.wind_dir >> inv_period >> tide >> x >> y >> h;
    float largest = 0;
    for (int f = 1; f <= nf; ++f) {
        for (int b = 1; b <= nd; ++b) {
            float v = 0;
            in >> v;
            if (v > largest) largest = v, p.strongest_bin = b;
        }
    }
    return p;
}

TEST(WaveCaseLoop, NestingOutputIsInTheInputFrameWhateverTheCorner) {
    // A 2 m swell on a flat grid with a light wind from each quadrant: the corner turns the grid
    // by 0, 1, 3 or 2 quarters, and nest.out gives the wind direction of the record and the swell
    // in its own input bin. After a half turn the waves travel against the input x axis, which
    // the input bins do not hold.
    struct Case {
        float wind_dir;
        int swell_deg;
        int imod;
        int bin;  // expected strongest input bin (0: none)
    };
    const Case cases[] = {{20, 30, 0, 24}, {100, 30, 1, 24}, {-100, -30, 3, 12}, {180, 30, 2, 0}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.wind_dir);
        TempDir dir;
        Record r;
        r.hs = 2.0f;
        r.dir_deg = t.swell_deg;
        r.wind = 3.0f;
        r.wind_dir = t.wind_dir;
        write_case("2 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n1\n4 4", 8, 8, 10,
                   [](int, int) { return 10.0f; }, {r});
        auto m = make_wave_model();
        capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
        EXPECT_EQ(m->wave_case.imod, t.imod);
        const NestPoint p = read_nest_point(read_text_file("nest.out"));
        EXPECT_NEAR(std::fabs(p.wind_dir), std::fabs(t.wind_dir), 0.02f);
        EXPECT_EQ(p.strongest_bin, t.bin);
    }
}

// One land cell at column 30 of a flat 25 m bed (swell 1 m, 6 s, normal to the grid): a row that
// stays open beside it, between the land and the grid's side, is a strip of its own. In linear
// theory nothing changes the waves of an open row on a flat bed, so it keeps the height of the
// column before the land there, the field behind the land is refilled from the open rows without
// creating energy (on a grid of two rows the open row shares its waves with the row behind the
// land, as the outer rows of four beside a block of two: 0.63 m each from column 40 on, 0.395 of
// the energy that came in), and the rows on either side of land in the middle row of three are
// alike.
TEST(WaveMarch, AnOpenRowBesideLandAtTheGridsSideIsSolved) {
    struct Case {
        const char* what;
        int nj, land_row;
        std::vector<int> open_rows;  // rows of column 30 that keep their water
    };
    const Case cases[] = {
        {"two rows, land in row 2", 2, 2, {1}},
        {"two rows, land in row 1", 2, 1, {2}},
        {"three rows, land in the middle row", 3, 2, {1, 3}},
        {"21 rows, land in row 2", 21, 2, {1, 3}},
        {"21 rows, land in row 20", 21, 20, {19, 21}},
    };
    const float freq = 1.0f / 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_case(
            kSwellOptions, 60, c.nj, 10,
            [&](int i, int j) { return i == 30 && j == c.land_row ? -1.0f : 25.0f; },
            {Record{1.0f}}, freq);
        auto m = make_wave_model();
        capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
        const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
        const float h0 = hs(29, c.open_rows[0]);
        ASSERT_GT(h0, 0.95f);
        for (int j : c.open_rows) EXPECT_NEAR(hs(30, j), h0, 0.01f * h0) << "row " << j;
        if (c.nj == 2) {  // the lee filled from the open row
            for (int i = 40; i <= 60; ++i)
                EXPECT_NEAR(hs(i, 1), hs(i, 2), 0.03f * hs(i, 1)) << "column " << i;
        }
        if (c.nj == 3) {  // alike to single-precision rounding of the mirrored bins' sums
            EXPECT_NEAR(hs(31, 1), hs(31, 3), 1e-5f);
        }
        // Behind the land: every row holds waves, and no more energy than came in.
        for (int i : {31, 40, 60}) {
            double energy = 0, energy_in = 0;
            for (int j = 1; j <= c.nj; ++j) {
                EXPECT_GT(hs(i, j), 0.3f) << "row " << j << ", column " << i;
                energy += hs(i, j) * hs(i, j);
                energy_in += hs(1, j) * hs(1, j);
            }
            EXPECT_LE(energy, 1.01 * energy_in) << "column " << i;
            EXPECT_GT(energy, 0.38 * energy_in) << "column " << i;
        }
    }

    // A spread sea (one frequency, cos^4 and cos^20 about the march direction) loses to the land
    // the part of its energy that travels towards it. An open row beside land at the grid's side
    // has land beyond one end and the grid's side beyond the other, which is closed as at every
    // side row, whatever the strip's width: at the land it loses what a row beside land inside
    // the grid loses (the reference: row 10 beside land in row 11 of 21 rows), within 1 %. Land
    // in row 1 and in row 2 of two rows give mirror fields, as do the side rows of three (to
    // 1e-4 m: the bins' single-precision sines and sums are not exactly mirrored).
    const auto run_spread = [&](int nj, int land_row, int spread) {
        TempDir dir;
        write_case(
            kSwellOptions, 60, nj, 10,
            [&](int i, int j) { return i == 30 && j == land_row ? -1.0f : 25.0f; }, {Record{1.0f}},
            freq);
        write_text_file("spec.in", spread_sea_record(1.0f, freq, {freq - 0.01, freq, freq + 0.01},
                                                     {0, 1, 0}, {0.01, 0.01, 0.01}, spread));
        auto m = make_wave_model();
        capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
        return m;
    };
    for (int spread : {4, 20}) {
        SCOPED_TRACE("cos^" + std::to_string(spread));
        const float ref = run_spread(21, 11, spread)->wave_solver_fields.hs_fwd(30, 10);
        ASSERT_LT(ref, 0.99f);
        ASSERT_GT(ref, 0.9f);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const auto m = run_spread(c.nj, c.land_row, spread);
            const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
            for (int j : c.open_rows) {
                if (j == 1 || j == c.nj) {
                    EXPECT_NEAR(hs(30, j), ref, 0.01f * ref) << "row " << j;
                }
            }
            if (c.nj == 3) {
                for (int i = 1; i <= 60; ++i)
                    EXPECT_NEAR(hs(i, 1), hs(i, 3), 1e-4f) << "column " << i;
            }
        }
        const auto low = run_spread(2, 1, spread), high = run_spread(2, 2, spread);
        for (int i = 1; i <= 60; ++i) {
            for (int j : {1, 2}) {
                EXPECT_NEAR(low->wave_solver_fields.hs_fwd(i, j),
                            high->wave_solver_fields.hs_fwd(i, 3 - j), 1e-4f)
                    << "column " << i << ", row " << j;
            }
        }
    }
}

// A shoal 1 m deep in one row at column 30 of a flat 25 m bed (swell 1 m, 6 s): the march does not
// step over it, whichever row of a grid of two rows holds it; the waves break on it and are lower
// behind it, as on the same shoal in the middle row of a grid of three rows.
TEST(WaveMarch, AShoalInEitherRowOfTwoIsSolvedAsInTheMiddleRowOfThree) {
    const float freq = 1.0f / 6;
    const auto run = [&](int nj, int row) {
        TempDir dir;
        write_case(
            kSwellOptions, 60, nj, 10,
            [=](int i, int j) { return i == 30 && j == row ? 1.0f : 25.0f; }, {Record{1.0f}}, freq);
        auto m = make_wave_model();
        capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
        return m;
    };
    const auto three = run(3, 2);
    const float at_shoal = three->wave_solver_fields.hs_fwd(30, 2);
    ASSERT_EQ(three->wave_results.break_index(30, 2), 1);
    ASSERT_LT(at_shoal, 0.8f);
    for (int row : {1, 2}) {
        SCOPED_TRACE("shoal in row " + std::to_string(row) + " of two");
        const auto two = run(2, row);
        const Array2<float>& hs = two->wave_solver_fields.hs_fwd;
        EXPECT_EQ(two->wave_results.break_index(30, row), 1);
        EXPECT_NEAR(hs(30, row), at_shoal, 0.01f * at_shoal);
        EXPECT_LT(hs(31, row), 0.8f * hs(1, row));
        EXPECT_LT(hs(32, row), 0.85f * hs(1, row));
    }
}

// Swell options with bottom friction option ibf and coefficient bf.
std::string friction_options(int ibf, float bf) {
    std::ostringstream s;
    s << "1 0 0 0 0 0 0 " << ibf << " 0 0 1.0 " << free_real(bf) << " 0.5 0.3 0 0 0 0 0 1";
    return s.str();
}

// A flat shelf 5 m deep and 20 km long under a normal swell of 1.5 m (0.1 Hz; H/h = 0.3, far from
// breaking). Without bottom friction (ibf 0) nothing in the energy balance takes energy on a flat
// bed: the height stays that of the boundary column over the whole shelf, on cells of 100 and
// 200 m. With a friction coefficient (ibf 1) the height at 20 km falls as the coefficient rises,
// through the bf x Hs = 0.05 that marks a large coefficient.
TEST(WaveMarch, AFlatShelfKeepsItsHeightWithoutFrictionAndFrictionOnlyLowersIt) {
    const auto run = [](float dx, int ibf, float bf) {
        TempDir dir;
        const int ni = static_cast<int>(20000 / dx) + 1;
        write_case(friction_options(ibf, bf), ni, 3, dx, [](int, int) { return 5.0f; },
                   {Record{1.5f}});
        auto m = make_wave_model();
        capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
        std::vector<float> hs(static_cast<size_t>(ni));
        for (int i = 1; i <= ni; ++i)
            hs[static_cast<size_t>(i - 1)] = m->wave_solver_fields.hs_fwd(i, 2);
        return hs;
    };
    for (float dx : {100.0f, 200.0f}) {
        SCOPED_TRACE("cells of " + std::to_string(dx) + " m");
        const std::vector<float> hs = run(dx, 0, 0.0f);
        ASSERT_GT(hs[0], 1.4f);
        for (size_t i = 1; i < hs.size(); ++i)
            EXPECT_NEAR(hs[i], hs[0], 0.002f * hs[0]) << "column " << i + 1;
    }
    float before = run(100, 0, 0.0f).back();
    for (float bf : {0.005f, 0.01f, 0.02f, 0.033f, 0.034f, 0.05f, 0.1f}) {
        SCOPED_TRACE("bf " + std::to_string(bf));
        const float at_20km = run(100, 1, bf).back();
        EXPECT_LT(at_20km, before);
        before = at_20km;
    }
}

// A constant friction coefficient keeps the meaning its option gives it in every record: the 1 m
// record of a shelf with bf 0.03 (ibf 1) gives the same field whether it runs first or after a
// 2 m record (whose bf x Hs = 0.06 is large for a friction coefficient). The large value is
// warned of once in the run, on the console and in the run log, naming bf, the record and ibf 3.
TEST(WaveCaseLoop, ARecordGivesTheSameFrictionFieldWhateverRecordsCameBefore) {
    const auto run = [](const std::vector<Record>& records, std::string& console) {
        TempDir dir;
        write_case(
            friction_options(1, 0.03f), 101, 3, 100, [](int, int) { return 5.0f; }, records);
        auto m = make_wave_model();
        for (int k = 1; k <= static_cast<int>(records.size()); ++k)
            console += capture_console([&] { run_wave_model(*m, RunMode::coupled, k); });
        console += read_text_file("ZAN_DIAG.TXT");
        EXPECT_EQ(m->wave_options.ibf, 1);
        return m;
    };
    std::string alone_console, after_console, twice_console;
    const auto alone = run({Record{1.0f}}, alone_console);
    const auto after = run({Record{2.0f}, Record{1.0f}}, after_console);
    for (int i = 1; i <= 101; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(after->wave_solver_fields.hs_fwd(i, j),
                      alone->wave_solver_fields.hs_fwd(i, j))
                << "column " << i << ", row " << j;
    EXPECT_LT(alone->wave_solver_fields.hs_fwd(101, 2), 0.5f);
    EXPECT_EQ(alone_console.find("WARNING"), std::string::npos) << alone_console;
    run({Record{2.0f}, Record{2.0f}, Record{1.0f}}, twice_console);
    const std::string warning =
        "WARNING: Options file: bf = 0.03 with ibf 1 under the input height";
    size_t at = twice_console.find(warning);
    ASSERT_NE(at, std::string::npos) << twice_console;
    const std::string line = twice_console.substr(at, twice_console.find('\n', at) - at);
    EXPECT_NE(line.find("of record 1"), std::string::npos) << line;
    EXPECT_NE(twice_console.find("A Manning's n is given with ibf 3"), std::string::npos);
    at = twice_console.find(warning, at + 1);  // the run log's copy
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(twice_console.find(warning, at + 1), std::string::npos) << "told more than once";
}

// Incident waves that cannot enter the grid are warned of: a record with incident waves whose
// boundary column, on the input side its corner gives, is land at the record's water level. A
// closed basin under a wind-only or a calm record, a quay along column 1 that the wind's turn
// leaves behind, and land that the record's tide floods give no warning; each closed side is told
// once, when a record first meets it (a later record whose wind turns the grid to another closed
// side is told of that one too), and not again.
TEST(WaveCaseLoop, IncidentWavesThatCannotEnterAreWarnedOfAndNothingElse) {
    const auto basin = [](int i, int j) {
        return i == 1 || i == 20 || j == 1 || j == 12 ? -1.0f : 7.0f;
    };
    const auto quay = [](int i, int) { return i == 1 ? -1.0f : 7.0f; };
    const auto low_quay = [](int i, int) { return i == 1 ? -0.5f : 7.0f; };
    const auto south_shore = [](int i, int j) { return j == 1 && i > 1 ? -1.0f : 7.0f; };
    Record wind_only{0.0f, 0, 10, 30}, calm{0.0f}, swell{0.5f};
    Record swell_wind_180{0.5f, 0, 10, 180}, swell_wind_100{0.5f, 40, 10, 100};
    Record swell_high_tide{0.5f, 0, 0, 0, 1.0f};
    struct Case {
        const char* what;
        std::function<float(int, int)> depth;
        std::vector<Record> records;
        const char* side;  // named in the warning; nullptr: no warning
        // named in the warning of record 2, a side the wind turns to (each side is told once)
        const char* side_2 = nullptr;
    };
    const Case cases[] = {
        {"closed basin, wind only", basin, {wind_only}, nullptr},
        {"closed basin, calm", basin, {calm}, nullptr},
        {"closed basin, swell in two records", basin, {swell, swell}, "(input column 1)"},
        {"quay along column 1, the wind turns the grid about", quay, {swell_wind_180}, nullptr},
        {"quay along column 1, the wind turns the grid to row 1", quay, {swell_wind_100}, nullptr},
        {"shore along row 1, the wind turns the grid to it",
         south_shore,
         {swell_wind_100},
         "(input row 1)"},
        {"quay along column 1 under the record's tide", low_quay, {swell_high_tide}, nullptr},
        {"quay along column 1, swell", quay, {swell}, "(input column 1)"},
        {"closed basin, swell, then the wind turns the grid to row 1",
         basin,
         {swell, swell_wind_100, swell},
         "(input column 1)",
         "(input row 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_case("2 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1", 20, 12, 10, c.depth,
                   c.records);
        auto m = make_wave_model();
        std::string console;
        for (int k = 1; k <= static_cast<int>(c.records.size()); ++k)
            console += capture_console([&] { run_wave_model(*m, RunMode::coupled, k); });
        const std::string log = read_text_file("ZAN_DIAG.TXT");
        const std::string warning = "cells of the boundary column";
        EXPECT_EQ(console.find("Depths are positive"), std::string::npos);
        if (!c.side) {
            EXPECT_EQ(console.find(warning), std::string::npos) << console;
            EXPECT_EQ(log.find(warning), std::string::npos) << log;
            continue;
        }
        for (const std::string& text : {console, log}) {
            const size_t at = text.find("WARNING: Record 1: ");
            ASSERT_NE(at, std::string::npos) << text;
            const std::string line = text.substr(at, text.find('\n', at) - at);
            EXPECT_NE(line.find(warning + " " + c.side + " are land"), std::string::npos) << line;
            EXPECT_NE(text.find("The incident waves (", at), std::string::npos);
            EXPECT_NE(text.find("m) cannot enter the grid there", at), std::string::npos);
            const size_t next = text.find(warning, at + line.size());
            if (!c.side_2) {
                EXPECT_EQ(next, std::string::npos) << "told twice";
                continue;
            }
            const size_t at_2 = text.find("WARNING: Record 2: ");
            ASSERT_NE(at_2, std::string::npos) << text;
            const std::string line_2 = text.substr(at_2, text.find('\n', at_2) - at_2);
            EXPECT_NE(line_2.find(warning + " " + c.side_2 + " are land"), std::string::npos)
                << line_2;
            EXPECT_EQ(text.find(warning, at_2 + line_2.size()), std::string::npos) << "told twice";
        }
    }
}

}  // namespace
}  // namespace zan
