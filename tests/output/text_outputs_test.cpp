// SUPER text datasets, observation time series and Tecplot files: their layouts and the rules of
// when they receive a step.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <vector>

#include "output/output_services.h"
#include "output/super_files.h"
#include "output_test_model.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::make_output_model;
using testing::read_text_file;
using testing::TestGridSpec;

// Splits text at newlines; a trailing newline adds no empty last element, and empty text gives an
// empty vector, so line counts below equal the number of written lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// 2 x 2 grid with 10 m x 20 m cells.
std::unique_ptr<Model> small_model() {
    TestGridSpec spec;
    spec.ni = 2;
    spec.nj = 2;
    return make_output_model(spec);
}

// Without sediment or salinity only the eddy, elev and vel datasets are set up, each as a ".sup",
// ".xy" and ".dat" file, which makes three times three files.
TEST(SuperFiles, RunWithoutSedimentAndSalinityCreatesNineFiles) {
    testing::TempDir dir;
    auto m = small_model();
    init_super_datasets(*m);
    int count = 0;
    // Counts only regular files in the working directory, so any further file that
    // init_super_datasets creates there would break the count of nine.
    for (const auto& e : std::filesystem::directory_iterator(".")) count += e.is_regular_file();
    EXPECT_EQ(count, 9);
    for (const char* name : {"eddy", "elev", "vel"})
        for (const char* ext : {".sup", ".xy", ".dat"})
            EXPECT_TRUE(std::filesystem::exists(std::string("case_") + name + ext));
    // The ".sup" file names its scatter set after a tab and its data file after four spaces, each
    // in double quotes.
    EXPECT_EQ(read_text_file("case_elev.sup"),
              "SUPER\nSCAT2D\t\"case_elev.xy\"\nDATA    \"case_elev.dat\"\n");
}

TEST(SuperFiles, ScatterSetListsCellsLastToFirstInWorldCoordinates) {
    testing::TempDir dir;
    auto m = small_model();
    m->settings.grid_angle = 90.0f;
    m->settings.grid_origin_x = 1000.0f;
    m->settings.grid_origin_y = 2000.0f;
    // The number 17288 becomes the scatter set's ID line, and the data file's OBJID line carries
    // the same number.
    write_super_xy_file(*m, 17288, "elev");
    const std::vector<std::string> l = lines_of(read_text_file("case_elev.xy"));
    // Six header lines, one line per cell for the four cells, and the closing TRIANGLES line.
    ASSERT_EQ(l.size(), 11u);
    EXPECT_EQ(l[0], "SCAT2D");
    EXPECT_EQ(l[1], "BEGSET");
    EXPECT_EQ(l[2], "NAME  \"Results\"");
    EXPECT_EQ(l[3], "ID 17288");
    EXPECT_EQ(l[4], "DELEV 0.0000e+000");
    EXPECT_EQ(l[5], "IXY      4");
    // Cell 4 has its centre at (15, 30) in the grid frame; a quarter turn gives (-30, 15).
    std::istringstream p(l[6]);
    int id = 0;
    double x = 0, y = 0;
    p >> id >> x >> y;
    EXPECT_EQ(id, 4);
    // With the origin added, the rotated centre (-30, 15) of cell 4 lands at (970, 2015).
    EXPECT_NEAR(x, 1000.0 - 30.0, 1e-3);
    EXPECT_NEAR(y, 2000.0 + 15.0, 1e-3);
    // The last point line is cell 1, its number right-aligned in a field of eight characters.
    EXPECT_EQ(l[9].substr(0, 8), "       1");
    EXPECT_EQ(l[10], "TRIANGLES 0");
}

