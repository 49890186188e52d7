// Sediment set-up pieces besides init_sediment (transport_services.h): the readers of the
// sediment input datasets and the median diameter of a bed made of several size classes.
#pragma once

#include "base/arrays.h"
#include "run/model.h"

namespace zan {

// The hard bottom from the dataset HARDBOTTOM_DATASET of the grid file (depths below the datum,
// m, positive down; exactly -999.0 marks an erodible cell). Fills HardBottom: hardcell and
// zbhard_list in grid-file order, zbhard (m, positive up) and ishard per cell. Called by
// init_sediment when the card gave a path.
void read_hardbottom_dataset(Model& model);

// The median grain diameter from the dataset D50_DATASET of the grid file (mm): writes d50 (m)
// and ksgrain = 2.5 d50 (m) of the cells it holds. Called by init_sediment with
// TRANSPORT_GRAIN_SIZE.
void read_d50_dataset(Model& model);

// The share of size class 1 in the top bed layer from the dataset of TRACER_BED_FRACTION: pbk
// := 0 for every class and layer, then pbk(c, 1, 1) := the value of cell c. Called by
// init_sediment when the card was given.
void read_tracer_bed_fraction(Model& model);

// Median diameter of the bed surface of cell i from the top-layer fractions pbk(i, 1..nsed, 1):
// the cumulative fraction is interpolated to 0.5 between the diameters of two classes on a
// logarithmic scale, with the classes in their order (diameters growing with the class number).
// Returns d50_old when no cumulative fraction exceeds 0.5.
float median_bed_diameter(const Array3<float>& pbk, int i, const Array1<float>& sed_diam, int nsed,
                          float d50_old);

}  // namespace zan
