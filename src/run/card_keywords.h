// The keywords of the card file, and the nearest keyword to a word that matches none: the card
// reader's warning on a misspelt, lower-case or unknown card names the keyword meant.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zan {

// Every keyword the card reader's handlers take, in the order of the card families.
std::span<const std::string_view> card_keywords();

// The keyword nearest to a word (by the number of letters inserted, removed or changed, case
// ignored) when it is close enough to be a slip of typing or of case; empty otherwise.
std::string nearest_card_keyword(const std::string& word);

}  // namespace zan