TEST(SuperFiles, DataFileGrowsByOneBlockPerStepAndEndsWithEndds) {
    testing::TempDir dir;
    auto m = small_model();
    m->settings.start_julian = 2459000.5;
    init_super_datasets(*m);
    // fill_ramp gives cell c the value start + c * step, so the levels are 0.25, 0.5, 0.75 and 1.0
    // before cell 2 is made NaN.
    testing::fill_ramp(m->flow.zs, 0.0f, 0.25f);
    m->flow.zs(2) = std::numeric_limits<float>::quiet_NaN();
    m->flow.wetflag(3) = 0;  // dry cells are not masked
    // Times are in seconds and the TS lines are in hours: 5400 s gives 1.5 and 7200 s gives 2.0.
    m->clock.time = 5400.0f;
    append_super_flow_steps(*m);
    m->clock.time = 7200.0f;
    append_super_flow_steps(*m);
    // The header is written once, each append adds one TS block, and ENDDS is still the last line
    // after every append, so the file is complete after any step.
    const std::vector<std::string> l = lines_of(read_text_file("case_elev.dat"));
    const std::vector<std::string> expected = {
        "DATASET",         "OBJTYPE \"scat2d\"", "BEGSCL",        "OBJID 17288",
        "ND      4",       "NC      4",          "NAME \"elev\"", "RT_JULIAN     2459000.500",
        "TIMEUNITS hours", "TS 0      1.5",      "    0.250000",  "   -999.",
        "    0.750000",    "    1.000000",       "TS 0      2.0", "    0.250000",
        "   -999.",        "    0.750000",       "    1.000000",  "ENDDS"};
    // The NaN level becomes "-999.", while the dry cell 3 keeps its value 0.75.
    EXPECT_EQ(l, expected);
}

TEST(SuperFiles, VectorWithAnyComponentNotFiniteIsWrittenAsNullPair) {
    testing::TempDir dir;
    auto m = small_model();
    init_super_datasets(*m);
    // The ramps give u = 1, 2, 3, 4 and v = -1, -2, -3, -4 before one component of cell 2 and one
    // of cell 3 are spoiled.
    testing::fill_ramp(m->flow.u, 0.0f, 1.0f);
    testing::fill_ramp(m->flow.v, 0.0f, -1.0f);
    m->flow.v(2) = std::numeric_limits<float>::infinity();
    m->flow.u(3) = std::numeric_limits<float>::quiet_NaN();
    append_super_vector_step(*m, m->flow.u, m->flow.v, "vel");
    const std::vector<std::string> l = lines_of(read_text_file("case_vel.dat"));
    // Ten header lines ending with the TS line, four value pairs and ENDDS.
    ASSERT_EQ(l.size(), 15u);
    // Cell 1, with both components finite, is written as the pair (1, -1).
    EXPECT_EQ(l[0 + 10], "    1.000000   -1.000000");
    EXPECT_EQ(l[11], "   -999.   -999.");
    EXPECT_EQ(l[12], "   -999.   -999.");
    EXPECT_EQ(l[14], "ENDDS");
}

TEST(SuperFiles, LongCaseNameIsKeptWhole) {
    testing::TempDir dir;
    auto m = small_model();
    // A name of 124 characters that holds a space; the dataset files must take it whole, space
    // included.
    m->run.case_name = std::string(120, 'b') + " bay";
    init_super_datasets(*m);
    EXPECT_TRUE(std::filesystem::exists(m->run.case_name + "_vel.dat"));
}

TEST(SuperFiles, SupFileNamesItsFilesBesideIt) {
    // A case name with a directory part: the three files lie in that directory, and the ".sup"
    // file names the other two by their own names, which is where a reader looks for them.
    testing::TempDir dir;
    auto m = small_model();
    // The directory name holds a dot, and the files must still be put inside that directory.
    std::filesystem::create_directories("runs/v1.2");
    m->run.case_name = "runs/v1.2/bay";
    init_super_datasets(*m);
    EXPECT_TRUE(std::filesystem::exists("runs/v1.2/bay_elev.xy"));
    EXPECT_TRUE(std::filesystem::exists("runs/v1.2/bay_elev.dat"));
    EXPECT_EQ(read_text_file("runs/v1.2/bay_elev.sup"),
              "SUPER\nSCAT2D\t\"bay_elev.xy\"\nDATA    \"bay_elev.dat\"\n");
}

TEST(SuperFilesDeathTest, DataFileThatHasGoneStopsTheRun) {
    testing::TempDir dir;
    auto m = small_model();
    init_super_datasets(*m);
    // Removing a data file after init makes the next append fail to open it.
    std::filesystem::remove("case_eddy.dat");
    ::testing::internal::CaptureStdout();
    EXPECT_EXIT(append_super_flow_steps(*m), ::testing::ExitedWithCode(1), "");
    ::testing::internal::GetCapturedStdout();
    // The failure is reported in ZAN_DIAG.TXT with the name of the missing file before the process
    // exits with code 1.
    EXPECT_NE(
        read_text_file("ZAN_DIAG.TXT").find("COULD NOT OPEN SUPER DATASET FILE - case_eddy.dat"),
        std::string::npos);
}

