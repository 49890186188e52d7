// The wave simulation file: grid placement (x0, y0, azimuth) and the wave file names.
#pragma once

#include <string>

#include "base/free_reader.h"
#include "run/model.h"

namespace zan {

// The simulation file named on the command line ("none" without one, or when it has gone:
// then "!ERROR - Simulation file "<name>" not found, use defaults." is written).
std::string get_sim_file_name(const RunControl& run);

// Sets every name of WaveFileNames (defaults, then the keyword records of a ZAN, TORVEK or KALBO
// file, then the directory rule) and x0, y0, azimuth from record 1. Stops on an unreadable
// record 1 and on a keyword record of a file the run opens that names no file. Warns (console
// and run log) of a record whose keyword is one slip from a file keyword, of a keyword field that
// holds the start of its name, and of a WIND or XMDF record without a name.
void read_sim_file(Model& m, const std::string& name);

// The file names alone, as read_sim_file sets them, without a word on the console and without a
// check of record 1: the defaults when the file is "none" or cannot be read. For the check of the
// run's outputs against its inputs before the wave model is set up.
WaveFileNames read_sim_file_names(const std::string& name);

// Where a name comes from, for messages: `ETA "levels.in", simulation file runs/a.sim, line 5`
// for a name the simulation file gives (its last record for that name); empty for a default name.
std::string given_name_origin(const WaveFileNames& n, std::string WaveFileNames::*name);
bool name_is_given(const WaveFileNames& n, std::string WaveFileNames::*name);

// An input the run would read that is not there (or is empty): warns on the console and in the run
// log, naming the file looked for and, for a name the simulation file gives, its record:
//   " WARNING: The <kind> file <path> <why> (<origin>)"
//   "          <without>"
void warn_of_missing_wave_input(const WaveFileNames& n, std::string WaveFileNames::*name,
                                const std::string& kind, const std::string& why,
                                const std::string& without);

// Opens a wave input the run cannot do without, or stops naming the file looked for and where its
// name comes from:
//   " ERROR: Cannot open the <kind> file <path>"
//   "        (<origin>, or the default name: ...): no such file | it cannot be read"
void open_wave_input_or_stop(FreeReader& r, const WaveFileNames& n,
                             std::string WaveFileNames::*name, const std::string& kind);

}  // namespace zan
