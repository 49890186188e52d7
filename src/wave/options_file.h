// The options file: the twenty wave options (positional or keyword layout) with their resets and
// echo, then the output stations and the nesting output points.
#pragma once

#include "run/model.h"

namespace zan {

void set_default_wave_options(WaveOptions& o);

// Reads the options from the open options file m.wave_files.options (set-up step 6): defaults,
// either layout, the resets with their console lines, the echo. Leaves the file at the first
// line of the station lists.
void read_wave_options(Model& m);

// Reads the kout station lines and the nesting-point list (set-up step 14) from the same file.
// Every index must lie inside the depth grid, and stations plus points at most 3000.
void read_station_lists(Model& m);

}  // namespace zan
