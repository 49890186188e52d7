// Edit distance (Levenshtein) and the nearest of a list of words.
#include "base/nearest_word.h"

#include <algorithm>
#include <vector>

namespace zan {

// Fills the edit-distance table one row at a time in a single array, and find_nearest_word
// measures each candidate against the word, keeping the first one at the least distance.
size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // diagonal keeps the previous row's value at column j-1 before it is overwritten; for
        // example, "ab" to "b" ends with row 1, 1, giving 1.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const size_t change = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

NearestWord find_nearest_word(std::string_view word, std::span<const std::string_view> candidates) {
    NearestWord best;
    bool found = false;
    for (std::string_view c : candidates) {
        const size_t d = edit_distance(word, c);
        // A nearer candidate resets tied to false, so tied only reports ties at the final best
        // distance.
        if (!found || d < best.distance) {
            best = {c, d, false};
            found = true;
        } else if (d == best.distance) {
            best.tied = true;
        }
    }
    return best;
}

}  // namespace zan
