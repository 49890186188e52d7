// Wind forcing from a wind curve: reading the curve from the XMDF parameter file, and the surface
// stress tau/rho = ramp * (rho_air/rho_water) * Cd(U) * U^2 along the stress direction theta
// (x component sin theta, y component cos theta) on every active cell.
#include "flow/wind.h"

#include <cmath>
#include <vector>

#include "base/free_format.h"
#include "base/free_reader.h"
#include "base/stop.h"
#include "kit/xmdf.h"
#include "run/model.h"
#include "run/xmdf_file_cause.h"

namespace zan {

namespace {

// Stops the run with the message what, naming the curve's group path and the parameter file;
// control never comes back, so each caller closes the open file before calling it.
[[noreturn]] void stop_wind_curve(const std::string& what, const Model& model) {
    stop_program(std::vector<std::string>{"ERROR: " + what,
                                          " Wind curve " + model.wind.wcurve_path + " in " +
                                              model.settings.params_file,
                                          " Please check card: WIND_INPUT_CURVE"},
                 StopLog::console_and_log, StopWait::no_wait);
}

// Reads one property array of the curve group into values (count entries).
void read_curve_property(Model& model, XmdfId group, XmdfId file, const char* name, int count,
                         float* values) {
    int size = 0;
    if (xmdf_get_property_size(group, name, size) < 0) {
        xmdf_close_file(file);
        stop_wind_curve(std::string("Cannot read \"") + name + "\" of the wind curve", model);
    }
    // values holds exactly count entries (sized from "Times" by the caller), so a longer property
    // would overrun it and a shorter one would leave entries unset; any mismatch stops.
    if (size != count) {
        xmdf_close_file(file);
        stop_wind_curve(free_line("The wind curve's \"", name, "\" holds ", size,
                                  " values and \"Times\" ", count)
                            .substr(1),
                        model);
    }
    if (xmdf_read_float_property(group, name, count, values) < 0) {
        xmdf_close_file(file);
        stop_wind_curve(std::string("Cannot read \"") + name + "\" of the wind curve", model);
    }
    // A speed that is not a number would be taken as calm, a direction or time as nothing.
    for (int i = 1; i <= count; ++i) {
        // Checked after the read, entry by entry, so the message can name the first non-finite
        // value and its 1-based position.
        if (!std::isfinite(values[i - 1])) {
            xmdf_close_file(file);
            stop_wind_curve(
                free_line("The wind curve's \"", name, "\" holds ", values[i - 1], " at entry ", i)
                    .substr(1),
                model);
        }
    }
}

// Difference b - a of two angles (radians) brought into [-pi, pi): the shorter way round.
float short_arc(float a, float b, float pi) {
    // std::fmod keeps the sign of b - a, so d lies in (-2 pi, 2 pi) and the two corrections bring
    // it into [-pi, pi): for a = 350 and b = 10 degrees, -340 becomes +20, and the interpolation
    // turns 20 degrees rather than 340 back.
    float d = std::fmod(b - a, 2.0f * pi);
    if (d >= pi) d -= 2.0f * pi;
    if (d < -pi) d += 2.0f * pi;
    return d;
}

}  // namespace

void read_wind_curve(Model& model, const std::string& card_record) {
    WindForcing& w = model.wind;
    const RunSettings& s = model.settings;

    // The card: keyword, file name (not used), group path.
    FreeReader r;
    // The card must hold three items, keyword, file name and group path, in that order; a failure
    // at any of them stops.
    open_free_text(r, "WIND_INPUT_CURVE card", card_record);
    start_free_list(r);
    std::string keyword, file_name;
    FreeRead st = read_free_text(r, keyword);
    if (st == FreeRead::ok) st = read_free_text(r, file_name);
    if (st == FreeRead::ok) st = read_free_text(r, w.wcurve_path);
    if (st != FreeRead::ok) {
        stop_program(
            std::vector<std::string>{
                "ERROR: The WIND_INPUT_CURVE card needs a file name and a group path",
                " Please check card: WIND_INPUT_CURVE"},
            StopLog::console_and_log, StopWait::no_wait);
    }

    XmdfId file = xmdf_no_id;
    if (xmdf_open_file(s.params_file, true, file) < 0) {
        // The file is the one PARAMS_FILE names: the card to check is that one.
        stop_program(
            std::vector<std::string>{"ERROR: Cannot open the parameter file " + s.params_file +
                                         " of the wind curve " + w.wcurve_path,
                                     " " + xmdf_file_cause(s.params_file),
                                     " Please check card: PARAMS_FILE"},
            StopLog::console_and_log, StopWait::no_wait);
    }
    XmdfId group = xmdf_no_id;
    if (xmdf_open_group(file, w.wcurve_path, group) < 0) {
        xmdf_close_file(file);
        stop_wind_curve("Cannot open the wind curve group", model);
    }
    int n = 0;
    if (xmdf_get_property_size(group, "Times", n) < 0) {
        xmdf_close_file(file);
        stop_wind_curve("Cannot read \"Times\" of the wind curve", model);
    }
    if (n < 1) {
        xmdf_close_file(file);
        stop_wind_curve("The wind curve has no times", model);
    }
    // Column 1 of wcurve is the speed and column 2 the direction, both read raw here and converted
    // below.
    w.wcurve_n = n;
    w.wcurve_time.resize(n, 0.0f);
    w.wcurve.resize(n, 2, 0.0f);
    read_curve_property(model, group, file, "Times", n, w.wcurve_time.data());
    read_curve_property(model, group, file, "Magnitude", n, w.wcurve.column(1));
    read_curve_property(model, group, file, "Direction", n, w.wcurve.column(2));
    // Restarts the forward search of apply_wind_curve at the first interval.
    w.wcurve_i = 1;
    xmdf_close_file(file);

    // Times must rise strictly: equal times would make the interpolation weight of
    // apply_wind_curve divide by zero.
    for (int i = 2; i <= n; ++i) {
        if (!(w.wcurve_time(i) > w.wcurve_time(i - 1))) {
            stop_wind_curve(free_line("The wind curve's times do not increase at entry ", i, ": ",
                                      w.wcurve_time(i), " hours")
                                .substr(1),
                            model);
        }
    }

    // A height of zero or below would turn every speed into an infinity or a NaN.
    if (!(s.anemometer_height > 0.0f)) {
        stop_program(std::vector<std::string>{"ERROR: The anemometer height must be positive: " +
                                                  free_line(s.anemometer_height).substr(1) + " m",
                                              " Please check card: ANEMOMETER_HEIGHT"},
                     StopLog::console_and_log, StopWait::no_wait);
    }
    // One-seventh power law taking the speed from the anemometer height to 10 m: a 5 m height
    // gives 2^(1/7), about 1.104.
    const float speed_factor = std::pow(10.0f / s.anemometer_height, 0.142857f);
    for (int i = 1; i <= n; ++i) {
        w.wcurve(i, 1) = w.wcurve(i, 1) * speed_factor;
        // Adds 180 degrees, subtracts grid_angle, then converts to radians: 90 degrees with
        // grid_angle 0 becomes 3 pi/2, whose sine -1 points the stress along -x.
        w.wcurve(i, 2) = (w.wcurve(i, 2) + (180.0f - s.grid_angle)) * s.pi / 180.0f;
    }
}

// Adds the turn to every stored direction, which is already in radians; repeated calls add up.
void turn_wind_curve(Model& model, float degrees) {
    WindForcing& w = model.wind;
    const float turn = degrees * model.settings.pi / 180.0f;
    for (int i = 1; i <= w.wcurve_n; ++i) w.wcurve(i, 2) = w.wcurve(i, 2) + turn;
}

void apply_wind_curve(Model& model) {
    WindForcing& w = model.wind;
    const RunSettings& s = model.settings;
    FlowState& f = model.flow;
    const int ncells = model.grid.NCELLS;

    float speed = 0.0f;
    float theta = 0.0f;
    // A single entry is a constant wind at any time; with no entries the speed stays 0 and the
    // stress is zero.
    if (w.wcurve_n == 1) {
        speed = w.wcurve(1, 1);
        theta = w.wcurve(1, 2);
    } else if (w.wcurve_n >= 2) {
        const float th = model.clock.time / 3600.0f;
        int i = w.wcurve_i;
        while (th + s.tiny >= w.wcurve_time(i + 1) && i < w.wcurve_n - 1) ++i;
        w.wcurve_i = i;
        // With times 1 and 3 h and th = 2 h, wt = 0.5: the speed is the mean of the two entries.
        const float wt = (th - w.wcurve_time(i)) / (w.wcurve_time(i + 1) - w.wcurve_time(i));
        speed = (1.0f - wt) * w.wcurve(i, 1) + wt * w.wcurve(i + 1, 1);
        // Interpolating along the shorter arc can leave theta outside [0, 2 pi); sin and cos below
        // do not mind.
        theta = w.wcurve(i, 2) + wt * short_arc(w.wcurve(i, 2), w.wcurve(i + 1, 2), s.pi);
    }

    float stress = 0.0f;
    // The guard keeps std::log away from zero speed.
    if (speed > 0.0f) {
        // With wind_drag_coefficient 0.4 and a speed of 10 m/s: 14.56 - 2 ln 10 = 9.955, root
        // 0.0402, Cd about 0.00161.
        const float cd_root = s.wind_drag_coefficient / (14.56f - 2.0f * std::log(speed));
        const float cd = cd_root * cd_root;
        stress = model.clock.ramp * s.air_water_ratio * cd * speed * speed;
    }
    // The angle is measured from the +y axis: the sine gives the x component and the cosine the y
    // component.
    const float sx = stress * std::sin(theta);
    const float sy = stress * std::cos(theta);
    // Only the active cells 1..NCELLS receive the stress, the same value in each.
    for (int c = 1; c <= ncells; ++c) {
        f.wstressx(c) = sx;
        f.wstressy(c) = sy;
    }
}

}  // namespace zan
