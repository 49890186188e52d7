// Boundary values at the current model time: river discharges, water levels of the water-level,
// tidal and multiple-level strings, and the velocities of multiple-velocity cells, each linearly
// interpolated in its series (hours) and multiplied by the ramp factor. Tides are the sum of the
// constituents amp * cos(speed * t - phase) with t in hours, speeds in degrees per hour.
#include "flow/boundary_values.h"

#include <algorithm>
#include <cmath>

#include "run/model.h"

namespace zan {

SeriesBracket bracket_series(const Array1<float>& times_h, int ntimes, int& itime, float th,
                             float tiny) {
    if (ntimes <= 0) return {0, 0, 0.0f};
    if (itime < 1) itime = 1;
    if (ntimes == 1 || itime >= ntimes) {
        itime = ntimes;
        return {ntimes, ntimes, 0.0f};
    }
    while (itime < ntimes && th + tiny >= times_h(itime + 1)) ++itime;
    if (itime >= ntimes) return {ntimes, ntimes, 0.0f};
    const int i = itime;
    const float f = (th - times_h(i)) / (times_h(i + 1) - times_h(i));
    return {i, i + 1, f};
}

namespace {

// (1 - f) v(lo) + f v(hi) of a series read through an accessor; 0 for an empty series.
template <typename Get>
float interpolate(const SeriesBracket& b, Get value_at) {
    if (b.lo == 0) return 0.0f;
    return (1.0f - b.f) * value_at(b.lo) + b.f * value_at(b.hi);
}

// Flat copy of the series of a list of strings: ptr[k] is the end index of string k.
void flatten_series(const std::vector<BoundaryString>& strings, std::vector<int>& ptr,
                    int& nentries, Array1<float>& times_s, Array1<float>& values) {
    const int n = static_cast<int>(strings.size());
    nentries = 0;
    for (const BoundaryString& s : strings) nentries += s.bs_ntimes;
    times_s.resize(nentries, 0.0f);
    values.resize(nentries, 0.0f);
    if (static_cast<int>(ptr.size()) < n + 1) ptr.resize(static_cast<size_t>(n) + 1, 0);
    ptr[0] = 0;
    for (int k = 1; k <= n; ++k) {
        const BoundaryString& s = strings[static_cast<size_t>(k - 1)];
        ptr[static_cast<size_t>(k)] = ptr[static_cast<size_t>(k - 1)] + s.bs_ntimes;
        for (int j = 1; j <= s.bs_ntimes; ++j) {
            const int e = ptr[static_cast<size_t>(k - 1)] + j;
            times_s(e) = s.bs_times(j) * 3600.0f;
            values(e) = s.bs_values(j);
        }
    }
}

}  // namespace

void build_boundary_series(Model& model) {
    const BoundaryStrings& bs = model.bnd_strings;
    BoundarySeries& ser = model.bnd_series;
    if (bs.has_qdriver) {
        flatten_series(bs.qdriver_rec, ser.rivq_ptr, ser.nrivq, ser.rivq_time, ser.rivq_val);
    }
    if (bs.has_hdriver) {
        // wsel_ptr covers every WSE string; only the water-level strings have a flat series.
        const int nwse = model.bnd_lists.nwse;
        ser.wsel_ptr.assign(static_cast<size_t>(std::max(nwse, bs.nhdriver)) + 1, 0);
        flatten_series(bs.hdriver_rec, ser.wsel_ptr, ser.nwsel, ser.wsel_time, ser.wsel_val);
        if (ser.wse_type.size() < bs.nhdriver) ser.wse_type.resize(bs.nhdriver, 0);
        for (int k = 1; k <= bs.nhdriver; ++k) ser.wse_type(k) = 1;
    }
}

void interpolate_river_discharge(Model& model) {
    BoundaryStrings& bs = model.bnd_strings;
    if (!bs.has_qdriver) return;
    const float th = model.clock.time / 3600.0f;
    const float tiny = model.settings.tiny;
    const float ramp = model.clock.ramp;
    for (int k = 1; k <= bs.nqdriver; ++k) {
        BoundaryString& s = bs.qdriver_rec[static_cast<size_t>(k - 1)];
        const SeriesBracket b = bracket_series(s.bs_times, s.bs_ntimes, s.bs_itime, th, tiny);
        const float q = interpolate(b, [&](int i) { return s.bs_values(i); });
        model.bnd_series.riv_q(k) = q * ramp * static_cast<float>(s.bs_ncells);
    }
}

void update_wse_boundaries(Model& model) {
    BoundaryStrings& bs = model.bnd_strings;
    BoundarySeries& ser = model.bnd_series;
    const float t = model.clock.time;
    const float th = t / 3600.0f;
    const float tiny = model.settings.tiny;
    const float ramp = model.clock.ramp;
    int w = 0;

    if (bs.has_hdriver) {
        for (int k = 1; k <= bs.nhdriver; ++k) {
            BoundaryString& s = bs.hdriver_rec[static_cast<size_t>(k - 1)];
            const SeriesBracket b = bracket_series(s.bs_times, s.bs_ntimes, s.bs_itime, th, tiny);
            ser.wse_eta(k) = interpolate(b, [&](int i) { return s.bs_values(i); }) * ramp;
        }
        w = bs.nhdriver;
    }

    if (bs.has_tide) {
        w = w + 1;
        float level = 0.0f;
        for (int c = 1; c <= bs.ntidc; ++c) {
            const size_t ci = static_cast<size_t>(c);
            level += bs.tidc_amp[ci] * std::cos((bs.tidc_speed[ci] * th - bs.tidc_phase[ci]) *
                                                model.settings.deg2rad);
        }
        ser.wse_eta(w) = ramp * level;
    }

    if (bs.has_multih) {
        for (MultiLevelString& s : bs.multih_rec) {
            const SeriesBracket b = bracket_series(s.bs_times, s.bs_ntimes, s.bs_itime, th, tiny);
            for (int j = 1; j <= s.bs_ncells; ++j) {
                ser.wse_eta(w + j) =
                    interpolate(b, [&](int i) { return s.bs_levels(j, i); }) * ramp;
            }
            w = w + s.bs_ncells;
        }
    }

    if (bs.has_multiv) {
        for (MultiVelocityString& s : bs.multiv_rec) {
            const SeriesBracket b = bracket_series(s.bs_times, s.bs_ntimes, s.bs_itime, th, tiny);
            for (int j = 1; j <= s.bs_ncells; ++j) {
                ser.wsecell_u(w + j) =
                    interpolate(b, [&](int i) { return s.bs_flows(j, i, 1); }) * ramp;
                ser.wsecell_v(w + j) =
                    interpolate(b, [&](int i) { return s.bs_flows(j, i, 2); }) * ramp;
                ser.wse_eta(w + j) =
                    interpolate(b, [&](int i) { return s.bs_flows(j, i, 3); }) * ramp;
            }
            w = w + s.bs_ncells;
        }
    }
}

}  // namespace zan
