// Records of the flow output that live for the whole run: the run statistics accumulators, the
// open Tecplot history file, and the output's work arrays with the time of the last step that
// the global output saw.
#pragma once

#include <fstream>

#include "base/arrays.h"

namespace zan {

// Per-cell statistics over the window of GLOBAL_STATISTICS (arrays of NCELLSD, only the active
// cells updated). Velocities in m/s, levels in m, wet time in hours, transport rates in m2/s.
struct GlobalStatistics {
    int stat_samples = 0;                      // samples taken
    Array1<float> stat_uvmag_max;              // largest current speed
    Array1<float> stat_wse_max;                // largest water level (from the first sample on)
    Array1<float> stat_u_peak, stat_v_peak;    // velocity component of largest magnitude, signed
    Array1<float> stat_u_sum, stat_v_sum;      // sums of the velocity components
    Array1<float> stat_wet_hours;              // stat_interval per sample at which the cell is wet
    Array1<float> stat_qx_peak, stat_qy_peak;  // transport component of largest magnitude
    Array1<float> stat_qx_pos, stat_qy_pos;    // sums of the positive values
    Array1<float> stat_qx_neg, stat_qy_neg;    // sums of the other values
    Array1<float> stat_qx_net, stat_qy_net;    // sums
    Array1<float> stat_qx_gross, stat_qy_gross;  // sums of the magnitudes
};

// The Tecplot history file, opened (replacing an old one) before its first zone and kept open to
// the end of the run; every zone is flushed as it is written.
struct TecplotHistory {
    std::ofstream his;
    bool opened = false;
};

// Work arrays of the solution-file writers, sized once on first use, and the model time (s) of
// the last call of write_global_output: the time of the last computed step, which the end-of-run
// output (final history zone, statistics) carries.
struct OutputWork {
    Array1<float> file_values;  // values on the grid-file cells (two per cell for vectors)
    Array1<float> cell_x;       // per-cell derived fields (NCELLSD)
    Array1<float> cell_y;
    bool has_step_time = false;
    float last_step_time = 0;  // s
};

}  // namespace zan
