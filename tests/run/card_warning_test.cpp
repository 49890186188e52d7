// Warnings of the card reader that leave the run going: a record that is no card (misspelt,
// lower case, unknown) names its line and the keyword meant, and a run length, ramp or time step
// that looks given in the wrong unit is pointed out. Neither changes what the run computes.
#include <gtest/gtest.h>

#include <string>

#include "base/console.h"
#include "card_fixture.h"
#include "run/card_keywords.h"
#include "support/card_run.h"
#include "support/case_names.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using zan::testing::has_line;
using zan::testing::kBaseCards;
using zan::testing::read_cards;
using zan::testing::read_text_file;
using zan::testing::TempDir;

// Counts how often part occurs in text; each search restarts one character past the last match, so
// matches may overlap, and counting "aa" in "aaa" gives 2.
int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(CardWarning, RecordThatIsNoCardWarnsWithItsLineAndTheNearestKeyword) {
    TempDir dir;
    // Lines 1-2 are the base cards; comments and the tidal block's end line stay quiet.
    const auto r = read_cards(kBaseCards +
                              "! a comment\n"             // 3
                              "GRID_ANGLES 50.0\n"        // 4
                              "\n"                        // 5 (blank: passed over)
                              "   grid_angle 40.0\n"      // 6
                              "DURATON_RUN 3.0\n"         // 7
                              "# another comment\n"       // 8
                              "SEDIMENT_FALL_VELOSITY\n"  // 9
                              "BOTTOM_ROUGHNESS 0.1\n"    // 10
                              "TIDAL_CONSTITUENTS_END\n"  // 11
                              "GRID_ANGLE 10.0\n");
    EXPECT_EQ(r.model->settings.grid_angle, 10.0f);
    EXPECT_EQ(r.model->settings.duration_run, 0.0f);
    // Read after read_cards returns, because every warning checked below must be in the run log as
    // well as on the console.
    const std::string log = read_text_file(kRunLogName);
    struct Expected {
        const char* warning;
        const char* hint;  // "" for none
    };
    const Expected expected[] = {
        {" WARNING: bay.zancards, line 4: GRID_ANGLES is not a card; the line is ignored",
         "          Did you mean GRID_ANGLE?"},
        {" WARNING: bay.zancards, line 6: grid_angle is not a card; the line is ignored",
         "          Did you mean GRID_ANGLE?"},
        {" WARNING: bay.zancards, line 7: DURATON_RUN is not a card; the line is ignored",
         "          Did you mean DURATION_RUN?"},
        {" WARNING: bay.zancards, line 9: SEDIMENT_FALL_VELOSITY is not a card; the line is "
         "ignored",
         "          Did you mean SEDIMENT_FALL_VELOCITY?"},
        {" WARNING: bay.zancards, line 10: BOTTOM_ROUGHNESS is not a card; the line is ignored",
         ""},
    };
    // For each expected warning the line itself must be on the console and in the log, and a hint,
    // where one exists, must be the very next line in both.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.warning);
        EXPECT_TRUE(has_line(r.console, e.warning)) << r.console;
        EXPECT_NE(log.find(e.warning), std::string::npos);
        // An empty hint means none is expected; that this warning really has no hint is proven by
        // the count of "Did you mean" below, not here.
        if (*e.hint != '\0') {
            EXPECT_NE(r.console.find(std::string(e.warning) + "\n" + e.hint + "\n"),
                      std::string::npos);
            EXPECT_NE(log.find(std::string(e.warning) + "\n" + e.hint + "\n"), std::string::npos);
        }
    }
    // Exactly five, so none of the comments, the blank line or the tidal block's end line raised a
    // warning of its own.
    EXPECT_EQ(count_of(r.console, "is not a card"), 5);
    EXPECT_EQ(count_of(r.console, "Did you mean"), 4);  // nothing is close to BOTTOM_ROUGHNESS
}

// The suggestion tolerates a case change, an extra underscore, a hyphen for an underscore and a
// changed digit, but a bare prefix such as GRID or an unrelated word gives an empty string.
TEST(CardWarning, NearestKeywordIsGivenOnlyWhenClose) {
    EXPECT_EQ(nearest_card_keyword("hydro_timestep"), "HYDRO_TIMESTEP");
    EXPECT_EQ(nearest_card_keyword("HYDRO_TIME_STEP"), "HYDRO_TIMESTEP");
    EXPECT_EQ(nearest_card_keyword("CROSS_SHORE_CELLSTRING"), "CROSS-SHORE_CELLSTRING");
    EXPECT_EQ(nearest_card_keyword("TIME_SERIES_5"), "TIME_SERIES_1");
    EXPECT_EQ(nearest_card_keyword("GRID"), "");
    EXPECT_EQ(nearest_card_keyword("Example"), "");
    // Every real keyword must map to itself, so an exact match is never replaced by some other
    // keyword.
    for (std::string_view k : card_keywords()) EXPECT_EQ(nearest_card_keyword(std::string(k)), k);
}