// Observation series -------------------------------------------------------------------------

std::unique_ptr<Model> obs_model(const std::vector<int>& ids, float increment) {
    // A 20 x 20 grid whose grid-file cell 7 is inactive, so grid-file cell k > 7 is flow cell k -
    // 1; with the level ramp, flow cell c has level 0.001 * c.
    TestGridSpec spec;
    spec.ni = 20;
    spec.nj = 20;
    spec.inactive = {7};
    auto m = make_output_model(spec);
    m->settings.elev_obs_on = true;
    m->settings.nobs_cells = static_cast<int>(ids.size());
    m->settings.obs_cells.resize(m->settings.nobs_cells);
    // obs_cells is indexed from 1, while ids is indexed from 0.
    for (int j = 1; j <= m->settings.nobs_cells; ++j)
        m->settings.obs_cells(j) = ids[static_cast<size_t>(j - 1)];
    m->obs_series.obs_increment = increment;
    testing::fill_ramp(m->flow.zs, 0.0f, 0.001f);
    return m;
}

TEST(ObsTimeSeries, RowEveryIntervalWithTheValuesOfTheObservationCells) {
    testing::TempDir dir;
    // With an interval of 900 s and steps of 60 s up to 1800 s, rows fall only at 900 s and 1800
    // s, that is 0.25 h and 0.5 h.
    auto m = obs_model({1, 8, 400}, 900.0f);
    open_obs_timeseries_files(*m);
    for (int n = 1; n <= 30; ++n) {
        m->clock.time = 60.0f * n;
        write_obs_timeseries(*m);
    }
    const std::vector<std::string> l = lines_of(read_text_file("case_eta.txt"));
    // One header line and the two rows.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], " time(hrs)          1         8       400");
    // Grid-file cell 8 is flow cell 7 (cell 7 is inactive), 400 is flow cell 399.
    EXPECT_EQ(l[1], "     0.2500   0.0010   0.0070   0.3990");
    EXPECT_EQ(l[2], "     0.5000   0.0010   0.0070   0.3990");
    // Elevation, u and v series are always opened; the suspended concentration series only when
    // sediment is computed.
    EXPECT_TRUE(std::filesystem::exists("case_u.txt"));
    EXPECT_TRUE(std::filesystem::exists("case_v.txt"));
    EXPECT_FALSE(std::filesystem::exists("case_Csus.txt"));
}

// An increment of zero writes no rows at all, not even at time 0 or at multiples of 900 s.
TEST(ObsTimeSeries, WithoutIncrementOnlyTheHeaderIsWritten) {
    testing::TempDir dir;
    auto m = obs_model({1, 2}, 0.0f);
    open_obs_timeseries_files(*m);
    for (int n = 0; n <= 5; ++n) {
        m->clock.time = 900.0f * n;
        write_obs_timeseries(*m);
    }
    EXPECT_EQ(lines_of(read_text_file("case_u.txt")).size(), 1u);
}

// With no observation cells the header is the time label with its trailing space, and each row is
// the time alone.
TEST(ObsTimeSeries, EmptyBlockGivesHeaderTextAndRowsOfTheTimeOnly) {
    testing::TempDir dir;
    auto m = obs_model({}, 900.0f);
    open_obs_timeseries_files(*m);
    m->clock.time = 900.0f;
    write_obs_timeseries(*m);
    EXPECT_EQ(read_text_file("case_eta.txt"), " time(hrs) \n     0.2500\n");
}

