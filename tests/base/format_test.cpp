// Free-format and fixed-format number layout.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/arrays.h"
#include "base/fixed_format.h"
#include "base/free_format.h"

namespace zan {
namespace {

struct FreeCase {
    double value;
    bool single;
    const char* text;
};

TEST(FreeFormat, RealsAreShortestRoundTripWithPointZeroOnIntegralValues) {
    const FreeCase cases[] = {
        {3.0, true, "3.0"},
        {1.5, true, "1.5"},
        {0.0001, false, "0.0001"},
        {1.0e10, false, "1.0E+10"},
        {0.1, true, "0.1"},
        {0.1, false, "0.1"},
        {-2.25, true, "-2.25"},
        {0.0, true, "0.0"},
        {-0.0, true, "-0.0"},
        {1.0e-7, true, "1.0E-07"},
        {123456789.0, false, "123456789.0"},
        {1.5e-300, false, "1.5E-300"},
        {10800.0 / 3600.0, true, "3.0"},
    };
    for (const auto& c : cases) {
        const std::string got =
            c.single ? free_real(static_cast<float>(c.value)) : free_real(c.value);
        EXPECT_EQ(got, c.text) << "value " << c.value;
        // The text reads back to the same value.
        if (c.single) {
            EXPECT_EQ(std::strtof(got.c_str(), nullptr), static_cast<float>(c.value));
        } else {
            EXPECT_EQ(std::strtod(got.c_str(), nullptr), c.value);
        }
    }
    EXPECT_EQ(free_real(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(free_real(-std::numeric_limits<double>::infinity()), "-Infinity");
}

// The layout of the shortest digits, built another way: the point moved in the scientific digits
// for exponents 0 to 8, the shortest fixed-point text for -5 to -1, and the shortest scientific
// text elsewhere, each with ".0" where it has no fraction.
template <typename Real>
std::string shortest_layout(Real value) {
    if (value < 0) return "-" + shortest_layout(-value);
    const Real v = value;
    char buf[400];
    int e10 = 0;
    {
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
        *r.ptr = '\0';
        e10 = std::atoi(std::strchr(buf, 'e') + 1);
    }
    std::string s = buf;
    if (e10 >= 0 && e10 < 9) {
        // The digits with the point moved e10 places, zeros filling in (not the exact integer).
        std::string digits = s.substr(0, s.find('e'));
        if (digits.size() > 1) digits.erase(1, 1);
        if (digits.size() < static_cast<size_t>(e10) + 1) digits.resize(e10 + 1, '0');
        const std::string frac = digits.substr(e10 + 1);
        return digits.substr(0, e10 + 1) + "." + (frac.empty() ? "0" : frac);
    }
    if (e10 >= -5 && e10 < 0) {
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        return std::string(buf, r.ptr);
    }
    const size_t e = s.find('e');
    std::string mant = s.substr(0, e);
    if (mant.find('.') == std::string::npos) mant += ".0";
    return mant + "E" + s.substr(e + 1);
}

TEST(FreeFormat, RealsOfEveryMagnitudeReadBackInTheirShortestLayout) {
    unsigned long long state = 88172645463325252ull;
    for (int n = 0; n < 300000; ++n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(state));
        const double d = std::bit_cast<double>(state);
        // Small integers and short decimals, as fields hold them, besides random bit patterns.
        const float g = static_cast<float>(static_cast<int>(state % 20001) - 10000) /
                        static_cast<float>(1 << (n % 12));
        for (const float v : {f, g}) {
            if (!std::isfinite(v) || v == 0) continue;
            const std::string got = free_real(v);
            ASSERT_EQ(got, shortest_layout(v)) << std::hexfloat << v;
            ASSERT_EQ(std::strtof(got.c_str(), nullptr), v) << got;
        }
        if (std::isfinite(d) && d != 0) {
            const std::string got = free_real(d);
            ASSERT_EQ(got, shortest_layout(d)) << std::hexfloat << d;
            ASSERT_EQ(std::strtod(got.c_str(), nullptr), d) << got;
        }
    }
    std::string buf = "x";
    append_free_real(buf, 0.5f);
    append_free_int(buf, -12);
    append_free_real(buf, -0.0);
    EXPECT_EQ(buf, "x0.5-12-0.0");
}

TEST(FreeFormat, LineStartsWithOneBlankAndSeparatesAdjacentNumbers) {
    EXPECT_EQ(free_line(), " ");
    EXPECT_EQ(free_line("STEERING INTERVAL: ", 1.5f, " hours"), " STEERING INTERVAL: 1.5 hours");
    EXPECT_EQ(free_line("iter", 3, 0.5f, 2.0), " iter3 0.5 2.0");
    EXPECT_EQ(free_line(-7, "x"), " -7x");
}

struct FixedCase {
    std::string got;
    const char* want;
};

TEST(FixedFormat, EditDescriptorsMatchTheClassicLayout) {
    const FixedCase cases[] = {
        // Iw: right-aligned, asterisks when too wide
        {fmt_i(42, 5), "   42"},
        {fmt_i(-42, 3), "-42"},
        {fmt_i(12345, 4), "****"},
        // Fw.d: rounding to nearest with ties away from zero on the exact binary value
        {fmt_f(0.125, 6, 2), "  0.13"},
        {fmt_f(-0.125, 6, 2), " -0.13"},
        {fmt_f(2.5, 3, 0), " 3."},
        {fmt_f(0.3, 5, 0), "   0."},
        {fmt_f(1.005, 6, 2), "  1.00"},  // 1.005 is 1.00499999... in binary
        {fmt_f(99.996, 6, 2), "100.00"},
        {fmt_f(1234.5678, 9, 3), " 1234.568"},
        // negative zero and negatives that round to zero keep their sign
        {fmt_f(-0.0, 6, 2), " -0.00"},
        {fmt_f(-0.001, 6, 2), " -0.00"},
        // the leading zero goes when it does not fit; then asterisks
        {fmt_f(0.5, 3, 1), "0.5"},
        {fmt_f(0.5, 2, 1), ".5"},
        {fmt_f(-0.5, 3, 1), "-.5"},
        {fmt_f(123456.0, 5, 1), "*****"},
        {fmt_f(-10.0, 4, 1), "****"},
        // Ew.d: 0.ddddE+ee, three-digit exponents without the E
        {fmt_e(1234.5678, 14, 7), " 0.1234568E+04"},
        {fmt_e(0.0, 14, 7), " 0.0000000E+00"},
        {fmt_e(-0.0, 14, 7), "-0.0000000E+00"},
        {fmt_e(-1.0e-5, 14, 7), "-0.1000000E-04"},
        {fmt_e(0.99999999, 14, 7), " 0.1000000E+01"},
        {fmt_e(1.5e-120, 14, 7), " 0.1500000-119"},
        {fmt_e(2.0e200, 13, 7), "0.2000000+201"},
        {fmt_e(1.0, 11, 7), "***********"},
        // no digit kept, and a decimal count no descriptor has: a field, not a crash
        {fmt_e(7.0, 8, 0), "  0.E+01"},
        {fmt_e(0.0, 8, 0), "  0.E+00"},
        {fmt_f(1.0, 5, -1), "*****"},
        {fmt_es(1.0, 5, -1), "*****"},
        // 1PEw.d: one digit before the point
        {fmt_es(10.0, 12, 5), " 1.00000E+01"},
        {fmt_es(0.0, 12, 5), " 0.00000E+00"},
        {fmt_es(-1.5e-3, 12, 5), "-1.50000E-03"},
        {fmt_es(9.999996, 12, 5), " 1.00000E+01"},
        {fmt_es(1.0e100, 12, 5), " 1.00000+100"},
        {fmt_es(1.0, 8, 5), "********"},
        // nX and A
        {fmt_x(3), "   "},
        {fmt_a("ab", 4), "  ab"},
        {fmt_a("a_long_name", 4), "a_long_name"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Fixed point of single-precision fields, as the text datasets write them: ties on the exact binary
// value (1/128 at six decimals) go away from zero, values far apart in magnitude, and every other
// value as the C library rounds it (which differs only on exact ties).
TEST(FixedFormat, FixedPointOfFieldValuesIsRoundedOnTheExactValue) {
    const FixedCase cases[] = {
        {fmt_f(0.0078125, 12, 6), "    0.007813"},
        {fmt_f(-0.0078125, 12, 6), "   -0.007813"},
        {fmt_f(0.5078125f, 12, 6), "    0.507813"},
        {fmt_f(1.0e-40f, 8, 4), "  0.0000"},
        {fmt_f(-1.0e-40f, 8, 4), " -0.0000"},
        {fmt_f(16777215.0f, 12, 1), "  16777215.0"},
        {fmt_f(3.0e19, 22, 1), "30000000000000000000.0"},
        {fmt_f(1.0e30, 33, 1), "1000000000000000019884624838656.0"},
        {fmt_f(0.5, 4, 18), "****"},
        {fmt_f(0.25, 21, 19), "0.2500000000000000000"},
    };
    for (const FixedCase& c : cases) EXPECT_EQ(c.got, c.want);

    unsigned state = 12345u;
    for (int n = 0; n < 200000; ++n) {
        state = state * 1664525u + 1013904223u;
        const int d = 1 + static_cast<int>(state >> 29);  // 1 to 8 decimals
        state = state * 1664525u + 1013904223u;
        float v = std::ldexp(static_cast<float>(state >> 8) / 16777216.0f, n % 40 - 20);
        if (n % 2) v = -v;
        const long double scaled = std::fabs(static_cast<long double>(v)) * std::pow(10.0L, d);
        if (scaled - std::floor(scaled) == 0.5L) continue;  // an exact tie
        char want[64];
        std::snprintf(want, sizeof want, "%30.*f", d, static_cast<double>(v));
        ASSERT_EQ(fmt_f(v, 30, d), want) << v << " with " << d << " decimals";
    }
}

TEST(FixedFormat, NonFiniteValuesFitTheirField) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(fmt_f(nan, 6, 2), "   NaN");
    EXPECT_EQ(fmt_e(inf, 14, 7), "      Infinity");
    EXPECT_EQ(fmt_es(-inf, 5, 2), " -Inf");
    EXPECT_EQ(fmt_f(nan, 2, 0), "**");
}

TEST(Arrays, AreOneBasedWithTheFirstIndexFastest) {
    Array2<int> a(3, 6, 0);
    a(1, 1) = 1;
    a(3, 1) = 2;
    a(1, 2) = 3;
    EXPECT_EQ(a.data()[0], 1);
    EXPECT_EQ(a.data()[2], 2);
    EXPECT_EQ(a.data()[3], 3);
    EXPECT_EQ(a.column(2)[0], 3);
    Array3<float> b(2, 3, 4, 0.0f);
    b(2, 3, 4) = 5.0f;
    EXPECT_EQ(b.data()[b.size() - 1], 5.0f);
    b(2, 1, 2) = 7.0f;
    EXPECT_EQ(b.data()[1 + 2 * 3], 7.0f);
    Array1<float> c(-4);
    EXPECT_EQ(c.size(), 0);
}

}  // namespace
}  // namespace zan
