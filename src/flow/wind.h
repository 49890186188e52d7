// Wind forcing: the wind curve of the parameter file (speed and direction against time for the
// whole grid) and its surface stress on the cells.
//
// The stress is kinematic (stress over water density, m2/s2) and goes into wstressx, wstressy of
// FlowState, which the momentum equations add as a surface force. Reals single precision.
#pragma once

#include <string>

#include "base/arrays.h"

namespace zan {

struct Model;

struct WindForcing {
    std::string wcurve_path;    // group of the wind curve inside the parameter file
    int wcurve_n = 0;           // number of curve times
    Array1<float> wcurve_time;  // (wcurve_n) hours
    // (wcurve_n, 2): 1 the speed corrected to 10 m, m/s; 2 the stress direction in the grid
    // frame, radians, measured clockwise from +y (stress along x is sin, along y cos)
    Array2<float> wcurve;
    int wcurve_i = 1;  // bracket: the curve is interpolated between wcurve_i and wcurve_i + 1

    // Wind stations of the legacy case mode (INPUT/<stem>.win).
    float wcoef1 = 0, wcoef2 = 0;    // their product over densit is the station stress factor
    int nwsta = 0;                   // stations
    int nwrec = 0;                   // declared records of all stations
    Array1<float> wsta_x, wsta_y;    // (nwsta) station positions, m, grid frame
    Array1<int> wsta_last;           // (nwsta) index of each station's last record
    Array1<float> wrec_time;         // (nwrec) s
    Array1<float> wrec_wx, wrec_wy;  // (nwrec) wind components, m/s
    Array2<float> wsta_wt;           // (NCELLS, nwsta) inverse-distance weights, sum 1 per cell
    Array1<float> wsta_wx, wsta_wy;  // (nwsta) each station's wind now, m/s
    Array1<float> wind_x, wind_y;    // (NCELLS) station wind on the cells now, m/s
};

// Reads the WIND_INPUT_CURVE card from the full text of its record (the keyword, a file name that
// is not used, the group path) and loads the curve from the parameter file `params_file` at
// once: "Times" (hours), "Magnitude" (m/s at anemometer_height) and "Direction" (degrees, where
// the wind comes from, clockwise from the grid's y axis after grid_angle). Speeds are corrected
// to 10 m by the 1/7 power law. Writes WindForcing. A file, group or property that cannot be read,
// property arrays of different lengths, an empty curve, times that do not increase or an
// anemometer height of zero or below stop the run. Called by the card reader when it meets the
// card.
void read_wind_curve(Model& model, const std::string& card_record);

// Turns the stress directions of the curve by `degrees` (clockwise from +y in the grid frame).
// The curve is read in the frame of a Cartesian grid turned clockwise by the card's GRID_ANGLE; a
// telescoping grid is turned counter-clockwise by the angle of its own file instead, so the
// start-up turns its curve on by that angle plus the card's. Writes wcurve(:, 2).
void turn_wind_curve(Model& model, float degrees);

// Wind stress of the curve at the current model time on every active cell. The speed is
// interpolated linearly in time (extended linearly beyond the curve's ends), the direction along
// the shorter arc between the two curve directions; a curve of one time is a constant wind. Drag
// law Cd = (wind_drag_coefficient / (14.56 - 2 ln U))^2, stress ramp * air_water_ratio * Cd * U^2;
// a speed of zero or less gives no stress. Reads time, ramp (FlowClock), the settings; writes
// wstressx, wstressy (m2/s2) of cells 1..NCELLS and wcurve_i. Called by the time loop at every
// step (and every recomputation) when wind_curve_on is set.
void apply_wind_curve(Model& model);

}  // namespace zan
