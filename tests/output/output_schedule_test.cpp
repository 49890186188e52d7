// Output schedule: which groups are due at which model times, the switches of the processes
// that are off, and the cold-start clean-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "kit/xmdf.h"
#include "output/output_schedule.h"
#include "output/output_services.h"
#include "output_test_model.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::make_output_model;
using testing::set_group_list;

// Steps the clock from time 0 by dt (s, accumulated in single precision) for nsteps steps and
// returns the hours at which group k was due (the start included).
std::vector<double> due_hours(Model& m, int k, float dt, int nsteps) {
    std::vector<double> hours;
    m.clock.dtime = dt;
    m.clock.time = m.clock.stime;
    for (int n = 0; n <= nsteps; ++n) {
        if (is_output_time(m, k)) hours.push_back(output_time_hours(m.clock.time));
        m.clock.time += dt;
    }
    return hours;
}

TEST(OutputSchedule, GroupWithoutListOrWithEmptyListNeverWrites) {
    testing::TempDir dir;
    auto m = make_output_model();
    set_group_list(*m, 1, 2, {});        // list 2 has no times
    m->output_groups[2].group_list = 0;  // no list at all
    init_output_schedule(*m);
    EXPECT_FALSE(m->output_groups[1].group_active);
    EXPECT_FALSE(m->output_groups[2].group_active);
    EXPECT_TRUE(due_hours(*m, 1, 1800.0f, 10).empty());
    EXPECT_TRUE(due_hours(*m, 2, 1800.0f, 10).empty());
}

TEST(OutputSchedule, RepeatedListedTimeIsWrittenOnceAndListEndsCleanly) {
    testing::TempDir dir;
    auto m = make_output_model();
    set_group_list(*m, 1, 1, {0.5, 1.0, 1.0, 2.0});
    init_output_schedule(*m);
    EXPECT_EQ(due_hours(*m, 1, 1800.0f, 10), (std::vector<double>{0.5, 1.0, 2.0}));
    // The list is used up: later calls answer false and the pointer stays just past the end.
    EXPECT_EQ(m->output_groups[1].group_next, 5);
    m->clock.time = 7200.0f;
    EXPECT_FALSE(is_output_time(*m, 1));
    EXPECT_EQ(m->output_groups[1].group_next, 5);
}

// A listed time between two steps is written at the step nearest to it (halfway: the later
// one), never dropped; two times nearest to the same step share its output.
TEST(OutputSchedule, TimesBetweenStepsAreWrittenAtTheNearestStep) {
    struct Case {
        std::vector<double> listed;
        float dt;
        std::vector<double> written;
    };
    const Case cases[] = {
        {{0.25, 0.7, 1.0}, 1800.0f, {0.5, 1.0}},
        {{0.0, 0.16667, 0.33333, 0.5, 0.66667, 0.83333, 1.0},
         60.0f,
         {0.0, 1.0 / 6.0, 2.0 / 6.0, 0.5, 4.0 / 6.0, 5.0 / 6.0, 1.0}},
        {{0.1, 0.2999, 0.3001}, 720.0f, {0.2, 0.4}},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        auto m = make_output_model();
        m->clock.dtime = c.dt;
        set_group_list(*m, 2, 3, c.listed);
        ::testing::internal::CaptureStdout();
        init_output_schedule(*m);
        ::testing::internal::GetCapturedStdout();
        const std::vector<double> hours =
            due_hours(*m, 2, c.dt, static_cast<int>(1.2 * 3600.0 / c.dt));
        ASSERT_EQ(hours.size(), c.written.size()) << c.dt;
        for (size_t n = 0; n < hours.size(); ++n) EXPECT_NEAR(hours[n], c.written[n], 1e-6);
    }
}

// The set-up says once, on the console and in the run log, which listed times are no step time
// and at which step each is written.
TEST(OutputSchedule, MovedTimesAreNamedOnceAtTheSetUp) {
    testing::TempDir dir;
    auto m = make_output_model();
    m->clock.dtime = 60.0f;
    set_group_list(*m, 1, 1, {0.0, 0.16667, 0.5});
    set_group_list(*m, 2, 1, {0.0, 0.16667, 0.5});
    ::testing::internal::CaptureStdout();
    init_output_schedule(*m);
    const std::string console = ::testing::internal::GetCapturedStdout();
    const std::string warning =
        " WARNING: TIME_SERIES_1 lists 1 time that is not a step time of the 60.0 sec step: "
        "each is written at the step nearest to it\n"
        "          0.16667 h is written at the step of 600.0 s (0.012 s earlier)\n";
    EXPECT_NE(console.find(warning), std::string::npos) << console;
    EXPECT_EQ(console.find("TIME_SERIES_1", console.find(warning) + 20), std::string::npos);
    EXPECT_NE(testing::read_text_file("ZAN_DIAG.TXT").find(warning), std::string::npos);
}

TEST(OutputSchedule, TimesWithoutExactSinglePrecisionValueAreMatched) {
    // 75.3 h lies 3e-6 h from its nearest single-precision value; hours are formed in double
    // precision from the clock, so the step at 271080 s matches it, as it matches 24.0 h.
    struct Case {
        double listed;
        float dt;
    };
    for (const Case c : {Case{75.3, 60.0f}, Case{24.0, 600.0f}, Case{0.1, 4.5f}}) {
        SCOPED_TRACE(c.listed);
        testing::TempDir dir;
        auto m = make_output_model();
        set_group_list(*m, 1, 1, {c.listed});
        init_output_schedule(*m);
        const int nsteps = static_cast<int>(c.listed * 3600.0 / c.dt) + 2;
        const std::vector<double> hours = due_hours(*m, 1, c.dt, nsteps);
        ASSERT_EQ(hours.size(), 1u);
        EXPECT_NEAR(hours[0], c.listed, 1e-9);
    }
}

