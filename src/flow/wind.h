// Wind forcing: the wind curve of the parameter file and the wind stress per cell.
#pragma once

#include <string>

namespace zan {

struct Model;

struct WindForcing {
    // Filled by the wind-forcing routines.
};

// Reads the WIND_INPUT_CURVE card (its whole record text) and loads the curve from the
// parameter file at once.
void read_wind_curve(Model& model, const std::string& card_record);
// Wind stress of the curve at the current time on every cell.
void apply_wind_curve(Model& model);

}  // namespace zan
