// Physical ranges of the flow model's settings and grid values, shared by the readers of every
// file that gives the same quantity (the grid files of both modes, the legacy parameter file, the
// legacy series files and the station-wind file): a value outside them is a damaged file, which
// would otherwise run until the solver diverges without naming the file or the value, or reach
// the outputs as an overflow. docs/inputs.md lists them.
#pragma once

#include <cmath>

namespace zan {

struct SettingRange {
    float lo, hi;
};

constexpr SettingRange kTimeStepRange{1.0e-3f, 86400.0f};          // s
constexpr SettingRange kRelaxationRange{1.0e-3f, 1.0f};            // under-relaxation factors
constexpr SettingRange kEddyViscosityRange{0.0f, 1000.0f};         // m2/s, constant viscosity
constexpr SettingRange kTurbulenceCoefficientRange{0.0f, 100.0f};  // model coefficients
constexpr SettingRange kWaterDensityRange{900.0f, 1100.0f};        // kg/m3
constexpr SettingRange kGravityRange{9.0f, 10.5f};                 // m/s2
constexpr SettingRange kLogLawRange{1.0e-3f, 100.0f};              // E and the von Karman constant
constexpr SettingRange kCoriolisRange{-1.5e-4f, 1.5e-4f};          // 1/s: twice the Earth's rate
constexpr SettingRange kWaterLevelRange{-50.0f, 50.0f};            // m, boundary water levels
constexpr SettingRange kWindStressCoefficientRange{0.0f, 10.0f};   // station-wind coefficients
// Grid cells: Manning n (s/m^(1/3); the roughest natural beds are near 0.2), the width and
// height of a cell (m) and the turn of a grid (degrees).
constexpr SettingRange kManningRange{0.0f, 1.0f};
constexpr float kMaxCellSize = 100000.0f;
constexpr SettingRange kGridAngleRange{-360.0f, 360.0f};
// A position (m, grid or world frame) beyond this is no place on the Earth: a station there would
// take no weight (its squared distance overflows), and its wind would be dropped unseen.
constexpr SettingRange kPositionRange{-1.0e10f, 1.0e10f};

inline bool in_range(const SettingRange& r, float v) {
    return v >= r.lo && v <= r.hi;
}

// The depth of a cell below the datum (m, positive down) is at most that of the deepest trench.
// Land has no lower bound: a grid may mark it with a no-data depth such as -99999 or -1e30,
// which leaves the cell dry like any other land. A value that is not a finite number is a
// damaged file.
constexpr float kMaxCellDepth = 12000.0f;
// No coast is higher than this (m above the datum): land with a bed above it is a no-data marker
// of the grid, not a height. It is dry land for the flow; the sediment model gives it no
// sediment (its bed is no heap of sand to slide into the sea).
constexpr float kHighestLand = 10000.0f;

inline bool is_cell_depth(float depth) {
    return std::isfinite(depth) && depth <= kMaxCellDepth;
}

// True for a bed level (m, positive up) that marks no-data land.
inline bool is_no_data_land(float zb) {
    return zb > kHighestLand;
}

}  // namespace zan
