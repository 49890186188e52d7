// The water-level file: a title, then blocks of one index and the ni x nj levels (m, top row
// first, one read per block). A level of magnitude 900 or more is missing.
#pragma once

#include "run/model.h"

namespace zan {

// Set-up step 9: when the file exists, the title and the first block into wave_setup, the gaps
// filled and the level added to depth_in. In a coupled run the file is closed again; in a run of
// the wave model alone it stays open for the later cases. An incomplete file adds nothing.
void read_setup_water_level(Model& m, RunMode run_mode);

// A case after the first: in a wave-only run the next block of the open file; in a coupled call
// the file afresh (title and first block) when it exists at that call, then closed. The level is
// added to depth_in; returns whether a complete block was read (otherwise wave_setup is 0).
bool read_case_water_level(Model& m, RunMode run_mode);

// Fills a missing level between two present levels of the same column with their mean (rows
// upwards), then sets every level still missing to 0. Cells (1..ni, 1..nj).
void fill_water_level_gaps(Array2<float>& level, int ni, int nj);

}  // namespace zan
