// Sediment set-up: every sediment array sized once with its start value, the per-class grain
// constants, the bed layers and their fractions, the hard bottom, constant waves, the tracer
// fraction and the median diameter with the grain roughness of the bed.
//
// Per class k of diameter d (m), in single precision with the exponents as the formulas give
// them (0.333333 and the single-precision 2/3, not 1/3 and 2/3), with nu the molecular
// viscosity of water, 1.0e-6 m2/s, whatever the turbulence cards give the flow:
//   sgm1    = (rhos - rho) / rho                                submerged specific gravity
//   D*      = d (sgm1 g)^0.333333 / nu^0.6666667                dimensionless grain size
//   thetacr = 0.3 / (1 + 1.2 D*) + 0.055 (1 - exp(-0.02 D*))    critical Shields number
//   taucr   = thetacr (rhos - rho) g d                          critical bed shear stress, Pa
// and the fall velocity ws (m/s) of a class that no card gave, by Soulsby
//   ws = nu / d (sqrt(10.36^2 + 1.049 D*^3) - 10.36)
// or by Wu and Wang (shape factor 0.7: M = 53.5 e^-0.455, N = 5.65 e^-1.75, n = 1.33)
//   ws = M nu / (N d) (sqrt(1/4 + (4/3 N / M^2 D*^3)^(1/n)) - 1/2)^n.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "coupling/wave_fields.h"
#include "flow/flow_constants.h"
#include "run/input_ranges.h"
#include "transport/sediment_setup.h"
#include "transport/sediment_step.h"
#include "transport/transport_services.h"

