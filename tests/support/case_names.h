// Test names for the rows of a parameterised table. Each table names its rows by words, so that
// CTest shows (and `ctest -R` selects) the same readable name in every build; without a name
// generator the test name would end in the row's index or a dump of its bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zan::testing {

// Runs the words of a description together into a name that a test name may hold, each word
// capitalised: "series, inflow through the west face" gives "SeriesInflowThroughTheWestFace".
// The signs ">", "<" and "=" become "Over", "Under" and "Is", a minus before a digit "Minus", a
// decimal point "p", and two numbers in a row are kept apart by "_" ("0.25 m" gives "0p25M",
// "monotone 0, 1, 2" gives "Monotone0_1_2").
std::string name_from_words(std::string_view words);

// The name generator of a table whose rows carry their description in a member `what`.
struct NameFromWords {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return name_from_words(info.param.what);
    }
};

}  // namespace zan::testing
