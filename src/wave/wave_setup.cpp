// The wave model's one-time set-up.
#include "wave/wave_setup.h"

#include "base/console.h"
#include "run/run_file_clashes.h"
#include "wave/depth_file.h"
#include "wave/field_files.h"
#include "wave/options_file.h"
#include "wave/sim_file.h"
#include "wave/spectrum_file.h"
#include "wave/structure_file.h"
#include "wave/water_level_file.h"
#include "wave/wave_input.h"
#include "wave/wave_outputs.h"
#include "wave_solver/wave_solver_records.h"

namespace zan {

// Runs the wave model's one-time set-up in a fixed order: it reads the sim file, opens the
// options, spectrum and depth inputs, and reads options, depth, water level, cell sizes,
// structures and stations. It then opens every output file in use and writes its header. The
// headers are committed once at the end, and the case counters start at zero.
void set_up_wave_model(Model& m, RunMode run_mode) {
    WaveFiles& f = m.wave_files;
    m.wave_reflection.refl_coef_fwd.fill(0.5f);
    m.wave_reflection.refl_coef_bwd.fill(0.3f);
    write_console({" ZAN spectral wave model, version 1.0", std::string(40, '*'), " "});

    read_sim_file(m, get_sim_file_name(m.run));
    // Checked straight after the sim file gives the names, before any file is opened.
    refuse_outputs_over_inputs(m, run_mode, m.wave_names);
    const WaveFileNames& names = m.wave_names;
    open_wave_input_or_stop(f.options, names, &WaveFileNames::opts_file, "options");
    open_wave_input_or_stop(f.spectrum, names, &WaveFileNames::spec_file, "spectrum");
    FreeReader dep;
    open_wave_input_or_stop(dep, names, &WaveFileNames::dep_file, "depth");
    const std::string structure_file = prepare_structure_file(m);

    read_wave_options(m);
    check_nest_records(m);
    open_wave_field_and_station_files(m);
    read_depth_setup(m, dep);
    // Takes the grid's dx, so it must follow the depth set-up.
    m.wave_limits = choose_solver_limits(m.wave_grid.dx);
    read_setup_water_level(m, run_mode);
    read_cell_sizes(m, dep);
    close_free_reader(dep);

    read_structure_file(m, structure_file);
    open_setup_wav(m);
    settle_reflection_options(m);
    check_field_file_headers(m);
    read_station_lists(m);
    // One spectrum slot for each of the kout station entries and each of the nout nesting points.
    allocate_station_spectra(m.wave_solver_fields, m.wave_options.kout + m.wave_stations.nout);
    if (f.nout_line_read) open_nest_output(m);

    // A coupled run needs the wave forcing: irs 0 becomes 1 before the forcing file is opened,
    // so that the file gets its header and every record.
    if (run_mode == RunMode::coupled && m.wave_options.irs == 0) m.wave_options.irs = 1;
    open_breaking_and_forcing_files(m);
    read_spectrum_header(m);
    if (run_mode == RunMode::coupled) check_spectrum_records(m, m.run.wave_runs_needed);
    write_spectrum_output_headers(m);
    // Makes the headers whole before the first case is written.
    commit_wave_output_records(m);
    m.wave_case.itms = 0;
    m.wave_case.imod = 0;
}

}  // namespace zan
