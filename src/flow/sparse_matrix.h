// The active-cell system as an explicit sparse matrix and its incomplete LU factor, the
// preconditioner of the Krylov solvers.
#pragma once

#include "base/arrays.h"
#include "flow/linear_system.h"
#include "flow/solver_workspace.h"

namespace zan {

struct Model;

// Fill limit 8 for GMRES, 35 for every other choice; drop tolerance 0.001; permutation
// tolerance 0.5.
IlutSettings ilut_settings_for(MatrixSolver nsolv);

// Sizes the solver workspace of model.solver once per run: the diagonal work array for every
// solver and, when MATRIX_SOLVER is BICGSTAB or GMRES, the sparse matrix (from the grid's face
// pattern), the factor (from the fill bound n + 1 + (2 lfil - 1) n) and the Krylov vectors.
// Called by the flow start-up after the grid and its connectivity exist; the second form lets a
// caller choose the factorisation thresholds (and always makes the Krylov storage).
void allocate_sparse_matrix(Model& model);
void allocate_sparse_matrix(Model& model, const IlutSettings& settings);

// Fills csr_ia, csr_ja, nlower, nupper, lower_slot, upper_slot from ncface and nbcell: row j
// holds its lower active neighbours in increasing number, the diagonal, then its upper active
// neighbours. Called once, right after allocate_sparse_matrix.
void build_csr_pattern(Model& model);

// Allocates and patterns the workspace if the start-up has not done so for this grid and solver
// (a once-per-run step; nothing is allocated when the workspace fits). Called at the start of
// every solve.
void ensure_solver_workspace(Model& model);

// csr_val from acoef and ap (NCELLS): -acoef of each lower slot, ap(j), -acoef of each upper
// slot, widened to double. Called by both Krylov solvers at the start of every solve.
void fill_csr_values(Model& model, const Array1<float>& ap);

// Incomplete LU factorisation of the sparse matrix (n = NCELLS rows) with dual threshold and
// column exchanges, into model.solver.ilu. The matrix pattern csr_ja is left as it stands; an
// exchange is kept in iperm and undone by apply_ilut_preconditioner. Also orders the factor's
// rows for the level-ordered triangular solves (flow/level_order.h). Returns the status 0.
int factor_ilut(Model& model, int n);

// x = (L U)^-1 y over cells 1..n, mapped back to the cell numbering when columns were exchanged;
// n is that of the last factor_ilut. The rows go in the factor's level orders, each row's terms
// in its own order, which gives the values of the row-by-row loops.
// x and y are indexed by cell and may be the same array; entries beyond n are not touched.
void apply_ilut_preconditioner(Model& model, int n, const Array1<float>& y, Array1<float>& x);

}  // namespace zan