TEST(ObsTimeSeries, ManyCellsContinueHeaderAndRowsOnFurtherLines) {
    testing::TempDir dir;
    std::vector<int> ids;
    // Cell 7 is inactive, so cell 307 takes its place and every one of the 300 cells reads a
    // value.
    for (int k = 1; k <= 300; ++k) ids.push_back(k == 7 ? 300 + k : k);
    auto m = obs_model(ids, 3600.0f);
    open_obs_timeseries_files(*m);
    m->clock.time = 3600.0f;
    write_obs_timeseries(*m);
    const std::vector<std::string> l = lines_of(read_text_file("case_eta.txt"));
    // Header and row each wrap after 255 cells: the header continues on a line that repeats the
    // time label, the row on a line with no time field.
    ASSERT_EQ(l.size(), 4u);
    // Header columns are ten characters wide after the eleven-character time label.
    EXPECT_EQ(l[0].size(), 11u + 255u * 10u);
    EXPECT_EQ(l[1].substr(0, 11), " time(hrs) ");
    EXPECT_EQ(l[1].size(), 11u + 45u * 10u);
    // Value columns are nine characters wide; the continuation row holds only the remaining 45
    // values.
    EXPECT_EQ(l[2].size(), 11u + 255u * 9u);
    EXPECT_EQ(l[3].size(), 45u * 9u);
}

TEST(ObsTimeSeries, InactiveCellReadsNullAndIsReported) {
    testing::TempDir dir;
    auto m = obs_model({7, 1}, 60.0f);
    ::testing::internal::CaptureStdout();
    open_obs_timeseries_files(*m);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // An inactive cell does not stop the run; it is reported on stdout and its column reads
    // -999.000.
    EXPECT_NE(out.find("Observation cell 7 is not an active cell"), std::string::npos);
    m->clock.time = 60.0f;
    write_obs_timeseries(*m);
    // At 60 s the time is 0.0167 h, and cell 1 reads its level 0.001.
    EXPECT_EQ(lines_of(read_text_file("case_eta.txt")).at(1), "     0.0167 -999.000   0.0010");
}

TEST(ObsTimeSeries, SedimentFilesShowSuspendedConcentrationOnlyAtWetCells) {
    testing::TempDir dir;
    auto m = obs_model({1, 2}, 60.0f);
    m->settings.calc_sediment = true;
    const int n = m->grid.NCELLSD;
    // Every cell gets Ct 2.0 and rst 0.5, from which the wet cell 1 shows a suspended
    // concentration of 1.0.
    m->sed.Ct.resize(n, 2.0f);
    m->sed.rst.resize(n, 0.5f);
    m->sed.qx.resize(n, 0.01f);
    m->sed.qy.resize(n, -0.02f);
    // Cell 2 is dry: its suspended concentration reads 0.0, while its qy is still written as
    // -0.02.
    m->flow.wetflag(2) = 0;
    open_obs_timeseries_files(*m);
    m->clock.time = 60.0f;
    write_obs_timeseries(*m);
    EXPECT_EQ(lines_of(read_text_file("case_Csus.txt")).at(1), "     0.0167   1.0000   0.0000");
    EXPECT_EQ(lines_of(read_text_file("case_qy.txt")).at(1), "     0.0167  -0.0200  -0.0200");
    EXPECT_FALSE(std::filesystem::exists("case_sal.txt"));
}

TEST(ObsTimeSeries, HotStartAppendsToExistingFiles) {
    testing::TempDir dir;
    testing::write_text_file("case_u.txt", " old header\n old row\n");
    auto m = obs_model({1}, 60.0f);
    // A hot start appends to an existing series without a new header: two old lines plus one row
    // make three.
    m->settings.cold_start = false;
    open_obs_timeseries_files(*m);
    m->clock.time = 60.0f;
    write_obs_timeseries(*m);
    EXPECT_EQ(lines_of(read_text_file("case_u.txt")).size(), 3u);
    EXPECT_EQ(lines_of(read_text_file("case_v.txt")).size(), 2u);  // created with its header
}

TEST(ObsTimeSeriesDeathTest, CellOutsideTheGridStopsTheRunNamingIt) {
    testing::TempDir dir;
    // Grid-file cell 401 is outside the 400-cell grid, unlike the inactive cell, which is only
    // reported.
    auto m = obs_model({1, 401}, 60.0f);
    ::testing::internal::CaptureStdout();
    EXPECT_EXIT(open_obs_timeseries_files(*m), ::testing::ExitedWithCode(1), "");
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(read_text_file("ZAN_DIAG.TXT").find("Observation cell 401 is outside the grid"),
              std::string::npos);
}

