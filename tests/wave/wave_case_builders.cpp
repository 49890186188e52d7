// Hand-built wave cases for the case preparation tests.
#include "wave_case_builders.h"

#include <cmath>

#include "wave/wave_arrays.h"

namespace zan::testing {

// The extremes start at 0 and 10000 so that the first cell replaces them; column 1 gets its own
// pair. For a uniform 10 m grid, calm_hs_limit is 0.05 (depth over 3 m) and hs_cap is 0.78 × 10 =
// 7.8.
void measure_setup_depths(Model& m) {
    WaveGrid& g = m.wave_grid;
    g.max_depth = g.max_depth_col1 = 0;
    g.min_depth = g.min_depth_col1 = 10000;
    for (int j = 1; j <= g.nj; ++j) {
        g.max_depth_col1 = std::max(g.max_depth_col1, g.depth_in(1, j));
        g.min_depth_col1 = std::min(g.min_depth_col1, g.depth_in(1, j));
        for (int i = 1; i <= g.ni; ++i) {
            g.max_depth = std::max(g.max_depth, g.depth_in(i, j));
            g.min_depth = std::min(g.min_depth, g.depth_in(i, j));
        }
    }
    g.calm_hs_limit = g.max_depth > 3 ? 0.05f : 0.001f;
    g.hs_cap = 0.78f * g.max_depth_col1;
}

// The bins take their count and frequencies from wave_input, so nf_in and freq_in must be set
// before this call; spec_in is cleared, which is why a fresh case has an empty spectrum.
void reset_wave_case(Model& m) {
    WaveSpectralBins& bins = m.wave_bins;
    WaveCase& c = m.wave_case;
    c.imod = 0;
    c.iprp_work = m.wave_options.iprp;
    c.dir_mode = 0;
    c.wind_spread.fill(0);
    bins.nf = m.wave_input.nf_in;
    // Every frequency slot is copied, not only the first nf, so slots past nf_in carry whatever
    // freq_in holds there.
    for (int f = 1; f <= wave_max_freqs; ++f) bins.freq(f) = m.wave_input.freq_in(f);
    bins.spec_1d.fill(0);
    bins.idir_first = 1;
    bins.idir_last = m.wave_input.nd;
    m.wave_input.spec_in.fill(0);
    m.wave_rows.bnd_factor.fill(1.0f);
    m.wave_rows.bnd_shift.fill(0.0f);
    m.wave_column.col_min_depth.fill(999.0f);
    m.wave_column.march_stop_col = 10000;
    m.wave_structures.mound_flag.fill(0);
    m.wave_solver_fields.icell.fill(1);
    m.wave_grid.u_work.fill(0);
    m.wave_grid.v_work.fill(0);
    m.wave_grid.mud_work.fill(0);
}

// Order matters: the arrays are allocated before they are filled, the depth statistics read
// depth_in once it is set, and reset_wave_case runs last because it reads nf_in, nd and iprp.
std::unique_ptr<Model> make_wave_case(const WaveCaseSpec& s) {
    auto m = std::make_unique<Model>();
    WaveGrid& g = m->wave_grid;
    g.ni = s.ni;
    g.nj = s.nj;
    g.dx = s.dx;
    allocate_wave_arrays(*m, s.ni, s.nj);
    g.dx_cells.fill(s.dx);
    g.dy_cells.fill(s.dx);
    for (int j = 1; j <= s.nj; ++j)
        for (int i = 1; i <= s.ni; ++i) g.depth_in(i, j) = s.depth;
    measure_setup_depths(*m);
    WaveInputSpectrum& in = m->wave_input;
    in.nd = s.nd;
    in.nf_in = static_cast<int>(s.freq.size());
    for (int f = 1; f <= in.nf_in; ++f) in.freq_in(f) = s.freq[static_cast<size_t>(f - 1)];
    in.npts = 1;
    m->wave_options.iprp = s.iprp;
    WaveCase& c = m->wave_case;
    c.wind_speed = s.wind_speed;
    c.wind_dir = s.wind_dir;
    c.fp = s.fp;
    c.tide = s.tide;
    reset_wave_case(*m);
    return m;
}

void set_bins(Model& m, int first_bin, int last_bin, float value) {
    // The frequency count comes from wave_bins, so this only fills anything after make_wave_case
    // or reset_wave_case has set nf.
    for (int f = 1; f <= m.wave_bins.nf; ++f)
        for (int b = first_bin; b <= last_bin; ++b) m.wave_input.spec_in(f, b) = value;
}

float record_height(const Model& m) {
    float e = 0;
    for (int f = 1; f <= m.wave_bins.nf; ++f)
        for (int b = 1; b <= m.wave_input.nd; ++b)
            e += m.wave_input.spec_in(f, b) * m.wave_bins.dfreq(f);
    // The height uses the case's current dfreq and dtheta, so with zero widths it comes out as 0
    // whatever spec_in holds.
    return 4.0f * std::sqrt(m.wave_bins.dtheta * e);
}

void mark_outside_of_grid(Model& m) {
    WaveGrid& g = m.wave_grid;
    // Only cells with i beyond ni or j beyond nj within the dim by dim square are marked;
    // depth_work is marked whole, so any working cell not written later still shows outside_depth.
    for (int j = 1; j <= g.dim; ++j)
        for (int i = 1; i <= g.dim; ++i)
            if (i > g.ni || j > g.nj) g.depth_in(i, j) = outside_depth;
    g.depth_work.fill(outside_depth);
}

}  // namespace zan::testing
