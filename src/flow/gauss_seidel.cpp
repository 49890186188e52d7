// Gauss-Seidel and SOR sweeps over the active cells of the cell system
//
//   ap(i) phi(i) = sum_k acoef(i,k) phi(nbcell(i,k)) + su(i),
//
// in increasing cell number, each cell taking the newest values of its neighbours (ghost cells
// keep their boundary values). A fixed number of sweeps, nsweep(eqn), with no convergence test.
// The cells are visited in a level order that reads exactly the values of the numbered order
// (flow/level_order.h).
#include "flow/gauss_seidel.h"

#include <cassert>
#include <cmath>

#include "flow/cell_operator.h"
#include "flow/sparse_matrix.h"
#include "run/model.h"

namespace zan {
namespace {

enum class SweepKind { gauss_seidel, sor };

SolverReport sweep_cells(Model& m, Array1<float>& phi, const Array1<float>& ap, int eqn,
                         SweepKind kind) {
    ensure_solver_workspace(m);
    const CellGrid& g = m.grid;
    const LinearSystem& sys = m.sys;
    const int n = g.NCELLS;
    assert(eqn >= 1 && eqn <= 5);
    assert(phi.size() >= g.NCELLSD && ap.size() >= n && m.solver.sweep_order.size() == n);
    assert(m.solver.sweep_end.size() == n);
    const float start = equation_residual_measure(m, phi, ap);
    m.sys.resid[static_cast<size_t>(eqn)] = start;

    const float over = 1.8f;
    const float under = -0.8f;
    const int nsweep = sys.nsweep[static_cast<size_t>(eqn)];
    // Zero-based views of the one-based arrays (element (i,k) at [(i-1) + (k-1) * extent1]).
    const float* acoef = sys.acoef.data();
    const int* nbcell = g.nbcell.data();
    const int* ncface = g.ncface.data();
    const int* wet = m.flow.wetflag.data();
    const int* order = m.solver.sweep_order.data();
    float* change = m.solver.sweep_change.data();
    const size_t na = static_cast<size_t>(sys.acoef.extent1());
    const size_t nn = static_cast<size_t>(g.nbcell.extent1());
    // The system in the sweep order of the workspace, which gives each cell the neighbour values
    // of a sweep in number order; each cell's terms stay in slot order.
    MatrixTerm* terms = m.solver.sweep_terms.data();
    int* term_end = m.solver.sweep_end.data();
    float* su = m.solver.sweep_su.data();
    float* diag = m.solver.sweep_diag.data();
    int next = 0;
    for (int q = 0; q < n; ++q) {
        const size_t i = static_cast<size_t>(order[q] - 1);
        const int nf = ncface[i];
        for (int k = 0; k < nf; ++k)
            terms[next++] = MatrixTerm{acoef[i + static_cast<size_t>(k) * na],
                                       nbcell[i + static_cast<size_t>(k) * nn] - 1};
        term_end[q] = next;
        su[q] = sys.su.data()[i];
        diag[q] = ap.data()[i];
    }
    assert(next <= m.solver.sweep_terms.size());
    float* x = phi.data();
    float last_update = 0;
    for (int sweep = 1; sweep <= nsweep; ++sweep) {
        const bool last = sweep == nsweep;
        int p = 0;
        for (int q = 0; q < n; ++q) {
            const int i = order[q] - 1;
            float s = 0;
            for (const int pe = term_end[q]; p < pe; ++p) s += terms[p].value * x[terms[p].col];
            const float old = x[i];
            switch (kind) {
                case SweepKind::gauss_seidel:
                    x[i] = (s + su[q]) / diag[q];
                    break;
                case SweepKind::sor:
                    x[i] = ((s + su[q]) * over) / diag[q] + old * under;
                    break;
            }
            // Correction of a plain Gauss-Seidel update, r(i)/ap(i), for the report only.
            if (last) change[i] = (s + su[q]) / diag[q] - old;
        }
        if (last && n > 0) {
            float total = 0;
            for (int i = 0; i < n; ++i) total += static_cast<float>(wet[i]) * change[i] * change[i];
            last_update = std::sqrt(total / static_cast<float>(n));
        }
    }

    SolverReport rep;
    rep.iterations = nsweep > 0 ? nsweep : 0;
    rep.residual = nsweep > 0 ? last_update : start;
    rep.converged = std::isfinite(rep.residual) && rep.residual <= 0.001f * start;
    return rep;
}

}  // namespace

SolverReport solve_gauss_seidel(Model& m, Array1<float>& phi, const Array1<float>& ap, int eqn) {
    return sweep_cells(m, phi, ap, eqn, SweepKind::gauss_seidel);
}

SolverReport solve_sor(Model& m, Array1<float>& phi, const Array1<float>& ap, int eqn) {
    return sweep_cells(m, phi, ap, eqn, SweepKind::sor);
}

}  // namespace zan
