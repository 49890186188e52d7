// Turbulence, boundary, wind and tide cards: the tidal constituent block, the tidal check after
// the cards, the turbulence word, and the wind curve that needs the parameter file first.
#include <gtest/gtest.h>

#include <string>

#include "base/console.h"
#include "card_fixture.h"

namespace zan {
namespace {

using zan::testing::has_line;
using zan::testing::kBaseCards;
using zan::testing::read_cards;
using zan::testing::read_cards_and_die;
using zan::testing::read_text_file;
using zan::testing::TempDir;

// A tidal cell string card. Constituents are taken only when it is present, and it stops the run
// when no constituent block follows.
const std::string kTidalString = "TIDAL_CELLSTRING mp.h5 'Bay/Tide'\n";

TEST(TidalBlock, ConstituentsTakeTheSpeedOfTheirKeyword) {
    TempDir dir;
    // The text after TIDAL_CONSTITUENTS_BEGIN is ignored. The indented line, the empty line and
    // the comma-separated values are all read. Each constituent line gives an amplitude and then a
    // phase.
    const auto r = read_cards(kBaseCards + kTidalString +
                              "TIDAL_CONSTITUENTS_BEGIN anything\n"
                              "  TIDAL_CONSTITUENT_M2 0.5 120.0\n"
                              "\n"
                              "TIDAL_CONSTITUENT_K1, 0.25, 30.0\n"
                              "TIDAL_CONSTITUENT_M2 0.1 5.0\n"
                              "TIDAL_CONSTITUENTS_END\n"
                              "GRID_ANGLE 3.0\n");
    const BoundaryStrings& b = r.model->bnd_strings;
    // Three constituent lines give three slots, numbered from 1, even though M2 appears twice.
    ASSERT_EQ(b.ntidc, 3);
    EXPECT_EQ(b.tidc_speed[1], 28.9841f);
    EXPECT_EQ(b.tidc_amp[1], 0.5f);
    EXPECT_EQ(b.tidc_phase[1], 120.0f);
    EXPECT_EQ(b.tidc_speed[2], 15.0411f);
    EXPECT_EQ(b.tidc_amp[2], 0.25f);
    EXPECT_EQ(b.tidc_phase[2], 30.0f);
    EXPECT_EQ(b.tidc_speed[3], 28.9841f);  // a keyword may come twice, each line a slot
    EXPECT_TRUE(b.has_tide);
    EXPECT_EQ(b.ntidestr, 1);
    // GRID_ANGLE after the end line is read as an ordinary card, so the block closes at
    // TIDAL_CONSTITUENTS_END.
    EXPECT_EQ(r.model->settings.grid_angle, 3.0f);
    EXPECT_TRUE(has_line(r.console, " Tidal Constituents read"));
}

TEST(TidalBlock, EveryConstituentKeywordHasItsSpeed) {
    TempDir dir;
    const auto r = read_cards(kBaseCards + kTidalString +
                              "TIDAL_CONSTITUENTS_BEGIN\n"
                              "TIDAL_CONSTITUENT_M2 1 0\nTIDAL_CONSTITUENT_S2 1 0\n"
                              "TIDAL_CONSTITUENT_N2 1 0\nTIDAL_CONSTITUENT_K2 1 0\n"
                              "TIDAL_CONSTITUENT_K1 1 0\nTIDAL_CONSTITUENT_O1 1 0\n"
                              "TIDAL_CONSTITUENT_M4 1 0\nTIDAL_CONSTITUENT_M6 1 0\n"
                              "TIDAL_CONSTITUENTS_END\n");
    // The speeds are listed in the order of the keyword lines above (M2, S2, N2, K2, K1, O1, M4,
    // M6). They are compared exactly as floats.
    const float speeds[] = {28.9841f, 30.0f,   28.4397f, 30.0821f,
                            15.0411f, 13.943f, 57.9682f, 86.9523f};
    const BoundaryStrings& b = r.model->bnd_strings;
    ASSERT_EQ(b.ntidc, 8);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(b.tidc_speed[k], speeds[k - 1]) << k;
}

TEST(TidalBlock, LinesBeyondTheEighthAreDroppedAndLaterCardsStillRead) {
    TempDir dir;
    std::string cards = kBaseCards + kTidalString + "TIDAL_CONSTITUENTS_BEGIN\n";
    // Ten S2 lines carry amplitudes 1.0 to 10.0. Only the first eight are kept, so slot 8 holds
    // amplitude 8.0.
    for (int k = 1; k <= 10; ++k) cards += "TIDAL_CONSTITUENT_S2 " + std::to_string(k) + ".0 0\n";
    cards += "TIDAL_CONSTITUENTS_END\nDRYING_DEPTH 0.04\n";
    const auto r = read_cards(cards);
    ASSERT_EQ(r.model->bnd_strings.ntidc, 8);
    EXPECT_EQ(r.model->bnd_strings.tidc_amp[8], 8.0f);
    // The card after the block still sets hmin, so the dropped lines do not upset the reading of
    // later cards.
    EXPECT_EQ(r.model->settings.hmin, 0.04f);
}

TEST(TidalBlock, SecondBlockReplacesTheFirst) {
    TempDir dir;
    const auto r = read_cards(kBaseCards + kTidalString +
                              "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 1 0\n"
                              "TIDAL_CONSTITUENT_S2 1 0\nTIDAL_CONSTITUENTS_END\n"
                              "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_O1 2 9\n"
                              "TIDAL_CONSTITUENTS_END\n");
    // The second block restarts the count, which leaves one slot holding O1's speed.
    ASSERT_EQ(r.model->bnd_strings.ntidc, 1);
    EXPECT_EQ(r.model->bnd_strings.tidc_speed[1], 13.943f);
}

TEST(TidalBlock, BlockWithoutEndLineKeepsWhatWasRead) {
    TempDir dir;
    const auto r = read_cards(kBaseCards + kTidalString +
                              "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M4 0.1 1.0\n");
    // With no end line, the end of the file closes the block, and the one constituent stays in
    // place.
    EXPECT_EQ(r.model->bnd_strings.ntidc, 1);
    EXPECT_TRUE(r.model->bnd_strings.has_tide);
}

TEST(TidalBlock, ConstituentsWithoutTidalStringAreIgnoredWithAWarning) {
    TempDir dir;
    // No TIDAL_CELLSTRING card is given here.
    const auto r = read_cards(kBaseCards +
                              "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 1 0\n"
                              "TIDAL_CONSTITUENTS_END\n");
    EXPECT_FALSE(r.model->bnd_strings.has_tide);
    EXPECT_EQ(r.model->bnd_strings.ntidestr, 0);
    const std::string warning =
        " WARNING: Missing cell string for tidal constituents\n"
        "          Tidal constituents will be ignored.\n";
    EXPECT_NE(r.console.find(warning), std::string::npos);
    // The same warning goes both to the console and to the run log file.
    EXPECT_NE(read_text_file(kRunLogName).find(warning), std::string::npos);
}

TEST(TidalBlockDeathTest, TidalStringWithoutConstituentsStops) {
    TempDir dir;
    // The console pattern ends with the prompt to press Return. read_cards_and_die points standard
    // input at /dev/null, so the wait returns at once and the exit follows.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + kTidalString), ::testing::ExitedWithCode(1),
                "ERROR: Missing tidal constituents for cell string\n Tread T  Tide_readF\n Press "
                "<RETURN> to continue...");
    // The run log holds the error lines without the prompt.
    EXPECT_NE(
        read_text_file(kRunLogName)
            .find(" ERROR: Missing tidal constituents for cell string\n Tread T  Tide_readF\n"),
        std::string::npos);
}

TEST(TidalBlockDeathTest, BadConstituentLinesStop) {
    TempDir dir;
    EXPECT_EXIT(read_cards_and_die(kBaseCards + kTidalString +
                                   "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 high 0\n"),
                ::testing::ExitedWithCode(1),
                "Cannot read card TIDAL_CONSTITUENT_M2: \"high\" is not a real number");
    // Only one value is given, and the file ends before the phase.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + kTidalString +
                                   "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 1.0\n"),
                ::testing::ExitedWithCode(1), "the file ends");
    EXPECT_EXIT(read_cards_and_die(kBaseCards + kTidalString +
                                   "TIDAL_CONSTITUENTS_BEGIN\n'TIDAL_CONSTITUENT_M2 1.0 0.0\n"),
                ::testing::ExitedWithCode(1), "closing quote\n.*bay.zancards, line 5");
    // A word that is no constituent keyword stops the run on any line of the block: it would
    // take another constituent's speed (a lower-case keyword too).
    EXPECT_EXIT(read_cards_and_die(kBaseCards + kTidalString +
                                   "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_Z9 1.0 0.0\n"),
                ::testing::ExitedWithCode(1),
                "line 5: TIDAL_CONSTITUENT_Z9 is no tidal constituent keyword");
    EXPECT_EXIT(read_cards_and_die(kBaseCards + kTidalString +
                                   "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 1.0 0.0\n"
                                   "tidal_constituent_s2 0.5 0.0\n"),
                ::testing::ExitedWithCode(1),
                "line 6: tidal_constituent_s2 is no tidal constituent keyword nor "
                "TIDAL_CONSTITUENTS_END\n.*Did you mean TIDAL_CONSTITUENT_S2\\?");
}

