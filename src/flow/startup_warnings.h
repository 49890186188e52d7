// Warnings of the card-mode start-up about inputs that run but most likely do not say what the
// user meant (console and run log; the run goes on).
#pragma once

namespace zan {

struct Model;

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
