// The coupling's records on the flow side.
//
// SteeringState: the steering clock of a coupled run (model times of the two latest wave runs and
// the ramped mean boundary levels that shift the water level handed to the wave model).
//
// WaveFieldsOnCells: the wave fields on the flow cells, one REAL per cell, NCELLSD elements. The
// forcing pair wavestrx/wavestry (wave force per unit area over water density, m2/s2, grid frame)
// exists in every run, created with the cell arrays and starting at 0; every other array exists
// only in coupled runs, created by the coupling set-up. The seven exchanged fields each have a
// copy at the previous wave run (_old, at steer_time_prev) and at the newest (_new, at
// steer_time_next); the current value is interpolated in time between them at every step.
#pragma once

#include <cmath>

#include "base/arrays.h"

namespace zan {

struct SteeringState {
    float steer_time_next = 0;  // s, model time of the newest wave results (_new arrays)
    float steer_time_prev = 0;  // s, model time of the previous wave results (_old arrays)
    float tide_mean_now = 0;    // m, ramped mean boundary level at the latest wave run
    float tide_mean_next = 0;   // m, ramped mean boundary level at steer_time_next
};

struct WaveFieldsOnCells {
    // Current values, interpolated in time.
    Array1<float> wavestrx, wavestry;  // wave forcing along x and y, m2/s2; 0 at dry cells
    Array1<float> waveh;               // wave height, m (<= 0.78 h on active cells, ramped)
    Array1<float> wavet;               // wave period, s
    Array1<float> waveangle;           // wave direction in the flow grid's frame, degrees, 0..360
    Array1<float> wavebreak;           // breaking indicator 0..1
    Array1<float> wavediss;            // wave energy dissipation as the wave model gives it

    // The same seven at the previous and at the newest wave run.
    Array1<float> wavestrx_old, wavestrx_new;
    Array1<float> wavestry_old, wavestry_new;
    Array1<float> waveh_old, waveh_new;
    Array1<float> wavet_old, wavet_new;
    Array1<float> waveangle_old, waveangle_new;
    Array1<float> wavebreak_old, wavebreak_new;
    Array1<float> wavediss_old, wavediss_new;

    // Derived at every flow step on the active cells.
    Array1<float> waveob;                            // near-bed orbital velocity, m/s, ramped
    Array1<float> wavelen;                           // wavelength used for waveob, m
    Array1<float> wavestrx_ramped, wavestry_ramped;  // ramp times the forcing, m2/s2
    Array1<float> wavecur_speed;  // sqrt(u^2 + v^2 + c waveob^2), m/s, for the bed friction
};

// The direction a (degrees) moved by whole turns into 0 <= a < 360.
inline float direction_in_full_circle(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0.0f) r += 360.0f;
    return r < 360.0f ? r : 0.0f;  // -1e-6 + 360 rounds to 360
}

// Creates every array of WaveFieldsOnCells for ncellsd cells with its start value: the periods
// (wavet and its two copies) 1.0 s, everything else 0. Called by the coupling set-up and by the
// sediment set-up of a run driven by constant waves.
void create_wave_fields_on_cells(WaveFieldsOnCells& w, int ncellsd);

}  // namespace zan