// Tecplot files -------------------------------------------------------------------------------

TEST(TecplotFiles, SnapshotHoldsOneZoneOfEveryCell) {
    testing::TempDir dir;
    auto m = small_model();
    testing::fill_ramp(m->flow.p, 0.0f, 9.81f);
    m->flow.wetflag(2) = 0;
    // Each snapshot replaces the file, so after two writes it still holds a single zone.
    write_tecplot_snapshot(*m);
    write_tecplot_snapshot(*m);
    const std::vector<std::string> l = lines_of(read_text_file("case.dat"));
    // Five header lines and eleven blocks: x, y, u, v, uv, h, zs, zb, taub, vis and idry.
    ASSERT_EQ(l.size(), 5u + 11u);
    EXPECT_EQ(l[0], " title= \"ZAN2D Results\"");
    EXPECT_EQ(l[1], " variables = \"x\",\"y\",\"u\",\"v\",");
    EXPECT_EQ(l[2], " \"uv\",\"h\",\"zs\",\"zb\",\"taub\",\"vis\",\"idry\"");
    EXPECT_EQ(l[3], " zone f=block,");
    // Six values per block: the four active cells and the two ghost cells.
    EXPECT_EQ(l[4], " i =6");
    EXPECT_EQ(l[5], " 5.0 15.0 5.0 15.0 -5.0 -5.0");  // x of 4 active and 2 ghost cells
    // The pressure ramp 9.81 * c divided by grav gives the levels 1 to 6.
    EXPECT_EQ(l[11], " 1.0 2.0 3.0 4.0 5.0 6.0");     // zs = p / grav
    // Only cell 2, whose wet flag was cleared, shows idry 0.
    EXPECT_EQ(l[15], " 1 0 1 1 1 1");
}

// The blocks of a step are copied from the last layout where their values did not change: the
// snapshot and the history zone after changes in some records, between records, of the sign of
// a zero and of a NaN's payload, must read as a model that lays every block out afresh.
TEST(TecplotFiles, RecordsCopiedFromTheLastStepReadAsAFreshLayout) {
    testing::TempDir dir;
    TestGridSpec spec;
    spec.ni = 7;
    spec.nj = 4;  // 28 active cells and 2 ghost cells: three records of ten values per block
    auto m = make_output_model(spec);
    m->run.run_mode = RunMode::coupled;  // wave fields the run does not hold yet are zeros
    testing::fill_ramp(m->flow.u, -1.0f, 0.0625f);
    testing::fill_ramp(m->flow.p, 0.5f, 9.81f);
    write_tecplot_snapshot(*m);
    append_tecplot_history(*m);
    m->flow.u(3) = 2.5f;             // first record
    m->flow.u(11) = -0.0f;           // second record, a zero turned negative
    m->flow.h(30) = 1.0e-7f;         // last record, a ghost cell
    m->flow.v(10) = std::nanf("1");  // a record's last value
    m->flow.wetflag(21) = 0;
    m->wave_cells.waveh.resize(m->grid.NCELLSD, 0.0f);  // the same zeros, now held
    m->wave_cells.wavet.resize(m->grid.NCELLSD, 0.0f);
    m->wave_cells.wavet(15) = 8.0f;
    // The changed state is written twice; the second round uses a NaN with another payload, which
    // must print the same and so lay out the same blocks.
    for (int round = 1; round <= 2; ++round) {
        write_tecplot_snapshot(*m);
        append_tecplot_history(*m);
        m->flow.v(10) = std::nanf("2");  // the same text from other bits
    }
    const std::string snapshot = read_text_file("case.dat");
    // The history stream stays open in the model, so it is closed before the file is read back
    // whole.
    m->tecplot.his.close();
    const std::string history = read_text_file("case.his");

    std::filesystem::create_directory("fresh");
    std::filesystem::current_path("fresh");
    // Resetting the Tecplot text state and writing in an empty directory lays every block out
    // anew, with nothing taken over from earlier steps.
    m->output_work.tecplot = TecplotText{};
    write_tecplot_snapshot(*m);
    EXPECT_EQ(read_text_file("case.dat"), snapshot);
    std::filesystem::current_path("..");
    // Number formats that the copied records must keep: 2.5, a negative zero, 1.0E-07 and NaN at
    // the end of a record.
    EXPECT_NE(snapshot.find(" 2.5 "), std::string::npos);
    EXPECT_NE(snapshot.find(" -0.0 "), std::string::npos);
    EXPECT_NE(snapshot.find(" 1.0E-07\n"), std::string::npos);
    EXPECT_NE(snapshot.find(" NaN\n"), std::string::npos);

    // The history's zones: the first state, then twice the changed one, block for block as the
    // fresh snapshot lays them out.
    const std::string zone_line = " i =30\n";
    const std::string blocks = snapshot.substr(snapshot.find(zone_line) + zone_line.size());
    std::vector<std::string> zones;
    // Each history zone runs from just after its " i =30" line to the next title line, or to the
    // end of the file for the last zone.
    for (size_t p = history.find(zone_line); p != std::string::npos;) {
        const size_t start = p + zone_line.size();
        const size_t next = history.find(" title=", start);
        zones.push_back(history.substr(start, next == std::string::npos ? next : next - start));
        p = history.find(zone_line, start);
    }
    // The unchanged first state, then the two rounds of the changed state.
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_NE(zones[0], blocks);
    EXPECT_EQ(zones[1], blocks);
    EXPECT_EQ(zones[2], blocks);
}

