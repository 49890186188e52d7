// The solve driver shared by every transport equation.
#pragma once

#include "base/arrays.h"

namespace zan {
struct Model;
// Under-relaxes the assembled system of equation eqn (1 pressure correction, 2 u, 3 v,
// 4 sediment class, 5 salinity), solves it in place in phi with the selected solver and checks
// the result for non-finite values.
void solve_transport_equation(Model& model, Array1<float>& phi, int eqn);
}  // namespace zan
