// A coupled flow and wave run on a plane beach, written into the working directory and run in
// the test's own process: the flow grid (Cartesian, cells dx x dy, columns from the offshore edge
// in the west to dry land in the east, walls along the south and north sides; or the same beach
// under a grid turned by quarter turns, with its sea on another side), a water-level
// string across the offshore column (constant or rising; without it the basin is closed), the
// card file, and the wave model's simulation, options, depth, current, water-level and spectrum
// files. The wave grid lies on the flow grid (same origin and orientation, or moved along the
// beach by wave_shift) with square cells of dx; its x axis points onshore, so waves travel from
// the west of the beach's own frame (the whole beach may be placed at map coordinates and
// turned). Each spectrum record holds all its energy at 0.1 Hz (of 0.09, 0.1 and 0.11 Hz) in the
// 5 degree bin of the incidence angle: a narrow swell of height hs.
#pragma once

#include <functional>
#include <string>

#include "run/model.h"

namespace zan::testing {

struct CoupledBeach {
    int ni = 48;               // flow columns (cross-shore)
    int nj = 4;                // flow rows (alongshore)
    float dx = 5.0f;           // m, cross-shore cell size (and the wave cells' size)
    float dy = 10.0f;          // m, alongshore cell size
    float depth0 = 4.0f;       // m below the datum at the offshore edge (x = 0)
    float slope = 0.02f;       // bed slope, rising onshore
    float hs = 1.0f;           // m, height of every spectrum record
    int swell_records = 0;     // > 0: the height rises and falls between 0.2 hs and hs over as
                               // many records, so that the set-up moves the shoreline to and fro
    int dir_deg = 0;           // incidence angle from the onshore normal, a multiple of 5
    int records = 20;          // spectrum records (one per wave run)
    float level = 0.0f;        // m, the offshore water level at 0 h
    float level_rise = 0.0f;   // m per hour the offshore level rises from `level`
    bool level_string = true;  // false: no water-level string (a closed basin)
    // A tide on the offshore level: amplitude (m) and period (hours) of a sine about `level`,
    // rising first; 0 leaves the level as `level` and `level_rise` give it.
    float tide_amplitude = 0.0f;
    float tide_hours = 12.42f;
    float level_salinity = -1.0f;  // salinity of the level string's water; below 0: no series
    float hours = 0.5f;            // run length
    float dt = 5.0f;               // s, flow time step
    float ramp_hours = 0.1f;       // the card gives days
    float steer_hours = 0.1f;      // steering interval
    // Manning n at a still-water depth d (m); the default 0.02 everywhere.
    std::function<float(float)> manning = [](float) { return 0.02f; };
    std::string options = "1 1 2 1 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1";
    std::string extra_cards;  // further flow cards
    // The south and north rows are cross-shore boundaries instead of walls: the beach stands
    // for part of a long straight coast (for an alongshore current).
    bool cross_shore_sides = false;
    // Placement on the map: the flow grid's origin (its offshore south corner) at (origin_x,
    // origin_y), its x axis turned turn_deg anticlockwise from the map's x axis (GRID_ANGLE
    // 360 - turn_deg), the wave grid's azimuth the same. wave_shift (m) moves the wave grid's
    // origin along the beach's x axis; a non-zero shift adds one wave column, so that the wave
    // grid still spans the flow grid (a shift of -dx/2 puts the wave nodes on the faces between
    // the flow columns).
    double origin_x = 0.0;
    double origin_y = 0.0;
    double turn_deg = 0.0;
    double wave_shift = 0.0;
    // The side of the flow grid on which the sea lies (1 north, 2 east, 3 south, 4 west). The
    // beach itself, its wave grid and its strings stay where they are on the map: the flow grid
    // is laid over it turned by 0, 90, 180 or 270 degrees (sea west, north, east or south),
    // its origin at the beach's corner that becomes the grid's south-west one. Columns and rows
    // then run along the beach or across it; beach_frame_cell finds a cell of the beach.
    int sea_side = 4;

    // Still-water depth (m, positive below the datum) at cross-shore distance x (m).
    float depth_at(float x) const { return depth0 - slope * x; }
    int wave_ni() const;  // wave columns: ni, one more with a wave_shift
    int wave_nj() const;  // wave rows covering the flow grid's width
};

// Writes every input file of the case into the working directory.
void write_coupled_beach(const CoupledBeach& b);

// Writes the inputs, starts the coupled model (wave run 1 and the coupling set-up; then calls
// after_start), runs every step and calls after_step after each; standard output is captured and
// returned.
std::string run_coupled_beach(Model& m, const CoupledBeach& b,
                              const std::function<void(Model&)>& after_step = {},
                              const std::function<void(Model&)>& after_start = {});

// Active cell of flow column i, row j (every cell of the grid is active).
int beach_cell(const Model& m, int i, int j);

// Active cell of the beach's cross-shore column ib (1 offshore .. ni at the shore) and alongshore
// row jb (1 .. nj), wherever the flow grid's sea side puts it.
int beach_frame_cell(const Model& m, const CoupledBeach& b, int ib, int jb);

// A flow velocity (u, v along the flow grid's x and y) in the beach's frame: cross-shore
// (onshore positive) and alongshore.
void beach_frame_velocity(const CoupledBeach& b, float u, float v, float& cross, float& along);

}  // namespace zan::testing
