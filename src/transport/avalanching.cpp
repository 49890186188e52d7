// Avalanching: where the bed slope between two active cells exceeds the angle of repose, sediment
// slides from the higher to the lower cell. Each sweep judges every face once (from the cell east
// or north of it) on the bed at the start of the sweep and moves a fifth of the excess slope over
// tan(repose): on simple cells each cell changes by 0.1 (s - tan) times the neighbour's width,
// on joint cells by an area-weighted share; what one loses the other gains. A cell gives at most
// what lies above its hard bottom at the moment of the move, and the gain is scaled with it. The
// sweeps stop at the first that moves nothing, or after AVALANCHE_MAXIMUM_ITERATIONS. Land at a
// no-data depth holds no sediment: a face next to it is never judged (its bed, a marker tens of
// kilometres high, would otherwise slide into the sea and bury it).
//
//        n (slot 3 of c: south)      the faces judged from c: its west (slot 4) and
//   n    c                           south (slot 3) faces; the east and north faces are
//  (slot 4: west)                    judged from the cells beyond them.
#include <algorithm>

#include "base/console.h"
#include "base/free_format.h"
#include "transport/sediment_step.h"

namespace zan {
namespace {

// Moves a bed volume from cell `from` to cell `to`: `from` loses `loss` (m), `to` gains `gain`
// (m), both scaled down so that `from` keeps its bed at or above its hard bottom.
void move_bed(Model& model, int from, int to, float loss, float gain) {
    CellGrid& g = model.grid;
    const float room = std::max(0.0f, g.zb(from) - model.hard_bottom.zbhard(from));
    if (loss > room) {
        gain = loss > 0.0f ? gain * (room / loss) : 0.0f;
        loss = room;
    }
    g.zb(from) -= loss;
    g.zb(to) += gain;
    SedimentState& sed = model.sed;
    sed.bed_change(from) -= static_cast<double>(loss);
    sed.bed_change(to) += static_cast<double>(gain);
}

}  // namespace

// Reads repose_angle (its tangent), avalanche_maximum_iterations, the grid and the hard bottom.
// Writes zb and bed_change (the same moves, summed in double) of the active cells; one console line
// per sweep that moves something. Called by the sediment step after the bed update when
// USE_AVALANCHING is on.
void apply_avalanching(Model& model) {
    CellGrid& g = model.grid;
    const HardBottom& hb = model.hard_bottom;
    Array1<float>& b = model.sed.zb_sweep;
    const float tan = model.settings.repose_angle;
    const float threshold = tan + 1.0e-5f;
    const int na = g.NCELLS;
    const bool any_land = model.sed.n_no_data_land > 0;
    const Array1<int>& land = model.sed.no_data_land;
    for (int sweep = 1; sweep <= model.settings.avalanche_maximum_iterations; ++sweep) {
        for (int i = 1; i <= na; ++i) b(i) = g.zb(i);
        int moves = 0;
        for (int m = 1; m <= g.nsimple; ++m) {
            const int c = g.simple_cells(m);
            for (const int slot : {4, 3}) {
                const int n = g.nbcell(c, slot);
                if (n < 1 || n > na) continue;
                if (any_land && (land(c) != 0 || land(n) != 0)) continue;
                const float wc = slot == 4 ? g.cell_dx(c) : g.cell_dy(c);
                const float wn = slot == 4 ? g.cell_dx(n) : g.cell_dy(n);
                const float s = (b(c) - b(n)) / g.dist_nb(c, slot);
                if (s > threshold && b(c) > hb.zbhard(c)) {
                    const float x = 0.1f * (s - tan);
                    move_bed(model, c, n, wn * x, wc * x);
                    ++moves;
                } else if (s < -threshold && b(n) > hb.zbhard(n)) {
                    const float x = 0.1f * (s + tan);
                    move_bed(model, n, c, -wc * x, -wn * x);
                    ++moves;
                }
            }
        }
        for (int m = 1; m <= g.njoint; ++m) {
            const int c = g.joint_cells(m);
            for (int f = 1; f <= g.ncface(c); ++f) {
                const int side = g.face_side(c, f);
                if (side != 4 && side != 3) continue;
                const int n = g.nbcell(c, f);
                if (n < 1 || n > na) continue;
                if (any_land && (land(c) != 0 || land(n) != 0)) continue;
                const float s = (b(c) - b(n)) / g.dist_nb(c, f);
                const float share = 0.2f * g.area(c) * g.dist_nb(c, f) / (g.area(c) + g.area(n));
                if (s > threshold && b(c) > hb.zbhard(c)) {
                    const float p = share * (s - tan);
                    move_bed(model, c, n, p, g.area(c) * p / g.area(n));
                    ++moves;
                } else if (s < -threshold && b(n) > hb.zbhard(n)) {
                    const float p = share * (-s - tan);
                    move_bed(model, n, c, g.area(c) * p / g.area(n), p);
                    ++moves;
                }
            }
        }
        if (moves == 0) return;
        write_console(free_line("Aval iter", sweep, " Aval #", moves));
    }
}

}  // namespace zan
