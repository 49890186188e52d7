// Turning a directional spectrum by a number of direction bins, whole and fractional.
//
// The energies E(b) of the solved bins b = first..last of one frequency move by `shift` bins
// (positive towards higher bins, that is counter-clockwise):
//   whole part n (truncated towards zero), when |n| >= 1: E(b) moves to bin b + n, and a target
//     past first or last is that end bin, so energy turned past an end piles up there;
//   fraction r = shift - n, when |r| >= 0.01: linear interpolation between neighbouring bins,
//     r > 0:  E'(first) = (1 - r) E(first),  E'(b) = (1 - r) E(b) + r E(b - 1);
//     r < 0:  E'(last)  = (1 + r) E(last),   E'(b) = (1 + r) E(b) - r E(b + 1);
//     the share r E(last) (r > 0) or -r E(first) (r < 0) leaves the spectrum.
// Shifts below 0.01 bin change nothing. Used for the turn between a nested record and the grid
// and for the per-row direction offsets of the boundary column.
#pragma once

#include <cstddef>

namespace zan {

// e[(b - 1) * stride] holds E(b); bins outside first..last are neither read nor written.
// first..last must lie within 1..wave_max_dirs.
void shift_spectrum_bins(float* e, std::ptrdiff_t stride, int first, int last, float shift);

}  // namespace zan
