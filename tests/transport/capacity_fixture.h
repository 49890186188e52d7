// Hand-filled cell states for the capacity formulas: a row of cells, one per case, each with its
// own depth, current, waves and wet flag, over one or more grain classes whose constants come from
// the sediment set-up with the card defaults.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "run/card_file.h"
#include "run/model.h"
#include "support/cell_grid_builders.h"
#include "transport/transport_capacity.h"
#include "transport/transport_services.h"
#include "transport/transport_settings.h"

namespace zan::testing {

// One cell: depth h (m), current speed U (m/s) towards current_dir (degrees from the x axis),
// orbital velocity Uw (m/s), period T (s), wave direction (degrees), dissipation (m2/s, 0 or
// negative), wet flag.
struct CellState {
    float h = 2.0f;
    float U = 0.0f;
    float current_dir = 0.0f;
    float Uw = 0.0f;
    float T = 0.0f;
    float wave_dir = 0.0f;
    float diss = 0.0f;
    int wet = 1;
};

// A row of cells in the given states, classes of the given diameters (mm, increasing), waves on
// or off; the capacity formula is chosen but not run.
inline std::unique_ptr<Model> capacity_model(const std::vector<CellState>& cells,
                                             const std::vector<float>& diam_mm, bool waves,
                                             TransportCapacity formula) {
    auto m = std::make_unique<Model>();
    set_card_defaults(*m);
    set_sediment_defaults(*m);
    build_uniform_grid(*m, static_cast<int>(cells.size()), 1, 10.0f, 10.0f);
    RunSettings& s = m->settings;
    s.calc_sediment = true;
    s.nsed = static_cast<int>(diam_mm.size());
    s.single_size = s.nsed == 1;
    s.sed_diam.resize(s.nsed);
    for (int k = 1; k <= s.nsed; ++k) s.sed_diam(k) = diam_mm[static_cast<size_t>(k - 1)] / 1000.0f;
    s.constant_waves = waves;
    s.transport_capacity = formula;
    init_sediment(*m);
    FlowState& f = m->flow;
    WaveFieldsOnCells& w = m->wave_cells;
    for (int i = 1; i <= static_cast<int>(cells.size()); ++i) {
        const CellState& c = cells[static_cast<size_t>(i - 1)];
        f.h(i) = c.h;
        f.uv(i) = c.U;
        m->sed.uvsed(i) = c.U;
        f.u(i) = c.U * std::cos(c.current_dir * s.deg2rad);
        f.v(i) = c.U * std::sin(c.current_dir * s.deg2rad);
        f.wetflag(i) = c.wet;
        if (waves) {
            w.waveob(i) = c.Uw;
            w.wavet(i) = c.T;
            w.waveangle(i) = c.wave_dir;
            w.wavediss(i) = c.diss;
        }
    }
    return m;
}

// Relative closeness of a computed value to its reference (absolute near zero).
inline bool close_to(double value, double reference, double tolerance) {
    return std::fabs(value - reference) <= tolerance * std::max(std::fabs(reference), 1e-30);
}

}  // namespace zan::testing
