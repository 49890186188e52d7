// Output settings from the card file: the four output time lists (hours), the time list that
// each of the eight output groups follows, and the sampling interval of the observation series.
// The card reader fills them; the output schedule copies each group's list into the group.
#pragma once

#include <array>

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

struct OutputGroup {
    int group_list = 0;  // number 1..4 of the TIME_SERIES list the group follows; 0 = no output
};

struct ObsTimeSeries {
    float obs_increment = 0;  // s, sampling interval of the observation series
};

using TimeSeriesLists = std::array<OutputTimeList, 5>;            // entries 1..4
using OutputGroups = std::array<OutputGroup, kOutputGroups + 1>;  // entries 1..8

}  // namespace zan
