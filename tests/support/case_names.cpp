/*
 * Turns free-text row descriptions into test names that hold only letters, digits, '_' and a few
 * sign words. It does this in a single left-to-right pass over the text. Two flags carry state
 * across characters: whether the next alphanumeric starts a word, and whether the last word
 * written began with a digit.
 */
#include "support/case_names.h"

#include <cctype>

namespace zan::testing {

namespace {

// The cast to unsigned char keeps negative char values, which the <cctype> functions do not
// accept, out of isdigit and isalnum.
bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool is_alnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string name_from_words(std::string_view words) {
    std::string name;
    bool word_start = true;     // the next letter begins a word
    bool after_number = false;  // the last word written was a number
    const std::size_t n = words.size();
    for (std::size_t k = 0; k < n; ++k) {
        const char c = words[k];
        const bool digit_follows = k + 1 < n && is_digit(words[k + 1]);
        if (is_alnum(c)) {
            // A '_' goes in only between two words that both start with a digit, so "a1 2" gives
            // "A12", because the word "a1" starts with a letter.
            if (word_start && is_digit(c) && after_number) name += '_';
            // The number flag is set only at the first character of a word, so digits inside a
            // word like "a1" do not count.
            if (word_start) after_number = is_digit(c);
            // Only the first character is upper-cased and the rest keep their case: "ABC def"
            // gives "ABCDef".
            name += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            word_start = false;
        } else if (c == '.' && !name.empty() && is_digit(name.back()) && digit_follows) {
            name += 'p';
        } else {
            const char* sign = c == '>'                    ? "Over"
                               : c == '<'                  ? "Under"
                               : c == '='                  ? "Is"
                               : c == '-' && digit_follows ? "Minus"
                                                           : "";
            name += sign;
            // A sign word resets the number flag, so "2 = 3" gives "2Is3" rather than "2_Is_3".
            if (*sign != '\0') after_number = false;
            word_start = true;
        }
    }
    return name;
}

}  // namespace zan::testing
