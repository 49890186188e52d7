// Sediment records: the state of the suspended and bed load per cell and size class, the bed
// layers, and the non-erodible (hard) bottom.
//
// Per-cell arrays cover cells 1..NCELLSD (ghost cells included); the class index k runs 1..nsed,
// the layer index 1..nlay (layer 1 is the mixing layer). Concentrations kg/m3, transport rates
// m2/s, bed levels and changes m (positive up). The sediment set-up sizes every array once and
// gives it its start value (listed per field); the flow time loop copies Ctk, pbk, dlay, zb,
// bed_change and bed_rest into Ctk1, pbk1, dlay1, zb1, bed_change1 and bed_rest1 at the end of
// every step and back after a time-step reduction.
//
// The bed change since the start of the run is summed in double precision (bed_change) and the
// bed is set from it, zb = zb0 + bed_change: a step's change of a few 1e-7 m would otherwise be
// rounded to the single-precision step of zb (2.4e-7 m at 2 m) and the errors would add up.
#pragma once

#include "base/arrays.h"

namespace zan {

struct SedimentState {
    Array2<float> Ctk;      // (cell, class) suspended concentration; equation 4 (start 0)
    Array2<float> Ctk1;     // (cell, class) Ctk at the start of the step (0)
    Array2<float> Ctkstar;  // (cell, class) capacity (equilibrium) concentration (0)
    Array2<float> ctkpot;   // (cell, class) capacity of a bed of that class alone (0)
    Array2<float> rsk;      // (cell, class) suspended share of the load of each class (1.0)
    Array2<float> hidfac;   // (cell, class) hiding and exposure factor (1.0)
    Array2<float> qbslope;  // (cell, class) bed-slope bed-load term (0)
    Array2<float> dzbk;     // (cell, class) bed change of each class in the step, m (0)
    Array1<float> aws;      // bed-exchange coefficient, m/s (0)
    // Current speed of the sediment equations, m/s: the cell's discharge per unit width over its
    // own depth (set at every step; a ghost cell takes the flow's uv) (0). The flow's uv is the
    // mean of the face discharges over the face depths, which interpolate the depths of the two
    // cells of each face: over a bed that alternates from cell to cell it does not vary at all,
    // so that a capacity or an exchange taken from it would not feel that the current runs
    // faster over the high cells, the feedback that flattens such a bed.
    Array1<float> uvsed;
    Array1<float> Ct;            // total concentration (0)
    Array1<float> rst;           // suspended share of the total load (1.0)
    Array1<float> qx, qy;        // total-load transport rate along x and y (0)
    Array1<float> zb1;           // bed elevation at the start of the step (zb)
    Array1<float> zb0;           // bed elevation at the start of the run (zb)
    Array1<float> morph;         // bed change since the start of the run (0)
    Array1<float> dzb;           // bed change of the step (0)
    Array1<double> bed_change;   // bed change since the start of the run, m (0)
    Array1<double> bed_change1;  // bed_change at the start of the step (0)
    Array1<float> d50;           // median grain diameter of the bed surface, m
    Array1<float> ksgrain;       // grain roughness 2.5 d50, m
    Array1<float> Lt;            // total-load adaptation length, m (adaptation_length_total)
    Array3<float> pbk;           // (cell, class, layer) share of each class in each bed layer
    Array3<float> pbk1;          // (cell, class, layer) pbk at the start of the step (pbk)
    Array2<float> dlay;          // (cell, layer) bed layer thickness, m (several classes only)
    Array2<float> dlay1;         // (cell, layer) dlay at the start of the step (dlay)
    Array1<float> dstar;         // (class) dimensionless grain size
    Array1<float> thetacr;       // (class) critical Shields number
    Array1<float> taucr;         // (class) critical bed shear stress, Pa

    // (cell, class) Several classes: the bed volume of class k, m, that the single-precision
    // fractions of layers 1 and 2 leave out at the end of the step, taken into the class balance
    // of the next (0; empty with one class). A fraction of a mixing layer some centimetres thick
    // rounds to about 1e-9 m of its class, while a coarse class exchanges 1e-8..1e-7 m in a step:
    // dropped, the roundings would add up to a drift from one class to another.
    Array2<float> bed_rest;
    Array2<float> bed_rest1;  // (cell, class) bed_rest at the start of the step (0)

    // Work arrays of the step (NCELLSD each), sized by the set-up: the concentration of the class
    // being solved, the bed change of the previous iteration, the bed at the start of an
    // avalanching sweep.
    Array1<float> phi_work;
    Array1<float> dzb_prev;
    Array1<float> zb_sweep;
    // The layer (1 or 2) that exchanges with the mixing layer in the last mixing-layer bed
    // change of each cell, 0 before the first: the guess of the next iteration.
    Array1<int> lay_exchange;
    // (cell, class) What the bed of a cell can give the water of class k in this step, kg/m2:
    // the class's share of the bed its mixing layer reaches down to (and no deeper than the hard
    // bottom); -1 where nothing limits it (one class without a hard bottom).
    Array2<float> uptake_cap;
    // (cell, class) 1 where the last concentration solve of class k took exactly uptake_cap
    // from the bed (the uptake aws (C* - C) would have taken more), else 0.
    Array2<int> uptake_capped;
    // (class) Sediment the water has taken up from the bed during the ramp while the bed kept its
    // level (no bed change during the ramp), kg: the sum over the ramp's steps of
    // dtime area aws (C* - C). Reported at the end of the ramp.
    Array1<double> ramp_uptake;
    // (NCELLSD) 1 for an active cell whose bed lies above the highest land (a no-data depth of
    // the grid), else 0; set once by the set-up. Such a cell carries no sediment: it takes no
    // part in the bed-slope load or avalanching and its bed keeps its level.
    Array1<int> no_data_land;
    int n_no_data_land = 0;  // the number of such cells
};

// The hard bottom: an empty one has nhard 0, zbhard -999999.0 and ishard 0 on every cell.
struct HardBottom {
    int nhard = 0;              // hard-bottom cells
    Array1<int> hardcell;       // (nhard) cell of each hard-bottom cell, in grid-file order
    Array1<float> zbhard_list;  // (nhard) hard-bottom elevation, m, positive up
    Array1<float> zbhard;       // (NCELLSD) hard-bottom elevation, -999999.0 where none
    Array1<int> ishard;         // (NCELLSD) 1 for a hard-bottom cell
};

}  // namespace zan
