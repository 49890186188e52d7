// Cell systems for the solver tests: M-matrix equations of diffusion and upwind convection on
// real cell grids, and a dense direct solve to compare with.
#pragma once

#include <vector>

#include "run/model.h"

namespace zan::testing {

// Fills acoef, sp, su of every active cell and phi of every ghost cell for
//   div(-D grad phi + U phi) = S - k phi
// on the grid (finite volumes, upwind convection with the uniform velocity (ux, uy) m/s,
// diffusivity D m2/s, sink rate k 1/s, sources and boundary values from a fixed pseudo-random
// sequence of `seed`). Positive coefficients with ap >= sum acoef: an M-matrix.
void fill_m_matrix_system(Model& model, Array1<float>& phi, unsigned seed, float diffusivity,
                          float ux, float uy, float sink);

// Solution of ap phi = sum acoef phi_nb + su over the active cells (ghost values of phi as
// boundary data), ap(i) = sum acoef - sp, by Gaussian elimination with partial pivoting in
// double. Returns phi(1..NCELLS) as elements 0..NCELLS-1.
std::vector<double> dense_direct_solve(const Model& model, const Array1<float>& phi);

// The un-relaxed diagonal ap(i) = sum_k acoef(i,k) - sp(i) of every active cell, as a solver
// called without the driver takes it.
Array1<float> plain_diagonal(const Model& model);

// sum over active cells of |r(i)|^2 with r the residual of phi for ap = sum acoef - sp.
double residual_norm2(const Model& model, const Array1<float>& phi);

// A value in [0, 1) from a simple linear congruential sequence.
float next_uniform(unsigned& state);

}  // namespace zan::testing
