// Per-cell results of one marched column: station spectra, breaking limit and height, period,
// running means, direction, reference-height smoothing.
#include "wave_solver/column_results.h"

#include <algorithm>
#include <cmath>

namespace zan {
namespace {

constexpr float kGravity = 9.806f;
// Share of the energy flux reaching a cell that the breaking sink must take to flag the cell.
constexpr float kBreakingShare = 0.02f;

// Input cell of station or nesting entry e (stations 1..kout, then the nesting points).
WaveCell station_cell(const Model& m, int e) {
    const int kout = m.wave_options.kout;
    if (e <= kout) return {m.wave_stations.station_ij(1, e), m.wave_stations.station_ij(2, e)};
    return {m.wave_stations.nest_i(e - kout), m.wave_stations.nest_j(e - kout)};
}

// The peak frequency bin of row j as the column stands: the frequency of the largest energy
// summed over the solved bins, searched from the highest frequency down (ties keep the higher),
// frequencies below 0.04 Hz passed over; the highest frequency for a row without energy (the
// rule of the row's peak period).
int row_peak_frequency_bin(const WaveColumnState& column, const WaveSpectralBins& bins, int j) {
    int peak = bins.nf;
    float emax = 0;
    for (int f = bins.nf; f >= 1; --f) {
        float e = 0;
        for (int b = bins.idir_first; b <= bins.idir_last; ++b) e += column.ecol(j, f, b);
        if (bins.freq(f) >= 0.04f && e > emax) {
            emax = e;
            peak = f;
        }
    }
    return peak;
}

// Brings row j of a wind sea down to the energy `target` by cutting only the frequencies from
// the peak up, the steep waves that break; the longer waves below the peak keep their energy and
// go on growing. Returns false, changing nothing, when the frequencies below the peak alone hold
// the target or more.
bool cut_steep_frequencies(WaveColumnState& column, const WaveSpectralBins& bins, int j, int peak,
                           float target) {
    float below = 0, steep = 0;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
        for (int f = 1; f < peak; ++f) below += column.ecol(j, f, b);
        for (int f = peak; f <= bins.nf; ++f) steep += column.ecol(j, f, b);
    }
    if (!(below < target) || !(steep > 0)) return false;
    const float s = (target - below) / steep;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b)
        for (int f = peak; f <= bins.nf; ++f) column.ecol(j, f, b) *= s;
    return true;
}

}  // namespace

WaveCell working_cell_of_case(const Model& m, int i, int j) {
    const WaveGrid& g = m.wave_grid;
    const int imod = m.wave_case.imod;
    // Input sizes: the working grid's sizes exchanged back for the quarter turns.
    const int ni = imod % 2 == 1 ? g.nj_work : g.ni_work;
    const int nj = imod % 2 == 1 ? g.ni_work : g.nj_work;
    return working_cell_of(imod, ni, nj, i, j);
}

void scale_row(WaveColumnState& col, const WaveSpectralBins& bins, int j, float s) {
    for (int b = bins.idir_first; b <= bins.idir_last; ++b)
        for (int f = 1; f <= bins.nf; ++f) col.ecol(j, f, b) *= s;
}

int bin_of_direction(const WaveCase& wc, const WaveSpectralBins& bins, float theta) {
    int ib = static_cast<int>((theta + wc.wave_halfpi - bins.dtheta) / bins.dtheta + 1.5f);
    if (ib == 0) ib = 1;
    return std::clamp(ib, bins.idir_first, std::max(bins.idir_first, bins.idir_last));
}

