// Model: every shared record of one run, created by the entry and passed by reference.
// A test builds a fresh Model per case; two models in one process do not interfere.
#pragma once

#include <string>
#include <vector>

#include "coupling/coupling_maps.h"
#include "coupling/wave_fields.h"
#include "flow/boundary_lists.h"
#include "flow/boundary_strings.h"
#include "flow/boundary_values.h"
#include "flow/flow_clock.h"
#include "flow/linear_system.h"
#include "flow/solver_workspace.h"
#include "flow/wet_dry.h"
#include "flow/wind.h"
#include "output/output_records.h"
#include "output/output_settings.h"
#include "run/cell_grid.h"
#include "run/run_control.h"
#include "run/run_log.h"
#include "run/run_settings.h"
#include "run/xmdf_grid.h"
#include "transport/salinity_state.h"
#include "transport/sediment_state.h"
#include "transport/transport_settings.h"
#include "wave/wave_case.h"
#include "wave/wave_file_names.h"
#include "wave/wave_files.h"
#include "wave/wave_grid.h"
#include "wave/wave_options.h"
#include "wave/wave_results.h"
#include "wave/wave_spectrum.h"
#include "wave/wave_structures.h"
#include "wave/wave_warnings.h"
#include "wave_solver/wave_solver_records.h"

namespace zan {

struct Model {
    std::vector<std::string> args;  // command-line arguments after the program name
    RunControl run;
    RunLog log;
    RunSettings settings;
    CellGrid grid;
    FlowState flow;
    FlowClock clock;
    LinearSystem sys;
    SolverWorkspace solver;  // diagonal, sparse matrix, factor and Krylov vectors
    WaveFieldsOnCells wave_cells;
    CouplingMaps coupling;  // flow cells and wave nodes in one frame, with their weights
    WindForcing wind;
    BoundaryStrings bnd_strings;
    TimeSeriesLists time_series_lists;  // TIME_SERIES_1..4 as entries 1..4
    OutputGroups output_groups;         // groups 1..8
    ObsTimeSeries obs_series;
    SedimentSettings sed_settings;
    SalinitySettings sal_settings;
    SteeringState steering;
    SedimentState sed;
    HardBottom hard_bottom;
    SalinityState salinity;
    GlobalStatistics stats;
    TecplotHistory tecplot;
    OutputWork output_work;
    BoundaryLists bnd_lists;
    BoundarySeries bnd_series;
    WaveCase wave_case;
    // Wave model (wave-only and coupled runs); large fields sized by allocate_wave_arrays.
    WaveOptions wave_options;
    WaveGrid wave_grid;
    WaveInputSpectrum wave_input;
    WaveSpectralBins wave_bins;
    WaveStructures wave_structures;
    WaveReflectionLists wave_reflection;
    WaveStations wave_stations;
    WaveResults wave_results;
    WaveFileNames wave_names;
    WaveFiles wave_files;        // files open between the set-up, the cases and the coupled calls
    WaveWarnings wave_warnings;  // the once-a-run warnings already given
    // Wave solver.
    WaveColumnState wave_column;
    WaveBoundaryRows wave_rows;
    WaveSolverFields wave_solver_fields;
    WaveSolverLimits wave_limits;
    ColumnSystem column_system;
    XmdfGridData xmdf_grid;    // working arrays between read_xmdf_grid and build_regular_grid
    DryCellSearch dry_search;  // work storage of the distance to the nearest dry cell
    RiverChannelWork river_channels;  // work storage of the narrow-strip rule at rivers
};

}  // namespace zan
