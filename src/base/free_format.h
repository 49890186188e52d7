// Free-format (list-directed) output: the program's default layout of texts and numbers.
//
// Every free-format line begins with one blank. Integers are written as plain decimal; reals as
// the shortest decimal text that reads back to the same value, with ".0" added to integral values
// (3.0, 1.5, 0.0001, 1.0E+10). Texts are copied as they stand; two numbers in a row are separated
// by one blank. Nobody formats a free-format number by hand: everything goes through here.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace zan {

std::string free_real(float value);
std::string free_real(double value);
std::string free_int(long long value);
// The same texts appended to a buffer, without a temporary text per value (the writers of large
// blocks build their records in one buffer).
void append_free_real(std::string& out, float value);
void append_free_real(std::string& out, double value);
void append_free_int(std::string& out, long long value);

namespace detail {
struct FreeLineBuilder {
    std::string text = " ";
    bool last_was_number = false;

    void add(std::string_view s) {
        text += s;
        last_was_number = false;
    }
    void add(const char* s) { add(std::string_view(s)); }
    void add(const std::string& s) { add(std::string_view(s)); }
    void add(char c) { add(std::string_view(&c, 1)); }
    void add_number(const std::string& s) {
        if (last_was_number) text += ' ';
        text += s;
        last_was_number = true;
    }
    void add(float v) { add_number(free_real(v)); }
    void add(double v) { add_number(free_real(v)); }
    void add(bool v) { add_number(v ? "T" : "F"); }
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) void add(I v) {
        add_number(free_int(static_cast<long long>(v)));
    }
};
}  // namespace detail

// One free-format line: a leading blank, then the items in order.
template <typename... Items>
std::string free_line(const Items&... items) {
    detail::FreeLineBuilder b;
    (b.add(items), ...);
    return b.text;
}

}  // namespace zan
