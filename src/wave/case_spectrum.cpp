// Case spectrum preparation in two stages around the boundary points, the corner and the cells.
//
// Heights are 4 sqrt(E) with E = dtheta Sum_b Sum_f S(f, b) dfreq(f) (m2) while S is a density;
// after the conversion to energy per bin E = Sum_b Sum_f S(f, b). The fully developed wind sea
// of a record without swell is a cos^40 spreading around half the wind direction times a
// frequency shape exp(-0.74 (a/f)^4) / omega^5.
#include "wave/case_spectrum.h"

#include <cmath>
#include <cstdlib>

#include "base/console.h"
#include "base/free_format.h"
#include "wave/frequency_list.h"
#include "wave/working_grid.h"

namespace zan {
namespace {

constexpr float wave_gravity = 9.806f;
constexpr float wind_spread_norm = 0.015689598f;  // with 1/pi: weight of the cos^40 spreading

float height_of(float weighted_energy) {
    return 4.0f * std::sqrt(weighted_energy > 0 ? weighted_energy : 0.0f);
}

float cos_pow40(float x) {
    const float c = std::cos(x);
    const float c2 = c * c, c4 = c2 * c2, c8 = c4 * c4, c16 = c8 * c8, c32 = c16 * c16;
    return c32 * c8;
}

void scale_window(Model& m, float factor) {
    WaveSpectralBins& bins = m.wave_bins;
    for (int f = 1; f <= bins.nf; ++f)
        for (int b = bins.idir_first; b <= bins.idir_last; ++b)
            m.wave_input.spec_in(f, b) *= factor;
}

// Fast mode of a record with 35 bins: a narrow swell is solved on a window of seven bins around
// its mean direction, anything else on bins regrouped by five or seven.
void select_fast_mode_bins(Model& m) {
    WaveCase& c = m.wave_case;
    WaveSpectralBins& bins = m.wave_bins;
    Array2<float>& s = m.wave_input.spec_in;
    const int nd = 35;
    write_console({free_line("********************** "), free_line("* FAST MODE SELECTED * "),
                   free_line("********************** ")});
    bins.mid_bin = 18;
    float s0 = 0, s1 = 0, s2 = 0;
    for (int b = 1; b <= nd; ++b) {
        float d = 0;
        for (int f = 1; f <= bins.nf; ++f) d += s(f, b);
        const float a = static_cast<float>(b) * bins.dtheta - c.wave_halfpi;
        s0 += d;
        s1 += d * a;
        s2 += d * a * a;
    }
    const float mean = s1 / (s0 + 1e-6f);
    const float sd = std::sqrt(std::fabs(s2 / (s0 + 1e-6f) - mean * mean));
    if (sd < 0.2f && c.wind_speed < 0.1f) {
        // The bin of the mean direction, in double; a mean within 1e-4 bins of a bin's own
        // direction is that bin (the single-precision sums and the 1e-6 of the mean put a
        // swell that lies exactly in one bin a hair below it).
        double kf = (static_cast<double>(mean) + static_cast<double>(c.wave_halfpi)) /
                    static_cast<double>(bins.dtheta);
        if (std::fabs(kf - std::nearbyint(kf)) < 1e-4) kf = std::nearbyint(kf);
        int k = kf >= 1.0 ? static_cast<int>(kf < 35.0 ? kf : 35.0) : 1;
        int first = 0, last = 0;
        if (std::abs(k - 18) >= 7) {
            first = k > 10 ? k - 6 : k;
            last = first + 6;
        } else {
            first = k - 3 > 1 ? k - 3 : 1;
            last = first + 6 < nd ? first + 6 : nd;
            first = last - 6;
        }
        bins.idir_first = first;
        bins.idir_last = last;
        c.dir_mode = static_cast<int>(DirectionMode::seven_bin_window);
        write_console(free_line("New Bin Indices = ", first, last));
        const float hw = window_wave_height(m.wave_input, bins);
        if (hw > 0.01f) {
            const float r = c.hs_input / hw;
            scale_window(m, r * r);
        }
        return;
    }
    const int groups = c.wind_speed >= 0.1f ? 7 : 5;
    regroup_direction_bins(s, bins.nf, groups);
    bins.dtheta = c.wave_deg2rad * 180.0f / static_cast<float>(groups + 1);
    c.dir_mode = static_cast<int>(DirectionMode::regrouped);
    bins.idir_last = groups;
    bins.mid_bin = (groups + 1) / 2;
    write_console(free_line("New Total Direction Bins = ", groups));
}

void write_peak_lines(const WaveSpectralBins& bins, int p, float fmax, float fp) {
    float v[wave_max_freqs];
    for (int f = 1; f <= bins.nf; ++f) v[f - 1] = fmax > 0 ? bins.spec_1d(f) / fmax : 0.0f;
    write_console({free_line("Total frequency bin = ", bins.nf),
                   free_values_line("exist frequency bin =", &bins.freq(1), bins.nf),
                   free_values_line("Normalized 1-D spec =", v, bins.nf),
                   free_line("Peak Index= ", p, fp, bins.freq(p))});
}

// Wind input: directional weights around the wind, and for a record without swell the fully
// developed wind sea in place of the spectrum.
void add_wind_input(Model& m) {
    WaveCase& c = m.wave_case;
    WaveSpectralBins& bins = m.wave_bins;
    Array2<float>& s = m.wave_input.spec_in;
    const float twopi = c.wave_twopi, halfpi = c.wave_halfpi;
    const float omega = 0.9f * wave_gravity / c.wind_speed;
    c.wind_peak_omega = omega < twopi ? omega : twopi;
    const float norm = wind_spread_norm / c.wave_pi;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
        const float off = bins.theta(b) - c.wind_dir;
        if (std::fabs(off) < halfpi) c.wind_spread(b) = norm * cos_pow40(off);
    }
    if (!(c.hs_input < 0.05f) || bins.nf < 2) return;
    const float a3 = 3.0f * c.wind_peak_omega / twopi;
    const float a = a3 < 0.33f ? a3 : 0.33f;
    const float top_width = bins.freq(bins.nf) - bins.freq(bins.nf - 1);
    const float half_dir = 0.5f * c.wind_dir;
    for (int f = 1; f <= bins.nf; ++f) {
        const float w = twopi * bins.freq(f);
        const float q = a / bins.freq(f);
        const float q4 = q * q * q * q;
        const float shape = std::exp(-0.74f * (q4 < 10.0f ? q4 : 10.0f));
        const float w5 = w * w * w * w * w;
        for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
            const float off = bins.theta(b) - half_dir;
            if (!(std::fabs(off) < halfpi)) continue;
            s(f, b) = 19612.0f * norm * cos_pow40(off) * bins.dtheta * top_width * shape / w5;
        }
    }
}

}  // namespace

