// Free-format numbers: shortest round-trip decimal text, ".0" on integral values, and an exponent
// form E+nn outside the range where the plain decimal form is natural to read.
//
// The digits come from std::to_chars in scientific form (the shortest that read back to the
// value); they are laid out in a small buffer and appended, so that a writer of large blocks
// formats a value without a temporary text.
#include "base/free_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace zan {
namespace {

// Lays out the shortest digits of a finite nonzero value of magnitude a into out (room for 40
// characters); returns the length. Value = 0.d1d2...dn x 10^(exp10+1): the decimal point goes
// after digit exp10+1 when -5 <= exp10 < 9, else d1.d2...dnE+ee.
template <typename Real>
int layout_shortest(Real a, bool negative, char* out) {
    char sci[48];
    const auto res = std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific);
    // sci: d[.ddd]e[+-]dd[d]
    char digits[32];
    int n = 0;
    const char* p = sci;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p != '.') digits[n++] = *p;
    }
    int exp10 = 0;
    if (p < res.ptr) {
        const bool eneg = p[1] == '-';
        for (const char* q = p + 2; q < res.ptr; ++q) exp10 = exp10 * 10 + (*q - '0');
        if (eneg) exp10 = -exp10;
    }
    int len = 0;
    if (negative) out[len++] = '-';
    if (exp10 >= -5 && exp10 < 9) {
        if (exp10 >= 0) {
            const int int_digits = exp10 + 1;
            if (n <= int_digits) {
                std::memcpy(out + len, digits, static_cast<size_t>(n));
                len += n;
                for (int k = n; k < int_digits; ++k) out[len++] = '0';
                out[len++] = '.';
                out[len++] = '0';
            } else {
                std::memcpy(out + len, digits, static_cast<size_t>(int_digits));
                len += int_digits;
                out[len++] = '.';
                std::memcpy(out + len, digits + int_digits, static_cast<size_t>(n - int_digits));
                len += n - int_digits;
            }
        } else {
            out[len++] = '0';
            out[len++] = '.';
            for (int k = 0; k < -exp10 - 1; ++k) out[len++] = '0';
            std::memcpy(out + len, digits, static_cast<size_t>(n));
            len += n;
        }
        return len;
    }
    out[len++] = digits[0];
    out[len++] = '.';
    if (n > 1) {
        std::memcpy(out + len, digits + 1, static_cast<size_t>(n - 1));
        len += n - 1;
    } else {
        out[len++] = '0';
    }
    out[len++] = 'E';
    out[len++] = exp10 < 0 ? '-' : '+';
    const int e = exp10 < 0 ? -exp10 : exp10;
    if (e >= 100) out[len++] = static_cast<char>('0' + e / 100);
    out[len++] = static_cast<char>('0' + e / 10 % 10);
    out[len++] = static_cast<char>('0' + e % 10);
    return len;
}

template <typename Real>
void append_free_real_impl(std::string& out, Real value) {
    if (std::isnan(value)) {
        out += "NaN";
    } else if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
    } else if (value == 0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
    } else {
        char buf[48];
        const int len = layout_shortest(std::fabs(value), value < 0, buf);
        out.append(buf, static_cast<size_t>(len));
    }
}

}  // namespace

void append_free_real(std::string& out, float value) {
    append_free_real_impl(out, value);
}
void append_free_real(std::string& out, double value) {
    append_free_real_impl(out, value);
}
void append_free_int(std::string& out, long long value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, static_cast<size_t>(res.ptr - buf));
}

std::string free_real(float value) {
    std::string s;
    append_free_real_impl(s, value);
    return s;
}
std::string free_real(double value) {
    std::string s;
    append_free_real_impl(s, value);
    return s;
}
std::string free_int(long long value) {
    std::string s;
    append_free_int(s, value);
    return s;
}

}  // namespace zan
