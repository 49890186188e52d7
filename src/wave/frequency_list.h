// The working frequency list of a case: its widths, the wind-sea list of a record without swell,
// and the shortening of the list before the march (trimming of weak frequencies into the peak,
// grouping by three around the peak, tail frequencies for wind seas).
//
// Frequencies are in Hz, ascending; the spectrum S(f, b) (spec_in) still holds densities per Hz
// and radian; F(f) (spec_1d) is the sum of S over the solved bins. Every change is reported on
// the console. No list grows past wave_max_freqs frequencies.
#pragma once

#include <string>
#include <string_view>

#include "run/model.h"

namespace zan {

// Peak of the one-dimensional spectrum while the list is reshaped: index p and Fmax = F(p) as
// the trimming and the grouping define it.
struct SpectrumPeak {
    int p = 1;
    float fmax = 0;
};

// dfreq(k) = (freq(k+1) - freq(k-1)) / 2 inside, the neighbour's width at both ends; a list of
// two frequencies gets their spacing twice. Called whenever the list changes.
void compute_frequency_widths(WaveSpectralBins& bins);

// One free-format line: the label, then the n values from values[0].
std::string free_values_line(std::string_view label, const float* values, int n);

// Wind-sea list of a record without swell (hs_input < 0.02 with wind): the frequencies from
// 0.1 Hz on, 0.1 Hz put in front, and on a sloping grid an extension up to 0.9 Hz. Skipped when
// no frequency reaches 0.1 Hz or the list would hold fewer than three frequencies. The spectrum
// rows are not moved. Reads wind_speed, hs_input, iprp_work, the set-up depths; writes nf, freq,
// dfreq. Called by the first stage of the case spectrum.
void build_wind_sea_frequencies(Model& m);

// Trimming without wind: frequencies below 5 per cent of the peak at both ends are folded into
// the peak (weighted by their widths) and dropped. Writes nf, freq, dfreq, spec_1d, spec_in and
// the peak.
void trim_frequency_list(Model& m, SpectrumPeak& peak);

// Grouping by three of a list of 18 or more frequencies, the peak kept a centre. Writes nf,
// freq, spec_1d, spec_in and the peak (dfreq is recomputed by the caller).
void group_frequency_list(Model& m, SpectrumPeak& peak);

// With wind: a tail frequency at the high end, and in winds of 25 m/s or more an empty one at the
// low end. Writes nf, freq, spec_1d, spec_in and the peak index.
void add_tail_frequencies(Model& m, SpectrumPeak& peak);

}  // namespace zan
