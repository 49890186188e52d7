// Solution file: layout, masking, times of the groups, hot-start append and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "output/output_services.h"
#include "output/solution_file.h"
#include "output_test_model.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::make_output_model;
using testing::set_group_list;
using testing::TestGridSpec;

// The same name as sol_file in make_output_model.
const std::string kFile = "case_sol.h5";

// 3 x 3 grid, grid-file cell 5 inactive: flow cells 1..8 are grid-file cells 1-4, 6-9.
std::unique_ptr<Model> model_with_inactive_cell() {
    TestGridSpec spec;
    spec.inactive = {5};
    auto m = make_output_model(spec);
    // The ramps give flow cell c the values zs = 0.5c, uv = 0.1c, u = 0.3c and v = -0.4c. A step
    // of 0 makes vis 1.0 everywhere.
    testing::fill_ramp(m->flow.zs, 0.0f, 0.5f);
    testing::fill_ramp(m->flow.uv, 0.0f, 0.1f);
    testing::fill_ramp(m->flow.u, 0.0f, 0.3f);
    testing::fill_ramp(m->flow.v, 0.0f, -0.4f);
    testing::fill_ramp(m->flow.vis, 1.0f, 0.0f);
    return m;
}

// Values hold one entry per grid-file cell (9), not per flow cell (8), with the step count first
// and a trailing 2 for vector components.
TEST(SolutionFile, DatasetHasTheXmdfLayout) {
    testing::TempDir dir;
    auto m = model_with_inactive_cell();
    write_scalar_output_step(*m, 1.5, "Simulation", "Water_Elevation", false, m->flow.zs.data());
    write_vector_output_step(*m, 1.5, "Simulation", "Current_Velocity", false, m->flow.u.data(),
                             m->flow.v.data());
    const std::string s = "Simulation/Water_Elevation";
    const std::string v = "Simulation/Current_Velocity";
    EXPECT_EQ(testing::read_string_attribute(kFile, s, "Grouptype"), "DATASET SCALAR");
    EXPECT_EQ(testing::read_string_attribute(kFile, v, "Grouptype"), "DATASET VECTOR");
    for (const std::string& p : {s, v}) {
        EXPECT_EQ(testing::read_string_attribute(kFile, p, "TimeUnits"), "Hours");
        EXPECT_EQ(testing::read_string_attribute(kFile, p, "DatasetUnits"), "none");
        EXPECT_EQ(testing::read_int_attribute(kFile, p, "DatasetCompression"), 0);
        // Equals start_julian from make_output_model.
        EXPECT_EQ(testing::read_double_attribute(kFile, p, "Reftime"), 2459000.5);
        EXPECT_EQ(testing::read_int_attribute(kFile, p, "Data Type"), 0);
        EXPECT_EQ(testing::read_string_attribute(kFile, p + "/PROPERTIES", "Grouptype"),
                  "PROPERTIES");
        EXPECT_EQ(testing::read_float_array(kFile, p + "/PROPERTIES/nullvalue"),
                  std::vector<float>{-999.0f});
        EXPECT_EQ(testing::read_times(kFile, p), std::vector<double>{1.5});
    }
    EXPECT_EQ(testing::read_int_attribute(kFile, s, "DatasetLocation"), 0);
    EXPECT_EQ(testing::read_int_attribute(kFile, v, "LocalCoords"), 1);
    EXPECT_EQ(testing::read_int_attribute(kFile, v, "DatasetLocationI"), 0);
    EXPECT_EQ(testing::read_int_attribute(kFile, v, "DatasetLocationJ"), 0);
    EXPECT_EQ(testing::dataset_dims(kFile, s + "/Values"), (std::vector<unsigned long long>{1, 9}));
    EXPECT_EQ(testing::dataset_dims(kFile, v + "/Values"),
              (std::vector<unsigned long long>{1, 9, 2}));
    // The Simulation group itself carries no Grouptype, and the reader returns an empty string for
    // a missing attribute.
    EXPECT_EQ(testing::read_string_attribute(kFile, "Simulation", "Grouptype"), "");
}

