// Linear dispersion with a current, and the wave kinematics of one strip of a column.
//
// The intrinsic frequency sigma of a wave of number k on depth h obeys sigma^2 = g k tanh(kh);
// a current U along the wave turns the absolute frequency into omega = sigma + U k. The solver
// starts from an explicit deep-to-shallow approximation of the no-current root and refines it by
// Newton's method only where a current of some strength runs along or against the waves. Every
// kinematic quantity of the column solve (cell centres, cell corners, bin edges, the row tables
// of the breaking sinks) comes from here. g = 9.806 m/s2; tanh, cosh and sinh arguments are
// capped at 10.
#pragma once

#include "wave_solver/column_records.h"

namespace zan {

struct WaveKinematics {
    float c = 0;      // m/s, phase speed
    float cg = 0;     // m/s, group velocity relative to the water
    float sigma = 0;  // rad/s, intrinsic angular frequency
    float k = 0;      // 1/m, wave number
    // The current runs against the waves at least as fast as they travel relative to the water
    // (Un + Cg <= 0, or no root of the Doppler-shifted relation): no action of this direction
    // and frequency gets past; the other fields hold the no-current fallback.
    bool blocked = false;
};

// What the dispersion relation gives on one depth and frequency before any current is applied:
// the explicit wave number and its two answers (the kinematics of k0, and the no-current
// fallback with sigma = omega). Shared by all directions of one cell.
struct DepthKinematics {
    float h = 0;              // m, depth (callers pass at least 0.01)
    float omega = 0;          // rad/s, absolute angular frequency
    float kh0 = 0;            // explicit k0 h
    float k0 = 0;             // 1/m, explicit wave number
    WaveKinematics still;     // kinematics of k0 (the fallback when k0 < 1e-5)
    WaveKinematics fallback;  // k0 with C = omega / k0 and sigma = omega
};

DepthKinematics depth_kinematics(float h, float omega);

// Kinematics of direction theta (radians, working grid) with the current (u, v) (m/s) on the
// depth and frequency of d: Newton's method where the current is at least 0.05 m/s and within
// 60 degrees of the wave direction or its opposite, else the explicit root; a current that
// blocks the waves gives the no-current fallback marked blocked.
WaveKinematics kinematics_with_current(const DepthKinematics& d, float theta, float u, float v);

// (C, Cg, sigma, k) of direction theta on depth h with current (u, v) at angular frequency
// omega; no failure is reported, a fallback answer is returned instead.
inline WaveKinematics solve_dispersion_with_current(float theta, float h, float u, float v,
                                                    float omega) {
    return kinematics_with_current(depth_kinematics(h, omega), theta, u, v);
}

// Upstream column of the step that solves column c: march_up_col when the march set it for a
// merged step, else c - 1 (column 1 is solved from itself).
int upstream_column(const WaveColumnState& col, int c);

// Cell-centre kinematics of rows s..e of column c at frequency bin f: sigma_cur and wavenum of
// column c, sigma_up of the step's upstream column (equal to sigma_cur in column 1). Called per
// strip by solve_wave_column.
void compute_column_kinematics(WaveColumnRecords& rec, int c, int s, int e, int f);

// Corner kinematics of the strip (corner_c, corner_cg; corner_cg_up on the upstream face line of
// a merged step; corner_u, corner_v and strip_current, with the current where there is one) at
// frequency fq (Hz), and the row tables at each row's own period: strip_depth, strip_slope,
// strip_wavelen, strip_celerity, strip_sigma. Widths and depths one column or row beyond the
// grid are taken at the last one.
void compute_column_gradients(WaveColumnRecords& rec, int c, int s, int e, float fq);

}  // namespace zan