TEST(OutputSchedule, TimesBeforeStartAreSkippedAndStartTimeStaysPending) {
    testing::TempDir dir;
    auto m = make_output_model();
    m->clock.stime = 3600.0f;
    set_group_list(*m, 1, 1, {0.0, 0.5, 1.0, 1.5});
    set_group_list(*m, 3, 2, {0.2, 0.4});  // every time before the start
    init_output_schedule(*m);
    EXPECT_EQ(m->output_groups[1].group_next, 3);
    EXPECT_EQ(due_hours(*m, 1, 1800.0f, 3), (std::vector<double>{1.0, 1.5}));
    EXPECT_TRUE(due_hours(*m, 3, 1800.0f, 3).empty());
}

TEST(OutputSchedule, GroupsOfProcessesThatAreOffAreSwitchedOff) {
    struct Case {
        bool sediment, salinity, waves, wind;
        std::vector<bool> active;  // groups 4, 5, 7, 8
    };
    const std::vector<Case> cases = {
        {false, false, false, false, {false, false, false, false}},
        {false, true, false, false, {true, false, false, false}},
        {true, false, true, true, {true, true, true, true}},
        {true, true, false, true, {true, true, false, true}},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        auto m = make_output_model();
        for (int k : {4, 5, 7, 8}) set_group_list(*m, k, 1, {1.0});
        m->settings.calc_sediment = c.sediment;
        m->settings.calc_salinity = c.salinity;
        m->run.waves_on = c.waves;
        m->settings.wind_curve_on = c.wind;
        init_output_schedule(*m);
        const int ks[] = {4, 5, 7, 8};
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(m->output_groups[static_cast<size_t>(ks[n])].group_active, c.active[n])
                << "group " << ks[n];
        EXPECT_EQ(m->output_groups[6].group_name, "SALT");
    }
}

TEST(OutputSchedule, ColdStartRemovesOldSolutionAndHotStartFilesHotStartKeepsThem) {
    for (bool cold : {true, false}) {
        testing::TempDir dir;
        auto m = make_output_model();
        testing::write_text_file("case_sol.h5", "old");
        XmdfId hot = xmdf_no_id;  // an HDF5 file: a file of another kind is never removed
        ASSERT_GE(xmdf_create_file("AUTO_HOTSTART.h5", true, hot), 0);
        xmdf_close_file(hot);
        m->settings.cold_start = cold;
        init_output_schedule(*m);
        EXPECT_EQ(std::filesystem::exists("case_sol.h5"), !cold);
        EXPECT_EQ(std::filesystem::exists("AUTO_HOTSTART.h5"), !cold);
    }
    testing::TempDir dir;  // nothing to remove is not an error
    auto m = make_output_model();
    init_output_schedule(*m);
    SUCCEED();
}

// On a cold start the hot-start output file is removed only when it is an HDF5 file and none of
// the run's own inputs and outputs; a file that is kept is named on the console and in the log.
TEST(OutputSchedule, HotStartOutputFileIsRemovedOnlyWhenItIsAnOldHdf5File) {
    struct Case {
        const char* what;
        const char* name;  // HOT_START_OUTPUT_FILE
        bool removed;
        const char* reason;
    };
    const Case cases[] = {
        {"an HDF5 file of an earlier run", "old_hot.h5", true, ""},
        {"the grid file", "grid.h5", false, "it is the run's grid file"},
        {"the grid file by another path", "./sub/../grid.h5", false, "it is the run's grid file"},
        {"the parameter file", "params.h5", false, "it is the run's parameter file"},
        {"the card file", "case.zancards", false, "it is the run's card file"},
        {"a text file", "notes.txt", false, "it is not an HDF5 file"},
        {"a directory", "sub", false, "it is not an HDF5 file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        auto m = make_output_model();
        m->settings.cold_start = true;
        m->settings.grid_file = "grid.h5";
        m->settings.params_file = "params.h5";
        m->run.card_file = "case.zancards";
        m->settings.hot_start_output_file = c.name;
        std::filesystem::create_directory("sub");
        for (const char* h5 : {"old_hot.h5", "grid.h5", "params.h5"}) {
            XmdfId f = xmdf_no_id;
            ASSERT_GE(xmdf_create_file(h5, true, f), 0);
            xmdf_close_file(f);
        }
        testing::write_text_file("case.zancards", "HYDRO_TIMESTEP 60.0\n");
        testing::write_text_file("notes.txt", "notes\n");
        ::testing::internal::CaptureStdout();
        init_output_schedule(*m);
        const std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::filesystem::exists(c.name), !c.removed);
        for (const std::string& text : {console, testing::read_text_file("ZAN_DIAG.TXT")}) {
            if (c.removed) {
                EXPECT_EQ(text.find("HOT_START_OUTPUT_FILE"), std::string::npos);
            } else {
                EXPECT_NE(text.find(std::string(" WARNING: The HOT_START_OUTPUT_FILE ") + c.name +
                                    " is kept: " + c.reason),
                          std::string::npos)
                    << text;
            }
        }
    }
}

TEST(OutputSchedule, BannerIsPrintedOncePerCall) {
    bool printed = false;
    ::testing::internal::CaptureStdout();
    print_output_banner(printed, 75.3);
    print_output_banner(printed, 75.3);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\n WRITING GLOBAL OUTPUT -    75.3000 hrs.\n");
    EXPECT_TRUE(printed);
}

}  // namespace
}  // namespace zan
