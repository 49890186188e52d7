// One sediment step after the flow iterations: the suspended concentration of every size class
// advanced by one implicit step of its depth-averaged transport equation with the exchange
// towards its capacity, the bed change iterated with it, the total load, the bed update, and the
// avalanching of slopes steeper than the angle of repose.
//
// Per step: constant waves give the orbital velocity; the hiding factors and the capacities
// ctkpot, rsk (once); the exchange coefficient aws (once, it depends on the flow only). Then up to
// maxitsed iterations: per class C* = ctkpot pbk and the limit of what the bed can give the water
// in the step (its share of the bed down to the mixing layer's base with several classes, what
// lies above a hard bottom; where the uptake would exceed it, the equation takes the limit as a
// fixed source), the face diffusion vis rsk / Schmidt with rsk at the face, the convection
// scheme, the unsteady and exchange terms, the dry and boundary masking (a dry cell keeps the
// sediment of its water), the solve; then the bed change. The iterations end when neither the
// concentration residual nor the bed change moves (errCtk <= tolctk, errzb <= tolzb); during the
// ramp without bed change all maxitsed run. With several classes each class is then solved once
// more without under-relaxation, and any class whose uptake limits disagree with that solve
// (an uptake above its limit, or a limit taken where the solve asks for less) again, until every
// uptake is the lesser of aws (C* - C) and its limit; then the bed change of each class and the bed
// composition are set from the exchange of the last solve, so that water and bed exchange the same
// mass of every class, and what the rounded fractions of the layers leave out of each class is
// carried into the next step. The bed is the initial bed plus the change since the start, summed in
// double: zb = zb0 + bed_change.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "flow/convection_schemes.h"
#include "flow/solve_transport.h"
#include "run/cell_gradient.h"
#include "transport/sediment_step.h"
#include "transport/transport_capacity.h"
#include "transport/transport_services.h"

namespace zan {
namespace {

// Concentration above which a cell is reported, kg/m3.
constexpr float kLargeConcentration = 200.0f;

// Copies class ks of Ctk (all cells) into the solve's work field, and back.
void copy_class_to_work(Model& model, int ks) {
    SedimentState& sed = model.sed;
    const float* c = sed.Ctk.column(ks);
    std::copy(c, c + sed.Ctk.extent1(), sed.phi_work.data());
}

// The class column of Ctk as the convection scheme reads it: a dry cell passes no sediment, so
// the scheme sees none there.
void copy_class_for_scheme(Model& model, int ks) {
    copy_class_to_work(model, ks);
    const FlowState& f = model.flow;
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        if (f.wetflag(i) == 0) model.sed.phi_work(i) = 0.0f;
    }
}

// The concentration equation of class ks, assembled and solved; returns resid(4) of the solve.
// With keep_capacity the capacity C* and the uptake limits of the last solve stand (a solve
// again after the iterations, where an uptake came out above its limit).
float solve_class(Model& model, int ks, bool keep_capacity) {
    const CellGrid& g = model.grid;
    const RunSettings& s = model.settings;
    FlowState& f = model.flow;
    SedimentState& sed = model.sed;
    if (!keep_capacity) {
        for (int i = 1; i <= g.NCELLS; ++i)
            sed.Ctkstar(i, ks) = sed.ctkpot(i, ks) * sed.pbk(i, ks, 1);
        set_uptake_caps(model, ks);
    }
    // One diffusivity per face, the same in the equations of both its cells: the suspended
    // share at the face, interpolated between the two cells as the face viscosity is (the
    // cell's own where the neighbour is a ghost or dry). A share taken from the cell that owns
    // the equation would give the face two coefficients where the share jumps, and the face
    // would create or destroy sediment.
    for (int i = 1; i <= g.NCELLS; ++i) {
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int nb = g.nbcell(i, k);
            float share = sed.rsk(i, ks);
            if (nb <= g.NCELLS && f.wetflag(nb) == 1) {
                const float fx = g.fx(i, k);
                share = fx * sed.rsk(nb, ks) + (1.0f - fx) * sed.rsk(i, ks);
            }
            f.difface(i, k) = f.visface(i, k) * share / s.schmidt_number;
        }
    }
    copy_class_for_scheme(model, ks);
    assemble_convection_coefficients(model, sed.phi_work);
    add_sediment_time_exchange_terms(model, ks);
    mask_dry_sediment_coefficients(model, ks);
    copy_class_to_work(model, ks);  // the masking has set the dry cells to what they keep
    solve_transport_equation(model, sed.phi_work, 4);
    for (int i = 1; i <= g.NCELLS; ++i) {
        // A dry cell keeps the sediment of its water exactly, whatever the under-relaxed solve
        // left in it.
        sed.Ctk(i, ks) = f.wetflag(i) == 0 ? kept_dry_concentration(model, i, ks)
                                           : std::max(sed.phi_work(i), 0.0f);
    }
    return model.sys.resid[4];
}

