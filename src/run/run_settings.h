// RunSettings: the flow model's settings from the card file (or the legacy parameter file), and
// the physical constants set with them.
//
// Every field starts at zero/false/blank; the card reader sets the defaults before the first card
// (`read_card_file`), each card then stores its values, and the settings that depend on several
// cards (Coriolis parameter, start date) are derived after the last card. Reals are single
// precision unless stated; the start date is double precision. Texts (file names, dataset paths)
// are kept whole. Lists are 1-based arrays; path lists hold path k in element k-1.
#pragma once

#include <string>
#include <vector>

#include "base/arrays.h"

namespace zan {

// TURBULENCE_MODEL: the eddy-viscosity model (the numbers are those the eddy viscosity compares).
enum class TurbulenceModel {
    constant = 0,       // CONSTANT
    falconer = 1,       // FALCONER
    parabolic = 2,      // PARABOLIC
    subgrid_wu = 3,     // SUBGRID-WU
    mixing_length = 4,  // MIXING-LENGTH
    subgrid = 5         // SUBGRID (default)
};

// TRANSPORT_CAPACITY: the sediment transport-capacity formula.
enum class TransportCapacity { default_formula = 1, van_rijn = 2, watanabe = 3 };

// SEDIMENT_RIVER_BC: concentration of the water entering at river boundaries.
enum class SedimentRiverBc { equilibrium = 1, clear_water = 2 };

struct RunSettings {
    // Constants set by the card reader before the first card.
    float tiny = 0;             // 1.0e-20: time-matching tolerance and smallest divisor
    float eps = 0;              // 1.0e-15: added to divisors
    float pi = 0;               // 3.1415927
    float deg2rad = 0;          // 0.017453292
    float omega_earth = 0;      // rad/s, 7.2722e-5
    float densit = 0;           // kg/m3, water density 1025
    float grav = 0;             // m/s2, 9.81
    float elog = 0;             // log-law constant E, 8.432
    float cappa = 0;            // von Karman constant, 0.41
    float air_water_ratio = 0;  // air density over water density, 0.0012
    float simplec = 0;       // weight of the neighbour-coefficient sum in the velocity correction
    bool mwindefct = false;  // legacy station wind of the case files (off in card mode)
    float fcoriolis = 0;     // 1/s, 2 omega sin(latitude), derived after the cards

    // Output file names derived from the case name.
    std::string sol_file;      // <case>_sol.h5
    std::string his_file;      // <case>.his
    std::string tec_dat_file;  // <case>.dat

    // Legacy case files (INPUT/<stem>.geo ...), named from the case name at the console.
    std::string geo_file;  // grid
    std::string bnd_file;  // boundary lists
    std::string riv_file;  // river series
    std::string wse_file;  // water-level series
    std::string flp_file;  // parameters
    bool mstar = false;    // start flag of the parameter file (1 hot start); not acted on

    // Model files and grid placement.
    std::string grid_file;           // GRID_FILE: XMDF grid file
    std::string telescoping_file;    // TELESCOPING: telescoping grid file
    bool telescoping = false;        // grid from the telescoping grid file
    std::string params_file;         // PARAMS_FILE: XMDF parameter file
    std::string bathymetry_dataset;  // BATHYMETRY_DATASET: dataset path of the depths
    std::string grid_cell_types;     // GRID_CELL_TYPES: dataset path of the cell types
    std::string mannings_n_dataset;  // MANNINGS_N_DATASET: dataset path of Manning's n
    std::string hardbottom_dataset;  // HARDBOTTOM_DATASET: dataset path of hard-bottom depths
    float grid_angle = 0;            // degrees, GRID_ANGLE (replaced by the grid readers)
    float grid_origin_x = 0;         // m, GRID_ORIGIN_X
    float grid_origin_y = 0;         // m, GRID_ORIGIN_Y
    float average_latitude = 0;      // degrees, AVERAGE_LATITUDE
    std::string cell_latitudes;      // CELL_LATITUDES: dataset path, range-checked, not used
    float hmin = 0;                  // m, DRYING_DEPTH (0.02)
    std::string simulation_label;    // SIMULATION_LABEL: group path of the solution datasets

    // Time, start and restart (the time step itself is dtime of FlowClock).
    std::string start_jdate;            // STARTING_JDATE as read: YYDDD or YYYYDDD
    int start_year = 0;                 // four digits after date_to_julian
    int start_month = 0;                // 1..12, set by date_to_julian
    int start_day = 0;                  // day of the year as read, day of the month afterwards
    float start_hour = 0;               // hours, STARTING_JDATE_HOUR
    double start_julian = 0;            // Julian date of the start (days)
    float duration_run = 0;             // hours, DURATION_RUN
    float duration_ramp = 0;            // days, DURATION_RAMP
    bool cold_start = false;            // INITIAL_STARTUP_FILE absent, DEFAULT or NONE
    std::string hot_start_output_file;  // HOT_START_OUTPUT_FILE ("AUTO_HOTSTART.h5")

