// Legacy boundary series at the current time (river discharge of the whole string, level series,
// 13-parameter tide, per-entry blocks read forward) and the station wind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow/flow_startup.h"
#include "flow/legacy_boundary_values.h"
#include "flow/pressure_correction.h"
#include "flow/station_wind.h"
#include "flow/velocity_boundaries.h"
#include "legacy_case.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::copy_fixture;

// Copies all five pair fixtures under the stem pair.
void copy_pair() {
    for (const char* ext : {"geo", "bnd", "flp", "riv", "wse"}) copy_fixture("pair", ext, "pair");
}

// The discharge of each string is read at the current time, with no ramp applied. String 2 holds 5
// m3/s throughout.
TEST(LegacySeries, RiverDischargeIsTheWholeStringsWithoutRamp) {
    testing::TempDir dir;
    copy_pair();
    Model model;
    testing::read_case(model, "pair\n");
    model.clock.ramp = 0.5f;  // the legacy values carry no ramp
    // The times are deliberately out of order, so each call must read the series at the time asked
    // rather than step forward. At -60 s, before the first record, the first value of 10 m3/s
    // holds.
    const float at[][2] = {
        {5400.0f, 30.0f}, {0.0f, 10.0f}, {9000.0f, 40.0f}, {3600.0f, 20.0f}, {-60.0f, 10.0f}};
    for (const auto& c : at) {
        model.clock.time = c[0];
        interpolate_river_discharge_case(model);
        EXPECT_FLOAT_EQ(model.bnd_series.riv_q(1), c[1]) << c[0];
        EXPECT_FLOAT_EQ(model.bnd_series.riv_q(2), 5.0f) << c[0];
    }
}

TEST(LegacySeries, TideOfThirteenParameters) {
    testing::TempDir dir;
    copy_pair();
    Model model;
    testing::read_case(model, "pair\n");
    model.clock.time = 0.0f;
    update_wse_boundaries_case(model);
    // At the start the tide is at its crest: P1 + P2 = 0.5 + 1.0 = 1.5 m.
    EXPECT_FLOAT_EQ(model.bnd_series.wse_eta(1), 1.5f);
    model.clock.time = 10800.0f;  // a quarter of the 12-hour period
    update_wse_boundaries_case(model);
    // cos 90 degrees is only about 1e-6 here, because the degree factor in the tide is not exactly
    // pi/180. That is why the check uses a tolerance.
    EXPECT_NEAR(model.bnd_series.wse_eta(1), 0.5f, 1e-5f);
}

// Two water-level strings: the west face of cell 1 with a level series, and the north and east
// faces of cell 2 with blocks of levels and velocities at 1, 2 and 4 hours.
const std::string kTwoLevelStrings =
    "    0\n\n    0\n\n    2\n     1\n     3\n       1   4\n       2   1\n       2   2\n\n    0\n";
// Two strings follow. String 1 is a one-point series of 0.1 m. String 2 is a block section: 99.0,
// then blocks at 1, 2 and 4 hours, each giving level, u and v for entry 2 and then for entry 3.
const std::string kBlocks =
    "2\n1\nstring 1\n1\n1  1\n0.0  0.1\nstring 2\n2\n0  3\n99.0\n1.0\n0.3 0.0 0.0\n0.3 1.0 -1.0\n"
    "2.0\n0.5 0.2 0.0\n0.7 2.0 -1.0\n4.0\n1.5 0.0 0.4\n0.7 0.0 0.0\n";

// Reads the two-string case with its blocks (in the working directory).
void read_block_case(Model& model) {
    copy_pair();
    testing::write_case_file("pair", "bnd", kTwoLevelStrings);
    testing::write_case_file("pair", "wse", kBlocks);
    testing::read_case(model, "pair\n");
}

TEST(LegacySeries, CellBlocksAreReadForwardInterpolatedAndHeld) {
    testing::TempDir dir;
    Model model;
    read_block_case(model);
    BoundarySeries& s = model.bnd_series;
    // The 99.0 heading the block section is stored as wsecell_tbound.
    EXPECT_FLOAT_EQ(s.wsecell_tbound, 99.0f);
    struct At {
        float time;
        float eta2, u3, v3;  // entry 2 level, entry 3 velocities
    };
    // A worked example at 5400 s, halfway between 1 and 2 h: eta2 = (0.3 + 0.5) / 2 = 0.4 and u3 =
    // (1.0 + 2.0) / 2 = 1.5. At 3 h: eta2 = (0.5 + 1.5) / 2 = 1.0, u3 = (2.0 + 0.0) / 2 = 1.0 and
    // v3 = (-1.0 + 0.0) / 2 = -0.5.
    const At at[] = {
        {0.0f, 0.3f, 1.0f, -1.0f},      // before the first block: the first block
        {5400.0f, 0.4f, 1.5f, -1.0f},   // halfway between the blocks at 1 and 2 hours
        {10800.0f, 1.0f, 1.0f, -0.5f},  // halfway between the blocks at 2 and 4 hours
        {14400.0f, 1.5f, 0.0f, 0.0f},   // at the last block
        {36000.0f, 1.5f, 0.0f, 0.0f},   // after it the last block holds
    };
    for (const At& a : at) {
        model.clock.time = a.time;
        update_wse_boundaries_case(model);
        EXPECT_FLOAT_EQ(s.wse_eta(1), 0.1f) << a.time;
        EXPECT_NEAR(s.wsecell_eta(2), a.eta2, 1e-6f) << a.time;
        EXPECT_NEAR(s.wsecell_u(3), a.u3, 1e-6f) << a.time;
        EXPECT_NEAR(s.wsecell_v(3), a.v3, 1e-6f) << a.time;
    }
}

