// Placeholder flow output: writes nothing until the output routines are built.
#include "output/output_services.h"

namespace zan {

void init_output_schedule(Model&) {}
void init_super_datasets(Model&) {}
void open_obs_timeseries_files(Model&) {}
void init_global_statistics(Model&) {}
void write_tecplot_snapshot(Model&) {}
void append_tecplot_history(Model&) {}
void write_global_output(Model&) {}
void write_obs_timeseries(Model&) {}
void append_super_flow_steps(Model&) {}
void accumulate_global_statistics(Model&) {}
void write_debug_output(Model&) {}
void write_final_statistics(Model&) {}

}  // namespace zan
