// Warnings of the card-mode start-up about inputs that run but most likely do not say what the
// user meant (console and run log; the run goes on).
#pragma once

#include <string>

namespace zan {

struct Model;

// A series whose last time `last` comes before the end of the run `end` (both in `unit`, "h" or
// "s"): "WARNING: <series> ends at <last> <unit>, before the end of the run at <end> <unit>" and
// "         File <file>: <after>", what the run does from then on. The one wording of the river
// series, the wind curve and the wind stations.
void warn_series_ending(const std::string& series, float last, float end, const std::string& unit,
                        const std::string& file, const std::string& after);

// A wind curve whose last time comes before the end of the run. After the cards.
void warn_wind_curve_ending(const Model& model);
// A time list whose times after the first all lie beyond the end of the run. After the output
// schedule's set-up.
void warn_output_times_beyond_run(const Model& model);
// More than half of the active cells dry at the start (every cell dry through the drying depth
// named as such). After the first wetting and drying.
void warn_dry_start(const Model& model);
// Active observation cells dry at the start. After the first wetting and drying.
void warn_dry_observation_cells(const Model& model);

}  // namespace zan
