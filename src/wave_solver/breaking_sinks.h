// Depth-induced breaking sinks: the rate D_br (1/s) at which the action of every bin of one strip
// row is removed by breaking. Four interchangeable breaker models, chosen by the option iwvbk:
// a Goda-type limit height with a current factor, a Miche-type limit with a slope factor (both
// take the broken fraction from the change of the limit across the march step), Battjes-Janssen
// bore dissipation with a maximum height of 0.73 h, and bore dissipation with breaker parameter
// 0.6. Every sink is 0 during the backward reflection sweep, for cell codes of 6 and above and
// on slopes of 0.04 or more (the march's own height limit governs breaking there).
#pragma once

#include "wave/wave_options.h"
#include "wave_solver/column_records.h"

namespace zan {

// What a breaking sink reads of one strip row (row tables of compute_column_gradients).
struct BreakingRow {
    int code = 1;        // cell code of the row
    int refl_mode = 0;   // 1 while the backward reflection sweep runs
    float h = 0;         // m, strip_depth
    float slope = 0;     // strip_slope, positive where the depth decreases
    float wavelen = 0;   // m, strip_wavelen
    float celerity = 0;  // m/s, strip_celerity
    float sigma = 0;     // rad/s, strip_sigma
    float height = 0;    // m, hs_row: the row's wave height in the latest column
    float dx = 0;        // m, march_width
    float u = 0, v = 0;  // m/s, current of the cell (Goda)
    float tp = 0;        // s, peak period (Goda)
    float wavelen0 = 0;  // m, deep-water wavelength of the case (Goda)
};

// The breaking inputs of strip row j (grid row r) of column c.
BreakingRow breaking_row(const WaveColumnRecords& rec, int c, int j, int r);

// Current factor of the Goda limit height: 1 with a following current (u >= 0); against the
// waves a = |U| / g^2 / tp^3 s^0.25 L0 gives 1 below 0.0005, 0.506 from 0.0024, else 1.13 - 260 a.
float goda_current_factor(const BreakingRow& row);

float compute_breaking_goda(const BreakingRow& row);
float compute_breaking_miche(const BreakingRow& row);
float compute_breaking_battjes_janssen(const BreakingRow& row);
float compute_breaking_bore(const BreakingRow& row);

// The sink of the chosen breaker model.
float compute_breaking_sink(BreakingFormula formula, const BreakingRow& row);

// (Q(Hb - delta) - Q(Hb + delta)) / (1 - Q(Hb + delta)) of the Goda and Miche sinks for a row of
// height hs: the fraction of waves that break across the step. When 1 - Q(Hb + delta) falls
// below 1e-6 it takes its large-height limit 1 - ((Hb - delta) / (Hb + delta))^4.
float broken_fraction_change(float hb, float delta, float hs);

}  // namespace zan
