// The record loop and the rules every card shares: comments and indentation, values continued on
// the next line, quoted paths, the word tests, last card wins, the blocks, the settings derived
// after the last card, and the case and output names from the card file's name.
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

// Only the indented card is read, so grid_angle stays 10. The "!" lines are comments. "grid_angle"
// and "GRID_ANGLES" are not the keyword, and the "#" line is dropped.
TEST(CardReader, IndentedCardIsReadAndCommentedOrLowerCaseCardsAreDropped) {
    TempDir dir;
    const auto r = read_cards(kBaseCards +
                              "   GRID_ANGLE 10.0\n"
                              "! GRID_ANGLE 20.0\n"
                              "!GRID_ANGLE 30.0\n"
                              "grid_angle 40.0\n"
                              "GRID_ANGLES 50.0\n"
                              "# a comment line\n");
    EXPECT_EQ(r.model->settings.grid_angle, 10.0f);
}

TEST(CardReader, ItemsAfterTheLastValueAreIgnored) {
    TempDir dir;
    // The trailing words "sec" and "days" are ignored, and the console echo still shows the whole
    // line.
    const auto r = read_cards("HYDRO_TIMESTEP 300.0 sec\nSTARTING_JDATE 09032 days\n");
    EXPECT_EQ(r.model->clock.dtime, 300.0f);
    EXPECT_TRUE(has_line(r.console, " HYDRO_TIMESTEP 300.0 sec"));
}

TEST(CardReader, ValuesContinueOnTheFollowingRecords) {
    TempDir dir;
    // The count 3 makes TIME_SERIES_1 take 2.0 from the next record. GRID_ANGLE skips an empty
    // record to reach 15.0. In TIME_SERIES_2 a comma separates values like a space.
    const auto r = read_cards(kBaseCards +
                              "TIME_SERIES_1 3 0.5 1.0\n"
                              "  2.0\n"
                              "GRID_ANGLE\n\n  15.0\n"
                              "TIME_SERIES_2 2 4.0, 5.0\n");
    // time_series_lists is indexed by the series number, and series_times counts from 1.
    const OutputTimeList& l = r.model->time_series_lists[1];
    ASSERT_EQ(l.series_count, 3);
    EXPECT_EQ(l.series_times(1), 0.5);
    EXPECT_EQ(l.series_times(2), 1.0);
    EXPECT_EQ(l.series_times(3), 2.0);
    EXPECT_EQ(r.model->settings.grid_angle, 15.0f);
    EXPECT_EQ(r.model->time_series_lists[2].series_times(2), 5.0);
}

TEST(CardReader, SlashEndsACardsListAndKeepsTheRest) {
    TempDir dir;
    // The first value goes to relax[2]. The slash ends the list, so the 0.1 values after it are
    // not read and relax[3] to relax[8] keep 0.8. The next line is read as usual.
    const auto r = read_cards(kBaseCards + "RELAX_COEF 0.5 / 0.1 0.1\nGRID_ANGLE 7.0\n");
    EXPECT_EQ(r.model->sys.relax[2], 0.5f);
    EXPECT_EQ(r.model->sys.relax[3], 0.8f);
    EXPECT_EQ(r.model->sys.relax[8], 0.8f);
    EXPECT_EQ(r.model->settings.grid_angle, 7.0f);
}

TEST(CardReader, QuotedAndUnquotedPathsAreKeptWhole) {
    TempDir dir;
    const std::string long_dir(150, 'd');
    // The quoted file path is more than 150 characters and is kept whole. The quoted dataset path
    // keeps its space and comma.
    const auto r = read_cards(kBaseCards + "GRID_FILE '" + long_dir + "/grid.h5'\n" +
                              "BATHYMETRY_DATASET g.h5 'Bay Area/Datasets/Depth, m'\n" +
                              "MANNINGS_N_DATASET g.h5 Bay/Datasets/n\n");
    EXPECT_EQ(r.model->settings.grid_file, long_dir + "/grid.h5");
    EXPECT_EQ(r.model->settings.bathymetry_dataset, "Bay Area/Datasets/Depth, m");
    // Unquoted, the slash ends the item and the card's list.
    EXPECT_EQ(r.model->settings.mannings_n_dataset, "Bay");
}

