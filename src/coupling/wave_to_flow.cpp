// Wave results on the flow cells, after every coupled wave run.
//
// The results of the latest case lie on its working grid, turned by imod to the corner the case
// chose; they go back to the wave grid's input orientation (positions only: the writer has already
// turned directions and forcing back to the input axes), onto each flow cell through the four node
// weights of its serving wave cell, and into the flow grid's frame by the angle
// d = flow_angle - azimuth: directions lose d (and are brought into 0..360 degrees), forcing
// vectors turn by -d. Beyond the wave grid's edge the forcing, height, breaking and dissipation
// fade with the weights; the period and the direction keep the edge nodes' values. A cell next to
// a breaking cell gets a breaking indicator of at least 0.5.
#include <cmath>

#include "base/console.h"
#include "base/free_format.h"
#include "coupling/coupling_services.h"
#include "coupling/grid_search.h"

namespace zan {
namespace {

// L(i, j) := W at the working cell that holds input node (i, j), for a case turned by imod (an
// integer field arrives as real numbers).
template <typename T>
void map_to_input_orientation(Array2<float>& L, const Array2<T>& W, int imod, int ni, int nj) {
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            switch (imod) {
                case 1:
                    L(i, j) = static_cast<float>(W(j, ni + 1 - i));
                    break;
                case 2:
                    L(i, j) = static_cast<float>(W(ni + 1 - i, nj + 1 - j));
                    break;
                case 3:
                    L(i, j) = static_cast<float>(W(nj + 1 - j, i));
                    break;
                default:
                    L(i, j) = static_cast<float>(W(i, j));
                    break;
            }
        }
    }
}

// The angle b moved by whole turns to within 180 degrees of a.
float unwrap_near(float b, float a) {
    float r = b - a;
    while (r > 180.0f) r -= 360.0f;
    while (r <= -180.0f) r += 360.0f;
    return a + r;
}

}  // namespace

// Reads WaveResults and the latest case's imod, CouplingMaps (weights), CellGrid (faces, angle),
// WaveGrid::azimuth; writes the seven _new arrays of WaveFieldsOnCells for cells 1..NCELLSD.
// Called after every coupled wave run.
void transfer_waves_to_flow(Model& m) {
    const int imod = m.wave_case.imod;
    write_console(free_line("imod=", imod));
    const CellGrid& g = m.grid;
    CouplingMaps& cm = m.coupling;
    const WaveResults& r = m.wave_results;
    WaveFieldsOnCells& w = m.wave_cells;
    const int ni = cm.wave_ni;
    const int nj = cm.wave_nj;

    map_to_input_orientation(cm.work_fx, r.wave_fx, imod, ni, nj);
    map_to_input_orientation(cm.work_fy, r.wave_fy, imod, ni, nj);
    map_to_input_orientation(cm.work_height, r.wave_height, imod, ni, nj);
    map_to_input_orientation(cm.work_period, r.wave_period, imod, ni, nj);
    map_to_input_orientation(cm.work_dir, r.wave_dir, imod, ni, nj);
    map_to_input_orientation(cm.work_diss, r.dissipation, imod, ni, nj);
    map_to_input_orientation(cm.work_break, r.break_index, imod, ni, nj);

    struct Field {
        const Array2<float>* L;
        Array1<float>* dest;
    };
    // Fields that fade to 0 beyond the wave grid with the weights: forcing, height, breaking and
    // dissipation. The period and the direction do not fade.
    const Field fields[] = {{&cm.work_fx, &w.wavestrx_new},
                            {&cm.work_fy, &w.wavestry_new},
                            {&cm.work_height, &w.waveh_new},
                            {&cm.work_break, &w.wavebreak_new},
                            {&cm.work_diss, &w.wavediss_new}};
    for (int n = 1; n <= g.NCELLSD; ++n) {
        const int i = cm.cell_wave_ij(n, 1);
        const int j = cm.cell_wave_ij(n, 2);
        if (i < 1 || j < 1) {
            for (const Field& f : fields) (*f.dest)(n) = 0.0f;
            w.wavet_new(n) = 0.0f;
            w.waveangle_new(n) = 0.0f;
            continue;
        }
        const int i1 = std::min(i + 1, ni);
        const int j1 = std::min(j + 1, nj);
        const float w1 = cm.cell_wave_w(n, 1), w2 = cm.cell_wave_w(n, 2);
        const float w3 = cm.cell_wave_w(n, 3), w4 = cm.cell_wave_w(n, 4);
        for (const Field& f : fields) {
            const Array2<float>& L = *f.L;
            (*f.dest)(n) = w1 * L(i, j) + w2 * L(i1, j) + w3 * L(i1, j1) + w4 * L(i, j1);
        }
        const float wsum = w1 + w2 + w3 + w4;
        // Period: the weighted mean of the nodes' periods. Inside the wave grid and within a
        // tenth of a cell beyond it the weights sum to 1 and the mean is the sum itself; in the
        // fade zone (sums of 0.99 and less) it is divided by the sum, so the waves there keep the
        // grid's period while their height fades.
        const Array2<float>& T = cm.work_period;
        const float tsum = w1 * T(i, j) + w2 * T(i1, j) + w3 * T(i1, j1) + w4 * T(i, j1);
        w.wavet_new(n) = wsum > 0.0f && wsum < 1.0f - 1.0e-4f ? tsum / wsum : tsum;
        // Directions: the nodes' angles brought within half a turn of the first node's, and the
        // weighted mean taken over the weights present, so a direction near the grid's edge
        // keeps its value while the height fades.
        const float a1 = cm.work_dir(i, j);
        const float a2 = unwrap_near(cm.work_dir(i1, j), a1);
        const float a3 = unwrap_near(cm.work_dir(i1, j1), a1);
        const float a4 = unwrap_near(cm.work_dir(i, j1), a1);
        w.waveangle_new(n) = wsum > 0.0f ? (w1 * a1 + w2 * a2 + w3 * a3 + w4 * a4) / wsum : 0.0f;
    }

    // Into the flow grid's frame; directions then into 0..360 degrees.
    const float d = g.flow_angle - m.wave_grid.azimuth;
    const FrameTurn turn = frame_turn(g.flow_angle, m.wave_grid.azimuth, m.settings.pi);
    const float s = turn.s;
    const float c = turn.c;
    for (int n = 1; n <= g.NCELLSD; ++n) {
        w.waveangle_new(n) = direction_in_full_circle(w.waveangle_new(n) - d);
        const float fx = w.wavestrx_new(n);
        const float fy = w.wavestry_new(n);
        w.wavestrx_new(n) = c * fx + s * fy;
        w.wavestry_new(n) = c * fy - s * fx;
    }

    // Cells beside a breaking cell count as half breaking. A raised value (0.5) never raises
    // another cell, so the cell order does not matter.
    for (int n = 1; n <= g.NCELLS; ++n) {
        if (!(w.wavebreak_new(n) < 0.5f)) continue;
        for (int k = 1; k <= g.ncface(n); ++k) {
            if (w.wavebreak_new(g.nbcell(n, k)) > 0.9f) {
                w.wavebreak_new(n) = 0.5f;
                break;
            }
        }
    }
}

}  // namespace zan
