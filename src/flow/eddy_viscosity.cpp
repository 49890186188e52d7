// Horizontal eddy viscosity of the depth-averaged flow, nu_t = nu + (turbulence model), with
//   FALCONER        c_b' cb |U| h
//   PARABOLIC       c_b' u* h                                   (bed-generated mixing)
//   SUBGRID-WU      sqrt((c_h u* h)^2 + (c_b'^2 A_mean)^2 S^2)
//   MIXING-LENGTH   sqrt((c_b' u* h)^2 + l_m^4 S^2),  l_m = kappa min(d_dry, c_h h)
//   SUBGRID         c_b' u* h + c_h A |S|/sqrt(2)
// where S^2 = 2(du/dx^2 + dv/dy^2) + (du/dy + dv/dx)^2 is the squared strain rate, c_b' =
// EDDY_VISCOSITY_BOTTOM, c_h = EDDY_VISCOSITY_HORIZ. Wave breaking adds mixing in coupled runs.
// The values next to dry cells and at open boundaries are repaired, and face values follow.
#include "flow/eddy_viscosity.h"

#include <algorithm>
#include <cmath>

#include "flow/bed_shear.h"
#include "flow/face_directions.h"
#include "run/cell_gradient.h"
#include "run/model.h"

namespace zan {

namespace {

struct Strain {
    float dudx, dudy, dvdx, dvdy;
};

Strain strain_at(const Model& m, int i) {
    Strain st{};
    cell_gradient(m, i, m.flow.u, st.dudx, st.dudy);
    cell_gradient(m, i, m.flow.v, st.dvdx, st.dvdy);
    return st;
}

// Squared strain rate S^2 = 2 (du/dx^2 + dv/dy^2) + (du/dy + dv/dx)^2, 1/s2.
float squared_strain_rate(const Strain& st) {
    return 2.0f * (st.dudx * st.dudx + st.dvdy * st.dvdy) +
           (st.dudy + st.dvdx) * (st.dudy + st.dvdx);
}

// Step 3: the turbulence model's viscosity on top of viscos.
void apply_turbulence_model(Model& m) {
    const RunSettings& s = m.settings;
    const CellGrid& g = m.grid;
    FlowState& f = m.flow;
    const int nd = g.NCELLSD;
    const int na = g.NCELLS;
    const float viscos = s.viscos;
    const float cbot = s.cvisbot;
    const float chor = s.eddy_viscosity_horiz;

    switch (s.turbul) {
        case TurbulenceModel::constant:
            break;
        case TurbulenceModel::falconer:
            for (int i = 1; i <= nd; ++i) f.vis(i) = cbot * f.cb(i) * f.uv(i) * f.h(i) + viscos;
            break;
        case TurbulenceModel::parabolic:
            for (int i = 1; i <= nd; ++i) f.vis(i) = cbot * f.ustar(i) * f.h(i) + viscos;
            break;
        case TurbulenceModel::subgrid_wu: {
            const float lh = cbot * cbot * g.mean_area;
            for (int i = 1; i <= na; ++i) {
                if (f.wetflag(i) != 1) continue;
                const Strain st = strain_at(m, i);
                const float s2 = squared_strain_rate(st);
                const float bed = chor * f.ustar(i) * f.h(i);
                f.vis(i) = std::sqrt(bed * bed + lh * lh * s2) + viscos;
            }
            break;
        }
        case TurbulenceModel::mixing_length:
            for (int i = 1; i <= na; ++i) {
                if (f.wetflag(i) != 1) continue;
                const Strain st = strain_at(m, i);
                const float s2 = squared_strain_rate(st);
                const float lm = s.cappa * std::min(f.dist_dry(i), chor * f.h(i));
                const float bed = cbot * f.ustar(i) * f.h(i);
                const float lm2 = lm * lm;
                f.vis(i) = std::sqrt(bed * bed + lm2 * lm2 * s2) + viscos;
            }
            break;
        case TurbulenceModel::subgrid:
            for (int i = 1; i <= na; ++i) {
                if (f.wetflag(i) != 1) continue;
                const Strain st = strain_at(m, i);
                const float shear = st.dudy + st.dvdx;
                const float rate =
                    std::sqrt(st.dudx * st.dudx + st.dvdy * st.dvdy + 0.5f * shear * shear);
                f.vis(i) = cbot * f.ustar(i) * f.h(i) + chor * g.area(i) * rate + viscos;
            }
            break;
    }
}

// Step 4: mixing by breaking waves (coupled runs), capped at 20 m2/s.
void add_wave_breaking_mixing(Model& m) {
    const RunSettings& s = m.settings;
    const WaveFieldsOnCells& w = m.wave_cells;
    FlowState& f = m.flow;
    const int na = m.grid.NCELLS;
    const float cw = s.eddy_viscosity_wave;
    if (s.turbul == TurbulenceModel::subgrid) {
        for (int i = 1; i <= na; ++i) {
            const float uscale = w.wavebreak(i) <= 0.5f
                                     ? w.waveob(i)
                                     : 0.5f * w.waveh(i) * std::sqrt(s.grav * f.h(i)) / f.h(i);
            f.vis(i) = std::min(f.vis(i) + cw * w.waveh(i) * uscale, 20.0f);
        }
        return;
    }
    const float hs_input = m.wave_case.hs_input;
    for (int i = 1; i <= na; ++i) {
        const float hs = std::max(hs_input, w.waveh(i));
        const float diss = std::pow(std::fabs(w.wavediss(i)), 0.3333f);
        f.vis(i) = std::min(f.vis(i) + diss * cw * hs * std::min(2.0f * hs / f.h(i), 1.0f), 20.0f);
    }
}

// Step 5: a wet cell next to a dry or ghost cell takes, and gives that cell, the mean excess
// viscosity of its neighbours on the far side.
//
//      far-side neighbours  ->  i  -> dry/ghost nb      vis(i) = vis(nb) = mean over far side
void repair_faces_toward_dry(Model& m) {
    const CellGrid& g = m.grid;
    FlowState& f = m.flow;
    const int na = g.NCELLS;
    const float viscos = m.settings.viscos;
    const float eps = m.settings.eps;
    for (int i = 1; i <= na; ++i) {
        if (f.wetflag(i) != 1) continue;
        const int nf = g.ncface(i);
        for (int k = 1; k <= nf; ++k) {
            const int nb = g.nbcell(i, k);
            if (!(nb > na || f.wetflag(nb) == 0)) continue;
            const int side = g.face_side(i, k);
            if (side < 1 || side > 4) continue;
            const int opposite = kOppositeSide[static_cast<size_t>(side)];
            float sum = 0.0f;
            float count = 0.0f;
            for (int j = 1; j <= nf; ++j) {
                if (g.face_side(i, j) != opposite) continue;
                sum += f.vis(g.nbcell(i, j)) - viscos;
                count += 1.0f;
            }
            const float mean = sum / (count + eps) + viscos;
            f.vis(i) = mean;
            f.vis(nb) = mean;
        }
    }
}

// Step 6: a wet cell between two or more dry cells takes the mean excess of its wet neighbours.
void repair_narrow_wet_cells(Model& m) {
    const CellGrid& g = m.grid;
    FlowState& f = m.flow;
    const float viscos = m.settings.viscos;
    const float eps = m.settings.eps;
    for (int i = 1; i <= g.NCELLS; ++i) {
        if (f.iwet2dry(i) != 1) continue;
        float sum = 0.0f;
        float wsum = 0.0f;
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int nb = g.nbcell(i, k);
            const float wet = static_cast<float>(f.wetflag(nb));
            sum += wet * (f.vis(nb) - viscos);
            wsum += wet;
        }
        f.vis(i) = sum / (wsum + eps) + viscos;
    }
}

// Step 8: depth and viscosity at every face of the active cells.
void fill_face_values(Model& m) {
    const CellGrid& g = m.grid;
    FlowState& f = m.flow;
    const int na = g.NCELLS;
    for (int i = 1; i <= na; ++i) {
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int nb = g.nbcell(i, k);
            if (nb > na || f.wetflag(nb) != 1) {
                f.hface(i, k) = f.h(i);
                f.visface(i, k) = f.vis(i);
            } else {
                const float fx = g.fx(i, k);
                f.hface(i, k) = fx * f.h(nb) + (1.0f - fx) * f.h(i);
                f.visface(i, k) = fx * f.vis(nb) + (1.0f - fx) * f.vis(i);
            }
            f.difface(i, k) = f.visface(i, k);
        }
    }
}

}  // namespace

void compute_eddy_viscosity(Model& m) {
    FlowState& f = m.flow;
    const CellGrid& g = m.grid;
    const BoundaryLists& b = m.bnd_lists;

    compute_bed_shear(m);
    f.vis.fill(m.settings.viscos);
    apply_turbulence_model(m);
    if (m.run.run_mode == RunMode::coupled) add_wave_breaking_mixing(m);
    repair_faces_toward_dry(m);
    repair_narrow_wet_cells(m);
    copy_cell_value_into_ghosts(f.vis, g, list_entries(b.riv_ptr), b.riv_cell, b.riv_face);
    copy_cell_value_into_ghosts(f.vis, g, list_entries(b.wse_ptr), b.wse_cell, b.wse_face);
    copy_cell_value_into_ghosts(f.vis, g, list_entries(b.xsh_ptr), b.xsh_cell, b.xsh_face);
    fill_face_values(m);
}

}  // namespace zan
