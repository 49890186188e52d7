// Fixed-format edit descriptors I, F, E, 1PE, X and A.
#include "base/fixed_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace zan {
namespace {

std::string stars(int w) {
    return std::string(static_cast<size_t>(w > 0 ? w : 0), '*');
}

std::string right(const std::string& s, int w) {
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

// NaN and infinities in a field of w columns.
std::string non_finite(double value, int w) {
    if (std::isnan(value)) return w >= 3 ? right("NaN", w) : stars(w);
    const bool neg = value < 0;
    if (w >= (neg ? 9 : 8)) return right(neg ? "-Infinity" : "Infinity", w);
    if (w >= (neg ? 4 : 3)) return right(neg ? "-Inf" : "Inf", w);
    return stars(w);
}

// Adds one unit in the last place of a decimal digit string; returns true on carry out.
bool increment_digits(std::string& digits) {
    for (int i = static_cast<int>(digits.size()) - 1; i >= 0; --i) {
        if (digits[static_cast<size_t>(i)] == '9') {
            digits[static_cast<size_t>(i)] = '0';
        } else {
            ++digits[static_cast<size_t>(i)];
            return false;
        }
    }
    return true;
}

// Exact-enough decimal expansion of |value| in scientific form: returns the digit string
// (first digit nonzero) and the decimal exponent of the first digit.
void scientific_digits(double a, int ndig, std::string& digits, int& exp10) {
    // glibc prints the exact binary value, so 25 guard digits decide a tie correctly.
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*e", ndig + 24, a);
    std::string all;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') all += *p;
    }
    exp10 = std::atoi(p + 1);
    if (ndig < 1) {
        // No digit is kept (Ew.0): the exponent stays that of the value.
        digits.clear();
        return;
    }
    digits = all.substr(0, static_cast<size_t>(ndig));
    if (all[static_cast<size_t>(ndig)] >= '5') {
        if (increment_digits(digits)) {
            digits = "1" + std::string(static_cast<size_t>(ndig - 1), '0');
            ++exp10;
        }
    }
}

std::string exponent_text(int e) {
    char buf[16];
    if (std::abs(e) <= 99) {
        std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    } else if (std::abs(e) <= 999) {
        std::snprintf(buf, sizeof buf, "%c%03d", e < 0 ? '-' : '+', std::abs(e));
    } else {
        return "";
    }
    return buf;
}

}  // namespace

std::string fmt_i(long long value, int w) {
    return right(std::to_string(value), w);
}

std::string fmt_x(int n) {
    return std::string(static_cast<size_t>(n > 0 ? n : 0), ' ');
}

std::string fmt_a(const std::string& text, int w) {
    if (static_cast<int>(text.size()) >= w) return text;
    return std::string(static_cast<size_t>(w) - text.size(), ' ') + text;
}

namespace {

// Digits of |a| x 10^d rounded to an integer (a tie on the exact binary value away from zero),
// at least d + 1 of them, computed exactly in 128-bit integers: a = m 2^e with m < 2^53, so
// m 10^d < 2^113 for d <= 18. False when a is too large for that; the caller then expands the
// value by the C library. This is the path of every per-cell value of the text datasets.
bool fixed_digits_exact(double a, int d, std::string& kept) {
    using u128 = unsigned __int128;
    if (d > 18) return false;
    int x = 0;
    const double f = std::frexp(a, &x);  // a = f 2^x, 0.5 <= f < 1 (f = 0 for a = 0)
    const auto m = static_cast<unsigned long long>(std::ldexp(f, 53));
    const int e = x - 53;  // a = m 2^e exactly
    u128 p10 = 1;
    for (int k = 0; k < d; ++k) p10 *= 10;
    u128 q = static_cast<u128>(m) * p10;  // a 10^d = q 2^e
    if (e >= 0) {
        if (e > 12) return false;  // keeps q below 2^126
        q <<= e;
    } else if (e > -128) {
        const int k = -e;
        const u128 rem = q & ((static_cast<u128>(1) << k) - 1);
        q >>= k;
        if (rem >= (static_cast<u128>(1) << (k - 1))) ++q;
    } else {
        q = 0;  // a 10^d < 2^113 2^-128: far below one half
    }
    char buf[48];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + static_cast<int>(q % 10));
        q /= 10;
    } while (q != 0);
    while (n < d + 1) buf[n++] = '0';
    kept.assign(buf, static_cast<size_t>(n));
    for (size_t i = 0, j = kept.size() - 1; i < j; ++i, --j) std::swap(kept[i], kept[j]);
    return true;
}

// Digits of |a| x 10^d rounded as above, from the C library's exact decimal expansion.
void fixed_digits_expanded(double a, int d, std::string& kept) {
    char buf[512];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", d + 25, a);
    if (n <= 0 || n >= static_cast<int>(sizeof buf)) {
        kept.clear();
        return;
    }
    std::string s(buf);
    const size_t dot = s.find('.');
    const std::string frac = s.substr(dot + 1);
    kept = s.substr(0, dot) + frac.substr(0, static_cast<size_t>(d));
    if (frac[static_cast<size_t>(d)] >= '5') {
        if (increment_digits(kept)) kept = "1" + kept;
    }
}

