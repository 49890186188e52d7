// Salinity step: one implicit step of the depth-averaged transport equation of salinity S,
//
//   d(h S)/dt + div(q S) = div(h nu grad S),
//
// with the face fluxes q and the face eddy viscosity nu of the flow model, assembled by the
// convection scheme of ADVECTION_SCHEME into cell equation 5. The storage is in conservative form:
//
//   A (h S - h_start S_start) / dt + sum_f F_f S_f - diffusion = 0,
//
// h the water the cell holds at the end of the step, h_start the water it held at the start of
// the step (for a cell that wets in this step the water it held while dry, as the flow's
// continuity takes it) and S_start the start-of-step field sal1. The face coefficients of the
// convection schemes stand for sum_f F_f S_f less the net outflow times S, so the diagonal takes
// A h / dt and the net face outflow sum_f F_f: what one cell gives its neighbour the neighbour
// receives, and the salt of the water changes only by what the boundaries carry, whether or not
// the depths of the step meet the flow's continuity to the last digit. A dry cell passes no water
// and keeps the salt of the water it holds (its salinity stays as it was when it fell dry); the
// ghost behind a land face is dry, so no salt passes it either. At the salinity strings water
// flowing in carries the boundary salinity and water flowing out the cell's own value. The hybrid
// and exponential schemes assemble once and iterate the under-relaxed system with the solver of
// MATRIX_SOLVER; HLPA reassembles its deferred correction at every iteration.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "flow/boundary_lists.h"
#include "flow/convection_schemes.h"
#include "flow/face_fluxes.h"
#include "flow/gauss_seidel.h"
#include "flow/krylov_solvers.h"
#include "flow/solve_transport.h"
#include "flow/sparse_matrix.h"
#include "transport/salinity.h"
#include "transport/transport_services.h"

namespace zan {

namespace {

// Storage of every wet active cell in conservative form: with d the water the cell holds at the
// end of the step over the bed of the start of the step (p/grav - zb, the depth the flow's
// continuity gave it) and d0 the water it held at the start (h_held: the depth of the step
// before, or for a cell that wets now the water it kept while dry), sp -= A d / dtime + net face
// outflow, su += A d0 / dtime * sal1. Where the sediment step has moved the bed, the water the bed
// displaces leaves (or the water it uncovers comes) at the cell's own salinity when the next step
// starts from the water over the new bed: a bed change alone does not change the salinity. A dry
// cell's row is left to apply_salinity_boundaries.
void add_salinity_storage_term(Model& model) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    const Array1<float>& sal1 = model.salinity.sal1;
    const float dtime = model.clock.dtime;
    const float grav = model.settings.grav;
    const Array1<float>& bed = model.settings.calc_sediment ? model.sed.zb1 : g.zb;
    for (int i = 1; i <= g.NCELLS; ++i) {
        if (f.wetflag(i) != 1) continue;
        const float held_now = std::max(0.0f, f.p(i) / grav - bed(i));
        const float held_before = std::max(0.0f, f.h_held(i));
        sys.sp(i) = sys.sp(i) - (held_now * g.area(i) / dtime + net_face_outflow(model, i));
        sys.su(i) = sys.su(i) + held_before * g.area(i) / dtime * sal1(i);
    }
}

// A dry cell keeps the salinity of the water it holds: its value of the start of the step,
// exactly, whatever the under-relaxed solve left in it.
void keep_dry_cell_salinity(Model& model) {
    const FlowState& f = model.flow;
    SalinityState& st = model.salinity;
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        if (f.wetflag(i) != 1) st.sal(i) = st.sal1(i);
    }
}

