// FlowClock: the flow model's clock and outer-iteration control (single precision reals).
// The card reader fills the settings, the start-up sets the start time, the time loop advances it.
#pragma once

namespace zan {

struct FlowClock {
    float time = 0;     // s, model time at the end of the step being computed
    float dtime = 0;    // s, time step of the current step
    float stime = 0;    // s, start time
    int ntime = 0;      // step counter: 1 for the first step
    int ntimet = 0;     // number of steps of the run
    int nramp = 0;      // ramp length in steps
    float ramp = 0;     // min(1, (ntime+1)/(nramp+1))
    float dtime0 = 0;   // s, time step of the settings, saved when the loop starts
    float tresume = 0;  // s, time up to which a reduced step stays in force
    float tend = 0;     // s, end time
    int iter = 0;       // outer-iteration counter of the current step
    int maxit = 0;      // largest number of outer iterations per step
    int nprint = 0;     // step line every nprint steps
    int nresprint = 0;  // residual line every nresprint outer iterations
    float resref = 0;   // reference residual of the current step
};

}  // namespace zan
