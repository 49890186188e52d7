// The legacy case mode's set-up: the case files replace the card file, the grid files and the
// parameter file. Its only output is the Tecplot pair in RESULT/, so Tecplot output is always on;
// nothing else of the card mode's output, sediment or salinity is set up.
#include "flow/legacy_case_startup.h"

#include "flow/legacy_boundary_values.h"
#include "run/card_file.h"
#include "run/cell_connectivity.h"
#include "run/legacy_case_input.h"
#include "run/model.h"

namespace zan {

void read_legacy_case_input(Model& model, std::istream& in) {
    set_card_defaults(model);  // what the parameter file does not set keeps the card default
    model.settings.global_tecplot_files = true;
    ask_case_name(model, in);
    read_cell_counts(model);
    allocate_cell_arrays(model.grid, model.flow, model.sys, model.wave_cells);
    read_flp_file(model);
    read_geo_and_bnd_files(model);
    build_cell_connectivity(model);
    read_river_and_wse_files(model);
}

}  // namespace zan
