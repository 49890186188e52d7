// Clock, console lines and the two time levels of the flow time loop.
//
// A step that diverges (largest residual above 100 times that of its first outer iteration) is
// recomputed with half the time step: during the ramp over the first half of its interval (the
// next step covers the second half), after the ramp over the whole interval with the halved step
// in the time-derivative terms. tresume remembers the end of the failed step; the full step
// returns once the model time has reached it.
#include "flow/time_loop.h"

#include <algorithm>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "base/interrupt.h"
#include "base/stop.h"
#include "flow/eddy_viscosity.h"
#include "flow/face_fluxes.h"
#include "flow/wet_dry.h"
#include "output/output_services.h"
#include "run/model.h"

namespace zan {

float planned_end_time(const FlowClock& c) {
    return static_cast<float>(std::max(c.ntimet, c.nramp)) * c.dtime + c.stime;
}

void begin_time_loop(FlowClock& c) {
    c.dtime0 = c.dtime;
    c.tresume = c.stime;
    c.ntime = 1;
    c.time = c.stime + c.dtime;
    c.tend = planned_end_time(c);
}

bool time_loop_continues(const FlowClock& c) {
    return c.ntime <= c.nramp || c.time <= c.tend;
}

void set_step_ramp(FlowClock& c) {
    c.ramp = std::min(1.0f, static_cast<float>(c.ntime + 1) / static_cast<float>(c.nramp + 1));
}

void advance_clock(FlowClock& c) {
    c.ntime = c.ntime + 1;
    if (c.time >= c.tresume) c.dtime = c.dtime0;
    c.time = c.time + c.dtime;
}

void stop_if_interrupted(const FlowClock& c) {
    const int signal_number = caught_interrupt();
    if (signal_number == 0) return;
    // advance_clock has moved the clock to the next step: the one finished is ntime - 1, and it
    // ended one step length before the time of the next.
    const int steps = std::max(c.ntimet, c.nramp);
    const float hours = (c.time - c.dtime) / 3600.0f;
    stop_interrupted_run(signal_number,
                         free_line("after time step ", c.ntime - 1, " of ", steps,
                                   ", at model time ", hours, " hours"),
                         "The outputs hold the steps up to it");
}

std::string step_line(const FlowClock& c) {
    return " ntime=" + fmt_i(c.ntime, 5) + "  dt=" + fmt_es(c.dtime, 12, 5) +
           ", time=" + fmt_es(c.time, 12, 5);
}

void write_residual_lines(Model& model) {
    const FlowClock& c = model.clock;
    const auto& r = model.sys.resid;
    if (c.iter == 2) write_console(free_line(c.iter - 1, r[1], r[2], r[3]));
    if (c.nresprint > 0 && c.iter % c.nresprint == 0) {
        write_console(free_line(c.iter, r[1], r[2], r[3]));
    }
}

void reduce_time_step(Model& model, int& nreductions) {
    FlowClock& c = model.clock;
    if (nreductions >= kMaxStepReductions) {
        stop_program({free_line("ERROR: Step ", c.ntime, " still diverges after ",
                                kMaxStepReductions, " reductions of the time step"),
                      free_line("time = ", c.time, " s, time step = ", c.dtime, " s")},
                     StopLog::console_and_log, StopWait::no_wait);
    }
    ++nreductions;
    write_console(free_line("Time Step Reduced, Recalculate"));
    if (model.settings.debug_mode) write_debug_output(model);
    c.tresume = std::max(c.tresume, c.time);
    const float told = std::max(c.stime, c.time - c.dtime);
    c.dtime = c.dtime / 2.0f;
    c.time = c.ntime > c.nramp ? told + 2.0f * c.dtime : told + c.dtime;
    restore_old_level(model);
}

namespace {

void copy_sediment(Array1<float>& zb_dst, const Array1<float>& zb_src, Array2<float>& ctk_dst,
                   const Array2<float>& ctk_src, Array3<float>& pbk_dst,
                   const Array3<float>& pbk_src, Array2<float>& dlay_dst,
                   const Array2<float>& dlay_src, Array1<double>& change_dst,
                   const Array1<double>& change_src) {
    copy_cells(zb_dst, zb_src);
    copy_cells(change_dst, change_src);
    if (ctk_dst.size() == ctk_src.size()) {
        std::copy(ctk_src.data(), ctk_src.data() + ctk_src.size(), ctk_dst.data());
    }
    if (dlay_dst.size() == dlay_src.size()) {
        std::copy(dlay_src.data(), dlay_src.data() + dlay_src.size(), dlay_dst.data());
    }
    if (pbk_dst.size() == pbk_src.size()) {
        std::copy(pbk_src.data(), pbk_src.data() + pbk_src.size(), pbk_dst.data());
    }
}

// The bed rests of the classes (empty with one class).
void copy_class_rests(Array2<float>& dst, const Array2<float>& src) {
    if (dst.size() == src.size()) std::copy(src.data(), src.data() + src.size(), dst.data());
}

}  // namespace

void copy_new_to_old_level(Model& model) {
    FlowState& f = model.flow;
    record_held_water(model);
    copy_cells(f.h_old, f.h);
    f.pp.fill(0.0f);
    copy_cells(f.p_old, f.p);
    copy_cells(f.v_old, f.v);
    copy_cells(f.u_old, f.u);
    if (model.settings.calc_sediment) {
        SedimentState& s = model.sed;
        copy_sediment(s.zb1, model.grid.zb, s.Ctk1, s.Ctk, s.pbk1, s.pbk, s.dlay1, s.dlay,
                      s.bed_change1, s.bed_change);
        copy_class_rests(s.bed_rest1, s.bed_rest);
    }
    if (model.settings.calc_salinity) copy_cells(model.salinity.sal1, model.salinity.sal);
    copy_cells(f.wetflag_old, f.wetflag);
}

void restore_old_level(Model& model) {
    FlowState& f = model.flow;
    copy_cells(f.h, f.h_old);
    f.pp.fill(0.0f);
    copy_cells(f.p, f.p_old);
    copy_cells(f.u, f.u_old);
    copy_cells(f.v, f.v_old);
    if (model.settings.calc_sediment) {
        SedimentState& s = model.sed;
        copy_sediment(model.grid.zb, s.zb1, s.Ctk, s.Ctk1, s.pbk, s.pbk1, s.dlay, s.dlay1,
                      s.bed_change, s.bed_change1);
        copy_class_rests(s.bed_rest, s.bed_rest1);
    }
    if (model.settings.calc_salinity) copy_cells(model.salinity.sal, model.salinity.sal1);
    update_wet_dry(model);
    compute_face_fluxes(model);
    compute_eddy_viscosity(model);
}

}  // namespace zan
