// Free-format (list-directed) input: records, items, separators, quotes, null items and the
// slash, and the conversion of items to texts, integers and reals.
#include "base/free_reader.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/free_format.h"

namespace zan {
namespace {

enum class ItemKind { value, null, end_list, end_of_file, bad };

struct Item {
    std::string text;
    bool quoted = false;
};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Makes the next record current; false at the end of the file.
bool fetch_record(FreeReader& r) {
    if (r.stepped_back) {
        r.stepped_back = false;
        r.pos = 0;
        return true;
    }
    if (r.at_end || !r.in) return false;
    // Read into the record's own storage, so that a file of long rows is not an allocation per
    // record.
    if (!std::getline(*r.in, r.record)) {
        r.at_end = true;
        r.have_record = false;
        r.record.clear();
        r.pos = 0;
        return false;
    }
    if (!r.record.empty() && r.record.back() == '\r') r.record.pop_back();
    // A UTF-8 byte-order mark that an editor wrote before the first line is not part of the text.
    if (r.line == 0 && r.record.compare(0, 3, "\xEF\xBB\xBF") == 0) r.record.erase(0, 3);
    r.pos = 0;
    r.line += 1;
    r.have_record = true;
    return true;
}

// After an item: blanks and at most one comma belong to its separator.
void consume_separator(FreeReader& r) {
    while (r.pos < r.record.size() && is_blank(r.record[r.pos])) ++r.pos;
    if (r.pos < r.record.size() && r.record[r.pos] == ',') ++r.pos;
}

ItemKind next_item(FreeReader& r, Item& item) {
    if (r.list_ended) return ItemKind::end_list;
    if (r.new_list) {
        if (!fetch_record(r)) {
            r.error_line = r.line;
            return ItemKind::end_of_file;
        }
        r.new_list = false;
    }
    for (;;) {
        while (r.pos < r.record.size() && is_blank(r.record[r.pos])) ++r.pos;
        if (r.pos >= r.record.size()) {
            if (!fetch_record(r)) {
                r.error_line = r.line;
                return ItemKind::end_of_file;
            }
            continue;
        }
        break;
    }
    const std::string& s = r.record;
    const char c = s[r.pos];
    if (c == ',') {
        ++r.pos;
        return ItemKind::null;
    }
    if (c == '/') {
        r.pos = s.size();
        r.list_ended = true;
        return ItemKind::end_list;
    }
    item.text.clear();
    item.quoted = false;
    if (c == '\'' || c == '"') {
        const size_t start = r.pos;
        ++r.pos;
        for (;;) {
            if (r.pos >= s.size()) {
                r.error_item = s.substr(start);
                r.error_kind = "a text with its closing quote";
                r.error_out_of_range = false;
                r.error_line = r.line;
                return ItemKind::bad;
            }
            if (s[r.pos] == c) {
                if (r.pos + 1 < s.size() && s[r.pos + 1] == c) {
                    item.text += c;
                    r.pos += 2;
                    continue;
                }
                ++r.pos;
                break;
            }
            item.text += s[r.pos++];
        }
        item.quoted = true;
    } else {
        const size_t start = r.pos;
        while (r.pos < s.size() && !is_blank(s[r.pos]) && s[r.pos] != ',' && s[r.pos] != '/') {
            ++r.pos;
        }
        item.text = s.substr(start, r.pos - start);
    }
    consume_separator(r);
    return ItemKind::value;
}

FreeRead status_of(ItemKind kind) {
    switch (kind) {
        case ItemKind::value:
            return FreeRead::ok;
        case ItemKind::null:
        case ItemKind::end_list:
            return FreeRead::kept;
        case ItemKind::end_of_file:
            return FreeRead::end_of_file;
        case ItemKind::bad:
            return FreeRead::bad_value;
    }
    return FreeRead::bad_value;
}

FreeRead bad_item(FreeReader& r, const Item& item, const char* kind) {
    r.error_item = item.text;
    r.error_kind = kind;
    r.error_out_of_range = false;
    r.error_line = r.line;
    return FreeRead::bad_value;
}

// The text of a real number in the form from_chars takes: no leading '+', E for a D exponent.
// Empty when the item is not an ordinary decimal or exponent form (no inf, nan or hex).
std::string real_text(const std::string& t) {
    std::string s;
    bool digit = false;
    for (size_t k = 0; k < t.size(); ++k) {
        char c = t[k];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == 'd' || c == 'D') {
            c = 'e';
        } else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
            return {};
        }
        if (c == '+' && s.empty()) continue;
        s += c;
    }
    return digit ? s : std::string();
}

