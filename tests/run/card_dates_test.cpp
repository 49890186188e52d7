// Start date of the run: YYDDD and YYYYDDD values, the century of two-digit years, leap years,
// the Julian date of the start hour, and the dates that stop the run.
#include <gtest/gtest.h>

#include <string>

#include "card_fixture.h"
#include "kit/xmdf.h"

namespace zan {
namespace {

using zan::testing::read_cards;
using zan::testing::read_cards_and_die;
using zan::testing::TempDir;

// Returns the Julian date of midnight on a calendar day; every expected start_julian is built from
// it. A failing conversion fails the calling test and returns 0.
double julian_midnight(int year, int month, int day) {
    double jd = 0;
    EXPECT_EQ(xmdf_calendar_to_julian(1, year, month, day, 0, 0, 0, jd), 0);
    return jd;
}

// One STARTING_JDATE value as written on the card and the calendar date it must give.
struct DateCase {
    const char* jdate;
    int year, month, day;
};

TEST(StartDate, DayOfTheYearBecomesTheCalendarDate) {
    TempDir dir;
    // Five digits are read as YYDDD and seven as YYYYDDD. The two-digit years here put 00 to 69 in
    // the 2000s and 70 to 99 in the 1900s, so "69365" gives 2069 and "70001" gives 1970. Day 60 is
    // 29 February only in a leap year: "96060" and "00060" give 29 February, while "97060" and
    // "1900060" give 1 March, since 1900 is no leap year. "12335" is 30 November of leap year 2012
    // because January to November hold 335 days.
    const DateCase cases[] = {
        {"09032", 2009, 2, 1},   {"96060", 1996, 2, 29},  {"97060", 1997, 3, 1},
        {"20366", 2020, 12, 31}, {"21001", 2021, 1, 1},   {"69365", 2069, 12, 31},
        {"70001", 1970, 1, 1},   {"99059", 1999, 2, 28},  {"00060", 2000, 2, 29},
        {"2009032", 2009, 2, 1}, {"1900060", 1900, 3, 1}, {"2100365", 2100, 12, 31},
        {"09031", 2009, 1, 31},  {"12335", 2012, 11, 30}, {"12336", 2012, 12, 1},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.jdate);
        const auto r =
            read_cards(std::string("HYDRO_TIMESTEP 600.0\nSTARTING_JDATE ") + c.jdate + "\n");
        const RunSettings& s = r.model->settings;
        EXPECT_EQ(s.start_year, c.year);
        EXPECT_EQ(s.start_month, c.month);
        EXPECT_EQ(s.start_day, c.day);
        // Without a STARTING_JDATE_HOUR card, start_julian is that day's midnight.
        EXPECT_DOUBLE_EQ(s.start_julian, julian_midnight(c.year, c.month, c.day));
    }
}

TEST(StartDate, WholeHoursOfTheStartHourEnterTheJulianDate) {
    TempDir dir;
    const auto r = read_cards(
        "HYDRO_TIMESTEP 600.0\nSTARTING_JDATE 09032\n"
        "STARTING_JDATE_HOUR 6.5\n");
    // Only the whole hours of 6.5 count. Midnight of 1 February 2009 is 2454863.5, and 6/24 = 0.25
    // day is added.
    EXPECT_DOUBLE_EQ(r.model->settings.start_julian, 2454863.75);  // 1 February 2009, 06:00
    const auto late = read_cards(
        "HYDRO_TIMESTEP 600.0\nSTARTING_JDATE 09032\n"
        "STARTING_JDATE_HOUR 30.0\n");
    // An hour beyond 24 runs into the next day: 30/24 = 1.25 days past 2454863.5.
    EXPECT_DOUBLE_EQ(late.model->settings.start_julian, 2454864.75);  // 2 February, 06:00
}

TEST(StartDateDeathTest, DateThatIsMissingMalformedOrOutsideItsYearStops) {
    TempDir dir;
    // The cases are a missing card, four, six or eight digits, a letter O in place of a zero, day
    // 366 of 2021, day zero, day 366 of 2100 (no leap year) and a negative value. Each one stops
    // with exit code 1.
    const char* cases[] = {"",
                           "STARTING_JDATE 9032\n",
                           "STARTING_JDATE 090320\n",
                           "STARTING_JDATE 20090321\n",
                           "STARTING_JDATE 09O32\n",
                           "STARTING_JDATE 21366\n",
                           "STARTING_JDATE 09000\n",
                           "STARTING_JDATE 2100366\n",
                           "STARTING_JDATE -9032\n"};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        EXPECT_EXIT(read_cards_and_die(std::string("HYDRO_TIMESTEP 600.0\n") + c),
                    ::testing::ExitedWithCode(1), "Please check card: STARTING_JDATE");
    }
}

}  // namespace
}  // namespace zan
