// Flow model driver: the start-up, then one implicit step after another. Each step iterates the
// u- and v-momentum equations and the pressure-correction equation (a SIMPLE-type cycle) until
// the largest residual has fallen to 1e-4 of the first iteration's or MAX_SOLVER_ITER is reached;
// a step whose residual grows a hundredfold is recomputed with half the time step. Then the cell
// velocities and water level, sediment and salinity, output, and the new level becomes the old.
#include "flow/flow_model.h"

#include <algorithm>

#include "base/console.h"
#include "base/free_format.h"
#include "coupling/coupling_services.h"
#include "flow/boundary_values.h"
#include "flow/convection_schemes.h"
#include "flow/eddy_viscosity.h"
#include "flow/face_fluxes.h"
#include "flow/flow_startup.h"
#include "flow/legacy_boundary_values.h"
#include "flow/momentum.h"
#include "flow/pressure_correction.h"
#include "flow/river_inflow.h"
#include "flow/solve_transport.h"
#include "flow/station_wind.h"
#include "flow/step_bounds.h"
#include "flow/time_loop.h"
#include "flow/velocity_boundaries.h"
#include "flow/wet_dry.h"
#include "flow/wind.h"
#include "output/output_services.h"
#include "transport/transport_services.h"

namespace zan {

bool run_outer_iterations(Model& model) {
    FlowClock& c = model.clock;
    LinearSystem& sys = model.sys;
    FlowState& f = model.flow;
    if (c.maxit < 1) return false;
    const bool print_step = c.nprint > 0 && c.ntime % c.nprint == 0;
    c.resref = 1.0f;
    // The v equation takes the u equation's convection coefficients when the scheme makes them
    // the same (fluxes and conductances do not change between the two).
    const bool reuse_convection = !convection_coefficients_use_field(sys.ndsch);
    while (sys.resmax > 1.0e-4f * c.resref) {
        distribute_river_discharge(model);
        assemble_convection_coefficients(model, f.u);
        if (reuse_convection) keep_convection_coefficients(model);
        assemble_u_momentum(model);
        apply_u_boundary_conditions(model);
        solve_transport_equation(model, f.u, 2);
        if (reuse_convection) {
            restore_convection_coefficients(model);
        } else {
            assemble_convection_coefficients(model, f.v);
        }
        assemble_v_momentum(model);
        apply_v_boundary_conditions(model);
        solve_transport_equation(model, f.v, 3);
        assemble_pressure_correction(model);
        add_mass_imbalance_source(model);
        apply_pressure_correction_boundaries(model);
        solve_transport_equation(model, f.pp, 1);
        correct_velocity_and_pressure(model);
        compute_eddy_viscosity(model);
        if (print_step) write_residual_lines(model);
        sys.resmax = std::max({sys.resid[1], sys.resid[2], sys.resid[3]});
        if (c.iter == 1) c.resref = sys.resmax;
        if (sys.resmax > 100.0f * c.resref) return true;
        c.iter = c.iter + 1;
        if (model.settings.debug_mode) write_debug_output(model);
        if (c.iter > c.maxit) break;
    }
    return false;
}

void settle_step_flow(Model& model) {
    FlowState& f = model.flow;
    limit_outflow_to_held_water(model);
    compute_cell_velocities(model);
    for (int i = 1; i <= model.grid.NCELLSD; ++i) f.zs(i) = f.p(i) / model.settings.grav;
}

void finish_time_step(Model& model) {
    const RunSettings& rs = model.settings;
    if (rs.calc_sediment) solve_sediment_step(model);
    if (rs.calc_salinity) solve_salinity_step(model);
    if (rs.global_tecplot_files) {
        write_tecplot_snapshot(model);
        if (model.clock.ntime % 2 == 0) append_tecplot_history(model);
    }
    write_global_output(model);
    if (rs.elev_obs_on) write_obs_timeseries(model);
    if (rs.global_super_files) append_super_flow_steps(model);
    if (rs.stat_on) accumulate_global_statistics(model);
    copy_new_to_old_level(model);
    advance_clock(model.clock);
}

void run_time_step(Model& model) {
    FlowClock& c = model.clock;
    set_step_ramp(c);
    int nreductions = 0;
    for (;;) {  // a time-step reduction recomputes the step from here, with the same ramp
        if (model.run.run_mode == RunMode::coupled) run_steering_step(model);
        if (c.nprint > 0 && c.ntime % c.nprint == 0) write_console({"", step_line(c)});
        if (model.run.card_mode) {
            interpolate_river_discharge(model);
            update_wse_boundaries(model);
        } else {
            interpolate_river_discharge_case(model);
            update_wse_boundaries_case(model);
        }
        if (model.settings.mwindefct) interpolate_station_wind(model);
        if (model.settings.wind_curve_on) apply_wind_curve(model);
        update_wet_dry(model);
        model.sys.resmax = 10000.0f;
        c.iter = 1;
        if (run_outer_iterations(model)) {
            reduce_time_step(model, nreductions);
            continue;
        }
        settle_step_flow(model);
        // A step whose iterations ended may still have blown up: a level or speed no flow has.
        const StepBreach breach = find_step_breach(model);
        if (breach.bound == StepBound::none) break;
        if (nreductions >= kMaxStepReductions) stop_on_step_breach(model, breach, nreductions);
        write_console(free_line("Outside the physical bounds of a flow at time ", c.time,
                                " s, step ", c.ntime, ": ", describe_step_breach(breach)));
        reduce_time_step(model, nreductions);
    }
    finish_time_step(model);
}

void run_flow_model(Model& model) {
    initialise_flow_model(model);
    begin_time_loop(model.clock);
    while (time_loop_continues(model.clock)) {
        run_time_step(model);
        // After the last step the run ends as it would have: its end-of-run outputs are due.
        if (time_loop_continues(model.clock)) stop_if_interrupted(model.clock);
    }
    if (model.settings.global_tecplot_files) {
        write_tecplot_snapshot(model);
        append_tecplot_history(model, HistoryZone::end_of_run);
    }
    if (model.settings.stat_on) write_final_statistics(model);
}

}  // namespace zan