TEST(CardReader, LastCardWinsAndRepeatedStringCardsAppend) {
    TempDir dir;
    // DRYING_DEPTH is given twice, and the later value 0.3 is kept. EDDY_OUT_TIMES_LIST and
    // VISC_OUT_TIMES_LIST both set output_groups[3], so 2 wins. EDDY_VISCOSITY_WAVE and
    // VISCOSITY_COEF_WAVE_BREAKING both set eddy_viscosity_wave, and 0.4 wins. HDRIVER_CELLSTRING
    // appends each path, while TIDAL_CELLSTRING keeps only T2. The empty constituent block is
    // there because a tidal string without one stops the run.
    const auto r = read_cards(kBaseCards +
                              "DRYING_DEPTH 0.1\nDRYING_DEPTH 0.3\n"
                              "EDDY_OUT_TIMES_LIST 1\nVISC_OUT_TIMES_LIST 2\n"
                              "EDDY_VISCOSITY_WAVE 0.9\nVISCOSITY_COEF_WAVE_BREAKING 0.4\n"
                              "HDRIVER_CELLSTRING mp.h5 First\nHDRIVER_CELLSTRING mp.h5 Second\n"
                              "TIDAL_CELLSTRING mp.h5 T1\nTIDAL_CELLSTRING mp.h5 T2\n"
                              "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENTS_END\n");
    const Model& m = *r.model;
    EXPECT_EQ(m.settings.hmin, 0.3f);
    EXPECT_EQ(m.output_groups[3].group_list, 2);
    EXPECT_EQ(m.settings.eddy_viscosity_wave, 0.4f);
    ASSERT_EQ(m.bnd_strings.nhdriver, 2);
    EXPECT_EQ(m.bnd_strings.hdriver_path[0], "First");
    EXPECT_EQ(m.bnd_strings.hdriver_path[1], "Second");
    EXPECT_EQ(m.bnd_strings.tidal_path, "T2");
}

TEST(CardReader, EveryRecordIsReadBeyondAThousand) {
    TempDir dir;
    std::string cards = kBaseCards;
    // 1200 cards, each followed by an empty record, come after the two base lines. The value 1199
    // shows the last of these records is still read.
    for (int k = 0; k < 1200; ++k) cards += "GRID_ORIGIN_X " + std::to_string(k) + ".0\n\n";
    const auto r = read_cards(cards);
    EXPECT_EQ(r.model->settings.grid_origin_x, 1199.0f);
}

struct WordCase {
    const char* card;
    bool on;  // expected switch value
};

TEST(CardReader, OnOffSwitchComparesItsFirstThreeCharacters) {
    TempDir dir;
    // ON sets the switch. OFFLINE clears it through its first three characters, OFF. ONE is no
    // match although it starts with ON. YES, MAYBE, lower-case on and 0 leave the earlier value,
    // which is false when no card came before.
    const WordCase cases[] = {
        {"GLOBAL_TECPLOT_FILES ON", true},
        {"GLOBAL_TECPLOT_FILES YES", false},  // keeps the default
        {"GLOBAL_TECPLOT_FILES on", false},   // lower case is no switch word
        {"GLOBAL_TECPLOT_FILES ONE", false},
        {"GLOBAL_TECPLOT_FILES ON\nGLOBAL_TECPLOT_FILES OFFLINE", false},
        {"GLOBAL_TECPLOT_FILES ON\nGLOBAL_TECPLOT_FILES MAYBE", true},
        {"GLOBAL_TECPLOT_FILES ON\nGLOBAL_TECPLOT_FILES 0", true},  // a number is a word here
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(read_cards(kBaseCards + c.card + "\n").model->settings.global_tecplot_files,
                  c.on);
    }
}

// One MATRIX_SOLVER word, or nullptr for no card, with the solver it must select, the console line
// expected and the five sweep counts nsweep[1] to nsweep[5].
struct SolverCase {
    const char* word;
    MatrixSolver solver;
    const char* line;
    std::array<int, 5> sweeps;
};

