// Flow model start-up: from nothing to the state at the start time.
#pragma once

namespace zan {

struct Model;

// Reads the input (card file, grid, boundary strings and lists, connectivity, boundary series,
// sediment and output set-up in card mode), then prepares the common state (prepare_flow_state).
// The legacy case mode (no card file) is not in this build: it stops with a message.
// Called once by run_flow_model, before the first time step.
void initialise_flow_model(Model& model);

// The common part of the start-up once the grid and boundaries exist: wet flags of the initial
// level, solver storage, wallfric := 0.0002 on every face slot, relax(3) := relax(2), resid := 0,
// time := stime, wind and wave stresses 0, the cold start, salinity, the first wave run and
// coupling set-up of a coupled run, eddy viscosity and face fluxes, wetflag_old, the initial
// output. Called by initialise_flow_model.
void prepare_flow_state(Model& model);

// Still water at the initial level, every cell 1..NCELLSD: time := stime; u, v, pp := 0;
// p_old := p; u_old, v_old := 0; h_old := h. Called once by the start-up.
void cold_start_flow(Model& model);

}  // namespace zan