// Dry cells are nulled unless every cell is written, while the inactive grid-file cell 5 is null
// in both cases. Grid-file cell 6 is flow cell 5, so it holds 2.5.
TEST(SolutionFile, InactiveAndDryCellsHoldNullUnlessEveryCellIsWritten) {
    testing::TempDir dir;
    auto m = model_with_inactive_cell();
    m->flow.wetflag(2) = 0;  // flow cell 2 = grid-file cell 2
    write_scalar_output_step(*m, 0.0, "Simulation", "Masked", false, m->flow.zs.data());
    write_scalar_output_step(*m, 0.0, "Simulation", "All", true, m->flow.zs.data());
    write_vector_output_step(*m, 0.0, "Simulation", "Vec", false, m->flow.u.data(),
                             m->flow.v.data());
    const std::vector<float> masked = testing::read_values(kFile, "Simulation/Masked", 1);
    const std::vector<float> all = testing::read_values(kFile, "Simulation/All", 1);
    const std::vector<float> vec = testing::read_values(kFile, "Simulation/Vec", 1);
    // In the vector dataset grid-file cell k occupies entries 2(k-1) and 2(k-1)+1, so cell 2 is
    // [2],[3], cell 5 is [8],[9] and cell 6 is [10],[11].
    EXPECT_EQ(masked,
              (std::vector<float>{0.5f, -999.0f, 1.5f, 2.0f, -999.0f, 2.5f, 3.0f, 3.5f, 4.0f}));
    EXPECT_EQ(all, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f, -999.0f, 2.5f, 3.0f, 3.5f, 4.0f}));
    ASSERT_EQ(vec.size(), 18u);
    EXPECT_EQ(vec[2], -999.0f);  // dry: both components
    EXPECT_EQ(vec[3], -999.0f);
    EXPECT_EQ(vec[8], -999.0f);  // inactive
    EXPECT_EQ(vec[9], -999.0f);
    EXPECT_FLOAT_EQ(vec[10], 5 * 0.3f);  // grid-file cell 6 = flow cell 5
    EXPECT_FLOAT_EQ(vec[11], 5 * -0.4f);
    // Mins and Maxs ignore the null values; a vector's are of the magnitudes.
    EXPECT_EQ(testing::read_float_array(kFile, "Simulation/Masked/Mins"), std::vector<float>{0.5f});
    EXPECT_EQ(testing::read_float_array(kFile, "Simulation/Masked/Maxs"), std::vector<float>{4.0f});
    // The vector maximum is the magnitude of flow cell 8: u = 2.4 and v = -3.2 give 4.0.
    EXPECT_FLOAT_EQ(testing::read_float_array(kFile, "Simulation/Vec/Maxs").at(0),
                    std::hypot(8 * 0.3f, 8 * 0.4f));
}

