// Legacy parameter file (.flp): one record per line, the values first and a comment after them.
//
//   1 start flag        5 dtime (s)      9 relax u, v, p      13 fcoriolis (1/s)
//   2 turbulence model  6 stime (s)     10 solver             14 drying depth (m)
//   3 its coefficient   7 ntimet        11 scheme             15 wind switch 0/1
//     (models 1 to 4)   8 nramp         12 densit, viscos,    16 wave-breaking viscosity
//   4 maxit                                grav, elog, cappa      coefficient (coupled runs)
//
// The values go over the card defaults into the fields that the cards fill in card mode. Counts and
// times are checked so that every run the file describes ends: at least one outer iteration per
// step, step counts the clock can count, and a start time from which the clock advances exactly.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/free_format.h"
#include "run/card_file.h"
#include "run/input_ranges.h"
#include "run/legacy_case_input.h"
#include "run/legacy_case_reader.h"
#include "run/model.h"

namespace zan {

namespace {

std::string line_no(int k) {
    return "line " + free_int(k) + " of the parameter file";
}

// Most outer iterations of one step.
constexpr int kMaxOuterIterations = 10000;
// Most steps of a run (and of its ramp): up to 2^23 steps the single-precision clock, started at
// 0, still advances by more than half a step at each step, and the step counter cannot overflow.
constexpr int kMaxSteps = 8388608;

std::string range_text(const SettingRange& range, const char* unit) {
    return "is outside " + free_real(range.lo) + " to " + free_real(range.hi) + unit;
}

// Stops naming the value and the line just read when the value lies outside the range.
void check_setting(const FreeReader& r, const std::string& what, float value,
                   const SettingRange& range, const char* unit = "") {
    if (!in_range(range, value))
        stop_on_case_value(r, what, free_real(value), range_text(range, unit));
}

void check_step_count(const FreeReader& r, const std::string& what, int n) {
    if (n < 0 || n > kMaxSteps) {
        stop_on_case_value(r, what, free_int(n), "is outside 0 to " + free_int(kMaxSteps));
    }
}

// The clock is single precision and advances by time := time + dtime. From the start time 0 it
// runs as in a card run. From any other start time every step time stime + n dtime of the run
// (n up to the larger of the step count and the ramp) must be a single-precision number, so that
// every step advances the clock by exactly dtime: a start at a large time stamp would otherwise
// round every step (1e8 s gives steps of 56 or 64 s for 60 s) or freeze the clock so that the run
// never ends. That holds when stime and dtime are whole multiples of the spacing of
// single-precision numbers at the largest time of the run.
void check_clock_advances(const FreeReader& r, int stime_line, const FlowClock& c) {
    const double steps = static_cast<double>(std::max(c.ntimet, c.nramp));
    const double start = c.stime;
    const double step = c.dtime;
    const double end = start + steps * step;
    const double largest = std::max(std::fabs(start), std::fabs(end));
    const std::string rule_end =
        " s at every step up to the end time " + free_real(static_cast<float>(end)) + " s";
    if (!(largest < static_cast<double>(std::numeric_limits<float>::max()))) {
        stop_on_case_value_at(r, stime_line, "The start time", free_real(c.stime),
                              "and the time step " + free_real(c.dtime) +
                                  " s give an end time beyond the clock's range");
    }
    if (c.stime == 0.0f) return;
    int exponent = 0;
    std::frexp(largest, &exponent);  // largest in [2^(exponent-1), 2^exponent)
    const double spacing = std::ldexp(1.0, exponent - 24);
    if (std::fmod(start, spacing) != 0.0 || std::fmod(step, spacing) != 0.0) {
        stop_on_case_value_at(
            r, stime_line, "The start time", free_real(c.stime),
            "s does not let the clock advance by exactly " + free_real(c.dtime) + rule_end);
    }
}

}  // namespace

void read_flp_file(Model& model) {
    RunSettings& s = model.settings;
    FlowClock& c = model.clock;
    LinearSystem& sys = model.sys;
    FreeReader r;
    open_case_file(r, s.flp_file);

    int mstar = 0;
    read_case_record(r, mstar, "the start flag (" + line_no(1) + ")");
    if (mstar == 0) s.mstar = false;
    if (mstar == 1) s.mstar = true;
    s.simplec = 1.0f;

    int turbul = 0;
    read_case_record(r, turbul, "the turbulence model (" + line_no(2) + ")");
    if (turbul < 0 || turbul > 5) {
        stop_on_case_value(r, "The turbulence model", free_int(turbul), "is outside 0 to 5");
    }
    s.turbul = static_cast<TurbulenceModel>(turbul);
    switch (s.turbul) {
        case TurbulenceModel::falconer:
        case TurbulenceModel::parabolic:
            read_case_record(r, s.cvisbot, "the turbulence-model coefficient (" + line_no(3) + ")");
            check_setting(r, "The turbulence-model coefficient", s.cvisbot,
                          kTurbulenceCoefficientRange);
            break;
        case TurbulenceModel::subgrid_wu:
        case TurbulenceModel::mixing_length:
            read_case_record(r, s.eddy_viscosity_horiz,
                             "the turbulence-model coefficient (" + line_no(3) + ")");
            check_setting(r, "The turbulence-model coefficient", s.eddy_viscosity_horiz,
                          kTurbulenceCoefficientRange);
            s.cvisbot = 0.0667f;
            break;
        case TurbulenceModel::constant:
        case TurbulenceModel::subgrid:
            break;
    }
    s.tiny = 1.0e-20f;

    read_case_record(r, c.maxit, "the maximum number of iterations");
    // No outer iteration would solve nothing and leave still water whatever drives it; a count
    // beyond any use would let a step that does not converge run on without end.
    if (c.maxit < 1 || c.maxit > kMaxOuterIterations) {
        stop_on_case_value(r, "The maximum number of iterations", free_int(c.maxit),
                           "is outside 1 to " + free_int(kMaxOuterIterations));
    }
    c.nprint = 1;
    c.nresprint = 20;
    read_case_record(r, c.dtime, "the time step");
    if (!(c.dtime > 0.0f)) {
        stop_on_case_value(r, "The time step", free_real(c.dtime), "is not above 0 s");
    }
    check_setting(r, "The time step", c.dtime, kTimeStepRange, " s");
    read_case_record(r, c.stime, "the start time");
    const int stime_line = r.line;
    read_case_record(r, c.ntimet, "the number of time steps");
    check_step_count(r, "The number of time steps", c.ntimet);
    read_case_record(r, c.nramp, "the ramp length");
    check_step_count(r, "The ramp length", c.nramp);
    check_clock_advances(r, stime_line, c);
    sys.relax[1] = 1.0f;
    sys.relax[10] = 0.6f;
    const std::string relax = "the relaxation factors";
    read_case_record(r, sys.relax[2], relax);
    read_case_real(r, sys.relax[3], relax);
    read_case_real(r, sys.relax[8], relax);
    // Under-relaxation factors: 0 would freeze the solution, above 1 it would be driven apart.
    check_setting(r, "The relaxation factor of u", sys.relax[2], kRelaxationRange);
    check_setting(r, "The relaxation factor of v", sys.relax[3], kRelaxationRange);
    check_setting(r, "The relaxation factor of the water-level correction", sys.relax[8],
                  kRelaxationRange);

    int nsolv = 0;
    read_case_record(r, nsolv, "the solver");
    if (nsolv < 1 || nsolv > 4) {
        stop_on_case_value(r, "The solver", free_int(nsolv), "is outside 1 to 4");
    }
    sys.nsolv = static_cast<MatrixSolver>(nsolv);
    set_inner_sweeps(sys);
    int ndsch = 0;
    read_case_record(r, ndsch, "the convection scheme");
    if (ndsch < 1 || ndsch > 3) {
        stop_on_case_value(r, "The convection scheme", free_int(ndsch), "is outside 1 to 3");
    }
    sys.ndsch = static_cast<AdvectionScheme>(ndsch);

    const std::string consts = "the physical constants";
    read_case_record(r, s.densit, consts);
    read_case_real(r, s.viscos, consts);
    read_case_real(r, s.grav, consts);
    read_case_real(r, s.elog, consts);
    read_case_real(r, s.cappa, consts);
    if (!(s.densit > 0.0f)) {
        stop_on_case_value(r, "The water density", free_real(s.densit), "is not above 0");
    }
    if (!(s.grav > 0.0f)) stop_on_case_value(r, "The gravity", free_real(s.grav), "is not above 0");
    check_setting(r, "The water density", s.densit, kWaterDensityRange, " kg/m3");
    check_setting(r, "The eddy viscosity", s.viscos, kEddyViscosityRange, " m2/s");
    check_setting(r, "The gravity", s.grav, kGravityRange, " m/s2");
    check_setting(r, "The log-law constant E", s.elog, kLogLawRange);
    check_setting(r, "The von Karman constant", s.cappa, kLogLawRange);
    model.flow.vis.fill(s.viscos);

    read_case_record(r, s.fcoriolis, "the Coriolis parameter");
    check_setting(r, "The Coriolis parameter", s.fcoriolis, kCoriolisRange, " 1/s");
    s.eps = 1.0e-15f;
    read_case_record(r, s.hmin, "the minimum depth");
    if (!(s.hmin > 0.0f)) {
        stop_on_case_value(r, "The minimum depth", free_real(s.hmin), "is not above 0 m");
    }
    int wind = 0;
    read_case_record(r, wind, "the wind switch");
    if (wind != 0 && wind != 1) {
        stop_on_case_lines(
            r, {free_line("Wind control number only 0 or 1 allowed"), free_line("Check file *.fwp"),
                free_line("ERROR: The wind switch ", wind, " is not 0 or 1")});
    }
    s.mwindefct = wind == 1;
    if (model.run.run_mode == RunMode::coupled) {
        read_case_record(r, s.eddy_viscosity_wave, "the wave-breaking viscosity coefficient");
        check_setting(r, "The wave-breaking viscosity coefficient", s.eddy_viscosity_wave,
                      kTurbulenceCoefficientRange);
    }
    close_free_reader(r);
    s.pi = 3.14159f;
}

}  // namespace zan
