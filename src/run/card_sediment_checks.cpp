// Checks of the sediment and salinity card values after the last card, when sediment transport
// or salinity is on.
//
// The capacity formulas and the bed equations divide by the grain diameter, the submerged density
// (rhos - rho), the Schmidt number, (1 - porosity) and the wave period, take powers of the
// diameters and the tangent of the repose angle, and interpolate the median diameter between
// classes that grow in size with the class number. A value that would turn any of these into a
// division by zero, a root of a negative number or a wrong interpolation stops the run here,
// naming the card and the value; so does a value outside the range a coastal sediment can have
// (grains of 1 micron to 10 cm, densities and heights a coastal model meets), which would switch
// the physics off or overflow it without a word. So do the dataset cards that cannot be read
// (no grid file, no D50 dataset for TRANSPORT_GRAIN_SIZE) and constant waves in a coupled run,
// where the wave model gives the waves. Salinity: the constant initial value lies in 0 to 45.
#include <cmath>
#include <initializer_list>
#include <string>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "run/card_values.h"
#include "run/model.h"

namespace zan {
namespace {

// Ranges of the sediment values.
constexpr float kLeastGrainSize = 1.0e-6f;     // m
constexpr float kLargestGrainSize = 0.1f;      // m
constexpr float kLargestDensity = 20000.0f;    // kg/m3, denser than any mineral of a bed
constexpr float kLargestFallVelocity = 10.0f;  // m/s
constexpr float kLargestCoefficient = 1.0e5f;  // a capacity scaled beyond overflows
constexpr float kLargestWaveHeight = 30.0f;    // m
constexpr float kLargestWavePeriod = 60.0f;    // s

// The message, then "Please check card: <card>" (console and run log); waits for Enter.
[[noreturn]] void stop_on_sediment_card(const std::string& message, const std::string& card) {
    stop_program({message, free_line("      Please check card: " + card)}, StopLog::console_and_log,
                 StopWait::wait_for_enter);
}

// Diameters positive and increasing with the class number (the median-diameter interpolation
// runs through the classes in their order).
void check_diameters(const RunSettings& s, const CardRead& cr) {
    for (int k = 1; k <= s.sed_diam.size(); ++k) {
        const float d = s.sed_diam(k);
        if (!(d >= kLeastGrainSize && d <= kLargestGrainSize)) {
            stop_on_sediment_card(
                free_line("ERROR: Grain size of class ", k, " is ", d, " m; it must lie in ",
                          kLeastGrainSize, " to ", kLargestGrainSize, " m"),
                cr.sed_diam_card);
        }
        if (k > 1 && !(d > s.sed_diam(k - 1))) {
            stop_on_sediment_card(free_line("ERROR: Grain size of class ", k, " (", d,
                                            " m) is not larger than that "
                                            "of class ",
                                            k - 1, " (", s.sed_diam(k - 1), " m)"),
                                  cr.sed_diam_card);
        }
    }
}

// Bed fractions each in 0..1 and summing to 1 within 0.01.
void check_fractions(const RunSettings& s, const CardRead& cr) {
    if (!s.sed_frac_given) return;
    double sum = 0.0;
    for (int k = 1; k <= s.sed_frac.size(); ++k) {
        const float p = s.sed_frac(k);
        if (!(p >= 0.0f && p <= 1.0f)) {
            stop_on_sediment_card(free_line("ERROR: Grain fraction of class ", k, " is ", p,
                                            "; it must lie in 0 to 1"),
                                  cr.sed_frac_card);
        }
        sum += p;
    }
    if (std::fabs(sum - 1.0) > 0.01) {
        stop_on_sediment_card(free_line("ERROR: Grain fractions sum to ", static_cast<float>(sum),
                                        "; they must sum to 1"),
                              cr.sed_frac_card);
    }
}

void check_fall_velocities(const RunSettings& s, const CardRead& cr) {
    for (int k = 1; k <= s.sed_wfall.size(); ++k) {
        const float w = s.sed_wfall(k);
        if (!(w > 0.0f && w <= kLargestFallVelocity)) {
            stop_on_sediment_card(
                free_line("ERROR: Fall velocity of class ", k, " is ", w,
                          " m/s; it must be above 0 and at most ", kLargestFallVelocity, " m/s"),
                cr.sed_wfall_card);
        }
    }
}

// Coefficients that scale loads, slopes and the morphology: in 0 to 1e5.
void check_coefficients(const RunSettings& s) {
    const std::pair<const char*, float> coefficients[] = {
        {"SLOPE_COEFFICIENT", s.slope_coefficient},
        {"MORPH_ACCEL_FACTOR", s.morph_accel_factor},
        {"BED_LOAD_SCALE_FACTOR", s.bed_load_scale_factor},
        {"SUSP_LOAD_SCALE_FACTOR", s.susp_load_scale_factor},
        {"A_COEFFICIENT_WATANABE", s.a_coefficient_watanabe}};
    for (const auto& [card, value] : coefficients) {
        if (!(value >= 0.0f && value <= kLargestCoefficient)) {
            stop_on_sediment_card(free_line("ERROR: ", card, " is ", value,
                                            "; it must lie in 0 to ", kLargestCoefficient),
                                  card);
        }
    }
    if (s.use_avalanching && s.avalanche_maximum_iterations < 1) {
        stop_on_sediment_card(
            free_line("ERROR: AVALANCHE_MAXIMUM_ITERATIONS is ", s.avalanche_maximum_iterations,
                      "; avalanching needs at least one sweep"),
            "AVALANCHE_MAXIMUM_ITERATIONS");
    }
}

void check_physical_values(const RunSettings& s) {
    if (!(s.sediment_density > s.densit)) {
        stop_on_sediment_card(
            free_line("ERROR: Sediment density ", s.sediment_density,
                      " kg/m3 must be above the water density ", s.densit, " kg/m3"),
            "SEDIMENT_DENSITY");
    }
    if (!(s.sediment_density <= kLargestDensity)) {
        stop_on_sediment_card(free_line("ERROR: Sediment density ", s.sediment_density,
                                        " kg/m3 must be at most ", kLargestDensity, " kg/m3"),
                              "SEDIMENT_DENSITY");
    }
    if (!(s.sediment_porosity >= 0.0f && s.sediment_porosity < 1.0f)) {
        stop_on_sediment_card(free_line("ERROR: Sediment porosity ", s.sediment_porosity,
                                        " must lie in 0 to below 1"),
                              "SEDIMENT_POROSITY");
    }
    if (!(s.schmidt_number > 0.0f) || !std::isfinite(s.schmidt_number)) {
        stop_on_sediment_card(
            free_line("ERROR: Schmidt number ", s.schmidt_number, " must be greater than zero"),
            "SCHMIDT_NUMBER");
    }
    if (!(s.repose_angle > 0.0f && s.repose_angle < 90.0f)) {
        stop_on_sediment_card(free_line("ERROR: Repose angle ", s.repose_angle,
                                        " degrees must lie between 0 and 90 degrees"),
                              "REPOSE_ANGLE");
    }
    if (!s.constant_waves) return;
    if (!(s.constant_wave_period > 0.0f)) {
        stop_on_sediment_card(free_line("ERROR: Constant wave period ", s.constant_wave_period,
                                        " s must be greater than zero"),
                              "CONSTANT_WAVE_PERIOD");
    }
    if (!(s.constant_wave_period <= kLargestWavePeriod)) {
        stop_on_sediment_card(free_line("ERROR: Constant wave period ", s.constant_wave_period,
                                        " s must be at most ", kLargestWavePeriod, " s"),
                              "CONSTANT_WAVE_PERIOD");
    }
    // A height of 0 is calm water; a negative one is no wave at all.
    if (!(s.constant_wave_height >= 0.0f && s.constant_wave_height <= kLargestWaveHeight)) {
        stop_on_sediment_card(free_line("ERROR: Constant wave height ", s.constant_wave_height,
                                        " m must lie in 0 to ", kLargestWaveHeight, " m"),
                              "CONSTANT_WAVE_HEIGHT");
    }
    if (!std::isfinite(s.constant_wave_direction)) {
        stop_on_sediment_card(free_line("ERROR: Constant wave direction ",
                                        s.constant_wave_direction, " degrees is not a number"),
                              "CONSTANT_WAVE_DIRECTION");
    }
}

// The hard-bottom and D50 datasets are read from the grid file; TRANSPORT_GRAIN_SIZE takes its
// median diameters from the D50 dataset.
void check_dataset_cards(const RunSettings& s) {
    const bool no_grid_file = trim_trailing_blanks(s.grid_file).empty();
    const bool hard = !trim_trailing_blanks(s.hardbottom_dataset).empty();
    const bool d50 = !trim_trailing_blanks(s.d50_dataset).empty();
    if (s.transport_grain && !d50) {
        stop_on_sediment_card(
            free_line("ERROR: TRANSPORT_GRAIN_SIZE takes the median grain size from a D50 dataset, "
                      "and none was given"),
            "TRANSPORT_GRAIN_SIZE, D50_DATASET");
    }
    for (const auto& [given, card] : {std::pair{hard, "HARDBOTTOM_DATASET"},
                                      std::pair{s.transport_grain && d50, "D50_DATASET"}}) {
        if (given && no_grid_file) {
            stop_on_sediment_card(free_line("ERROR: ", card,
                                            " is read from the grid file, and no "
                                            "grid file was given"),
                                  std::string(card) + ", GRID_FILE");
        }
    }
}

}  // namespace

// Reads calc_salinity, sal_ic_constant, salinity_ic. Stops (after Enter) on a constant initial
// salinity outside 0 to 45. Called by read_card_file after the last card.
void check_salinity_values(const Model& model) {
    const RunSettings& s = model.settings;
    if (!s.calc_salinity || !s.sal_ic_constant) return;
    if (!salinity_in_range(s.salinity_ic)) {
        stop_on_sediment_card(free_line("ERROR: Initial salinity ", s.salinity_ic,
                                        " must lie in 0 to ", kLargestSalinity),
                              "SALINITY_IC");
    }
}

// Reads: the sediment fields of RunSettings, run_mode and the cards that gave the lists. Writes
// nothing; stops on a value the sediment model cannot use (after Enter) and warns (console and
// run log) that a HIDING_EXPOSURE_COEFFICIENT other than 0.7 or -0.7 is not used. Called by
// check_sediment_lists after the last card.
void check_sediment_values(Model& model, const CardRead& cr) {
    const RunSettings& s = model.settings;
    if (!s.calc_sediment) return;
    if (!cr.constant_wave_card.empty() && model.run.run_mode == RunMode::coupled) {
        stop_on_sediment_card(free_line("ERROR: Constant waves cannot drive the sediment of a "
                                        "coupled run, whose waves come from the wave model"),
                              cr.constant_wave_card);
    }
    check_diameters(s, cr);
    check_fractions(s, cr);
    check_fall_velocities(s, cr);
    check_physical_values(s);
    check_coefficients(s);
    check_dataset_cards(s);
    // The exponent is fixed; a card of 0.7 in either sign says what the model does.
    const float hiding = std::fabs(s.hiding_exposure_coefficient);
    if (cr.hiding_card_given && hiding != 0.7f) {
        write_console_and_log(free_line("WARNING: HIDING_EXPOSURE_COEFFICIENT ",
                                        s.hiding_exposure_coefficient,
                                        " is not used; the hiding and exposure exponent is 0.7 "
                                        "(fine grains sheltered, coarse grains exposed)"));
    }
}

}  // namespace zan
