// Derivative of a field along one line of the working grid (a row along x or a column along y),
// for cells of widths d(1..n): central inside,
//     (S(i+1) - S(i-1)) / ((d(i-1) + d(i+1)) / 2 + d(i)),
// second-order one-sided at the ends,
//     (-3 S(1) + 4 S(2) - S(3)) / (d(1) + d(2)),  (3 S(n) - 4 S(n-1) + S(n-2)) / (d(n-1) + d(n)).
// A line of two cells takes (S(2) - S(1)) / ((d(1) + d(2)) / 2) at both; one cell gives 0.
#pragma once

namespace zan {

template <typename Values, typename Widths>
float line_derivative(int i, int n, const Values& s, const Widths& d) {
    if (n < 2) return 0;
    if (n == 2) return (s(2) - s(1)) / ((d(1) + d(2)) / 2);
    if (i == 1) return (-3 * s(1) + 4 * s(2) - s(3)) / (d(1) + d(2));
    if (i == n) return (3 * s(n) - 4 * s(n - 1) + s(n - 2)) / (d(n - 1) + d(n));
    return (s(i + 1) - s(i - 1)) / ((d(i - 1) + d(i + 1)) / 2 + d(i));
}

}  // namespace zan
