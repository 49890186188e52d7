// Fixed numbers of the flow model.
//
// `eps` is added to divisors and under square roots so that a zero coefficient sum or a zero
// norm never divides by zero. `grav_default` is the gravity the card reader puts into the run
// settings (the legacy parameter file may give another value; the settings field is the one in
// force for a run).
#pragma once

namespace zan {

inline constexpr float eps = 1.0e-15f;
inline constexpr float grav_default = 9.81f;  // m/s2

}  // namespace zan