TEST(CardReader, MatrixSolverWordChoosesTheSolverAndItsSweeps) {
    TempDir dir;
    // The word must match whole and in upper case. BICGSTABB, the number 3 and a missing card all
    // end up with GMRES and its sweeps {10, 5, 5, 3, 2}, the same result the word GMRES gives.
    const SolverCase cases[] = {
        {"GAUSS-SEIDEL",
         MatrixSolver::gauss_seidel,
         " Using Gauss-Seidel Solver",
         {80, 5, 5, 5, 5}},
        {"GAUSS-SEIDEL-SOR",
         MatrixSolver::sor,
         " Using Gauss-Seidel with SOR Solver",
         {40, 5, 5, 5, 5}},
        {"BICGSTAB", MatrixSolver::bicgstab, " Using BICGSTAB Solver", {60, 5, 5, 5, 5}},
        {"GMRES", MatrixSolver::gmres, " Using GMRES Solver", {10, 5, 5, 3, 2}},
        {"gmres", MatrixSolver::gmres, " Using GMRES Solver", {10, 5, 5, 3, 2}},
        {"BICGSTABB", MatrixSolver::gmres, " Using GMRES Solver", {10, 5, 5, 3, 2}},
        {"3", MatrixSolver::gmres, " Using GMRES Solver", {10, 5, 5, 3, 2}},
        {nullptr, MatrixSolver::gmres, nullptr, {10, 5, 5, 3, 2}},  // no card
    };
    for (const SolverCase& c : cases) {
        SCOPED_TRACE(c.word ? c.word : "no card");
        const std::string card = c.word ? std::string("MATRIX_SOLVER ") + c.word + "\n" : "";
        const auto r = read_cards(kBaseCards + card);
        EXPECT_EQ(r.model->sys.nsolv, c.solver);
        if (c.line) {
            EXPECT_TRUE(has_line(r.console, c.line)) << r.console;
        }
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(r.model->sys.nsweep[k], c.sweeps[k - 1]) << k;
    }
}

TEST(CardReader, AdvectionSchemeWordChoosesTheScheme) {
    TempDir dir;
    // Lower-case "hybrid" does not match HYBRID, and the scheme ends up exponential.
    const std::pair<const char*, AdvectionScheme> cases[] = {
        {"HYBRID", AdvectionScheme::hybrid},
        {"HLPA", AdvectionScheme::hlpa},
        {"EXPONENTIAL", AdvectionScheme::exponential},
        {"hybrid", AdvectionScheme::exponential},
    };
    for (const auto& [word, scheme] : cases) {
        SCOPED_TRACE(word);
        EXPECT_EQ(read_cards(kBaseCards + "ADVECTION_SCHEME " + word + "\n").model->sys.ndsch,
                  scheme);
    }
}

TEST(CardReader, InitialStartupFileNoneOrDefaultIsAColdStart) {
    TempDir dir;
    // none, Default and NONE select a cold start. A bare "/" also does, because an unquoted slash
    // ends the item before any name. Any other name is taken as a hot-start file; missing_hot.h5
    // is never created, so the file need not exist when the cards are read.
    const std::pair<const char*, bool> cases[] = {{"none", true},         {"Default", true},
                                                  {"NONE", true},         {"missing_hot.h5", false},
                                                  {"nonexistent", false}, {"/", true}};
    for (const auto& [name, cold] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_cards(kBaseCards + "INITIAL_STARTUP_FILE " + name + "\n")
                      .model->settings.cold_start,
                  cold);
    }
}

TEST(CardReader, StatisticsNeedAnIntervalOfAtLeastAThousandthHour) {
    TempDir dir;
    // The third value is the interval in hours. 0.0005 is below the 0.001 threshold and leaves
    // statistics off, while exactly 0.001 turns them on.
    EXPECT_FALSE(
        read_cards(kBaseCards + "GLOBAL_STATISTICS 0.0 48.0 0.0005\n").model->settings.stat_on);
    EXPECT_TRUE(
        read_cards(kBaseCards + "GLOBAL_STATISTICS 0.0 48.0 0.001\n").model->settings.stat_on);
}

