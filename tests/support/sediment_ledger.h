// Sediment bookkeeping of a whole run, from the model's state in double precision: per class the
// mass in suspension (area h C / beta_t, as the storage term counts it), the change of the bed
// since the start, and the gross exchange between water and bed (the sum over every step and
// cell of the mass the bed gained or lost, whatever its sign).
#pragma once

#include <vector>

#include "run/model.h"

namespace zan::testing {

struct SedimentLedger {
    std::vector<double> start;  // per class: kg in suspension before the first step
    std::vector<double> gross;  // per class: kg exchanged with the bed, summed without sign
};

// Mass of class k in suspension, kg.
double suspended_class_mass(const Model& m, int k);

// Change of the bed inventory of class k since the start, kg. One class: the bed change times
// the bed density; several: the two upper layers and the initial mixture below them.
double bed_class_change(const Model& m, int k);

// Adds the exchange of the step just taken (the class bed changes dzbk) to the gross exchange;
// the first call opens the ledger of a run that starts from clear water over its initial bed.
void add_step_exchange(const Model& m, SedimentLedger& ledger);

// Water-plus-bed sediment of class k gained since the start, kg (0 when conserved).
double class_imbalance(const Model& m, const SedimentLedger& ledger, int k);

// Sediment bookkeeping of a basin open to water-level, river or cross-shore strings, per class,
// in double precision from the model's state after every step. What a cell holds is its water's
// sediment (area h C / beta_t, a dry cell's included) and its bed's change of the class over the
// morphological factor (the bed moves maf times what the water exchanges with it). Cells of a
// string where the water flows in are held at their boundary concentration by the equation; what
// they gain in a step is brought by the boundary, and so is what the cells next to them take from
// them through the shared face, as those cells' equations have it:
//
//   inflow through face f of cell n = a_f (C(c) - C(n)) - F C(n)     (kg/s)
//
// with a_f the face coefficient of the convection scheme (exponential or hybrid) and F the volume
// flux out of n; water leaving through a string face carries C(n). Then
//
//   held now - held at the start = brought in by the boundaries
//
// to what the solves leave unbalanced. Alongside, the bed's own account of each class: the bed
// inventory against the sum of the class's bed changes dzbk.
struct OpenSedimentLedger {
    std::vector<double> start;      // per class: kg held before the first step
    std::vector<double> brought;    // per class: kg brought in by the strings, net
    std::vector<double> gross;      // per class: kg exchanged between water and bed, unsigned
    std::vector<double> bed_start;  // per class: bed inventory before the first step, kg
    std::vector<double> bed_sum;    // per class: sum of area dzbk (1 - p) rhos, kg
    std::vector<double> bed_gross;  // per class: the same unsigned
    std::vector<double> held;       // (class, cell) kg held after the last step
    int fixed_steps = 0;            // cell-steps held at a boundary concentration
};

// Opens the ledger of a started run (before its first step).
void open_sediment_ledger(const Model& m, OpenSedimentLedger& ledger);

// Adds the step just taken. Works the convection scheme's coefficients out again on the
// model's linear system, which it leaves as it found it.
void add_sediment_ledger_step(Model& m, OpenSedimentLedger& ledger);

// Sediment of class k held beyond what the strings brought in, kg (0 when conserved).
double open_class_imbalance(const Model& m, const OpenSedimentLedger& ledger, int k);

// Bed inventory of class k less the sum of its bed changes, kg (0 when the layers keep the
// class's own changes).
double bed_class_drift(const Model& m, const OpenSedimentLedger& ledger, int k);

// Checks every class of a finished run: water plus bed against what the strings brought in, and
// the bed inventory against the sum of the class's bed changes, each within `tolerance` of the
// class's gross exchange (a gtest failure per class that misses); records each imbalance as the
// test properties "imbalance_of_gross_<k>" and "bed_drift_of_gross_<k>".
void expect_every_class_kept(const Model& m, const OpenSedimentLedger& ledger, double tolerance);

}  // namespace zan::testing
