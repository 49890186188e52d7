// Records of the flow output that live for the whole run: the run statistics accumulators, the
// open Tecplot history file, and the output's work arrays with the time of the last step that
// the global output saw.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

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

// One block of the Tecplot files as last formatted: the bit patterns of the values it was laid
// out from and its records (kValuesPerLine values each), so that the next snapshot or history
// zone copies every record whose values have not changed instead of formatting it again. The
// text depends on nothing but those bits, so a copied record is the record a fresh layout gives.
struct TecplotBlockText {
    int ncells = 0;              // values the block holds (NCELLSD); 0 until first laid out
    Array1<std::uint32_t> bits;  // (ncells) each value's bit pattern
    std::string text;            // the block's records, one after the other
    Array1<int> record_end;      // end of each record in text
};

// The blocks of the Tecplot files in their order (x, y, u, v, uv, h, zs, zb, taub, vis, idry,
// sal, then the seven wave fields), shared by the snapshot and the history, with the buffers a
// new layout is built in (swapped with a block's own once done, so nothing is allocated after
// the first calls).
inline constexpr int kTecplotBlocks = 19;
struct TecplotText {
    std::array<TecplotBlockText, kTecplotBlocks> blocks;
    std::string fresh;
    Array1<int> fresh_end;
};

// Work arrays of the solution-file writers, sized once on first use, and the model time (s) of
// the last call of write_global_output: the time of the last computed step, which the end-of-run
// output (final history zone, statistics) carries.
struct OutputWork {
    Array1<float> file_values;  // values on the grid-file cells (two per cell for vectors)
    Array1<float> cell_x;       // per-cell derived fields (NCELLSD)
    Array1<float> cell_y;
    Array1<int> wet;  // per cell (NCELLSD): the wet flag at output, for the Tecplot idry block
    bool has_step_time = false;
    float last_step_time = 0;  // s
    TecplotText tecplot;       // the Tecplot blocks as last written
    std::string text;          // one step of a SUPER dataset while it is laid out
};

}  // namespace zan
