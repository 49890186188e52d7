// BoundarySeries: the river and water-level (WSE) boundary values at the current model time and
// the per-string arrays they are kept in. The solver boundary lists create the per-string arrays
// (river inflow angle and exponent, WSE kind codes) once they know how many strings there are.
#pragma once

#include <vector>

#include "base/arrays.h"

namespace zan {

struct BoundarySeries {
    int nrivq = 0;              // river series entries over all strings
    std::vector<int> rivq_ptr;  // (0:nriver) cumulative end index of each string's series
    Array1<float> rivq_time;    // (nrivq) s
    Array1<float> rivq_val;     // (nrivq) discharge per cell of the string, m3/s
    Array1<float> riv_angle;    // (nriver) inflow direction, degrees
    Array1<float> riv_expo;     // (nriver) exponent of the depth weighting (0.667)
    Array1<float> riv_q;        // (nriver) discharge of each string now, m3/s
    int nwsel = 0;              // WSE series entries
    std::vector<int> wsel_ptr;  // (0:nwse) cumulative end index; card mode sets 0..nhdriver
    Array1<float> wsel_time;    // (nwsel) s
    Array1<float> wsel_val;     // (nwsel) m
    Array1<int> wse_type;       // (nwse) 1 series, 2 tide, 3 velocity cell, 4 level cell
    Array1<float> wse_eta;      // (nwse) level of each WSE string now, m (ramped)
    Array1<float> wsecell_u;    // (nwse) x velocity of kind-3 strings now, m/s (ramped)
    Array1<float> wsecell_v;    // (nwse) y velocity of kind-3 strings now, m/s (ramped)
};

}  // namespace zan
