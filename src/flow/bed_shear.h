// Bed shear stress and bottom friction coefficient.
#pragma once

namespace zan {
struct Model;
// Bottom friction cb, bed shear stress taub and shear velocity ustar on every cell.
void compute_bed_shear(Model& model);
}  // namespace zan
