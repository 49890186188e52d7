// The legacy case files written from a card-mode run (ASCII_INPUT_FILES).
#pragma once

namespace zan {

struct Model;

// Writes the grid, boundary, parameter, river and water-level case files of the model.
void write_legacy_case_files(Model& model);

}  // namespace zan