// The same with the capacity and the uptake limits of the last solve, and without
// under-relaxation: the concentration that solves the class's equation itself, not its
// under-relaxed form. What the equation holds back from the storage, (1 - relax) ap (C_before -
// C), is sediment the water neither holds nor gives the bed; it is small only where the
// iterations have settled, which several classes, whose capacity follows the moving bed
// composition from one iteration to the next, need not do within a step.
float solve_class_unrelaxed(Model& model, int ks) {
    float& relax = model.sys.relax[4];
    const float kept = relax;
    relax = 1.0f;
    const float resid = solve_class(model, ks, true);
    relax = kept;
    return resid;
}

}  // namespace

// After the iterations of a step that moves the bed: with several classes every class is solved
// once more for its own equation. Then, with any number, the uptake limits are brought into line
// with the concentration just solved and the class solved again, until they agree: where a solve
// took more from the bed than its limit (the uptake was judged at the concentration of the
// iterate before, and the solve lowered it) the uptake is fixed at the limit; where a solve took
// the limit but the concentration it gave asks for no more than the limit, or for deposition,
// the cell goes back to its exchange aws (C* - C). The source of a cell is then
// min(aws (C* - C), limit / (maf dtime)) at the final concentration. Releasing can overshoot
// where neighbours interact: after maxitsed passes limits are only fixed, never released, so the
// passes end with no uptake above its limit. Returns true when a class was solved again.
bool settle_class_solves(Model& model) {
    const bool several = !model.settings.single_size;
    const int passes = model.sed_settings.maxitsed;
    bool again = false;
    for (int ks = 1; ks <= model.settings.nsed; ++ks) {
        if (several) {
            solve_class_unrelaxed(model, ks);
            again = true;
        }
        for (int pass = 1; pass <= 2 * passes; ++pass) {
            if (align_uptake_limits(model, ks, pass <= passes) == 0) break;
            solve_class_unrelaxed(model, ks);
            again = true;
        }
    }
    return again;
}

namespace {

// The iteration line: 5 blanks, the iteration in 10 columns, the measures in E13.4.
void write_iteration_line(int itersed, std::initializer_list<float> errors) {
    std::string line = fmt_x(5) + fmt_i(itersed, 10) + fmt_x(1);
    for (const float e : errors) line += fmt_e(e, 13, 4) + fmt_x(1);
    write_console(line);
}

// After the iterations: the largest concentration above 200 kg/m3, its cell and class and the
// number of such cells, with the state of that cell (console and run log). The run goes on.
void report_large_concentration(const Model& model) {
    const SedimentState& sed = model.sed;
    int count = 0, cell = 0, cls = 0;
    float largest = kLargeConcentration;
    for (int k = 1; k <= model.settings.nsed; ++k) {
        for (int i = 1; i <= model.grid.NCELLS; ++i) {
            if (!(sed.Ctk(i, k) > kLargeConcentration)) continue;
            ++count;
            if (sed.Ctk(i, k) > largest || cell == 0) {
                largest = sed.Ctk(i, k);
                cell = i;
                cls = k;
            }
        }
    }
    if (count == 0) return;
    write_console_and_log(free_line("Warning: Large concentration ", largest, " in cell ", cell,
                                    " of class ", cls, "; cells above 200 kg/m3: ", count));
    print_concentration_diagnostic(model, cell, cls);
}

// During the ramp without bed change: the sediment each class's water took up from the bed in
// this step, dtime area aws (C* - C) summed over the active cells, added to ramp_uptake (kg).
void add_ramp_uptake(Model& model) {
    const CellGrid& g = model.grid;
    SedimentState& sed = model.sed;
    const double dt = model.clock.dtime;
    for (int k = 1; k <= model.settings.nsed; ++k) {
        double step = 0.0;
        for (int i = 1; i <= g.NCELLS; ++i) {
            const double rate = sed.uptake_capped(i, k) != 0
                                    ? static_cast<double>(class_uptake_rate(model, i, k))
                                    : static_cast<double>(sed.aws(i)) *
                                          static_cast<double>(sed.Ctkstar(i, k) - sed.Ctk(i, k));
            step += static_cast<double>(g.area(i)) * rate;
        }
        sed.ramp_uptake(k) += dt * step;
    }
}

}  // namespace

