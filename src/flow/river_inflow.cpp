// River inflow distribution. A river string prescribes the total discharge Q entering through
// its boundary faces. Face e gets the weight w_e = h_g^a / n_c (g the ghost cell behind the face,
// a = riv_expo, n_c the Manning n of the active cell); the ghost velocity is w_e along the inflow
// direction, scaled by Q / |S| with S = sum_e h_g (u_g b_y |nx| + v_g b_x |ny|), so that the face
// fluxes q_e = h_g (u_g b_y |nx| + v_g b_x |ny|) add up to Q in magnitude.
#include "flow/river_inflow.h"

#include <cmath>

#include "flow/face_values.h"
#include "run/model.h"

namespace zan {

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

        float sum = 0.0f;
        for (int e = first; e <= last; ++e) {
            const int c = bl.riv_cell(e);
            const int s = bl.riv_face(e);
            const int gh = g.nbcell(c, s);
            const float w =
                std::pow(f.h(gh), ser.riv_expo(k)) / g.cmann(c) * static_cast<float>(f.wetflag(gh));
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
