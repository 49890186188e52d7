// Turning a directional spectrum by a fractional number of direction bins: the energies of one
// frequency over the solved bins idir_first..idir_last move by the whole part of the shift
// (energy pushed past an end bin piles up there), then by its fraction through linear
// interpolation between neighbouring bins (the share that leaves the window is lost). Positive
// shifts turn towards higher bin numbers. Used for the nested boundary rows and the rotation of
// a nested spectrum.
#pragma once

#include <array>

#include "wave/wave_bounds.h"

namespace zan {

// Energies of one frequency by direction bin: e[b] holds bin b (1..wave_max_dirs).
using BinEnergies = std::array<float, wave_max_dirs + 1>;

void shift_spectrum_bins(BinEnergies& e, int idir_first, int idir_last, float shift);

}  // namespace zan
