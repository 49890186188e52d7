// Station wind: inverse-distance weighting of the station winds onto the cells and the surface
// stress tau / rho = (wcoef1 wcoef2 / densit) |W| (Wx, Wy) of every active cell.
#include "flow/station_wind.h"

#include <cmath>
#include <string>

#include "base/console.h"
#include "base/free_format.h"
#include "flow/startup_warnings.h"
#include "flow/time_loop.h"
#include "run/input_ranges.h"
#include "run/legacy_case_input.h"
#include "run/legacy_case_reader.h"
#include "run/model.h"

namespace zan {

namespace {

std::string num(int v) {
    return free_int(v);
}

std::string wind_file_name(const std::string& case_name) {
    return "INPUT/" + legacy_case_stem(case_name) + ".win";
}

}  // namespace

// Sizes wind_x and wind_y to one zeroed element per active cell; interpolate_station_wind writes
// them at every step.
void allocate_station_wind(Model& model) {
    model.wind.wind_x.resize(model.grid.NCELLS, 0.0f);
    model.wind.wind_y.resize(model.grid.NCELLS, 0.0f);
}

void read_wind_stations(Model& model) {
    WindForcing& w = model.wind;
    const CellGrid& g = model.grid;
    // End of the run in seconds, the unit of the record times, so the two compare directly.
    const float end = planned_end_time(model.clock);  // s
    FreeReader r;
    open_case_file(r, wind_file_name(model.run.case_name));
    read_case_record(r, w.wcoef1, "the wind stress coefficients");
    read_case_real(r, w.wcoef2, "the wind stress coefficients");
    // The stress factor is their product over the water density: a negative or huge coefficient
    // turns the wind against itself or blows the water off the grid.
    const float coefficients[] = {w.wcoef1, w.wcoef2};
    // Each coefficient is checked on its own, and the first one out of range stops the run.
    for (int k = 0; k < 2; ++k) {
        if (in_range(kWindStressCoefficientRange, coefficients[k])) continue;
        stop_on_case_value(r, "The wind stress coefficient " + num(k + 1),
                           free_real(coefficients[k]),
                           "is outside " + free_real(kWindStressCoefficientRange.lo) + " to " +
                               free_real(kWindStressCoefficientRange.hi));
    }
    read_case_record(r, w.nwsta, "the station and record counts");
    read_case_int(r, w.nwrec, "the station and record counts");
    if (w.nwsta < 1)
        stop_on_case_value(r, "The number of wind stations", num(w.nwsta), "is below 1");
    if (w.nwrec < 1)
        stop_on_case_value(r, "The number of wind records", num(w.nwrec), "is below 1");
    check_count_fits(r, w.nwsta, 2, "The number of wind stations");
    check_count_fits(r, w.nwrec, 3, "The number of wind records");
    w.wsta_x.resize(w.nwsta, 0.0f);
    w.wsta_y.resize(w.nwsta, 0.0f);
    w.wsta_last.resize(w.nwsta, 0);
    w.wsta_wx.resize(w.nwsta, 0.0f);
    w.wsta_wy.resize(w.nwsta, 0.0f);
    w.wrec_time.resize(w.nwrec, 0.0f);
    w.wrec_wx.resize(w.nwrec, 0.0f);
    w.wrec_wy.resize(w.nwrec, 0.0f);
    // One weight per active cell and station, filled once at the end of this read and reused at
    // every step.
    w.wsta_wt.resize(g.NCELLS, w.nwsta, 0.0f);
    for (int k = 1; k <= w.nwsta; ++k) {
        const std::string what = "the position of wind station " + num(k);
        read_case_record(r, w.wsta_x(k), what);
        read_case_real(r, w.wsta_y(k), what);
        for (const float v : {w.wsta_x(k), w.wsta_y(k)}) {
            if (in_range(kPositionRange, v)) continue;
            stop_on_case_value(r, "A coordinate of " + what, free_real(v) + " m",
                               "is outside " + free_real(kPositionRange.lo) + " to " +
                                   free_real(kPositionRange.hi) + " m");
        }
    }
    // The records of all stations lie back to back in wrec_time, wrec_wx and wrec_wy, and
    // wsta_last(k) is the index of station k's last record. For example, counts 3 and 2 give
    // wsta_last 3 and 5, so station 2 holds records 4 and 5.
    for (int k = 1; k <= w.nwsta; ++k) {
        const std::string station = "wind station " + num(k);
        skip_case_line(r, "the title line of " + station);
        int number = 0;
        int m = 0;
        read_case_record(r, number, "the number and record count of " + station);
        read_case_int(r, m, "the number and record count of " + station);
        // A number out of sequence is only shown; the records are still stored in file order under
        // position k.
        if (number != k) {
            write_console({free_line("Wrong sequence of wind st. in *.win"),
                           free_line("       File " + r.file_name + ", line ", r.line)});
        }
        const int before = k == 1 ? 0 : w.wsta_last(k - 1);
        if (m < 1) stop_on_case_value(r, "The record count of " + station, num(m), "is below 1");
        // Summed in long long so that a huge count cannot overflow before it is compared with
        // nwrec.
        const long long total = static_cast<long long>(before) + m;
        if (total > w.nwrec) {
            stop_on_case_lines(r, {free_line("Wrong total data no. in *.win "),
                                   free_line("ERROR: The records up to ", station, " add up to ",
                                             total, ", above the ", w.nwrec, " of line 2")});
        }
        w.wsta_last(k) = static_cast<int>(total);
        for (int e = before + 1; e <= w.wsta_last(k); ++e) {
            const std::string item = "record " + num(e - before) + " of " + station;
            read_case_record(r, w.wrec_time(e), item);
            read_case_real(r, w.wrec_wx(e), item);
            read_case_real(r, w.wrec_wy(e), item);
            // Times must rise strictly within a station; a station's first record is not compared
            // with the last record of the station before it.
            if (e > before + 1 && !(w.wrec_time(e) > w.wrec_time(e - 1))) {
                stop_on_case_value(r, "The time of " + item, free_real(w.wrec_time(e)),
                                   "s does not follow the time before it");
            }
        }
        // After its last record the station's wind is held: a series given in hours where
        // seconds belong reaches its last wind within seconds.
        const int last = w.wsta_last(k);
        if (w.wrec_time(last) < end) {
            warn_series_ending(
                "The series of wind station " + num(k), w.wrec_time(last), end, "s",
                r.file_name + ", line " + num(r.line),
                free_line("its last wind, wx ", w.wrec_wx(last), " and wy ", w.wrec_wy(last),
                          " m/s, is held from then on; the record times are in seconds")
                    .substr(1));
        }
    }
    // The file is closed before the weights are computed, since they need only the station
    // positions and the cell centres.
    close_free_reader(r);

    const float eps = model.settings.eps;
    for (int c = 1; c <= g.NCELLS; ++c) {
        float sum = 0.0f;
        for (int s = 1; s <= w.nwsta; ++s) {
            const float dx = g.x(c) - w.wsta_x(s);
            const float dy = g.y(c) - w.wsta_y(s);
            // Inverse distance; eps keeps the weight finite for a cell centre that sits on a
            // station. With eps negligible, stations 1 m and 3 m away give 1 and 1/3, sum 4/3, so
            // the normalised weights are 0.75 and 0.25.
            const float gs = 1.0f / (std::sqrt(dx * dx + dy * dy) + eps);
            w.wsta_wt(c, s) = gs;
            sum += gs;
        }
        // Normalised so each cell's weights add up to 1, and the cell wind is a weighted mean of
        // the station winds.
        for (int s = 1; s <= w.nwsta; ++s) w.wsta_wt(c, s) = w.wsta_wt(c, s) / sum;
    }
}

void interpolate_station_wind(Model& model) {
    WindForcing& w = model.wind;
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    const float t = model.clock.time;
    for (int k = 1; k <= w.nwsta; ++k) {
        // Station k's records run from just after the previous station's last record to its own
        // wsta_last.
        const int first = k == 1 ? 1 : w.wsta_last(k - 1) + 1;
        const int last = w.wsta_last(k);
        // Starting value, kept when t is at or before the first record time, since no interval
        // (t(r-1), t(r)] then holds t.
        float wx = w.wrec_wx(first);
        float wy = w.wrec_wy(first);
        // Every interval is tested, and at most one contains t because the times rise strictly.
        // Records at 0 and 100 s with wx 2 and 6 give, at t = 25, a = 0.25 and wx = 3.
        for (int r = first + 1; r <= last; ++r) {
            if (w.wrec_time(r - 1) < t && t <= w.wrec_time(r)) {
                const float a = (t - w.wrec_time(r - 1)) / (w.wrec_time(r) - w.wrec_time(r - 1));
                wx = w.wrec_wx(r - 1) + a * (w.wrec_wx(r) - w.wrec_wx(r - 1));
                wy = w.wrec_wy(r - 1) + a * (w.wrec_wy(r) - w.wrec_wy(r - 1));
            }
        }
        // Past the last record the last wind is held, the case warned of when the file was read.
        if (t > w.wrec_time(last)) {
            wx = w.wrec_wx(last);
            wy = w.wrec_wy(last);
        }
        w.wsta_wx(k) = wx;
        w.wsta_wy(k) = wy;
    }
    // Constant in time and applied with no ramp, so the full stress acts from the first step.
    const float factor = w.wcoef1 * w.wcoef2 / model.settings.densit;
    for (int c = 1; c <= g.NCELLS; ++c) {
        float wx = 0.0f;
        float wy = 0.0f;
        for (int s = 1; s <= w.nwsta; ++s) {
            wx += w.wsta_wt(c, s) * w.wsta_wx(s);
            wy += w.wsta_wt(c, s) * w.wsta_wy(s);
        }
        w.wind_x(c) = wx;
        w.wind_y(c) = wy;
        // The stress grows with the square of the speed: doubling the wind quadruples wstressx and
        // wstressy.
        const float speed = std::sqrt(wx * wx + wy * wy);
        f.wstressx(c) = factor * speed * wx;
        f.wstressy(c) = factor * speed * wy;
    }
}

}  // namespace zan
