// Free-format numbers: shortest round-trip decimal text, ".0" on integral values, and an exponent
// form E+nn outside the range where the plain decimal form is natural to read.
#include "base/free_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zan {
namespace {

// Lays out the shortest digits of a finite nonzero value. `sci` is the text of std::to_chars in
// scientific form ("1.2345e+02"): mantissa digits and a decimal exponent.
std::string layout_shortest(const char* sci, bool negative) {
    std::string digits;
    const char* p = sci;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') digits += *p;
    }
    int exp10 = (*p == 'e') ? std::atoi(p + 1) : 0;
    // Value = 0.d1d2...dn * 10^(exp10+1); position of the decimal point after digit exp10+1.
    std::string out = negative ? "-" : "";
    const int n = static_cast<int>(digits.size());
    if (exp10 >= -5 && exp10 < 9) {
        if (exp10 >= 0) {
            const int int_digits = exp10 + 1;
            if (n <= int_digits) {
                out += digits + std::string(static_cast<size_t>(int_digits - n), '0') + ".0";
            } else {
                out += digits.substr(0, static_cast<size_t>(int_digits)) + "." +
                       digits.substr(static_cast<size_t>(int_digits));
            }
        } else {
            out += "0." + std::string(static_cast<size_t>(-exp10 - 1), '0') + digits;
        }
        return out;
    }
    out += digits.substr(0, 1) + ".";
    out += (n > 1) ? digits.substr(1) : std::string("0");
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    out += ebuf;
    return out;
}

template <typename Real>
std::string free_real_impl(Real value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    char buf[64];
    auto res =
        std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific);
    *res.ptr = '\0';
    return layout_shortest(buf, value < 0);
}

}  // namespace

std::string free_real(float value) {
    return free_real_impl(value);
}
std::string free_real(double value) {
    return free_real_impl(value);
}
std::string free_int(long long value) {
    return std::to_string(value);
}

}  // namespace zan
