// Sediment and salinity transport entry points called by the flow start-up and the time loop.
#pragma once

#include "run/model.h"

namespace zan {

void init_sediment(Model& model);
void init_salinity(Model& model);
void solve_sediment_step(Model& model);
void solve_salinity_step(Model& model);

}  // namespace zan
