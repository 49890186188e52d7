// Boundary series of the legacy case mode: the river file (.riv: per river string an inflow
// direction, a depth exponent and a discharge series of the whole string) and the water-level file
// (.wse: per water-level string a level series (kind 1), a tide of 13 parameters (kind 2), or, for
// the last string only, blocks of per-entry levels and velocities in time (kind 3)), and their
// values at the current time. Unlike the card mode the values carry no ramp and no cell factor.
#pragma once

#include "base/arrays.h"

namespace zan {

struct Model;

// Reads riv_file when there are river strings and wse_file when there are water-level strings
// into BoundarySeries (times in s) and creates the per-string arrays; a kind-3 string creates the
// per-entry block arrays and leaves the water-level file open after its first block. Needs nriver,
// nwse and wse_ptr (BoundaryLists). Stops on a missing file, an unreadable record, a string
// number out of sequence, a running total above the declared total, a series without points or
// with times that do not increase, a kind other than 1 to 3, a tide without 13 parameters or with
// a period of 0, and a kind-3 string that is not the last. Called last by the legacy start-up.
void read_river_and_wse_files(Model& model);

// riv_q(k) := the discharge of river string k at the current time (m3/s), linear in time between
// the points, the first or last value outside them. Reads time; writes riv_q. Called by the time
// loop at every step in the legacy case mode, before update_wse_boundaries_case.
void interpolate_river_discharge_case(Model& model);

// Level (m) at time (s) of a tide of 13 parameters vals(first..first+12): mean level P1 and four
// terms of amplitude P(a) (m), period P(T) (hours) and phase P(phase) (degrees),
//   P1 + sum of P(a) cos((time / (10 P(T)) - P(phase)) * 0.01745328)
// (time / (10 P(T)) is the term's phase in degrees), in single precision. Used by
// update_wse_boundaries_case and by the mean boundary level of a coupled run.
float legacy_tide_level(const Array1<float>& vals, int first, float time);

// wse_eta(k) of every series (kind 1) and tidal (kind 2) string at the current time,
//   tide: legacy_tide_level;
// for a kind-3 string wsecell_eta/u/v of its entries: the first block up to its time, then
// interpolated between the two blocks around the time, read forward from the water-level file;
// after the last block that block holds. Called by the time loop at every step in the legacy case
// mode.
void update_wse_boundaries_case(Model& model);

}  // namespace zan
