// WaveResults: the wave field of the latest case on its working grid. The writer completes and
// writes it; the coupling reads height, period, direction, breaking, dissipation and forcing.
#pragma once

#include "base/arrays.h"

namespace zan {

struct WaveResults {
    Array2<float> wave_height;      // m, combined forward and reflected height
    Array2<float> wave_period;      // s
    Array2<float> wave_dir;         // degrees; working axes from the solver, input axes after
                                    // the writer (plus imod * 90)
    Array2<int> break_index;        // 1 where the wave breaks, else 0
    Array2<float> dissipation;      // wave energy dissipation (ibk 2 or 3), 0 or negative
    Array2<float> sxx;              // m3/s2, radiation stress per unit water density
    Array2<float> sxy;              // m3/s2
    Array2<float> syy;              // m3/s2
    Array2<float> wave_fx;          // m2/s2, forcing; working axes, input axes after the writer
    Array2<float> wave_fy;          // m2/s2
    Array3<float> forcing_grad;     // (i, j, k): k 1 dSxx/dx, 2 dSxy/dx, 3 dSxy/dy, 4 dSyy/dy
    Array2<float> wave_setup;       // m: level of the water-level file, then the case's set-up,
                                    // then the water level with set-up and tide
    Array2<float> max_water_level;  // m, maximum water level with set-up, run-up and tide
};

}  // namespace zan
