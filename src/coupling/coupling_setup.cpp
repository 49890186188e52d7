// Coupling geometry and interpolation weights, computed once at the coupled start.
//
// Placement: a flow cell centre (x, y) in the flow grid's own frame is turned by the flow grid's
// angle into the common (world) frame, moved to the wave grid's origin and turned back by the wave
// grid's azimuth:
//     X = x cos af - y sin af + flow_origin_x - x0,   Y = x sin af + y cos af + flow_origin_y - y0
//     xw = X cos aw + Y sin aw,                       yw = -X sin aw + Y cos aw
// The wave nodes are the centres of the wave cells, in input orientation: node_x(1) = dx(1)/2 and
// each further node half a width beyond the previous one, likewise along y.
//
// Weights: each wave node takes the active flow cell whose box (cell_dx by cell_dy along the
// flow grid's axes) holds it (a node on a shared face that rounding leaves outside both boxes
// goes to the first cell that holds it to within rounding), and inverse-distance weights over
// that cell and its face neighbours; each flow cell takes the wave cell that serves it (inside,
// on a node, or in the strips and corners outside the wave grid, where the values fade to 0 over
// five cell sizes measured along the wave grid's axes).
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "coupling/coupling_services.h"
#include "coupling/grid_search.h"

namespace zan {
namespace {

// The grids share no ground: the coupling would run without waves. Names both placements.
[[noreturn]] void stop_on_grids_apart(const Model& m, const std::string& what) {
    const WaveGrid& wg = m.wave_grid;
    const CellGrid& g = m.grid;
    stop_program(
        {free_line("ERROR: The wave grid and the flow grid do not overlap: ", what),
         free_line("      Wave grid: x0 = ", wg.x0, ", y0 = ", wg.y0, ", azimuth = ", wg.azimuth),
         free_line("      Flow grid: origin = ", g.flow_origin_x, ", ", g.flow_origin_y,
                   ", flow_angle = ", g.flow_angle)},
        StopLog::console_and_log, StopWait::no_wait);
}

// Options of the first wave run that leave part of the coupling idle: say so once.
void warn_on_idle_wave_options(const WaveOptions& o) {
    if (o.ibk == 0 || o.ibk == 1) {
        write_console_and_log(free_line("WARNING: Wave option ibk = ", o.ibk,
                                        ": no wave energy dissipation reaches the flow model"));
    }
    if (o.icur == 0) {
        write_console_and_log(free_line("WARNING: Wave option icur = ", o.icur,
                                        ": the wave model does not use the flow model's currents"));
    }
}

// A length for a message, to the centimetre.
float to_centimetres(double v) {
    return static_cast<float>(std::round(v * 100.0) / 100.0);
}

// Active flow cells whose centres lie outside the wave grid's rectangle get waves that fade out
// with their distance from its edge, and none from five cell sizes on: a wave grid placed beside
// the flow grid leaves them without waves. Warns once with the count, where the wave grid lies
// and where the active cells lie in its frame, so that x0, y0 and the azimuth can be put right.
void warn_of_cells_outside_wave_grid(const Model& m, long long served) {
    const CellGrid& g = m.grid;
    const CouplingMaps& cm = m.coupling;
    const WaveGrid& wg = m.wave_grid;
    if (g.NCELLS < 1 || cm.wave_ni < 1 || cm.wave_nj < 1) return;
    double width = 0.0, height = 0.0;
    for (int i = 1; i <= cm.wave_ni; ++i) width += wg.dx_cells(i);
    for (int j = 1; j <= cm.wave_nj; ++j) height += wg.dy_cells(j);
    long long outside = 0;
    float xlo = cm.cell_xw(1), xhi = xlo, ylo = cm.cell_yw(1), yhi = ylo;
    for (int n = 1; n <= g.NCELLS; ++n) {
        const float x = cm.cell_xw(n);
        const float y = cm.cell_yw(n);
        xlo = std::min(xlo, x);
        xhi = std::max(xhi, x);
        ylo = std::min(ylo, y);
        yhi = std::max(yhi, y);
        if (x < 0.0f || x > width || y < 0.0f || y > height) ++outside;
    }
    if (outside == 0) return;
    const long long without = g.NCELLS - served;
    write_console_and_log(
        {free_line("WARNING: ", outside, " of ", g.NCELLS,
                   " active flow cells lie outside the wave grid; their waves fade out with the "
                   "distance from its edge, and ",
                   without, " of them get none"),
         free_line(
             "         Wave grid (simulation file " + m.wave_names.sim_file + "): x0 = ", wg.x0,
             ", y0 = ", wg.y0, " (the outer corner of its cell (1, 1)), azimuth = ", wg.azimuth,
             " degrees, ", to_centimetres(width), " m along its x axis by ", to_centimetres(height),
             " m along its y axis"),
         free_line("         The active flow cells' centres lie from ", to_centimetres(xlo), " to ",
                   to_centimetres(xhi), " m along the wave grid's x axis and from ",
                   to_centimetres(ylo), " to ", to_centimetres(yhi),
                   " m along its y axis, from its origin")});
}

float distance(float ax, float ay, float bx, float by, float eps) {
    const float dx = ax - bx;
    const float dy = ay - by;
    return std::sqrt(dx * dx + eps + dy * dy);
}

}  // namespace

// Reads CellGrid (centres, placement), WaveGrid (sizes, widths, placement), the latest case's
// imod and the wave options; creates WaveFieldsOnCells and CouplingMaps. Called once by the
// coupled start, after the first wave run.
void setup_wave_coupling(Model& m) {
    const CellGrid& g = m.grid;
    const WaveGrid& wg = m.wave_grid;
    CouplingMaps& cm = m.coupling;
    const int ncd = g.NCELLSD;

    create_wave_fields_on_cells(m.wave_cells, ncd);
    cm.cell_xw.resize(ncd, 0.0f);
    cm.cell_yw.resize(ncd, 0.0f);
    cm.cell_wave_ij.resize(ncd, 2, 0);
    cm.cell_wave_w.resize(ncd, 4, 0.0f);

    // The wave model leaves ni and nj exchanged after a case turned by a quarter: take the input
    // orientation's counts either way.
    const int imod = m.wave_case.imod;
    if (imod == 1 || imod == 3) {
        cm.wave_ni = wg.nj;
        cm.wave_nj = wg.ni;
    } else {
        cm.wave_ni = wg.ni;
        cm.wave_nj = wg.nj;
    }
    const int ni = cm.wave_ni;
    const int nj = cm.wave_nj;
    Array2<float>* node_fields[] = {&cm.node_x,      &cm.node_y,   &cm.node_u,     &cm.node_v,
                                    &cm.node_eta,    &cm.work_fx,  &cm.work_fy,    &cm.work_height,
                                    &cm.work_period, &cm.work_dir, &cm.work_break, &cm.work_diss};
    for (Array2<float>* a : node_fields) a->resize(ni, nj, 0.0f);
    cm.node_cell.resize(ni, nj, 0);
    cm.node_cell_w.resize(ni, nj, kMaxFaces + 1, 0.0f);

    // Node positions: cell centres of the wave grid, from its outer corner (x0, y0).
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            cm.node_x(i, j) =
                i == 1 ? 0.5f * wg.dx_cells(1)
                       : cm.node_x(i - 1, j) + 0.5f * (wg.dx_cells(i - 1) + wg.dx_cells(i));
            cm.node_y(i, j) =
                j == 1 ? 0.5f * wg.dy_cells(1)
                       : cm.node_y(i, j - 1) + 0.5f * (wg.dy_cells(j - 1) + wg.dy_cells(j));
        }
    }

    // Flow cell centres, ghost cells included, in the wave frame. The two origins are map
    // coordinates (hundreds of kilometres and more), where single precision resolves no better
    // than a few centimetres to a quarter metre: their difference is taken in double and added
    // to the centre's turned offset before the sum is rounded, so a centre is placed to the
    // rounding of its distance from the wave grid's origin, wherever both grids lie on the map.
    const float pi = m.settings.pi;
    const float af = g.flow_angle * pi / 180.0f;
    const float aw = wg.azimuth * pi / 180.0f;
    const float caf = std::cos(af), saf = std::sin(af);
    const float caw = std::cos(aw), saw = std::sin(aw);
    const double shift_x = static_cast<double>(g.flow_origin_x) - static_cast<double>(wg.x0);
    const double shift_y = static_cast<double>(g.flow_origin_y) - static_cast<double>(wg.y0);
    for (int n = 1; n <= ncd; ++n) {
        const float x = g.x(n);
        const float y = g.y(n);
        const float bx = static_cast<float>(static_cast<double>(x * caf - y * saf) + shift_x);
        const float by = static_cast<float>(static_cast<double>(x * saf + y * caf) + shift_y);
        cm.cell_xw(n) = bx * caw + by * saw;
        cm.cell_yw(n) = -bx * saw + by * caw;
    }
    warn_on_idle_wave_options(m.wave_options);
}

