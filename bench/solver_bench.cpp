// Times one solve of a 5-point cell system with each linear solver and prints unknowns per
// second. The system is the pressure-correction-like equation of diffusion with a weak sink on a
// uniform grid of square cells with ghost cells on the four edges (fixed boundary values), solved
// from a zero start with the sweep counts that MATRIX_SOLVER sets for equation 1 and relaxation 1.
//
//   solver_bench            sizes 10^4, 10^5, 10^6 unknowns
//   solver_bench N...       the given numbers of unknowns (rounded to a near rectangle)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "flow/cell_operator.h"
#include "flow/solve_transport.h"
#include "flow/sparse_matrix.h"
#include "run/model.h"

namespace {

using zan::Array1;
using zan::MatrixSolver;
using zan::Model;

// nx x ny cells of 10 m, slots north, east, south, west; ghosts numbered after the active cells.
void build_grid(Model& m, int nx, int ny) {
    zan::CellGrid& g = m.grid;
    g.NCELLS = nx * ny;
    g.NCELLSD = g.NCELLS + 2 * nx + 2 * ny;
    zan::allocate_cell_arrays(g, m.flow, m.sys, m.wave_cells);
    int ghost = g.NCELLS;
    for (int j = 1; j <= ny; ++j) {
        for (int i = 1; i <= nx; ++i) {
            const int c = (j - 1) * nx + i;
            g.ncface(c) = 4;
            g.nbcell(c, 1) = j < ny ? c + nx : ++ghost;
            g.nbcell(c, 2) = i < nx ? c + 1 : ++ghost;
            g.nbcell(c, 3) = j > 1 ? c - nx : ++ghost;
            g.nbcell(c, 4) = i > 1 ? c - 1 : ++ghost;
            for (int k = 1; k <= 4; ++k) g.face_side(c, k) = k;
            g.x(c) = 10.0f * (static_cast<float>(i) - 0.5f);
            g.y(c) = 10.0f * (static_cast<float>(j) - 0.5f);
        }
    }
}

// Diffusion coefficients 1 on every face, sink 1e-4 per cell, a smooth source, boundary values
// varying along the edges.
void fill_system(Model& m, Array1<float>& phi) {
    const zan::CellGrid& g = m.grid;
    phi.resize(g.NCELLSD, 0.0f);
    for (int c = g.NCELLS + 1; c <= g.NCELLSD; ++c)
        phi(c) = std::sin(0.01f * static_cast<float>(c));
    for (int i = 1; i <= g.NCELLS; ++i) {
        for (int k = 1; k <= 4; ++k) m.sys.acoef(i, k) = 1.0f;
        m.sys.sp(i) = -1.0e-4f;
        m.sys.su(i) = 0.01f * std::cos(0.001f * g.x(i)) * std::sin(0.002f * g.y(i));
    }
}

struct SolverChoice {
    const char* name;
    MatrixSolver solver;
    int sweeps;
};

double residual_l2(const Model& m, const Array1<float>& phi) {
    Array1<float> ap(m.grid.NCELLS, 0.0f), r(m.grid.NCELLS, 0.0f);
    for (int i = 1; i <= m.grid.NCELLS; ++i) ap(i) = 4.0f - m.sys.sp(i);
    zan::compute_cell_residual(m, phi, ap, r);
    double s = 0;
    for (int i = 1; i <= m.grid.NCELLS; ++i) s += static_cast<double>(r(i)) * r(i);
    return std::sqrt(s);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes = {10000, 100000, 1000000};
    if (argc > 1) {
        sizes.clear();
        for (int a = 1; a < argc; ++a) sizes.push_back(std::atol(argv[a]));
    }
    const SolverChoice choices[] = {{"GAUSS-SEIDEL", MatrixSolver::gauss_seidel, 80},
                                    {"GAUSS-SEIDEL-SOR", MatrixSolver::sor, 40},
                                    {"BICGSTAB", MatrixSolver::bicgstab, 60},
                                    {"GMRES", MatrixSolver::gmres, 10}};
    std::printf("cores (hardware threads): %u; one thread per solve\n",
                std::thread::hardware_concurrency());
    std::printf("%10s %-17s %6s %11s %12s %12s %10s %12s\n", "unknowns", "solver", "iters",
                "seconds", "unknowns/s", "|r|/|r0|", "converged", "factor/row");
    for (long target : sizes) {
        // A near-square grid: ny rows of nx cells, nx * ny close to the target.
        const int ny = static_cast<int>(std::lround(std::sqrt(static_cast<double>(target))));
        const int nx = static_cast<int>(std::lround(static_cast<double>(target) / ny));
        for (const SolverChoice& ch : choices) {
            Model m;
            build_grid(m, nx, ny);
            m.sys.nsolv = ch.solver;
            m.sys.nsweep = {0, ch.sweeps, 5, 5, 5, 5};
            m.sys.relax = {0, 1.0f, 0.8f, 0.8f, 0.8f, 0.8f, 0.6f, 0.6f, 0.8f, 0.6f, 0.6f};
            m.settings.simplec = 1.0f;
            m.settings.grav = 9.81f;
            zan::allocate_sparse_matrix(m);
            if (m.solver.krylov) zan::build_csr_pattern(m);
            Array1<float> phi;
            fill_system(m, phi);
            const double r0 = residual_l2(m, phi);
            // Small systems are timed over several solves from the same start (best of them).
            const int repeats = target <= 10000 ? 20 : (target <= 100000 ? 3 : 1);
            double best = 1.0e30;
            zan::SolverReport rep;
            Array1<float> start = phi;
            for (int rpt = 0; rpt < repeats; ++rpt) {
                phi = start;
                const auto t0 = std::chrono::steady_clock::now();
                rep = zan::solve_transport_equation(m, phi, 1);
                const auto t1 = std::chrono::steady_clock::now();
                best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
            }
            const double r1 = residual_l2(m, phi);
            const long n = static_cast<long>(nx) * ny;
            // Off-diagonal entries of the incomplete factor per row (Krylov solvers only).
            double fill = 0;
            if (m.solver.krylov)
                fill = static_cast<double>(m.solver.ilu.ilu_jlu(m.grid.NCELLS + 1) -
                                           m.solver.ilu.ilu_jlu(1)) /
                       m.grid.NCELLS;
            std::printf("%10ld %-17s %6d %11.4f %12.3e %12.3e %10s %12.1f\n", n, ch.name,
                        rep.iterations, best, static_cast<double>(n) / best, r1 / r0,
                        rep.converged ? "yes" : "no", fill);
            std::fflush(stdout);
        }
    }
    return 0;
}
