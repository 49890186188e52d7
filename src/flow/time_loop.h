// The flow time loop's clock handling: ramp, console lines, time-step reduction and the two
// time levels of the flow, sediment and salinity state.
#pragma once

#include <algorithm>
#include <string>

#include "base/arrays.h"

namespace zan {

struct Model;
struct FlowClock;

// Copies src into dst over the cells both arrays hold (a field that exists only in some runs may
// be empty). Used for the time levels and the start-up copies.
template <typename T>
void copy_cells(Array1<T>& dst, const Array1<T>& src) {
    const int n = std::min(dst.size(), src.size());
    std::copy(src.data(), src.data() + n, dst.data());
}

// Most successive halvings of one step; a step that still diverges after them stops the run.
inline constexpr int kMaxStepReductions = 10;

// The end time of the run as the cards set it, s: max(ntimet, nramp) * dtime + stime. The set-up
// uses it before the loop fixes tend.
float planned_end_time(const FlowClock& clock);

// dtime0 := dtime, tresume := stime, ntime := 1, time := stime + dtime,
// tend := max(ntimet, nramp) * dtime0 + stime. Called once by run_flow_model after the start-up.
void begin_time_loop(FlowClock& clock);
// True while the loop has a step to do: ntime <= nramp or time <= tend.
bool time_loop_continues(const FlowClock& clock);
// ramp := min(1, (ntime + 1)/(nramp + 1)). Called at the top of every step (not on a recompute).
void set_step_ramp(FlowClock& clock);
// End of a step: ntime + 1; dtime back to dtime0 once time has reached tresume; time + dtime.
void advance_clock(FlowClock& clock);

// A run interrupted by SIGINT or SIGTERM (noted by the handler of base/interrupt) ends here,
// after the step just finished, with the line (console and run log)
//   " Run interrupted by <SIGINT|SIGTERM> after time step <n> of <steps>, at model time <t> hours"
// and the exit status 128 + the signal's number; its outputs hold every step up to it. Nothing
// happens while no signal came. Called by run_flow_model after every step.
void stop_if_interrupted(const FlowClock& clock);

// The console line of a step: " ntime=" I5 "  dt=" 1PE12.5 ", time=" 1PE12.5.
std::string step_line(const FlowClock& clock);
// Residual lines of the current outer iteration (console only): at iter 2 the line of iteration
// 1, and at every multiple of nresprint the line of iter, each with resid(1..3) in free format.
void write_residual_lines(Model& model);

// Halves the time step of a diverging step and restores the old level: the step is recomputed
// over half its interval during the ramp, over its whole interval with the halved dtime after
// it. nreductions counts the halvings of the current step; when it has reached
// kMaxStepReductions the run stops with the step number, time and step length (console and run
// log). Writes tresume, dtime, time and the state restored by restore_old_level.
void reduce_time_step(Model& model, int& nreductions);

// New time level becomes the old one: h_old, p_old, u_old, v_old, wetflag_old := the current
// values, pp := 0; with sediment zb1, Ctk1, pbk1 and with salinity sal1 as well. Every cell
// 1..NCELLSD. Called at the end of every step.
void copy_new_to_old_level(Model& model);
// Back to the old level after a failed step: h, p, u, v (and zb, Ctk, pbk, sal) := their copies,
// pp := 0; then the wet flags, face fluxes and eddy viscosity of the restored level.
void restore_old_level(Model& model);

}  // namespace zan
