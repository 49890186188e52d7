// Convection-diffusion coefficients of the face of every active cell for any transport equation,
// and the masking of dry and inflow cells of the sediment equation.
#pragma once

#include "base/arrays.h"
#include "flow/linear_system.h"

namespace zan {

struct Model;

// Face coefficient of the hybrid rule, for the flux F (m3/s, signed along the grid axis) and the
// diffusive conductance D (m3/s); north_east selects the form of north and east faces.
float hybrid_coefficient(float flux, float diff, bool north_east, float eps);
// Face coefficient of the exponential rule; a face with zero flux and zero diffusion gets 0.
float exponential_coefficient(float flux, float diff, bool north_east);

// acoef of every used slot of every active cell from flux and the face conductance
// difface * hface * dgeo; sp := 0, su := 0. Reads flux, difface, hface, dgeo, ncface, face_side
// and the simple and joint cell lists; writes acoef, sp, su. Callers: the outer iterations
// (before each momentum equation), the sediment and salinity steps.
void assemble_hybrid_coefficients(Model& model);
void assemble_exponential_coefficients(Model& model);

// Upwind coefficients with the HLPA deferred correction in su on the faces of simple cells
// between active cells (hybrid towards ghosts), the exponential rule on joint cells. phi is the
// field of the equation (NCELLSD values, ghosts included). Same reads and writes as above, plus
// nbcell and NCELLS.
void assemble_hlpa_coefficients(Model& model, const Array1<float>& phi);

// Face coefficients of the convection scheme chosen by ADVECTION_SCHEME for the field phi
// (momentum and sediment equations).
void assemble_convection_coefficients(Model& model, const Array1<float>& phi);

// True for the schemes whose coefficients depend on the transported field (HLPA's deferred
// correction); the hybrid and exponential coefficients depend on the face fluxes and
// conductances only.
bool convection_coefficients_use_field(AdvectionScheme scheme);

// Keeps acoef of the used slots of the simple and joint cells, as an assembly has just written
// them, in acoef_kept; restore_convection_coefficients writes them back with sp := 0, su := 0,
// which is what the same assembly writes again while the fluxes and conductances are unchanged.
// Called by the outer iterations around the u-momentum equation, for the v-momentum equation.
void keep_convection_coefficients(Model& model);
void restore_convection_coefficients(Model& model);

// The concentration of class ks that dry cell i keeps: the sediment its water held at the start
// of the step (h_old Ctk1 per m2, as the storage term counts it) over the depth it holds now.
float kept_dry_concentration(const Model& model, int i, int ks);

// Fixes the sediment equation of size class ks: dry cells held at the concentration of the
// sediment they keep (kept_dry_concentration), faces towards
// dry cells and land faces closed, inflow cells of the water-level, river and cross-shore strings
// held at the capacity concentration (river: only with the equilibrium river condition, else 0).
// Reads wetflag, h, h_old, Ctk1, u, v, the boundary lists, Ctkstar, sediment_river_bc; writes Ctk
// (dry cells), acoef, sp, su. Called by the sediment step after its source terms, before the solve.
void mask_dry_sediment_coefficients(Model& model, int ks);

}  // namespace zan
