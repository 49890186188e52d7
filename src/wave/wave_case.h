// WaveCase: the spectrum record (case) being computed: wind, tide, input height, peak, corner and
// the per-case switches. Renewed for every record; the flow side reads hs_input of the latest run.
#pragma once

#include "base/arrays.h"
#include "wave/wave_bounds.h"

namespace zan {

// Direction bins solved in a case (dir_mode).
enum class DirectionMode { all_bins = 0, seven_bin_window = 1, regrouped = 2 };

struct WaveCase {
    int itms = 0;                   // case counter: 0 after set-up, +1 at the top of each case
    int case_index = 0;             // "Wave Input Index =" of the record header; heads every output
    float wind_speed = 0;           // m/s; 0 when iprp_work is 1
    float wind_dir = 0;             // degrees in the grid frame as read; radians after preparation
    float tide = 0;                 // m, water level offset of the case
    float fp = 0;                   // Hz, peak frequency of the header
    float tp = 0;                   // s, peak period
    float hs_input = 0;             // m, significant height 4 sqrt(E) of the input spectrum
    float hs_after_corner = 0;      // m, the height after the corner step ("Original" or "Turned")
    int seed_freq = 0;              // frequency of a calm record's seed, 0 for a record with energy
    bool wind_dir_radians = false;  // wind_dir turned into radians by the case preparation
    int iprp_work = 0;              // working copy of iprp (2, 3 or -1 by the case preparation)
    int imod = 0;                   // corner rotation 0..3 of the working grid
    int fwd_refl_on = 0;            // 1 when iark > 0
    int bwd_refl_on = 0;            // 1 when iarkr > 0
    int dir_mode = 0;               // 0 all bins, 1 seven-bin window, 2 regrouped (DirectionMode)
    int block_on = 0;               // 1 when block.dat was found for the case
    int peak_bin = 0;               // frequency bin nearest the peak
    int refl_sweep = 0;             // 1 while the backward reflection sweep runs
    int n_deep_cols = 0;            // leading deep-water columns of the case, handed to the march
    float wave_pi = 3.1415927f;     // pi, single precision
    float wave_twopi = 6.2831855f;  // 2 pi
    float wave_halfpi = 1.5707964f;   // pi / 2
    float wave_deg2rad = 0.0174533f;  // degrees to radians
    float main_dir = 0;               // radians, direction of the strongest input bin
    float wind_peak_omega = 0;        // rad/s, wind-sea peak angular frequency
    Array1<float> wind_spread = Array1<float>(wave_max_dirs);  // directional wind weights per bin
};

inline DirectionMode direction_mode(int dir_mode) {
    switch (dir_mode) {
        case 1:
            return DirectionMode::seven_bin_window;
        case 2:
            return DirectionMode::regrouped;
        default:
            return DirectionMode::all_bins;
    }
}

}  // namespace zan
