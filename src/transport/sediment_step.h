// The pieces of one sediment step (solve_sediment_step, transport_services.h), each on the
// shared records: the waves and hiding of the step, the source terms of the concentration
// equation, the bed change with its bed-slope flux, the total load, the ghost copy of the bed
// change and avalanching.
#pragma once

#include <string>
#include <vector>

#include "run/model.h"

namespace zan {

// Constant waves: the orbital velocity waveob (m/s) of every active cell from the constant
// height (limited to 0.78 h) and period by linear theory, and that height in waveh.
void set_constant_wave_orbital_velocity(Model& model);

// hidfac of every active cell and class, the factor on the critical stress (above 1 for a class
// finer than the bed, sheltered; below 1 for a coarser one, exposed): with TRANSPORT_GRAIN_SIZE
// (d50 / d)^0.7 limited to 0.3333..3.0; several classes without it the ratio of the hiding over
// the exposure probability from the top-layer fractions to the power 0.7 (1.0 where they are
// all 0); one class without it keeps 1.0.
void compute_hiding_factors(Model& model);

// The current speed of the sediment equations, uvsed (m/s), of every cell: in a wet active cell
// the magnitude of its discharge per unit width (the mean of its faces' discharges on each axis,
// m2/s) over its own depth; elsewhere the flow's uv. Read by the capacity formulas, the exchange
// coefficient and the bed-slope load.
void compute_sediment_current_speed(Model& model);

// The bed-exchange coefficient aws = wetflag uvsed h / Lt (m/s) of every active cell.
void compute_exchange_coefficients(Model& model);

// What the bed of every active cell can give the water of class ks in the step (uptake_cap,
// kg/m2): with several classes the class's share of the bed down to the base of the mixing layer
// as the last iterate placed it; at a hard bottom no more than lies above it (nothing where the
// bed started on it). uptake_capped marks the cells where the uptake at the current
// concentration, maf dtime aws (C* - C), exceeds the limit: their solve takes the limit itself,
// a source that does not depend on the concentration, so that what the water takes is what the
// bed gives whatever the solve makes of the concentration.
void set_uptake_caps(Model& model, int ks);

// The uptake of class k from the bed of cell i in the last solve, kg/(m2 s): the limit over
// maf dtime where it binds, else aws (C* - C).
float class_uptake_rate(const Model& model, int i, int k);

// Brings uptake_capped of class ks into line with the concentration just solved: marks the cells
// whose uptake maf dtime aws (C* - C) exceeds the limit and (with release) clears the marks of
// cells whose uptake at that concentration is within it. Returns how many marks changed.
int align_uptake_limits(Model& model, int ks, bool release);

// After the iterations of a step that moves the bed (several classes solved once more without
// under-relaxation), each class solved again until its uptake limits agree with its
// concentration: every uptake is min(aws (C* - C), limit / (maf dtime)) at the final
// concentration, and none exceeds its limit. Returns true when a class was solved again.
bool settle_class_solves(Model& model);

// Bed volume of class k (m) in the bed of cell i from the surface of the start of the step down
// to depth (m): the mixing layer, layer 2 and the initial mixture below, as the start of the step
// has them.
float class_bed_content(const Model& model, int i, int k, float depth);

// Storage term of class ks in conservative form (h area / dtime / beta_t and the net face
// outflow on the diagonal, h_old area / dtime / beta_t times the old concentration in the
// source) and bed exchange (aws area), added to sp and su of every active cell.
void add_sediment_time_exchange_terms(Model& model, int ks);

// Bed-slope flux of every class: qbslope (kg/(m2 s)), the divergence of the down-slope bed load.
void compute_bedslope_fluxes(Model& model);

// Bed change of the iteration: dzbk, dzb (m). One class, and the first iteration of several,
// take the single-layer form; several classes then the mixing-layer form, which also moves zb and
// holds it at the hard bottom. Returns the largest change of dzb since the previous iteration
// (from 0 at the first iteration of a step).
float compute_bed_change(Model& model, int itersed);

// The mixing-layer form of the bed change on every active cell (any number of classes): dzbk,
// dzb, zb, and the exchange layer of each cell in lay_exchange.
void compute_mixing_layer_bed_change(Model& model);

// Thickness of the mixing layer of cell i, m: half the larger of the wave ripple height (with
// waves) and the current ripple height 1000 d50 / 7, at least 2 d50 and at least dlay_min.
float mixing_layer_thickness(const Model& model, int i);

// Several classes: the top-layer fractions, the thickness and fractions of layer 2, d50 and
// ksgrain after the bed change of the iteration. Returns the largest change of a top-layer
// fraction from the previous iteration.
float update_bed_composition(Model& model);

// After the iterations of a step with several classes and bed change: dzbk from the exchange
// that the last concentration solve used, dzb, zb held at the hard bottom, and the bed
// composition from the class balance (settle_bed_composition).
void settle_class_bed_changes(Model& model);

// update_bed_composition with the new top-layer fractions taken as they are, not averaged with
// the previous iterate.
void settle_bed_composition(Model& model);

// End of a step with several classes: a layer 2 thinner than the mixing layer is topped up to it
// with the initial mixture where bed remains above the hard bottom.
void top_up_bed_layers(Model& model);

// End of a step with several classes (no tracer), after the layers are topped up and before
// avalanching: what the rounded fractions of layers 1 and 2 left out of each class's balance,
// the class's bed volume at the start of the step, its rest then and its bed change (with
// bed_changes) less its bed volume now, into bed_rest. The next step's composition takes it in,
// so that each class's bed follows its own bed changes to within one step's rounding.
void keep_class_rests(Model& model, bool bed_changes);

// Tracer mode: the top-layer fraction of every class follows the exchange of the step.
void update_tracer_fractions(Model& model);

// The bed change of the step added to the change since the start of the run (in double), and
// the bed of every active cell set from it: zb = zb0 + bed_change.
void set_bed_from_its_change(Model& model);

// Ct, rst, qx, qy (m2/s) of every active cell: advective and diffusive load of all classes.
void compute_total_load(Model& model);

// The bed change of every boundary cell moves the bed of its ghost cell with it.
void copy_bed_change_to_ghost_cells(Model& model);

// The state of cell i and class ks on the console and in the run log.
void print_concentration_diagnostic(const Model& model, int i, int ks);

// Slopes steeper than the angle of repose slide until they are back under it (USE_AVALANCHING).
void apply_avalanching(Model& model);

// Reads ramp_uptake, nsed, sed_diam. Returns the lines that the end of a ramp without bed change
// reports: the net sediment the water took up from the bed (or gave to it), per class with
// several. Written by the sediment step to the console and the run log.
std::vector<std::string> ramp_uptake_report(const Model& model);

}  // namespace zan