// Reads CouplingMaps (positions), CellGrid (sizes, faces); writes node_cell and node_cell_w.
// Called once by the coupled start after setup_wave_coupling.
void compute_flow_to_wave_weights(Model& m) {
    write_console({free_line(), free_line("Calculating flow-to-wave interpolation coefficients"),
                   free_line()});
    const CellGrid& g = m.grid;
    CouplingMaps& cm = m.coupling;
    const float eps = m.settings.eps;
    const FrameTurn t = frame_turn(g.flow_angle, m.wave_grid.azimuth, m.settings.pi);
    CellBuckets buckets;
    build_cell_buckets(buckets, g, cm, t);

    long long covered = 0;
    for (int j = 1; j <= cm.wave_nj; ++j) {
        for (int i = 1; i <= cm.wave_ni; ++i) {
            for (int k = 0; k <= kMaxFaces; ++k) node_slot_weight(cm, i, j, k) = 0.0f;
            const float xn = cm.node_x(i, j);
            const float yn = cm.node_y(i, j);
            const int n = find_cell_holding_point(buckets, g, cm, t, eps, xn, yn, nullptr);
            cm.node_cell(i, j) = n;
            if (n < 1) continue;
            ++covered;
            float sum = 1.0f / distance(xn, yn, cm.cell_xw(n), cm.cell_yw(n), eps);
            node_slot_weight(cm, i, j, 0) = sum;
            for (int k = 1; k <= g.ncface(n); ++k) {
                const int nb = g.nbcell(n, k);
                const float w = 1.0f / distance(xn, yn, cm.cell_xw(nb), cm.cell_yw(nb), eps);
                node_slot_weight(cm, i, j, k) = w;
                sum += w;
            }
            for (int k = 0; k <= g.ncface(n); ++k) node_slot_weight(cm, i, j, k) /= sum;
        }
    }
    if (covered == 0 && cm.wave_ni > 0 && cm.wave_nj > 0) {
        stop_on_grids_apart(m, "no wave node lies in an active flow cell");
    }
}

