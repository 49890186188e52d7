// Physical bounds of a computed flow step: the level and speed a step may give a cell before it
// is taken for a numerical blow-up rather than a flow.
//
// A step whose outer iterations end (converged or at MAX_SOLVER_ITER) is still wrong when it
// gives a cell
//   - a speed |U| above kMaxFroude sqrt(g max(h, kFroudeDepthFloor)), h its depth after the
//     step: a Froude number of 10 (a hydraulic jump, a bore or a run-up tongue stays below 3 or
//     so; the depth floor of 1 m keeps a thin film at a wetting front from counting as fast
//     water: no speed under 31 m/s is refused, and no dam break under 25 m has a front faster
//     than 2 sqrt(g h0) = 31 m/s), or
//   - a water level more than kLevelRiseMargin (20 m) above the highest water in the cell and
//     beside it at the start of the step (and the level a water-level boundary of the cell holds
//     in the step): the water that fills a cell comes from beside it; more comes within a step
//     only from a bore that crosses more than a cell in the step, and a bore or a dam break of
//     20 m is beyond any coast (a 15 m bore into a dry bed at 12 cells a step raises the cells
//     it reaches by 11 to 12 m), as is a run-up of 20 m (the velocity head u^2 / 2g of a flow of
//     20 m/s stopped dead). A level cannot fall further than the bed: the outflow of a cell is
//     limited to the water it holds.
// A checkerboard of growing levels shows first in its troughs, drained near their beds and
// crossed at speeds of a deep flow, which the speed bound takes at its floor depth.
// The time loop then halves the step as it does for a growing residual; a step that still
// leaves the bounds after the last halving stops the run.
#pragma once

#include <string>
#include <vector>

namespace zan {

struct Model;

inline constexpr float kMaxFroude = 10.0f;
inline constexpr float kFroudeDepthFloor = 1.0f;  // m
inline constexpr float kLevelRiseMargin = 20.0f;  // m

enum class StepBound { none, speed, level_rise };

// The cell that leaves the bounds furthest (by the ratio of its value to its bound), or
// bound == none. value is the speed (m/s) or the rise (m) above the highest water at and beside
// the cell, limit the bound in the same unit, depth the cell's depth after the step (speed) or
// the level of that highest water (m, rise).
struct StepBreach {
    StepBound bound = StepBound::none;
    int cell = 0;
    float value = 0.0f;
    float limit = 0.0f;
    float depth = 0.0f;
};

// Reads p, p_old, u, v, wetflag of the cells, zb, grav, the neighbours and the water-level
// boundary entries. Both bounds are taken over the active cells wet at the start of the step (a
// dry cell's level follows its neighbours' and holds no water), a level below the bed counting as
// the bed. Called by the time loop once the step's cell velocities and levels are set.
StepBreach find_step_breach(const Model& model);

// What the breach is, a text to stand inside a line of the console and the run log: "the speed
// of cell 12 is 2141.3 m/s, a Froude number of ..." or "the water level of cell 12 rises by ...".
std::string describe_step_breach(const StepBreach& breach);

// The stop after the last halving of a step that still leaves the bounds: the step, the breach,
// the cell's place and state, on the console and in the run log; exit status 1.
[[noreturn]] void stop_on_step_breach(const Model& model, const StepBreach& breach, int reductions);

}  // namespace zan
