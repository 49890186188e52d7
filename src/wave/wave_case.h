// WaveCase: the wave model's record of the spectrum case being computed. The flow side reads
// only the input wave height of the latest wave run.
#pragma once

namespace zan {

struct WaveCase {
    float hs_input = 0;  // m, significant height of the latest input spectrum record
};

}  // namespace zan
