// Fixed-format output, as the classic formatted writer lays out its edit descriptors.
//
//   Iw     integer right-aligned in w columns
//   Fw.d   fixed point, d decimals; the leading 0 of |x| < 1 is dropped when it does not fit
//   Ew.d   0.ddddE+ee (d significant digits); a three-digit exponent is written +eee without E
//   ESw.d  the scaled 1PEw.d form d.ddddE+ee (one digit before the point, d after)
//   nX     n blanks
// A value that does not fit in w columns is written as w asterisks. Rounding is to nearest, a tie
// (on the exact binary value) away from zero. A negative value that rounds to zero keeps its sign
// (-0.00), as does negative zero. Ew.0 keeps no digit (0.E+01 for 7.0); a negative d, which no
// edit descriptor has, gives asterisks.
#pragma once

#include <string>

namespace zan {

std::string fmt_i(long long value, int w);
std::string fmt_f(double value, int w, int d);
std::string fmt_e(double value, int w, int d);
std::string fmt_es(double value, int w, int d);
std::string fmt_x(int n);
// Text in a field of w columns, right-aligned as the A edit descriptor pads (longer texts are kept
// whole: names are never cut).
std::string fmt_a(const std::string& text, int w);

}  // namespace zan

namespace zan {

// The same layouts appended to a line buffer, without a temporary text per value (the writers
// of large grids build each row in one buffer).
void append_fmt_f(std::string& out, double value, int w, int d);
void append_fmt_i(std::string& out, long long value, int w);

}  // namespace zan