TEST(CardReader, DebugModeTurnsTheCaseFilesOn) {
    TempDir dir;
    // ASCII_INPUT_FILES OFF comes after DEBUG_MODE ON and still leaves the files on.
    const auto r = read_cards(kBaseCards + "DEBUG_MODE ON\nASCII_INPUT_FILES OFF\n");
    EXPECT_TRUE(r.model->settings.ascii_input_files);
}

struct StepCase {
    float run_hours, ramp_days, dtime;
    int ntimet, nramp;
};

TEST(CardReader, StepCountsAreTruncatedToWholeSteps) {
    TempDir dir;
    // ntimet is the run's whole steps: 24 h × 3600 / 600 s = 144, and 3600 / 7 = 514.28 gives 514.
    // nramp uses a ramp given in days: 0.5 × 86400 / 600 = 72. A zero run gives zero steps.
    const StepCase cases[] = {
        {24.0f, 0.5f, 600.0f, 144, 72}, {1.0f, 0.0f, 7.0f, 514, 0}, {0.0f, 0.0f, 60.0f, 0, 0}};
    for (const StepCase& c : cases) {
        // HYDRO_TIMESTEP comes last here, after the durations, so the step counts are worked out
        // after the last card.
        const std::string cards = "STARTING_JDATE 09032\nDURATION_RUN " +
                                  std::to_string(c.run_hours) + "\nDURATION_RAMP " +
                                  std::to_string(c.ramp_days) + "\nHYDRO_TIMESTEP " +
                                  std::to_string(c.dtime) + "\n";
        const auto r = read_cards(cards);
        EXPECT_EQ(r.model->clock.ntimet, c.ntimet) << cards;
        EXPECT_EQ(r.model->clock.nramp, c.nramp) << cards;
        EXPECT_EQ(r.model->clock.stime, 0.0f);
    }
}

TEST(CardReader, SmallTimeStepWarnsWaitsAndRunsWithThatStep) {
    TempDir dir;
    // Standard input is at its end, so the wait after the warning returns at once.
    const auto r = read_cards("HYDRO_TIMESTEP 30.0\nSTARTING_JDATE 09032\n");
    EXPECT_EQ(r.model->clock.dtime, 30.0f);
    EXPECT_NE(r.console.find("\n\n WARNING: Extremely small time step for implicit scheme\n"),
              std::string::npos);
    // The run log holds the warning and its hint, with the step still taken as 30 seconds.
    EXPECT_EQ(read_text_file(kRunLogName),
              "\n WARNING: Extremely small time step for implicit scheme\n"
              "          HYDRO_TIMESTEP 30.0 is given in seconds: 30.0 minutes would be 1800.0 "
              "seconds\n");
}

