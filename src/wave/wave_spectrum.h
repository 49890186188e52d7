// WaveInputSpectrum: the spectrum file's header and the current record's spectrum with its
// boundary points. WaveSpectralBins: the frequency and direction bins of the current case.
#pragma once

#include "base/arrays.h"
#include "wave/wave_bounds.h"

namespace zan {

struct WaveInputSpectrum {
    int nf_in = 0;         // frequencies of the file header, 3..40
    int nd = 0;            // direction bins of the file, 1..50; bin width 180/(nd + 1) degrees
    int npts = 0;          // boundary points per record (multi-point layout)
    float spec_angle = 0;  // degrees, orientation of the grid that wrote the file (multi-point)
    int nest_cycle = 0;    // nesting cycle number from nest1.dat, 0 without it
    Array1<float> freq_in = Array1<float>(wave_max_freqs);  // Hz, header frequencies, ascending
    Array2<float> spec_in = Array2<float>(wave_max_freqs, wave_max_dirs);  // S(f, b) of the record
    Array2<float> point_spec = Array2<float>(wave_max_freqs, wave_max_dirs);  // S(f, b) of one
                                                                              // further point
    Array1<float> point_x = Array1<float>(wave_max_points);   // m, world x of each boundary point
    Array1<float> point_y = Array1<float>(wave_max_points);   // m, world y of each boundary point
    Array1<float> point_hs = Array1<float>(wave_max_points);  // m, given height, 0 when not given
    Array1<float> point_energy = Array1<float>(wave_max_points + 2);  // point's total, then its
                                                                      // share of the mean
    Array1<float> point_dir = Array1<float>(wave_max_points + 2);     // radians, then bins off mean
    float points_sin_sum = 0;  // Sum of S sin(theta) over the window of the record's points so far
    float points_cos_sum = 0;  // Sum of S cos(theta) likewise (their atan2: the record's direction)
};

struct WaveSpectralBins {
    int nf = 0;                                             // working frequencies, at most 40
    Array1<float> freq = Array1<float>(wave_max_freqs);     // Hz, working frequencies
    Array1<float> dfreq = Array1<float>(wave_max_freqs);    // Hz, frequency widths (weights)
    Array1<float> spec_1d = Array1<float>(wave_max_freqs);  // one-dimensional spectrum F(f)
    Array1<float> theta = Array1<float>(wave_max_dirs);  // radians, bin direction j dtheta - pi/2
    Array1<float> costh = Array1<float>(wave_max_dirs);  // cos(theta)
    Array1<float> sinth = Array1<float>(wave_max_dirs);  // sin(theta)
    float dtheta = 0;                                    // radians, bin width
    int idir_first = 1;                                  // first bin solved
    int idir_last = 0;                                   // last bin solved
    int mid_bin = 0;                                     // middle bin (nd + 1)/2, (c + 1)/2
                                                         // after regrouping to c bins
};

}  // namespace zan
