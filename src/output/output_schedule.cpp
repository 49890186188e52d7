// Output schedule: which of the eight output groups are due at the current model time.
//
// Each group keeps its own copy of the time list it follows (hours) and a pointer to its next
// pending entry. At the set-up the groups of processes that are not simulated are switched off,
// times before the start are skipped, and a cold start removes the solution file and the
// hot-start output file of an earlier run.
#include "output/output_schedule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "kit/xmdf.h"

namespace zan {

double output_time_hours(float time_s) {
    return static_cast<double>(time_s) / 3600.0;
}

double output_time_tolerance(float time_s) {
    const float a = std::fabs(time_s);
    const double unit = static_cast<double>(std::nextafter(a, INFINITY)) - a;  // s
    return std::max(static_cast<double>(1.0e-6f), 2.0 * unit / 3600.0);
}

void init_output_group(OutputGroup& group, const TimeSeriesLists& lists, float stime) {
    group.group_active = false;
    group.group_count = 0;
    group.group_next = 1;
    if (group.group_list < 1 || group.group_list > 4) return;
    const OutputTimeList& list = lists[static_cast<size_t>(group.group_list)];
    const int count = std::min(list.series_count, list.series_times.size());
    if (count <= 0) return;

    group.group_count = count;
    group.group_times.resize(count);
    for (int n = 1; n <= count; ++n) group.group_times(n) = list.series_times(n);
    group.group_active = true;

    // Times before the start are skipped; a time equal to the start (within the matching
    // tolerance) stays pending for the output at the end of the set-up.
    const double t0 = output_time_hours(stime);
    const double tol = output_time_tolerance(stime);
    while (group.group_next <= count && t0 > group.group_times(group.group_next) + tol)
        ++group.group_next;
}

namespace {

// The hot-start output file of an earlier run, removed on a cold start only when it is an HDF5
// file and none of this run's inputs or outputs: a card that names the grid file, or any file
// that is not a hot-start file, must not delete it. A file that is kept is named in a warning.
void remove_hot_start_output(const Model& model) {
    const RunSettings& s = model.settings;
    const std::string& name = s.hot_start_output_file;
    std::error_code ec;
    if (name.empty() || !std::filesystem::exists(name, ec)) return;
    std::string reason;
    const std::pair<const char*, const std::string*> run_files[] = {
        {"card file", &model.run.card_file},
        {"grid file", &s.grid_file},
        {"telescoping grid file", &s.telescoping_file},
        {"parameter file", &s.params_file},
        {"solution file", &s.sol_file}};
    for (const auto& [what, file] : run_files) {
        if (reason.empty() && !file->empty() && std::filesystem::equivalent(name, *file, ec))
            reason = std::string("it is the run's ") + what;
    }
    if (reason.empty() && !xmdf_is_hdf5_file(name)) reason = "it is not an HDF5 file";
    if (reason.empty()) {
        std::filesystem::remove(name, ec);
        return;
    }
    write_console_and_log(
        free_line("WARNING: The HOT_START_OUTPUT_FILE " + name + " is kept: " + reason));
}

// The listed times of each time list that a group follows and that are no step time: each is
// written at the step nearest to it, which one warning per list names with the shift (the
// steps as HYDRO_TIMESTEP lays them from the start; a reduced step moves later ones again).
void warn_moved_output_times(const Model& model) {
    const float stime = model.clock.stime;
    const double dt = model.clock.dtime;
    if (!(dt > 0.0)) return;
    constexpr int kNamedTimes = 10;
    for (int n = 1; n <= 4; ++n) {
        bool followed = false;
        for (int k = 1; k <= kOutputGroups; ++k) {
            const OutputGroup& g = model.output_groups[static_cast<size_t>(k)];
            followed = followed || (g.group_active && g.group_list == n);
        }
        if (!followed) continue;
        const OutputTimeList& list = model.time_series_lists[static_cast<size_t>(n)];
        const int count = std::min(list.series_count, list.series_times.size());
        std::vector<std::string> named;
        int moved = 0;
        for (int m = 1; m <= count; ++m) {
            const double listed_s = list.series_times(m) * 3600.0;
            if (listed_s < stime - 3600.0 * output_time_tolerance(stime)) continue;
            const double steps = std::floor((listed_s - stime) / dt + 0.5);
            const double step_s = stime + steps * dt;
            const double tol = output_time_tolerance(static_cast<float>(step_s));
            if (std::fabs(listed_s - step_s) / 3600.0 <= tol) continue;
            ++moved;
            if (moved > kNamedTimes) continue;
            const float shift = static_cast<float>(std::fabs(listed_s - step_s));
            named.push_back(free_line("         ", list.series_times(m),
                                      " h is written at the step of ", static_cast<float>(step_s),
                                      " s (", shift, " s ", listed_s > step_s ? "earlier" : "later",
                                      ")"));
        }
        if (moved == 0) continue;
        std::vector<std::string> lines = {free_line(
            "WARNING: TIME_SERIES_", n, " lists ", moved,
            moved == 1 ? " time that is not a step time" : " times that are not step times",
            " of the ", static_cast<float>(dt),
            " sec step: each is written at the step nearest to it")};
        lines.insert(lines.end(), named.begin(), named.end());
        if (moved > kNamedTimes)
            lines.push_back(free_line("         and ", moved - kNamedTimes, " more"));
        write_console_and_log(lines);
    }
}

}  // namespace

void init_output_schedule(Model& model) {
    static constexpr std::array<const char*, kOutputGroups + 1> names = {
        "", "WSE", "VEL", "EDDY", "SED", "MORPH", "SALT", "WAVE", "WIND"};
    OutputGroups& groups = model.output_groups;
    const RunSettings& s = model.settings;
    for (int k = 1; k <= kOutputGroups; ++k) groups[static_cast<size_t>(k)].group_name = names[k];

    // Group 4 carries the salinity output too, so it stays on when only salinity is simulated.
    if (!s.calc_sediment) {
        if (!s.calc_salinity) groups[4].group_list = 0;
        groups[5].group_list = 0;
    }
    if (!model.run.waves_on && groups[7].group_list != 0) {
        // Wave fields exist on the flow cells only in a coupled run (or with constant waves).
        write_console_and_log(
            {free_line("WARNING: WAVE_OUT_TIMES_LIST ", groups[7].group_list,
                       " is ignored: the run has no waves"),
             free_line("         Wave fields are written in a coupled run (zan <wave>.sim "
                       "<case>.zancards) or with the CONSTANT_WAVE_* cards of a sediment run")});
        groups[7].group_list = 0;
    }
    if (!s.mwindefct && !s.wind_curve_on) groups[8].group_list = 0;

    for (int k = 1; k <= kOutputGroups; ++k)
        init_output_group(groups[static_cast<size_t>(k)], model.time_series_lists,
                          model.clock.stime);
    warn_moved_output_times(model);

    if (s.cold_start) {
        std::error_code ec;  // a file that does not exist is not an error
        if (!s.sol_file.empty()) std::filesystem::remove(s.sol_file, ec);
        remove_hot_start_output(model);
    }
}

bool is_output_time(Model& model, int k) {
    OutputGroup& g = model.output_groups[static_cast<size_t>(k)];
    if (!g.group_active) return false;
    const double t_h = output_time_hours(model.clock.time);
    const double tol = output_time_tolerance(model.clock.time);
    // A listed time is due at the step nearest to it: at this step when it lies less than half
    // a step after it (a time halfway between two steps goes to the later one). Every listed
    // time due at this step is written by its one output.
    const double half_h = 0.5 * static_cast<double>(model.clock.dtime) / 3600.0;
    const double due_before = t_h + std::max(half_h - tol, tol);
    bool due = false;
    while (g.group_next <= g.group_count && g.group_times(g.group_next) < due_before) {
        ++g.group_next;
        due = true;
    }
    return due;
}

void print_output_banner(bool& printed, double t_h) {
    if (printed) return;
    write_console(
        std::vector<std::string>{"", " WRITING GLOBAL OUTPUT - " + fmt_f(t_h, 10, 4) + " hrs."});
    printed = true;
}

}  // namespace zan