TEST(CardReader, ValuesTheRunCannotUseAsGivenAreWarnedAbout) {
    // A telescoping grid carries one Manning n for all its cells; the start-up gives the v
    // equation the under-relaxation of the u equation.
    const std::string manning = " WARNING: MANNINGS_N_DATASET is not read with a telescoping grid";
    const std::string relax =
        " WARNING: RELAX_COEF gives the v equation 0.6 and the u equation 0.7";
    struct Case {
        const char* cards;
        std::string warning;  // "" for none
    };
    // A fresh TempDir for each case starts an empty run log. The Manning warning appears whichever
    // of the two cards comes first. The relaxation warning needs the v value, the second one, to
    // differ from the u value.
    const Case cases[] = {
        {"TELESCOPING bay.tel\nMANNINGS_N_DATASET g.h5 'Bay/n'\n", manning},
        {"MANNINGS_N_DATASET g.h5 'Bay/n'\nTELESCOPING bay.tel\n", manning},
        {"MANNINGS_N_DATASET g.h5 'Bay/n'\n", ""},
        {"TELESCOPING bay.tel\n", ""},
        {"RELAX_COEF 0.7 0.6 0.5\n", relax},
        {"RELAX_COEF 0.7 0.7 0.5\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        TempDir dir;
        const auto r = read_cards(kBaseCards + c.cards);
        const std::string log = read_text_file(kRunLogName);
        if (c.warning.empty()) {
            EXPECT_EQ(r.console.find("WARNING"), std::string::npos) << r.console;
            EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
            continue;
        }
        EXPECT_TRUE(has_line(r.console, c.warning)) << r.console;
        EXPECT_TRUE(has_line(log, c.warning)) << log;
    }
    // These two checks look for the line that follows each warning.
    TempDir dir;
    const auto r = read_cards(kBaseCards + "TELESCOPING bay.tel\nMANNINGS_N_DATASET g.h5 n\n");
    EXPECT_TRUE(
        has_line(r.console, "          The grid's Manning n of 0.025 is used in every cell"));
    const auto v = read_cards(kBaseCards + "RELAX_COEF 0.7 0.6 0.5\n");
    EXPECT_TRUE(has_line(v.console, "          The u factor is used for both"));
}

TEST(CardReaderDeathTest, MissingZeroOrNegativeTimeStepStopsNamingTheCard) {
    TempDir dir;
    // The three cases are no step card, a zero step and a negative step.
    const char* cases[] = {"", "HYDRO_TIMESTEP 0.0\n", "HYDRO_TIMESTEP -60.0\n"};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        EXPECT_EXIT(read_cards_and_die(std::string("STARTING_JDATE 09032\n") + c),
                    ::testing::ExitedWithCode(1), "Please check card: HYDRO_TIMESTEP");
    }
    // The stop comes before the small-step warning.
    EXPECT_EQ(read_text_file(kRunLogName).find("WARNING"), std::string::npos);
}

TEST(CardReaderDeathTest, DryingDepthOfZeroOrLessStopsNamingTheCard) {
    TempDir dir;
    for (const char* c : {"DRYING_DEPTH 0.0\n", "DRYING_DEPTH -0.05\n"}) {
        SCOPED_TRACE(c);
        EXPECT_EXIT(read_cards_and_die(kBaseCards + c), ::testing::ExitedWithCode(1),
                    "Please check card: DRYING_DEPTH");
    }
    // A small positive depth of 0.001 is accepted.
    EXPECT_EQ(read_cards(kBaseCards + "DRYING_DEPTH 0.001\n").model->settings.hmin, 0.001f);
}

TEST(CardReader, CoriolisParameterFromTheAverageLatitude) {
    TempDir dir;
    // The expected values follow 2 × 7.2722e-5 × sin(latitude). At 30° that is 7.2722e-5, and at
    // -90° it is -2 × 7.2722e-5.
    EXPECT_NEAR(read_cards(kBaseCards + "AVERAGE_LATITUDE 30.0\n").model->settings.fcoriolis,
                7.2722e-5f, 1.0e-10f);
    EXPECT_NEAR(read_cards(kBaseCards + "AVERAGE_LATITUDE -90.0\n").model->settings.fcoriolis,
                -2.0f * 7.2722e-5f, 1.0e-10f);
}

TEST(CardReader, MultiLevelPathGivenAsVelocityStringIsSetUpOnce) {
    TempDir dir;
    // A horizontal path that is also given as a vertical string, "Both", is not set up as a
    // horizontal one, and its repeat is dropped too. Only "Own" remains, and "Both" counts once as
    // vertical.
    const auto r = read_cards(kBaseCards +
                              "MULTI_HDRIVER_CELLSTRING mp.h5 Both\n"
                              "MULTI_HDRIVER_CELLSTRING mp.h5 Own\n"
                              "MULTI_HDRIVER_CELLSTRING mp.h5 Both\n"
                              "MULTI_VDRIVER_CELLSTRING mp.h5 Both\n");
    const BoundaryStrings& b = r.model->bnd_strings;
    EXPECT_EQ(b.nmultih, 1);
    ASSERT_EQ(b.multih_path.size(), 1u);
    EXPECT_EQ(b.multih_path[0], "Own");
    EXPECT_TRUE(b.has_multih);
    EXPECT_EQ(b.nmultiv, 1);

    // With "Both" as the only horizontal path, no horizontal string remains and has_multih stays
    // false.
    const auto only = read_cards(kBaseCards +
                                 "MULTI_HDRIVER_CELLSTRING mp.h5 Both\n"
                                 "MULTI_VDRIVER_CELLSTRING mp.h5 Both\n");
    EXPECT_EQ(only.model->bnd_strings.nmultih, 0);
    EXPECT_FALSE(only.model->bnd_strings.has_multih);
}

