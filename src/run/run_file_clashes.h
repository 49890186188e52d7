// The check of a run's outputs against its inputs and against each other, made once before any
// output is created or removed.
#pragma once

#include "run/model.h"
#include "wave/wave_file_names.h"

namespace zan {

// Stops the run when an output it will write (the flow outputs of the cards, the wave outputs of
// the simulation file and, in a coupled run, the current and water-level files the coupling
// writes) is the same file as one of its inputs or as another of its outputs: the same path
// (after "." and ".." and links of the directories are resolved) or, for files that exist, the
// same file on disk (a hard or symbolic link). Names both files and where they were named:
//   " ERROR: The <flow|wave> output <what> <name> is the same file as the input <what> <name>"
//   "        (<card file|simulation file> <file>): writing it would erase the input"
//   " ERROR: The <flow|wave> output <what> <name> is the same file as the <flow|wave> output
//     <what> <name>"
//   "        (<file>): one would overwrite the other"
// The run log ZAN_DIAG.TXT of the working directory counts as an output written before all others:
//   " ERROR: The input <what> <name> is the same file as the run log ZAN_DIAG.TXT"
//   "        (<file>): the run log is written afresh by every run; give the input another name"
//   " ERROR: The <flow|wave> output <what> <name> is the same file as the run log ZAN_DIAG.TXT"
//   "        (<file>): one would overwrite the other; give the output another name"
// The message also goes to the run log.
// Reads: RunControl (mode, card file, case name), RunSettings (file names and output switches),
// `wave` (the wave file names, read from the simulation file). Called by the card-mode start-up
// after the card file is read and by the wave model's set-up after the simulation file is read.
void refuse_outputs_over_inputs(const Model& m, RunMode run_mode, const WaveFileNames& wave);

}  // namespace zan
