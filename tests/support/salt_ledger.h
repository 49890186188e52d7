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
