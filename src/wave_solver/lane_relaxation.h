// The line relaxation of several frequencies of one strip at once. Without the nonlinear term one
// frequency's strip system reads nothing of another, so up to ColumnSystem::system_lanes of them
// are solved side by side in the lanes of one set of vector operations: lane l holds frequency
// l's system and iterate. Every lane performs exactly the IEEE operations of the one-frequency
// line relaxation (solve_by_line_relaxation) in the same order, keeps its own iteration count and
// stops on its own test; a stopped lane's values are left alone while the others go on. So each
// lane's solution, iteration count and residual are those of the one-frequency solve.
//
// The lanes take systems whose end rows have no reflecting end (no outward slot sent to a
// mirrored bin); strip_has_mirrored_end tells those that must be solved one by one.
#pragma once

#include "flow/solver_workspace.h"
#include "wave_solver/wave_solver_records.h"

namespace zan {

// Whether an end row's outward slot of the assembled system (2 at the first row, 3 at the last)
// couples to another unknown of that row: a reflecting end.
bool strip_has_mirrored_end(const ColumnSystem& sys, int n_rows, int ndir);

// Copies the assembled system of sys (the form of assemble_column_system) (n_rows x ndir unknowns)
// into lane `lane`, and the intrinsic frequencies sigma (row, b) of rows s..e, bins first..first +
// ndir - 1.
void put_system_in_lane(ColumnSystem& sys, int lane, int n_rows, int ndir,
                        const Array2<float>& sigma, int s, int first);

// Fills lane `lane` with a system whose start values are all zero: it is never iterated.
void put_idle_system_in_lane(ColumnSystem& sys, int lane, int n_rows, int ndir);

// Solves the systems of lanes 0..n_lanes - 1 (a batch of at most four runs on half the vector
// width; the lanes up to the width it runs on must hold a system, an idle one where no frequency
// is put); the solution of lane l is lane_x at ((i * (ndir + 2) + q) * lanes + l) for strip row i
// and bin q (both from 1). reports[l] (for all system_lanes lanes) as the one-frequency solve
// would report it, iterations 0 for a lane not run; the caller prints the "GSM TYPE 2" line of a
// lane that used every iteration.
void solve_lanes_by_line_relaxation(ColumnSystem& sys, const WaveSolverLimits& limits, int n_rows,
                                    int ndir, int n_lanes, SolverReport* reports);

}  // namespace zan
