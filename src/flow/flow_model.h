// Flow model driver: start-up and time loop.
#pragma once

#include "base/arrays.h"
#include "run/model.h"

namespace zan {

// Runs the flow model from its start-up to the end of the simulation period: the start-up, the
// steps while ntime <= nramp or time <= tend, the final Tecplot output and run statistics.
// Called by the entry in run modes 2 and 3.
void run_flow_model(Model& model);

// One time step: ramp, then (again after every time-step reduction) the steering call of a
// coupled run, the step line, boundary values and wind at the current time, wetting and drying
// and the outer iterations, settle_step_flow and the check of the step's physical bounds
// (flow/step_bounds.h); then finish_time_step. A step whose residual grows a hundredfold, or
// whose level or speed leaves the bounds (said on the console), is halved and recomputed; after
// kMaxStepReductions halvings the run stops.
void run_time_step(Model& model);

// Outer iterations of one step (none when maxit < 1). Returns true when the step diverged: the
// largest residual of an iteration exceeds 100 times that of the first.
bool run_outer_iterations(Model& model);

// After the iterations: outflow limited to the water a cell holds, cell velocities, zs := p/grav.
void settle_step_flow(Model& model);

// After settle_step_flow and the bounds: sediment and salinity steps, output, new level becomes
// old, clock advances.
void finish_time_step(Model& model);

}  // namespace zan
