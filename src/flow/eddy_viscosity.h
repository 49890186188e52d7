// Eddy viscosity of the turbulence models, face viscosities and diffusion coefficients.
#pragma once

namespace zan {
struct Model;
void compute_eddy_viscosity(Model& model);
}  // namespace zan
