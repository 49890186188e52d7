// Salinity step: one implicit step of the depth-averaged transport equation of salinity S,
//
//   d(h S)/dt + div(q S) = div(h nu grad S),
//
// with the face fluxes q and the face eddy viscosity nu of the flow model, assembled by the
// convection scheme of ADVECTION_SCHEME into cell equation 5, the unsteady term
// h_old area / dtime against the start-of-step field sal1, and at the salinity strings the
// boundary salinity for water flowing in and the cell's own value for water flowing out. The
// hybrid and exponential schemes assemble once and iterate the under-relaxed system with the
// solver of MATRIX_SOLVER; HLPA reassembles its deferred correction at every iteration.
#include <string>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "flow/boundary_lists.h"
#include "flow/convection_schemes.h"
#include "flow/gauss_seidel.h"
#include "flow/krylov_solvers.h"
#include "flow/solve_transport.h"
#include "flow/sparse_matrix.h"
#include "transport/salinity.h"
#include "transport/transport_services.h"

namespace zan {

namespace {

// Unsteady term of every active cell: t = wetflag h_old area / dtime; sp -= t, su += t sal1.
void add_salinity_unsteady_term(Model& model) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    const Array1<float>& sal1 = model.salinity.sal1;
    const float dtime = model.clock.dtime;
    for (int i = 1; i <= g.NCELLS; ++i) {
        const float t = static_cast<float>(f.wetflag(i)) * f.h_old(i) * g.area(i) / dtime;
        sys.sp(i) = sys.sp(i) - t;
        sys.su(i) = sys.su(i) + t * sal1(i);
    }
}

// The line of one step iteration: 5X, I10, 2X, E13.4, 1X.
std::string step_iteration_line(int it, float residual) {
    return fmt_x(5) + fmt_i(it, 10) + fmt_x(2) + fmt_e(residual, 13, 4) + fmt_x(1);
}

// One direct solve of the assembled hybrid or exponential system, under-relaxed against the
// current salinity, then the divergence check.
void solve_assembled_salinity(Model& model) {
    const CellGrid& g = model.grid;
    LinearSystem& sys = model.sys;
    SalinityState& st = model.salinity;
    const float alpha = sys.relax[5];
    for (int i = 1; i <= g.NCELLS; ++i) {
        sys.su(i) = st.su0(i) + (1.0f - alpha) * st.ap(i) * st.sal(i);
    }
    switch (sys.nsolv) {
        case MatrixSolver::gauss_seidel:
            solve_gauss_seidel(model, st.sal, st.ap, 5);
            break;
        case MatrixSolver::sor:
            solve_sor(model, st.sal, st.ap, 5);
            break;
        case MatrixSolver::bicgstab:
            solve_bicgstab(model, st.sal, st.ap, 5);
            break;
        case MatrixSolver::gmres:
            solve_gmres(model, st.sal, st.ap, 5);
            break;
    }
    stop_if_diverged(model, st.sal, st.ap, 5);
}

// Assembly of the hybrid and exponential schemes, done once per step: coefficients, unsteady
// term, boundaries, the under-relaxed diagonal ap and the source su0 before under-relaxation.
void assemble_salinity_once(Model& model) {
    const CellGrid& g = model.grid;
    LinearSystem& sys = model.sys;
    SalinityState& st = model.salinity;
    if (sys.ndsch == AdvectionScheme::hybrid) {
        assemble_hybrid_coefficients(model);
    } else {
        assemble_exponential_coefficients(model);
    }
    add_salinity_unsteady_term(model);
    apply_salinity_boundaries(model);
    const float alpha = sys.relax[5];
    for (int i = 1; i <= g.NCELLS; ++i) {
        float s = 0.0f;
        for (int k = 1; k <= g.ncface(i); ++k) s += sys.acoef(i, k);
        st.ap(i) = (s - sys.sp(i)) / alpha;
    }
    for (int i = 1; i <= g.NCELLSD; ++i) st.su0(i) = sys.su(i);
}

}  // namespace

