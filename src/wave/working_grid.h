// Wind corner and working grid of a case. The march runs from column 1 towards the last column
// and its bins cover waves travelling with it (-90 to +90 degrees from the x axis), so a wind
// from the shore side or along the coast takes another corner of the depth grid as the origin:
// the grid turns by a quarter or half turn (imod, table in wave_grid.h) and the spectrum with it.
//
// Order in a case that is not calm (wind_dir in degrees throughout):
//   choose_wind_corner        iprp_work 2 for a wind-only record, the corner, the quarter turn of
//                             the spectrum and its height (a window left empty seeded again, a
//                             warning when waves are dropped), the strong-wind reset of iprp_work
//   warn_of_closed_boundary_column  incident waves that cannot enter the boundary column
//   build_working_grid        ni, nj exchanged for imod 1 or 3; depth_work = depth_in + tide on
//                             the turned grid with dx_work, dy_work; the depth rules
//   (the case's friction field is read into friction_work, when there is one)
//   apply_case_friction       none with ibf 0; else constant bf when no field was read (a large
//                             bf of ibf 1 warned of once), the floor and depth conversion
//   (the mud field is read into mud_work; the current field into u_work, v_work)
//   apply_current_rules       edge rows and the wave blocking in strong friction (icur >= 1)
// apply_weak_friction_blocking runs later, in the second stage of the case spectrum.
#pragma once

#include "run/model.h"

namespace zan {

void choose_wind_corner(Model& m);
// After the corner, before the working grid: a record with incident waves whose boundary column
// (column 1 of the working grid, on the input side its corner gives) is 90 % or more land at the
// record's water level is warned of, console and run log, once per corner in the run.
void warn_of_closed_boundary_column(Model& m);
void build_working_grid(Model& m);
// field_read: the friction file's field was read completely into friction_work for this case.
void apply_case_friction(Model& m, bool field_read);
void apply_current_rules(Model& m);
void apply_weak_friction_blocking(Model& m);

}  // namespace zan