TEST(CardReader, ObservationBlockReadsOneCellIdPerLine) {
    TempDir dir;
    // The text after the begin and end words is ignored. Each line gives one integer cell id as
    // its first item, and a comma ends that item.
    const auto r = read_cards(kBaseCards +
                              "ELEV_OBS_CELLS_BEGIN ignored text\n"
                              "  120  first gauge\n"
                              "7,\n"
                              "ELEV_OBS_CELLS_END and a remark\n"
                              "GRID_ANGLE 5.0\n");
    const RunSettings& s = r.model->settings;
    ASSERT_EQ(s.nobs_cells, 2);
    EXPECT_EQ(s.obs_cells(1), 120);
    EXPECT_EQ(s.obs_cells(2), 7);
    EXPECT_EQ(s.grid_angle, 5.0f);

    // An empty block still turns observation output on, with zero cells.
    const auto empty = read_cards(kBaseCards + "ELEV_OBS_CELLS_BEGIN\nELEV_OBS_CELLS_END\n");
    EXPECT_TRUE(empty.model->settings.elev_obs_on);
    EXPECT_EQ(empty.model->settings.nobs_cells, 0);
}

TEST(CardReaderDeathTest, ObservationBlockFaultsStop) {
    TempDir dir;
    // An indented end line is read as a cell id.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "ELEV_OBS_CELLS_BEGIN\n12\n  ELEV_OBS_CELLS_END\n"),
                ::testing::ExitedWithCode(1),
                "observation cell block.*ELEV_OBS_CELLS_END.*\n.*bay.zancards, line 5");
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "ELEV_OBS_CELLS_BEGIN\n12\n"),
                ::testing::ExitedWithCode(1), "the file ends");
    // A value that is not an integer is named in the message.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "ELEV_OBS_CELLS_BEGIN\n12.5\nELEV_OBS_CELLS_END\n"),
                ::testing::ExitedWithCode(1), "12.5");
    // 1001 cell lines go one beyond the limit of 1000.
    std::string many = kBaseCards + "ELEV_OBS_CELLS_BEGIN\n";
    for (int k = 1; k <= 1001; ++k) many += std::to_string(k) + "\n";
    many += "ELEV_OBS_CELLS_END\n";
    EXPECT_EXIT(read_cards_and_die(many), ::testing::ExitedWithCode(1),
                "More than 1000 observation cells");
    // A second observation block stops the run.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "ELEV_OBS_CELLS_BEGIN\n1\nELEV_OBS_CELLS_END\n"
                                                "ELEV_OBS_CELLS_BEGIN\n2\nELEV_OBS_CELLS_END\n"),
                ::testing::ExitedWithCode(1), "ELEV_OBS_CELLS_BEGIN can be given only once");
}

TEST(CardReader, ThousandObservationCellsFit) {
    TempDir dir;
    // Exactly 1000 cells are accepted, and the last one keeps its id.
    std::string cards = kBaseCards + "ELEV_OBS_CELLS_BEGIN\n";
    for (int k = 1; k <= 1000; ++k) cards += std::to_string(k) + "\n";
    cards += "ELEV_OBS_CELLS_END\n";
    const auto r = read_cards(cards);
    EXPECT_EQ(r.model->settings.nobs_cells, 1000);
    EXPECT_EQ(r.model->settings.obs_cells(1000), 1000);
}

struct NameCase {
    const char* card_file;
    const char* case_name;
};

