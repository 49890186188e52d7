// Coupling benchmark: the two weight searches and both transfers between a wave grid of
// 999 x 999 cells of 10 m and a flow grid of about 10^5 cells of 30 m lying inside it, turned by
// 0 and by 30 degrees against the wave grid. Prints the seconds of each routine.
//
//   coupling_bench            both angles
//   coupling_bench angle      one angle (degrees)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "coupling/coupling_services.h"
#include "run/card_file.h"
#include "run/model.h"
#include "wave/wave_arrays.h"

namespace {

constexpr int kWaveN = 999;
constexpr float kWaveDx = 10.0f;
constexpr int kFlowN = 316;
constexpr float kFlowDx = 30.0f;

// A Cartesian flow grid of n x n equal cells with slots 1..4 north, east, south, west; cells at
// the edges keep only their inner faces (no ghost cells: enough for timing the searches).
void build_flow_grid(zan::Model& m, int n, float d) {
    zan::CellGrid& g = m.grid;
    g.NCELLS = g.NCELLSD = n * n;
    g.x.resize(g.NCELLSD);
    g.y.resize(g.NCELLSD);
    g.cell_dx.resize(g.NCELLSD, d);
    g.cell_dy.resize(g.NCELLSD, d);
    g.area.resize(g.NCELLSD, d * d);
    g.ncface.resize(g.NCELLSD, 0);
    g.nbcell.resize(g.NCELLSD, zan::kMaxFaces, 0);
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) {
            const int c = (j - 1) * n + i;
            g.x(c) = (i - 0.5f) * d;
            g.y(c) = (j - 0.5f) * d;
            const int nbs[4] = {j < n ? c + n : 0, i < n ? c + 1 : 0, j > 1 ? c - n : 0,
                                i > 1 ? c - 1 : 0};
            for (int nb : nbs) {
                if (nb > 0) g.nbcell(c, ++g.ncface(c)) = nb;
            }
        }
    }
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void run_case(float angle) {
    zan::Model m;
    zan::set_card_defaults(m);
    build_flow_grid(m, kFlowN, kFlowDx);
    // The flow grid turned about its centre, centred on the wave grid.
    const float half = 0.5f * kFlowN * kFlowDx;
    const float a = angle * m.settings.pi / 180.0f;
    m.grid.flow_angle = angle;
    m.grid.flow_origin_x = 0.5f * kWaveN * kWaveDx - (half * std::cos(a) - half * std::sin(a));
    m.grid.flow_origin_y = 0.5f * kWaveN * kWaveDx - (half * std::sin(a) + half * std::cos(a));
    m.wave_grid.ni = m.wave_grid.nj = kWaveN;
    for (int i = 1; i <= kWaveN; ++i) m.wave_grid.dx_cells(i) = m.wave_grid.dy_cells(i) = kWaveDx;
    m.wave_options.ibk = 2;
    m.wave_options.icur = 1;
    zan::allocate_wave_results(m.wave_results, kWaveN + 1);
    m.flow.u.resize(m.grid.NCELLSD, 0.2f);
    m.flow.v.resize(m.grid.NCELLSD, 0.1f);
    m.flow.p.resize(m.grid.NCELLSD, 1.0f);
    const auto dir = std::filesystem::temp_directory_path() / "zan_coupling_bench";
    std::filesystem::create_directories(dir);
    m.wave_names.curr_file = (dir / "current.in").string();
    m.wave_names.eta_file = (dir / "eta.in").string();

    auto t0 = std::chrono::steady_clock::now();
    zan::setup_wave_coupling(m);
    const double t_setup = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    zan::compute_flow_to_wave_weights(m);
    const double t_f2w = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    zan::compute_wave_to_flow_weights(m);
    const double t_w2f = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    zan::transfer_waves_to_flow(m);
    const double t_to_flow = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    zan::transfer_flow_to_waves(m);
    const double t_to_waves = seconds_since(t0);
    std::filesystem::remove_all(dir);
    std::printf(
        "angle %5.1f deg: %d nodes, %d cells: set-up %.3f s, flow-to-wave search %.3f s, "
        "wave-to-flow search %.3f s, waves to flow %.3f s, flow to waves (files) %.3f s\n",
        angle, kWaveN * kWaveN, m.grid.NCELLS, t_setup, t_f2w, t_w2f, t_to_flow, t_to_waves);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        run_case(static_cast<float>(std::atof(argv[1])));
        return 0;
    }
    run_case(0.0f);
    run_case(30.0f);
    return 0;
}