// What the water took up from a bed that kept its level during the ramp, or, where it laid down
// more than it took up, what it gave to it, in total and (several classes) per class. Sediment
// taken up stays in the water, or leaves through the open boundaries, though the bed never lost
// it; sediment given to the bed is lost to both. From the next step on the bed follows the
// exchange.
std::vector<std::string> ramp_uptake_report(const Model& model) {
    const RunSettings& s = model.settings;
    const SedimentState& sed = model.sed;
    double total = 0.0;
    for (int k = 1; k <= s.nsed; ++k) total += sed.ramp_uptake(k);
    const bool deposit = total < 0.0;
    std::vector<std::string> lines = {
        free_line("Sediment: the bed kept its level during the ramp (CALC_MORPH_DURING_RAMP off), "
                  "while the water ",
                  deposit ? "gave " : "took up ", static_cast<float>(std::fabs(total)),
                  deposit ? " kg of sediment to it" : " kg of sediment from it"),
        free_line(deposit ? "         (net, deposition less uptake; "
                          : "         (net, uptake less deposition; ",
                  "from the next step on the bed follows the exchange)")};
    if (s.nsed > 1) {
        for (int k = 1; k <= s.nsed; ++k) {
            const double q = sed.ramp_uptake(k);
            lines.push_back(free_line("         class ", k, " (", s.sed_diam(k) * 1000.0f,
                                      " mm): ", q < 0.0 ? "gave " : "took up ",
                                      static_cast<float>(std::fabs(q)),
                                      q < 0.0 ? " kg to the bed" : " kg"));
        }
    }
    return lines;
}

// Reads constant_wave_height, constant_wave_period, h, grav, pi, eps. Writes waveob and waveh
// of the active cells.
void set_constant_wave_orbital_velocity(Model& model) {
    const RunSettings& s = model.settings;
    const FlowState& f = model.flow;
    WaveFieldsOnCells& w = model.wave_cells;
    const float H = s.constant_wave_height;
    const float T = s.constant_wave_period;
    const float l0 = 0.5f * s.grav * T * T / s.pi + s.eps;
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        const float h = f.h(i);
        if (!(H > 0.0f) || !(h > 0.0f)) {
            w.waveob(i) = 0.0f;
            w.waveh(i) = 0.0f;
            continue;
        }
        const float k0h = 2.0f * s.pi * h / l0;
        const float kh =
            std::min(k0h / std::pow(std::tanh(std::pow(k0h, 0.75f)), 0.66667f), 100.0f);
        const float height = 0.78f * h < H ? h * 0.78f : H;
        w.waveh(i) = height;
        w.waveob(i) = s.pi * height / (T * std::sinh(kh));
    }
}

// Reads transport_grain, single_size, d50, sed_diam, pbk, hiding_exposure_coefficient. Writes
// hidfac of the active cells.
void compute_hiding_factors(Model& model) {
    const RunSettings& s = model.settings;
    SedimentState& sed = model.sed;
    const float e = s.hiding_exposure_coefficient;
    if (!s.transport_grain && s.nsed == 1) return;
    for (int k = 1; k <= s.nsed; ++k) {
        const float dk = s.sed_diam(k);
        for (int i = 1; i <= model.grid.NCELLS; ++i) {
            if (s.transport_grain) {
                const float x = std::pow(sed.d50(i) / dk, e);
                sed.hidfac(i, k) = std::max(std::min(x, 3.0f), 0.3333f);
                continue;
            }
            float num = 0.0f, den = 0.0f;
            for (int j = 1; j <= s.nsed; ++j) {
                const float dj = s.sed_diam(j);
                const float p = sed.pbk(i, j, 1);
                num += p * dj / (dk + dj);
                den += p * dk / (dk + dj);
            }
            // A cell whose top layer holds nothing hides nothing.
            sed.hidfac(i, k) = den > 0.0f ? std::pow(num / den, e) : 1.0f;
        }
    }
}