void prepare_column_results(const Model& m, ColumnResultWork& work) {
    const WaveGrid& g = m.wave_grid;
    const int dim = std::max(g.dim, 1);
    if (work.freq_energy.extent1() != dim) {
        work.freq_energy.resize(dim, wave_max_freqs);
        work.bin_energy.resize(dim, wave_max_dirs);
        work.smooth.resize(dim);
        work.station_first.resize(dim + 1);
        work.row_peak.resize(dim);
        work.limit_broke.resize(dim);
        work.limit_peak.resize(dim);
    }
    work.row_peak.fill(0.0f);
    work.limit_broke.fill(0);
    work.limit_peak.fill(0);
    const int n = m.wave_options.kout + m.wave_stations.nout;
    if (work.station_entry.size() < n) {
        work.station_entry.resize(n);
        work.station_row.resize(n);
    }
    // Counting sort of the entries by working column (entries outside the working grid, which
    // the station readers do not let through, are left out).
    Array1<int>& first = work.station_first;
    first.fill(0);
    const int ni = g.ni_work, nj = g.nj_work;
    for (int e = 1; e <= n; ++e) {
        const WaveCell in = station_cell(m, e);
        const WaveCell w = working_cell_of_case(m, in.i, in.j);
        if (w.i >= 1 && w.i <= ni && w.j >= 1 && w.j <= nj) ++first(w.i + 1);
    }
    first(1) = 1;
    for (int c = 2; c <= ni + 1 && c <= dim + 1; ++c) first(c) += first(c - 1);
    for (int c = ni + 2; c <= dim + 1; ++c) first(c) = first(ni + 1);
    // Fill in list order, using station_first(c + 1) as the running slot of column c.
    for (int e = 1; e <= n; ++e) {
        const WaveCell in = station_cell(m, e);
        const WaveCell w = working_cell_of_case(m, in.i, in.j);
        if (w.i < 1 || w.i > ni || w.j < 1 || w.j > nj) continue;
        int& slot = first(w.i);
        work.station_entry(slot) = e;
        work.station_row(slot) = w.j;
        ++slot;
    }
    // The running slots now stand one column ahead: shift them back.
    for (int c = ni + 1; c >= 2; --c) first(c) = first(c - 1);
    first(1) = 1;
}

void store_station_spectra(Model& m, const ColumnResultWork& work, int col) {
    const WaveSpectralBins& bins = m.wave_bins;
    const WaveColumnState& column = m.wave_column;
    Array3<float>& spec = m.wave_solver_fields.station_spec;
    for (int k = work.station_first(col); k < work.station_first(col + 1); ++k) {
        const int e = work.station_entry(k), r = work.station_row(k);
        for (int b = bins.idir_first; b <= bins.idir_last; ++b)
            for (int f = 1; f <= bins.nf; ++f)
                spec(e, f, b) = column.ecol(r, f, b) / bins.dfreq(f) / bins.dtheta;
    }
}

