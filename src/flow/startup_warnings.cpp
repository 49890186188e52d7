// Warnings of the card-mode start-up about inputs that run but most likely do not say what the
// user meant: a wind curve (or a wind station's series) that ends before the run, output times that
// all lie beyond the run (given in seconds where hours belong), a start on which most of the active
// cells are dry (a bed written as an elevation where a depth belongs, or a drying depth in the
// wrong unit), and observation cells dry at the start. Each goes to the console and the run log;
// the run goes on.
#include "flow/startup_warnings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/free_format.h"
#include "base/trim_blanks.h"
#include "flow/time_loop.h"
#include "run/model.h"

namespace zan {
namespace {

float run_end_hours(const Model& model) {
    return planned_end_time(model.clock) / 3600.0f;
}

// Where the depths of the grid come from, for the messages.
std::string depth_source(const RunSettings& s) {
    if (s.telescoping) return "Telescoping grid file " + trim_trailing_blanks(s.telescoping_file);
    return "Grid file " + trim_trailing_blanks(s.grid_file) + ", dataset " +
           trim_trailing_blanks(s.bathymetry_dataset);
}

// Still-water depth (m) of active cell c at the start: the starting level less the bed.
float start_depth(const Model& model, int c) {
    return model.flow.p(c) / model.settings.grav - model.grid.zb(c);
}

}  // namespace

void warn_series_ending(const std::string& series, float last, float end, const std::string& unit,
                        const std::string& file, const std::string& after) {
    write_console_and_log(
        {free_line("WARNING: " + series + " ends at ", last,
                   " " + unit + ", before the end of the run at ", end, " " + unit),
         free_line("         File " + file + ": " + after)});
}

// Reads the wind curve (hours, the speed at 10 m) and the clock. The curve is extended past its
// last time in a straight line through its last two points (stress 0 where the speed falls to 0
// or below), which the run does not otherwise say. Called by the card-mode start-up.
void warn_wind_curve_ending(const Model& model) {
    const WindForcing& w = model.wind;
    if (!model.settings.wind_curve_on || w.wcurve_n < 2) return;
    const float end = run_end_hours(model);
    const float last = w.wcurve_time(w.wcurve_n);
    if (!(last < end)) return;
    const int n = w.wcurve_n;
    const float wt = (end - w.wcurve_time(n - 1)) / (w.wcurve_time(n) - w.wcurve_time(n - 1));
    const float speed = (1.0f - wt) * w.wcurve(n - 1, 1) + wt * w.wcurve(n, 1);
    warn_series_ending("The wind curve " + trim_trailing_blanks(w.wcurve_path), last, end, "h",
                       trim_trailing_blanks(model.settings.params_file),
                       free_line("its last two points are extended in a straight line, to ",
                                 std::max(speed, 0.0f), " m/s (at 10 m) at the end of the run")
                           .substr(1));
}

// Reads the output groups (after the output schedule's set-up), their time lists (hours) and the
// clock. A list whose times after the first all lie beyond the end of the run (times given in
// seconds: only t = 0 is written) is named once, with the groups that follow it.
void warn_output_times_beyond_run(const Model& model) {
    const float end = run_end_hours(model);
    const double tol = 1.0e-6;
    for (int n = 1; n <= 4; ++n) {
        const OutputTimeList& list = model.time_series_lists[static_cast<size_t>(n)];
        const int count = std::min(list.series_count, list.series_times.size());
        if (count < 2) continue;
        std::string groups;
        for (int g = 1; g <= kOutputGroups; ++g) {
            const OutputGroup& og = model.output_groups[static_cast<size_t>(g)];
            if (!og.group_active || og.group_list != n) continue;
            groups += (groups.empty() ? "" : ", ") + og.group_name;
        }
        if (groups.empty()) continue;
        double first_after = INFINITY;
        double last_after = -INFINITY;
        for (int k = 2; k <= count; ++k) {
            first_after = std::min(first_after, list.series_times(k));
            last_after = std::max(last_after, list.series_times(k));
        }
        if (!(first_after > static_cast<double>(end) + tol)) continue;
        const double first = list.series_times(1);
        const std::string written = first > static_cast<double>(end) + tol
                                        ? std::string("write nothing")
                                        : free_line("write at ", first, " hours only").substr(1);
        write_console_and_log(
            {free_line("WARNING: TIME_SERIES_", n, " lists ", count - 1, " times after the first, ",
                       first_after, " to ", last_after, " hours, all after the end of the run at ",
                       end, " hours"),
             free_line("         Output times are given in hours: the groups that follow the "
                       "list (" +
                       groups + ") " + written)});
    }
}

// Reads the wet flags after the first wetting and drying, the starting level and the bed. When
// more than half of the active cells are dry at the start, one warning: a drying depth that no
// cell's depth exceeds is named as such; otherwise the depths are the likely cause (a bed given
// as an elevation, positive up, where the grid's depths are positive below the datum). A run may
// start dry and flood from its boundary, so the run goes on.
void warn_dry_start(const Model& model) {
    if (!model.run.card_mode) return;  // the legacy reader refuses such a depth
    const CellGrid& g = model.grid;
    const RunSettings& s = model.settings;
    if (g.NCELLS < 1) return;
    float deepest = -INFINITY;
    int dry = 0;
    for (int c = 1; c <= g.NCELLS; ++c) {
        deepest = std::max(deepest, start_depth(model, c));
        if (model.flow.wetflag(c) == 0) ++dry;
    }
    if (deepest > 0.0f && !(s.hmin < deepest)) {
        write_console_and_log(
            {free_line("WARNING: DRYING_DEPTH ", s.hmin,
                       " m is not below the deepest still-water depth of the grid, ", deepest,
                       " m"),
             free_line("         Every cell is dry at the start; the run goes on, and cells wet "
                       "only where the boundary floods them"),
             free_line("         DRYING_DEPTH is given in metres")});
        return;
    }
    if (!(2 * static_cast<long long>(dry) > g.NCELLS)) return;
    const long long percent = (100LL * dry) / g.NCELLS;
    write_console_and_log(
        {free_line("WARNING: ", dry, " of ", g.NCELLS, " active cells (", percent,
                   " %) are dry at the start; the deepest lies ", deepest,
                   " m below the starting level"),
         free_line(
             "         " + depth_source(s) +
             ": depths are positive below the datum, so a bed given as an elevation (positive "
             "up) leaves the sea dry"),
         free_line("         The run goes on, and cells wet only where the boundary floods them")});
}

// Reads the observation cells, the grid-file map and the wet flags at the start. An active
// observation cell that is dry at the start records a velocity of 0 and its stored level for as
// long as it stays dry (a cell on land inside the active area never wets).
void warn_dry_observation_cells(const Model& model) {
    const RunSettings& s = model.settings;
    if (!s.elev_obs_on) return;
    const CellGrid& g = model.grid;
    for (int j = 1; j <= s.nobs_cells; ++j) {
        const int id = s.obs_cells(j);
        if (id < 1 || id > g.file_cell_map.size()) continue;  // refused when the files opened
        const int c = g.file_cell_map(id);
        if (c < 1 || model.flow.wetflag(c) != 0) continue;
        write_console_and_log(
            {free_line("WARNING: Observation cell ", id,
                       " is dry at the start: its still-water depth is ", start_depth(model, c),
                       " m, not above the DRYING_DEPTH of ", s.hmin, " m"),
             free_line("         Its series record a velocity of 0 and its stored level while it "
                       "is dry")});
    }
}

}  // namespace zan
