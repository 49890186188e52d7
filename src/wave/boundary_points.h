// Multi-point boundary input: a record of npts boundary points (typically the nesting output of
// a larger grid) drives the offshore boundary with the mean spectrum of its points; every row of
// input column 1 gets its own energy factor and direction offset, interpolated from the points by
// inverse squared distance, and the spectrum is turned by the angle between the two grids.
//
// Order in a case with ibnd >= 1, after the first stage of the case spectrum:
//   start_boundary_points(m)          point 1, already in spec_in
//   for p = 2..npts: (point p's header and spectrum read into point_spec, its position and
//                    height into point_x/y/hs(p)); add_boundary_point(m, p)
//   finish_boundary_points(m)         mean spectrum, factors and shifts per row, hs_cap, the turn
#pragma once

#include "run/model.h"

namespace zan {

// Point 1: its energy (Sum_window Sum_f S, no weights) and mean direction (radians); starts the
// record's direction sums.
void start_boundary_points(Model& m);

// Point p from point_spec: regrouped like point 1 when the case regrouped its bins, its window
// added to spec_in, its energy and direction kept.
void add_boundary_point(Model& m, int p);

// Mean spectrum of the points; bnd_factor and bnd_shift (bins) of input rows 1..nj; hs_cap the
// mean given point height; wind_dir and the window bins of spec_in turned by
// spec_angle - azimuth, with the line "Child Grid total rotation bin(s) =".
void finish_boundary_points(Model& m);

}  // namespace zan
