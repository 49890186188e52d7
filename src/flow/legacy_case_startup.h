// Input of the legacy case mode, in place of the card file and the XMDF inputs.
#pragma once

#include <istream>

namespace zan {

struct Model;

// Tecplot output on; the card defaults; the case name from `in`; the cell counts; the cell
// arrays; the parameter file; the grid and boundary-list files; the connectivity; the river and
// water-level series. Called by initialise_flow_model when card_mode is false.
void read_legacy_case_input(Model& model, std::istream& in);

}  // namespace zan