// Reads CouplingMaps (positions), CellGrid (sizes, areas); writes cell_wave_ij and cell_wave_w.
// Called once by the coupled start after compute_flow_to_wave_weights.
void compute_wave_to_flow_weights(Model& m) {
    write_console({free_line(), free_line("Calculating wave-to-flow interpolation coefficients"),
                   free_line()});
    const CellGrid& g = m.grid;
    CouplingMaps& cm = m.coupling;
    const float eps = m.settings.eps;
    std::vector<float> node_xs(static_cast<size_t>(cm.wave_ni));
    std::vector<float> node_ys(static_cast<size_t>(cm.wave_nj));
    for (int i = 1; i <= cm.wave_ni; ++i) node_xs[static_cast<size_t>(i - 1)] = cm.node_x(i, 1);
    for (int j = 1; j <= cm.wave_nj; ++j) node_ys[static_cast<size_t>(j - 1)] = cm.node_y(1, j);

    const FrameTurn t = frame_turn(g.flow_angle, m.wave_grid.azimuth, m.settings.pi);
    long long served = 0;
    for (int n = 1; n <= g.NCELLSD; ++n) {
        const WaveCellMatch w = find_wave_cell(g, cm, node_xs, node_ys, n, eps, t, nullptr);
        cm.cell_wave_ij(n, 1) = w.i;
        cm.cell_wave_ij(n, 2) = w.j;
        for (int k = 1; k <= 4; ++k) cm.cell_wave_w(n, k) = w.w[k - 1];
        if (n <= g.NCELLS && w.w[0] + w.w[1] + w.w[2] + w.w[3] > 1.0e-3f) ++served;
    }
    if (served == 0 && g.NCELLS > 0) {
        stop_on_grids_apart(m, "no active flow cell receives a wave value");
    }
    warn_of_cells_outside_wave_grid(m, served);
}

}  // namespace zan
