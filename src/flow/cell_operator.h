// The cell operator of the linear system and its residual, as every solver forms them:
//
//   (A z)(i) = ap(i) z(i) - sum_k acoef(i,k) z(nbcell(i,k)),
//   r(i)     = (su(i) - ap(i) phi(i)) + sum_k acoef(i,k) phi(nbcell(i,k)),    i = 1..NCELLS,
//
// with the neighbour sum accumulated in slot order, ghost neighbours included (a ghost entry of
// z is 0, a ghost value of phi is a boundary value).
#pragma once

#include "base/arrays.h"

namespace zan {

struct Model;

// Residual measure of an equation, sqrt(sum_i wetflag(i) r(i)^2 / ap(i)^2 / NCELLS) in single
// precision, cells added in order; dry cells count in NCELLS only. Reads acoef, su, nbcell,
// ncface, wetflag; phi over NCELLSD, ap over NCELLS. Called by every solver before it iterates.
float equation_residual_measure(const Model& model, const Array1<float>& phi,
                                const Array1<float>& ap);

// r(1..NCELLS) = residual of phi (phi over NCELLSD). Called by the Krylov solvers.
void compute_cell_residual(const Model& model, const Array1<float>& phi, const Array1<float>& ap,
                           Array1<float>& r);

// Both at once: r(1..NCELLS) = residual of phi, and the residual measure as returned by
// equation_residual_measure (the same values, one pass). Called by the Krylov solvers.
float compute_cell_residual_and_measure(const Model& model, const Array1<float>& phi,
                                        const Array1<float>& ap, Array1<float>& r);

// w(1..NCELLS) = A z, z over NCELLSD with zero ghost entries. Called by the Krylov solvers.
void apply_cell_operator(const Model& model, const Array1<float>& ap, const Array1<float>& z,
                         Array1<float>& w);

}  // namespace zan
