// Salt bookkeeping of a whole run, from the model's state in double precision: the salt the
// water holds (area times the water each cell holds times its salinity, psu m3; a dry cell holds
// the water it kept when it fell dry), the salt carried in and out through the salinity strings
// in every step, and the gross exchange (in plus out). The salt carried through a string's face
// is the face's convection-diffusion flux as the cell equation takes it:
//
//   outflow through face f of cell c = F S(c) + a_f (S(c) - S_b)     (psu m3/s)
//
// with F the volume flux out of the cell, a_f the face coefficient of the convection scheme (HLPA
// takes the hybrid one at a boundary face) and
// S_b the string's salinity when the water flows in; water flowing out carries S(c) alone. Where
// the sediment step moves the bed, the water the bed displaces goes with its salt.
#pragma once

#include <string>
#include <vector>

#include "run/model.h"

namespace zan::testing {

struct SaltLedger {
    double start = 0.0;   // psu m3 held before the first step
    double net_in = 0.0;  // psu m3 carried in through the strings less that carried out
    double gross = 0.0;   // psu m3 carried in plus that carried out
    // psu m3 of the water a moving bed displaced (a bed that rises under a wet cell takes the
    // water it fills, with its salt, out of the cell: the level does not rise with it)
    double by_bed = 0.0;
    std::vector<float> bed;  // bed of the active cells after the last step, m
    int steps = 0;
};

// Salt the water of the active cells holds, psu m3.
double held_salt(const Model& m);

// Opens the ledger of a started run (before its first step).
void open_salt_ledger(const Model& m, SaltLedger& ledger);

// Adds the exchange through the strings of the step just taken, and the salt of the water its
// bed change displaced.
void add_salt_step(const Model& m, SaltLedger& ledger);

// Salt gained since the start beyond what the strings brought in and the bed displaced, psu m3
// (0 when conserved).
double salt_imbalance(const Model& m, const SaltLedger& ledger);

// A figure for a test's recorded properties, to three significant digits ("2.4e-06").
std::string short_real(double x);

}  // namespace zan::testing

namespace zan::testing {

// What a run's salinity did over all its steps: how far any active cell went below lo or above
// hi (the range of the initial and boundary values), how many times a cell fell dry and was
// covered again, and the largest salt imbalance along the way.
struct SaltWatch {
    SaltLedger ledger;
    float lo = 0.0f, hi = 0.0f;
    float below = 0.0f, above = 0.0f;  // furthest below lo and above hi, psu
    int dried = 0, wetted = 0;
    std::vector<int> wet;  // wet flag of each active cell after the last step
    double drift = 0.0;    // largest |salt_imbalance| after any step, psu m3
    // A dry cell keeps the salinity of the water it holds, to the bit, until it wets again.
    std::vector<float> sal_dry;  // salinity of each dry cell at the end of the step it fell dry
    int dry_steps = 0;           // steps a cell stayed dry after it had fallen dry
    int dry_changes = 0;         // of those, steps its salinity moved by any amount
    float dry_change = 0.0f;     // largest such move, psu
};

// Opens the watch on a started run (before its first step): the ledger, and the range of the
// salinity now widened to take lo and hi in (the boundary values).
void open_salt_watch(const Model& m, float lo, float hi, SaltWatch& w);

// Adds the step just taken: the ledger, the bounds, the cells that dried or wetted, the drift.
void add_salt_watch_step(const Model& m, SaltWatch& w);

// Salinity stays within its bounds to bound_share of their range; a dry cell's salinity is
// bit-equal from step to step of a dry spell; a basin open to the strings (whose gross exchange is
// at least min_gross times the salt it started with) keeps its salt ledger within 1e-4 of the gross
// exchange, a closed one exchanges nothing and keeps its salt within 1e-5 at every step. Records
// the figures as the test's properties.
void expect_salt_kept(const Model& m, const SaltWatch& w, bool open, double min_gross,
                      float bound_share = 1e-4f);

}  // namespace zan::testing