TEST(LegacySeries, BlockLevelIsHeldAtItsCellsGhosts) {
    testing::TempDir dir;
    Model model;
    read_block_case(model);
    prepare_flow_state(model);
    model.clock.time = 0.0f;
    update_wse_boundaries_case(model);
    apply_pressure_correction_boundaries(model);
    const float grav = model.settings.grav;
    const CellGrid& g = model.grid;
    const BoundaryLists& b = model.bnd_lists;
    const float held[] = {0.1f, 0.3f, 0.3f};  // the series, then the first block's levels
    for (int e = 1; e <= 3; ++e) {
        // The ghost of an entry is the neighbour of the entry's cell through the entry's face.
        const int ghost = g.nbcell(b.wse_cell(e), b.wse_face(e));
        // The level held at the ghost is p plus its correction pp, in units of gravity times
        // level. For entry 2 that is 9.81 * 0.3 m.
        EXPECT_NEAR(model.flow.p(ghost) + model.flow.pp(ghost), grav * held[e - 1], 1e-5f) << e;
    }
}

TEST(LegacySeries, BlockVelocityOfEachEntryReachesTheMomentumEquation) {
    testing::TempDir dir;
    Model model;
    read_block_case(model);
    prepare_flow_state(model);
    model.clock.time = 0.0f;
    update_wse_boundaries_case(model);
    // Entry 3 is the east face of cell 2: an inflow velocity there (u < 0) is fixed in the u
    // equation of cell 2 through the face coefficient, whatever entry 2 of the string holds.
    auto su_of_cell_2 = [&](float u3) {
        model.bnd_series.wsecell_u(3) = u3;
        model.sys.acoef.fill(1.0f);
        model.sys.su.fill(0.0f);
        model.sys.sp.fill(0.0f);
        apply_u_boundary_conditions(model);
        return model.sys.su(2);
    };
    // Differencing the two calls removes every other contribution to su(2), leaving 1 * (-1.0 -
    // 0.0) = -1.
    EXPECT_FLOAT_EQ(su_of_cell_2(-1.0f) - su_of_cell_2(0.0f), -1.0f);
}

TEST(LegacySeries, CellBlocksOnlyOnTheLastStringAndComplete) {
    struct Case {
        std::string wse;
        const char* message;
    };
    // In the first case the block string is not the last. In the second an extra block at 5 h
    // lacks its entry-3 line. In the third the first block lacks its entry-3 line.
    const Case cases[] = {
        {"2\n1\nstring 1\n1\n0  3\n99.0\n1.0\n0.3 0 0\nstring 2\n2\n1 1\n0.0 0.1\n",
         "Limit only one WSE boundary as type 3\n and it should be arranged as the last WSE"},
        {kBlocks + "5.0\n0.1 0 0\n", ""},
        {"2\n1\nstring 1\n1\n1  1\n0.0  0.1\nstring 2\n2\n0  3\n99.0\n1.0\n0.3 0 0\n",
         "Cannot read the block line of water-level entry 3: the file ends before it"},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        copy_pair();
        testing::write_case_file("pair", "bnd", kTwoLevelStrings);
        testing::write_case_file("pair", "wse", c.wse);
        // An empty message marks the case that reads fine at input. Its fault only shows when the
        // blocks are read forward.
        if (*c.message) {
            EXPECT_EXIT(testing::read_case_in_child("pair\n"), ::testing::ExitedWithCode(1),
                        c.message);
            continue;
        }
        // A later block whose lines end early stops when it is read.
        Model model;
        testing::read_case(model, "pair\n");
        // 20000 s lies past the block at 5 h (18000 s), so reading forward reaches that block and
        // finds its entry-3 line missing.
        model.clock.time = 20000.0f;
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                update_wse_boundaries_case(model);
            },
            ::testing::ExitedWithCode(1),
            "Cannot read the block line of water-level entry 3: the file ends before it");
    }
}

// Stations north and south of the pair, at equal distance from both cells.
const std::string kTwoStations =
    "1.2 0.0025\n2 4\n100.0 150.0\n100.0 -50.0\nstation north\n1 2\n0.0 4.0 0.0\n7200.0 4.0 "
    "0.0\nstation south\n2 2\n0.0 0.0 4.0\n7200.0 0.0 8.0\n";

