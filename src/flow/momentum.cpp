// Momentum equations. For the x component (y alike, with the roles of the axes exchanged):
//
//   h_old A (u - u_old)/dt + convection/diffusion = -h sum_faces(+-p_f ds) - cb |U| A u
//                                                   + A (f v h + tau_wind/rho) + A tau_wave/rho
//
// with p = g * water level, p_f its value at a face: interpolated towards a wet neighbour,
// extrapolated from the inside towards a wet river ghost, and raised towards a dry neighbour by
// the slope that balances the surface stress over the distance from the centre to the face.
// Every term of a cell is multiplied by its wet flag; the pressure force is kept per cell
// (pgrad_u, pgrad_v) for the face-flux interpolation of the pressure-correction equation.
#include "flow/momentum.h"

#include "flow/face_values.h"
#include "run/model.h"

namespace zan {

namespace {

// The arrays and sides of one component.
struct ComponentView {
    int plus_side;                     // side of the faces that enter the pressure force with +
    int minus_side;                    // and with -
    const Array1<float>& vel_old;      // velocity at the start of the step
    const Array1<float>& cross_vel;    // the other component (Coriolis)
    float coriolis_sign;               // +1 for u (+f v), -1 for v (-f u)
    const Array1<float>& cell_size;    // cell size along the component
    const Array1<float>& wstress;      // wind stress over density along the component
    const Array1<float>* wave_ramped;  // wave forcing along the component (coupled runs)
    Array1<float>& pgrad;
};

ComponentView view_of(Model& m, Component comp) {
    FlowState& f = m.flow;
    const bool coupled = m.run.run_mode == RunMode::coupled;
    switch (comp) {
        case Component::u:
            return {2,          4,
                    f.u_old,    f.v,
                    1.0f,       m.grid.cell_dx,
                    f.wstressx, coupled ? &m.wave_cells.wavestrx_ramped : nullptr,
                    f.pgrad_u};
        case Component::v:
            break;
    }
    return {1,          3,
            f.v_old,    f.u,
            -1.0f,      m.grid.cell_dy,
            f.wstressy, coupled ? &m.wave_cells.wavestry_ramped : nullptr,
            f.pgrad_v};
}

// Value of p at the face of cell i across slot k (towards neighbour n = nbcell(i, k)): toward a
// wet neighbour interpolated, or extrapolated from the inside when n is a river ghost
// (face_value_toward_wet); toward a dry one raised by the stress-balancing slope.
float face_pressure(const Model& m, const ComponentView& cv, int i, int k, bool simple) {
    const CellGrid& g = m.grid;
    const FlowState& f = m.flow;
    if (f.wetflag(g.nbcell(i, k)) == 1) return face_value_toward_wet(g, f.p, i, k, simple);
    // Dry neighbour: the surface rises towards it by the slope that balances the stress.
    const int side = simple ? k : g.face_side(i, k);
    const float s = side == cv.plus_side ? 1.0f : -1.0f;
    float stress = cv.wstress(i);
    if (cv.wave_ramped != nullptr) stress += (*cv.wave_ramped)(i);
    return f.p(i) + s * f.wetfac(i) * g.fx(i, k) * cv.cell_size(i) * stress / f.h(i);
}

}  // namespace

void assemble_momentum(Model& m, Component comp) {
    const CellGrid& g = m.grid;
    FlowState& f = m.flow;
    LinearSystem& sys = m.sys;
    const ComponentView cv = view_of(m, comp);
    const float dtime = m.clock.dtime;
    const int ncells = g.NCELLS;

    // 1. Transient term with the depth at the start of the step.
    for (int i = 1; i <= ncells; ++i) {
        const float a0 = static_cast<float>(f.wetflag(i)) * f.h_old(i) * g.area(i) / dtime;
        sys.sp(i) -= a0;
        sys.su(i) += a0 * cv.vel_old(i);
    }

    // 2. Pressure force of the simple cells through their two faces normal to the component.
    for (int n = 1; n <= g.nsimple; ++n) {
        const int i = g.simple_cells(n);
        const int kp = cv.plus_side;
        const int km = cv.minus_side;
        const float pp = face_pressure(m, cv, i, kp, true);
        const float pm = face_pressure(m, cv, i, km, true);
        cv.pgrad(i) = pp * g.ds(i, kp) - pm * g.ds(i, km);
        sys.su(i) -= f.h(i) * static_cast<float>(f.wetflag(i)) * cv.pgrad(i);
    }

    // 3. Joint cells: every face on the two sides, each with its own length.
    for (int n = 1; n <= g.njoint; ++n) {
        const int i = g.joint_cells(n);
        float sum = 0.0f;
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int side = g.face_side(i, k);
            if (side == cv.plus_side) {
                sum += face_pressure(m, cv, i, k, false) * g.ds(i, k);
            } else if (side == cv.minus_side) {
                sum -= face_pressure(m, cv, i, k, false) * g.ds(i, k);
            }
        }
        cv.pgrad(i) = sum;
        sys.su(i) -= f.h(i) * static_cast<float>(f.wetflag(i)) * cv.pgrad(i);
    }

    // 4. Bottom friction, linearised on the last speed, and the wave forcing of coupled runs.
    if (cv.wave_ramped != nullptr) {
        const Array1<float>& wave = *cv.wave_ramped;
        const Array1<float>& speed = m.wave_cells.wavecur_speed;
        for (int i = 1; i <= ncells; ++i) {
            const float w = static_cast<float>(f.wetflag(i)) * g.area(i);
            sys.su(i) += wave(i) * w * f.wetfac(i);
            sys.sp(i) -= f.cb(i) * speed(i) * w;
        }
    } else {
        for (int i = 1; i <= ncells; ++i) {
            const float w = static_cast<float>(f.wetflag(i)) * g.area(i);
            sys.sp(i) -= f.cb(i) * f.uv(i) * w;
        }
    }

    // 5. Coriolis force and wind stress.
    const float fcor = m.settings.fcoriolis;
    for (int i = 1; i <= ncells; ++i) {
        sys.su(i) +=
            (cv.coriolis_sign * fcor * cv.cross_vel(i) * f.h(i) + cv.wstress(i) * f.wetfac(i)) *
            static_cast<float>(f.wetflag(i)) * g.area(i);
    }
}

void assemble_u_momentum(Model& model) {
    assemble_momentum(model, Component::u);
}

void assemble_v_momentum(Model& model) {
    assemble_momentum(model, Component::v);
}

}  // namespace zan
