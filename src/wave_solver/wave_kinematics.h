// The answers of the linear dispersion relation that the wave solver keeps: the kinematics of one
// direction (phase speed, group velocity, intrinsic frequency, wave number) and what one depth and
// frequency give before a current is applied.
#pragma once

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

}  // namespace zan