TEST(TecplotFiles, HistoryZonesFollowEvenStepsAndEndWithTheLastComputedStep) {
    for (int nsteps : {5, 4}) {
        testing::TempDir dir;
        auto m = small_model();
        m->clock.dtime = 900.0f;
        m->clock.time = 0.0f;
        m->clock.ntime = 1;
        // The time loop: output after the step, then the clock advances.
        for (int n = 1; n <= nsteps; ++n) {
            m->clock.time = 900.0f * n;
            m->clock.ntime = n;
            // Only even steps add a history zone; write_global_output is called on every step as
            // the time loop does.
            if (n % 2 == 0) append_tecplot_history(*m);
            write_global_output(*m);
            // The clock has moved one step past the last computed step by the time the loop ends.
            m->clock.time += m->clock.dtime;
        }
        // For five steps the clock stands at 5400 s, yet the end zone is stamped 1.25 h, the 4500
        // s of step 5; for four steps it repeats the 1.0 h of step 4 as a third zone.
        append_tecplot_history(*m, HistoryZone::end_of_run);
        std::vector<std::string> zones;
        int titles = 0;
        for (const std::string& l : lines_of(read_text_file("case.his"))) {
            if (l.rfind(" zone", 0) == 0) zones.push_back(l);
            titles += l == " title= \"ZAN2D Results\"";
        }
        const std::vector<std::string> expected =
            nsteps == 5 ? std::vector<std::string>{" zone t=\"0.5\",    f=block,",
                                                   " zone t=\"1.0\",    f=block,",
                                                   " zone t=\"1.25\",    f=block,"}
                        : std::vector<std::string>{" zone t=\"0.5\",    f=block,",
                                                   " zone t=\"1.0\",    f=block,",
                                                   " zone t=\"1.0\",    f=block,"};
        EXPECT_EQ(zones, expected) << nsteps << " steps";
        // Every zone in the history file comes with its own title line.
        EXPECT_EQ(titles, 3);
        m->tecplot.his.close();
    }
}

TEST(TecplotFiles, CoupledRunAndSalinityAddTheirVariables) {
    testing::TempDir dir;
    auto m = small_model();
    m->run.run_mode = RunMode::coupled;
    m->settings.calc_salinity = true;
    m->salinity.sal.resize(m->grid.NCELLSD, 30.0f);
    write_tecplot_snapshot(*m);
    const std::vector<std::string> l = lines_of(read_text_file("case.dat"));
    // Salinity adds its variable on a header line of its own.
    EXPECT_EQ(l[3], " ,\"sal\"");
    EXPECT_EQ(l[4],
              " ,\"wavestrx\",\"wavestry\", \"waveh\",\"wavet\",\"waveob\",\"waveangle\","
              "\"wavediss\"");
    // Seven header lines, the eleven basic blocks, one salinity block and seven wave blocks.
    EXPECT_EQ(l.size(), 7u + 11u + 1u + 7u);
}

}  // namespace
}  // namespace zan