// Group 1 writes water level, group 2 writes current magnitude and velocity, and group 3 writes
// eddy viscosity. The 0.5 h time lies halfway between the 0 and 1 h steps, so it goes to the later
// step.
TEST(SolutionFile, GlobalOutputWritesDueGroupsAtTheirListedTimes) {
    testing::TempDir dir;
    auto m = model_with_inactive_cell();
    set_group_list(*m, 1, 1, {0.0, 1.0, 75.3});  // water level
    set_group_list(*m, 2, 2, {1.0, 2.0});        // current: list used up mid-run
    set_group_list(*m, 3, 3, {0.5});             // halfway between steps: at the later one
    // Set before init_output_schedule, because the set-up matches the listed times to steps of
    // this length.
    m->clock.dtime = 3600.0f;
    ::testing::internal::CaptureStdout();
    // The set-up output is captured and discarded, so its moved-time warnings do not count as
    // banners.
    init_output_schedule(*m);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    m->clock.time = 0.0f;
    write_global_output(*m);
    for (int n = 1; n <= 100; ++n) {  // steps of an hour: 75.3 h is written at the 75 h step
        m->clock.time = n * 3600.0f;
        write_global_output(*m);
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::read_times(kFile, "Simulation/Water_Elevation"),
              (std::vector<double>{0.0, 1.0, 75.0}));
    EXPECT_EQ(testing::read_times(kFile, "Simulation/Current_Magnitude"),
              (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(testing::read_times(kFile, "Simulation/Current_Velocity"),
              (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(testing::read_times(kFile, "Simulation/Eddy_Viscosity"), std::vector<double>{1.0});
    // Two groups due at 1 h: one banner for the call.
    size_t banners = 0;
    for (size_t p = out.find("WRITING GLOBAL OUTPUT"); p != std::string::npos;
         p = out.find("WRITING GLOBAL OUTPUT", p + 1))
        ++banners;
    // Calls at 0 h (water level), 1 h (three groups), 2 h (current) and 75 h (water level) each
    // print one banner.
    EXPECT_EQ(banners, 4u);  // 0, 1, 2 and 75 h
    EXPECT_NE(out.find(" WRITING GLOBAL OUTPUT -    75.0000 hrs."), std::string::npos);
}

// nsed = 2 gives the _01 and _02 dataset suffixes. zb0 sits 0.2 above zb, so the bed change is
// -0.2. The bathymetry of cell 1 comes from zb = -1.1 and is stored as 1.1. bathy.at(4) is the
// inactive grid-file cell 5.
TEST(SolutionFile, TransportAndMorphologyGroupsWriteTheirDatasets) {
    testing::TempDir dir;
    auto m = model_with_inactive_cell();
    const int n = m->grid.NCELLSD;
    m->settings.calc_sediment = true;
    m->settings.calc_salinity = true;
    m->settings.nsed = 2;
    m->settings.global_super_files = true;
    SedimentState& sed = m->sed;
    for (Array2<float>* a : {&sed.Ctk, &sed.Ctkstar, &sed.rsk}) a->resize(n, 2, 0.5f);
    sed.pbk.resize(n, 2, 1, 0.25f);
    for (Array1<float>* a : {&sed.Ct, &sed.rst, &sed.qx, &sed.qy, &sed.morph}) a->resize(n, 0.1f);
    sed.zb0.resize(n, 0.0f);
    for (int i = 1; i <= n; ++i) sed.zb0(i) = m->grid.zb(i) + 0.2f;  // 0.2 m of erosion
    m->salinity.sal.resize(n, 31.0f);
    m->flow.wetflag(1) = 0;
    // With GLOBAL_SUPER_FILES on, this set-up makes the text files case_sal.dat and case_depth.dat
    // written below.
    init_super_datasets(*m);
    set_group_list(*m, 4, 1, {0.0});
    set_group_list(*m, 5, 1, {0.0});
    set_group_list(*m, 6, 1, {0.0});  // no dataset is written at the salinity group's times
    init_output_schedule(*m);
    ::testing::internal::CaptureStdout();
    write_global_output(*m);
    ::testing::internal::GetCapturedStdout();
    for (const char* name :
         {"Concentration_01", "Capacity_02", "Fraction_Suspended_01", "Fraction_Bed_Material_02",
          "Total_Sediment_Transport", "Salinity", "Bathymetry", "Morphology_Change"})
        EXPECT_EQ(testing::read_times(kFile, std::string("Simulation/") + name),
                  std::vector<double>{0.0})
            << name;
    // Dry cell 1 is masked in the sediment datasets but not in the bathymetry and bed change.
    EXPECT_EQ(testing::read_values(kFile, "Simulation/Salinity", 1).at(0), -999.0f);
    const std::vector<float> bathy = testing::read_values(kFile, "Simulation/Bathymetry", 1);
    const std::vector<float> morph = testing::read_values(kFile, "Simulation/Morphology_Change", 1);
    EXPECT_FLOAT_EQ(bathy.at(0), 1.1f);
    EXPECT_EQ(bathy.at(4), -999.0f);
    EXPECT_FLOAT_EQ(morph.at(0), -0.2f);
    // Entry 2 is grid-file cell 3, which is wet flow cell 3, so it holds the single bed layer's
    // 0.25.
    EXPECT_EQ(testing::read_values(kFile, "Simulation/Fraction_Bed_Material_02", 1).at(2), 0.25f);
    EXPECT_NE(testing::read_text_file("case_sal.dat").find("TS 0      0.0"), std::string::npos);
    EXPECT_NE(testing::read_text_file("case_depth.dat").find("    1.100000"), std::string::npos);
}

// An nsimple below NCELLS marks joint cells. The only due group is the flow group, so no solution
// file is made at all.
TEST(SolutionFile, GridWithJointCellsWritesNoFlowDatasets) {
    testing::TempDir dir;
    auto m = model_with_inactive_cell();
    m->grid.nsimple = m->grid.NCELLS - 1;
    set_group_list(*m, 1, 1, {0.0});
    init_output_schedule(*m);
    ::testing::internal::CaptureStdout();
    write_global_output(*m);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::filesystem::exists(kFile));
}

// The note about where the flow results go appears on the console and in the log only for a grid
// with joint cells.
TEST(SolutionFile, GridWithJointCellsSaysWhereTheFlowResultsGo) {
    for (bool joint : {false, true}) {
        SCOPED_TRACE(joint);
        testing::TempDir dir;
        auto m = model_with_inactive_cell();
        if (joint) m->grid.nsimple = m->grid.NCELLS - 1;
        ::testing::internal::CaptureStdout();
        report_joint_cell_output(*m);
        const std::string console = ::testing::internal::GetCapturedStdout();
        const std::string log = testing::read_text_file("ZAN_DIAG.TXT");
        for (const std::string& text : {console, log}) {
            EXPECT_EQ(text.find("the solution file holds no") != std::string::npos, joint) << text;
            EXPECT_EQ(
                text.find("water level, current or eddy viscosity datasets") != std::string::npos,
                joint);
            EXPECT_EQ(text.find("SUPER files (GLOBAL_SUPER_FILES ON)") != std::string::npos, joint);
        }
    }
}

TEST(SolutionFile, HotStartExtendsTheDatasetsOfTheEarlierRun) {
    testing::TempDir dir;
    {
        auto m = model_with_inactive_cell();
        set_group_list(*m, 1, 1, {0.0, 1.0});
        init_output_schedule(*m);
        ::testing::internal::CaptureStdout();
        for (float t : {0.0f, 3600.0f}) {
            m->clock.time = t;
            write_global_output(*m);
        }
        ::testing::internal::GetCapturedStdout();
    }
    auto m = model_with_inactive_cell();
    m->settings.cold_start = false;
    m->clock.stime = 3600.0f;
    set_group_list(*m, 1, 1, {0.0, 1.0, 2.0});
    testing::fill_ramp(m->flow.zs, 10.0f, 0.0f);
    init_output_schedule(*m);
    ::testing::internal::CaptureStdout();
    for (float t : {3600.0f, 7200.0f}) {  // the start time is written again
        m->clock.time = t;
        write_global_output(*m);
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::read_times(kFile, "Simulation/Water_Elevation"),
              (std::vector<double>{0.0, 1.0, 1.0, 2.0}));
    EXPECT_EQ(testing::read_values(kFile, "Simulation/Water_Elevation", 4).at(0), 10.0f);
}

// The times match ntime * maxit + iter, with maxit = 20 from make_output_model: 3*20 + 2 = 62.
// Wind stress is written because wind_curve_on is set, and no wave height is written because waves
// are off.
TEST(SolutionFile, DebugDatasetsCountOuterIterations) {
    testing::TempDir dir;
    auto m = model_with_inactive_cell();
    m->settings.wind_curve_on = true;
    m->clock.ntime = 3;
    for (int iter : {2, 3, 4}) {
        m->clock.iter = iter;
        write_debug_output(*m);
    }
    for (const char* name : {"Water_Elevation_Debug", "Current_Magnitude_Debug",
                             "Eddy_Viscosity_Debug", "Current_Velocity_Debug", "Wind_Stress_Debug"})
        EXPECT_EQ(testing::read_times(kFile, std::string("Simulation/") + name),
                  (std::vector<double>{62.0, 63.0, 64.0}))
            << name;
    EXPECT_FALSE(testing::has_link(kFile, "Simulation/Wave_Height_Debug"));
}

TEST(SolutionFile, DebugWaveHeightVectorHasItsOwnDataset) {
    testing::TempDir dir;
    auto m = model_with_inactive_cell();
    m->run.waves_on = true;
    const int n = m->grid.NCELLSD;
    for (Array1<float>* a : {&m->wave_cells.waveh, &m->wave_cells.wavet, &m->wave_cells.waveangle})
        a->resize(n, 0.0f);
    // A height of 2 at 90 degrees puts the whole height in the second component, so vec[0] is
    // about 0 and vec[1] is 2.
    m->wave_cells.waveh.fill(2.0f);
    m->wave_cells.waveangle.fill(90.0f);
    m->clock.ntime = 1;
    m->clock.iter = 2;
    write_debug_output(*m);
    // Only the _Debug wave vector is written, not the global one.
    EXPECT_FALSE(testing::has_link(kFile, "Simulation/Wave_Height_Vec"));
    const std::vector<float> vec =
        testing::read_values(kFile, "Simulation/Wave_Height_Vec_Debug", 1);
    ASSERT_EQ(vec.size(), 18u);
    EXPECT_NEAR(vec[0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(vec[1], 2.0f);
    EXPECT_EQ(testing::read_times(kFile, "Simulation/Wave_Rad_Stress_Debug"),
              std::vector<double>{22.0});
}

// Exit code 1 is required, and the reason must be in the log, since the console is captured.
TEST(SolutionFileDeathTest, DatasetThatCannotBeCreatedStopsTheRun) {
    testing::TempDir dir;
    auto m = model_with_inactive_cell();
    // A label that names the file's signature dataset: no group can be made below it.
    ::testing::internal::CaptureStdout();
    EXPECT_EXIT(
        write_scalar_output_step(*m, 0.0, "File Type", "Water_Elevation", false, m->flow.zs.data()),
        ::testing::ExitedWithCode(1), "");
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(testing::read_text_file("ZAN_DIAG.TXT")
                  .find("ERROR: COULD NOT CREATE DATASET - File Type/Water_Elevation"),
              std::string::npos);
}

TEST(SolutionFileDeathTest, StepThatCannotBeAppendedStopsTheRun) {
    testing::TempDir dir;
    {
        auto m = model_with_inactive_cell();
        write_scalar_output_step(*m, 0.0, "Simulation", "Water_Elevation", false,
                                 m->flow.zs.data());
    }
    // The second run has 12 values per step against the file's 9, so appending fails and the file
    // keeps only the 0 h step.
    TestGridSpec bigger;
    bigger.ni = 4;  // a hot start on another grid: the value count differs
    auto m = make_output_model(bigger);
    ::testing::internal::CaptureStdout();
    EXPECT_EXIT(write_scalar_output_step(*m, 1.0, "Simulation", "Water_Elevation", false,
                                         m->flow.zs.data()),
                ::testing::ExitedWithCode(1), "");
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(testing::read_text_file("ZAN_DIAG.TXT")
                  .find("ERROR: COULD NOT WRITE DATASET - Simulation/Water_Elevation"),
              std::string::npos);
    EXPECT_EQ(testing::read_times(kFile, "Simulation/Water_Elevation"), std::vector<double>{0.0});
}

TEST(SolutionFileDeathTest, SolutionFileThatCannotBeMadeStopsTheRun) {
    testing::TempDir dir;
    auto m = model_with_inactive_cell();
    // The directory does not exist, so the file cannot be created.
    m->settings.sol_file = "no_such_dir/case_sol.h5";
    ::testing::internal::CaptureStdout();
    EXPECT_EXIT(write_scalar_output_step(*m, 0.0, "Simulation", "Water_Elevation", false,
                                         m->flow.zs.data()),
                ::testing::ExitedWithCode(1), "");
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(testing::read_text_file("ZAN_DIAG.TXT")
                  .find("ERROR: COULD NOT OPEN OR CREATE SOLUTION FILE - no_such_dir/case_sol.h5"),
              std::string::npos);
}

}  // namespace
}  // namespace zan
