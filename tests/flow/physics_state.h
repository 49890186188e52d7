// Small hand-built flow states for the unit tests of the pressure correction, face fluxes, bed
// shear, eddy viscosity and wind: a uniform grid of still water with the model's constants, land
// ghosts (dry) on every edge, and helpers that turn one edge into a river, WSE or cross-shore
// string; and the least-squares fit the whole flow runs measure slopes, periods and decays with.
#pragma once

#include <utility>
#include <vector>

#include "run/model.h"

namespace zan::testing {

// The constants and the defaults of the friction, turbulence and wind settings as the card
// reader sets them; relax(8) = 0.8; dtime = 60 s; ramp 1.
void set_physics_constants(Model& model);

// nx x ny cells of dx x dy at bed -depth (m) with still water at level 0: h = depth, p = 0, all
// active cells wet, every ghost dry and listed as a land entry; Manning n 0.025.
void build_still_basin(Model& model, int nx, int ny, float dx, float dy, float depth);

// The same on the two-level telescoping test grid (coarse cells of 2d, the listed coarse cells
// split into four), whose coarse cells beside refined ones are joint cells.
void build_still_telescoping_basin(Model& model, int nxc, int nyc, float d,
                                   const std::vector<std::pair<int, int>>& refined, float depth);

// Turns the land entries of one edge (side 1..4) into one string of the given kind: the ghosts
// become wet and leave the land list. kind 'R' river (iriv_ghost = 1), 'W' water-level string
// with level eta (wse_type 1), 'X' cross-shore string joined to WSE string 1 (a WSE string of
// one cell, the first cell of the edge, must exist: call with 'W' on another edge first).
void make_edge_string(Model& model, int side, char kind, float eta = 0.0f);

// Least-squares slope of y against x (at least two distinct x).
double fitted_slope(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace zan::testing
