// Flow output entry points called by the flow start-up and the time loop.
//
// Start-up (card mode), in this order: report_joint_cell_output; init_output_schedule;
// init_super_datasets when global_super_files; open_obs_timeseries_files; init_global_statistics
// when stat_on. At the end of the start-up: write_tecplot_snapshot when global_tecplot_files,
// write_global_output, append_super_flow_steps when global_super_files.
// After every step: write_tecplot_snapshot and, when ntime is even, append_tecplot_history (both
// when global_tecplot_files); write_global_output; write_obs_timeseries when elev_obs_on;
// append_super_flow_steps when global_super_files; accumulate_global_statistics when stat_on.
// After the time loop: write_tecplot_snapshot and
// append_tecplot_history(model, HistoryZone::end_of_run) when global_tecplot_files, then
// write_final_statistics when stat_on.
// With debug_mode, write_debug_output after every outer iteration that does not diverge and at a
// time-step reduction.
#pragma once

#include "run/model.h"
#include "run/run_files.h"

namespace zan {

// The history zone after a time step carries the model time; the end-of-run zone carries the
// time of the last computed step (the loop has advanced the clock once more when it ends).
enum class HistoryZone { after_step, end_of_run };

void init_output_schedule(Model& model);  // output groups, time lists; cold start clears output
void init_super_datasets(Model& model);   // SUPER description, coordinate and data files
void open_obs_timeseries_files(Model& model);  // observation series files with their headers
void init_global_statistics(Model& model);     // per-cell statistics arrays set to 0
void write_tecplot_snapshot(Model& model);     // rewrites the Tecplot snapshot file
// One zone appended to the Tecplot history file (opened at the first call).
void append_tecplot_history(Model& model, HistoryZone zone = HistoryZone::after_step);
void write_global_output(Model& model);  // solution datasets of every group that is due
// On a grid with joint cells: one notice (console and run log) that the solution file holds no
// water level, current or eddy viscosity datasets and where those results are written instead.
void report_joint_cell_output(const Model& model);
void write_obs_timeseries(Model& model);     // one line per series file at sampling times
void append_super_flow_steps(Model& model);  // current step of the flow SUPER datasets
void accumulate_global_statistics(Model& model);
void write_debug_output(Model& model);      // debug datasets under maxit*ntime + iter
void write_final_statistics(Model& model);  // end of run: statistics datasets

// Whether cell c (active or ghost) is wet in the outputs: the step computed it wet (wetflag,
// set from the level at the start of the step) and it still holds more than the drying depth
// DRYING_DEPTH at the level and bed it ends the step with. A cell that drains in the step can end
// it with less water than that, or none; its results are written as those of a dry cell, so
// that every cell shown wet holds its depth h = zs - zb of water. The flow and transport keep
// the step's own wet flag. Used by the solution file, the observation series, the Tecplot idry
// and the wet hours of the statistics.
inline bool wet_at_output(const Model& model, int c) {
    return model.flow.wetflag(c) == 1 &&
           model.flow.p(c) / model.settings.grav - model.grid.zb(c) > model.settings.hmin;
}

// The files the start-up above will create when global_super_files (the SUPER datasets) and when
// elev_obs_on (the observation series files), added to `files` for the check of the run's
// outputs against its inputs.
void list_super_files(const Model& model, RunFiles& files);
void list_obs_timeseries_files(const Model& model, RunFiles& files);

}  // namespace zan
