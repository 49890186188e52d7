// Point-iterative solvers of the cell system: Gauss-Seidel and over-relaxed Gauss-Seidel (SOR).
#pragma once

#include "base/arrays.h"
#include "flow/solver_workspace.h"

namespace zan {

struct Model;

// Solver interface shared with the Krylov solvers: phi over NCELLSD (cells 1..NCELLS updated in
// place, ghost values read as boundary values), ap (NCELLS) the diagonal, eqn 1..5 selects
// nsweep(eqn) and resid(eqn). Both store the residual measure of the starting phi in resid(eqn),
// then sweep the cells nsweep(eqn) times in number order with no convergence test.
//
// The report gives the sweeps done and, as the residual, the measure of the last sweep's
// correction (the Gauss-Seidel residual over ap, in the form of the residual measure); converged
// is true when that fell to 0.001 of the starting measure. Callers: solve_transport_equation and
// the salinity step.
SolverReport solve_gauss_seidel(Model& model, Array1<float>& phi, const Array1<float>& ap, int eqn);
// SOR with the over-relaxation factor 1.8: phi = ((s + su) * 1.8) / ap + phi * (-0.8).
SolverReport solve_sor(Model& model, Array1<float>& phi, const Array1<float>& ap, int eqn);

}  // namespace zan
