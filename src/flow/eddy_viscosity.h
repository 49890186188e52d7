// Eddy viscosity of the turbulence models, face viscosities and diffusion coefficients.
#pragma once

namespace zan {
struct Model;
// Horizontal eddy viscosity vis (m2/s) of every cell by TURBULENCE_MODEL, plus the wave-breaking
// mixing of a coupled run; repaired next to dry cells and copied into the open-boundary ghosts;
// then the face depths hface (m) and face viscosities visface = difface (m2/s) of every active
// cell. Refreshes the bed friction first (compute_bed_shear). Reads u, v, h, wetflag, iwet2dry,
// dist_dry, the grid, the boundary lists, the wave fields and the settings. Callers: the flow
// start-up, every outer iteration, and the restore after a time-step reduction.
void compute_eddy_viscosity(Model& model);
}  // namespace zan
