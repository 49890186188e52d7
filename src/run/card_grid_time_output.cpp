// Cards of the model files and grid placement, the time step, run and ramp lengths and start
// date, the output time lists, observation cells and statistics, and the linear solver,
// convection scheme and run switches. Echo lines go to the console only.
#include <string>
#include <vector>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "run/card_file.h"
#include "run/card_values.h"
#include "run/model.h"

namespace zan {
namespace {

// Most observation cells the output keeps.
constexpr int kMaxObsCells = 1000;
// Most times of one output time list (8 MB of hours): the list is created with its count before
// the times are read, so a count mistyped by some digits must not claim the memory of the run.
constexpr int kMaxOutputTimes = 1000000;

void echo(const std::string& line) {
    write_console(line);
}

[[noreturn]] void stop_on_time_count(const CardRead& cr, int card_line, int count,
                                     const std::string& listed, const std::string& why) {
    stop_program({free_line("ERROR: " + cr.file.file_name + ", line ", card_line,
                            ": " + cr.card + " gives a count of ", count,
                            " output times but lists " + listed),
                  free_line("       " + why), free_line("      Please check card: " + cr.card)},
                 StopLog::console_and_log, StopWait::no_wait);
}

// TIME_SERIES_n: a count, then that many output times in hours, on the card's line and, where
// they do not fit, on the lines after it. A count that does not match the times listed stops
// the run: too high a count would take the next card's keyword for a time (or, with a slash
// ending the list early, leave the missing times at 0 hours), too low a count would drop the last
// times.
void read_time_series_card(Model& model, CardRead& cr, int n) {
    int count = 0;
    card_int(cr, count);
    if (cr.series_created[n]) stop_list_exists(cr, "of output times " + std::to_string(n));
    if (count < 0 || count > kMaxOutputTimes) {
        stop_on_card("ERROR: Invalid number of output times " + std::to_string(count) + " (0 to " +
                         std::to_string(kMaxOutputTimes) + ")",
                     cr.card);
    }
    cr.series_created[n] = true;
    OutputTimeList& list = model.time_series_lists[n];
    list.series_count = count;
    list.series_times.resize(count, 0.0);
    const int card_line = cr.file.line;
    for (int k = 1; k <= count; ++k) {
        const int line_before = cr.file.line;
        const FreeRead st = read_free_real(cr.file, list.series_times(k));
        const std::string listed = std::to_string(k - 1);
        // A slash ends the list: the times it leaves out would stay at 0 hours.
        if (st == FreeRead::kept && cr.file.list_ended) {
            stop_on_time_count(
                cr, card_line, count, listed,
                free_line("The slash on line ", cr.file.line, " ends the list after them")
                    .substr(1));
        }
        if (st == FreeRead::ok || st == FreeRead::kept) continue;
        if (st == FreeRead::end_of_file) {
            stop_on_time_count(cr, card_line, count, listed,
                               "The file ends after the times listed");
        }
        // A word that begins a line after the times: the list has ended there.
        if (cr.file.line != line_before) {
            stop_on_time_count(cr, card_line, count, listed,
                               free_line("The times end at line ", line_before, "; line ",
                                         cr.file.line, " begins with " + cr.file.error_item)
                                   .substr(1));
        }
        stop_program(free_read_error_lines(cr.file, st, "card " + cr.card), StopLog::console_only,
                     StopWait::no_wait);
    }
    const int more = numbers_left_on_record(cr.file);
    if (more > 0) {
        stop_on_time_count(
            cr, card_line, count, std::to_string(count + more),
            free_line("The count is the number of times that follow it, here ", count + more)
                .substr(1));
    }
}

// *_OUT_TIMES_LIST: the number of the time list that an output group follows (0: no output).
void read_group_list_card(Model& model, CardRead& cr, int group) {
    int& list = model.output_groups[group].group_list;
    card_int(cr, list);
    if (list < 0 || list > 4) {
        stop_on_card("ERROR: Invalid output time list number " + std::to_string(list) + " (0 to 4)",
                     cr.card);
    }
}

// ELEV_OBS_CELLS_BEGIN block: one grid-file cell id first on each line up to a line that begins
// with ELEV_OBS_CELLS_END in its first column, which the block consumes.
void read_obs_cell_block(Model& model, CardRead& cr) {
    if (cr.obs_block_read) stop_list_exists(cr, "of observation cells");
    cr.obs_block_read = true;
    std::vector<int> ids;
    for (;;) {
        std::string line;
        const FreeRead st = read_free_record(cr.file, line);
        if (st != FreeRead::ok) {
            stop_program(free_read_error_lines(cr.file, st, "the observation cell block"),
                         StopLog::console_only, StopWait::no_wait);
        }
        if (line.compare(0, 18, "ELEV_OBS_CELLS_END") == 0) break;
        FreeReader item;
        open_free_text(item, cr.file.file_name, line);
        start_free_list(item);
        int id = 0;
        if (read_free_int(item, id) != FreeRead::ok) {
            stop_program({free_line("ERROR: Cannot read the observation cell block: \"" + line +
                                    "\" does not begin with a cell id"),
                          free_line("       File " + cr.file.file_name + ", line ", cr.file.line)},
                         StopLog::console_only, StopWait::no_wait);
        }
        if (static_cast<int>(ids.size()) == kMaxObsCells) {
            stop_program({free_line("ERROR: More than ", kMaxObsCells,
                                    " observation cells in the ELEV_OBS_CELLS block"),
                          free_line("       File " + cr.file.file_name + ", line ", cr.file.line)},
                         StopLog::console_and_log, StopWait::no_wait);
        }
        ids.push_back(id);
    }
    RunSettings& s = model.settings;
    s.elev_obs_on = true;
    s.nobs_cells = static_cast<int>(ids.size());
    s.obs_cells.resize(s.nobs_cells);
    for (int k = 1; k <= s.nobs_cells; ++k) s.obs_cells(k) = ids[static_cast<size_t>(k - 1)];
}

void read_matrix_solver_card(Model& model, CardRead& cr) {
    std::string word;
    if (!card_word(cr, word)) return;
    MatrixSolver& nsolv = model.sys.nsolv;
    if (word == "GAUSS-SEIDEL") {
        nsolv = MatrixSolver::gauss_seidel;
        echo(free_line("Using Gauss-Seidel Solver"));
    } else if (word == "GAUSS-SEIDEL-SOR") {
        nsolv = MatrixSolver::sor;
        echo(free_line("Using Gauss-Seidel with SOR Solver"));
    } else if (word == "BICGSTAB") {
        nsolv = MatrixSolver::bicgstab;
        echo(free_line("Using BICGSTAB Solver"));
    } else {
        nsolv = MatrixSolver::gmres;
        echo(free_line("Using GMRES Solver"));
    }
}

void read_advection_scheme_card(Model& model, CardRead& cr) {
    std::string word;
    if (!card_word(cr, word)) return;
    if (word == "HYBRID") {
        model.sys.ndsch = AdvectionScheme::hybrid;
    } else if (word == "HLPA") {
        model.sys.ndsch = AdvectionScheme::hlpa;
    } else {
        model.sys.ndsch = AdvectionScheme::exponential;
    }
}

// A path card: a file name that is read and not kept, then the dataset path.
void read_path_card(CardRead& cr, std::string& path) {
    skip_card_text(cr);
    card_text(cr, path);
}

}  // namespace

// Reads: the current card. Writes: RunSettings (files, grid placement, times, output, switches),
// FlowClock dtime and maxit, LinearSystem nsolv, ndsch and relax, the output time lists, the
// groups' list numbers and the observation interval. Called by read_card_file for every card.
bool read_grid_time_output_card(Model& model, CardRead& cr) {
    RunSettings& s = model.settings;
    const std::string& c = cr.card;
    if (c == "ZAN_VERSION") {
        float version = 0;
        card_real(cr, version);
        echo(free_line("ZAN-Flow Version ", version));
    } else if (c == "GRID_FILE") {
        card_text(cr, s.grid_file);
        echo(free_line("GRID_FILE ", s.grid_file));
    } else if (c == "TELESCOPING") {
        card_text(cr, s.telescoping_file);
        s.telescoping = true;
    } else if (c == "PARAMS_FILE") {
        card_text(cr, s.params_file);
        cr.params_file_given = true;
        echo(free_line("PARAMS_FILE ", s.params_file));
    } else if (c == "BATHYMETRY_DATASET") {
        read_path_card(cr, s.bathymetry_dataset);
        echo(free_line("BATHYMETRY_DATASET ", s.bathymetry_dataset));
    } else if (c == "GRID_CELL_TYPES") {
        card_text(cr, s.grid_cell_types);
        echo(free_line("Cell-type dataset ", s.grid_cell_types));
    } else if (c == "MANNINGS_N_DATASET") {
        read_path_card(cr, s.mannings_n_dataset);
        echo(free_line("Mannings dataset ", s.mannings_n_dataset));
    } else if (c == "HARDBOTTOM_DATASET") {
        read_path_card(cr, s.hardbottom_dataset);
        echo(free_line("Hardbottom dataset ", s.hardbottom_dataset));
    } else if (c == "GRID_ANGLE") {
        if (cr.wind_curve_read) stop_after_wind_curve(c);
        card_real(cr, s.grid_angle);
        echo(free_line("GRID_ANGLE ", s.grid_angle, " degrees"));
    } else if (c == "GRID_ORIGIN_X") {
        card_real(cr, s.grid_origin_x);
        echo(free_line("GRID_ORIGIN_X ", s.grid_origin_x));
    } else if (c == "GRID_ORIGIN_Y") {
        card_real(cr, s.grid_origin_y);
        echo(free_line("GRID_ORIGIN_Y ", s.grid_origin_y));
    } else if (c == "CELL_LATITUDES") {
        read_path_card(cr, s.cell_latitudes);
        echo(free_line("CELL_LATITUDES ", s.cell_latitudes));
    } else if (c == "AVERAGE_LATITUDE") {
        card_real(cr, s.average_latitude);
        echo(free_line("AVERAGE_LATITUDE ", s.average_latitude, " degrees"));
    } else if (c == "DRYING_DEPTH") {
        card_real(cr, s.hmin);
        echo(free_line("DRYING_DEPTH ", s.hmin, " m"));
    } else if (c == "SIMULATION_LABEL") {
        card_text(cr, s.simulation_label);
    } else if (c == "HYDRO_TIMESTEP") {
        card_real(cr, model.clock.dtime);
        echo(free_line("HYDRO_TIMESTEP ", model.clock.dtime, " sec"));
    } else if (c == "STARTING_JDATE") {
        card_text(cr, s.start_jdate);
    } else if (c == "STARTING_JDATE_HOUR") {
        card_real(cr, s.start_hour);
    } else if (c == "DURATION_RUN") {
        card_real(cr, s.duration_run);
        echo(free_line("DURATION_RUN ", s.duration_run, " hours"));
    } else if (c == "DURATION_RAMP") {
        card_real(cr, s.duration_ramp);
        echo(free_line("DURATION_RAMP ", s.duration_ramp, " days"));
    } else if (c == "INITIAL_STARTUP_FILE") {
        std::string name;
        if (card_word(cr, name)) {
            const std::string upper = to_upper_case(name);
            s.cold_start = upper == "DEFAULT" || upper == "NONE";
        }
    } else if (c == "HOT_START_OUTPUT_FILE") {
        card_text(cr, s.hot_start_output_file);
    } else if (c == "HOT_START_TIME" || c == "AUTO_HOT_START_INTERVAL") {
        float unused = 0;
        card_real(cr, unused);
    } else if (c == "TIME_SERIES_1") {
        read_time_series_card(model, cr, 1);
    } else if (c == "TIME_SERIES_2") {
        read_time_series_card(model, cr, 2);
    } else if (c == "TIME_SERIES_3") {
        read_time_series_card(model, cr, 3);
    } else if (c == "TIME_SERIES_4") {
        read_time_series_card(model, cr, 4);
    } else if (c == "WSE_OUT_TIMES_LIST") {
        read_group_list_card(model, cr, 1);
    } else if (c == "VEL_OUT_TIMES_LIST") {
        read_group_list_card(model, cr, 2);
    } else if (c == "EDDY_OUT_TIMES_LIST" || c == "VISC_OUT_TIMES_LIST") {
        read_group_list_card(model, cr, 3);
    } else if (c == "TRANS_OUT_TIMES_LIST") {
        read_group_list_card(model, cr, 4);
    } else if (c == "MORPH_OUT_TIMES_LIST") {
        read_group_list_card(model, cr, 5);
    } else if (c == "SALT_OUT_TIMES_LIST") {
        read_group_list_card(model, cr, 6);
    } else if (c == "WAVE_OUT_TIMES_LIST") {
        read_group_list_card(model, cr, 7);
    } else if (c == "WIND_OUT_TIMES_LIST") {
        read_group_list_card(model, cr, 8);
    } else if (c == "TIME_SERIES_INCREMENT") {
        card_real(cr, model.obs_series.obs_increment);
        echo(free_line("Time series increment ", model.obs_series.obs_increment));
    } else if (c == "ELEV_OBS_CELLS_BEGIN") {
        read_obs_cell_block(model, cr);
    } else if (c == "GLOBAL_STATISTICS") {
        card_real(cr, s.stat_start);
        card_real(cr, s.stat_end);
        card_real(cr, s.stat_interval);
        s.stat_on = s.stat_interval >= 0.001f;
    } else if (c == "GLOBAL_TECPLOT_FILES") {
        card_switch(cr, s.global_tecplot_files);
    } else if (c == "GLOBAL_SUPER_FILES") {
        card_switch(cr, s.global_super_files);
    } else if (c == "ASCII_INPUT_FILES") {
        card_switch(cr, s.ascii_input_files);
    } else if (c == "OUTPUT_WAVE_DETAILS") {
        card_switch(cr, s.output_wave_details);
    } else if (c == "DEBUG_MODE") {
        card_switch(cr, s.debug_mode);
    } else if (c == "RELAX_COEF") {
        card_real(cr, model.sys.relax[2]);
        card_real(cr, model.sys.relax[3]);
        card_real(cr, model.sys.relax[8]);
    } else if (c == "MATRIX_SOLVER") {
        read_matrix_solver_card(model, cr);
    } else if (c == "MAX_SOLVER_ITER") {
        card_int(cr, model.clock.maxit);
        echo(free_line("Maximum Solver iterations ", model.clock.maxit));
    } else if (c == "OPENMP_THREADS") {
        int threads = 0;
        card_int(cr, threads);
    } else if (c == "ADVECTION_SCHEME") {
        read_advection_scheme_card(model, cr);
    } else {
        return false;
    }
    return true;
}

}  // namespace zan
