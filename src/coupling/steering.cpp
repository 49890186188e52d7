// Steering schedule of a coupled run: when the wave model runs and how the flow model sees the
// wave fields between two runs.
//
// A wave run made when the model time passes the next steering time Tn gives the fields for the
// steering time after it, Tn + interval (at least the run's own time); between the two latest runs
// (Tp, Tn) every field is interpolated linearly in time. From the interpolated fields the flow
// model gets, on its active cells, the height limited to 0.78 h, the near-bed orbital velocity of
// linear theory
//     ub = pi H / (T sinh kh),  L = L0 tanh((2 pi h / L0)^0.75)^0.66667,  L0 = g T^2 / (2 pi)
// (the explicit dispersion approximation, with the domain's largest period T), and the ramped
// forcing. The water level handed to the wave model is moved by the change of the ramped mean
// boundary level between the run and Tn.
#include <algorithm>
#include <cmath>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "coupling/coupling_services.h"
#include "flow/legacy_boundary_values.h"
#include "flow/time_loop.h"
#include "wave/wave_model.h"

namespace zan {
namespace {

// The seven exchanged fields with their two copies.
struct ExchangedField {
    Array1<float>* now;
    Array1<float>* old_run;
    Array1<float>* new_run;
};

int exchanged_fields(WaveFieldsOnCells& w, ExchangedField out[7]) {
    out[0] = {&w.wavestrx, &w.wavestrx_old, &w.wavestrx_new};
    out[1] = {&w.wavestry, &w.wavestry_old, &w.wavestry_new};
    out[2] = {&w.waveh, &w.waveh_old, &w.waveh_new};
    out[3] = {&w.wavet, &w.wavet_old, &w.wavet_new};
    out[4] = {&w.waveangle, &w.waveangle_old, &w.waveangle_new};
    out[5] = {&w.wavebreak, &w.wavebreak_old, &w.wavebreak_new};
    out[6] = {&w.wavediss, &w.wavediss_old, &w.wavediss_new};
    return 7;
}

// Level of a kind-1 series at t (s): the first level up to the first time, linear within
// (t_j, t_j+1], the last level after the last time.
float series_level_at(const Array1<float>& times, const Array1<float>& vals, int first, int last,
                      float t) {
    if (last < first) return 0.0f;
    if (t <= times(first)) return vals(first);
    for (int i = first; i < last; ++i) {
        if (t > times(i) && t <= times(i + 1)) {
            const float f = (t - times(i)) / (times(i + 1) - times(i));
            return vals(i) + f * (vals(i + 1) - vals(i));
        }
    }
    return vals(last);
}

// Ramped mean level over the per-cell strings' series at hour th: the bracket search runs on a
// copy of the string's index, so the per-step boundary values are not moved by this call.
template <typename String, typename Level>
void add_per_cell_levels(const String& s, float th, float tiny, Level level_of, float& sum,
                         int& count) {
    int itime = s.bs_itime;
    const SeriesBracket b = bracket_series(s.bs_times, s.bs_ntimes, itime, th, tiny);
    for (int j = 1; j <= s.bs_ncells; ++j) {
        if (b.lo > 0) sum += (1.0f - b.f) * level_of(j, b.lo) + b.f * level_of(j, b.hi);
        ++count;
    }
}

// The larger in magnitude of a and b (dissipation is 0 or negative).
float larger_magnitude(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

// A dry neighbour on side `dry_side` raises the dissipation of wet cell n from each neighbour on
// the opposite side.
void raise_dissipation_across(const CellGrid& g, const FlowState& f, Array1<float>& diss, int n,
                              int dry_side, int other_side) {
    bool dry_found = false;
    for (int k = 1; k <= g.ncface(n) && !dry_found; ++k) {
        if (g.face_side(n, k) == dry_side && f.wetflag(g.nbcell(n, k)) == 0) dry_found = true;
    }
    if (!dry_found) return;
    for (int k = 1; k <= g.ncface(n); ++k) {
        if (g.face_side(n, k) == other_side) {
            diss(n) = larger_magnitude(diss(n), diss(g.nbcell(n, k)));
        }
    }
}

// Legacy case mode: the level strings of the water-level file, a series (kind 1) or a tide of 13
// parameters (kind 2) each; a string of per-cell blocks (kind 3) has no single level and is not
// counted.
void add_legacy_levels(const Model& m, float t, float& sum, int& count) {
    const BoundarySeries& ser = m.bnd_series;
    for (int k = 1; k <= m.bnd_lists.nwse; ++k) {
        const int first = ser.wsel_ptr[static_cast<size_t>(k - 1)] + 1;
        const int last = ser.wsel_ptr[static_cast<size_t>(k)];
        switch (ser.wse_type(k)) {
            case 1:
                sum += series_level_at(ser.wsel_time, ser.wsel_val, first, last, t);
                ++count;
                break;
            case 2:
                sum += legacy_tide_level(ser.wsel_val, first, t);
                ++count;
                break;
            default:
                break;
        }
    }
}

}  // namespace

// Reads the clock's step counters (ramp), the WSE strings' kinds, series and tidal constituents
// (in the legacy case mode the water-level file's series and tides); returns in `level` the
// ramped mean unramped level of every string that has one at t (s), 0 with no string; sets
// FlowClock::ramp. Called by the coupled start and the steering step.
void compute_mean_boundary_level(Model& m, float t, float& level) {
    FlowClock& c = m.clock;
    set_step_ramp(c);
    if (!m.run.card_mode) {
        float sum = 0.0f;
        int count = 0;
        add_legacy_levels(m, t, sum, count);
        level = count > 0 ? c.ramp * sum / static_cast<float>(count) : 0.0f;
        return;
    }
    const BoundaryStrings& bs = m.bnd_strings;
    const BoundarySeries& ser = m.bnd_series;
    const RunSettings& rs = m.settings;
    float sum = 0.0f;
    int count = 0;
    const int nh = bs.has_hdriver ? bs.nhdriver : 0;
    for (int k = 1; k <= nh; ++k) {
        const int first = ser.wsel_ptr[static_cast<size_t>(k - 1)] + 1;
        const int last = ser.wsel_ptr[static_cast<size_t>(k)];
        sum += series_level_at(ser.wsel_time, ser.wsel_val, first, last, t);
        ++count;
    }
    if (bs.has_tide) {
        float tide = 0.0f;
        for (int i = 1; i <= bs.ntidc; ++i) {
            const size_t ci = static_cast<size_t>(i);
            tide += bs.tidc_amp[ci] *
                    std::cos((bs.tidc_speed[ci] * t / 3600.0f - bs.tidc_phase[ci]) * rs.deg2rad);
        }
        sum += tide;
        ++count;
    }
    const float th = t / 3600.0f;
    if (bs.has_multih) {
        for (const MultiLevelString& s : bs.multih_rec) {
            add_per_cell_levels(
                s, th, rs.tiny, [&](int j, int i) { return s.bs_levels(j, i); }, sum, count);
        }
    }
    if (bs.has_multiv) {
        for (const MultiVelocityString& s : bs.multiv_rec) {
            add_per_cell_levels(
                s, th, rs.tiny, [&](int j, int i) { return s.bs_flows(j, i, 3); }, sum, count);
        }
    }
    level = count > 0 ? c.ramp * sum / static_cast<float>(count) : 0.0f;
}

// The steering time after a wave run made at `time`: the last one moved on by the interval. An
// interval shorter than the time since the last steering time (0 among them) runs the waves at
// every step: their results then belong to this step, and the wave model sees the tide of now,
// not that of a steering time left behind.
namespace {

float next_steering_time(float next, float interval, float time) {
    next = next + interval;
    if (interval >= 0.0f && next < time) next = time;
    return next;
}

}  // namespace

// The clock of the steps run as the time loop runs them, without a reduction of the time step,
// and the steering times as run_steering_step moves them: a wave run at the start, then one at
// each step whose time passes the next steering time. A reduced step recomputes a step at an
// earlier time, which can only add runs. 0 when the count is not known: a negative interval (the
// steering step stops the run at its second wave run) or a clock that would not reach the end.
int count_coupled_wave_runs(const Model& m) {
    const float interval = m.run.steer_interval;
    if (interval < 0.0f) return 0;
    FlowClock c = m.clock;
    float next = c.time;  // the coupled start's steering time, the start of the run
    begin_time_loop(c);
    int runs = 1;
    constexpr long long kMaxSteps = 100000000;
    for (long long steps = 0; time_loop_continues(c); ++steps) {
        if (steps >= kMaxSteps || !(c.time + c.dtime > c.time)) return 0;
        if (c.time > next) {
            ++runs;
            next = next_steering_time(next, interval, c.time);
        }
        advance_clock(c);
    }
    return runs;
}

// Reads the clock, the steering state and the wave fields' copies, FlowState (h, wetflag) and the
// grid; runs the wave model when time passes the next steering time; writes the current wave
// fields, waveob, wavelen and the ramped forcing. Called by the time loop at the top of every
// coupled step and of every recomputation.
void run_steering_step(Model& m) {
    RunControl& run = m.run;
    SteeringState& st = m.steering;
    WaveFieldsOnCells& w = m.wave_cells;
    const CellGrid& g = m.grid;
    const FlowState& f = m.flow;
    const RunSettings& rs = m.settings;
    const float time = m.clock.time;
    ExchangedField fields[7];
    const int nfields = exchanged_fields(w, fields);

    // 1. A wave run for the next steering time.
    if (time > st.steer_time_next) {
        run.steer_cycle = run.steer_cycle + 1;
        st.steer_time_prev = st.steer_time_next;
        compute_mean_boundary_level(m, time, st.tide_mean_now);
        for (int k = 0; k < nfields; ++k) copy_cells(*fields[k].old_run, *fields[k].new_run);
        st.steer_time_next = next_steering_time(st.steer_time_next, run.steer_interval, time);
        compute_mean_boundary_level(m, st.steer_time_next, st.tide_mean_next);
        transfer_flow_to_waves(m);
        run_wave_model(m, run.run_mode, run.steer_cycle);
        transfer_waves_to_flow(m);
        if (st.steer_time_prev > st.steer_time_next) {
            stop_program(free_line("Wave boundary input time series is wrong at ", run.steer_cycle),
                         StopLog::console_only, StopWait::no_wait);
        }
    }

    // 2. Interpolation in time between the two latest runs.
    const float tp = st.steer_time_prev;
    const float tn = st.steer_time_next;
    const int ncd = g.NCELLSD;
    for (int k = 0; k < nfields; ++k) {
        Array1<float>& now = *fields[k].now;
        const Array1<float>& fo = *fields[k].old_run;
        const Array1<float>& fn = *fields[k].new_run;
        if (time <= tp) {
            copy_cells(now, fo);
        } else if (time >= tn) {
            copy_cells(now, fn);
        } else {
            const float frac = (time - tp) / ((tn - tp) + rs.eps);
            for (int n = 1; n <= ncd; ++n) now(n) = fo(n) + (fn(n) - fo(n)) * frac;
        }
    }
    // Directions along the short arc (a case turned to another corner may give 350 and -10).
    if (time > tp && time < tn) {
        const float frac = (time - tp) / ((tn - tp) + rs.eps);
        for (int n = 1; n <= ncd; ++n) {
            float d = w.waveangle_new(n) - w.waveangle_old(n);
            while (d > 180.0f) d -= 360.0f;
            while (d <= -180.0f) d += 360.0f;
            w.waveangle(n) = direction_in_full_circle(w.waveangle_old(n) + frac * d);
        }
    }

    // 3. No forcing on dry cells.
    for (int n = 1; n <= ncd; ++n) {
        if (f.wetflag(n) == 0) {
            w.wavestrx(n) = 0.0f;
            w.wavestry(n) = 0.0f;
        }
    }
    const int nc = g.NCELLS;
    for (int n = 1; n <= nc; ++n) {
        w.wavestrx_ramped(n) = w.wavestrx(n);
        w.wavestry_ramped(n) = w.wavestry(n);
    }

    // 5, 6. Depth-limited height, wavelength and near-bed orbital velocity.
    float tmax = 0.0f;
    for (int n = 1; n <= nc; ++n) tmax = std::max(tmax, w.wavet(n));
    const float pi = rs.pi;
    const float l0 = rs.grav * 0.5f * tmax * tmax / pi + rs.eps;
    for (int n = 1; n <= nc; ++n) {
        const float h = f.h(n);
        w.waveh(n) = std::min(0.78f * h, w.waveh(n));
        if (w.waveh(n) > 0.0f && tmax > 0.0f) {
            const float x = 2.0f * pi * h / l0;
            w.wavelen(n) = l0 * std::pow(std::tanh(std::pow(x, 0.75f)), 0.66667f);
            const float kh = std::min(2.0f * pi * h / w.wavelen(n), 100.0f);
            w.waveob(n) = pi * w.waveh(n) / (tmax * std::sinh(kh));
        } else {
            // No waves, or no period to give them a length (sinh(100) is infinite in single
            // precision, and 0 times infinity is not a number).
            w.wavelen(n) = 1.0f;
            w.waveob(n) = 0.0f;
        }
    }

    // 7. Dissipation beside dry cells, east with west, then north with south, in place.
    for (int n = 1; n <= nc; ++n) {
        if (f.wetflag(n) != 1) continue;
        raise_dissipation_across(g, f, w.wavediss, n, 2, 4);
        raise_dissipation_across(g, f, w.wavediss, n, 4, 2);
        raise_dissipation_across(g, f, w.wavediss, n, 1, 3);
        raise_dissipation_across(g, f, w.wavediss, n, 3, 1);
    }

    // 8. The ramp.
    const float ramp = m.clock.ramp;
    for (int n = 1; n <= nc; ++n) {
        w.wavestrx_ramped(n) *= ramp;
        w.wavestry_ramped(n) *= ramp;
        w.waveh(n) *= ramp;
        w.waveob(n) *= ramp;
    }
}

}  // namespace zan
