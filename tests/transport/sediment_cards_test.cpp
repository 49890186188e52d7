// Sediment card values the formulas cannot use stop the run after the cards, naming the card and
// the value; so do dataset cards that cannot be read and constant waves in a coupled run.
#include <gtest/gtest.h>

#include <string>

#include "base/console.h"
#include "sediment_fixture.h"

namespace zan {
namespace {

using testing::kSedimentCards;
using testing::read_text_file;
using testing::TempDir;

// Runs in a death test's child. The console is moved to standard error, where EXPECT_EXIT matches
// the error text, and the cards are read into a fresh model. The closing marker is written only if
// reading returns, so a card set that passes leaves the marker in the output instead of an error.
void read_cards_and_die(const std::string& cards, RunMode mode) {
    testing::console_to_stderr();
    Model model;
    testing::load_sediment_cards(model, cards, mode);
    std::fprintf(stderr, "CARDS READ\n");
}

// The base cards with one grain class of 0.2. Grain sizes are given in millimetres and checked in
// metres, as the messages below show: 200 is printed as 0.2 m, so 0.2 here is 0.0002 m.
const std::string kOneClass = kSedimentCards + "CONSTANT_GRAIN_SIZE 0.2\n";

// Values at the edges of their ranges pass. With sediment off, the sediment cards are read without
// a stop even where their values would be refused.
TEST(SedimentCardChecks, SoundValuesPassAndSedimentOffChecksNothing) {
    TempDir dir;
    Model sound;
    // Each value sits at or just inside a bound that the death test refuses beyond it: porosity 0
    // (-0.1 stops), repose angle 89.9 (90 stops) and wave height 0 (-1 stops). The fractions sum
    // to 1.005 and are accepted, so the sum check leaves some slack. The negative hiding
    // coefficient is accepted as well.
    testing::read_sediment_cards(
        sound, kSedimentCards +
                   "MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4\n"
                   "MULTIPLE_GRAIN_FRACTIONS 3 0.2 0.5 0.305\n"
                   "SEDIMENT_POROSITY 0.0\nREPOSE_ANGLE 89.9\nMORPH_ACCEL_FACTOR 0\n"
                   "CONSTANT_WAVE_PERIOD 8\nCONSTANT_WAVE_HEIGHT 0\n"
                   "HIDING_EXPOSURE_COEFFICIENT -0.7\nCALC_SALINITY ON\nSALINITY_IC 0\n");
    // The run log in the temporary directory shows that none of these values raises a warning
    // either.
    EXPECT_EQ(read_text_file(kRunLogName).find("WARNING"), std::string::npos);
    Model off;
    // There is no CALC_SEDIMENT_TRANSPORT card. A density below the water's 1025 kg/m3 and a wave
    // period of 0 in a coupled run would each stop a run with sediment on, but here they are read
    // without a stop.
    testing::read_sediment_cards(off,
                                 "HYDRO_TIMESTEP 600.0\nSTARTING_JDATE 09032\n"
                                 "SEDIMENT_DENSITY 900\nCONSTANT_WAVE_PERIOD 0\n",
                                 RunMode::coupled);
    // The density is kept as given, neither refused nor replaced.
    EXPECT_EQ(off.settings.sediment_density, 900.0f);
}

// Each case is a card text and a regular expression. The expression must be found in the child's
// standard error after the child exits with code 1.
TEST(SedimentCardChecksDeathTest, UnusableValuesStopNamingCardAndValue) {
    TempDir dir;
    struct Case {
        std::string cards;
        std::string pattern;
    };
    // Parentheses and plus signs are escaped because the patterns are regular expressions, and .*
    // bridges the text between an error line and its card line. Worked values:
    // MULTIPLE_GRAIN_SIZES 2 0.2 200 puts class 2 at 200 mm, printed as 0.2 m and above the 0.1 m
    // limit. A size of 1e-30 mm prints as 1.0E-33 m, below 1.0E-06 m. Sizes must strictly rise, so
    // 0.1 0.1 stops just as 0.4 followed by 0.2 does.
    const Case cases[] = {
        {kSedimentCards + "CONSTANT_GRAIN_SIZE 0.0\n",
         "ERROR: Grain size of class 1 is 0.0 m; it must lie in 1.0E-06 to 0.1 m\n"
         ".*Please check card: CONSTANT_GRAIN_SIZE"},
        {kSedimentCards + "CONSTANT_GRAIN_SIZE 1e-30\n",
         "Grain size of class 1 is 1.0E-33 m; .*Please check card: CONSTANT_GRAIN_SIZE"},
        {kSedimentCards + "MULTIPLE_GRAIN_SIZES 2 0.2 200\n",
         "Grain size of class 2 is 0.2 m; .*Please check card: MULTIPLE_GRAIN_SIZES"},
        {kSedimentCards + "MULTIPLE_GRAIN_SIZES 3 0.1 0.4 0.2\n",
         "ERROR: Grain size of class 3 \\(0.000.* m\\) is not larger than that of class 2 "
         "\\(0.000.* m\\)\n.*Please check card: MULTIPLE_GRAIN_SIZES"},
        {kSedimentCards + "MULTIPLE_GRAIN_SIZES 2 0.1 0.1\n",
         "Grain size of class 2 .* is not larger than that of class 1"},
        {kSedimentCards + "MULTIPLE_GRAIN_SIZES 2 0.1 0.2\nMULTIPLE_GRAIN_FRACTIONS 2 1.2 -0.2\n",
         "Grain fraction of class 1 is 1.2; it must lie in 0 to 1\n"
         ".*Please check card: MULTIPLE_GRAIN_FRACTIONS"},
        {kSedimentCards + "MULTIPLE_GRAIN_SIZES 2 0.1 0.2\nMULTIPLE_GRAIN_FRACTIONS 2 0.5 0.45\n",
         "Grain fractions sum to 0.95; they must sum to 1\n"
         ".*Please check card: MULTIPLE_GRAIN_FRACTIONS"},
        {kOneClass + "SEDIMENT_FALL_VELOCITY -0.01\n",
         "Fall velocity of class 1 is -0.01 m/s; it must be above 0 and at most 10.0 m/s\n"
         ".*Please check card: SEDIMENT_FALL_VELOCITY"},
        {kOneClass + "SEDIMENT_FALL_VELOCITY 0\n",
         "Fall velocity of class 1 is 0.0 m/s; .*Please check card: SEDIMENT_FALL_VELOCITY"},
        {kOneClass + "SEDIMENT_DENSITY 3e38\n",
         "Sediment density 3.0E\\+38 kg/m3 must be at most 20000.0 kg/m3\n"
         ".*Please check card: SEDIMENT_DENSITY"},
        {kOneClass + "SEDIMENT_DENSITY 1025\n",
         "Sediment density 1025.0 kg/m3 must be above the water density 1025.0 kg/m3\n"
         ".*Please check card: SEDIMENT_DENSITY"},
        {kOneClass + "SEDIMENT_POROSITY 1.0\n",
         "Sediment porosity 1.0 must lie in 0 to below 1\n.*Please check card: SEDIMENT_POROSITY"},
        {kOneClass + "SEDIMENT_POROSITY -0.1\n", "Please check card: SEDIMENT_POROSITY"},
        {kOneClass + "SCHMIDT_NUMBER 0\n",
         "Schmidt number 0.0 must be greater than zero\n.*Please check card: SCHMIDT_NUMBER"},
        {kOneClass + "REPOSE_ANGLE 90\n",
         "Repose angle 90.0 degrees must lie between 0 and 90 degrees\n"
         ".*Please check card: REPOSE_ANGLE"},
        {kOneClass + "REPOSE_ANGLE 0\n", "Please check card: REPOSE_ANGLE"},
        {kOneClass + "CONSTANT_WAVE_PERIOD 0\n",
         "Constant wave period 0.0 s must be greater than zero\n"
         ".*Please check card: CONSTANT_WAVE_PERIOD"},
        {kOneClass + "CONSTANT_WAVE_HEIGHT 0.2\nCONSTANT_WAVE_PERIOD -3\n",
         "Please check card: CONSTANT_WAVE_PERIOD"},
        {kOneClass + "SLOPE_COEFFICIENT -1\n",
         "ERROR: SLOPE_COEFFICIENT is -1.0; it must lie in 0 to 100000.0\n"
         ".*Please check card: SLOPE_COEFFICIENT"},
        {kOneClass + "SLOPE_COEFFICIENT 1e30\n", "SLOPE_COEFFICIENT is 1.0E\\+30; it must lie"},
        {kOneClass + "MORPH_ACCEL_FACTOR 3e38\n", "Please check card: MORPH_ACCEL_FACTOR"},
        {kOneClass + "SUSP_LOAD_SCALE_FACTOR 1e30\n", "Please check card: SUSP_LOAD_SCALE_FACTOR"},
        {kOneClass + "USE_AVALANCHING ON\nAVALANCHE_MAXIMUM_ITERATIONS -1\n",
         "ERROR: AVALANCHE_MAXIMUM_ITERATIONS is -1; avalanching needs at least one sweep\n"
         ".*Please check card: AVALANCHE_MAXIMUM_ITERATIONS"},
        {kOneClass + "CONSTANT_WAVE_HEIGHT -1\n",
         "ERROR: Constant wave height -1.0 m must lie in 0 to 30.0 m\n"
         ".*Please check card: CONSTANT_WAVE_HEIGHT"},
        {kOneClass + "CONSTANT_WAVE_PERIOD 1e30\n",
         "Constant wave period 1.0E\\+30 s must be at most 60.0 s"},
        {"HYDRO_TIMESTEP 600.0\nSTARTING_JDATE 09032\nCALC_SALINITY ON\nSALINITY_IC -5\n",
         "ERROR: Initial salinity -5.0 must lie in 0 to 45.0\n.*Please check card: SALINITY_IC"},
        {kOneClass + "MORPH_ACCEL_FACTOR -2\n", "Please check card: MORPH_ACCEL_FACTOR"},
        {kOneClass + "BED_LOAD_SCALE_FACTOR -0.5\n", "Please check card: BED_LOAD_SCALE_FACTOR"},
        {kOneClass + "SUSP_LOAD_SCALE_FACTOR -0.5\n", "Please check card: SUSP_LOAD_SCALE_FACTOR"},
        {kOneClass + "A_COEFFICIENT_WATANABE -0.5\n", "Please check card: A_COEFFICIENT_WATANABE"},
        {kSedimentCards + "TRANSPORT_GRAIN_SIZE 0.2\n",
         "ERROR: TRANSPORT_GRAIN_SIZE takes the median grain size from a D50 dataset, and none "
         "was given\n.*Please check card: TRANSPORT_GRAIN_SIZE, D50_DATASET"},
        {"HYDRO_TIMESTEP 600.0\nSTARTING_JDATE 09032\nCALC_SEDIMENT_TRANSPORT ON\n"
         "TRANSPORT_GRAIN_SIZE 0.2\nD50_DATASET D50\n",
         "ERROR: D50_DATASET is read from the grid file, and no grid file was given\n"
         ".*Please check card: D50_DATASET, GRID_FILE"},
        {"HYDRO_TIMESTEP 600.0\nSTARTING_JDATE 09032\nCALC_SEDIMENT_TRANSPORT ON\n"
         "CONSTANT_GRAIN_SIZE 0.2\nHARDBOTTOM_DATASET grid.h5 HB\n",
         "Please check card: HARDBOTTOM_DATASET, GRID_FILE"},
    };
    // Every case runs in its own child as a flow-only run, and SCOPED_TRACE names the card text of
    // any case that fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        EXPECT_EXIT(read_cards_and_die(c.cards, RunMode::flow_only), ::testing::ExitedWithCode(1),
                    c.pattern);
    }
    // The children write the run log into the shared temporary directory, so the log outlives
    // them. The porosity error reaches it with a leading space, and its card line follows indented
    // by seven spaces.
    EXPECT_NE(read_text_file(kRunLogName)
                  .find(" ERROR: Sediment porosity 1.0 must lie in 0 to "
                        "below 1\n       Please check card: "
                        "SEDIMENT_POROSITY\n"),
              std::string::npos);
}

// A coupled run with sediment on refuses constant-wave cards. The error names
// CONSTANT_WAVE_DIRECTION even though CONSTANT_WAVE_HEIGHT is given too.
TEST(SedimentCardChecksDeathTest, ConstantWavesInACoupledRunStopNamingTheCard) {
    TempDir dir;
    EXPECT_EXIT(
        read_cards_and_die(kOneClass + "CONSTANT_WAVE_DIRECTION 30\nCONSTANT_WAVE_HEIGHT 1\n",
                           RunMode::coupled),
        ::testing::ExitedWithCode(1),
        "ERROR: Constant waves cannot drive the sediment of a coupled run, whose waves "
        "come from the wave model\n.*Please check card: CONSTANT_WAVE_DIRECTION");
}

}  // namespace
}  // namespace zan
