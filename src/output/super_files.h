// SUPER text datasets: plain-text scatter-point datasets of the flow results, one per quantity.
// Each dataset has a ".sup" file naming a ".xy" scatter set (the active cell centres in world
// coordinates) and a ".dat" file to which every output step is appended as a block of values of
// the active cells, the file always ending with "ENDDS".
#pragma once

#include <string>

#include "base/arrays.h"
#include "run/model.h"

namespace zan {

// "<case>_<name><ext>", the case name and dataset name kept whole.
std::string super_file_name(const Model& model, const std::string& name, const std::string& ext);

// The ".sup" file of dataset name (created or replaced).
void write_super_sup_file(const Model& model, const std::string& name);
// The ".xy" file: the active cells from NCELLS down to 1 with their world coordinates (m).
void write_super_xy_file(const Model& model, int object_id, const std::string& name);
// Header of a scalar or vector dataset, appended to its ".dat" file.
void write_super_scalar_header(const Model& model, int object_id, const std::string& name);
void write_super_vector_header(const Model& model, int object_id, const std::string& name);

// One time step (t_h = clock.time / 3600, hours) of the active cells' values, appended to the
// ".dat" file in place of its closing "ENDDS". Stops the run when the file has gone.
// Called by write_global_output and append_super_flow_steps.
void append_super_scalar_step(Model& model, const Array1<float>& values, const std::string& name);
void append_super_vector_step(Model& model, const Array1<float>& x, const Array1<float>& y,
                              const std::string& name);

}  // namespace zan
