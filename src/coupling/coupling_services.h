// Flow-wave coupling entry points (run mode 3 only).
#pragma once

#include "run/model.h"

namespace zan {

void setup_wave_coupling(Model& model);
void compute_flow_to_wave_weights(Model& model);
void compute_wave_to_flow_weights(Model& model);
void transfer_waves_to_flow(Model& model);
// Writes the flow's currents and levels at the wave nodes into the wave model's current and
// water-level files, and with sediment the rise of the bed at the nodes into the wave grid's
// bed_rise; before every steering wave run but the first.
void transfer_flow_to_waves(Model& model);
// Ramped mean water level of the water-level boundary strings at time t (s); also sets ramp.
void compute_mean_boundary_level(Model& model, float t, float& level);
void run_steering_step(Model& model);
// The wave runs of a coupled run (the start's and every steering run), each reading one record of
// the spectrum file, counted at the start from the clock and the steering interval; 0 when not
// known. Called by the coupled start before the first wave run.
int count_coupled_wave_runs(const Model& model);

}  // namespace zan
