// Trailing blanks of a name read from a card or a fixed-length text field, which are padding and
// not part of a file name or a dataset path.
#pragma once

#include <string>

namespace zan {

// text without its trailing blanks (empty for an all-blank text). Callers: the grid readers and
// the boundary string reader, on file names and dataset paths.
inline std::string trim_trailing_blanks(const std::string& text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace zan
