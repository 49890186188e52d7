// Flow model driver: start-up and time loop.
#pragma once

#include "run/model.h"

namespace zan {

// Runs the flow model from its start-up to the end of the simulation period.
void run_flow_model(Model& model);

}  // namespace zan
