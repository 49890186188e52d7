// WaveFieldsOnCells: the wave fields on the flow cells (one REAL per cell, NCELLSD elements).
// The forcing pair wavestrx/wavestry (wave force per unit area over water density, m2/s2, grid
// frame) exists in every run, created with the cell arrays and starting at 0.
#pragma once

#include "base/arrays.h"

namespace zan {

struct WaveFieldsOnCells {
    Array1<float> wavestrx;
    Array1<float> wavestry;
};

}  // namespace zan
