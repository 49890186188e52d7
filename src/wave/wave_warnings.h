// WaveWarnings: which of the wave model's once-a-run warnings have been given. A warning that a
// record's inputs may call for again is told once per situation; these flags live for the whole
// run, across the records and the calls of a coupled run.
#pragma once

namespace zan {

struct WaveWarnings {
    bool large_bf_told = false;  // the constant bf of ibf 1 is large for its kind (bf x Hs > 0.05)
    // Incident waves that cannot enter: column 1 of the working grid mostly land, per corner
    // (imod 0..3), so that each turn of the grid is told once.
    bool closed_boundary_told[4] = {false, false, false, false};
};

}  // namespace zan
