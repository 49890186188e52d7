// Every keyword of the card file: the field it fills, the value type it reads and the echo line
// it writes, as one table of small card files; and the defaults of a card file without them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "card_fixture.h"

namespace zan {
namespace {

using zan::testing::has_line;
using zan::testing::kBaseCards;
using zan::testing::read_cards;
using zan::testing::TempDir;

// One table row: the card text appended to the base cards, the console line the card must write,
// and a predicate over the loaded Model.
struct CardCase {
    const char* cards;  // added after the base cards
    const char* echo;   // console line the card writes ("" for none)
    // Rows whose card fills nothing inspected here return true. Those rows only show that the card
    // is read without stopping the run, and that it echoes when echo is set.
    std::function<bool(const Model&)> holds;
};

TEST(CardTable, EveryCardFillsItsFieldAndWritesItsEcho) {
    TempDir dir;
    // Echo lines start with a space and may reformat the value: GRID_ORIGIN_Y -20 echoes -20.0,
    // and dataset cards echo the path without its quotes, single or double. Dataset cards that
    // also name a file keep only the path. The *_OUT_TIMES_LIST cards store a list number in the
    // 1-based output_groups. EDDY and VISC share group 3, so from TRANS on each card sits one
    // group lower than its order in the table. VISCOSITY_COEF_WAVE_BREAKING and
    // EDDY_VISCOSITY_WAVE both fill eddy_viscosity_wave. HYDRO_TIMESTEP and MAX_SOLVER_ITER land
    // in clock rather than settings.
    const CardCase cases[] = {
        {"ZAN_VERSION 4.1", " ZAN-Flow Version 4.1", [](const Model&) { return true; }},
        {"GRID_FILE bay_grid.h5", " GRID_FILE bay_grid.h5",
         [](const Model& m) { return m.settings.grid_file == "bay_grid.h5"; }},
        {"TELESCOPING bay.tel", "",
         [](const Model& m) {
             // TELESCOPING writes no echo, but it both sets the flag and keeps the file name.
             return m.settings.telescoping && m.settings.telescoping_file == "bay.tel";
         }},
        {"PARAMS_FILE bay_mp.h5", " PARAMS_FILE bay_mp.h5",
         [](const Model& m) { return m.settings.params_file == "bay_mp.h5"; }},
        {"BATHYMETRY_DATASET bay_grid.h5 \"Bay/Datasets/Depth\"",
         " BATHYMETRY_DATASET Bay/Datasets/Depth",
         [](const Model& m) { return m.settings.bathymetry_dataset == "Bay/Datasets/Depth"; }},
        {"GRID_CELL_TYPES 'Bay/Cell types'", " Cell-type dataset Bay/Cell types",
         [](const Model& m) { return m.settings.grid_cell_types == "Bay/Cell types"; }},
        {"MANNINGS_N_DATASET g.h5 'Bay/n'", " Mannings dataset Bay/n",
         [](const Model& m) { return m.settings.mannings_n_dataset == "Bay/n"; }},
        {"HARDBOTTOM_DATASET g.h5 'Bay/hb'", " Hardbottom dataset Bay/hb",
         [](const Model& m) { return m.settings.hardbottom_dataset == "Bay/hb"; }},
        {"GRID_ANGLE 30.5", " GRID_ANGLE 30.5 degrees",
         [](const Model& m) { return m.settings.grid_angle == 30.5f; }},
        {"GRID_ORIGIN_X 1000.25", " GRID_ORIGIN_X 1000.25",
         [](const Model& m) { return m.settings.grid_origin_x == 1000.25f; }},
        {"GRID_ORIGIN_Y -20", " GRID_ORIGIN_Y -20.0",
         [](const Model& m) { return m.settings.grid_origin_y == -20.0f; }},
        {"CELL_LATITUDES g.h5 'Bay/lat'", " CELL_LATITUDES Bay/lat",
         [](const Model&) { return true; }},
        {"AVERAGE_LATITUDE 45.0", " AVERAGE_LATITUDE 45.0 degrees",
         [](const Model& m) { return m.settings.average_latitude == 45.0f; }},
        {"ANEMOMETER_HEIGHT 8.5", " Anemometer Height 8.5 m",
         [](const Model& m) { return m.settings.anemometer_height == 8.5f; }},
        {"DRYING_DEPTH 0.05", " DRYING_DEPTH 0.05 m",
         [](const Model& m) { return m.settings.hmin == 0.05f; }},
        {"SIMULATION_LABEL 'Run 7'", "",
         [](const Model& m) { return m.settings.simulation_label == "Run 7"; }},
        {"HYDRO_TIMESTEP 120.0", " HYDRO_TIMESTEP 120.0 sec",
         [](const Model& m) { return m.clock.dtime == 120.0f; }},
        {"STARTING_JDATE_HOUR 12.0", "",
         [](const Model& m) { return m.settings.start_hour == 12.0f; }},
        {"DURATION_RUN 48.0", " DURATION_RUN 48.0 hours",
         [](const Model& m) { return m.settings.duration_run == 48.0f; }},
        {"DURATION_RAMP 0.25", " DURATION_RAMP 0.25 days",
         [](const Model& m) { return m.settings.duration_ramp == 0.25f; }},
        {"INITIAL_STARTUP_FILE hot.h5", "", [](const Model& m) { return !m.settings.cold_start; }},
        {"HOT_START_OUTPUT_FILE later.h5", "",
         [](const Model& m) { return m.settings.hot_start_output_file == "later.h5"; }},
        {"HOT_START_TIME 3.0\nAUTO_HOT_START_INTERVAL 6.0", "", [](const Model&) { return true; }},
        {"TIME_SERIES_1 2 0.0 1.5", "",
         [](const Model& m) {
             // TIME_SERIES_n reads a count and then that many times into list n. series_times is
             // 1-based, so index 2 is the second time, 1.5. A count of zero, as in TIME_SERIES_4,
             // leaves series_count at 0.
             const OutputTimeList& l = m.time_series_lists[1];
             return l.series_count == 2 && l.series_times(2) == 1.5;
         }},
        {"TIME_SERIES_2 1 2.0", "",
         [](const Model& m) { return m.time_series_lists[2].series_times(1) == 2.0; }},
        {"TIME_SERIES_3 1 3.0", "",
         [](const Model& m) { return m.time_series_lists[3].series_times(1) == 3.0; }},
        {"TIME_SERIES_4 0", "",
         [](const Model& m) { return m.time_series_lists[4].series_count == 0; }},
        {"WSE_OUT_TIMES_LIST 1", "",
         [](const Model& m) { return m.output_groups[1].group_list == 1; }},
        {"VEL_OUT_TIMES_LIST 2", "",
         [](const Model& m) { return m.output_groups[2].group_list == 2; }},
        {"EDDY_OUT_TIMES_LIST 3", "",
         [](const Model& m) { return m.output_groups[3].group_list == 3; }},
        {"VISC_OUT_TIMES_LIST 4", "",
         [](const Model& m) { return m.output_groups[3].group_list == 4; }},
        {"TRANS_OUT_TIMES_LIST 1", "",
         [](const Model& m) { return m.output_groups[4].group_list == 1; }},
        {"MORPH_OUT_TIMES_LIST 2", "",
         [](const Model& m) { return m.output_groups[5].group_list == 2; }},
        {"SALT_OUT_TIMES_LIST 3", "",
         [](const Model& m) { return m.output_groups[6].group_list == 3; }},
        {"WAVE_OUT_TIMES_LIST 4", "",
         [](const Model& m) { return m.output_groups[7].group_list == 4; }},
        {"WIND_OUT_TIMES_LIST 1", "",
         [](const Model& m) { return m.output_groups[8].group_list == 1; }},
        {"TURBULENCE_MODEL FALCONER", " TURBULENCE_MODEL FALCONER",
         [](const Model& m) { return m.settings.turbul == TurbulenceModel::falconer; }},
        {"VISCOSITY_COEF_WAVE_BREAKING 0.3", "",
         [](const Model& m) { return m.settings.eddy_viscosity_wave == 0.3f; }},
        {"EDDY_VISCOSITY_CONSTANT 0.01", "",
         [](const Model& m) { return m.settings.viscos == 0.01f; }},
        {"EDDY_VISCOSITY_BOTTOM 0.08", "",
         [](const Model& m) { return m.settings.cvisbot == 0.08f; }},
        {"EDDY_VISCOSITY_HORIZ 0.3", "",
         [](const Model& m) { return m.settings.eddy_viscosity_horiz == 0.3f; }},
        {"EDDY_VISCOSITY_WAVE 0.7", "",
         [](const Model& m) { return m.settings.eddy_viscosity_wave == 0.7f; }},
        {"WAVE_BOTTOM_FRICTION_COEF 0.25", "",
         [](const Model& m) { return m.settings.wave_bottom_friction_coef == 0.25f; }},
        {"HDRIVER_CELLSTRING mp.h5 'Bay/Boundaries/Ocean'", "",
         [](const Model& m) {
             // Each driver cellstring card stores its path in a 0-based vector and counts it. The
             // hdriver, qdriver, multih and multiv cards also set a has_ flag, while the
             // cross-shore row checks only the count and the path.
             const BoundaryStrings& b = m.bnd_strings;
             return b.nhdriver == 1 && b.hdriver_path.at(0) == "Bay/Boundaries/Ocean" &&
                    b.has_hdriver;
         }},
        {"QDRIVER_CELLSTRING mp.h5 River", "",
         [](const Model& m) {
             const BoundaryStrings& b = m.bnd_strings;
             return b.nqdriver == 1 && b.qdriver_path.at(0) == "River" && b.has_qdriver;
         }},
        {"CROSS-SHORE_CELLSTRING mp.h5 Xs", "",
         [](const Model& m) {
             return m.bnd_strings.nxshore == 1 && m.bnd_strings.xshore_path.at(0) == "Xs";
         }},
        {"MULTI_HDRIVER_CELLSTRING mp.h5 Mh", "",
         [](const Model& m) {
             const BoundaryStrings& b = m.bnd_strings;
             return b.nmultih == 1 && b.multih_path.at(0) == "Mh" && b.has_multih;
         }},
        {"MULTI_VDRIVER_CELLSTRING mp.h5 Mv", "",
         [](const Model& m) {
             const BoundaryStrings& b = m.bnd_strings;
             return b.nmultiv == 1 && b.multiv_path.at(0) == "Mv" && b.has_multiv;
         }},
        {"WIND_DRAG_COEFFICIENT 0.6", "",
         [](const Model& m) { return m.settings.wind_drag_coefficient == 0.6f; }},
        {"PARAMS_FILE mp.h5\nWIND_INPUT_CURVE mp.h5 'Bay/Wind'", " Wind time series read",
         [](const Model& m) { return m.settings.wind_curve_on; }},
        {"TIDAL_CELLSTRING mp.h5 Tide\nTIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 1.0 "
         "10.0\nTIDAL_CONSTITUENTS_END",
         " Tidal Constituents read",
         [](const Model& m) {
             // The tidal path is a single string from TIDAL_CELLSTRING. The one M2 line inside the
             // BEGIN and END block gives ntidc of 1.
             const BoundaryStrings& b = m.bnd_strings;
             return b.has_tide && b.ntidestr == 1 && b.tidal_path == "Tide" && b.ntidc == 1;
         }},
        {"TIME_SERIES_INCREMENT 900.0", " Time series increment 900.0",
         [](const Model& m) { return m.obs_series.obs_increment == 900.0f; }},
        {"ELEV_OBS_CELLS_BEGIN\n17\n42\nELEV_OBS_CELLS_END", "",
         [](const Model& m) {
             // Observation cells are read one per line between BEGIN and END. The two lines give
             // nobs_cells of 2 and the 1-based entries 17 and 42, and the block also sets
             // elev_obs_on.
             const RunSettings& s = m.settings;
             return s.elev_obs_on && s.nobs_cells == 2 && s.obs_cells(1) == 17 &&
                    s.obs_cells(2) == 42;
         }},
        {"CALC_SEDIMENT_TRANSPORT ON", " Sediment Transport Activated",
         [](const Model& m) { return m.settings.calc_sediment; }},
        {"CALC_MORPH_DURING_RAMP ON", " Bedchange calculated during ramp period",
         [](const Model& m) { return m.settings.calc_morph_during_ramp; }},
        {"TRACER_BED_FRACTION tr.h5 'Bay/Tracer'", "",
         [](const Model& m) {
             // The tracer card keeps both the file and the path, unlike the dataset cards above,
             // which keep only the path.
             const RunSettings& s = m.settings;
             return s.tracer_on && s.tracer_file == "tr.h5" && s.tracer_path == "Bay/Tracer";
         }},
        {"D50_DATASET 'Bay/D50'", "",
         [](const Model& m) { return m.settings.d50_dataset == "Bay/D50"; }},
        {"HIDING_EXPOSURE_COEFFICIENT -0.5", "",
         [](const Model& m) { return m.settings.hiding_exposure_coefficient == -0.5f; }},
        {"TRANSPORT_CAPACITY WATANABE", "",
         [](const Model& m) {
             return m.settings.transport_capacity == TransportCapacity::watanabe;
         }},
        {"CONSTANT_GRAIN_SIZE 0.2", "",
         [](const Model& m) {
             // CONSTANT_GRAIN_SIZE and TRANSPORT_GRAIN_SIZE both make one class whose diameter is
             // the given value divided by 1000. Only transport_grain tells the two cards apart.
             const RunSettings& s = m.settings;
             return s.nsed == 1 && s.single_size && !s.transport_grain &&
                    s.sed_diam(1) == 0.2f / 1000.0f;
         }},
        {"TRANSPORT_GRAIN_SIZE 0.3", "",
         [](const Model& m) {
             const RunSettings& s = m.settings;
             return s.nsed == 1 && s.single_size && s.transport_grain &&
                    s.sed_diam(1) == 0.3f / 1000.0f;
         }},
        {"MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4", "",
         [](const Model& m) {
             // The count sets nsed to 3 and clears single_size. Each given size is stored divided
             // by 1000 at its 1-based index.
             const RunSettings& s = m.settings;
             return s.nsed == 3 && !s.single_size && s.sed_diam(1) == 0.1f / 1000.0f &&
                    s.sed_diam(2) == 0.2f / 1000.0f && s.sed_diam(3) == 0.4f / 1000.0f;
         }},
        {"MULTIPLE_GRAIN_FRACTIONS 2 0.25 0.75", "",
         [](const Model& m) {
             // A fractions card alone sets nsed from its count of 2 and marks the fractions as
             // given.
             const RunSettings& s = m.settings;
             return s.nsed == 2 && s.sed_frac_given && s.sed_frac(2) == 0.75f;
         }},
        {"SEDIMENT_DENSITY 2600.0", "",
         [](const Model& m) { return m.settings.sediment_density == 2600.0f; }},
        {"SEDIMENT_FALL_VEL_FORM WU-WANG", "",
         [](const Model& m) { return m.sed_settings.ifallvel == FallVelocityFormula::wu_wang; }},
        {"SEDIMENT_FALL_VELOCITY 0.02", "",
         [](const Model& m) {
             // The singular fall-velocity card stores exactly one entry. The plural card with
             // count 2 on the next row also sets nsed.
             return m.settings.sed_wfall.size() == 1 && m.settings.sed_wfall(1) == 0.02f;
         }},
        {"SEDIMENT_FALL_VELOCITIES 2 0.01 0.03", "",
         [](const Model& m) { return m.settings.nsed == 2 && m.settings.sed_wfall(2) == 0.03f; }},
        {"SLOPE_COEFFICIENT 2.0", "",
         [](const Model& m) { return m.settings.slope_coefficient == 2.0f; }},
        {"SCHMIDT_NUMBER 0.7", "", [](const Model& m) { return m.settings.schmidt_number == 0.7f; }},
        {"SEDIMENT_POROSITY 0.35", "",
         [](const Model& m) { return m.settings.sediment_porosity == 0.35f; }},
        {"A_COEFFICIENT_WATANABE 0.2", "",
         [](const Model& m) { return m.settings.a_coefficient_watanabe == 0.2f; }},
        {"BED_LOAD_SCALE_FACTOR 1.5", "",
         [](const Model& m) { return m.settings.bed_load_scale_factor == 1.5f; }},
        {"SUSP_LOAD_SCALE_FACTOR 0.5", "",
         [](const Model& m) { return m.settings.susp_load_scale_factor == 0.5f; }},
        {"MORPH_ACCEL_FACTOR 10.0", "",
         [](const Model& m) { return m.settings.morph_accel_factor == 10.0f; }},
        {"ADAPTATION_LENGTH_TOTAL 0.0001", "",
         [](const Model& m) { return m.settings.adaptation_length_total == 0.0001f; }},
        {"USE_AVALANCHING ON", "", [](const Model& m) { return m.settings.use_avalanching; }},
        {"REPOSE_ANGLE 32.0", "", [](const Model& m) { return m.settings.repose_angle == 32.0f; }},
        {"AVALANCHE_MAXIMUM_ITERATIONS 50", "",
         [](const Model& m) { return m.settings.avalanche_maximum_iterations == 50; }},
        {"USE_BEDSLOPE OFF", "", [](const Model& m) { return !m.settings.use_bedslope; }},
        {"SEDIMENT_RIVER_BC CLEAR_WATER", "",
         [](const Model& m) {
             return m.settings.sediment_river_bc == SedimentRiverBc::clear_water;
         }},
        {"CONSTANT_WAVE_HEIGHT 0.5", "",
         [](const Model& m) {
             return m.settings.constant_waves && m.settings.constant_wave_height == 0.5f;
         }},
        {"CONSTANT_WAVE_PERIOD 8.0", "",
         [](const Model& m) {
             // CONSTANT_WAVE_PERIOD alone switches constant waves on. Height and direction keep
             // their defaults, 0.08 and 0.0, which the defaults test below also checks.
             const RunSettings& s = m.settings;
             return s.constant_waves && s.constant_wave_period == 8.0f &&
                    s.constant_wave_height == 0.08f && s.constant_wave_direction == 0.0f;
         }},
        {"CONSTANT_WAVE_DIRECTION 45.0", "",
         [](const Model& m) {
             return m.settings.constant_waves && m.settings.constant_wave_direction == 45.0f;
         }},
        {"CALC_SALINITY ON", "", [](const Model& m) { return m.settings.calc_salinity; }},
        {"SALINITY_IC 25.0", "",
         [](const Model& m) {
             // A constant salinity start keeps the value and sets sal_ic_constant, while the ASCII
             // card on the next row stores the file name and clears it.
             return m.settings.salinity_ic == 25.0f && m.settings.sal_ic_constant;
         }},
        {"SALINITY_IC_ASCII sal_points.txt", "",
         [](const Model& m) {
             return m.settings.salinity_ic_file == "sal_points.txt" &&
                    !m.settings.sal_ic_constant;
         }},
        {"SALINITY_CELLSTRING mp.h5 'Bay/Salt'", "",
         [](const Model& m) {
             // Salinity cellstring paths are 0-based, so the first card's path is at(0).
             return m.settings.nsal_strings == 1 && m.settings.sal_paths.at(0) == "Bay/Salt";
         }},
        {"USE_WALL_FRICTION_TERMS ON", "", [](const Model&) { return true; }},
        {"RELAX_COEF 0.7 0.6 0.5", "",
         [](const Model& m) {
             // The three RELAX_COEF values go to relax slots 2, 3 and 8 in that order. Slot 1
             // keeps its default 1.0.
             return m.sys.relax[2] == 0.7f && m.sys.relax[3] == 0.6f && m.sys.relax[8] == 0.5f &&
                    m.sys.relax[1] == 1.0f;
         }},
        {"MATRIX_SOLVER GAUSS-SEIDEL-SOR", " Using Gauss-Seidel with SOR Solver",
         [](const Model& m) { return m.sys.nsolv == MatrixSolver::sor; }},
        {"MAX_SOLVER_ITER 12", " Maximum Solver iterations 12",
         [](const Model& m) { return m.clock.maxit == 12; }},
        {"OPENMP_THREADS 4", "", [](const Model&) { return true; }},
        {"ADVECTION_SCHEME HLPA", "",
         [](const Model& m) { return m.sys.ndsch == AdvectionScheme::hlpa; }},
        {"GLOBAL_TECPLOT_FILES ON", "",
         [](const Model& m) { return m.settings.global_tecplot_files; }},
        {"GLOBAL_SUPER_FILES ON", "", [](const Model& m) { return m.settings.global_super_files; }},
        {"ASCII_INPUT_FILES ON", "", [](const Model& m) { return m.settings.ascii_input_files; }},
        {"GLOBAL_STATISTICS 1.0 48.0 0.5", "",
         [](const Model& m) {
             // GLOBAL_STATISTICS reads start, end and interval in that order, and sets stat_on.
             const RunSettings& s = m.settings;
             return s.stat_on && s.stat_start == 1.0f && s.stat_end == 48.0f &&
                    s.stat_interval == 0.5f;
         }},
        {"OUTPUT_WAVE_DETAILS ON", "",
         [](const Model& m) { return m.settings.output_wave_details; }},
        {"DEBUG_MODE ON", "",
         [](const Model& m) { return m.settings.debug_mode && m.settings.ascii_input_files; }},
    };
    // The parameter file is written once, before any row is read, because the WIND_INPUT_CURVE row
    // reads curve Bay/Wind from mp.h5 and echoes that its wind series was read.
    zan::testing::write_wind_parameter_file("mp.h5", "Bay/Wind");
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.cards);
        // Each row is read as a fresh card file on top of the base cards, so no row sees another
        // row's cards. The appended newline ends the row's last card.
        const auto r = read_cards(kBaseCards + c.cards + "\n");
        EXPECT_TRUE(c.holds(*r.model));
        // An echo with no characters means the row checks no console line. On a failed check the
        // whole console text is printed.
        if (*c.echo) {
            EXPECT_TRUE(has_line(r.console, c.echo)) << r.console;
        }
    }
}

