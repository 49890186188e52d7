// Working frequency list of a case: widths, the wind-sea list, trimming, grouping and tails.
//
// Trimming folds a weak end frequency j into the peak p with the weight w = dfreq(j)/dfreq(p),
// so the folded energy S(j, b) dfreq(j) is kept as S(p, b) dfreq(p). Grouping replaces each
// centre c and its neighbours by their width-weighted mean, the centres spaced by three and
// placed so that the peak is one of them.
#include "wave/frequency_list.h"

#include <cmath>

#include "base/console.h"
#include "base/free_format.h"

namespace zan {
namespace {

// x / y for a positive y, else 0: normalised values of an empty spectrum stay finite.
float ratio(float x, float y) {
    return y > 0 ? x / y : 0.0f;
}

void write_normalised_line(const Array1<float>& f1d, int first, int last, float fmax) {
    float v[wave_max_freqs];
    int n = 0;
    for (int j = first; j <= last; ++j) v[n++] = ratio(f1d(j), fmax);
    write_console(free_values_line("Normalized 1-D spec =", v, n));
}

// Frequency, F and the window's S of entry `from` copied to entry `to`.
void move_frequency(Model& m, int from, int to) {
    WaveSpectralBins& bins = m.wave_bins;
    Array2<float>& s = m.wave_input.spec_in;
    bins.freq(to) = bins.freq(from);
    bins.dfreq(to) = bins.dfreq(from);
    bins.spec_1d(to) = bins.spec_1d(from);
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) s(to, b) = s(from, b);
}

}  // namespace

void compute_frequency_widths(WaveSpectralBins& bins) {
    const int nf = bins.nf;
    if (nf < 2) return;
    if (nf == 2) {
        bins.dfreq(1) = bins.dfreq(2) = bins.freq(2) - bins.freq(1);
        return;
    }
    for (int k = 2; k <= nf - 1; ++k) bins.dfreq(k) = 0.5f * (bins.freq(k + 1) - bins.freq(k - 1));
    bins.dfreq(1) = bins.dfreq(2);
    bins.dfreq(nf) = bins.dfreq(nf - 1);
}

std::string free_values_line(std::string_view label, const float* values, int n) {
    std::string line = free_line(label);
    for (int k = 0; k < n; ++k) line += " " + free_real(values[k]);
    return line;
}

void build_wind_sea_frequencies(Model& m) {
    const WaveCase& c = m.wave_case;
    const WaveGrid& g = m.wave_grid;
    WaveSpectralBins& bins = m.wave_bins;
    if (!(c.hs_input < 0.02f && c.wind_speed >= 0.1f)) return;
    const int nf = bins.nf;
    int k = 0;
    for (int f = 1; f <= nf; ++f) {
        if (bins.freq(f) >= 0.1f) {
            k = f;
            break;
        }
    }
    if (k == 0) return;  // no frequency reaches 0.1 Hz: the record keeps its list
    const int kept = nf - k + 1;
    const bool insert = bins.freq(k) != 0.1f && kept < wave_max_freqs;
    const int n = kept + (insert ? 1 : 0);
    const float top = bins.freq(nf);
    const bool sloping = c.iprp_work != -1 && g.max_depth_col1 * g.min_depth_col1 > 0 &&
                         g.max_depth != g.min_depth && top < 0.9f;
    const int a = n + 10 <= 39 ? 10 : 39 - n;
    const bool extend = sloping && a >= 1;
    if (n + (extend ? a : 0) < 3) return;  // too short a list to march: keep the record's

    for (int f = k; f <= nf; ++f) bins.freq(f - k + 1) = bins.freq(f);
    if (insert) {
        for (int f = kept; f >= 1; --f) bins.freq(f + 1) = bins.freq(f);
        bins.freq(1) = 0.1f;
    }
    bins.nf = n;
    if (extend) {
        const float step = (0.9f - bins.freq(n)) / static_cast<float>(a);
        for (int j = 1; j <= a; ++j) bins.freq(n + j) = bins.freq(n) + static_cast<float>(j) * step;
        bins.nf = n + a;
        bins.freq(bins.nf) = 0.9f;
    }
    compute_frequency_widths(bins);
}

