// Fixed numbers of the flow model.
//
// `eps` is added to divisors and under square roots so that a zero coefficient sum or a zero
// norm never divides by zero. `grav_default` is the gravity the card reader puts into the run
// settings (the legacy parameter file may give another value; the settings field is the one in
// force for a run). `water_viscosity` is the molecular (kinematic) viscosity of water: the
// viscous layers at the grain scale and along a wall take it, whatever EDDY_VISCOSITY_CONSTANT
// gives the eddies of the momentum and transport equations.
#pragma once

namespace zan {

inline constexpr float eps = 1.0e-15f;
inline constexpr float grav_default = 9.81f;       // m/s2
inline constexpr float water_viscosity = 1.0e-6f;  // m2/s

}  // namespace zan
