// WaveFieldsOnCells: the wave fields on the flow cells (one REAL per cell, NCELLSD elements).
// The forcing pair wavestrx/wavestry (wave force per unit area over water density, m2/s2, grid
// frame) exists in every run, created with the cell arrays and starting at 0.
#pragma once

#include "base/arrays.h"

namespace zan {

// The other fields exist in coupled runs (created by the coupling set-up): height waveh (m),
// period wavet (s), direction waveangle (degrees, flow-grid frame), dissipation wavediss and the
// near-bed orbital velocity waveob (m/s).
struct WaveFieldsOnCells {
    Array1<float> wavestrx;
    Array1<float> wavestry;
    Array1<float> waveh;
    Array1<float> wavet;
    Array1<float> waveangle;
    Array1<float> wavediss;
    Array1<float> waveob;
};

}  // namespace zan
