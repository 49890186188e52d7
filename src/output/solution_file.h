// Solution file <case>_sol.h5: the XMDF datasets of the flow results, one time step appended
// per output time, one value per grid-file cell (-999 for an inactive cell and, unless every
// cell is written, for a dry one).
#pragma once

#include <string>

#include "kit/xmdf.h"
#include "output/output_schedule.h"
#include "run/model.h"

namespace zan {

enum class DatasetKind { scalar = 1, vector = 2 };

// The group under which the datasets lie: simulation_label without trailing blanks
// ("Simulation" when blank).
std::string output_label(const Model& model);

// Appends one step at time t_h (hours; for the debug datasets an iteration count) to the dataset
// label/name of sol_file, creating the file and the dataset on first use. values points at the
// value of flow cell 1 of a per-cell array (NCELLSD values). With all_cells false, dry cells
// (wetflag /= 1) are written as -999 too. Stops the run when the file, the dataset, one of its
// attributes or the step cannot be written. Callers: write_global_output, write_debug_output,
// write_final_statistics.
void write_scalar_output_step(Model& model, double t_h, const std::string& label,
                              const std::string& name, bool all_cells, const float* values);
// The same for a vector dataset with the x and y component arrays.
void write_vector_output_step(Model& model, double t_h, const std::string& label,
                              const std::string& name, bool all_cells, const float* x,
                              const float* y);

// The wave-height vector H (cos a, sin a) of the active cells, a the wave direction in the flow
// frame (degrees), and the radiation-stress magnitude of every cell (active and ghost), into
// per-cell arrays of NCELLSD. Callers: write_global_output, write_debug_output.
void form_wave_height_vector(const Model& model, Array1<float>& x, Array1<float>& y);
void form_radiation_stress_magnitude(const Model& model, Array1<float>& mag);

// Opens the dataset group at path in the open file, or creates it with its attributes (reference
// time start_julian, null value, location, local-coordinates flag). Stops the run on a failure.
void open_or_create_output_dataset(const Model& model, XmdfId file_id, const std::string& path,
                                   DatasetKind kind, XmdfId& dataset_id);

}  // namespace zan