TEST(TurbulenceModelCard, WordChoosesTheModelAndIsEchoedWhateverItIs) {
    TempDir dir;
    // Lower-case "subgrid" still selects the subgrid model. In the last case a second card with
    // the word K-EPSILON leaves the model at constant, the choice of the first card.
    const std::pair<const char*, TurbulenceModel> cases[] = {
        {"CONSTANT", TurbulenceModel::constant},
        {"FALCONER", TurbulenceModel::falconer},
        {"PARABOLIC", TurbulenceModel::parabolic},
        {"SUBGRID-WU", TurbulenceModel::subgrid_wu},
        {"MIXING-LENGTH", TurbulenceModel::mixing_length},
        {"SUBGRID", TurbulenceModel::subgrid},
        {"subgrid", TurbulenceModel::subgrid},
        {"CONSTANT\nTURBULENCE_MODEL K-EPSILON", TurbulenceModel::constant},
    };
    for (const auto& [word, model] : cases) {
        SCOPED_TRACE(word);
        const std::string w = word;
        const auto r = read_cards(kBaseCards + "TURBULENCE_MODEL " + w + "\n");
        EXPECT_EQ(r.model->settings.turbul, model);
        // This is the last word of the case text, which is the word of the final TURBULENCE_MODEL
        // card. For the two-card case that is K-EPSILON, so the echo of an unused word is checked
        // too.
        const std::string last =
            w.substr(w.find_last_of(' ') == std::string::npos ? 0 : w.find_last_of(' ') + 1);
        EXPECT_TRUE(has_line(r.console, " TURBULENCE_MODEL " + last)) << r.console;
    }
}

