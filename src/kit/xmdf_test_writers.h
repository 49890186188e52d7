// Writers of XMDF input files for tests and the example-input tools (never called by the model):
// one-dimensional integer and real arrays under a path, and a scalar dataset of one time step,
// which are what the grid and parameter files hold besides the kit's own time-series datasets.
#pragma once

#include <string>

#include "kit/xmdf.h"

namespace zan {

// A one-dimensional array of count 32-bit integers (or reals) at path below parent_id, made with
// any missing groups of the path. Fails with xmdf_error_exists when the path is taken.
int xmdf_write_int_array(XmdfId parent_id, const std::string& path, int count, const int* values);
int xmdf_write_float_array(XmdfId parent_id, const std::string& path, int count,
                           const float* values);

// A scalar dataset group at path below parent_id (units "none", time units "Hours", deflate 0,
// null value -999.0, values at the cells) holding one time step at `time` hours. Returns 1 on
// success.
int xmdf_write_single_step_scalar_dataset(XmdfId parent_id, const std::string& path, double time,
                                          int count, const float* values);

}  // namespace zan