template <typename Real>
FreeRead read_real(FreeReader& r, Real& value) {
    Item item;
    const ItemKind kind = next_item(r, item);
    if (kind != ItemKind::value) return status_of(kind);
    const std::string s = item.quoted ? std::string() : real_text(item.text);
    Real v{};
    const char* const end = s.data() + s.size();
    const auto res = std::from_chars(s.data(), end, v);
    if (!s.empty() && res.ec == std::errc::result_out_of_range && res.ptr == end) {
        // Beyond the type's range. A value too small for it (a spectral tail written in double
        // precision) reads as the nearest value the type holds, a denormal or a signed zero; a
        // value too large for it is refused as out of range.
        long double wide = 0;
        const auto w = std::from_chars(s.data(), end, wide);
        const bool underflow = w.ec == std::errc() ? std::fabs(wide) < 1.0L
                                                   : s.find("e-") != std::string::npos ||
                                                         s.find("E-") != std::string::npos;
        if (underflow) {
            value =
                w.ec == std::errc() ? static_cast<Real>(wide) : (s[0] == '-' ? -Real(0) : Real(0));
            return FreeRead::ok;
        }
        bad_item(r, item,
                 sizeof(Real) == sizeof(float) ? "a single-precision real number"
                                               : "a double-precision real number");
        r.error_out_of_range = true;
        return FreeRead::bad_value;
    }
    if (s.empty() || res.ec != std::errc() || res.ptr != end) {
        return bad_item(r, item, "a real number");
    }
    value = v;
    return FreeRead::ok;
}

}  // namespace

bool open_free_file(FreeReader& r, const std::string& path) {
    r = FreeReader{};
    r.file_name = path;
    // A directory opens as a stream that reads as an empty file: it is not a file to read.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    auto file = std::make_unique<std::ifstream>(path);
    if (!file->is_open()) return false;
    r.in = std::move(file);
    return true;
}

void open_free_text(FreeReader& r, const std::string& name, const std::string& text) {
    r = FreeReader{};
    r.file_name = name;
    r.in = std::make_unique<std::istringstream>(text);
}

void close_free_reader(FreeReader& r) {
    r.in.reset();
}

void start_free_list(FreeReader& r) {
    r.new_list = true;
    r.list_ended = false;
}

void step_back_record(FreeReader& r) {
    if (r.have_record) r.stepped_back = true;
}

FreeRead read_free_text(FreeReader& r, std::string& value) {
    Item item;
    const ItemKind kind = next_item(r, item);
    if (kind == ItemKind::value) value = item.text;
    return status_of(kind);
}

FreeRead read_free_int(FreeReader& r, int& value) {
    Item item;
    const ItemKind kind = next_item(r, item);
    if (kind != ItemKind::value) return status_of(kind);
    const std::string& t = item.text;
    size_t start = (!t.empty() && t[0] == '+') ? 1 : 0;
    if (item.quoted || start >= t.size() || (t[start] == '-' && start == 1)) {
        return bad_item(r, item, "an integer");
    }
    long long v = 0;
    const auto res = std::from_chars(t.data() + start, t.data() + t.size(), v);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size() || v < INT_MIN || v > INT_MAX) {
        return bad_item(r, item, "an integer");
    }
    value = static_cast<int>(v);
    return FreeRead::ok;
}

FreeRead read_free_real(FreeReader& r, float& value) {
    return read_real(r, value);
}
FreeRead read_free_real(FreeReader& r, double& value) {
    return read_real(r, value);
}

FreeRead read_free_record(FreeReader& r, std::string& text) {
    if (!fetch_record(r)) {
        r.error_line = r.line;
        return FreeRead::end_of_file;
    }
    text = r.record;
    r.pos = r.record.size();
    r.new_list = false;
    r.list_ended = false;
    return FreeRead::ok;
}

std::vector<std::string> free_read_error_lines(const FreeReader& r, FreeRead status,
                                               const std::string& what) {
    if (status == FreeRead::end_of_file) {
        return {free_line("ERROR: Cannot read " + what + ": the file ends before it"),
                free_line("       File " + r.file_name + ", after line ", r.error_line)};
    }
    const std::string why =
        r.error_out_of_range ? "is out of range for " + r.error_kind : "is not " + r.error_kind;
    return {free_line("ERROR: Cannot read " + what + ": \"" + r.error_item + "\" " + why),
            free_line("       File " + r.file_name + ", line ", r.error_line)};
}

}  // namespace zan
