// Case spectrum preparation: the directional spectrum S(f, b) of a record (density per Hz and
// radian, bin b travelling at b dtheta - pi/2 from the grid's x axis) becomes the working
// spectrum of the case, energy per bin in m2, with its bin directions, solved window, height
// cap, strongest direction, wind input and shortened frequency list.
//
// Order in a case (each expects the case's resets: nf = nf_in, freq = freq_in, idir_first = 1,
// idir_last = nd, dir_mode 0, spec_in read):
//   prepare_case_spectrum   first stage: bin width, widths, input height, wind-sea list, fast
//                           mode (seven-bin window or regrouped bins), bin directions, calm seed
//   (multi-point records: the boundary points, boundary_points.h)
//   cap_case_spectrum       strongest bin and main_dir, height cap, "Original 4*sqrt(E) ="
//   (calm decision; corner and working grid, working_grid.h; cell classes, cell_classes.h)
//   finish_case_spectrum    second stage: seed, 1-D spectrum and peak, wind direction to
//                           radians, wind input, frequency list (frequency_list.h), energy per
//                           bin, hs_bnd, wave_setup cleared, tp and wavelen0, the weak-friction
//                           current rule, peak_bin, dir_row
#pragma once

#include "run/model.h"

namespace zan {

// 4 sqrt(dtheta Sum_window Sum_f S dfreq): the significant height (m) of the solved bins of a
// density spectrum (0 for a spectrum without energy).
float window_wave_height(const WaveInputSpectrum& in, const WaveSpectralBins& bins);

// Regroups the 35 bins of rows 1..nf of s into c bins of 35 / c old bins each (sums), every value
// then multiplied by (c + 1) / 36, so that density times the wider bin width keeps the energy.
// Bins c + 1..35 become 0.
void regroup_direction_bins(Array2<float>& s, int nf, int c);

// Sum_window Sum_f S, no weights: a window below 1e-4 holds no energy and is seeded.
float window_sum(const WaveInputSpectrum& in, const WaveSpectralBins& bins);

// The seed of a window without energy (a calm record, or a turn for the wind that left nothing):
// 1e-4 in the middle bin of the window at the first frequency above the wind-sea peak
// min(0.36, 0.9 g / wind_speed) rad/s (0.36 without wind), which it stores in wind_peak_omega;
// returns the seed's frequency index. The middle bin travels along the march whatever the
// corner, so a seed grows the same wind sea in every orientation of the grid.
int seed_empty_window(Model& m);

void prepare_case_spectrum(Model& m);
void cap_case_spectrum(Model& m);
void finish_case_spectrum(Model& m);

}  // namespace zan
