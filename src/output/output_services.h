// Flow output entry points called by the flow start-up and the time loop.
#pragma once

#include "run/model.h"

namespace zan {

void init_output_schedule(Model& model);  // output groups, time lists; cold start clears output
void init_super_datasets(Model& model);   // SUPER description, coordinate and data files
void open_obs_timeseries_files(Model& model);  // observation series files with their headers
void init_global_statistics(Model& model);     // per-cell statistics arrays set to 0
void write_tecplot_snapshot(Model& model);     // rewrites the Tecplot snapshot file
void append_tecplot_history(Model& model);     // one zone appended to the Tecplot history file
void write_global_output(Model& model);        // solution datasets of every group that is due
void write_obs_timeseries(Model& model);       // one line per series file at sampling times
void append_super_flow_steps(Model& model);    // current step of the flow SUPER datasets
void accumulate_global_statistics(Model& model);
void write_debug_output(Model& model);      // debug datasets under maxit*ntime + iter
void write_final_statistics(Model& model);  // end of run: statistics datasets

}  // namespace zan
