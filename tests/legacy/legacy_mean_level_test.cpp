// The mean boundary level a coupled legacy case hands to the wave model: the water-level file's
// series and 13-parameter tides at the time asked for, ramped; strings of per-cell blocks are not
// counted, and the per-step boundary values do not move.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coupling/coupling_services.h"
#include "flow/legacy_boundary_values.h"
#include "legacy_case.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

// The pair of cells with the grid frame a coupled case needs.
void copy_pair() {
    for (const char* ext : {"bnd", "flp", "riv", "wse"}) testing::copy_fixture("pair", ext, "pair");
    testing::copy_fixture("pair_frame", "geo", "pair");
}

// The pair's tide: P1 = 0.5 m, P2 = 1 m of period 12 h and phase 0, the other amplitudes 0.
double pair_tide(double time) {
    return 0.5 + std::cos(time / 120.0 * 0.01745328);
}

float mean_at(Model& m, float t) {
    float level = -99.0f;
    compute_mean_boundary_level(m, t, level);
    return level;
}

TEST(LegacyMeanLevel, TideOfThirteenParametersRamped) {
    testing::TempDir dir;
    copy_pair();
    Model m;
    testing::read_case(m, "pair\n", RunMode::coupled);
    struct Case {
        float t;
        int ntime, nramp;
        double mean;
    };
    const Case cases[] = {
        {0.0f, 5, 0, 1.5},                          // crest at the start
        {10800.0f, 5, 0, 0.5 + 1.127e-6},           // a quarter period: 90 * 0.01745328 rad
        {5400.0f, 5, 0, pair_tide(5400.0)},         // an eighth: 0.5 + cos 45 degrees
        {5400.0f, 0, 3, 0.25 * pair_tide(5400.0)},  // the first step of a ramp of 3 steps
        {-3600.0f, 9, 9, pair_tide(-3600.0)},       // before the start, the ramp just over
        {86400.0f, 9, 9, pair_tide(86400.0)},       // 720 degrees: the crest again
    };
    for (const Case& c : cases) {
        m.clock.ntime = c.ntime;
        m.clock.nramp = c.nramp;
        EXPECT_NEAR(mean_at(m, c.t), c.mean, 1e-6) << c.t << " s, step " << c.ntime;
    }
    EXPECT_FLOAT_EQ(m.clock.ramp, 1.0f);
}

// Water-level strings on the west face of cell 1, the north face of cell 1 and the north and east
// faces of cell 2.
const std::string kThreeLevelStrings =
    "    0\n\n    0\n\n    3\n     1\n     2\n     4\n       1   4\n       1   1\n       2   1\n"
    "       2   2\n\n    0\n";
// A series of 0.2 m at 0 h and 0.6 m at 2 h, the pair's tide, and blocks of 1.5 m at 0 and 1 h
// and 2.5 m at 3 h.
const std::string kThreeKinds =
    "3\n15\nstring 1\n1\n2  1\n0.0  0.2\n2.0  0.6\nstring 2\n2\n13  2\n0.5\n1.0\n12.0\n0.0\n0.0\n"
    "12.0\n0.0\n0.0\n12.0\n0.0\n0.0\n12.0\n0.0\nstring 3\n3\n0  3\n99.0\n0.0\n1.5 0 0\n1.5 0 0\n"
    "1.0\n1.5 0 0\n1.5 0 0\n3.0\n2.5 0 0\n2.5 0 0\n";
// One string of blocks alone, on the two faces of cell 2.
const std::string kOneBlockString =
    "    0\n\n    0\n\n    1\n     2\n       2   1\n       2   2\n\n    0\n";
const std::string kBlocksOnly = "1\n0\nstring 1\n1\n0  3\n99.0\n0.0\n1.5 0 0\n1.5 0 0\n";

TEST(LegacyMeanLevel, SeriesAndTideAveragedAndBlocksLeftOut) {
    struct Case {
        const std::string* bnd;
        const std::string* wse;
        float t;
        double mean;
    };
    const Case cases[] = {
        {&kThreeLevelStrings, &kThreeKinds, 3600.0f, (0.4 + pair_tide(3600.0)) / 2},
        {&kThreeLevelStrings, &kThreeKinds, 0.0f, (0.2 + 1.5) / 2},
        {&kThreeLevelStrings, &kThreeKinds, 9000.0f, (0.6 + pair_tide(9000.0)) / 2},
        {&kOneBlockString, &kBlocksOnly, 3600.0f, 0.0},  // no string with a level of its own
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        copy_pair();
        testing::write_case_file("pair", "bnd", *c.bnd);
        testing::write_case_file("pair", "wse", *c.wse);
        Model m;
        testing::read_case(m, "pair\n", RunMode::coupled);
        m.clock.ntime = 2;
        m.clock.nramp = 1;
        EXPECT_NEAR(mean_at(m, c.t), c.mean, 1e-6) << c.t;
    }
}

TEST(LegacyMeanLevel, PerStepBoundaryValuesDoNotMove) {
    // Two runs of the same case step through the same times; one asks for the mean level at later
    // times between the steps, as the steering step does.
    testing::TempDir dir;
    copy_pair();
    testing::write_case_file("pair", "bnd", kThreeLevelStrings);
    testing::write_case_file("pair", "wse", kThreeKinds);
    Model plain;
    Model asked;
    testing::read_case(plain, "pair\n", RunMode::coupled);
    testing::read_case(asked, "pair\n", RunMode::coupled);
    for (const float time : {600.0f, 4200.0f, 9000.0f}) {
        plain.clock.time = time;
        asked.clock.time = time;
        mean_at(asked, time + 3600.0f);
        update_wse_boundaries_case(plain);
        update_wse_boundaries_case(asked);
        mean_at(asked, time + 7200.0f);
        const BoundarySeries& p = plain.bnd_series;
        const BoundarySeries& a = asked.bnd_series;
        for (int k = 1; k <= 2; ++k) EXPECT_EQ(a.wse_eta(k), p.wse_eta(k)) << time;
        for (int e = 3; e <= 4; ++e) EXPECT_EQ(a.wsecell_eta(e), p.wsecell_eta(e)) << time;
        EXPECT_EQ(a.wsecell_told, p.wsecell_told) << time;
        EXPECT_EQ(a.wsecell_tnew, p.wsecell_tnew) << time;
    }
    // Blocks at 1 and 3 h: 1.5 m and 2.5 m, so 2.25 m at 2.5 h.
    EXPECT_NEAR(asked.bnd_series.wsecell_eta(3), 2.25f, 1e-6f);
}

}  // namespace
}  // namespace zan
