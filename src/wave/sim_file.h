// The wave simulation file: grid placement (x0, y0, azimuth) and the wave file names.
#pragma once

#include <string>

#include "run/model.h"

namespace zan {

// The simulation file named on the command line ("none" without one, or when it has gone:
// then "!ERROR - Simulation file "<name>" not found, use defaults." is written).
std::string get_sim_file_name(const RunControl& run);

// Sets every name of WaveFileNames (defaults, then the keyword records of a ZAN, TORVEK or KALBO
// file, then the directory rule) and x0, y0, azimuth from record 1. Stops on an unreadable
// record 1.
void read_sim_file(Model& m, const std::string& name);

// Before any output is created: stops when an output name (WAVE, OBSE, NEST, BREAK, RADS, the
// station parameter file, "setup.wav", and in a coupled run the current and water-level files
// the coupling writes) is the same file on disk as an existing input, naming both records.
void refuse_outputs_over_inputs(const Model& m, RunMode run_mode);

}  // namespace zan
