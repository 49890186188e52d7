// LinearSystem: the one cell system that every transport equation is assembled into,
//
//   ap(i) phi(i) = sum_k acoef(i,k) phi(nbcell(i,k)) + su(i),   ap(i) = sum_k acoef(i,k) - sp(i),
//
// for the pressure correction (eqn 1), u (2), v (3), sediment concentration (4) and salinity (5).
// All reals single precision. The per-cell arrays are created with the cell arrays.
#pragma once

#include <array>

#include "base/arrays.h"

namespace zan {

enum class MatrixSolver { gauss_seidel = 1, sor = 2, bicgstab = 3, gmres = 4 };
enum class AdvectionScheme { hybrid = 1, exponential = 2, hlpa = 3 };

struct LinearSystem {
    Array2<float> acoef;  // (NCELLSD, 6) neighbour coefficient across face slot k
    Array1<float> sp;     // (NCELLSD) linearised source slope
    Array1<float> su;     // (NCELLSD) constant source
    // The face coefficients of a field-independent convection scheme (hybrid, exponential) as
    // the u-momentum assembly computed them, given again to the v-momentum equation of the same
    // outer iteration (sized at its first use).
    Array2<float> acoef_kept;
    std::array<float, 6> resid{};   // 1..5: residual measure at the start of the last solve
    float resmax = 0;               // largest of resid(1..3) in the current outer iteration
    std::array<int, 6> nsweep{};    // 1..5: inner iteration limit per equation
    std::array<float, 11> relax{};  // 1..10: under-relaxation; 8 is the pressure factor
    MatrixSolver nsolv = MatrixSolver::gmres;
    AdvectionScheme ndsch = AdvectionScheme::hlpa;
};

}  // namespace zan
