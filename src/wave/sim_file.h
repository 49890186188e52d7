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

// The file names alone, as read_sim_file sets them, without a word on the console and without a
// check of record 1: the defaults when the file is "none" or cannot be read. For the check of the
// run's outputs against its inputs before the wave model is set up.
WaveFileNames read_sim_file_names(const std::string& name);

}  // namespace zan
