// Output settings from the card file: the four output time lists (hours), the time list that
// each of the eight output groups follows, and the sampling interval of the observation series.
// The card reader fills them; the output schedule copies each group's list into the group.
#pragma once

#include <array>
#include <string>

#include "base/arrays.h"

namespace zan {

// One of the lists TIME_SERIES_1 to TIME_SERIES_4: output times in hours, in card order.
struct OutputTimeList {
    int series_count = 0;         // count given on the card
    Array1<double> series_times;  // hours, series_count entries
};

// Output groups, numbered as group_list is filled: 1 water level, 2 velocity, 3 eddy viscosity,
// 4 sediment transport, 5 morphology, 6 salinity, 7 waves, 8 wind.
inline constexpr int kOutputGroups = 8;

// The card reader sets group_list; the output schedule sets the rest at the start-up. A group
// with no list (or an empty one) stays inactive and never writes.
struct OutputGroup {
    int group_list = 0;      // number 1..4 of the TIME_SERIES list the group follows; 0 = no output
    std::string group_name;  // "WSE", "VEL", ... (for the reader of the code only)
    bool group_active = false;   // the group has a non-empty list
    int group_next = 0;          // 1-based index of the next pending entry of group_times
    int group_count = 0;         // entries of group_times
    Array1<double> group_times;  // hours, the group's own copy of its list
};

// Observation time series: the series files (index 1..7: u, v, eta, Csus, qx, qy, sal), set by
// open_obs_timeseries_files; a file whose quantity is not simulated keeps an empty name.
inline constexpr int kObsFiles = 7;

struct ObsTimeSeries {
    float obs_increment = 0;                           // s, sampling interval of the series
    std::array<std::string, kObsFiles + 1> obs_files;  // entries 1..7, names kept whole
};

using TimeSeriesLists = std::array<OutputTimeList, 5>;            // entries 1..4
using OutputGroups = std::array<OutputGroup, kOutputGroups + 1>;  // entries 1..8

}  // namespace zan