// Fw.d by the general path: the digits from the exact 128-bit product or, for values beyond it,
// from the C library's expansion. append_fmt_f takes every value it can lay out directly and
// hands the others here.
std::string fmt_f_general(double value, int w, int d) {
    if (d < 0) return stars(w);
    if (!std::isfinite(value)) return non_finite(value, w);
    const bool neg = std::signbit(value);
    const double a = std::fabs(value);
    std::string kept;
    if (!fixed_digits_exact(a, d, kept)) fixed_digits_expanded(a, d, kept);
    if (kept.empty()) return stars(w);
    std::string ip = kept.substr(0, kept.size() - static_cast<size_t>(d));
    std::string fp = kept.substr(kept.size() - static_cast<size_t>(d));
    std::string body = (ip == "0" ? std::string() : ip) + "." + fp;
    std::string sign = neg ? "-" : "";
    std::string with_zero = sign + (ip == "0" ? "0" : "") + body;
    if (static_cast<int>(with_zero.size()) <= w) return right(with_zero, w);
    std::string without = sign + body;
    if (ip == "0" && static_cast<int>(without.size()) <= w && body.size() > 1) {
        return right(without, w);
    }
    return stars(w);
}

}  // namespace

std::string fmt_f(double value, int w, int d) {
    std::string s;
    append_fmt_f(s, value, w, d);
    return s;
}

std::string fmt_e(double value, int w, int d) {
    if (d < 0) return stars(w);
    if (!std::isfinite(value)) return non_finite(value, w);
    const bool neg = std::signbit(value);
    const double a = std::fabs(value);
    std::string digits;
    int e = 0;
    if (a == 0) {
        digits = std::string(static_cast<size_t>(d), '0');
    } else {
        int e1 = 0;
        scientific_digits(a, d, digits, e1);
        e = e1 + 1;  // 0.d1d2... form
    }
    std::string ex = exponent_text(e);
    if (ex.empty()) return stars(w);
    std::string sign = neg ? "-" : "";
    std::string with_zero = sign + "0." + digits + ex;
    if (static_cast<int>(with_zero.size()) <= w) return right(with_zero, w);
    std::string without = sign + "." + digits + ex;
    if (static_cast<int>(without.size()) <= w) return right(without, w);
    return stars(w);
}

std::string fmt_es(double value, int w, int d) {
    if (d < 0) return stars(w);
    if (!std::isfinite(value)) return non_finite(value, w);
    const bool neg = std::signbit(value);
    const double a = std::fabs(value);
    std::string digits;
    int e = 0;
    if (a == 0) {
        digits = std::string(static_cast<size_t>(d + 1), '0');
    } else {
        scientific_digits(a, d + 1, digits, e);
    }
    std::string ex = exponent_text(e);
    if (ex.empty()) return stars(w);
    std::string s = (neg ? "-" : "") + digits.substr(0, 1) + "." + digits.substr(1) + ex;
    return right(s, w);
}

}  // namespace zan

namespace zan {

void append_fmt_f(std::string& out, double value, int w, int d) {
    using u128 = unsigned __int128;
    if (d < 0 || d > 18 || w <= 0 || w > 64 || !std::isfinite(value)) {
        out += fmt_f_general(value, w, d);
        return;
    }
    const bool neg = std::signbit(value);
    const double a = std::fabs(value);
    int x = 0;
    const double f = std::frexp(a, &x);
    const auto m = static_cast<unsigned long long>(std::ldexp(f, 53));
    const int e = x - 53;
    u128 p10 = 1;
    for (int k = 0; k < d; ++k) p10 *= 10;
    u128 q = static_cast<u128>(m) * p10;
    if (e >= 0) {
        if (e > 12) {
            out += fmt_f_general(value, w, d);
            return;
        }
        q <<= e;
    } else if (e > -128) {
        const int k = -e;
        const u128 rem = q & ((static_cast<u128>(1) << k) - 1);
        q >>= k;
        if (rem >= (static_cast<u128>(1) << (k - 1))) ++q;
    } else {
        q = 0;
    }
    char digits[48];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(q % 10));
        q /= 10;
    } while (q != 0);
    while (n < d + 1) digits[n++] = '0';
    // digits[] holds the decimal digits in reverse; the last d are the fraction.
    const int int_len = n - d;
    const bool int_zero = int_len == 1 && digits[n - 1] == '0';
    const int sign_len = neg ? 1 : 0;
    int len = sign_len + int_len + 1 + d;
    bool drop_zero = false;
    if (len > w) {
        if (int_zero && d > 0 && len - 1 <= w) {
            drop_zero = true;
            --len;
        } else {
            out.append(static_cast<size_t>(w), '*');
            return;
        }
    }
    out.append(static_cast<size_t>(w - len), ' ');
    if (neg) out += '-';
    if (!drop_zero) {
        for (int k = n - 1; k >= d; --k) out += digits[k];
    }
    out += '.';
    for (int k = d - 1; k >= 0; --k) out += digits[k];
}

void append_fmt_i(std::string& out, long long value, int w) {
    char buf[32];
    const int n = static_cast<int>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf);
    if (n > w) {
        out.append(static_cast<size_t>(w > 0 ? w : 0), '*');
        return;
    }
    out.append(static_cast<size_t>(w - n), ' ');
    out.append(buf, static_cast<size_t>(n));
}

}  // namespace zan