namespace zan {
namespace {

// Bed layers of a run with several size classes when no card asks for more than one.
constexpr int kDefaultLayers = 10;
// Elevation of the hard bottom of a cell without one, m.
constexpr float kNoHardBottom = -999999.0f;

// Step 1: the per-cell and per-class arrays with their start values.
void size_sediment_arrays(Model& model) {
    const int n = model.grid.NCELLSD;
    const int nsed = model.settings.nsed;
    SedimentState& sed = model.sed;
    for (Array2<float>* a : {&sed.Ctk, &sed.Ctk1, &sed.Ctkstar, &sed.ctkpot, &sed.qbslope})
        a->resize(n, nsed, 0.0f);
    sed.rsk.resize(n, nsed, 1.0f);
    sed.hidfac.resize(n, nsed, 1.0f);
    for (Array1<float>* a : {&sed.aws, &sed.uvsed, &sed.Ct, &sed.qx, &sed.qy, &sed.morph, &sed.dzb,
                             &sed.d50, &sed.ksgrain})
        a->resize(n, 0.0f);
    sed.rst.resize(n, 1.0f);
    sed.bed_change.resize(n, 0.0);
    sed.bed_change1.resize(n, 0.0);
    sed.zb1.resize(n, 0.0f);
    sed.zb0.resize(n, 0.0f);
    for (int i = 1; i <= n; ++i) {
        sed.zb1(i) = model.grid.zb(i);
        sed.zb0(i) = model.grid.zb(i);
    }
    sed.Lt.resize(n, model.settings.adaptation_length_total);
    for (Array1<float>* a : {&sed.phi_work, &sed.dzb_prev, &sed.zb_sweep}) a->resize(n, 0.0f);
    sed.lay_exchange.resize(n, 0);
    sed.uptake_cap.resize(n, nsed, -1.0f);
    sed.uptake_capped.resize(n, nsed, 0);
    sed.ramp_uptake.resize(nsed, 0.0);
}

// Step 4: the bed layers. Several classes: nlay layers (10 unless set), each of the card's
// fractions or of equal shares; the layer thicknesses are sized here and set once the median
// diameter is known (set_layer_thicknesses). One class: one layer of that class alone.
void set_bed_layers(Model& model) {
    const RunSettings& s = model.settings;
    SedimentSettings& ss = model.sed_settings;
    SedimentState& sed = model.sed;
    const int n = model.grid.NCELLSD;
    const int nsed = s.nsed;
    if (!s.single_size) {
        if (ss.nlay == 1) ss.nlay = kDefaultLayers;
        sed.dzbk.resize(n, nsed, 0.0f);
        sed.pbk.resize(n, nsed, ss.nlay, 0.0f);
        sed.dlay.resize(n, ss.nlay, 0.0f);
        sed.dlay1.resize(n, ss.nlay, 0.0f);
        sed.bed_rest.resize(n, nsed, 0.0f);
        sed.bed_rest1.resize(n, nsed, 0.0f);
        for (int l = 1; l <= ss.nlay; ++l) {
            for (int k = 1; k <= nsed; ++k) {
                const float p = s.sed_frac_given ? s.sed_frac(k) : 1.0f / static_cast<float>(nsed);
                for (int i = 1; i <= n; ++i) sed.pbk(i, k, l) = p;
            }
        }
    } else {
        sed.dzbk.resize(n, 1, 0.0f);
        sed.pbk.resize(n, 1, 1, 1.0f);
    }
    sed.pbk1 = sed.pbk;
}

// Step 8: no diameter was given by any grain-size card.
[[noreturn]] void stop_without_grain_size() {
    stop_program(
        std::vector<std::string>{"ERROR: No grain size specified",
                                 "Try using cards: CONSTANT_GRAIN_SIZE, TRANSPORT_GRAIN_SIZE or "
                                 "MULTIPLE_GRAIN_SIZES\""},
        StopLog::console_and_log, StopWait::wait_for_enter);
}

// Steps 9 and 10: dstar, thetacr, taucr of every class, and the fall velocities no card gave.
void compute_class_constants(Model& model) {
    RunSettings& s = model.settings;
    SedimentState& sed = model.sed;
    const float sgm1 = model.sed_settings.sgm1;
    const int nsed = s.nsed;
    sed.dstar.resize(nsed, 0.0f);
    sed.thetacr.resize(nsed, 0.0f);
    sed.taucr.resize(nsed, 0.0f);
    // The grains settle and start to move in the viscous layer at the grain scale, not in the
    // eddies that EDDY_VISCOSITY_CONSTANT describes.
    const float nu = water_viscosity;
    for (int k = 1; k <= nsed; ++k) {
        const float d = s.sed_diam(k);
        const float ds = d * std::pow(sgm1 * s.grav, 0.333333f) / std::pow(nu, 0.6666667f);
        sed.dstar(k) = ds;
        sed.thetacr(k) = 0.3f / (1.0f + 1.2f * ds) + 0.055f * (1.0f - std::exp(-0.02f * ds));
        sed.taucr(k) = sed.thetacr(k) * (s.sediment_density - s.densit) * s.grav * d;
    }
    if (!s.sed_wfall.empty()) return;  // a fall-velocity card gave them
    s.sed_wfall.resize(nsed, 0.0f);
    for (int k = 1; k <= nsed; ++k) {
        const float d = s.sed_diam(k);
        const float ds = sed.dstar(k);
        const float ds3 = ds * ds * ds;
        switch (model.sed_settings.ifallvel) {
            case FallVelocityFormula::soulsby:
                s.sed_wfall(k) = (nu / d) * (std::sqrt(107.32959f + 1.049f * ds3) - 10.36f);
                break;
            case FallVelocityFormula::wu_wang: {
                const float m = 53.5f * std::exp(-0.455f);
                const float nn = 5.65f * std::exp(-1.75f);
                const float expo = 1.33f;
                const float inner = std::pow(1.333333f * nn / (m * m) * ds3, 0.7518797f);
                s.sed_wfall(k) =
                    (m * nu / nn) / d * std::pow(std::sqrt(0.25f + inner) - 0.5f, expo);
                break;
            }
        }
    }
}

// After steps 9 and 10: a grain constant or fall velocity that is not a positive finite number
// (a diameter, density or fall-velocity card at the end of its range) stops the run, naming the
// class and the value.
void check_class_constants(const Model& model) {
    const RunSettings& s = model.settings;
    const SedimentState& sed = model.sed;
    for (int k = 1; k <= s.nsed; ++k) {
        const std::pair<const char*, float> values[] = {{"Dimensionless grain size", sed.dstar(k)},
                                                        {"Critical shear stress", sed.taucr(k)},
                                                        {"Fall velocity", s.sed_wfall(k)}};
        for (const auto& [what, value] : values) {
            if (value > 0.0f && std::isfinite(value)) continue;
            stop_program(
                std::vector<std::string>{
                    free_line("ERROR: ", what, " of size class ", k, " is ", value,
                              "; it must be a positive finite number"),
                    free_line("      Please check the grain size, density and fall-velocity "
                              "cards")},
                StopLog::console_and_log, StopWait::wait_for_enter);
        }
    }
}

// Step 12 without a dataset: no cell has a hard bottom.
void set_empty_hard_bottom(Model& model) {
    HardBottom& hb = model.hard_bottom;
    hb.nhard = 0;
    hb.hardcell.resize(0);
    hb.zbhard_list.resize(0);
    hb.zbhard.resize(model.grid.NCELLSD, kNoHardBottom);
    hb.ishard.resize(model.grid.NCELLSD, 0);
}

// The active cells whose bed lies above the highest land: a no-data depth of the grid (-99999,
// -1e30), which the flow runs as dry land. They carry no sediment (the bed-slope load and
// avalanching leave them out, and their bed keeps its level); the run says how many there are,
// once, with the first of them.
void mark_no_data_land(Model& model) {
    const CellGrid& g = model.grid;
    SedimentState& sed = model.sed;
    sed.no_data_land.resize(g.NCELLSD, 0);
    int count = 0, first = 0;
    for (int i = 1; i <= g.NCELLS; ++i) {
        if (!is_no_data_land(g.zb(i))) continue;
        sed.no_data_land(i) = 1;
        if (++count == 1) first = i;
    }
    sed.n_no_data_land = count;
    if (count == 0) return;
    write_console_and_log(
        {free_line("WARNING: ", count, " active cells have a no-data depth (below ", -kHighestLand,
                   " m; the first is cell ", first, " at ", -g.zb(first), " m)"),
         free_line("         They are dry land without sediment: no sediment slides off or onto "
                   "them, and their bed keeps its level")});
}

// Step 13: constant waves drive the sediment; the wave fields exist with their start values and
// carry the constant period and direction and no dissipation. The step derives the orbital
// velocity and the height from the constant height and period.
void set_constant_waves(Model& model) {
    const RunSettings& s = model.settings;
    WaveFieldsOnCells& w = model.wave_cells;
    model.run.waves_on = true;
    create_wave_fields_on_cells(w, model.grid.NCELLSD);
    w.wavet.fill(s.constant_wave_period);
    w.waveangle.fill(s.constant_wave_direction);
    w.wavediss.fill(0.0f);
}

// Step 15: the median diameter and the grain roughness 2.5 d50 of the active cells, for a bed of
// one class (its diameter) or of several (from the set-up fractions of the top layer).
void set_bed_diameter(Model& model) {
    const RunSettings& s = model.settings;
    SedimentState& sed = model.sed;
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        sed.d50(i) = s.single_size
                         ? s.sed_diam(s.nsed)
                         : median_bed_diameter(sed.pbk, i, s.sed_diam, s.nsed, sed.d50(i));
        sed.ksgrain(i) = 2.5f * sed.d50(i);
    }
}

// Step 4 with several classes, once d50 is known: the mixing layer D of the initial bed, the
// layers below it down to the last taken as one layer 2 of (nlay - 1) D, but no deeper than the
// hard bottom; below layer 2 lies the initial mixture.
void set_layer_thicknesses(Model& model) {
    SedimentState& sed = model.sed;
    const HardBottom& hb = model.hard_bottom;
    const float below = static_cast<float>(model.sed_settings.nlay - 1);
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        const float d = mixing_layer_thickness(model, i);
        const float above_hard = std::max(model.grid.zb(i) - hb.zbhard(i) - d, 0.0f);
        sed.dlay(i, 1) = d;
        sed.dlay(i, 2) = std::min(below * d, above_hard);
    }
    sed.dlay1 = sed.dlay;
}

}  // namespace

