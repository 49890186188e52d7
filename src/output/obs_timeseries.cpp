// Observation time series: at every sampling time (model time an exact multiple of the
// TIME_SERIES_INCREMENT, s) one row per quantity file holding the time (hours) and the value at
// each observation cell: velocity u and v (m/s), water level (m); with sediment the suspended
// load Ct * rst (kg/m3, 0 where dry at the output), the total-load transport qx, qy (m2/s); with
// salinity the salinity. An observation cell that is not an active cell reads -999.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "output/output_services.h"

namespace zan {
namespace {

constexpr int kPerLine = 255;  // ids or values per line
constexpr std::uintmax_t kNoRowStart = UINTMAX_MAX;
constexpr const char* kSuffix[kObsFiles + 1] = {"",          "_u.txt",  "_v.txt",  "_eta.txt",
                                                "_Csus.txt", "_qx.txt", "_qy.txt", "_sal.txt"};

bool obs_file_used(const Model& model, int n) {
    if (n <= 3) return true;
    if (n <= 6) return model.settings.calc_sediment;
    return model.settings.calc_salinity;
}

// Both are called at once after the failed open, write or close, whose errno gives the reason
// (or are handed the errno taken there).
[[noreturn]] void stop_on_obs_file(const std::string& file) {
    const int error = errno;
    stop_program({" ERROR: COULD NOT OPEN OBSERVATION FILE - " + file, system_reason_line(error)},
                 StopLog::console_and_log, StopWait::no_wait);
}

[[noreturn]] void stop_on_obs_write(const std::string& file, int error = errno) {
    stop_program({" ERROR: COULD NOT WRITE OBSERVATION FILE - " + file, system_reason_line(error)},
                 StopLog::console_and_log, StopWait::no_wait);
}

void write_obs_header(const Model& model, const std::string& file) {
    std::ofstream out(file, std::ios::trunc);
    if (!out) stop_on_obs_file(file);
    const RunSettings& s = model.settings;
    out << " time(hrs) ";  // also the whole header of an empty block
    for (int j = 1; j <= s.nobs_cells; ++j) {
        if (j > 1 && (j - 1) % kPerLine == 0) out << "\n time(hrs) ";
        out << fmt_i(s.obs_cells(j), 10);
    }
    out << '\n';
    out.close();
    if (out.fail()) stop_on_obs_write(file);
}

// A row that could not be written whole (a full disk) is cut off again, so that the file keeps
// its earlier rows, complete; then the run stops naming the file.
[[noreturn]] void stop_on_obs_row(std::ofstream& out, const std::string& file,
                                  std::uintmax_t row_start) {
    const int error = errno;
    out.close();
    std::error_code ec;
    if (row_start != kNoRowStart) std::filesystem::resize_file(file, row_start, ec);
    stop_on_obs_write(file, error);
}

// Value of quantity n at the flow cell c (c >= 1).
float obs_value(const Model& model, int n, int c) {
    const FlowState& f = model.flow;
    const SedimentState& sed = model.sed;
    switch (n) {
        case 1:
            return f.u(c);
        case 2:
            return f.v(c);
        case 3:
            return f.zs(c);
        case 4:
            // The suspended part of the total load, sum over the classes of Ctk rsk: not the
            // sum of the solution file's Concentration_NN, which is the whole load.
            return wet_at_output(model, c) ? sed.Ct(c) * sed.rst(c) : 0.0f;
        case 5:
            return sed.qx(c);
        case 6:
            return sed.qy(c);
        default:
            return model.salinity.sal(c);
    }
}

}  // namespace

// Checks the observation cells against the grid, names the series files and, on a cold start,
// creates each with its header; on a hot start an existing file is kept for appending.
// Reads RunSettings (observation block, cold_start), case_name, file_cell_map; writes
// ObsTimeSeries obs_files. Called once by the card-mode start-up.
void open_obs_timeseries_files(Model& model) {
    const RunSettings& s = model.settings;
    if (!s.elev_obs_on) return;
    const CellGrid& g = model.grid;
    if (s.nobs_cells < 0 || s.nobs_cells > s.obs_cells.size())
        stop_program(free_line("ERROR: Observation cell count ", s.nobs_cells,
                               " exceeds the cells listed in ELEV_OBS_CELLS"),
                     StopLog::console_and_log, StopWait::no_wait);
    for (int j = 1; j <= s.nobs_cells; ++j) {
        const int id = s.obs_cells(j);
        if (id < 1 || id > g.ncells_file || id > g.file_cell_map.size())
            stop_program(free_line("ERROR: Observation cell ", id, " is outside the grid of ",
                                   g.ncells_file, " cells"),
                         StopLog::console_and_log, StopWait::no_wait);
        if (g.file_cell_map(id) == 0)
            write_console_and_log(free_line("WARNING: Observation cell ", id,
                                            " is not an active cell; its series read -999"));
    }

    ObsTimeSeries& obs = model.obs_series;
    for (int n = 1; n <= kObsFiles; ++n) {
        obs.obs_files[static_cast<size_t>(n)].clear();
        if (!obs_file_used(model, n)) continue;
        const std::string name = model.run.case_name + kSuffix[n];
        obs.obs_files[static_cast<size_t>(n)] = name;
        if (s.cold_start || !std::filesystem::exists(name)) write_obs_header(model, name);
    }
}

void list_obs_timeseries_files(const Model& model, RunFiles& files) {
    if (!model.settings.elev_obs_on) return;
    for (int n = 1; n <= kObsFiles; ++n) {
        if (obs_file_used(model, n))
            files.push_back({"observation series file", model.run.case_name + kSuffix[n]});
    }
}

// Appends one row to every series file when the model time (s) is an exact multiple of
// obs_increment (never with an increment of 0). Reads the flow, sediment and salinity fields at
// the observation cells. Called by the time loop after every step when elev_obs_on.
void write_obs_timeseries(Model& model) {
    const RunSettings& s = model.settings;
    const float r = std::fmod(model.clock.time, model.obs_series.obs_increment);
    if (!(r < 1.0e-20f)) return;
    const float t_h = model.clock.time / 3600.0f;
    for (int n = 1; n <= kObsFiles; ++n) {
        const std::string& name = model.obs_series.obs_files[static_cast<size_t>(n)];
        if (name.empty()) continue;
        std::error_code ec;
        std::uintmax_t row_start = std::filesystem::file_size(name, ec);
        if (ec) row_start = kNoRowStart;  // not a regular file: nothing to cut back
        std::ofstream out(name, std::ios::app);
        if (!out) stop_on_obs_file(name);
        out << ' ' << fmt_f(t_h, 10, 4);
        for (int j = 1; j <= s.nobs_cells; ++j) {
            if (j > 1 && (j - 1) % kPerLine == 0) out << '\n';
            const int c = model.grid.file_cell_map(s.obs_cells(j));
            out << ' ' << (c > 0 ? fmt_f(obs_value(model, n, c), 8, 4) : fmt_f(-999.0, 8, 3));
        }
        out << '\n';
        out.close();
        if (out.fail()) stop_on_obs_row(out, name, row_start);
    }
}

}  // namespace zan
