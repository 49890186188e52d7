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

}  // namespace zan::testing
