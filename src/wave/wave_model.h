// Wave model driver entry points called by the entry and the coupling.
#pragma once

#include "run/model.h"

namespace zan {

// Runs the wave model. Mode 1: every record of the input spectrum file, then ends the program.
// Mode 3: one record, returning with the wave results filled; steer_cycle >= 2 skips the set-up.
void run_wave_model(Model& model, RunMode run_mode, int steer_cycle);

// Writes " Press <RETURN> to continue..." and returns at once (reads nothing).
void show_continue_prompt();

}  // namespace zan
