// The solve driver shared by every transport equation.
#pragma once

#include <string>
#include <vector>

#include "base/arrays.h"
#include "flow/solver_workspace.h"

namespace zan {
struct Model;
// Under-relaxes the assembled system of equation eqn (1 pressure correction, 2 u, 3 v,
// 4 sediment class, 5 salinity) with relax(eqn), solves it in place in phi (over NCELLSD; cells
// 1..NCELLS are solved, ghost values are boundary values) with the solver MATRIX_SOLVER selects,
// and stops the run with the divergence report at the first active cell whose value is not
// finite. Adds the under-relaxation term to su; for eqn 2 writes dapu, dsumu, for eqn 3 dapv,
// dsumv. Returns what the solver reported. Callers: the outer iterations (eqn 1..3), the sediment
// and salinity steps (eqn 4, 5).
SolverReport solve_transport_equation(Model& model, Array1<float>& phi, int eqn);
// The divergence report and stop at the first active cell whose phi is not finite (ap the
// diagonal the solve used); returns when every active value is finite. Called after each solve
// by solve_transport_equation and by the salinity step after its direct solver calls.
void stop_if_diverged(const Model& model, const Array1<float>& phi, const Array1<float>& ap,
                      int eqn);
// Where and when active cell i is, for a report of a failed step: its column and row (or its
// record of the telescoping grid file), its centre in the grid and world frames, and the model
// time, step and outer iteration with the cell's depth, velocity, water level and bed (three
// lines).
std::vector<std::string> divergence_place(const Model& model, int i);
}  // namespace zan
