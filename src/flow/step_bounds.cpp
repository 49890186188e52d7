// Physical bounds of a computed flow step: the Froude number of a cell and the rise of its level
// above the water in and beside it.
#include "flow/step_bounds.h"

#include <algorithm>
#include <cmath>

#include "base/free_format.h"
#include "base/stop.h"
#include "flow/boundary_lists.h"
#include "flow/solve_transport.h"
#include "run/model.h"

namespace zan {
namespace {

// The highest level (m) the water-level boundary faces of cell c hold at the end of the step
// (their ghosts' levels), or -1e30 where it has none. Its ghosts alone keep a level of their own:
// those of land, river and cross-shore faces take the cell's. Scans the boundary list, which
// only a cell beyond the bounds asks for.
float held_boundary_level(const Model& model, int c) {
    const BoundaryLists& b = model.bnd_lists;
    float level = -1.0e30f;
    for (int e = 1; e <= list_entries(b.wse_ptr); ++e) {
        if (b.wse_cell(e) != c) continue;
        const int ghost = model.grid.nbcell(c, b.wse_face(e));
        level = std::max(level, model.flow.p(ghost) / model.settings.grav);
    }
    return level;
}

}  // namespace

StepBreach find_step_breach(const Model& model) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    const float grav = model.settings.grav;
    constexpr float fr2 = kMaxFroude * kMaxFroude;
    StepBreach worst;
    float worst_ratio = 1.0f;
    // Only cells wet at the start of the step (the wet flags are still those of its start): a
    // dry cell's level follows its neighbours' in the pressure equation and holds no water.
    for (int c = 1; c <= g.NCELLS; ++c) {
        if (f.wetflag(c) != 1) continue;
        const float zb = g.zb(c);
        const float level = f.p(c) / grav;
        const float depth = std::max(level - zb, 0.0f);
        const float speed2 = f.u(c) * f.u(c) + f.v(c) * f.v(c);
        const float wave2 = grav * std::max(depth, kFroudeDepthFloor);
        if (speed2 > fr2 * wave2) {
            const float speed = std::sqrt(speed2);
            const float limit = kMaxFroude * std::sqrt(wave2);
            if (speed / limit > worst_ratio) {
                worst_ratio = speed / limit;
                worst = {StepBound::speed, c, speed, limit, depth};
            }
        }
        // The new surface: the level, or the bed where the cell has given all its water. The
        // water that raises it comes from itself and its wet neighbours: the highest of their
        // levels at the start of the step.
        // (The neighbours are looked at only where the cell's own water does not explain it.)
        const float surface = std::max(level, zb);
        float highest = f.p_old(c) / grav;
        if (surface - highest <= kLevelRiseMargin) continue;
        for (int k = 1; k <= g.ncface(c); ++k) {
            const int n = g.nbcell(c, k);
            if (n >= 1 && f.wetflag(n) == 1) highest = std::max(highest, f.p_old(n) / grav);
        }
        // A water-level boundary floods its cell from the level it holds in this step.
        if (surface - highest > kLevelRiseMargin) {
            highest = std::max(highest, held_boundary_level(model, c));
        }
        const float rise = surface - highest;
        if (rise > kLevelRiseMargin && rise / kLevelRiseMargin > worst_ratio) {
            worst_ratio = rise / kLevelRiseMargin;
            worst = {StepBound::level_rise, c, rise, kLevelRiseMargin, highest};
        }
    }
    return worst;
}

std::string describe_step_breach(const StepBreach& b) {
    // Free-format items without the line's leading blank: the text goes inside a line.
    switch (b.bound) {
        case StepBound::speed: {
            const float froude = b.value / b.limit * kMaxFroude;
            if (b.depth < kFroudeDepthFloor) {
                return free_line("the speed of cell ", b.cell, " is ", b.value, " m/s in ", b.depth,
                                 " m of water: a Froude number of ", froude,
                                 " with the depth taken as ", kFroudeDepthFloor, " m, more than ",
                                 kMaxFroude)
                    .substr(1);
            }
            return free_line("the speed of cell ", b.cell, " is ", b.value, " m/s in ", b.depth,
                             " m of water: a Froude number of ", froude, ", more than ", kMaxFroude)
                .substr(1);
        }
        case StepBound::level_rise:
            return free_line("the water level of cell ", b.cell, " rises to ", b.value + b.depth,
                             " m, ", b.value,
                             " m above the highest water in it and beside it at the "
                             "start of the step (",
                             b.depth, " m; the bound is ", kLevelRiseMargin, " m)")
                .substr(1);
        case StepBound::none:
            break;
    }
    return "";
}

void stop_on_step_breach(const Model& model, const StepBreach& breach, int reductions) {
    const FlowClock& c = model.clock;
    std::vector<std::string> lines = {
        free_line("ERROR: Step ", c.ntime, " leaves the physical bounds of a flow after ",
                  reductions, " reductions of the time step:"),
        free_line("  ", describe_step_breach(breach), ";")};
    for (const std::string& l : divergence_place(model, breach.cell)) lines.push_back(l);
    lines.push_back(free_line("  time step = ", c.dtime,
                              " s. The run stops: its outputs hold the steps before this one"));
    stop_program(lines, StopLog::console_and_log, StopWait::no_wait);
}

}  // namespace zan
