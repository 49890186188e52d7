// Flow fields for the wave model, before every steering wave run but the first.
//
// The flow's currents and water level (p / g) at each wave node are the inverse-distance mix of
// the node's flow cell and its face neighbours; the currents are turned from the flow grid's frame
// into the wave grid's by a = flow_angle - azimuth, and the level moves with the change of the mean
// boundary level between now and the next steering time. Nodes outside every active cell get no
// current and the mean boundary level of the next steering time. Both go to the wave model
// through files in the layout its input readers take, written beside the simulation file under
// the coupling's own names (the user's current and water-level files are never written):
//   current file:     ni nj / 0 / one record per node row, top row first: u v pairs
//   water-level file: "cur" / 0 / one record per node row, top row first: levels
// When the flow model moves its bed, the rise of the bed since the start at each node (the same
// mix of the cells' bed change) goes to the wave model's grid, which takes it off the depth of
// its depth file: the wave run then sees the flow's depth, level less bed, at every node.
#include <cmath>
#include <fstream>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "coupling/coupling_services.h"
#include "coupling/grid_search.h"

namespace zan {
namespace {

[[noreturn]] void stop_on_wave_input_file(const char* what, const std::string& name) {
    stop_program(free_line("ERROR: COULD NOT ", what, " - " + name), StopLog::console_and_log,
                 StopWait::no_wait);
}

// Writes one node field file: two header records, then every node row from the top, each row one
// line of free-format values (pairs when v is given).
void write_node_file(const std::string& name, const std::string& header1, const CouplingMaps& cm,
                     const Array2<float>& a, const Array2<float>* b) {
    std::ofstream out(name, std::ios::trunc);
    if (!out) stop_on_wave_input_file("CREATE WAVE MODEL INPUT FILE", name);
    out << header1 << '\n' << free_line(0) << '\n';
    std::string line;
    for (int j = cm.wave_nj; j >= 1; --j) {
        detail::FreeLineBuilder row;
        row.text.reserve(static_cast<size_t>(cm.wave_ni) * (b ? 28 : 14) + 2);
        for (int i = 1; i <= cm.wave_ni; ++i) {
            row.add(a(i, j));
            if (b) row.add((*b)(i, j));
        }
        out << row.text << '\n';
        if (!out) stop_on_wave_input_file("WRITE WAVE MODEL INPUT FILE", name);
    }
    out.close();
    if (!out) stop_on_wave_input_file("WRITE WAVE MODEL INPUT FILE", name);
}

// The bed change since the start (double, per cell, ghosts included) at every wave node, mixed
// as the level is, into the wave grid's bed rise (input orientation); 0 outside the flow cells.
void hand_bed_rise_to_waves(Model& m) {
    const CellGrid& g = m.grid;
    const CouplingMaps& cm = m.coupling;
    const Array1<double>& change = m.sed.bed_change;
    Array2<float>& rise = m.wave_grid.bed_rise;
    for (int j = 1; j <= cm.wave_nj; ++j) {
        for (int i = 1; i <= cm.wave_ni; ++i) {
            const int c = cm.node_cell(i, j);
            if (c < 1) {
                rise(i, j) = 0.0f;
                continue;
            }
            double r = static_cast<double>(node_slot_weight(cm, i, j, 0)) * change(c);
            for (int k = 1; k <= g.ncface(c); ++k) {
                r += static_cast<double>(node_slot_weight(cm, i, j, k)) * change(g.nbcell(c, k));
            }
            rise(i, j) = static_cast<float>(r);
        }
    }
}

}  // namespace

// Reads FlowState (u, v, p), CellGrid (faces, angle), CouplingMaps (node weights), SteeringState
// (tide means), WaveGrid::azimuth, the wave file names and, with sediment, the bed change; writes
// node_u, node_v, node_eta, the wave model's current and water-level files and its bed rise.
// Called before every steering wave run but the first.
void transfer_flow_to_waves(Model& m) {
    const CellGrid& g = m.grid;
    const FlowState& f = m.flow;
    CouplingMaps& cm = m.coupling;
    const SteeringState& st = m.steering;
    for (int j = 1; j <= cm.wave_nj; ++j) {
        for (int i = 1; i <= cm.wave_ni; ++i) {
            const int c = cm.node_cell(i, j);
            if (c < 1) {
                cm.node_u(i, j) = 0.0f;
                cm.node_v(i, j) = 0.0f;
                cm.node_eta(i, j) = 0.0f;
                continue;
            }
            float u = node_slot_weight(cm, i, j, 0) * f.u(c);
            float v = node_slot_weight(cm, i, j, 0) * f.v(c);
            float p = node_slot_weight(cm, i, j, 0) * f.p(c);
            for (int k = 1; k <= g.ncface(c); ++k) {
                const int nb = g.nbcell(c, k);
                const float wk = node_slot_weight(cm, i, j, k);
                u += wk * f.u(nb);
                v += wk * f.v(nb);
                p += wk * f.p(nb);
            }
            cm.node_u(i, j) = u;
            cm.node_v(i, j) = v;
            cm.node_eta(i, j) = p;
        }
    }
    write_console(free_line("tide=", st.tide_mean_now, st.tide_mean_next));

    const FrameTurn turn = frame_turn(g.flow_angle, m.wave_grid.azimuth, m.settings.pi);
    const float ca = turn.c, sa = turn.s;
    const float grav = m.settings.grav;
    for (int j = 1; j <= cm.wave_nj; ++j) {
        for (int i = 1; i <= cm.wave_ni; ++i) {
            if (cm.node_cell(i, j) < 1) {
                cm.node_eta(i, j) = st.tide_mean_next;  // no flow cell: the mean boundary level
                continue;
            }
            cm.node_eta(i, j) = cm.node_eta(i, j) / grav - st.tide_mean_now + st.tide_mean_next;
            const float u = cm.node_u(i, j);
            const float v = cm.node_v(i, j);
            cm.node_u(i, j) = u * ca - v * sa;
            cm.node_v(i, j) = u * sa + v * ca;
        }
    }

    if (m.settings.calc_sediment) hand_bed_rise_to_waves(m);

    // The coupling's own files: the user's current and water-level files are inputs of the first
    // wave run of every run of the case, and stay as they were written. From here on the wave
    // runs read what the coupling wrote.
    WaveFileNames& n = m.wave_names;
    write_node_file(n.flow_curr_file, free_line(cm.wave_ni, cm.wave_nj), cm, cm.node_u, &cm.node_v);
    write_node_file(n.flow_eta_file, free_line("cur"), cm, cm.node_eta, nullptr);
    n.curr_file = n.flow_curr_file;
    n.eta_file = n.flow_eta_file;
}

}  // namespace zan