// A card file with only the base cards shows the starting values that the table rows above change.
TEST(CardTable, CardsThatAreAbsentKeepTheirDefaults) {
    TempDir dir;
    const auto r = read_cards(kBaseCards);
    const Model& m = *r.model;
    const RunSettings& s = m.settings;
    // Constants.
    EXPECT_EQ(s.tiny, 1.0e-20f);
    EXPECT_EQ(s.eps, 1.0e-15f);
    EXPECT_EQ(s.pi, 3.1415927f);
    EXPECT_EQ(s.deg2rad, 0.017453292f);
    EXPECT_EQ(s.omega_earth, 7.2722e-5f);
    EXPECT_EQ(s.densit, 1025.0f);
    EXPECT_EQ(s.grav, 9.81f);
    EXPECT_EQ(s.elog, 8.432f);
    EXPECT_EQ(s.cappa, 0.41f);
    EXPECT_EQ(s.air_water_ratio, 0.0012f);
    EXPECT_EQ(s.simplec, 1.0f);
    EXPECT_FALSE(s.mwindefct);
    // Clock and solver.
    EXPECT_EQ(m.clock.nprint, 1);
    EXPECT_EQ(m.clock.nresprint, 10);
    EXPECT_EQ(m.clock.maxit, 20);
    EXPECT_EQ(m.clock.stime, 0.0f);
    // Index 0 is unused, and the loop compares slots 1 to 10. The RELAX_COEF row changes slots 2,
    // 3 and 8 and shows slot 1 staying at 1.0.
    const float relax[11] = {0, 1.0f, 0.8f, 0.8f, 0.8f, 0.8f, 0.6f, 0.6f, 0.8f, 0.6f, 0.6f};
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(m.sys.relax[k], relax[k]) << k;
    EXPECT_EQ(m.sys.nsolv, MatrixSolver::gmres);
    EXPECT_EQ(m.sys.ndsch, AdvectionScheme::exponential);
    // Grid, time and output cards.
    EXPECT_EQ(s.simulation_label, "Simulation");
    EXPECT_EQ(s.hot_start_output_file, "AUTO_HOTSTART.h5");
    EXPECT_EQ(s.grid_angle, 0.0f);
    EXPECT_EQ(s.hmin, 0.02f);
    EXPECT_EQ(s.fcoriolis, 0.0f);
    EXPECT_TRUE(s.cold_start);
    EXPECT_FALSE(s.telescoping);
    EXPECT_FALSE(s.elev_obs_on);
    EXPECT_FALSE(s.stat_on);
    EXPECT_FALSE(s.global_tecplot_files || s.global_super_files || s.ascii_input_files ||
                 s.output_wave_details || s.debug_mode);
    // Time-series lists 1 to 4 and output groups 1 to kOutputGroups are 1-based. All of them start
    // empty or unassigned, at 0.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(m.time_series_lists[n].series_count, 0);
    for (int g = 1; g <= kOutputGroups; ++g) EXPECT_EQ(m.output_groups[g].group_list, 0);
    EXPECT_EQ(m.obs_series.obs_increment, 0.0f);
    // Turbulence, friction, wind and boundaries.
    EXPECT_EQ(s.anemometer_height, 10.0f);
    EXPECT_EQ(s.turbul, TurbulenceModel::subgrid);
    EXPECT_EQ(s.eddy_viscosity_wave, 0.5f);
    EXPECT_EQ(s.viscos, 1.0e-6f);
    EXPECT_EQ(s.cvisbot, 0.0667f);
    EXPECT_EQ(s.eddy_viscosity_horiz, 0.2f);
    EXPECT_EQ(s.wave_bottom_friction_coef, 0.5f);
    EXPECT_EQ(s.wind_drag_coefficient, 0.4f);
    EXPECT_FALSE(s.wind_curve_on);
    const BoundaryStrings& b = m.bnd_strings;
    // Summing the boundary counts checks them in one assertion: no driver, cross-shore or tidal
    // cellstring and no constituent exists before a card adds one.
    EXPECT_EQ(b.nhdriver + b.nqdriver + b.nxshore + b.nmultih + b.nmultiv + b.ntidc, 0);
    EXPECT_FALSE(b.has_hdriver || b.has_qdriver || b.has_multih || b.has_multiv || b.has_tide);
    EXPECT_EQ(b.ntidestr, 0);
    // Sediment and salinity.
    EXPECT_FALSE(s.calc_sediment || s.calc_morph_during_ramp || s.use_avalanching ||
                 s.transport_grain || s.sed_frac_given || s.constant_waves || s.tracer_on);
    EXPECT_TRUE(s.use_bedslope && s.single_size);
    // nsed is 1 while the size, fraction and fall-velocity arrays are empty. The single default
    // class has no stored values until a grain-size or fall-velocity card fills them.
    EXPECT_EQ(s.nsed, 1);
    EXPECT_TRUE(s.sed_diam.empty() && s.sed_frac.empty() && s.sed_wfall.empty());
    EXPECT_EQ(s.sediment_porosity, 0.4f);
    EXPECT_EQ(s.sediment_density, 2650.0f);
    EXPECT_EQ(s.bed_load_scale_factor, 1.0f);
    EXPECT_EQ(s.susp_load_scale_factor, 1.0f);
    EXPECT_EQ(s.morph_accel_factor, 1.0f);
    EXPECT_EQ(s.slope_coefficient, 1.0f);
    EXPECT_EQ(s.adaptation_length_total, 10.0f);
    EXPECT_EQ(s.schmidt_number, 1.0f);
    EXPECT_EQ(s.repose_angle, 30.0f);
    EXPECT_EQ(s.avalanche_maximum_iterations, 200);
    EXPECT_EQ(s.sediment_river_bc, SedimentRiverBc::equilibrium);
    EXPECT_EQ(s.transport_capacity, TransportCapacity::default_formula);
    // These wave defaults are the values the CONSTANT_WAVE_PERIOD row expects to remain when only
    // the period is given.
    EXPECT_EQ(s.constant_wave_height, 0.08f);
    EXPECT_EQ(s.constant_wave_period, 1.5f);
    EXPECT_EQ(s.constant_wave_direction, 0.0f);
    EXPECT_EQ(s.a_coefficient_watanabe, 0.5f);
    // The fall-velocity formula starts at soulsby. The SEDIMENT_FALL_VEL_FORM cases change
    // ifallvel only, leaving these other sediment defaults as they are.
    const SedimentSettings& ss = m.sed_settings;
    EXPECT_EQ(ss.ifallvel, FallVelocityFormula::soulsby);
    EXPECT_EQ(ss.beta_t, 0.7f);
    EXPECT_EQ(ss.maxitsed, 15);
    EXPECT_EQ(ss.tolctk, 1.0e-8f);
    EXPECT_EQ(ss.tolzb, 1.0e-8f);
    EXPECT_EQ(ss.nlay, 1);
    EXPECT_FALSE(ss.lt_dataset_on);
    EXPECT_EQ(ss.dlay_min, 0.01f);
    EXPECT_FALSE(s.calc_salinity);
    // Salinity starts as a constant 30.0 with no cellstrings, matching the flags the SALINITY_IC
    // and SALINITY_IC_ASCII rows switch.
    EXPECT_EQ(s.salinity_ic, 30.0f);
    EXPECT_TRUE(s.sal_ic_constant);
    EXPECT_EQ(s.nsal_strings, 0);
    EXPECT_EQ(m.sal_settings.itersal_max, 30);
    EXPECT_EQ(m.sal_settings.tolsal, 1.0e-5f);
}

}  // namespace
}  // namespace zan
