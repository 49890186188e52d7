// Start date of the run: the card value YYDDD (two-digit year, day of the year) or YYYYDDD, and
// the hour of STARTING_JDATE_HOUR, turned into the calendar date and the astronomical Julian date
// of the start (days, by the model-data kit's calendar conversion).
#include <cctype>
#include <cmath>
#include <string>

#include "base/free_format.h"
#include "base/stop.h"
#include "kit/xmdf.h"
#include "run/card_file.h"
#include "run/model.h"

namespace zan {
namespace {

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool all_digits(const std::string& t) {
    for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return !t.empty();
}

[[noreturn]] void stop_on_date(const std::string& message) {
    stop_program({free_line(message), free_line("      Please check card: STARTING_JDATE")},
                 StopLog::console_and_log, StopWait::no_wait);
}

}  // namespace

// Reads: start_jdate, start_hour. Writes: start_year (four digits), start_month, start_day (of
// the month), start_julian (days). Two-digit years 00-69 are 2000-2069, 70-99 are 1970-1999.
// Called by read_card_file after the last card.
void date_to_julian(Model& model) {
    RunSettings& s = model.settings;
    const std::string& t = s.start_jdate;
    if (t.empty()) stop_on_date("ERROR: Missing start date of the simulation");
    if (!all_digits(t) || (t.size() != 5 && t.size() != 7)) {
        stop_on_date("ERROR: Invalid start date " + t +
                     ": the year and the day of the year are expected as YYDDD or YYYYDDD");
    }
    const size_t year_digits = t.size() - 3;
    int year = std::stoi(t.substr(0, year_digits));
    const int day_of_year = std::stoi(t.substr(year_digits));
    if (year_digits == 2) year += year <= 69 ? 2000 : 1900;

    static constexpr int kDaysBefore[13] = {0,   31,  59,  90,  120, 151, 181,
                                            212, 243, 273, 304, 334, 365};
    const bool leap = is_leap_year(year);
    const int days_in_year = leap ? 366 : 365;
    if (day_of_year < 1 || day_of_year > days_in_year) {
        stop_on_date("ERROR: Start day " + std::to_string(day_of_year) + " is outside the year " +
                     std::to_string(year));
    }
    // Days at the end of each month in this year (month table).
    int month = 12;
    for (int m = 1; m <= 12; ++m) {
        const int end = kDaysBefore[m] + ((leap && m >= 2) ? 1 : 0);
        if (day_of_year <= end) {
            month = m;
            break;
        }
    }
    const int before = kDaysBefore[month - 1] + ((leap && month >= 3) ? 1 : 0);
    s.start_year = year;
    s.start_month = month;
    s.start_day = day_of_year - before;
    // The whole hours are added to the Julian date of midnight, so that an hour beyond the day
    // moves the start into the following days rather than making the date invalid.
    const double whole_hours = std::trunc(static_cast<double>(s.start_hour));
    double midnight = 0;
    if (xmdf_calendar_to_julian(1, year, month, s.start_day, 0, 0, 0, midnight) < 0) {
        stop_on_date("ERROR: Invalid start date " + t);
    }
    s.start_julian = midnight + whole_hours / 24.0;
}

}  // namespace zan