// Each case must give one warning with its explanation lines right under it, or no warning at all.
// In the ramp case, 24.0 hours in 144 steps is one step per 600 s. STARTING_JDATE_HOUR 30.0 stays
// silent though it is past a day, because only a start moved more than a year from STARTING_JDATE
// is flagged; 1.0E30 is echoed back as 1.0E+30.
TEST(CardWarning, RunLengthRampAndTimeStepInTheWrongUnitWarn) {
    struct DurationCase {
        const char* cards;
        const char* warning;  // "" for none
        const char* hint;
    };
    const DurationCase cases[] = {
        {"DURATION_RUN 12.0\nDURATION_RAMP 0.25\n", "", ""},
        {"DURATION_RUN 43200.0\nDURATION_RAMP 0.25\n",
         " WARNING: DURATION_RUN 43200.0 hours is longer than a year",
         "          DURATION_RUN is given in hours"},
        {"DURATION_RUN 12.0\nDURATION_RAMP 1.0\n",
         " WARNING: DURATION_RAMP 1.0 days (24.0 hours) is longer than the run (12.0 hours)",
         "          DURATION_RAMP is given in days\n"
         "          The run is extended to the end of the ramp, 24.0 hours (144 steps)"},
        {"DURATION_RUN -2.0\n", " WARNING: DURATION_RUN -2.0 hours is negative",
         "          DURATION_RUN is given in hours\n          The run computes no time step"},
        {"DURATION_RUN 12.0\nHYDRO_TIMESTEP 7200.0\n",
         " WARNING: HYDRO_TIMESTEP 7200.0 sec is longer than an hour",
         "          HYDRO_TIMESTEP is given in seconds"},
        {"DURATION_RUN 12.0\nSTARTING_JDATE_HOUR 1.0E30\n",
         " WARNING: STARTING_JDATE_HOUR 1.0E+30 hours moves the start more than a year from "
         "STARTING_JDATE",
         "          STARTING_JDATE_HOUR is given in hours: the hour of the start on its day"},
        {"DURATION_RUN 12.0\nSTARTING_JDATE_HOUR 30.0\n", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        // A fresh directory per case, so each case writes its own run log.
        TempDir dir;
        const auto r = read_cards(kBaseCards + c.cards);
        const std::string log = read_text_file(kRunLogName);
        // An empty warning means the console must hold no WARNING text at all.
        if (*c.warning == '\0') {
            EXPECT_EQ(r.console.find("WARNING"), std::string::npos) << r.console;
            continue;
        }
        // Joined by a single newline, so the hint's lines must follow the warning directly and in
        // order.
        const std::string lines = std::string(c.warning) + "\n" + c.hint;
        EXPECT_NE(r.console.find(lines), std::string::npos) << r.console;
        EXPECT_NE(log.find(lines), std::string::npos) << log;
        // Exactly one warning, even where the run is also extended or holds no step.
        EXPECT_EQ(count_of(r.console, "WARNING"), 1) << r.console;
    }
}

// A run length that the ramp outlasts, or that holds no step: the warning says how long the run
// is, and the clock of the whole run agrees (steps made, time of the last step).
struct RunLengthCase {
    const char* what;
    const char* cards;
    // Several lines with a trailing newline, matched as one block.
    const char* warning;  // the warning's lines, on the console and in the run log
    int steps;
    float last_time;  // s
};

class RunLengthWarning : public ::testing::TestWithParam<RunLengthCase> {};

TEST_P(RunLengthWarning, SaysWhatTheClockDoes) {
    const RunLengthCase& c = GetParam();
    TempDir dir;
    ASSERT_GE(testing::write_grid_file(
                  "grid.h5", testing::make_uniform_grid(4, 3, 100.0f, 100.0f, 2.0f, 0.025f)),
              0);
    ASSERT_GE(testing::write_parameter_file("params.h5", testing::ParameterFileSpec{}), 0);
    // The 60 s step set here is the one every step count and last time in the cases is based on.
    testing::write_text_file("case.zancards",
                             testing::fixture_file_cards() + "HYDRO_TIMESTEP 60.0\n" + c.cards);
    Model m;
    int steps = 0;
    float last_time = 0.0f;
    // The callback runs once per time step, so steps counts the steps the clock actually made.
    const std::string console = testing::run_case_cards(m, RunMode::flow_only, [&](Model& mm) {
        ++steps;
        last_time = mm.clock.time - mm.clock.dtime;  // the clock has moved on to the next step
    });
    EXPECT_NE(console.find(c.warning), std::string::npos) << console;
    EXPECT_NE(read_text_file(kRunLogName).find(c.warning), std::string::npos);
    // One warning only, so a negative run that is extended gives the extension as part of the same
    // warning.
    EXPECT_EQ(count_of(console, "WARNING"), 1) << console;
    EXPECT_EQ(steps, c.steps);
    EXPECT_FLOAT_EQ(last_time, c.last_time);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, RunLengthWarning,
    ::testing::Values(
        RunLengthCase{"ramp of 0.05 days in a run of half an hour",
                      "DURATION_RUN 0.5\nDURATION_RAMP 0.05\n",
                      " WARNING: DURATION_RAMP 0.05 days (1.2 hours) is longer than the run (0.5 "
                      "hours)\n          DURATION_RAMP is given in days\n          The run is "
                      "extended to the end of the ramp, 1.2 hours (72 steps)\n",
                      72, 4320.0f},
        RunLengthCase{
            "negative run with a ramp", "DURATION_RUN -1.0\nDURATION_RAMP 0.01\n",
            " WARNING: DURATION_RUN -1.0 hours is negative\n          DURATION_RUN is given in "
            "hours\n          The run is "
            "extended to the end of the ramp, 0.23333333 hours (14 steps)\n",
            14, 840.0f},
        RunLengthCase{
            "negative run without a ramp", "DURATION_RUN -1.0\n",
            " WARNING: DURATION_RUN -1.0 hours is negative\n          DURATION_RUN is given in "
            "hours\n          The run computes "
            "no time step\n",
            0, 0.0f}),
    testing::NameFromWords());

// A channel held at a tide at its west column: the same run with misspelt, lower-case and
// unknown lines added gives the same field, bit for bit.
TEST(CardWarning, IgnoredLinesLeaveTheRunsResultsUnchanged) {
    TempDir dir;
    const int ni = 10, nj = 3;
    ASSERT_GE(testing::write_grid_file(
                  "grid.h5", testing::make_uniform_grid(ni, nj, 50.0f, 50.0f, 2.0f, 0.025f)),
              0);
    testing::CellStringSpec tide;
    tide.path = "Boundaries/Tide";
    // With ni cells to a row, 1, 11 and 21 are the first cell of each of the three rows.
    for (int j = 1; j <= nj; ++j) tide.cells.push_back((j - 1) * ni + 1);
    tide.times = {0.0f, 1.0f, 2.0f};
    // The level rises to 0.3 at the middle time and falls back to 0.
    tide.water_level = {0.0f, 0.3f, 0.0f};
    testing::ParameterFileSpec params;
    params.strings = {tide};
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    const std::string cards = testing::fixture_file_cards() +
                              "HYDRO_TIMESTEP 120.0\nDURATION_RUN 1.0\nDURATION_RAMP 0.01\n"
                              "HDRIVER_CELLSTRING params.h5 \"Boundaries/Tide\"\n";
    // Four lines that are no cards: an unknown name, a lower-case name and two misspellings. If
    // DURATION_RUNS or HYDRO_TIMESTP were read, they would change the run's length or step, and
    // the equal step counts below would fail.
    const std::string noise =
        "MANNINGS_N 0.05\ndrying_depth 0.5\nDURATION_RUNS 48.0\nHYDRO_TIMESTP 30.0\n";

    // The clean run goes first; the same file name is then rewritten with the noise added both
    // before and after the cards, giving the eight warnings counted below.
    Model clean;
    testing::write_text_file("case.zancards", cards);
    testing::run_case_cards(clean, RunMode::flow_only);
    Model noisy;
    testing::write_text_file("case.zancards", noise + cards + noise);
    const std::string console = testing::run_case_cards(noisy, RunMode::flow_only);
    EXPECT_EQ(count_of(console, "is not a card"), 8);

    // Asserted rather than expected, so that the loop below never compares grids of different
    // sizes.
    ASSERT_EQ(noisy.clock.ntime, clean.clock.ntime);
    ASSERT_EQ(noisy.grid.NCELLS, clean.grid.NCELLS);
    float largest_level = 0;
    for (int c = 1; c <= clean.grid.NCELLS; ++c) {
        // Exact equality of the floats is the bit-for-bit claim; no tolerance is allowed.
        EXPECT_EQ(noisy.flow.zs(c), clean.flow.zs(c)) << c;
        EXPECT_EQ(noisy.flow.u(c), clean.flow.u(c)) << c;
        EXPECT_EQ(noisy.flow.v(c), clean.flow.v(c)) << c;
        largest_level = std::max(largest_level, clean.flow.zs(c));
    }
    EXPECT_GT(largest_level, 0.1f);  // the tide came in: the comparison is not of still water
}

}  // namespace
}  // namespace zan
