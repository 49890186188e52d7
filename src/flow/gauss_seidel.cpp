// Gauss-Seidel and SOR sweeps over the active cells of the cell system
//
//   ap(i) phi(i) = sum_k acoef(i,k) phi(nbcell(i,k)) + su(i),
//
// in increasing cell number, each cell taking the newest values of its neighbours (ghost cells
// keep their boundary values). A fixed number of sweeps, nsweep(eqn), with no convergence test.
#include "flow/gauss_seidel.h"

#include <cmath>

#include "flow/cell_operator.h"
#include "run/model.h"

namespace zan {
namespace {

enum class SweepKind { gauss_seidel, sor };

SolverReport sweep_cells(Model& m, Array1<float>& phi, const Array1<float>& ap, int eqn,
                         SweepKind kind) {
    const CellGrid& g = m.grid;
    const LinearSystem& sys = m.sys;
    const int n = g.NCELLS;
    const float start = equation_residual_measure(m, phi, ap);
    m.sys.resid[eqn] = start;

    const float over = 1.8f;
    const float under = -0.8f;
    const int nsweep = sys.nsweep[eqn];
    float last_update = 0;
    for (int sweep = 1; sweep <= nsweep; ++sweep) {
        const bool last = sweep == nsweep;
        float total = 0;
        for (int i = 1; i <= n; ++i) {
            float s = 0;
            const int nf = g.ncface(i);
            for (int k = 1; k <= nf; ++k) s += sys.acoef(i, k) * phi(g.nbcell(i, k));
            const float old = phi(i);
            switch (kind) {
                case SweepKind::gauss_seidel:
                    phi(i) = (s + sys.su(i)) / ap(i);
                    break;
                case SweepKind::sor:
                    phi(i) = ((s + sys.su(i)) * over) / ap(i) + old * under;
                    break;
            }
            if (last) {
                // Correction of a plain Gauss-Seidel update, r(i)/ap(i), for the report only.
                const float d = (s + sys.su(i)) / ap(i) - old;
                total += static_cast<float>(m.flow.wetflag(i)) * d * d;
            }
        }
        if (last && n > 0) last_update = std::sqrt(total / static_cast<float>(n));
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