// Faces of the exponential scheme with a cell Peclet number |F/D| below 0.001 take D on both
// sides of the face, which leaves F (S_i - S_n) of salt unaccounted for at every such face (the
// two sides of a face must differ by F for what one cell gives to be what the other receives).
// Their coefficients become the first terms of the exponential ones, D - F/2 towards the north
// and east and D + F/2 towards the south and west. With joint_only the cells of several faces on a
// side alone (those the HLPA scheme assembles by the exponential rule).
void split_small_peclet_faces(Model& model, bool joint_only) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    auto split_cell = [&](int i) {
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int side = g.face_side(i, k);
            if (side < 1 || side > 4) continue;
            const float flux = f.flux(i, k);
            const float diff = f.difface(i, k) * f.hface(i, k) * g.dgeo(i, k);
            if (diff == 0.0f) continue;
            const float p = flux / diff;
            if (!(p >= -0.001f && p < 0.001f)) continue;
            sys.acoef(i, k) = side <= 2 ? diff - 0.5f * flux : diff + 0.5f * flux;
        }
    };
    if (joint_only) {
        for (int n = 1; n <= g.njoint; ++n) split_cell(g.joint_cells(n));
    } else {
        for (int i = 1; i <= g.NCELLS; ++i) split_cell(i);
    }
}

// Net salt of the residual of the unrelaxed salinity equation at the current field, as a
// salinity over all the water of the step: |sum of r| / sum of (sum acoef - sp) over the wet
// cells, r = su0 + sum acoef sal(nb) - (sum acoef - sp) sal. The residual measure of the solvers
// is a mean of squares, blind to a small error of one sign that every cell shares; such an error
// would add to the salt of the water step after step.
float net_salt_residual(const Model& model) {
    const CellGrid& g = model.grid;
    const LinearSystem& sys = model.sys;
    const SalinityState& st = model.salinity;
    double net = 0.0, diag = 0.0;
    for (int i = 1; i <= g.NCELLS; ++i) {
        if (model.flow.wetflag(i) != 1) continue;
        double a = 0.0, nb = 0.0;
        for (int k = 1; k <= g.ncface(i); ++k) {
            a += sys.acoef(i, k);
            nb += static_cast<double>(sys.acoef(i, k)) * st.sal(g.nbcell(i, k));
        }
        const double ap = a - sys.sp(i);
        net += st.su0(i) + nb - ap * st.sal(i);
        diag += ap;
    }
    return diag > 0.0 ? static_cast<float>(std::fabs(net) / diag) : 0.0f;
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
        split_small_peclet_faces(model, false);
    }
    add_salinity_storage_term(model);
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

    for (int i = 1; i <= g.NCELLS; ++i) {
        if (f.wetflag(i) == 1) {
            for (int k = 1; k <= g.ncface(i); ++k) {
                const int n = g.nbcell(i, k);
                if (n >= 1 && f.wetflag(n) == 0) sys.acoef(i, k) = 0.0f;
            }
            continue;
        }
        // A dry cell passes no water: it keeps the salinity of the water it holds, tied to no
        // neighbour (its wet neighbours close their faces towards it too).
        for (int k = 1; k <= kMaxFaces; ++k) sys.acoef(i, k) = 0.0f;
        sys.su(i) = st.sal1(i);
        sys.sp(i) = -1.0f;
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

// Reads the flow fields (fluxes, face depths and viscosities, u, v, p, zb, h_held, wetflag), the
// clock, the scheme and solver choices and the salinity strings; writes sal (active cells, string
// and land ghosts), salbc, difface and the cell system. Called by the flow time loop once per step,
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
    float net_residual = 100.0f;
    int it = 0;
    // The iterations end when the residual measure meets tolsal and the net salt of the residual
    // a tenth of it (about as close as single-precision fields of salinity resolve it).
    while (it < ss.itersal_max && (sys.resid[5] > ss.tolsal || net_residual > 0.1f * ss.tolsal)) {
        ++it;
        if (hlpa) {
            assemble_hlpa_coefficients(model, st.sal);
            split_small_peclet_faces(model, true);
            add_salinity_storage_term(model);
            apply_salinity_boundaries(model);
            for (int i = 1; i <= g.NCELLS; ++i) st.su0(i) = sys.su(i);
            solve_transport_equation(model, st.sal, 5);
        } else {
            solve_assembled_salinity(model);
        }
        keep_dry_cell_salinity(model);
        net_residual = net_salt_residual(model);
        if (it == 1 || it % 10 == 0) write_console(step_iteration_line(it, sys.resid[5]));
    }
    if (it % 10 != 0) write_console(step_iteration_line(it, sys.resid[5]));

    const BoundaryLists& b = model.bnd_lists;
    copy_cell_value_into_ghosts(st.sal, g, b.nland, b.land_cell, b.land_face);
}

}  // namespace zan