float window_sum(const WaveInputSpectrum& in, const WaveSpectralBins& bins) {
    float e = 0;
    for (int f = 1; f <= bins.nf; ++f)
        for (int b = bins.idir_first; b <= bins.idir_last; ++b) e += in.spec_in(f, b);
    return e;
}

float window_wave_height(const WaveInputSpectrum& in, const WaveSpectralBins& bins) {
    float e = 0;
    for (int f = 1; f <= bins.nf; ++f)
        for (int b = bins.idir_first; b <= bins.idir_last; ++b)
            e += in.spec_in(f, b) * bins.dfreq(f);
    return height_of(bins.dtheta * e);
}

int seed_empty_window(Model& m) {
    WaveCase& c = m.wave_case;
    const WaveSpectralBins& bins = m.wave_bins;
    const float omega = c.wind_speed > 0 ? 0.9f * wave_gravity / c.wind_speed : 0.36f;
    c.wind_peak_omega = omega < 0.36f ? omega : 0.36f;
    int k = bins.nf;
    for (int f = 1; f <= bins.nf; ++f) {
        if (bins.freq(f) > c.wind_peak_omega) {
            k = f;
            break;
        }
    }
    m.wave_input.spec_in(k, (bins.idir_first + bins.idir_last) / 2) = 1e-4f;
    return k;
}

void regroup_direction_bins(Array2<float>& s, int nf, int c) {
    const int group = 35 / c;
    const float keep = static_cast<float>(c + 1) / 36.0f;
    for (int f = 1; f <= nf; ++f) {
        for (int k = 1; k <= c; ++k) {  // bin k reads bins >= k only: in place is safe
            float sum = 0;
            for (int b = (k - 1) * group + 1; b <= k * group; ++b) sum += s(f, b);
            s(f, k) = sum * keep;
        }
        for (int b = c + 1; b <= 35; ++b) s(f, b) = 0;
    }
}

void prepare_case_spectrum(Model& m) {
    WaveCase& c = m.wave_case;
    WaveInputSpectrum& in = m.wave_input;
    WaveSpectralBins& bins = m.wave_bins;
    const int nd = in.nd;
    bins.mid_bin = (nd + 1) / 2;

    bins.dtheta = c.wave_deg2rad * (180.0f / static_cast<float>(nd + 1));
    if (c.wind_dir > 270.0f) {
        c.wind_dir -= 360.0f;
    } else if (c.wind_dir < -270.0f) {
        c.wind_dir += 360.0f;
    }
    compute_frequency_widths(bins);
    float e = 0;
    for (int f = 1; f <= bins.nf; ++f)
        for (int b = 1; b <= nd; ++b) e += in.spec_in(f, b) * bins.dfreq(f);
    c.hs_input = height_of(bins.dtheta * e);
    if (c.hs_input < 0.01f && c.fp > bins.freq(1)) c.fp = 0.04f;

    build_wind_sea_frequencies(m);

    // Fast mode (fewer, wider direction bins) only when the options ask for it (iprp -1): a wind
    // near a diagonal of the grid is computed on the record's own bins like any other, so the
    // field turns smoothly with the wind.
    if (c.iprp_work == -1 && nd == 35) select_fast_mode_bins(m);

    for (int b = 1; b <= bins.idir_last; ++b) {
        bins.theta(b) = static_cast<float>(b) * bins.dtheta - c.wave_halfpi;
        bins.costh(b) = std::cos(bins.theta(b));
        bins.sinth(b) = std::sin(bins.theta(b));
    }

    // A record without energy gets a seed at the wind-sea peak, in the middle of the window.
    c.seed_freq = window_sum(in, bins) < 1e-4f ? seed_empty_window(m) : 0;
}

