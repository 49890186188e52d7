// Krylov solvers of the cell system, right-preconditioned by the incomplete LU factor.
#pragma once

#include "base/arrays.h"
#include "flow/solver_workspace.h"

namespace zan {

struct Model;

// Solver interface of the cell system (as solve_gauss_seidel): phi over NCELLSD, cells
// 1..NCELLS updated; ap (NCELLS) the diagonal; eqn selects nsweep(eqn) and resid(eqn). Both store
// the residual measure of the starting phi in resid(eqn), refill the sparse matrix from acoef and
// ap and rebuild the factor, then iterate with products of the cell operator itself. Callers:
// solve_transport_equation and the salinity step.

// GMRES restarted every 3 Krylov steps, at most nsweep(eqn) cycles, stopping when the
// least-squares residual estimate falls to 0.001 of the first cycle's residual norm. The report
// gives the cycles done and the estimate relative to that norm.
SolverReport solve_gmres(Model& model, Array1<float>& phi, const Array1<float>& ap, int eqn);

// BiCGSTAB, at most nsweep(eqn) iterations, stopping when the sum of magnitudes of the updated
// residual falls below 0.001 of the initial one. A breakdown ((v, r-hat) = 0) returns the
// current iterate and reports no convergence. The report gives the iterations done and the
// relative residual.
SolverReport solve_bicgstab(Model& model, Array1<float>& phi, const Array1<float>& ap, int eqn);

}  // namespace zan
