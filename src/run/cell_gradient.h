// Gradient of a cell-centred field at one active cell, from its face values
// fx * phi(nb) + (1 - fx) * phi(i) (the divergence theorem over the cell's faces).
#pragma once

#include "base/arrays.h"

namespace zan {

struct Model;

// dphidx, dphidy: the x and y gradient of phi at active cell i, in units of phi per metre.
// phi holds one value per cell, ghosts included (faces toward ghosts read them). A four-face cell
// takes its slots as the sides north, east, south, west and divides by its size; a cell with more
// faces sums its face values weighted by their lengths, side by side, and divides by its area.
// Reads ncface, nbcell, face_side, fx, ds, area, cell_dx, cell_dy (CellGrid) and eps. Called by
// the eddy viscosity for u and v and by the sediment transport for the concentrations.
void cell_gradient(const Model& model, int i, const Array1<float>& phi, float& dphidx,
                   float& dphidy);

}  // namespace zan
