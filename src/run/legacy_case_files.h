// The legacy case files written from a card-mode run (ASCII_INPUT_FILES).
#pragma once

#include "run/run_files.h"

namespace zan {

struct Model;

// Writes <case>.geo, .bnd, .riv, .wse and .flp (case_name of RunControl, directory part kept) from
// the grid, the connectivity, the boundary lists and series and the card settings, each created,
// written and closed before the next; sets geo_file, bnd_file, riv_file, wse_file, flp_file. A
// file that cannot be created or written stops the run naming it (console and run log). Called by
// the card-mode start-up after the boundary series when ascii_input_files is set.
void write_legacy_case_files(Model& model);

// The five names above, in that order (for the check of the run's outputs against its inputs).
RunFiles list_legacy_case_files(const Model& model);

}  // namespace zan