namespace {

// Discharge per unit width (m2/s) through the faces of joint cell i on one side, the mean over
// those faces (positive towards the east or the north).
float mean_side_discharge(const Model& model, int i, int side) {
    const CellGrid& g = model.grid;
    float sum = 0.0f;
    int count = 0;
    for (int k = 1; k <= g.ncface(i); ++k) {
        if (g.face_side(i, k) != side) continue;
        sum += model.flow.flux(i, k) / g.ds(i, k);
        ++count;
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

}  // namespace

// Reads uv, h, wetflag, flux, the cell sizes and face lengths, hmin. Writes uvsed of every cell.
// The depth that carries a cell's discharge is the cell's own, where its bed and its load are:
// over a high cell between two low ones the same discharge runs faster, and takes up more.
void compute_sediment_current_speed(Model& model) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    SedimentState& sed = model.sed;
    const float hmin = model.settings.hmin;
    for (int i = 1; i <= g.NCELLSD; ++i) sed.uvsed(i) = f.uv(i);
    auto set = [&](int i, float qx, float qy) {
        if (f.h(i) > hmin && f.wetflag(i) == 1)
            sed.uvsed(i) = std::sqrt(qx * qx + qy * qy) / f.h(i);
    };
    for (int n = 1; n <= g.nsimple; ++n) {
        const int i = g.simple_cells(n);
        set(i, 0.5f * (f.flux(i, 2) + f.flux(i, 4)) / g.cell_dy(i),
            0.5f * (f.flux(i, 1) + f.flux(i, 3)) / g.cell_dx(i));
    }
    for (int n = 1; n <= g.njoint; ++n) {
        const int i = g.joint_cells(n);
        set(i, 0.5f * (mean_side_discharge(model, i, 2) + mean_side_discharge(model, i, 4)),
            0.5f * (mean_side_discharge(model, i, 1) + mean_side_discharge(model, i, 3)));
    }
}

// Reads wetflag, uvsed, h, Lt. Writes aws of the active cells.
void compute_exchange_coefficients(Model& model) {
    const FlowState& f = model.flow;
    SedimentState& sed = model.sed;
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        sed.aws(i) = static_cast<float>(f.wetflag(i)) * sed.uvsed(i) * f.h(i) / sed.Lt(i);
    }
}

// Reads pbk1, dlay1, d50, the waves, dzb_prev, zb1, the hard bottom, Ctk, Ctkstar, aws, dtime,
// morph_accel_factor, porosity, density. Writes uptake_cap and uptake_capped of class ks on the
// active cells.
void set_uptake_caps(Model& model, int ks) {
    const RunSettings& s = model.settings;
    const HardBottom& hb = model.hard_bottom;
    SedimentState& sed = model.sed;
    const int n = model.grid.NCELLS;
    const float bed = (1.0f - s.sediment_porosity) * s.sediment_density;
    const float per_step = s.morph_accel_factor * model.clock.dtime;
    // Several classes: the mixing layer's base, where the last iterate put it (no higher than
    // the base at the start of the step), bounds what the step can take of each class.
    for (int i = 1; i <= n; ++i) {
        float cap = -1.0f;
        if (!s.single_size && sed.aws(i) > 0.0f) {
            const float d0 = sed.dlay1(i, 1);
            const float reach =
                std::max(mixing_layer_thickness(model, i) - d0 - sed.dzb_prev(i), 0.0f);
            cap = bed * class_bed_content(model, i, ks, d0 + reach);
        }
        sed.uptake_cap(i, ks) = cap;
    }
    // A hard bottom: nothing below it, and nothing at all where the bed started on it.
    for (int m = 1; m <= hb.nhard; ++m) {
        const int c = hb.hardcell(m);
        if (!(sed.aws(c) > 0.0f)) continue;
        const float above = std::max(sed.zb1(c) - hb.zbhard_list(m), 0.0f);
        const float held = bed * class_bed_content(model, c, ks, above);
        const float cap = sed.uptake_cap(c, ks);
        sed.uptake_cap(c, ks) = cap < 0.0f ? held : std::min(cap, held);
    }
    for (int i = 1; i <= n; ++i) {
        const float cap = sed.uptake_cap(i, ks);
        sed.uptake_capped(i, ks) =
            cap >= 0.0f && per_step * sed.aws(i) * (sed.Ctkstar(i, ks) - sed.Ctk(i, ks)) > cap;
    }
}

float class_uptake_rate(const Model& model, int i, int k) {
    const SedimentState& sed = model.sed;
    if (sed.uptake_capped(i, k) != 0) {
        return sed.uptake_cap(i, k) / (model.settings.morph_accel_factor * model.clock.dtime);
    }
    return sed.aws(i) * (sed.Ctkstar(i, k) - sed.Ctk(i, k));
}

