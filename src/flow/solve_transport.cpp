// Solve driver of the cell system of a transport equation,
//
//   ap(i) phi(i) = sum_k acoef(i,k) phi(nbcell(i,k)) + su(i),   ap(i) = sum_k acoef(i,k) - sp(i),
//
// under-relaxed with alpha = relax(eqn): ap/alpha on the diagonal and (1 - alpha) ap/alpha phi_old
// added to su, so that a converged solution still satisfies the un-relaxed equation. For the
// momentum equations it keeps 1/ap and the SIMPLEC neighbour sum over ap for the pressure
// correction. A non-finite solution value stops the run with the divergence report.
#include "flow/solve_transport.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "flow/flow_constants.h"
#include "flow/gauss_seidel.h"
#include "flow/krylov_solvers.h"
#include "flow/sparse_matrix.h"
#include "run/model.h"

namespace zan {
namespace {

// Coefficient line of cell j: j (when given), ap, acoef over the used slots, su, sp.
std::string coefficient_line(const Model& m, const Array1<float>& ap, int j, bool with_cell) {
    detail::FreeLineBuilder b;
    if (with_cell) b.add(j);
    b.add(ap(j));
    for (int k = 1; k <= m.grid.ncface(j); ++k) b.add(m.sys.acoef(j, k));
    b.add(m.sys.su(j));
    b.add(m.sys.sp(j));
    return b.text;
}

// Flow line of cell j: j (when given), u, v, water level p/grav, depth, bed elevation.
std::string flow_line(const Model& m, int j, bool with_cell) {
    const FlowState& f = m.flow;
    const float level = f.p(j) / m.settings.grav;
    if (with_cell) return free_line(j, f.u(j), f.v(j), level, f.h(j), m.grid.zb(j));
    return free_line(f.u(j), f.v(j), level, f.h(j), m.grid.zb(j));
}

// Divergence report for the first active cell i with a non-finite value, then the stop:
// three lines for cell i in the run log, the first of them also on the console (so a run that
// waits here is seen to have stopped) followed there by the cell's place, time and state, the
// wait for Enter, a separator and two lines for every cell from i to NCELLS.
[[noreturn]] void report_divergence(const Model& m, const Array1<float>& ap, int eqn, int i) {
    const std::string head = free_line("Divergent in solving Eq. ", eqn, " near cell ", i,
                                       m.clock.iter, m.grid.x(i), m.grid.y(i));
    append_run_log({head, coefficient_line(m, ap, i, false), flow_line(m, i, false)});
    write_console(head);
    write_console(divergence_place(m, i));
    wait_for_enter();
    // The cells after i go to the log in blocks, so that a large grid never holds its whole
    // report in memory at once.
    constexpr int kBlockCells = 2048;
    std::vector<std::string> lines;
    lines.reserve(2 * kBlockCells);
    append_run_log(free_line(std::string(60, '-')));
    for (int j = i; j <= m.grid.NCELLS; ++j) {
        lines.push_back(coefficient_line(m, ap, j, true));
        lines.push_back(flow_line(m, j, true));
        if (j == m.grid.NCELLS || static_cast<int>(lines.size()) == 2 * kBlockCells) {
            append_run_log(lines);
            lines.clear();
        }
    }
    stop_program(std::vector<std::string>{}, StopLog::console_only, StopWait::no_wait);
}

}  // namespace

// Where and when cell i diverged, for the user to find the input that caused it: its column and
// row (Cartesian grid) or record (telescoping grid), its centre in the grid and world frames
// (the world frame as the SUPER coordinates give it), the model time and step, and the cell's
// depth, velocity, water level and bed as the failed iteration left them.
std::vector<std::string> divergence_place(const Model& m, int i) {
    const CellGrid& g = m.grid;
    const RunSettings& s = m.settings;
    const FlowState& f = m.flow;
    std::string where;
    if (i <= g.cell_i.size() && i <= g.cell_j.size() && g.cell_i(i) > 0) {
        const int k = (g.cell_j(i) - 1) * g.ncoords_i + g.cell_i(i);
        where = free_line("Cell ", i, " is column i = ", g.cell_i(i), ", row j = ", g.cell_j(i),
                          " (grid-file cell ", k, ")");
    } else {
        int record = 0;
        for (int k = 1; k <= g.file_cell_map.size() && record == 0; ++k) {
            if (g.file_cell_map(k) == i) record = k;
        }
        where = free_line("Cell ", i, " is record ", record, " of the telescoping grid file");
    }
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    const double a = std::fmod(static_cast<double>(s.grid_angle), 360.0) * kDegree;
    const double x = g.x(i), y = g.y(i);
    const float xw = static_cast<float>(s.grid_origin_x + x * std::cos(a) - y * std::sin(a));
    const float yw = static_cast<float>(s.grid_origin_y + x * std::sin(a) + y * std::cos(a));
    const FlowClock& c = m.clock;
    return {where + ",",
            free_line("  centre x = ", g.x(i), ", y = ", g.y(i), " m in the grid frame, x = ", xw,
                      ", y = ", yw, " m in the world frame;"),
            free_line("  at time ", c.time, " s (", c.time / 3600.0f, " h), step ", c.ntime,
                      ", outer iteration ", c.iter, ": depth ", f.h(i), " m, velocity u = ", f.u(i),
                      ", v = ", f.v(i), " m/s, water level ", f.p(i) / s.grav, " m, bed ", g.zb(i),
                      " m")};
}

SolverReport solve_transport_equation(Model& m, Array1<float>& phi, int eqn) {
    ensure_solver_workspace(m);
    const CellGrid& g = m.grid;
    LinearSystem& sys = m.sys;
    FlowState& f = m.flow;
    Array1<float>& ap = m.solver.ap;
    const int n = g.NCELLS;

    const float alpha = sys.relax[static_cast<size_t>(eqn)];
    const float inv_alpha = 1.0f / alpha;
    const float simplec = m.settings.simplec;
    for (int i = 1; i <= n; ++i) {
        float s = 0;
        for (int k = 1; k <= g.ncface(i); ++k) s += sys.acoef(i, k);
        ap(i) = (s - sys.sp(i)) * inv_alpha;
        if (eqn == 2) {
            f.dapu(i) = 1.0f / (ap(i) + eps);
            f.dsumu(i) = f.dapu(i) * simplec * s;
        } else if (eqn == 3) {
            f.dapv(i) = 1.0f / (ap(i) + eps);
            f.dsumv(i) = f.dapv(i) * simplec * s;
        }
    }
    for (int i = 1; i <= n; ++i) sys.su(i) = sys.su(i) + phi(i) * (1.0f - alpha) * ap(i);

    SolverReport rep;
    switch (sys.nsolv) {
        case MatrixSolver::gauss_seidel:
            rep = solve_gauss_seidel(m, phi, ap, eqn);
            break;
        case MatrixSolver::sor:
            rep = eqn == 1 ? solve_sor(m, phi, ap, eqn) : solve_gauss_seidel(m, phi, ap, eqn);
            break;
        case MatrixSolver::bicgstab:
            rep = solve_bicgstab(m, phi, ap, eqn);
            break;
        case MatrixSolver::gmres:
            rep = solve_gmres(m, phi, ap, eqn);
            break;
    }

    stop_if_diverged(m, phi, ap, eqn);
    return rep;
}

void stop_if_diverged(const Model& m, const Array1<float>& phi, const Array1<float>& ap, int eqn) {
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        if (!std::isfinite(phi(i))) report_divergence(m, ap, eqn, i);
    }
}

}  // namespace zan
