// Fixed-field real input (F15.5) and the row-buffer fixed formats of the large grid writers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "base/fixed_field.h"
#include "base/fixed_format.h"

namespace zan {
namespace {

// Each case puts an eight-character head "12345678" before its field, so the 15-column field
// starts at column 9 and is read with five implied decimals. Digits with no point are scaled:
// "1000" gives 1000 / 10^5 = 0.01, but an explicit point overrides them, so "12.5" gives 12.5.
// Embedded blanks are dropped ("1 0 0 0" reads as 1000), an all-blank field reads 0, and D or a
// bare sign after the digits ("2.5-1") starts an exponent.
TEST(FixedFieldInput, F155FieldsReadAsTheClassicReaderTakesThem) {
    struct Case {
        const char* field;
        float value;
    };
    const Case cases[] = {
        {"           1000", 0.01f},  {"          12345", 0.12345f},
        {"          12.5 ", 12.5f},  {"               ", 0.0f},
        {"  -3.25        ", -3.25f}, {"     1 0 0 0   ", 0.01f},
        {"        1.5E+02", 150.0f}, {"        25D-1  ", 2.5e-5f},
        {"      -7.     ", -7.0f},   {"          2.5-1", 0.25f},
        {"+100000", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Starting at -99 makes a reader that left v unset fail, even on the blank field that
        // expects 0.
        float v = -99;
        ASSERT_TRUE(read_fixed_real(std::string("12345678") + c.field, 9, 15, 5, v));
        EXPECT_FLOAT_EQ(v, c.value);
    }
}

// "ZAN" ends at column 3, so columns 9 to 23 are all missing and read as 0. "ZAN     1000" ends at
// column 12, so "1000" is followed by missing blanks and reads as 0.01.
TEST(FixedFieldInput, MissingColumnsCountAsBlanksAndJunkIsRefused) {
    float v = -1;
    ASSERT_TRUE(read_fixed_real("ZAN", 9, 15, 5, v));  // the record ends before the field
    EXPECT_EQ(v, 0.0f);
    ASSERT_TRUE(read_fixed_real("ZAN     1000", 9, 15, 5, v));  // ends inside the field
    EXPECT_FLOAT_EQ(v, 0.01f);
    for (const char* bad : {"12a", "--1", "1.2.3", "E5", ".", "1E", "1.0E+x"}) {
        SCOPED_TRACE(bad);
        // Resetting to 42 before each bad field shows that a refused field leaves the output
        // untouched.
        v = 42;
        EXPECT_FALSE(read_fixed_real(std::string("        ") + bad, 9, 15, 5, v));
        EXPECT_EQ(v, 42.0f);
    }
}

// append_fmt_f must give exactly fmt_f's text. The table covers a tie (0.125 at two decimals),
// negative zero, negatives that round to zero, and 999.95 at F5.1, which rounds to 1000.0, one
// character too wide.
TEST(RowBufferFormats, AppendedFixedFieldsEqualTheFormatter) {
    struct Case {
        double v;
        int w, d;
    };
    const Case table[] = {{0.125, 7, 2},  {-0.125, 7, 2}, {0.0, 6, 0},     {12.0, 6, 0},
                          {-0.0, 5, 1},   {-0.004, 7, 2}, {0.5, 4, 3},     {-0.5, 4, 3},
                          {999.95, 5, 1}, {1e7, 7, 3},    {123.456, 6, 1}, {-99.9, 6, 1},
                          {0.5, 2, 1},    {1e30, 9, 4},   {2.5, 6, 0},     {-2.5, 6, 0}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.v);
        std::string s;
        append_fmt_f(s, c.v, c.w, c.d);
        EXPECT_EQ(s, fmt_f(c.v, c.w, c.d));
    }
    // The fixed seed 7 makes the 20000 values repeatable. Magnitudes run from 10^-6 to 10^4 with a
    // random sign, each value is checked at eight width and decimal pairs, and the first mismatch
    // stops the loop.
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> mag(-6.0f, 4.0f), sign(-1.0f, 1.0f);
    const int widths[][2] = {{7, 3}, {5, 1}, {6, 1}, {6, 0}, {9, 4}, {8, 3}, {15, 2}, {8, 4}};
    for (int n = 0; n < 20000; ++n) {
        const float v = std::pow(10.0f, mag(gen)) * (sign(gen) < 0 ? -1.0f : 1.0f);
        for (const auto& wd : widths) {
            std::string s;
            append_fmt_f(s, v, wd[0], wd[1]);
            ASSERT_EQ(s, fmt_f(v, wd[0], wd[1])) << v << " F" << wd[0] << "." << wd[1];
        }
    }
    // The integers are appended after the existing "x": 42 in five columns is "   42", -7 in three
    // is " -7", and 123456 needs six columns, so it becomes five asterisks.
    std::string s = "x";
    append_fmt_i(s, 42, 5);
    append_fmt_i(s, -7, 3);
    append_fmt_i(s, 123456, 5);
    EXPECT_EQ(s, "x   42 -7*****");
}

}  // namespace
}  // namespace zan