void trim_frequency_list(Model& m, SpectrumPeak& peak) {
    WaveSpectralBins& bins = m.wave_bins;
    Array2<float>& s = m.wave_input.spec_in;
    Array1<float>& f1d = bins.spec_1d;
    const int nf = bins.nf, b1 = bins.idir_first, b2 = bins.idir_last;
    const int p = peak.p;
    auto fold = [&](int j) {
        const float w = ratio(bins.dfreq(j), bins.dfreq(p));
        for (int b = b1; b <= b2; ++b) s(p, b) += w * s(j, b);
        return w * f1d(j);
    };

    float a_low = 0;
    int jlo = 1;
    if (p > 2) {
        jlo = p - 1;
        for (int j = 1; j <= p - 2; ++j) {
            if (ratio(f1d(j), peak.fmax) > 0.05f) {
                jlo = j;
                break;
            }
            a_low += fold(j);
        }
    }
    const float f_low = peak.fmax + a_low;
    float b_high = 0;
    int khi = nf;
    if (p + 2 <= nf) {
        khi = p + 1;
        for (int k = nf; k >= p + 2; --k) {
            if (ratio(f1d(k), f_low) > 0.05f) {
                khi = k;
                break;
            }
            b_high += fold(k);
        }
    }
    f1d(p) = f_low + b_high;
    peak.fmax = f1d(p);

    const int n = khi - jlo + 1;
    if (n >= nf) {
        write_console(free_line("NO CHANGE OF INPUT SPECTRUM"));
        return;
    }
    float e = 0;
    for (int j = jlo; j <= khi; ++j)
        for (int b = b1; b <= b2; ++b) e += s(j, b) * bins.dfreq(j);
    const float h = 4.0f * std::sqrt(bins.dtheta * e);
    write_console({free_line(" "), free_line("Renew frequency bin = ", n),
                   free_values_line("Write frequency bin =", &bins.freq(jlo), n)});
    write_normalised_line(f1d, jlo, khi, peak.fmax);
    write_console({free_line("New Peak Index= ", p - jlo + 1, bins.freq(p)),
                   free_line("Truncated 4*sqrt(E) = ", h, " m")});
    for (int j = jlo; j <= khi; ++j) move_frequency(m, j, j - jlo + 1);
    bins.nf = n;
    peak.p = p - jlo + 1;
}