int align_uptake_limits(Model& model, int ks, bool release) {
    SedimentState& sed = model.sed;
    const float per_step = model.settings.morph_accel_factor * model.clock.dtime;
    int count = 0;
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        const float cap = sed.uptake_cap(i, ks);
        if (!(cap >= 0.0f)) continue;
        const int over = per_step * sed.aws(i) * (sed.Ctkstar(i, ks) - sed.Ctk(i, ks)) > cap;
        if (over == sed.uptake_capped(i, ks) || (over == 0 && !release)) continue;
        sed.uptake_capped(i, ks) = over;
        ++count;
    }
    return count;
}

// Reads Ctk, rsk, wetflag, u, v, h, vis, schmidt_number, sediment_density and the grid. Writes
// Ct (kg/m3), rst, qx, qy (m2/s) of the active cells. The diffusive part of the load is the
// depth-integrated flux -h D grad C, D = rsk vis / Schmidt, as the concentration equation has it.
void compute_total_load(Model& model) {
    const RunSettings& s = model.settings;
    const FlowState& f = model.flow;
    SedimentState& sed = model.sed;
    const int n = model.grid.NCELLS;
    for (int i = 1; i <= n; ++i) {
        float ct = 0.0f, suspended = 0.0f;
        for (int k = 1; k <= s.nsed; ++k) {
            ct += sed.Ctk(i, k);
            suspended += sed.Ctk(i, k) * sed.rsk(i, k);
        }
        sed.Ct(i) = ct;
        sed.rst(i) = suspended / (ct + s.eps);
        const float wet = static_cast<float>(f.wetflag(i));
        sed.qx(i) = wet * f.u(i) * f.h(i) * ct;
        sed.qy(i) = wet * f.v(i) * f.h(i) * ct;
    }
    for (int k = 1; k <= s.nsed; ++k) {
        copy_class_to_work(model, k);
        for (int i = 1; i <= n; ++i) {
            float gx = 0.0f, gy = 0.0f;
            cell_gradient(model, i, sed.phi_work, gx, gy);
            const float d = sed.rsk(i, k) * f.vis(i) / s.schmidt_number *
                            static_cast<float>(f.wetflag(i)) * f.h(i);
            sed.qx(i) -= gx * d;
            sed.qy(i) -= gy * d;
        }
    }
    for (int i = 1; i <= n; ++i) {
        sed.qx(i) /= s.sediment_density;
        sed.qy(i) /= s.sediment_density;
    }
}

// Reads dzb, bed_change1, zb0. Writes bed_change (m, double) and zb of the active cells: the
// change since the start of the run plus that of the step, and the bed from it.
void set_bed_from_its_change(Model& model) {
    SedimentState& sed = model.sed;
    CellGrid& g = model.grid;
    for (int i = 1; i <= g.NCELLS; ++i) {
        sed.bed_change(i) = sed.bed_change1(i) + static_cast<double>(sed.dzb(i));
        g.zb(i) = static_cast<float>(static_cast<double>(sed.zb0(i)) + sed.bed_change(i));
    }
}

// Reads the land, river, water-level and cross-shore lists, dzb and zb0. Writes zb, bed_change
// and dzb of the ghost cells behind their faces.
void copy_bed_change_to_ghost_cells(Model& model) {
    CellGrid& g = model.grid;
    const BoundaryLists& bl = model.bnd_lists;
    SedimentState& sed = model.sed;
    auto copy_list = [&](int count, const Array1<int>& cell, const Array1<int>& face) {
        for (int e = 1; e <= count; ++e) {
            const int c = cell(e);
            const int ghost = g.nbcell(c, face(e));
            sed.bed_change(ghost) += static_cast<double>(sed.dzb(c));
            g.zb(ghost) =
                static_cast<float>(static_cast<double>(sed.zb0(ghost)) + sed.bed_change(ghost));
            sed.dzb(ghost) = sed.dzb(c);
        }
    };
    copy_list(bl.nland, bl.land_cell, bl.land_face);
    copy_list(list_entries(bl.riv_ptr), bl.riv_cell, bl.riv_face);
    copy_list(list_entries(bl.wse_ptr), bl.wse_cell, bl.wse_face);
    copy_list(list_entries(bl.xsh_ptr), bl.xsh_cell, bl.xsh_face);
}