void limit_column_heights(Model& m, ColumnResultWork& work, int col) {
    const WaveGrid& g = m.wave_grid;
    const WaveCase& wc = m.wave_case;
    const WaveSpectralBins& bins = m.wave_bins;
    WaveColumnState& column = m.wave_column;
    WaveBoundaryRows& rows = m.wave_rows;
    WaveSolverFields& fields = m.wave_solver_fields;
    Array2<int>& brk = m.wave_results.break_index;
    const int ni = g.ni_work, nj = g.nj_work;
    const float tp_factor = 1.3f * std::tanh(wc.tp / 8.0f);
    const bool with_wind = wc.wind_speed >= 0.1f;
    work.jref = std::max(1, nj / 2);
    work.hmax = 0;
    float h_sum = 0;
    int n_wet = 0;
    for (int j = 1; j <= nj; ++j) {
        const float h = g.depth_work(col, j);
        if (!(h >= 0.01f)) {
            work.limit_broke(j) = 0;
            continue;
        }
        float hs = 4.0f * std::sqrt(std::max(column.erow(j), 1e-15f));
        float theta = rows.dir_row(j);
        if (std::fabs(theta) > wc.wave_halfpi) {
            theta = wc.wind_dir;
            rows.dir_row(j) = wc.wind_dir;
        }
        float hb = 0.64f * h;
        // Bed slope along theta from the four corner depths, + where the depth decreases.
        const float d1 = g.depth_node(col, j), d2 = g.depth_node(col + 1, j);
        const float d3 = g.depth_node(col, j + 1), d4 = g.depth_node(col + 1, j + 1);
        const float s = 0.5f * ((d1 - d2 + d3 - d4) / g.dx_work(col) * std::cos(theta) +
                                (d1 + d2 - d3 - d4) / g.dy_work(j) * std::sin(theta));
        if (s >= 0.04f) {
            const float x = s / 0.05f;
            hb = h * (0.6f + 0.5f * std::tanh(x * x));
        }
        if (col >= 2 && work.limit_broke(j) == 1) hb = 0.64f * h;
        const float hb_depth = hb;
        // Steepness limit at the peak frequency. A wind sea grows and its peak moves to lower
        // frequencies along the march: with wind the limit is taken at the row's own peak, not
        // at the incident spectrum's (which for a calm record is only the seed's). The peak
        // the limit uses only moves down: a shorter wave overtaking the peak for a column, as
        // the fast-growing short waves do until the cut below takes them back, would lower the
        // limit and the height with it.
        const int ib = bin_of_direction(wc, bins, theta);
        int peak = wc.peak_bin;
        if (with_wind) {
            peak = row_peak_frequency_bin(column, bins, j);
            if (work.limit_peak(j) > 0) peak = std::min(peak, work.limit_peak(j));
            work.limit_peak(j) = peak;
        }
        // One limit for every irs: the depth and steepness of this cell's own waves, which does
        // not fall as the incident sea grows. The height it sets is that of the scaled spectrum,
        // so the radiation stresses, the set-up and the fields handed to the flow carry the same
        // waves as the height.
        const float k = std::fabs(column.wavenum(j, peak, ib));
        if (k != 0.0f) {
            const float g_fac = hs <= h ? 0.31f : 0.31f * hs / h;
            const float hb_a = g_fac * wc.wave_pi / k * std::tanh(k * h);
            hb = std::min(hb, hb_a);
        }
        // The limits' own breaking flag (it alone returns the next column to 0.64 h).
        int broke = 0;
        bool depth_held = false;  // the height held at a depth limit, not the steepness limit
        if (hs > hb) {
            if (std::min(hs, wc.hs_input / 3.0f) > h * tp_factor) broke = 1;
            depth_held = hb == hb_depth;
            // A wind sea held at its steepness limit loses the excess in its steep waves alone;
            // otherwise (and at a depth limit) every frequency is scaled alike.
            const bool steep_cut = with_wind && !depth_held &&
                                   cut_steep_frequencies(column, bins, j, peak, hb * hb / 16.0f);
            if (!steep_cut) {
                const float q = hb / hs;
                scale_row(column, bins, j, q * q);
            }
            hs = hb;
        }
        if (broke != 1 && h < 2.0f * hs) {
            // Where the water is shallow for the wave (depth below twice the height), a dry cell
            // next to the row, in this column or the next (within distance sqrt 2), makes it a
            // breaking cell; in front of a quay in deep water it does not.
            const int i_end = std::min(col + 1, ni);
            const int j_lo = std::max(j - 1, 1), j_hi = std::min(j + 1, nj);
            for (int ii = col; ii <= i_end && broke != 1; ++ii) {
                for (int jj = j_lo; jj <= j_hi; ++jj) {
                    if (g.depth_work(ii, jj) < 0.01f && fields.icell(ii, jj) != -1) {
                        broke = 1;
                        break;
                    }
                }
            }
        }
        work.limit_broke(j) = broke;
        // Surf zone: what the waves do there, not the limits' test alone. A cell is breaking
        // where its height is held at a depth limit, or where it lies shoreward of the row's
        // highest wave with a height of at least 0.6 of its depth.
        const bool surf = depth_held || (hs < work.row_peak(j) && hs >= 0.6f * h);
        // Waves stopped by an opposing current: more than half of the energy reaching the
        // solved column was in blocked directions and was dissipated there.
        const bool stopped = column.blocked_col == col && column.row_blocked(j) > 0 &&
                             column.row_blocked(j) > 0.5f * column.row_up_energy(j);
        // Where the breaking formula takes more than 2 % of the energy flux reaching the cell:
        // its sink against the rate at which the row's waves carry their energy on out of the
        // cell (group velocity at the peak along the row's direction over the step).
        bool sink_breaks = false;
        const float d_br = column.row_break_rate(j);
        if (d_br > 0 && k > 0) {
            const float kh2 = std::min(2 * k * h, 40.0f);
            const float sigma = std::sqrt(kGravity * k * std::tanh(k * h));
            const float cg = 0.5f * sigma / k * (1 + kh2 / std::sinh(std::max(kh2, 1e-6f)));
            const float u_out = cg * std::max(std::cos(theta), 0.1f) / column.march_width;
            sink_breaks = d_br > kBreakingShare / (1 - kBreakingShare) * u_out;
        }
        if (broke == 1 || surf || stopped || sink_breaks) brk(col, j) = 1;
        work.row_peak(j) = std::max(work.row_peak(j), hs);
        fields.hs_fwd(col, j) = hs;
        rows.hs_row(j) = hs;
        if (hs > work.hmax) {
            work.hmax = hs;
            work.jref = j;
        }
        h_sum += hs;
        ++n_wet;
    }
    work.mean_h = n_wet > 0 ? h_sum / static_cast<float>(n_wet) : 0.0f;
}

