// The wave model's case loop.
#include "wave/case_loop.h"

#include <algorithm>
#include <vector>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "base/interrupt.h"
#include "base/stop.h"
#include "wave/boundary_points.h"
#include "wave/case_spectrum.h"
#include "wave/cell_classes.h"
#include "wave/depth_file.h"
#include "wave/field_files.h"
#include "wave/flux_dissipation.h"
#include "wave/spectrum_file.h"
#include "wave/wave_forcing.h"
#include "wave/wave_input.h"
#include "wave/wave_model.h"
#include "wave/wave_outputs.h"
#include "wave/working_grid.h"
#include "wave_solver/boundary_column.h"
#include "wave_solver/column_march.h"
#include "wave_solver/column_records.h"
#include "wave_solver/wave_solver_records.h"

namespace zan {
namespace {

// The end of the spectrum file. Between records a wave-only run ends normally, unless the file
// held no record at all; a coupled call that finds no record left cannot hand results to the
// flow model. A record cut inside stops the run in both modes, naming the file, the record (its
// case index) and the last line.
[[noreturn]] void stop_on_records(bool coupled, const std::string& line) {
    stop_program(line, coupled ? StopLog::console_and_log : StopLog::console_only,
                 StopWait::no_wait);
}

[[noreturn]] void end_of_records(Model& m, RunMode run_mode, int steer_cycle, SpectrumRead how) {
    const FreeReader& r = m.wave_files.spectrum;
    const WaveCase& c = m.wave_case;
    const bool coupled = run_mode == RunMode::coupled;
    auto stop = [&](const std::string& line) { stop_on_records(coupled, line); };
    if (how == SpectrumRead::end_in_spectrum) {
        write_console("end of file encountered reading boundary spectrum");
    }
    if (how != SpectrumRead::end_of_file) {
        stop(free_line("ERROR: The spectrum file ", r.file_name, " ends inside the record of case ",
                       c.case_index, " (end of the file after line ", r.line, ")"));
    }
    if (!coupled) {
        if (c.itms == 1 && m.wave_input.nest_cycle == 0) {
            stop(free_line("ERROR: The spectrum file ", r.file_name, " holds no case record"));
        }
        end_wave_run(m);
    }
    stop_on_records(coupled, free_line("ERROR: The spectrum file ", r.file_name,
                                       " has no record left for wave run ", steer_cycle));
}

// Step 4: the fields every case renews.
void reset_case(Model& m) {
    WaveGrid& g = m.wave_grid;
    WaveResults& r = m.wave_results;
    WaveCase& c = m.wave_case;
    m.wave_rows.runup_coef.fill(1.0f);
    m.wave_solver_fields.icell.fill(1);
    r.break_index.fill(0);
    r.dissipation.fill(0.0f);
    r.wave_fx.fill(0.0f);
    r.wave_fy.fill(0.0f);
    r.sxx.fill(0.0f);
    r.sxy.fill(0.0f);
    r.syy.fill(0.0f);
    r.forcing_grad.fill(0.0f);
    g.u_work.fill(0.0f);
    g.v_work.fill(0.0f);
    g.mud_work.fill(0.0f);
    c.wind_spread.fill(0.0f);
    m.wave_bins.spec_1d.fill(0.0f);
    m.wave_input.spec_in.fill(0.0f);
    m.wave_column.col_min_depth.fill(999.0f);
    m.wave_structures.mound_flag.fill(0);
    c.iprp_work = m.wave_options.iprp;
    c.wind_dir_radians = false;  // the header gives degrees; a computed case turns them
    // The set-up of the case before is not this case's water level: from the second case the
    // level is read again into the cleared field.
    if (c.itms >= 2) r.wave_setup.fill(0.0f);
}

// Step 11: the case's constants.
void set_case_constants(Model& m) {
    WaveCase& c = m.wave_case;
    m.wave_rows.bnd_factor.fill(1.0f);
    c.wave_pi = 3.1415927f;
    c.wave_twopi = 6.2831855f;
    c.wave_halfpi = 1.5707964f;
    c.wave_deg2rad = 0.0174533f;
    m.wave_column.march_stop_col = 10000;
    m.wave_bins.idir_first = 1;
    c.dir_mode = 0;
}

// Step 14: the further boundary points of a multi-point record.
void read_boundary_points(Model& m, RunMode run_mode, int steer_cycle) {
    start_boundary_points(m);
    for (int p = 2; p <= m.wave_input.npts; ++p) {
        const SpectrumRead s = read_further_point(m, p, m.wave_input.point_spec);
        if (s != SpectrumRead::ok) end_of_records(m, run_mode, steer_cycle, s);
        add_boundary_point(m, p);
    }
    finish_boundary_points(m);
}

// Step 16: a calm record is not computed; its field is a uniform 0.01 m on the wet cells of the
// input grid (land keeps no wave, and so no set-up).
void write_calm_case(Model& m) {
    WaveGrid& g = m.wave_grid;
    WaveSolverFields& fields = m.wave_solver_fields;
    WaveResults& r = m.wave_results;
    g.ni_work = g.ni;
    g.nj_work = g.nj;
    const int dim = g.dim;
    for (int j = 1; j <= dim; ++j) {
        for (int i = 1; i <= dim; ++i) {
            g.depth_work(i, j) = g.depth_in(i, j) + m.wave_case.tide;
            fields.hs_fwd(i, j) = g.depth_work(i, j) > 0 ? 0.01f : 0.0f;
        }
    }
    r.wave_period.fill(1.0f);
    r.wave_dir.fill(0.0f);
    fields.hs_refl.fill(0.0f);
    fields.dir_refl.fill(0.0f);
    fields.station_spec.fill(0.0f);
    r.wave_setup.fill(0.0f);
    for (int i = 1; i <= g.ni; ++i) {
        write_console({free_line("Column ", i), " Average wave height = " + fmt_f(0.01, 10, 4)});
    }
    write_wave_outputs(m);
}

// Step 18: block.dat's cells, then the classes and lists of the working grid (which dry the
// blocked cells after the depth-derived steps).
void classify_case_cells(Model& m) {
    std::vector<WaveCell> cells;
    find_block_cells(m, cells);
    WaveGrid& g = m.wave_grid;
    g.n_blocked = 0;
    if (m.wave_case.block_on == 1) {
        const int n = static_cast<int>(cells.size());
        if (g.blocked_i.size() < n) {
            g.blocked_i.resize(n);
            g.blocked_j.resize(n);
        }
        for (int k = 1; k <= n; ++k) {
            g.blocked_i(k) = cells[static_cast<size_t>(k - 1)].i;
            g.blocked_j(k) = cells[static_cast<size_t>(k - 1)].j;
        }
        g.n_blocked = n;
    }
    classify_working_cells(m);
}

// The solver's spectral fields and column system sized by the case: its working rows, its
// working frequencies, its last solved direction bin and its backward reflection entries.
void fit_solver_to_case(Model& m) {
    WaveSolverSizes want;
    want.rows = m.wave_grid.nj_work + 1;
    want.nf = m.wave_bins.nf;
    want.bins = m.wave_bins.idir_last;
    want.refl_entries = m.wave_case.bwd_refl_on == 1 ? m.wave_reflection.n_refl_bwd : 0;
    fit_wave_solver_records(m.wave_column, m.wave_solver_fields, m.column_system, want);
}

// A wave-only run, between records: a run interrupted by SIGINT or SIGTERM ends here, its
// outputs whole up to the record before, with the exit status 128 + the signal's number.
void stop_if_interrupted(const Model& m) {
    const int signal_number = caught_interrupt();
    if (signal_number == 0) return;
    const WaveCase& c = m.wave_case;
    const std::string where =
        c.itms == 0 ? free_line("before the first wave record of the spectrum file ",
                                m.wave_files.spectrum.file_name)
                    : free_line("after wave record ", c.itms, " (case index ", c.case_index,
                                ") of the spectrum file ", m.wave_files.spectrum.file_name);
    stop_interrupted_run(signal_number, where, "The outputs hold the records up to it");
}

// A wave-only run says, on the console and in its log, every record it has written.
void log_wave_record(const Model& m, bool computed) {
    const WaveCase& c = m.wave_case;
    write_console_and_log(
        computed ? free_line("Wave record ", c.itms, " computed: case index ", c.case_index)
                 : free_line("Wave record ", c.itms, " calm: case index ", c.case_index,
                             ", not computed (0.01 m on the wet cells)"));
}

}  // namespace

bool start_wave_case(Model& m, RunMode run_mode, int steer_cycle) {
    WaveCase& c = m.wave_case;
    WaveGrid& g = m.wave_grid;
    const WaveOptions& o = m.wave_options;
    c.itms += 1;
    if (m.wave_files.spectrum_is_nest && c.itms == 2) {
        write_console({" ", free_line("inside time loop, itms = ", 2), " "});
        end_wave_run(m);
    }
    if (c.imod == 1 || c.imod == 3) std::swap(g.ni, g.nj);
    c.imod = 0;
    reset_case(m);
    write_console(free_line("inside time loop, itms = ", c.itms));
    WaveSpectralBins& bins = m.wave_bins;
    bins.nf = m.wave_input.nf_in;
    bins.idir_last = m.wave_input.nd;
    for (int f = 1; f <= wave_max_freqs; ++f) bins.freq(f) = m.wave_input.freq_in(f);
    if (c.itms >= 2) reread_case_depth(m, run_mode, true);

    SpectrumRead s = read_case_header(m);
    if (s != SpectrumRead::ok) end_of_records(m, run_mode, steer_cycle, s);
    if (c.iprp_work == 1) c.wind_speed = 0;
    write_console(wave_label("Wave Input Index =", c.case_index));
    set_case_constants(m);
    s = read_case_spectrum(m);
    if (s != SpectrumRead::ok) end_of_records(m, run_mode, steer_cycle, s);

    prepare_case_spectrum(m);
    if (o.ibnd >= 1) read_boundary_points(m, run_mode, steer_cycle);
    cap_case_spectrum(m);
    if (c.wind_speed < 0.1f && g.calm_hs_limit > c.hs_input) {
        write_calm_case(m);
        return false;
    }
    return true;
}

void prepare_wave_case(Model& m, RunMode run_mode) {
    choose_wind_corner(m);
    warn_of_closed_boundary_column(m);
    build_working_grid(m);
    apply_case_friction(m, read_case_friction(m));
    read_case_mud(m);
    if (m.wave_options.icur >= 1) read_case_current(m, run_mode);
    apply_current_rules(m);
    classify_case_cells(m);
    finish_case_spectrum(m);
    fit_solver_to_case(m);
}

MarchReport compute_wave_case(Model& m) {
    const WaveOptions& o = m.wave_options;
    WaveColumnRecords rec = column_records(m);
    init_boundary_column(rec);
    const MarchReport report = sweep_wave_grid(m, m.wave_case.n_deep_cols);
    if (o.ibk == 2) compute_flux_dissipation(m.wave_grid, m.wave_solver_fields, m.wave_results);
    if (o.irs >= 1) compute_wave_forcing(m.wave_grid, m.wave_case, m.wave_results);
    return report;
}

void run_wave_cases(Model& m, RunMode run_mode, int steer_cycle) {
    while (true) {
        if (run_mode != RunMode::coupled) stop_if_interrupted(m);
        const bool computed = start_wave_case(m, run_mode, steer_cycle);
        if (computed) {
            prepare_wave_case(m, run_mode);
            compute_wave_case(m);
            write_wave_outputs(m);
        }
        if (run_mode == RunMode::coupled) return;
        log_wave_record(m, computed);
    }
}

}  // namespace zan