void group_frequency_list(Model& m, SpectrumPeak& peak) {
    WaveSpectralBins& bins = m.wave_bins;
    Array2<float>& s = m.wave_input.spec_in;
    const int nf = bins.nf, b1 = bins.idir_first, b2 = bins.idir_last;
    if (nf < 18 || !(bins.dfreq(2) <= 2.0f)) return;

    // The old list, read while the groups are written over it.
    float fq[wave_max_freqs + 1], fv[wave_max_freqs + 1];
    float sv[wave_max_freqs + 1][wave_max_dirs + 1];
    for (int f = 1; f <= nf; ++f) {
        fq[f] = bins.freq(f);
        fv[f] = bins.spec_1d(f);
        for (int b = b1; b <= b2; ++b) sv[f][b] = s(f, b);
    }
    const int p = peak.p;
    int c0 = p % 3;
    if (c0 == 0) {
        for (int b = b1; b <= b2; ++b) sv[2][b] += sv[1][b];
        fv[2] += fv[1];
        c0 = 3;
    }
    int groups = 0, new_p = p, last_c = 0;
    float fmax = peak.fmax, last_share = 0;
    for (int c = c0; c <= nf; c += 3) {
        ++groups;
        // Ends: the two end frequencies summed and divided by 3. Inside: weights of c - 1, c and
        // c + 1 from the half spacings, the spacing at c standing in beyond either end.
        const bool three_point = c != 1 && c != nf;
        float wz = 0, wy = 0, wq = 0;
        if (three_point) {
            wy = 0.5f * (fq[c + 1] - fq[c - 1]);
            wz = c == 2 ? wy : 0.5f * (fq[c] - fq[c - 2]);
            wq = c + 2 > nf ? wy : 0.5f * (fq[c + 2] - fq[c]);
        }
        const float sum = wz + wy + wq;
        auto value = [&](float vlo, float vc, float vhi) {
            if (!three_point) return (c == 1 ? vc + vhi : vlo + vc) / 3.0f;
            if (!(sum > 0)) return (vlo + vc + vhi) / 3.0f;  // a list of equal frequencies
            return (wz * vlo + wy * vc + wq * vhi) / sum;
        };
        const float flo = c > 1 ? fv[c - 1] : 0.0f, fhi = c < nf ? fv[c + 1] : 0.0f;
        bins.freq(groups) = fq[c];
        bins.spec_1d(groups) = value(flo, fv[c], fhi);
        for (int b = b1; b <= b2; ++b) {
            const float slo = c > 1 ? sv[c - 1][b] : 0.0f, shi = c < nf ? sv[c + 1][b] : 0.0f;
            s(groups, b) = value(slo, sv[c][b], shi);
        }
        if (c == p) {
            new_p = groups;
            fmax = bins.spec_1d(groups);
        }
        last_c = c;
        last_share = three_point && sum > 0 ? wq / sum : 0.0f;
    }
    if (last_c == nf - 2) {  // the last frequency is left over: it joins the last group
        bins.spec_1d(groups) += last_share * fv[nf];
        for (int b = b1; b <= b2; ++b) s(groups, b) += last_share * sv[nf][b];
    }
    bins.nf = groups;
    peak.p = new_p < groups ? new_p : groups;
    peak.fmax = fmax;
    write_console({free_line(" "), free_line("New group total frequency bin = ", bins.nf),
                   free_values_line("New group fixed frequency bin =", &bins.freq(1), bins.nf)});
    write_normalised_line(bins.spec_1d, 1, bins.nf, peak.fmax);
    write_console(free_line("New Peak Index= ", peak.p, bins.freq(peak.p)));
}

void add_tail_frequencies(Model& m, SpectrumPeak& peak) {
    WaveSpectralBins& bins = m.wave_bins;
    Array2<float>& s = m.wave_input.spec_in;
    const int b1 = bins.idir_first, b2 = bins.idir_last;
    int nf = bins.nf;
    if (nf >= 2 && nf < wave_max_freqs) {
        bins.freq(nf + 1) = 2.0f * bins.freq(nf) - bins.freq(nf - 1);
        for (int b = b1; b <= b2; ++b) s(nf + 1, b) = 0.5f * s(nf, b);
        bins.spec_1d(nf + 1) = 0.5f * bins.spec_1d(nf);
        ++nf;
    }
    if (m.wave_case.wind_speed >= 25.0f && nf >= 2 && nf < wave_max_freqs) {
        const float a = 2.0f * bins.freq(1) - bins.freq(2);
        if (a > 0.001f && bins.freq(1) > 0.1f) {
            for (int f = nf; f >= 1; --f) move_frequency(m, f, f + 1);
            bins.freq(1) = a;
            bins.spec_1d(1) = 0;
            for (int b = b1; b <= b2; ++b) s(1, b) = 0;
            ++peak.p;
            ++nf;
        }
    }
    bins.nf = nf;
    write_console({free_line(" "), free_line("Final total frequency bin = ", nf),
                   free_values_line("Final fixed frequency bin =", &bins.freq(1), nf)});
    write_normalised_line(bins.spec_1d, 1, nf, peak.fmax);
    write_console(free_line("New Peak Index= ", peak.p, bins.freq(peak.p)));
}

}  // namespace zan
