// Hand-built wave cases: a model whose records hold what the set-up and the readers of one
// spectrum record would have put there (grid, depths, frequencies, spectrum, case header), with
// the case loop's per-case resets done.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "run/model.h"

namespace zan::testing {

struct WaveCaseSpec {
    int ni = 10, nj = 10;  // input grid
    float depth = 10.0f;   // m, every cell
    float dx = 10.0f;      // m, square cells
    int nd = 35;           // direction bins
    std::vector<float> freq = {0.05f, 0.06f, 0.07f, 0.08f, 0.09f, 0.1f, 0.11f, 0.12f};
    float wind_speed = 0, wind_dir = 0, fp = 0.1f, tide = 0;
    int iprp = 1;
};

// Sized fields, depth_in and the set-up's depth statistics (max_depth, max_depth_col1,
// min_depth, min_depth_col1, hs_cap = 0.78 max_depth_col1, calm_hs_limit), the case header and
// the case resets. The spectrum is empty.
std::unique_ptr<Model> make_wave_case(const WaveCaseSpec& spec);

// The set-up's depth statistics again after a test changed depth_in.
void measure_setup_depths(Model& m);

// The case loop's resets of one record (bins, windows, fields cleared, iprp_work = iprp).
void reset_wave_case(Model& m);

// spec_in(f, b) = value for every frequency and the given bins.
void set_bins(Model& m, int first_bin, int last_bin, float value);

// Height 4 sqrt(dtheta Sum S dfreq) over all bins of the file with the case's current widths.
float record_height(const Model& m);

// Cells of the working grid lying outside it (the spare rows and columns of the square fields)
// get this depth, so a rule that reads beyond the grid shows.
constexpr float outside_depth = -999.0f;
void mark_outside_of_grid(Model& m);

}  // namespace zan::testing
