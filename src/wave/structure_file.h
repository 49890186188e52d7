// The structure file (a count N, then N records "i j type value") and the forward and backward
// reflection coefficient files (ni nj dx, then nj rows of coefficients, top row first).
#pragma once

#include <string>

#include "base/free_reader.h"
#include "run/model.h"

namespace zan {

// Set-up step 5: the structure file to read, "" when there is none (the simulation file's name
// when it exists and holds a line; "struct.dat" of the working directory in its place).
std::string prepare_structure_file(Model& m);

// Set-up step 11: reads the records of `path` in file order, applying each to depth_in and the
// lists, reports each kind present, and sets irs 2 when there are run-up cells.
void read_structure_file(Model& m, const std::string& path);

// Set-up step 12: the reflection options and the coefficient fields.
void settle_reflection_options(Model& m);

}  // namespace zan
