// The nearest of a list of words to a word that matches none of them, by edit distance: the
// readers' warnings on a misspelt keyword name the keyword meant.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace zan {

// The fewest letters inserted, removed or changed to turn a into b (case counts).
size_t edit_distance(std::string_view a, std::string_view b);

struct NearestWord {
    std::string_view word;  // the first candidate at the least distance (empty: no candidates)
    size_t distance = 0;    // its edit distance from the word looked up
    bool tied = false;      // a later candidate lies at the same distance
};

// The candidate nearest to word; the caller decides how near is near enough.
NearestWord find_nearest_word(std::string_view word, std::span<const std::string_view> candidates);

}  // namespace zan