TEST(CardReader, CaseNameAndOutputNamesFollowTheCardFileName) {
    TempDir dir;
    std::filesystem::create_directories("runs/v1.2");
    // The case name is the card file's name without ".zancards", with the directory kept as
    // written. The dot in "v1.2" and the backslash are left alone. Each output name appends a
    // suffix to the case name.
    const NameCase cases[] = {
        {"bay.zancards", "bay"},
        {"./bay.zancards", "./bay"},
        {"runs/v1.2/bay.zancards", "runs/v1.2/bay"},
        {"runs\\bay.zancards", "runs\\bay"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.card_file);
        const auto r = read_cards(kBaseCards, c.card_file);
        const std::string name = c.case_name;
        EXPECT_EQ(r.model->run.case_name, name);
        EXPECT_EQ(r.model->settings.sol_file, name + "_sol.h5");
        EXPECT_EQ(r.model->settings.his_file, name + ".his");
        EXPECT_EQ(r.model->settings.tec_dat_file, name + ".dat");
    }
    // A 60-character stem is kept whole in the solution file name.
    const std::string long_stem(60, 'b');
    const auto r = read_cards(kBaseCards, long_stem + ".zancards");
    EXPECT_EQ(r.model->settings.sol_file, long_stem + "_sol.h5");  // never cut
}

TEST(CardReaderDeathTest, CardFileThatCannotBeReadStops) {
    TempDir dir;
    // A word where a number belongs names the card, the file and the line.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "\nGRID_ANGLE north\n"),
                ::testing::ExitedWithCode(1),
                "Cannot read card GRID_ANGLE: \"north\" is not a real number\n.*bay.zancards, "
                "line 4");
    // 12.0 is not accepted where an integer belongs.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "MAX_SOLVER_ITER 12.0\n"),
                ::testing::ExitedWithCode(1), "\"12.0\" is not an integer");
    // A truncated list: the file ends before the last value; the count is named.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "TIME_SERIES_1 3 1.0 2.0\n"),
                ::testing::ExitedWithCode(1),
                "line 3: TIME_SERIES_1 gives a count of 3 output times but lists 2\n.*The file "
                "ends after the times listed");
    // A time that is no number within the list is still a read error of the card.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "TIME_SERIES_1 3 1.0 2.O 3.0\n"),
                ::testing::ExitedWithCode(1),
                "Cannot read card TIME_SERIES_1: \"2.O\" is not a real number");
    // A time list may be given only once.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "TIME_SERIES_2 1 1.0\nTIME_SERIES_2 1 2.0\n"),
                ::testing::ExitedWithCode(1), "TIME_SERIES_2 can be given only once");
    // A negative count of output times stops the run.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "TIME_SERIES_3 -1\n"), ::testing::ExitedWithCode(1),
                "Please check card: TIME_SERIES_3");
    // A count beyond the bound of a time list stops before the list is created.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "TIME_SERIES_4 1000001 1.0\n"),
                ::testing::ExitedWithCode(1),
                "output times 1000001 \\(0 to 1000000\\)\n.*Please check card: TIME_SERIES_4");
    // An output list number of 5 stops the run.
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "WAVE_OUT_TIMES_LIST 5\n"),
                ::testing::ExitedWithCode(1), "Please check card: WAVE_OUT_TIMES_LIST");
    EXPECT_EXIT(read_cards_and_die(kBaseCards + "'unclosed quote\n"), ::testing::ExitedWithCode(1),
                "bay.zancards, line 3");
    // The model is built directly and read without card mode. Console output is sent to standard
    // error, where the pattern is matched.
    EXPECT_EXIT(
        {
            std::freopen("/dev/null", "r", stdin);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Model model;
            model.run.card_file = "absent.zancards";
            read_card_file(model);
        },
        ::testing::ExitedWithCode(1), "Cannot open the card file absent.zancards");
}

TEST(CardReader, UnknownKeywordIsDroppedWithAWarning) {
    TempDir dir;
    const auto r = read_cards(kBaseCards + "NO_SUCH_CARD 1 2 3\nGRID_ANGLE 5.0\n");
    EXPECT_TRUE(has_line(r.console,
                         " WARNING: bay.zancards, line 3: NO_SUCH_CARD is not a card; the line is "
                         "ignored"))
        << r.console;
    EXPECT_EQ(r.model->settings.grid_angle, 5.0f);
}

}  // namespace
}  // namespace zan