    // Observation cells and statistics (the output time lists are in OutputTimeList).
    bool elev_obs_on = false;  // an ELEV_OBS_CELLS block was read
    int nobs_cells = 0;        // number of observation cells (at most 1000)
    Array1<int> obs_cells;     // grid-file cell ids in block order
    float stat_start = 0;      // hours, GLOBAL_STATISTICS window start
    float stat_end = 0;        // hours, window end
    float stat_interval = 0;   // hours, sampling interval
    bool stat_on = false;      // stat_interval >= 0.001

    // Run switches.
    bool global_tecplot_files = false;  // GLOBAL_TECPLOT_FILES
    bool global_super_files = false;    // GLOBAL_SUPER_FILES
    bool ascii_input_files = false;     // ASCII_INPUT_FILES (also on with DEBUG_MODE)
    bool output_wave_details = false;   // OUTPUT_WAVE_DETAILS
    bool debug_mode = false;            // DEBUG_MODE

    // Turbulence, friction and wind.
    float anemometer_height = 0;                         // m, ANEMOMETER_HEIGHT (10)
    TurbulenceModel turbul = TurbulenceModel::constant;  // TURBULENCE_MODEL (SUBGRID)
    float eddy_viscosity_wave = 0;        // EDDY_VISCOSITY_WAVE, VISCOSITY_COEF_WAVE_BREAKING (0.5)
    float viscos = 0;                     // m2/s, EDDY_VISCOSITY_CONSTANT (1.0e-6)
    float cvisbot = 0;                    // EDDY_VISCOSITY_BOTTOM (0.0667)
    float eddy_viscosity_horiz = 0;       // EDDY_VISCOSITY_HORIZ (0.2)
    float wave_bottom_friction_coef = 0;  // WAVE_BOTTOM_FRICTION_COEF (0.5)
    float wind_drag_coefficient = 0;      // WIND_DRAG_COEFFICIENT (0.4)
    bool wind_curve_on = false;           // a WIND_INPUT_CURVE was read

    // Sediment switches, files and formula.
    bool calc_sediment = false;             // CALC_SEDIMENT_TRANSPORT
    bool calc_morph_during_ramp = false;    // CALC_MORPH_DURING_RAMP
    bool tracer_on = false;                 // TRACER_BED_FRACTION given
    std::string tracer_file;                // file of the tracer bed fraction
    std::string tracer_path;                // dataset path of the tracer bed fraction
    std::string d50_dataset;                // D50_DATASET: median grain-size dataset path
    float hiding_exposure_coefficient = 0;  // HIDING_EXPOSURE_COEFFICIENT
    TransportCapacity transport_capacity = TransportCapacity::default_formula;
    SedimentRiverBc sediment_river_bc = SedimentRiverBc::equilibrium;

    // Size classes: the given per-class lists (sizes in m, fractions, fall velocities in m/s).
    int nsed = 0;                  // number of size classes (1)
    bool single_size = false;      // one size class (TRUE)
    bool transport_grain = false;  // the single size came from TRANSPORT_GRAIN_SIZE
    Array1<float> sed_diam;        // m, empty when no grain-size card was given
    Array1<float> sed_frac;        // bed fraction of each class
    bool sed_frac_given = false;   // MULTIPLE_GRAIN_FRACTIONS given
    Array1<float> sed_wfall;       // m/s, empty when no fall-velocity card was given

    // Sediment coefficients.
    float sediment_density = 0;            // kg/m3 (2650)
    float slope_coefficient = 0;           // (1.0)
    float schmidt_number = 0;              // (1.0)
    float sediment_porosity = 0;           // (0.4)
    float a_coefficient_watanabe = 0;      // (0.5)
    float bed_load_scale_factor = 0;       // (1.0)
    float susp_load_scale_factor = 0;      // (1.0)
    float morph_accel_factor = 0;          // (1.0)
    float adaptation_length_total = 0;     // m (10.0), at least 1.0e-4
    bool use_avalanching = false;          // USE_AVALANCHING (FALSE)
    float repose_angle = 0;                // degrees (30.0)
    int avalanche_maximum_iterations = 0;  // (200)
    bool use_bedslope = false;             // USE_BEDSLOPE (TRUE)
    bool constant_waves = false;           // a CONSTANT_WAVE_* card was given
    float constant_wave_height = 0;        // m (0.08)
    float constant_wave_period = 0;        // s (1.5)
    float constant_wave_direction = 0;     // degrees (0.0)

    // Salinity.
    bool calc_salinity = false;          // CALC_SALINITY
    float salinity_ic = 0;               // SALINITY_IC, constant initial salinity (30.0)
    bool sal_ic_constant = false;        // initial salinity constant (TRUE) or from the points file
    std::string salinity_ic_file;        // SALINITY_IC_ASCII: initial salinity points file
    std::vector<std::string> sal_paths;  // SALINITY_CELLSTRING paths in card order
    int nsal_strings = 0;                // salinity strings (set again by the salinity set-up)
};

}  // namespace zan