float median_bed_diameter(const Array3<float>& pbk, int i, const Array1<float>& sed_diam, int nsed,
                          float d50_old) {
    float below = 0.0f;  // cumulative fraction of the classes before j
    for (int j = 1; j <= nsed; ++j) {
        const float upto = below + pbk(i, j, 1);
        if (upto > 0.5f) {
            const float t = (0.5f - below) / (upto - below);
            const float dm = sed_diam(j > 1 ? j - 1 : 1);
            const float dj = sed_diam(j);
            return std::exp((1.0f - t) * std::log(dm) + t * std::log(dj));
        }
        below = upto;
    }
    return d50_old;
}

// Reads: the grid (NCELLS, NCELLSD, zb, file_cell_map), the sediment cards of RunSettings, the
// constants densit, grav, deg2rad, SedimentSettings. Writes: SedimentState, HardBottom,
// sgm1, class_label and nlay of SedimentSettings, sed_wfall when no card gave it, repose_angle
// (its tangent), hiding_exposure_coefficient (0.7), and with constant waves waves_on and the
// wave fields. Stops when no grain size was given or a dataset cannot be used. Called once by
// the card-mode start-up after the grid, the boundary lists and the connectivity.
void init_sediment(Model& model) {
    RunSettings& s = model.settings;
    SedimentSettings& ss = model.sed_settings;
    size_sediment_arrays(model);
    s.repose_angle = std::tan(s.repose_angle * s.deg2rad);
    // The hiding ratio (d50 / d, or the hiding over the exposure probability) exceeds 1 for a
    // grain finer than the mixture: with the exponent +0.7 fine grains are sheltered (factor on
    // their critical stress above 1) and coarse grains exposed (below 1).
    s.hiding_exposure_coefficient = 0.7f;
    set_bed_layers(model);
    ss.sgm1 = (s.sediment_density - s.densit) / s.densit;
    if (s.sed_diam.empty()) stop_without_grain_size();
    compute_class_constants(model);
    check_class_constants(model);
    for (int k = 1; k <= static_cast<int>(ss.class_label.size()); ++k) {
        char label[3];
        std::snprintf(label, sizeof label, "%02d", k);
        ss.class_label[static_cast<size_t>(k - 1)] = label;
    }
    if (!trim_trailing_blanks(s.hardbottom_dataset).empty()) {
        read_hardbottom_dataset(model);
    } else {
        set_empty_hard_bottom(model);
    }
    mark_no_data_land(model);
    if (s.constant_waves) set_constant_waves(model);
    if (!s.transport_grain) set_bed_diameter(model);
    if (s.tracer_on) {
        read_tracer_bed_fraction(model);
        // The first step's tracer update starts from pbk1: it must hold the dataset's shares.
        model.sed.pbk1 = model.sed.pbk;
    }
    if (s.transport_grain) read_d50_dataset(model);
    if (!s.single_size) set_layer_thicknesses(model);
}

}  // namespace zan
