// Salinity records: the salinity field per cell with its start-of-step copy, the salinity
// boundary strings with their series, and the initial-condition points.
//
// Per-cell arrays cover cells 1..NCELLSD. The salinity set-up creates and fills them; the flow
// time loop copies sal into sal1 at the end of every step and back after a time-step reduction.
#pragma once

#include <vector>

#include "base/arrays.h"

namespace zan {

// One salinity boundary string.
struct SalinityString {
    int salstr_ncells = 0;        // cells of the string (length of its "Cells")
    int salstr_ntimes = 0;        // entries of the boundary series
    int salstr_itime = 0;         // series entry at or before the current time; 0 when made
    Array1<int> salstr_cells;     // (ncells) cell of each string position, 0 = no active cell
    Array1<int> salstr_faces;     // (ncells) slot of each cell's boundary (ghost) face
    Array1<float> salstr_times;   // (ntimes) series times, hours ("Sal_Times")
    Array1<float> salstr_values;  // (ntimes) series salinity ("Salinity")
};

// One initial-condition point, turned into the grid frame.
struct SalinityPoint {
    float x = 0;
    float y = 0;
    float value = 0;
    int cell = 0;  // active cell that holds the point
};

struct SalinityState {
    Array1<float> sal;                   // salinity; the unknown of equation 5
    Array1<float> sal1;                  // sal at the start of the current step
    std::vector<SalinityString> salstr;  // string k is element k-1 (nsal_strings strings)
    Array1<float> salbc;                 // (nsal_strings) boundary salinity at the current time
    int nsalpts = 0;                     // initial-condition points read, 0..1000
    std::vector<SalinityPoint> salpts;   // point k is element k-1 (at most 1000)
    // Work arrays of the salinity step (NCELLSD), sized once by the set-up: the under-relaxed
    // diagonal and the source before the under-relaxation term.
    Array1<float> ap;
    Array1<float> su0;
};

}  // namespace zan