TEST(LegacyStationWind, EqualDistancesAverageTheStationsWithoutRamp) {
    testing::TempDir dir;
    copy_pair();
    testing::write_case_file(
        "pair", "flp",
        testing::with_line(testing::read_text_file("INPUT/pair.flp"), 14, "1   !mwindefct"));
    testing::write_case_file("pair", "win", kTwoStations);
    Model model;
    testing::read_case(model, "pair\n");
    ASSERT_TRUE(model.settings.mwindefct);
    allocate_station_wind(model);
    read_wind_stations(model);
    model.clock.ramp = 0.25f;
    const float f = 1.2f * 0.0025f / 1025.0f;
    struct At {
        float time, wy;
    };
    // Both cells lie at equal distance from both stations, so each cell gets their average. North
    // blows (4, 0) throughout. South goes from (0, 4) at 0 s to (0, 8) at 7200 s, so at 3600 s it
    // is (0, 6) and the average is (2, 3). At 9000 s, past the last record, (0, 8) holds and the
    // average is (2, 4). A ramp of 0.25 is not applied.
    for (const At a : {At{0.0f, 2.0f}, At{3600.0f, 3.0f}, At{9000.0f, 4.0f}}) {
        model.clock.time = a.time;
        interpolate_station_wind(model);
        for (int c = 1; c <= 2; ++c) {
            EXPECT_FLOAT_EQ(model.wind.wind_x(c), 2.0f) << a.time;
            EXPECT_FLOAT_EQ(model.wind.wind_y(c), a.wy) << a.time;
            const float speed = std::sqrt(4.0f + a.wy * a.wy);
            EXPECT_NEAR(model.flow.wstressx(c), f * speed * 2.0f, 1e-9f);
            EXPECT_NEAR(model.flow.wstressy(c), f * speed * a.wy, 1e-9f);
        }
    }
}

TEST(LegacyStationWind, StationFileTakesTheStemOfTheOtherCaseFiles) {
    // Whether a tab or a blank follows the stem, the extra words are dropped, so the station file
    // is found as INPUT/pair.win.
    for (const char* typed : {"pair\tsecond try\n", "pair second try\n"}) {
        testing::TempDir dir;
        copy_pair();
        testing::write_case_file("pair", "win", kTwoStations);
        Model model;
        testing::read_case(model, typed);
        EXPECT_EQ(model.settings.geo_file, "INPUT/pair.geo");
        allocate_station_wind(model);
        read_wind_stations(model);
        EXPECT_EQ(model.wind.nwsta, 2) << typed;
    }
}

TEST(LegacyStationWind, WrongStationNumberIsShownAndTheRunGoesOn) {
    testing::TempDir dir;
    copy_pair();
    std::string win = kTwoStations;
    win.replace(win.find("2 2\n"), 4, "5 2\n");
    testing::write_case_file("pair", "win", win);
    Model model;
    testing::read_case(model, "pair\n");
    ::testing::internal::CaptureStdout();
    read_wind_stations(model);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Wrong sequence of wind st. in *.win"), std::string::npos) << out;
    EXPECT_NE(out.find("File INPUT/pair.win, line 10"), std::string::npos) << out;
    // Records are stored in the order they appear in the file: north's two records are 1 and 2,
    // and south's are 3 and 4. Record 4 is south's 8.0 m/s, even though its station number was
    // wrong.
    EXPECT_FLOAT_EQ(model.wind.wrec_wy(4), 8.0f);  // the records are read in file order
}

TEST(LegacyStationWind, BadStationFilesStop) {
    struct Case {
        std::string win;
        const char* message;
    };
    const Case cases[] = {
        {"1.2 0.0025\n0 4\n", "The number of wind stations 0 is below 1"},
        {"1.2 0.0025\n2 3\n100.0 150.0\n100.0 -50.0\nn\n1 2\n0 4 0\n7200 4 0\ns\n2 2\n",
         "Wrong total data no\\. in \\*\\.win \n ERROR: The records up to wind station 2 add up "
         "to 4, above the 3 of line 2"},
        {"1.2 0.0025\n1 4\n100.0 150.0\nn\n1 2\n7200 4 0\n0 4 0\n",
         "The time of record 2 of wind station 1 0.0 s does not follow"},
        {"1.2 0.0025\n1 4\n100.0 150.0\nn\n1 0\n", "The record count of wind station 1 0 is below"},
        {"1.2 0.0025\n1 4\n100.0 150.0\nn\n1 2\n0 4 0\n",
         "Cannot read record 2 of wind station 1: the file ends before it"},
        {"", "ERROR: INPUT/pair\\.win does not exist"},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        copy_pair();
        // An empty text writes no station file at all, which gives the missing-file case.
        if (!c.win.empty()) testing::write_case_file("pair", "win", c.win);
        Model model;
        testing::read_case(model, "pair\n");
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                read_wind_stations(model);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

}  // namespace
}  // namespace zan
