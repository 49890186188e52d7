// Whole and fractional turns of the direction bins of one frequency.
#include "wave/bin_shift.h"

#include <cmath>

#include "wave/wave_bounds.h"

namespace zan {

void shift_spectrum_bins(float* e, std::ptrdiff_t stride, int first, int last, float shift) {
    if (first < 1 || last > wave_max_dirs || first > last) return;
    float cur[wave_max_dirs + 2] = {};
    float next[wave_max_dirs + 2] = {};
    for (int b = first; b <= last; ++b) cur[b] = e[(b - 1) * stride];

    if (!std::isfinite(shift)) return;
    // Whole part truncated towards zero; beyond the bin range every bin lands on the end bin, so
    // the count is held to a range that converts to int safely without changing the result.
    const float whole = std::trunc(shift);
    const float frac = shift - whole;
    const int n =
        static_cast<int>(std::fmax(-2.0f * wave_max_dirs, std::fmin(whole, 2.0f * wave_max_dirs)));
    bool changed = false;
    if (n != 0) {
        for (int b = first; b <= last; ++b) next[b] = 0.0f;
        for (int b = first; b <= last; ++b) {
            int t = b + n;
            if (t < first) t = first;
            if (t > last) t = last;
            next[t] += cur[b];
        }
        for (int b = first; b <= last; ++b) cur[b] = next[b];
        changed = true;
    }
    if (std::fabs(frac) >= 0.01f) {
        if (frac > 0) {
            next[first] = (1.0f - frac) * cur[first];
            for (int b = first + 1; b <= last; ++b)
                next[b] = (1.0f - frac) * cur[b] + frac * cur[b - 1];
        } else {
            for (int b = first; b < last; ++b) next[b] = (1.0f + frac) * cur[b] - frac * cur[b + 1];
            next[last] = (1.0f + frac) * cur[last];
        }
        for (int b = first; b <= last; ++b) cur[b] = next[b];
        changed = true;
    }
    if (!changed) return;
    for (int b = first; b <= last; ++b) e[(b - 1) * stride] = cur[b];
}

}  // namespace zan
