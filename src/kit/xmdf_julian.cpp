// Calendar date to Julian date.
//
// The astronomical Julian date counts days from noon (12:00) of 1 January 4713 BC in the proleptic
// Julian calendar. A Gregorian date is turned into its Julian day number (the day that begins at
// noon of that date) by the integer formula of the Gregorian calendar counted from March, so that
// a leap day falls at the end of the counting year; the time of day is then added as a fraction
// of a day relative to noon. 1 January 2000 at 12:00 is 2451545.0.
#include "kit/xmdf.h"

namespace zan {

namespace {

bool is_gregorian_leap_year(long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(long year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && is_gregorian_leap_year(year)) return 29;
    return kDays[month - 1];
}

}  // namespace

int xmdf_calendar_to_julian(int era, int year, int month, int day, int hour, int minute, int second,
                            double& julian) {
    // Astronomical year numbering: 1 BC is year 0, 2 BC year -1.
    if (year < 1) return xmdf_error_argument;
    const long y_astro = era != 0 ? static_cast<long>(year) : 1L - static_cast<long>(year);
    // The integer formula holds from 4800 BC on.
    if (y_astro < -4799) return xmdf_error_argument;
    if (month < 1 || month > 12) return xmdf_error_argument;
    if (day < 1 || day > days_in_month(y_astro, month)) return xmdf_error_argument;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return xmdf_error_argument;
    }

    // Years counted from March of year -4800, months from March (0) to February (11).
    const long a = (14 - month) / 12;
    const long y = y_astro + 4800 - a;
    const long m = month + 12 * a - 3;
    const long day_number = day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;

    const long seconds_from_noon = (hour - 12) * 3600L + minute * 60L + second;
    julian = static_cast<double>(day_number) + static_cast<double>(seconds_from_noon) / 86400.0;
    return xmdf_ok;
}

}  // namespace zan
