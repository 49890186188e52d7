// Whole and fractional shifts of the energies of one frequency over the direction bins.
#include "wave/bin_shift.h"

#include <cmath>

namespace zan {

void shift_spectrum_bins(BinEnergies& e, int idir_first, int idir_last, float shift) {
    if (idir_first > idir_last) return;
    const int n = static_cast<int>(shift);  // truncated towards zero
    const float frac = shift - static_cast<float>(n);
    if (n >= 1 || n <= -1) {
        BinEnergies moved{};
        for (int b = idir_first; b <= idir_last; ++b) {
            int target = b + n;
            if (target < idir_first) target = idir_first;
            if (target > idir_last) target = idir_last;
            moved[target] += e[b];
        }
        for (int b = idir_first; b <= idir_last; ++b) e[b] = moved[b];
    }
    if (std::fabs(frac) < 0.01f) return;
    if (frac > 0) {
        // Upwards: each bin keeps 1 - frac and takes frac of the bin below; frac of the last bin
        // leaves the window.
        for (int b = idir_last; b > idir_first; --b) e[b] = (1 - frac) * e[b] + frac * e[b - 1];
        e[idir_first] = (1 - frac) * e[idir_first];
    } else {
        // Downwards: each bin keeps 1 + frac and takes -frac of the bin above; -frac of the
        // first bin leaves the window.
        for (int b = idir_first; b < idir_last; ++b) e[b] = (1 + frac) * e[b] - frac * e[b + 1];
        e[idir_last] = (1 + frac) * e[idir_last];
    }
}

}  // namespace zan
