// Sediment and salinity state per cell: the fields that the transport steps advance and the flow
// output writes. Per-cell arrays cover cells 1..NCELLSD; the class index runs 1..nsed, the layer
// index 1..nlay. Concentrations in kg/m3, transport rates in m2/s, bed levels in m (positive up).
// The sediment and salinity set-ups size and fill them; without those processes they stay empty.
#pragma once

#include "base/arrays.h"

namespace zan {

struct SedimentState {
    Array2<float> Ctk;      // (cell, class) suspended concentration of each class
    Array2<float> Ctkstar;  // (cell, class) equilibrium (capacity) concentration
    Array2<float> rsk;      // (cell, class) suspended share of the load of each class
    Array3<float> pbk;      // (cell, class, layer) share of each class in each bed layer
    Array1<float> Ct;       // total concentration
    Array1<float> rst;      // suspended share of the total load
    Array1<float> qx, qy;   // total-load transport rate along x and y
    Array1<float> zb0;      // bed elevation at the start of the run
    Array1<float> morph;    // bed change since the start of the run
};

struct SalinityState {
    Array1<float> sal;  // salinity
};

}  // namespace zan