void apply_salinity_boundaries(Model& model) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    SalinityState& st = model.salinity;
    Array1<float>& sal = st.sal;
    const int ncells = g.NCELLS;

    for (int i = 1; i <= ncells; ++i) {
        if (f.wetflag(i) == 1) {
            for (int k = 1; k <= g.ncface(i); ++k) {
                const int n = g.nbcell(i, k);
                if (n >= 1 && f.wetflag(n) == 0) sys.acoef(i, k) = 0.0f;
            }
            continue;
        }
        // A dry cell follows its wet active neighbours, or all its active neighbours with the
        // geometric weights when none is wet; ghost cells never take part.
        int nwet = 0;
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int n = g.nbcell(i, k);
            if (n >= 1 && n <= ncells && f.wetflag(n) == 1) ++nwet;
        }
        float sum_c = 0.0f;
        float sum_cs = 0.0f;
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int n = g.nbcell(i, k);
            float c = 0.0f;
            if (n >= 1 && n <= ncells) {
                c = nwet == 0 ? g.dgeo(i, k) : (f.wetflag(n) == 1 ? 1.0f : 0.0f);
            }
            sys.acoef(i, k) = c;
            if (n >= 1) sum_cs += c * sal(n);
            sum_c += c;
        }
        if (sum_c > 0.0f) {
            sys.su(i) = sum_cs - sum_c * sal(i);
            sys.sp(i) = 0.0f;
        } else {
            // No active neighbour at all: the cell keeps its salinity.
            sys.su(i) = sal(i);
            sys.sp(i) = -1.0f;
        }
    }

    // The strings: inflow through the boundary face carries salbc, outflow (or still water)
    // passes the cell's own value to its ghost; the face is closed in both cases.
    //
    //      ghost g |f| cell c        inflow:  sal(g) = salbc, su(c) += salbc a, sp(c) -= a
    //                                outflow: sal(g) = sal(c)
    const float tiny = model.settings.tiny;
    for (size_t k = 0; k < st.salstr.size(); ++k) {
        const SalinityString& s = st.salstr[k];
        const float sbc = st.salbc(static_cast<int>(k) + 1);
        for (int p = 1; p <= s.salstr_ncells; ++p) {
            const int c = s.salstr_cells(p);
            if (c == 0) continue;
            const int face = s.salstr_faces(p);
            const int ghost = g.nbcell(c, face);
            bool inflow = false;
            switch (g.face_side(c, face)) {
                case 1:
                    inflow = f.v(c) < -tiny;
                    break;
                case 2:
                    inflow = f.u(c) < -tiny;
                    break;
                case 3:
                    inflow = f.v(c) > tiny;
                    break;
                case 4:
                    inflow = f.u(c) > tiny;
                    break;
                default:
                    break;
            }
            if (inflow) {
                sal(ghost) = sbc;
                sys.su(c) = sys.su(c) + sbc * sys.acoef(c, face);
                sys.sp(c) = sys.sp(c) - sys.acoef(c, face);
            } else {
                sal(ghost) = sal(c);
            }
            sys.acoef(c, face) = 0.0f;
        }
    }
}

// Reads the flow fields (fluxes, face depths and viscosities, u, v, h_old, wetflag), the clock,
// the scheme and solver choices and the salinity strings; writes sal (active cells, string and
// land ghosts), salbc, difface and the cell system. Called by the flow time loop once per step,
// after the sediment step.
void solve_salinity_step(Model& model) {
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    SalinityState& st = model.salinity;
    const SalinitySettings& ss = model.sal_settings;

    // Salinity diffuses with the eddy viscosity, whatever an earlier transport step left here.
    for (int i = 1; i <= g.NCELLS; ++i) {
        for (int k = 1; k <= g.ncface(i); ++k) f.difface(i, k) = f.visface(i, k);
    }
    interpolate_salinity_boundaries(model);
    write_console(free_line("Salinity: itersal  ResidueSal"));
    ensure_solver_workspace(model);
    const bool hlpa = sys.ndsch == AdvectionScheme::hlpa;
    if (!hlpa) assemble_salinity_once(model);

    sys.resid[5] = 100.0f;
    int it = 0;
    while (it < ss.itersal_max && sys.resid[5] > ss.tolsal) {
        ++it;
        if (hlpa) {
            assemble_hlpa_coefficients(model, st.sal);
            add_salinity_unsteady_term(model);
            apply_salinity_boundaries(model);
            solve_transport_equation(model, st.sal, 5);
        } else {
            solve_assembled_salinity(model);
        }
        if (it == 1 || it % 10 == 0) write_console(step_iteration_line(it, sys.resid[5]));
    }
    if (it % 10 != 0) write_console(step_iteration_line(it, sys.resid[5]));

    const BoundaryLists& b = model.bnd_lists;
    copy_cell_value_into_ghosts(st.sal, g, b.nland, b.land_cell, b.land_face);
}

}  // namespace zan
