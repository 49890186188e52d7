// Iterative solvers of the strip system (option isolv): alternating line relaxation (Thomas
// solves along the bins of each row, then along the rows of each bin), point Gauss-Seidel, and
// point Gauss-Seidel that first checks each equation's diagonal slot. Each writes its solution
// into the wave action of the strip's rows and bins, reports what happened to its caller and
// prints its own "GSM TYPE" line when it does not converge; the run goes on.
//
// Limits (WaveSolverLimits): iteration counts and tolerance by the grid spacing, values above
// 5000 dropped. A coupling whose index lies outside 1..n_unknowns contributes nothing; the line
// relaxation reads its slots by position (row before, row after, bin before, bin after) with a
// border of zeros around the strip, except the outward slot of an end row that a reflecting end
// sent to the mirrored bin of that row, which it reads from that bin as the other solvers do.
#pragma once

#include "flow/solver_workspace.h"
#include "wave_solver/column_records.h"

namespace zan {

// c the column (for messages), s..e the strip rows, n_unknowns of the assembled system.
SolverReport solve_by_line_relaxation(WaveColumnRecords& rec, int c, int s, int e, int n_unknowns);
// The line relaxation without its console line: the caller prints "GSM TYPE 2" when the report
// has used every iteration (iterations == lr_max_iter).
SolverReport relax_strip_lines(WaveColumnRecords& rec, int s, int e, int n_unknowns);
SolverReport solve_by_gauss_seidel(WaveColumnRecords& rec, int c, int s, int e, int n_unknowns);
SolverReport solve_by_checked_gauss_seidel(WaveColumnRecords& rec, int c, int s, int e,
                                           int n_unknowns);

}  // namespace zan
