// Flow model start-up. The order matters: each set-up routine relies on the ones before it
// (the grid on the cards, the boundary lists on the strings and the grid, the connectivity on
// the lists, the series on the connectivity, the wet flags on the level, the fluxes on the wet
// flags and the eddy viscosity). The run always starts from still water at the initial level.
#include "flow/flow_startup.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "coupling/coupling_services.h"
#include "flow/boundary_lists.h"
#include "flow/boundary_strings.h"
#include "flow/boundary_values.h"
#include "flow/eddy_viscosity.h"
#include "flow/face_fluxes.h"
#include "flow/legacy_case_startup.h"
#include "flow/sparse_matrix.h"
#include "flow/startup_warnings.h"
#include "flow/station_wind.h"
#include "flow/time_loop.h"
#include "flow/wet_dry.h"
#include "flow/wind.h"
#include "output/output_services.h"
#include "run/card_file.h"
#include "run/card_values.h"
#include "run/cell_connectivity.h"
#include "run/legacy_case_files.h"
#include "run/model.h"
#include "run/run_file_clashes.h"
#include "run/telescoping_grid.h"
#include "run/xmdf_grid.h"
#include "transport/transport_services.h"
#include "wave/sim_file.h"
#include "wave/wave_model.h"

namespace zan {

namespace {

// Hours from the start of the run to its last step: the run lasts at least the ramp.
float run_end_hours(const Model& model) {
    return planned_end_time(model.clock) / 3600.0f;
}

// The group path of river string k (1-based) as the card named it.
std::string river_path(const Model& model, int k) {
    const std::vector<std::string>& paths = model.bnd_strings.qdriver_path;
    return static_cast<size_t>(k) <= paths.size() ? paths[static_cast<size_t>(k - 1)] : "";
}

// A river series that ends before the run does: its last discharge is held to the end, which
// the run does not otherwise say (console and run log).
void warn_river_series_ending(const Model& model) {
    const BoundaryStrings& bs = model.bnd_strings;
    if (!bs.has_qdriver) return;
    const float end = run_end_hours(model);
    for (int k = 1; k <= static_cast<int>(bs.qdriver_rec.size()); ++k) {
        const BoundaryString& r = bs.qdriver_rec[static_cast<size_t>(k - 1)];
        if (r.bs_ntimes < 1 || !(r.bs_times(r.bs_ntimes) < end)) continue;
        warn_series_ending(free_line("The river series of flux cell string No. ", k, " (",
                                     river_path(model, k), ")")
                               .substr(1),
                           r.bs_times(r.bs_ntimes), end, "h",
                           trim_trailing_blanks(model.settings.params_file),
                           free_line("its last discharge, ", r.bs_values(r.bs_ntimes),
                                     " m3/s per cell, is held from then on")
                               .substr(1));
    }
}

// A river string whose cells are all dry at the start: no water enters until they wet, and on a
// bed written as an elevation (positive up) where a depth (positive down) belongs they never do.
void warn_dry_river_strings(const Model& model) {
    const BoundaryLists& b = model.bnd_lists;
    const CellGrid& g = model.grid;
    for (int k = 1; k <= b.nriver; ++k) {
        const int first = b.riv_ptr[static_cast<size_t>(k - 1)] + 1;
        const int last = b.riv_ptr[static_cast<size_t>(k)];
        if (first > last) continue;
        bool all_dry = true;
        float deepest = -1.0e30f;  // m below the datum
        float held = -1.0e30f;     // m of water, the most any of its cells holds
        for (int e = first; e <= last; ++e) {
            const int c = b.riv_cell(e);
            all_dry = all_dry && model.flow.wetflag(c) == 0;
            deepest = std::max(deepest, -g.zb(c));
            held = std::max(held, model.flow.p(c) / model.settings.grav - g.zb(c));
        }
        if (!all_dry) continue;
        // Cells that hold water are dried by the strip rule, not by their depths.
        const std::string why =
            held > model.settings.hmin
                ? free_line("         Its cells hold up to ", held,
                            " m of water but no wet neighbour in the grid")
                : free_line("         The deepest of its cells lies ", deepest,
                            " m below the datum; the grid's depths are positive below the datum");
        write_console_and_log(
            {free_line("WARNING: Every cell of flux cell string No. ", k, " (",
                       river_path(model, k),
                       ") is dry at the start: the river enters only where its cells wet"),
             why});
    }
}

// A steering interval longer than the run (minutes given where hours belong): the waves are
// computed at the start and at the first step only.
void warn_steering_longer_than_run(const Model& model) {
    const float run_hours = run_end_hours(model) - model.clock.stime / 3600.0f;
    const float steer_hours = model.run.steer_interval / 3600.0f;
    if (!(steer_hours > run_hours)) return;
    write_console_and_log(
        {free_line("WARNING: The steering interval of ", steer_hours,
                   " hours is longer than the run of ", run_hours, " hours"),
         free_line("         The waves are computed at the start and at the first step only; the "
                   "third argument gives the interval in hours")});
}

// The card-mode input, in order.
void read_card_mode_input(Model& model) {
    read_card_file(model);
    // No saved state is read: a run from one would start from rest at time 0 and append a second
    // history to the earlier outputs, so it stops here, before any output file is touched.
    if (!model.settings.cold_start) {
        stop_on_card("ERROR: A start from a saved state is not available in this build",
                     "INITIAL_STARTUP_FILE");
    }
    // Before the grid is read and the cold start clears the old output: no output may erase an
    // input or share a file with another output, the wave model's files of a coupled run included.
    const RunMode mode = model.run.run_mode;
    refuse_outputs_over_inputs(
        model, mode,
        mode == RunMode::coupled ? read_sim_file_names(model.run.sim_file) : WaveFileNames{});
    if (model.settings.telescoping) {
        // The grid file's angle, counter-clockwise, replaces the card's clockwise GRID_ANGLE,
        // with which the wind curve was turned when it was read.
        const float card_angle = model.settings.grid_angle;
        read_telescoping_grid(model);  // creates the per-cell arrays itself
        if (model.settings.wind_curve_on) {
            turn_wind_curve(model, model.settings.grid_angle + card_angle);
        }
    } else {
        read_xmdf_grid(model);
        allocate_cell_arrays(model.grid, model.flow, model.sys, model.wave_cells);
        build_regular_grid(model);
    }
    read_boundary_conditions(model);
    build_boundary_lists(model);
    build_cell_connectivity(model);
    build_boundary_series(model);
    warn_river_series_ending(model);
    warn_wind_curve_ending(model);
    const RunSettings& rs = model.settings;
    if (rs.ascii_input_files) write_legacy_case_files(model);
    if (rs.calc_sediment) init_sediment(model);
    report_joint_cell_output(model);
    init_output_schedule(model);
    warn_output_times_beyond_run(model);
    if (rs.global_super_files) init_super_datasets(model);
    open_obs_timeseries_files(model);
    if (rs.stat_on) init_global_statistics(model);
}

// The first wave run of a coupled run and the coupling between the two grids.
void start_wave_coupling(Model& model) {
    RunControl& run = model.run;
    SteeringState& st = model.steering;
    WaveFieldsOnCells& w = model.wave_cells;
    warn_steering_longer_than_run(model);
    // The wave set-up checks that the spectrum file holds a record for every wave run.
    run.wave_runs_needed = count_coupled_wave_runs(model);
    run.steer_cycle = run.steer_cycle + 1;
    run_wave_model(model, run.run_mode, run.steer_cycle);
    setup_wave_coupling(model);
    compute_flow_to_wave_weights(model);
    compute_wave_to_flow_weights(model);
    transfer_waves_to_flow(model);
    st.steer_time_prev = model.clock.time;
    st.steer_time_next = model.clock.time;
    compute_mean_boundary_level(model, st.steer_time_next, st.tide_mean_next);
    st.tide_mean_now = st.tide_mean_next;
    copy_cells(w.wavestrx_old, w.wavestrx_new);
    copy_cells(w.wavestry_old, w.wavestry_new);
    copy_cells(w.waveh_old, w.waveh_new);
    copy_cells(w.wavet_old, w.wavet_new);
    copy_cells(w.waveangle_old, w.waveangle_new);
    copy_cells(w.wavebreak_old, w.wavebreak_new);
    copy_cells(w.wavediss_old, w.wavediss_new);
}

}  // namespace

void cold_start_flow(Model& model) {
    FlowState& f = model.flow;
    model.clock.time = model.clock.stime;
    f.u.fill(0.0f);
    f.v.fill(0.0f);
    f.pp.fill(0.0f);
    copy_cells(f.p_old, f.p);
    f.u_old.fill(0.0f);
    f.v_old.fill(0.0f);
    copy_cells(f.h_old, f.h);
}

void prepare_flow_state(Model& model) {
    FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    const RunSettings& rs = model.settings;

    update_wet_dry(model);
    warn_dry_start(model);
    if (model.run.card_mode) warn_dry_observation_cells(model);
    warn_dry_river_strings(model);
    if (sys.nsolv == MatrixSolver::bicgstab || sys.nsolv == MatrixSolver::gmres) {
        allocate_sparse_matrix(model);
        build_csr_pattern(model);
    }
    for (int k = 1; k <= 5; ++k) sys.resid[static_cast<size_t>(k)] = 0.0f;
    f.wallfric.fill(0.0002f);
    sys.relax[3] = sys.relax[2];
    model.clock.time = model.clock.stime;
    if (rs.mwindefct) {
        allocate_station_wind(model);
        read_wind_stations(model);
    }
    f.wstressx.fill(0.0f);
    f.wstressy.fill(0.0f);
    model.wave_cells.wavestrx.fill(0.0f);
    model.wave_cells.wavestry.fill(0.0f);
    cold_start_flow(model);
    start_held_water(model);
    if (model.run.card_mode && rs.calc_salinity) init_salinity(model);
    if (model.run.run_mode == RunMode::coupled) start_wave_coupling(model);
    compute_eddy_viscosity(model);
    compute_face_fluxes(model);
    copy_cells(f.wetflag_old, f.wetflag);
    if (rs.global_tecplot_files) write_tecplot_snapshot(model);
    write_global_output(model);
    if (rs.global_super_files) append_super_flow_steps(model);
}

void initialise_flow_model(Model& model) {
    if (model.run.card_mode) {
        read_card_mode_input(model);
    } else {
        read_legacy_case_input(model, std::cin);
    }
    prepare_flow_state(model);
}

}  // namespace zan
