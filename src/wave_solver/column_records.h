// The records one column solve reads and writes, gathered by reference so that a column can be
// solved, tested and benchmarked on its own records, without a whole Model. The march builds it
// from the model (column_records); a test builds it from records it owns.
#pragma once

#include "run/model.h"

namespace zan {

struct WaveColumnRecords {
    const WaveOptions& options;
    const WaveGrid& grid;                   // working depth, corner depths, currents, widths
    const WaveCase& wave_case;              // wind, input height, peak, switches, constants
    const WaveInputSpectrum& input;         // nd and the record's spectrum (boundary column)
    const WaveSpectralBins& bins;           // frequencies, directions, solved window
    const WaveReflectionLists& reflection;  // forward reflection list of the case
    const WaveResults& results;             // periods and heights of the columns solved so far
    const WaveSolverLimits& limits;         // iteration limits of the column solvers
    WaveColumnState& column;                // spectrum, action, kinematics of the column
    WaveBoundaryRows& rows;                 // per-row heights, directions, boundary values
    WaveSolverFields& fields;               // cell codes, forward heights
    ColumnSystem& system;                   // the strip system and the solvers' scratch
};

inline WaveColumnRecords column_records(Model& m) {
    return {m.wave_options, m.wave_grid,       m.wave_case,          m.wave_input,
            m.wave_bins,    m.wave_reflection, m.wave_results,       m.wave_limits,
            m.wave_column,  m.wave_rows,       m.wave_solver_fields, m.column_system};
}

}  // namespace zan
