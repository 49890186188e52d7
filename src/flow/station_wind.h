// Station wind of the legacy case mode: wind stations with their own series of wind components,
// spread over the cells with fixed inverse-distance weights and turned into a kinematic surface
// stress f |W| W with the constant factor f = wcoef1 * wcoef2 / densit, without ramp.
//
// INPUT/<stem>.win:  wcoef1 wcoef2 / nwsta nwrec / nwsta lines x y (m) /
//                    per station: a title line, the station number and its record count m,
//                    m records of time (s), wind x, wind y (m/s) in increasing time
// wcoef1 wcoef2 / densit is the stress factor: an air density (kg/m3) and a drag coefficient
// give tau / rho = (rho_air Cd / rho) |W| W. The station positions are in the grid frame of the
// .geo cell centres; (wx, wy) points where the wind blows to, along the grid's x and y axes.
#pragma once

namespace zan {

struct Model;

// Creates wind_x, wind_y with NCELLS elements. Called by the start-up when mwindefct is set.
void allocate_station_wind(Model& model);

// Reads INPUT/<stem>.win into WindForcing and computes wsta_wt(c, s) = g(s) / sum g with
// g = 1 / (distance + eps) for every active cell. A station number that differs from its
// position is shown ("Wrong sequence of wind st. in *.win", with the line) and the run goes on.
// Stops on a missing file, an unreadable record, fewer than one station, record counts above
// nwrec, a station without records and record times that do not increase. A station whose last
// record time comes before the end of the run is warned of (console and run log, naming the file
// and the line): its last wind is held. Reads case_name, x, y, eps and the clock. Called once by
// the start-up after allocate_station_wind.
void read_wind_stations(Model& model);

// Wind of each station at the current time (its first record before, its last after its series,
// linear in between), the weighted wind of every active cell in wind_x, wind_y and the stress
// wstressx, wstressy (m2/s2) of cells 1..NCELLS. Reads time, densit. Called by the time loop at
// every step when mwindefct is set.
void interpolate_station_wind(Model& model);

}  // namespace zan
