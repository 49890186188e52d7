// BoundarySeries: the river and water-level (WSE) boundary values at the current model time and
// the per-string arrays they are kept in. The solver boundary lists create the per-string arrays
// (river inflow angle and exponent, WSE kind codes) once they know how many strings there are;
// the series are copied into flat arrays (times in s) once, and the values at the current time
// are interpolated from the string records with a bracket index per string that only moves
// forward, then multiplied by the ramp factor.
#pragma once

#include <vector>

#include "base/arrays.h"
#include "base/free_reader.h"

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

    // Legacy case mode: a last water-level string of kind 3 carries blocks of per-entry levels
    // and velocities in time; wsecell_eta/u/v then hold one value per water-level entry.
    bool wsecell_per_entry = false;  // wsecell_u/v (and wsecell_eta) indexed by entry
    float wsecell_tbound = 0;        // read from the file, not used
    float wsecell_tfirst = 0;        // s, time of the first block
    float wsecell_told = 0;          // s, time of the older block
    float wsecell_tnew = 0;          // s, time of the newer block
    bool wsecell_have_new = false;   // the newer block holds a block read after the older one
    bool wsecell_at_end = false;     // the water-level file holds no further block
    Array1<float> wsecell_eta;       // (entries) level now, m
    Array1<float> wsecell_eta_old, wsecell_u_old, wsecell_v_old;  // (entries) older block
    Array1<float> wsecell_eta_new, wsecell_u_new, wsecell_v_new;  // (entries) newer block
    FreeReader wse_blocks;  // the water-level file, left open after the first block
};

struct Model;

// Interpolation of one series at the hour th through its bracket index itime (1-based, kept
// by the caller, only moves forward). The index advances while th + tiny reaches the next time,
// never beyond the last entry: at or after the last time the last value holds, and a series of
// one entry holds its value. Before the first time the line through the first two entries is
// extrapolated. value = (1 - f) v(lo) + f v(hi); lo = hi = 0 for an empty series.
struct SeriesBracket {
    int lo = 1;
    int hi = 1;
    float f = 0;
};
SeriesBracket bracket_series(const Array1<float>& times_h, int ntimes, int& itime, float th,
                             float tiny);

// Copies the series of the flux and water-level strings into the flat arrays (times in s).
// Reads BoundaryStrings; writes BoundarySeries (rivq_*, wsel_*, wse_type 1 of the level strings).
// Called once by the card-mode start-up, after the cell connectivity.
void build_boundary_series(Model& model);

// riv_q(k) := ramp * bs_ncells * "Flow" of flux string k at the current time (m3/s).
// Reads time, ramp (FlowClock), tiny, qdriver_rec; writes riv_q and the strings' bracket indices.
// Called by the time loop at every step (recomputations included), before update_wse_boundaries.
void interpolate_river_discharge(Model& model);

// Levels of every WSE string (series, tide, multiple level cells, multiple velocity cells) and
// the velocities of the multiple velocity cells at the current time, ramped. Reads time, ramp,
// tiny, deg2rad, the string records and tidal constituents; writes wse_eta, wsecell_u/v and the
// bracket indices. Called by the time loop at every step, after interpolate_river_discharge.
void update_wse_boundaries(Model& model);

}  // namespace zan
