// Sediment and salinity cards: the ON-prefix and choice words, the size-class lists and their
// checks, the adaptation length, constant waves, the initial salinity and the fall-velocity
// formula.
#include <gtest/gtest.h>

#include <string>

#include "base/console.h"
#include "card_fixture.h"

namespace zan {
namespace {

using zan::testing::kBaseCards;
using zan::testing::read_cards;
using zan::testing::read_cards_and_die;
using zan::testing::read_text_file;
using zan::testing::TempDir;

const std::string kSediment = kBaseCards + "CALC_SEDIMENT_TRANSPORT ON\n";

// Only an uppercase word beginning with ON switches a card on, so ONCE and ONLY count as on and
// lowercase on does not. A later OFF leaves sediment on but turns salinity off again, so the two
// cards treat a repeat differently.
TEST(SedimentCards, OnPrefixWordsSwitchSedimentAndSalinity) {
    TempDir dir;
    EXPECT_TRUE(
        read_cards(kBaseCards + "CALC_SEDIMENT_TRANSPORT ONCE\n").model->settings.calc_sediment);
    EXPECT_TRUE(read_cards(kBaseCards + "CALC_SEDIMENT_TRANSPORT ON\nCALC_SEDIMENT_TRANSPORT OFF\n")
                    .model->settings.calc_sediment);
    EXPECT_FALSE(
        read_cards(kBaseCards + "CALC_SEDIMENT_TRANSPORT on\n").model->settings.calc_sediment);
    EXPECT_FALSE(read_cards(kBaseCards + "CALC_SALINITY ON\nCALC_SALINITY OFF\n")
                     .model->settings.calc_salinity);
    EXPECT_TRUE(read_cards(kBaseCards + "CALC_SALINITY ONLY\n").model->settings.calc_salinity);
}

// VAN_RIJN_2007 still picks van_rijn, while lowercase van_rijn or the shortened VAN falls back to
// default_formula. An unknown later word such as LUND keeps the earlier choice. For the river
// card, a second card with an unknown word ends at equilibrium, not at the earlier clear_water.
TEST(SedimentCards, CapacityAndRiverWordsChooseTheirOption) {
    TempDir dir;
    const std::pair<const char*, TransportCapacity> capacities[] = {
        {"VAN_RIJN", TransportCapacity::van_rijn},
        {"VAN_RIJN_2007", TransportCapacity::van_rijn},
        {"WATANABE", TransportCapacity::watanabe},
        {"van_rijn", TransportCapacity::default_formula},
        {"VAN", TransportCapacity::default_formula},
        {"WATANABE\nTRANSPORT_CAPACITY LUND", TransportCapacity::watanabe},
    };
    for (const auto& [word, capacity] : capacities) {
        SCOPED_TRACE(word);
        EXPECT_EQ(read_cards(kBaseCards + "TRANSPORT_CAPACITY " + word + "\n")
                      .model->settings.transport_capacity,
                  capacity);
    }
    EXPECT_EQ(read_cards(kBaseCards + "SEDIMENT_RIVER_BC CLEAR_WATER\nSEDIMENT_RIVER_BC MUDDY\n")
                  .model->settings.sediment_river_bc,
              SedimentRiverBc::equilibrium);
}

// A later card replaces the formula only when its word names one, so ON keeps wu_wang and SOULSBY
// replaces it. Each case also checks that avalanching stays off.
TEST(SedimentCards, FallVelocityFormulaWordSetsTheFormulaOnly) {
    TempDir dir;
    const std::pair<const char*, FallVelocityFormula> cases[] = {
        {"SOULSBY", FallVelocityFormula::soulsby},
        {"WU-WANG", FallVelocityFormula::wu_wang},
        {"WU-WANG\nSEDIMENT_FALL_VEL_FORM ON", FallVelocityFormula::wu_wang},
        {"WU-WANG\nSEDIMENT_FALL_VEL_FORM SOULSBY", FallVelocityFormula::soulsby},
    };
    for (const auto& [word, formula] : cases) {
        SCOPED_TRACE(word);
        const auto r = read_cards(kBaseCards + "SEDIMENT_FALL_VEL_FORM " + word + "\n");
        EXPECT_EQ(r.model->sed_settings.ifallvel, formula);
        EXPECT_FALSE(r.model->settings.use_avalanching);
    }
}

// List values may run onto following lines: the third size stands alone on its own line. Accessors
// are 1-based, so index 3 is the last class. Sizes are stored divided by 1000, while fractions and
// fall velocities are stored as given.
TEST(SedimentCards, ListsWithOneEntryPerClassAreAccepted) {
    TempDir dir;
    const auto r = read_cards(kSediment +
                              "MULTIPLE_GRAIN_SIZES 3 0.1 0.2\n 0.4\n"
                              "MULTIPLE_GRAIN_FRACTIONS 3 0.2 0.3 0.5\n"
                              "SEDIMENT_FALL_VELOCITIES 3 0.01 0.02 0.05\n");
    const RunSettings& s = r.model->settings;
    EXPECT_EQ(s.nsed, 3);
    EXPECT_FALSE(s.single_size);
    // Given 0.4, the third diameter is stored as 0.4f / 1000.0f.
    EXPECT_EQ(s.sed_diam(3), 0.4f / 1000.0f);
    EXPECT_EQ(s.sed_frac(3), 0.5f);
    EXPECT_EQ(s.sed_wfall(3), 0.05f);
}

// With sediment off, nsed follows the grain-size count of 2. The single fall velocity stays one
// entry, and no length check stops the run.
TEST(SedimentCards, ListsOfAnotherLengthAreAcceptedWithSedimentOff) {
    TempDir dir;
    const auto r =
        read_cards(kBaseCards + "SEDIMENT_FALL_VELOCITY 0.02\nMULTIPLE_GRAIN_SIZES 2 0.1 0.2\n");
    EXPECT_EQ(r.model->settings.nsed, 2);
    EXPECT_EQ(r.model->settings.sed_wfall.size(), 1);
}

TEST(SedimentCardsDeathTest, ClassListFaultsStopNamingTheCard) {
    TempDir dir;
    struct Case {
        std::string cards;
        const char* pattern;
    };
    // Patterns are regular expressions over the death output, so parentheses are escaped and .*
    // spans the line break. The cases cover several kinds of fault. One is a single-size card
    // mixed with a multiple-size list. Others are a card given twice, a zero or negative count,
    // and a list cut short by the end of the file. The last kind applies with sediment on: lists
    // whose lengths disagree, where the message names the card with fewer entries, for example 1
    // fall velocity for 2 classes.
    const Case cases[] = {
        {kBaseCards + "MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4\nSEDIMENT_FALL_VELOCITY 0.02\n",
         "ERROR: Use SEDIMENT_FALL_VELOCITIES for multiple sediment sizes"},
        {kBaseCards + "CONSTANT_GRAIN_SIZE 0.2\nMULTIPLE_GRAIN_SIZES 2 0.1 0.2\n",
         "list of grain sizes \\(from card CONSTANT_GRAIN_SIZE\\) exists already"},
        {kBaseCards + "TRANSPORT_GRAIN_SIZE 0.2\nCONSTANT_GRAIN_SIZE 0.2\n",
         "CONSTANT_GRAIN_SIZE can be given only once"},
        {kBaseCards + "SEDIMENT_FALL_VELOCITY 0.1\nSEDIMENT_FALL_VELOCITIES 1 0.1\n",
         "SEDIMENT_FALL_VELOCITIES can be given only once"},
        {kBaseCards + "MULTIPLE_GRAIN_FRACTIONS 1 1.0\nMULTIPLE_GRAIN_FRACTIONS 1 1.0\n",
         "MULTIPLE_GRAIN_FRACTIONS can be given only once"},
        {kBaseCards + "MULTIPLE_GRAIN_SIZES 0\n", "Please check card: MULTIPLE_GRAIN_SIZES"},
        {kBaseCards + "SEDIMENT_FALL_VELOCITIES -2\n",
         "Please check card: SEDIMENT_FALL_VELOCITIES"},
        {kBaseCards + "MULTIPLE_GRAIN_SIZES 2 0.1\n", "the file ends"},
        // More classes than the per-class output labels "01" to "10" name, and a count mistyped
        // by some digits, which must not be created before its values are read.
        {kBaseCards + "MULTIPLE_GRAIN_SIZES 11 1 2 3 4 5 6 7 8 9 10 11\n",
         "size classes 11 \\(1 to 10\\)\n.*Please check card: MULTIPLE_GRAIN_SIZES"},
        {kBaseCards + "SEDIMENT_FALL_VELOCITIES 2000000000 0.1\n",
         "Please check card: SEDIMENT_FALL_VELOCITIES"},
        {kSediment + "SEDIMENT_FALL_VELOCITY 0.02\nMULTIPLE_GRAIN_SIZES 2 0.1 0.2\n",
         "ERROR: 1 fall velocities for 2 sediment size classes\n.*Please check card: "
         "SEDIMENT_FALL_VELOCITY"},
        {kSediment + "MULTIPLE_GRAIN_SIZES 2 0.1 0.2\nMULTIPLE_GRAIN_FRACTIONS 3 0.1 0.2 0.7\n",
         "ERROR: 2 grain sizes for 3 sediment size classes\n.*Please check card: "
         "MULTIPLE_GRAIN_SIZES"},
        {kSediment + "CONSTANT_GRAIN_SIZE 0.2\nSEDIMENT_FALL_VELOCITIES 2 0.1 0.2\n",
         "Please check card: CONSTANT_GRAIN_SIZE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        // Each case runs read_cards_and_die in a death-test child and must end with exit code 1
        // and output matching the pattern.
        EXPECT_EXIT(read_cards_and_die(c.cards), ::testing::ExitedWithCode(1), c.pattern);
    }
}

// An adaptation length of 0.0 stops the run. The same two lines also reach the run log, whose
// first line starts with a space that the death pattern does not require.
TEST(SedimentCardsDeathTest, TooShortAdaptationLengthStopsAfterEnter) {
    TempDir dir;
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "ADAPTATION_LENGTH_TOTAL 0.0\n"),
                ::testing::ExitedWithCode(1),
                "ERROR: Invalid value for total-load adaptation length\n       Please check "
                "card: ADAPTATION_LENGTH_TOTAL");
    // The child wrote the log into the temporary directory, so the parent can still read it after
    // the child has exited.
    EXPECT_EQ(read_text_file(kRunLogName),
              " ERROR: Invalid value for total-load adaptation length\n"
              "       Please check card: ADAPTATION_LENGTH_TOTAL\n");
}

// Whichever initial-condition card comes later decides whether the salinity start is constant.
TEST(SalinityCards, LaterInitialConditionCardDecides) {
    TempDir dir;
    const auto file = read_cards(kBaseCards + "SALINITY_IC 25.0\nSALINITY_IC_ASCII sal.txt\n");
    // The ASCII card clears the constant flag but leaves the earlier value 25.0 in salinity_ic.
    EXPECT_FALSE(file.model->settings.sal_ic_constant);
    EXPECT_EQ(file.model->settings.salinity_ic, 25.0f);
    const auto constant = read_cards(kBaseCards + "SALINITY_IC_ASCII sal.txt\nSALINITY_IC 20\n");
    EXPECT_TRUE(constant.model->settings.sal_ic_constant);
    // Cellstring cards accumulate: two cards give a count of 2, with paths kept in card order in a
    // 0-based vector, so at(1) is the second card's path B.
    const auto two =
        read_cards(kBaseCards + "SALINITY_CELLSTRING mp.h5 A\nSALINITY_CELLSTRING mp.h5 B\n");
    EXPECT_EQ(two.model->settings.nsal_strings, 2);
    EXPECT_EQ(two.model->settings.sal_paths.at(1), "B");
}

}  // namespace
}  // namespace zan
