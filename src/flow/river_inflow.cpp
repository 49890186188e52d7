// River inflow distribution. A river string prescribes the total discharge Q entering through
// its boundary faces. Face e gets the weight w_e = h_g^a / n_c (g the ghost cell behind the face,
// a = riv_expo, n_c the Manning n of the active cell); the ghost velocity is w_e along the inflow
// direction, scaled by Q / |S| with S = sum_e h_g (u_g b_y |nx| + v_g b_x |ny|), so that the face
// fluxes q_e = h_g (u_g b_y |nx| + v_g b_x |ny|) add up to Q in magnitude.
//
// A frictionless bed (n = 0) conveys without bound: as n_c goes to 0 on some cells of a string
// their weights outgrow every other, so the cells of n = 0 whose ghost holds water share the
// discharge among themselves by h_g^a alone and the rough cells take none. Where all the cells
// of a string have n = 0 that is the conveyance h_g^a without n; where no frictionless cell
// holds water the rough cells share it as usual.
#include "flow/river_inflow.h"

#include <cmath>

#include "flow/face_values.h"
#include "run/model.h"

namespace zan {
namespace {

// True when a cell of n = 0 on the entries first..last of a river string has a wet ghost
// with water in it: then only such cells take the string's discharge.
bool string_has_wet_frictionless_cell(const Model& model, int first, int last) {
    const BoundaryLists& bl = model.bnd_lists;
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    for (int e = first; e <= last; ++e) {
        const int c = bl.riv_cell(e);
        const int gh = g.nbcell(c, bl.riv_face(e));
        if (g.cmann(c) <= 0.0f && f.wetflag(gh) == 1 && f.h(gh) > 0.0f) return true;
    }
    return false;
}

}  // namespace

void distribute_river_discharge(Model& model) {
    const BoundaryLists& bl = model.bnd_lists;
    const BoundarySeries& ser = model.bnd_series;
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    const float eps = model.settings.eps;

    for (int k = 1; k <= bl.nriver; ++k) {
        const int first = bl.riv_ptr[static_cast<size_t>(k - 1)] + 1;
        const int last = bl.riv_ptr[static_cast<size_t>(k)];
        if (first > last) continue;
        const float a = ser.riv_angle(k) * 0.01745328f;
        const float ca = std::cos(a);
        const float sa = std::sin(a);

        const bool frictionless = string_has_wet_frictionless_cell(model, first, last);
        float sum = 0.0f;
        for (int e = first; e <= last; ++e) {
            const int c = bl.riv_cell(e);
            const int s = bl.riv_face(e);
            const int gh = g.nbcell(c, s);
            const float n = g.cmann(c);
            const float wet = static_cast<float>(f.wetflag(gh));
            float w = 0.0f;
            if (frictionless) {
                if (n <= 0.0f) w = std::pow(f.h(gh), ser.riv_expo(k)) * wet;
            } else if (n > 0.0f) {
                w = std::pow(f.h(gh), ser.riv_expo(k)) / n * wet;
            }
            f.u(gh) = ca * w;
            f.v(gh) = sa * w;
            sum += ghost_face_flux(g, f, c, s);
        }
        for (int e = first; e <= last; ++e) {
            const int gh = g.nbcell(bl.riv_cell(e), bl.riv_face(e));
            f.u(gh) = f.u(gh) * ser.riv_q(k) / (std::fabs(sum) + eps);
            f.v(gh) = f.v(gh) * ser.riv_q(k) / (std::fabs(sum) + eps);
        }
        for (int e = first; e <= last; ++e) {
            const int c = bl.riv_cell(e);
            const int s = bl.riv_face(e);
            f.flux(c, s) = ghost_face_flux(g, f, c, s);
        }
    }
}

}  // namespace zan