// Reads the state of cell i, class ks. Writes console lines and the same to the run log.
void print_concentration_diagnostic(const Model& model, int i, int ks) {
    const CellGrid& g = model.grid;
    const SedimentState& sed = model.sed;
    const FlowState& f = model.flow;
    const WaveFieldsOnCells& w = model.wave_cells;
    const int col = i <= g.cell_i.size() ? g.cell_i(i) : 0;
    const int row = i <= g.cell_j.size() ? g.cell_j(i) : 0;
    std::vector<std::string> lines = {free_line("i=", i, " ks=", ks, " col=", col, " row=", row),
                                      free_line("Ctk1(i,ks) ", sed.Ctk1(i, ks)),
                                      free_line("Ctkstar(i,ks) ", sed.Ctkstar(i, ks)),
                                      free_line("aws(i)", sed.aws(i)),
                                      free_line("su(i) ", model.sys.su(i)),
                                      free_line("sp(i) ", model.sys.sp(i)),
                                      free_line("h(i) ", f.h(i)),
                                      free_line("uv(i) ", f.uv(i))};
    if (model.run.waves_on) {
        if (i <= w.waveh.size()) lines.push_back(free_line("Whgt(i) ", w.waveh(i)));
        if (i <= w.waveob.size()) lines.push_back(free_line("Worb(i) ", w.waveob(i)));
        if (i <= w.wavet.size()) lines.push_back(free_line("Wper(i) ", w.wavet(i)));
    }
    write_console_and_log(lines);
}

// Reads and writes the sediment state, the bed zb and the wave fields of constant waves; uses
// the linear system. Called by the flow time loop once per step when sediment is on.
void solve_sediment_step(Model& model) {
    const RunSettings& s = model.settings;
    const SedimentSettings& ss = model.sed_settings;
    SedimentState& sed = model.sed;
    compute_sediment_current_speed(model);
    if (s.constant_waves) set_constant_wave_orbital_velocity(model);
    compute_hiding_factors(model);
    compute_transport_capacity(model);
    compute_exchange_coefficients(model);
    const bool several = s.nsed > 1;
    write_console(free_line(several ? "Sediment: itersed    errCtk    errzb    errpb"
                                    : "Sediment: itersed    errCtk"));
    const bool bed_changes = model.clock.ntime > model.clock.nramp || s.calc_morph_during_ramp;
    sed.dzb_prev.fill(0.0f);
    for (int itersed = 1; itersed <= ss.maxitsed; ++itersed) {
        float err_ctk = 0.0f;
        for (int ks = 1; ks <= s.nsed; ++ks)
            err_ctk = std::max(err_ctk, solve_class(model, ks, false));
        if (!bed_changes) {
            if (itersed % 5 == 0) write_iteration_line(itersed, {err_ctk});
            continue;
        }
        const float err_zb = compute_bed_change(model, itersed);
        const float err_pb = s.single_size ? 0.0f : update_bed_composition(model);
        if (itersed % 5 == 0) {
            if (several) {
                write_iteration_line(itersed, {err_ctk, err_zb, err_pb});
            } else {
                write_iteration_line(itersed, {err_ctk});
            }
        }
        if (err_zb <= ss.tolzb && err_ctk <= ss.tolctk) break;
    }
    if (bed_changes && settle_class_solves(model)) {
        // The bed change of one class follows its new solve; several classes take theirs from
        // the exchange below, with the down-slope load of the new concentrations.
        if (s.single_size) {
            compute_bed_change(model, ss.maxitsed);
        } else if (s.use_bedslope) {
            compute_bedslope_fluxes(model);
        }
    }
    if (bed_changes && !s.single_size) settle_class_bed_changes(model);
    if (!bed_changes) {
        add_ramp_uptake(model);
        if (model.clock.ntime == model.clock.nramp)
            write_console_and_log(ramp_uptake_report(model));
    }
    report_large_concentration(model);
    compute_total_load(model);
    if (s.tracer_on) {
        // The top-layer fractions follow the exchange; the bed of one class keeps its start.
        update_tracer_fractions(model);
    }
    if (!(s.tracer_on && s.single_size)) set_bed_from_its_change(model);
    if (!s.single_size) {
        top_up_bed_layers(model);
        if (!s.tracer_on) keep_class_rests(model, bed_changes);
    }
    // A tracer of one class moves no bed, neither in the active nor in the ghost cells.
    if (!(s.tracer_on && s.single_size)) copy_bed_change_to_ghost_cells(model);
    if (s.use_avalanching) apply_avalanching(model);
}

}  // namespace zan