TEST(WindCurveCard, CurveIsReadAfterTheParameterFile) {
    TempDir dir;
    // The parameter file is written with its wind curve under the group Bay/Wind, and the curve
    // card names it in quotes.
    zan::testing::write_wind_parameter_file("mp.h5", "Bay/Wind");
    const auto r = read_cards(kBaseCards +
                              "PARAMS_FILE mp.h5\nANEMOMETER_HEIGHT 12.0\n"
                              "WIND_INPUT_CURVE mp.h5 'Bay/Wind'\n");
    EXPECT_TRUE(r.model->settings.wind_curve_on);
    EXPECT_TRUE(has_line(r.console, " Wind time series read"));
}

TEST(WindCurveCardDeathTest, CurveBeforeTheParameterFileOrTwiceStops) {
    TempDir dir;
    zan::testing::write_wind_parameter_file("mp.h5", "W");
    // The curve card stands before PARAMS_FILE, so the run stops even though the file exists.
    EXPECT_EXIT(
        read_cards_and_die(kBaseCards + "WIND_INPUT_CURVE mp.h5 'Bay/Wind'\nPARAMS_FILE mp.h5\n"),
        ::testing::ExitedWithCode(1),
        "WIND_INPUT_CURVE must follow PARAMS_FILE.*\n.*Please check card: "
        "WIND_INPUT_CURVE");
    // Two curve cards for the same group stop the run.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "PARAMS_FILE mp.h5\nWIND_INPUT_CURVE mp.h5 W\n"
                                                "WIND_INPUT_CURVE mp.h5 W\n"),
                ::testing::ExitedWithCode(1), "WIND_INPUT_CURVE can be given only once");
}

// GRID_ANGLE and ANEMOMETER_HEIGHT are each tested after the curve, which stops the run, and
// before it, which is accepted.
TEST(WindCurveCardDeathTest, CardsTheCurveIsReadWithStopWhenTheyComeAfterIt) {
    // The curve is corrected to 10 m and turned into the grid frame when it is read.
    TempDir dir;
    zan::testing::write_wind_parameter_file("mp.h5", "W");
    for (const char* card : {"GRID_ANGLE 30.0", "ANEMOMETER_HEIGHT 5.0"}) {
        SCOPED_TRACE(card);
        // The card's keyword, the text before the first space, is used in the expected messages.
        const std::string name = std::string(card).substr(0, std::string(card).find(' '));
        EXPECT_EXIT(read_cards_and_die(
                        kBaseCards + "PARAMS_FILE mp.h5\nWIND_INPUT_CURVE mp.h5 W\n" + card + "\n"),
                    ::testing::ExitedWithCode(1),
                    name + " must stand before WIND_INPUT_CURVE.*\n.*Please check card: " + name +
                        " and WIND_INPUT_CURVE");
        // The stop message is written to the run log as well as the console.
        EXPECT_NE(read_text_file(kRunLogName)
                      .find("Please check card: " + name + " and WIND_INPUT_CURVE"),
                  std::string::npos);
        // Before the curve, both are read as usual.
        const auto r =
            read_cards(kBaseCards + card + "\nPARAMS_FILE mp.h5\nWIND_INPUT_CURVE mp.h5 W\n");
        EXPECT_TRUE(r.model->settings.wind_curve_on);
    }
}

}  // namespace
}  // namespace zan