void compute_column_period_direction(Model& m, ColumnResultWork& work, int col) {
    const WaveGrid& g = m.wave_grid;
    const WaveCase& wc = m.wave_case;
    const WaveSpectralBins& bins = m.wave_bins;
    const WaveColumnState& column = m.wave_column;
    WaveBoundaryRows& rows = m.wave_rows;
    const WaveSolverFields& fields = m.wave_solver_fields;
    WaveResults& res = m.wave_results;
    const int nj = g.nj_work, nf = bins.nf;
    const int first = bins.idir_first, last = bins.idir_last;
    Array2<float>& ef = work.freq_energy;
    Array2<float>& sb = work.bin_energy;
    // Energy per frequency (summed over the bins in bin order) and per bin (summed over the
    // frequencies in frequency order), all rows at once.
    for (int f = 1; f <= nf; ++f) std::fill_n(ef.column(f), nj, 0.0f);
    for (int b = first; b <= last; ++b) std::fill_n(sb.column(b), nj, 0.0f);
    for (int b = first; b <= last; ++b) {
        float* sbc = sb.column(b);
        for (int f = 1; f <= nf; ++f) {
            const float* e = &column.ecol(1, f, b);
            float* efc = ef.column(f);
            for (int j = 0; j < nj; ++j) {
                efc[j] += e[j];
                sbc[j] += e[j];
            }
        }
    }
    const bool means = m.wave_options.irs >= 2;
    const bool plain_period = wc.hs_input >= 0.3f || wc.wind_speed <= 0.1f;
    for (int j = 1; j <= nj; ++j) {
        float fpk = bins.freq(nf), emax = 0;
        for (int f = nf; f >= 1; --f) {
            if (bins.freq(f) >= 0.04f && ef(j, f) > emax) {
                emax = ef(j, f);
                fpk = bins.freq(f);
            }
        }
        const float hc = fields.hs_fwd(col, j);
        if (means) {
            float mq = 0;
            for (int f = 1; f <= nf; ++f)
                mq += bins.freq(f) * (ef(j, f) * ef(j, f)) / bins.dfreq(f);
            if (res.break_index(col, j) == 0 && hc > 0.001f && mq > 0.0f) {
                const float hc2 = hc * hc;
                rows.hs_qp_mean(j) =
                    (rows.hs_qp_mean(j) + hc / std::sqrt(512.0f * mq / (hc2 * hc2))) / 2.0f;
                if (std::fabs(rows.hs_steady_mean(j) - hc) < 0.05f * rows.hs_steady_mean(j))
                    rows.hs_steady_mean(j) = (rows.hs_steady_mean(j) + hc) / 2.0f;
                rows.hs_trend_mean(j) = 0.6666f * hc + 0.3333f * rows.hs_trend_mean(j);
            }
        }
        res.wave_period(col, j) =
            plain_period ? 1.0f / fpk : std::min(1.0f / fpk, std::max(0.5f, std::sqrt(hc / 0.04f)));
        float x = 0, y = 0;
        for (int b = first; b <= last; ++b) {
            x += bins.costh(b) * sb(j, b);
            y += bins.sinth(b) * sb(j, b);
        }
        const float theta = std::atan2(y, x);
        rows.dir_row(j) = theta;
        res.wave_dir(col, j) = theta / wc.wave_deg2rad;
    }
}

void smooth_reference_heights(Model& m, ColumnResultWork& work, int col) {
    const WaveGrid& g = m.wave_grid;
    Array1<float>& hb = m.wave_rows.hs_bnd;
    const int nj = g.nj_work;
    if (nj < 2) return;  // one row: nothing to smooth across
    Array1<float>& w = work.smooth;
    for (int j = 1; j <= nj; ++j) w(j) = hb(j);
    for (int j = 1; j <= nj; ++j) {
        const float h = g.depth_work(col, j);
        if (h > 2.5f) continue;
        const float fac = 5.0f / (std::max(h, 0.01f) + 2.5f);
        if (j == 1) {
            w(j) = hb(2) / fac;
        } else if (j == nj) {
            w(j) = hb(nj - 1) / fac;
        } else {
            const float hu = g.depth_work(col, j - 1), hd = g.depth_work(col, j + 1);
            if (hu < 0.5f && hd < 0.5f)
                w(j) = 0;
            else if (hu >= 2.5f && hd < 2.5f)
                w(j) = (hb(j) + hb(j + 1)) / 2.0f / fac;
            else if (hu < 2.5f && hd >= 2.5f)
                w(j) = (hb(j) + hb(j - 1)) / 2.0f / fac;
            else if (hu < 2.5f && hd < 2.5f)
                w(j) = (hb(j - 1) + hb(j) + hb(j + 1)) / 3.0f / fac;
        }
    }
    for (int j = 2; j <= nj - 1; ++j) hb(j) = (w(j - 1) + w(j) + w(j + 1)) / 3.0f;
    hb(1) = (w(1) + w(2)) / 2.0f;
    hb(nj) = (w(nj - 1) + w(nj)) / 2.0f;
}

}  // namespace zan
