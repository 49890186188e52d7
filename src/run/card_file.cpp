// The card file reader: the defaults of every card-set field, the case name and the output file
// names from the card file's name, the record loop over the cards, and the settings derived from
// several cards after the last one (step counts, inner sweeps, Coriolis parameter, start date,
// boundary flags, the tidal check).
//
// A card is a record whose first item is one of the keywords, matched exactly (upper case, no
// abbreviation); its values follow as one free-format list, which may go on over the next
// records. Every other record is dropped: comment lines (first item beginning "!" or "#") and
// the end line of the tidal block quietly, any other record (a misspelt, lower-case or unknown
// keyword) with a warning naming its line and the nearest keyword. After the last card the run
// length, ramp and time step are checked for values that look given in the wrong unit.
#include "run/card_file.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "run/card_keywords.h"
#include "run/card_values.h"
#include "run/command_line.h"
#include "run/model.h"
#include "wave/wave_model.h"

namespace zan {
namespace {

// Case name: the card file's name up to the first "." of its last path component, directory part
// kept; the solution, history and Tecplot snapshot files are named after it, beside the card file.
void derive_output_names(Model& model) {
    model.run.case_name = file_stem(model.run.card_file);
    model.settings.sol_file = model.run.case_name + "_sol.h5";
    model.settings.his_file = model.run.case_name + ".his";
    model.settings.tec_dat_file = model.run.case_name + ".dat";
}

// A record whose first item is no keyword: one warning (console and run log) with the file, the
// line and the keyword meant when one is close; the run goes on without the record. Comment
// lines and the end line of the tidal block are dropped without a word.
void warn_unknown_card(const CardRead& cr, const std::string& word) {
    if (word.rfind('!', 0) == 0 || word.rfind('#', 0) == 0) return;
    if (word == "TIDAL_CONSTITUENTS_END") return;
    std::vector<std::string> lines = {free_line("WARNING: " + cr.file.file_name + ", line ",
                                                cr.file.line,
                                                ": " + word +
                                                    " is not a card; the line "
                                                    "is ignored")};
    const std::string nearest = nearest_card_keyword(word);
    if (!nearest.empty()) lines.push_back(free_line("         Did you mean " + nearest + "?"));
    write_console_and_log(lines);
}

bool read_card(Model& model, CardRead& cr) {
    return read_grid_time_output_card(model, cr) || read_flow_boundary_card(model, cr) ||
           read_sediment_salinity_card(model, cr);
}

// The record loop: the first item of each record is its card word; blank records are passed
// over by that read. The loop ends at the end of the file.
void read_cards(Model& model, CardRead& cr) {
    for (;;) {
        start_free_list(cr.file);
        std::string word;
        const FreeRead st = read_free_text(cr.file, word);
        if (st == FreeRead::end_of_file) return;
        if (st == FreeRead::bad_value) {
            stop_program(free_read_error_lines(cr.file, st, "the card word"), StopLog::console_only,
                         StopWait::no_wait);
        }
        if (st == FreeRead::kept) continue;  // a record that begins with a comma or a slash
        cr.card = word;
        if (!read_card(model, cr)) warn_unknown_card(cr, word);  // the record is dropped
    }
}

// Step count of a duration (s) at the time step, truncated towards zero in single precision.
int step_count(float seconds, float dtime, const char* card) {
    const float n = seconds / dtime;
    if (!(std::fabs(n) < static_cast<float>(INT_MAX))) {
        stop_on_card(std::string("ERROR: Too many time steps from card ") + card, card);
    }
    return static_cast<int>(n);
}

// A MULTI_HDRIVER path that is also a MULTI_VDRIVER path is set up once, as a velocity string.
// Any other MULTI_HDRIVER path given twice would drive its cells twice: it stops the run.
void remove_multih_given_as_multiv(BoundaryStrings& b) {
    std::vector<std::string> kept;
    for (const std::string& p : b.multih_path) {
        if (std::find(b.multiv_path.begin(), b.multiv_path.end(), p) != b.multiv_path.end()) {
            continue;
        }
        if (std::find(kept.begin(), kept.end(), p) != kept.end()) {
            stop_on_card(
                "ERROR: The cell string " + trim_trailing_blanks(p) +
                    " is given twice: card MULTI_HDRIVER_CELLSTRING can name a string once",
                "MULTI_HDRIVER_CELLSTRING");
        }
        kept.push_back(p);
    }
    b.multih_path = std::move(kept);
    b.nmultih = static_cast<int>(b.multih_path.size());
}

void check_tidal_input(BoundaryStrings& b) {
    b.has_tide = false;
    b.ntidestr = 0;
    if (b.tidal_string_given && b.tide_block_read) {
        b.has_tide = true;
        b.ntidestr = 1;
    } else if (b.tidal_string_given) {
        const std::vector<std::string> lines = {
            free_line("ERROR: Missing tidal constituents for cell string"),
            free_line("Tread ", b.tidal_string_given, "  Tide_read", b.tide_block_read)};
        write_console_and_log(lines);
        show_continue_prompt();
        stop_program(std::vector<std::string>{}, StopLog::console_only, StopWait::no_wait);
    } else if (b.tide_block_read) {
        write_console_and_log({free_line("WARNING: Missing cell string for tidal constituents"),
                               free_line("         Tidal constituents will be ignored.")});
    }
}

// Warnings for card values that the run cannot use as given: a Manning dataset with a telescoping
// grid (which carries one Manning n for every cell) and a v-equation under-relaxation that
// differs from the u equation's (the start-up uses the u factor for both). Console and run log.
void warn_unused_settings(const Model& model) {
    const RunSettings& s = model.settings;
    if (s.telescoping && !s.mannings_n_dataset.empty()) {
        write_console_and_log(
            {free_line("WARNING: MANNINGS_N_DATASET is not read with a telescoping grid"),
             free_line("         The grid's Manning n of 0.025 is used in every cell")});
    }
    const auto& relax = model.sys.relax;
    if (relax[3] != relax[2]) {
        write_console_and_log({free_line("WARNING: RELAX_COEF gives the v equation ", relax[3],
                                         " and the u equation ", relax[2]),
                               free_line("         The u factor is used for both")});
    }
}

// Steps of a duration (s) at the time step as the clock counts them, truncated towards zero in
// single precision; a count beyond the integers is left to step_count to refuse.
float truncated_steps(float seconds, float dtime) {
    return std::trunc(seconds / dtime);
}

// The second line of a run-length warning: what the run does instead, read off the clock. The
// run lasts at least the ramp: max(run steps, ramp steps) steps of dtime, none when both are 0
// or less.
std::string run_made_line(float run_steps, float ramp_steps, float dtime) {
    const float steps = std::max({run_steps, ramp_steps, 0.0f});
    if (!(steps >= 1.0f)) return free_line("         The run computes no time step");
    const float hours = steps * dtime / 3600.0f;
    if (ramp_steps > run_steps) {
        return free_line("         The run is extended to the end of the ramp, ", hours, " hours (",
                         static_cast<long long>(steps), " steps)");
    }
    return free_line("         The run lasts ", hours, " hours (", static_cast<long long>(steps),
                     " steps)");
}

// Warnings (console and run log; the run goes on) for a run length, ramp or time step that no
// coastal run would use and that most likely stands in the wrong unit: DURATION_RUN takes hours,
// DURATION_RAMP days, HYDRO_TIMESTEP seconds. Where the run is not the one the cards seem to ask
// for, the warning says what it is: the run always lasts at least the ramp.
void warn_implausible_durations(const Model& model) {
    const RunSettings& s = model.settings;
    const float dtime = model.clock.dtime;
    constexpr float kHoursOfAYear = 8784.0f;
    constexpr float kHoursOfAWeek = 168.0f;
    const float run_steps = truncated_steps(s.duration_run * 3600.0f, dtime);
    const float ramp_steps = truncated_steps(s.duration_ramp * 86400.0f, dtime);
    const std::string made = run_made_line(run_steps, ramp_steps, dtime);
    std::vector<std::string> lines;
    // The run length given in minutes is the likely slip: the warning says what it would be.
    const std::string run_unit =
        free_line("         DURATION_RUN is given in hours: ", s.duration_run, " minutes would be ",
                  s.duration_run / 60.0f, " hours");
    if (s.duration_run < 0.0f) {
        lines.push_back(free_line("WARNING: DURATION_RUN ", s.duration_run, " hours is negative"));
        lines.push_back(free_line("         DURATION_RUN is given in hours"));
        lines.push_back(made);
    } else if (s.duration_run > kHoursOfAYear) {
        lines.push_back(
            free_line("WARNING: DURATION_RUN ", s.duration_run, " hours is longer than a year"));
        lines.push_back(run_unit);
    } else if (s.duration_run > kHoursOfAWeek) {
        lines.push_back(free_line("WARNING: DURATION_RUN ", s.duration_run, " hours is a run of ",
                                  s.duration_run / 24.0f, " days"));
        lines.push_back(run_unit);
    }
    if (s.duration_run > 0.0f && ramp_steps > run_steps) {
        lines.push_back(free_line("WARNING: DURATION_RAMP ", s.duration_ramp, " days (",
                                  s.duration_ramp * 24.0f, " hours) is longer than the run (",
                                  s.duration_run, " hours)"));
        lines.push_back(free_line("         DURATION_RAMP is given in days"));
        lines.push_back(made);
    }
    if (dtime > 3600.0f) {
        lines.push_back(
            free_line("WARNING: HYDRO_TIMESTEP ", dtime, " sec is longer than an hour"));
        lines.push_back(free_line("         HYDRO_TIMESTEP is given in seconds: ", dtime,
                                  " seconds is ", dtime / 3600.0f, " hours"));
    }
    // The whole hours move the start into the following days on purpose; more than a year moves
    // the dates of every output away from STARTING_JDATE (2147483647 or 1e30 ran unseen).
    if (std::fabs(s.start_hour) > kHoursOfAYear) {
        lines.push_back(free_line("WARNING: STARTING_JDATE_HOUR ", s.start_hour,
                                  " hours moves the start more than a year from STARTING_JDATE"));
        lines.push_back(free_line(
            "         STARTING_JDATE_HOUR is given in hours: the hour of the start on its day"));
    }
    // An increment shorter than the step samples every step: likely hours written for seconds.
    const float obs_increment = model.obs_series.obs_increment;
    if (obs_increment > 0.0f && obs_increment < dtime) {
        lines.push_back(free_line("WARNING: TIME_SERIES_INCREMENT ", obs_increment,
                                  " sec is shorter than the time step of ", dtime,
                                  " sec: the observation series are written at every step"));
        lines.push_back(
            free_line("         TIME_SERIES_INCREMENT is given in seconds: ", obs_increment,
                      " hours would be ", obs_increment * 3600.0f, " seconds"));
    }
    if (!lines.empty()) write_console_and_log(lines);
}

// Reads: the cards as read. Writes: FlowClock stime, ntimet, nramp; LinearSystem nsweep;
// fcoriolis; the start date; the boundary flags. Called by read_card_file after the last card.
void derive_card_settings(Model& model, const CardRead& cr) {
    RunSettings& s = model.settings;
    FlowClock& clock = model.clock;
    if (!(clock.dtime > 0.0f)) {
        stop_on_card("ERROR: The time step is missing, zero or negative", "HYDRO_TIMESTEP");
    }
    // A drying depth of zero or less leaves dry cells with no depth to divide by.
    if (!(s.hmin > 0.0f)) {
        stop_on_card("ERROR: The drying depth must be greater than zero", "DRYING_DEPTH");
    }
    if (clock.dtime < 60.0f) {
        // A step given in minutes is the likely slip: the line after the warning says what it
        // would be in seconds.
        const std::vector<std::string> lines = {
            "", free_line("WARNING: Extremely small time step for implicit scheme"),
            free_line("         HYDRO_TIMESTEP ", clock.dtime, " is given in seconds: ",
                      clock.dtime, " minutes would be ", clock.dtime * 60.0f, " seconds")};
        write_console_and_log(lines);
        wait_for_enter();
    }
    // No outer iteration would solve nothing and leave still water whatever drives it.
    if (clock.maxit < 1) {
        stop_on_card(
            free_line("ERROR: The number of outer iterations must be at least 1: ", clock.maxit)
                .substr(1),
            "MAX_SOLVER_ITER");
    }
    if (!(std::fabs(s.average_latitude) <= 90.0f)) {
        stop_on_card(
            free_line("ERROR: The latitude must lie within -90 to 90 degrees: ", s.average_latitude)
                .substr(1),
            "AVERAGE_LATITUDE");
    }
    // A negative ramp turns the ramp factor negative and past -1 (the boundary forcing reversed
    // and growing), and a time step longer than the run computes no step: neither can be meant.
    if (s.duration_ramp < 0.0f) {
        stop_on_card(free_line("ERROR: DURATION_RAMP ", s.duration_ramp,
                               " days is negative; the ramp lasts 0 days or more")
                         .substr(1),
                     "DURATION_RAMP");
    }
    if (s.duration_run > 0.0f && clock.dtime > s.duration_run * 3600.0f) {
        stop_on_card(
            free_line("ERROR: HYDRO_TIMESTEP ", clock.dtime, " sec is longer than the run of ",
                      s.duration_run, " hours: no time step would be computed")
                .substr(1),
            "HYDRO_TIMESTEP");
    }
    // The observation series is sampled where the time is a whole multiple of the increment: a
    // negative one would sample as its size does, so its sign is a slip (0 samples no series).
    if (model.obs_series.obs_increment < 0.0f) {
        stop_on_card(free_line("ERROR: TIME_SERIES_INCREMENT ", model.obs_series.obs_increment,
                               " sec is negative; the sampling interval is 0 or more")
                         .substr(1),
                     "TIME_SERIES_INCREMENT");
    }
    warn_implausible_durations(model);
    clock.stime = 0.0f;
    clock.ntimet = step_count(s.duration_run * 3600.0f, clock.dtime, "DURATION_RUN");
    clock.nramp = step_count(s.duration_ramp * 86400.0f, clock.dtime, "DURATION_RAMP");
    set_inner_sweeps(model.sys);
    s.fcoriolis = 2.0f * s.omega_earth * std::sin(s.average_latitude * s.deg2rad);
    date_to_julian(model);

    BoundaryStrings& b = model.bnd_strings;
    remove_multih_given_as_multiv(b);
    b.has_hdriver = b.nhdriver >= 1;
    check_tidal_input(b);
    b.has_multih = b.nmultih >= 1;
    b.has_multiv = b.nmultiv >= 1;
    b.has_qdriver = b.nqdriver >= 1;
    if (s.debug_mode) s.ascii_input_files = true;
    check_salinity_values(model);
    check_sediment_lists(model, cr);
    warn_unused_settings(model);
}

}  // namespace

void set_inner_sweeps(LinearSystem& sys) {
    int first = 10;
    switch (sys.nsolv) {
        case MatrixSolver::gauss_seidel:
            first = 80;
            break;
        case MatrixSolver::sor:
            first = 40;
            break;
        case MatrixSolver::bicgstab:
            first = 60;
            break;
        case MatrixSolver::gmres:
            first = 10;
            break;
    }
    sys.nsweep[1] = first;
    sys.nsweep[2] = 5;
    sys.nsweep[3] = 5;
    const bool gmres = sys.nsolv == MatrixSolver::gmres;
    sys.nsweep[4] = gmres ? 3 : 5;
    sys.nsweep[5] = gmres ? 2 : 5;
}

// Constants, the clock and solver defaults, and the defaults of the grid, time, output, solver,
// turbulence, friction and wind cards: the settings a card file starts from.
void set_card_defaults(Model& model) {
    RunSettings& s = model.settings;
    s.simulation_label = "Simulation";
    s.hot_start_output_file = "AUTO_HOTSTART.h5";

    s.tiny = 1.0e-20f;
    s.eps = 1.0e-15f;
    s.pi = 3.1415927f;
    s.deg2rad = 0.017453292f;
    s.omega_earth = 7.2722e-5f;
    s.densit = 1025.0f;
    s.grav = 9.81f;
    s.elog = 8.432f;
    s.cappa = 0.41f;
    s.air_water_ratio = 0.0012f;
    s.simplec = 1.0f;
    s.mwindefct = false;

    model.clock.nprint = 1;
    model.clock.nresprint = 10;
    model.clock.maxit = 20;
    const float relax[11] = {0, 1.0f, 0.8f, 0.8f, 0.8f, 0.8f, 0.6f, 0.6f, 0.8f, 0.6f, 0.6f};
    for (int k = 1; k <= 10; ++k) model.sys.relax[k] = relax[k];
    model.sys.nsolv = MatrixSolver::gmres;
    model.sys.ndsch = AdvectionScheme::exponential;

    s.grid_angle = 0.0f;
    s.grid_origin_x = 0.0f;
    s.grid_origin_y = 0.0f;
    s.average_latitude = 0.0f;
    s.hmin = 0.02f;

    s.anemometer_height = 10.0f;
    s.turbul = TurbulenceModel::subgrid;
    s.eddy_viscosity_wave = 0.5f;
    s.viscos = 1.0e-6f;
    s.cvisbot = 0.0667f;
    s.eddy_viscosity_horiz = 0.2f;
    s.wave_bottom_friction_coef = 0.5f;
    s.wind_drag_coefficient = 0.4f;

    for (int g = 1; g <= kOutputGroups; ++g) model.output_groups[g].group_list = 0;
}

// Reads: card_file (RunControl) and the card file. Writes: case_name, RunSettings, the card-set
// fields of FlowClock, LinearSystem and BoundaryStrings, the output time lists and group list
// numbers, obs_increment, SedimentSettings and SalinitySettings. Called once by the card-mode
// flow start-up.
void read_card_file(Model& model) {
    set_card_defaults(model);
    derive_output_names(model);
    set_sediment_defaults(model);
    set_salinity_defaults(model);
    RunSettings& s = model.settings;
    s.cold_start = true;
    s.elev_obs_on = false;
    s.stat_on = false;
    s.global_tecplot_files = false;
    s.global_super_files = false;
    s.ascii_input_files = false;
    s.output_wave_details = false;
    s.debug_mode = false;

    CardRead cr;
    std::error_code ec;
    if (std::filesystem::is_directory(model.run.card_file, ec)) {
        stop_program(free_line("ERROR: Cannot read the card file " + model.run.card_file +
                               ": it is a directory"),
                     StopLog::console_and_log, StopWait::no_wait);
    }
    if (!open_free_file(cr.file, model.run.card_file)) {
        stop_program(free_line("ERROR: Cannot open the card file " + model.run.card_file),
                     StopLog::console_and_log, StopWait::no_wait);
    }
    read_cards(model, cr);
    close_free_reader(cr.file);
    derive_card_settings(model, cr);
}

}  // namespace zan