void cap_case_spectrum(Model& m) {
    WaveCase& c = m.wave_case;
    WaveInputSpectrum& in = m.wave_input;
    WaveSpectralBins& bins = m.wave_bins;
    int strongest = 1;
    float largest = 0;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
        float d = 0;
        for (int f = 1; f <= bins.nf; ++f) d += in.spec_in(f, b);
        if (d > largest) {
            largest = d;
            strongest = b;
        }
    }
    c.main_dir = bins.theta(strongest);
    compute_frequency_widths(bins);

    // A cap below 1e-4 m (a dry first column, or points without heights) caps nothing, and the
    // cap of the grid is never replaced by a case's height.
    const float h = window_wave_height(in, bins);
    const float cap = m.wave_grid.hs_cap;
    if (cap >= 1e-4f && h > cap) {
        c.hs_input = cap;
        const float r = cap / h;
        scale_window(m, r * r);
    } else {
        c.hs_input = h;
    }
    c.hs_after_corner = c.hs_input;
    write_console(free_line("Original 4*sqrt(E) = ", c.hs_input, " m"));
}

void finish_case_spectrum(Model& m) {
    WaveCase& c = m.wave_case;
    WaveInputSpectrum& in = m.wave_input;
    WaveSpectralBins& bins = m.wave_bins;
    WaveGrid& g = m.wave_grid;
    Array2<float>& s = in.spec_in;
    const bool wind = c.wind_speed >= 0.1f;

    if (c.hs_input < 1e-4f) {
        // The bin of the wind (wind_dir still in degrees here), else the middle bin.
        float bf = static_cast<float>(bins.mid_bin);
        if (wind) bf = (c.wind_dir * c.wave_deg2rad + c.wave_halfpi) / bins.dtheta;
        if (!(bf >= static_cast<float>(bins.idir_first))) bf = static_cast<float>(bins.idir_first);
        if (bf > static_cast<float>(bins.idir_last)) bf = static_cast<float>(bins.idir_last);
        const int b = static_cast<int>(bf);
        c.fp = bins.freq(bins.nf);
        s(bins.nf, b) = 1e-4f;
    }

    // Peak: the first frequency with the largest F (the last one when F is 0 everywhere).
    SpectrumPeak peak{bins.nf, 0.0f};
    for (int f = 1; f <= bins.nf; ++f) {
        float sum = 0;
        for (int b = bins.idir_first; b <= bins.idir_last; ++b) sum += s(f, b);
        bins.spec_1d(f) = sum;
        if (sum > peak.fmax) {
            peak.fmax = sum;
            peak.p = f;
        }
    }
    peak.fmax = bins.spec_1d(peak.p);
    write_peak_lines(bins, peak.p, peak.fmax, c.fp);
    if (c.fp == 0) c.fp = bins.freq(peak.p);

    c.wind_dir = c.wind_dir * c.wave_deg2rad;
    c.wind_dir_radians = true;
    c.wind_spread.fill(0.0f);
    if (wind) add_wind_input(m);

    if (!wind) trim_frequency_list(m, peak);
    group_frequency_list(m, peak);
    if (wind) add_tail_frequencies(m, peak);
    compute_frequency_widths(bins);

    float e = 0;
    for (int f = 1; f <= bins.nf; ++f) {
        const float w = bins.dtheta * bins.dfreq(f);
        for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
            s(f, b) *= w;
            e += s(f, b);
        }
    }
    c.hs_input = height_of(e);
    if (c.hs_after_corner > 0.01f) write_console(free_line("Check 4*sqrt(E) = ", c.hs_input, " m"));
    for (int r = 1; r <= g.nj_work + 1; ++r) m.wave_rows.hs_bnd(r) = c.hs_input;
    write_console(
        {free_line(" "), free_line("*** Completion of Reading Spectrum ***"), free_line(" ")});
    m.wave_results.wave_setup.fill(0.0f);

    c.tp = c.fp > 0 ? 1.0f / c.fp : 0.0f;
    const float ts = c.tp / 1.05f;
    write_console(free_line("TS(=TP/1.05) ", ts));
    m.wave_column.wavelen0 = 1.56f * ts * ts;

    apply_weak_friction_blocking(m);

    // peak_bin: the frequency nearest fp (the lower of two equally near), none beyond 1 Hz.
    c.peak_bin = 1;
    for (int k = 1; k <= bins.nf; ++k) {
        const float off = std::fabs(bins.freq(k) - c.fp);
        if (off < 1.0f && (k == 1 || off < std::fabs(bins.freq(k - 1) - c.fp))) c.peak_bin = k;
    }
    for (int r = 1; r <= g.nj_work; ++r) m.wave_rows.dir_row(r) = c.main_dir;
}

}  // namespace zan
