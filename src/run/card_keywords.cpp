// The card keywords as the handlers of the card families compare them, and the nearest of them to
// a word that matches none (edit distance on the upper-case word).
#include "run/card_keywords.h"

#include <algorithm>

#include "base/nearest_word.h"
#include "run/card_file.h"

namespace zan {
namespace {

// Each keyword is spelt as the handlers compare it: upper case, with underscores or hyphens. A
// keyword left out of this table is never offered as the nearest keyword, so a misspelling of it
// gets no suggestion. Both wording variants of one card, such as EDDY_OUT_TIMES_LIST and
// VISC_OUT_TIMES_LIST, stand as separate entries.
constexpr std::string_view kCardKeywords[] = {
    "ANEMOMETER_HEIGHT",
    "TURBULENCE_MODEL",
    "VISCOSITY_COEF_WAVE_BREAKING",
    "EDDY_VISCOSITY_WAVE",
    "EDDY_VISCOSITY_CONSTANT",
    "EDDY_VISCOSITY_BOTTOM",
    "EDDY_VISCOSITY_HORIZ",
    "WAVE_BOTTOM_FRICTION_COEF",
    "HDRIVER_CELLSTRING",
    "QDRIVER_CELLSTRING",
    "CROSS-SHORE_CELLSTRING",
    "MULTI_HDRIVER_CELLSTRING",
    "MULTI_VDRIVER_CELLSTRING",
    "WIND_DRAG_COEFFICIENT",
    "WIND_INPUT_CURVE",
    "TIDAL_CONSTITUENTS_BEGIN",
    "TIDAL_CELLSTRING",
    "USE_WALL_FRICTION_TERMS",
    "ZAN_VERSION",
    "GRID_FILE",
    "TELESCOPING",
    "PARAMS_FILE",
    "BATHYMETRY_DATASET",
    "GRID_CELL_TYPES",
    "MANNINGS_N_DATASET",
    "HARDBOTTOM_DATASET",
    "GRID_ANGLE",
    "GRID_ORIGIN_X",
    "GRID_ORIGIN_Y",
    "CELL_LATITUDES",
    "AVERAGE_LATITUDE",
    "DRYING_DEPTH",
    "SIMULATION_LABEL",
    "HYDRO_TIMESTEP",
    "STARTING_JDATE",
    "STARTING_JDATE_HOUR",
    "DURATION_RUN",
    "DURATION_RAMP",
    "INITIAL_STARTUP_FILE",
    "HOT_START_OUTPUT_FILE",
    "HOT_START_TIME",
    "AUTO_HOT_START_INTERVAL",
    "TIME_SERIES_1",
    "TIME_SERIES_2",
    "TIME_SERIES_3",
    "TIME_SERIES_4",
    "WSE_OUT_TIMES_LIST",
    "VEL_OUT_TIMES_LIST",
    "EDDY_OUT_TIMES_LIST",
    "VISC_OUT_TIMES_LIST",
    "TRANS_OUT_TIMES_LIST",
    "MORPH_OUT_TIMES_LIST",
    "SALT_OUT_TIMES_LIST",
    "WAVE_OUT_TIMES_LIST",
    "WIND_OUT_TIMES_LIST",
    "TIME_SERIES_INCREMENT",
    "ELEV_OBS_CELLS_BEGIN",
    "GLOBAL_STATISTICS",
    "GLOBAL_TECPLOT_FILES",
    "GLOBAL_SUPER_FILES",
    "ASCII_INPUT_FILES",
    "OUTPUT_WAVE_DETAILS",
    "DEBUG_MODE",
    "RELAX_COEF",
    "MATRIX_SOLVER",
    "MAX_SOLVER_ITER",
    "OPENMP_THREADS",
    "ADVECTION_SCHEME",
    "CALC_SEDIMENT_TRANSPORT",
    "CALC_MORPH_DURING_RAMP",
    "TRACER_BED_FRACTION",
    "D50_DATASET",
    "HIDING_EXPOSURE_COEFFICIENT",
    "TRANSPORT_CAPACITY",
    "CONSTANT_GRAIN_SIZE",
    "TRANSPORT_GRAIN_SIZE",
    "MULTIPLE_GRAIN_SIZES",
    "MULTIPLE_GRAIN_FRACTIONS",
    "SEDIMENT_DENSITY",
    "SEDIMENT_FALL_VEL_FORM",
    "SEDIMENT_FALL_VELOCITY",
    "SEDIMENT_FALL_VELOCITIES",
    "SLOPE_COEFFICIENT",
    "SCHMIDT_NUMBER",
    "SEDIMENT_POROSITY",
    "A_COEFFICIENT_WATANABE",
    "BED_LOAD_SCALE_FACTOR",
    "SUSP_LOAD_SCALE_FACTOR",
    "MORPH_ACCEL_FACTOR",
    "ADAPTATION_LENGTH_TOTAL",
    "USE_AVALANCHING",
    "REPOSE_ANGLE",
    "AVALANCHE_MAXIMUM_ITERATIONS",
    "USE_BEDSLOPE",
    "SEDIMENT_RIVER_BC",
    "CONSTANT_WAVE_HEIGHT",
    "CONSTANT_WAVE_PERIOD",
    "CONSTANT_WAVE_DIRECTION",
    "CALC_SALINITY",
    "SALINITY_IC",
    "SALINITY_IC_ASCII",
    "SALINITY_CELLSTRING",
};

}  // namespace

// Returns a view of the static array without copying it, so the span stays valid for the whole
// run.
std::span<const std::string_view> card_keywords() {
    return kCardKeywords;
}

std::string nearest_card_keyword(const std::string& word) {
    // Upper-casing first makes a lower-case card such as grid_file match GRID_FILE at distance 0.
    // The warning then names the keyword for what is only a slip of case.
    const NearestWord best = find_nearest_word(to_upper_case(word), kCardKeywords);
    // Close: up to two slips, or one in six letters of a long keyword.
    const size_t allowed = std::max<size_t>(2, best.word.size() / 6);
    // The allowance grows with the length of the keyword found, not of the word typed. For
    // GRID_FILE (9 letters), 9/6 is 1, so the floor of 2 holds. For AVALANCHE_MAXIMUM_ITERATIONS
    // (28 letters), 28/6 gives 4. The empty string tells the caller that no keyword is close
    // enough to suggest.
    return best.distance <= allowed ? std::string(best.word) : std::string();
}

}  // namespace zan
