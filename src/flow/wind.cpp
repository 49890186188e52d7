// Wind forcing (placeholder until the wind curve is built).
#include "flow/wind.h"

#include "run/model.h"

namespace zan {

void read_wind_curve(Model&, const std::string&) {}
void apply_wind_curve(Model&) {}

}  // namespace zan
