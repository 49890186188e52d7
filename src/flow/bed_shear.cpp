// Bed shear stress of the depth-averaged flow: the Manning friction coefficient
// cb = g n^2 / h^(1/3) (with the exponent 0.3333), the bed stress tau_b = rho cb |U|^2 and the
// shear velocity u* = sqrt(tau_b / rho). In a coupled run the near-bed wave orbital velocity
// adds to the speed that multiplies the friction.
#include "flow/bed_shear.h"

#include <cmath>

#include "run/model.h"

namespace zan {

void compute_bed_shear(Model& model) {
    const RunSettings& s = model.settings;
    const CellGrid& g = model.grid;
    FlowState& f = model.flow;
    const int n = g.NCELLSD;
    const float grav = s.grav;
    const float densit = s.densit;
    const float eps = s.eps;

    for (int c = 1; c <= n; ++c) {
        const float n_man = g.cmann(c);
        f.cb(c) = grav * n_man * n_man / (std::pow(f.h(c), 0.3333f) + eps);
    }

    if (model.run.run_mode == RunMode::coupled) {
        const Array1<float>& waveob = model.wave_cells.waveob;
        Array1<float>& wavecur = model.wave_cells.wavecur_speed;
        const float cw = s.wave_bottom_friction_coef;
        for (int c = 1; c <= n; ++c) {
            const float u2 = f.u(c) * f.u(c) + f.v(c) * f.v(c);
            f.uv(c) = std::sqrt(u2);
            wavecur(c) = std::sqrt(u2 + cw * waveob(c) * waveob(c));
            f.taub(c) = static_cast<float>(f.wetflag(c)) * densit * f.cb(c) * f.uv(c) * wavecur(c);
            f.ustar(c) = std::sqrt(f.taub(c) / densit + eps);
        }
        return;
    }
    for (int c = 1; c <= n; ++c) {
        const float u2 = f.u(c) * f.u(c) + f.v(c) * f.v(c);
        f.uv(c) = std::sqrt(u2);
        f.taub(c) = static_cast<float>(f.wetflag(c)) * densit * f.cb(c) * u2;
        f.ustar(c) = std::sqrt(f.taub(c) / densit + eps);
    }
}

}  // namespace zan
