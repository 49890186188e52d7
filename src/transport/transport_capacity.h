// Transport capacity of every active cell and size class: the equilibrium concentration ctkpot
// (kg/m3) of a bed made of that class alone and the suspended share rsk of its load, from the
// current (depth h, speed U) and, where waves are on, the near-bed orbital velocity Uw, the period
// T, the angle between waves and current and the breaking dissipation. Three formulas, chosen by
// TRANSPORT_CAPACITY:
//   default   bed load from the skin-stress excess, suspended load from a reference
//             concentration and a mixing coefficient, with ripple and movable-bed roughness
//             (double precision per cell);
//   van Rijn  simplified bed and suspended loads from the excess of an effective velocity over a
//             critical one (single precision);
//   Watanabe  total load from the excess of the maximum bed stress over the critical one, split
//             into bed and suspended parts as van Rijn's formulas split it (single precision).
// Loads are volumes per unit width and time (m2/s) before scaling; the capacity is the scaled
// mass load over the discharge per unit width, (qb' + qs') / (U h + eps).
#pragma once

#include "run/model.h"

namespace zan {

// Fills ctkpot and rsk of every active cell and class with the formula that transport_capacity
// selects. Called once per step by the sediment step.
void compute_transport_capacity(Model& model);

// --- Default formula ------------------------------------------------------------------------

// Friction factors and bed shear stresses (Pa) of one cell; the "0" values leave out the ripple
// roughness (skin stresses of the bed load).
struct RippleShearStresses {
    double fc = 0, fw = 0, fc0 = 0, fw0 = 0;  // current and wave friction factors
    double tc = 0, tw = 0, twm = 0;           // current, peak wave and mean wave stress
    double tc0 = 0, tw0 = 0, twm0 = 0;        // the same without ripple roughness
    double tcwm = 0, tcw = 0;                 // combined mean and peak stress
    double tcwm0 = 0, tcw0 = 0;               // the same without ripple roughness
};

// Stresses of a current U (m/s) in depth h (m) with waves of orbital velocity Uw (m/s) and period
// T (s) at angle phi (rad) over grains of diameter d (m) and density rhos in water of density rho.
RippleShearStresses compute_ripple_shear_stresses(double h, double U, double Uw, double T,
                                                  double phi, double rhos, double rho, double d);

struct SuspendedLoad {
    double ca = 0;       // reference concentration (volume fraction)
    double eps_s = 0;    // depth-mean mixing coefficient, m2/s
    double qs = 0;       // suspended load, m2/s
    double profile = 0;  // eps_s / ws (1 - exp(-ws h / eps_s)), m
    double ustar_c = 0;  // current shear velocity, m/s
    double ustar_w = 0;  // wave shear velocity, m/s
};

// Suspended load of grains of fall velocity ws (m/s) and dimensionless size dstar under the
// stresses of compute_ripple_shear_stresses, with breaking dissipation Db (W/m2) and critical
// stress tcr (Pa, hiding included).
SuspendedLoad compute_suspended_load(double h, double U, double Uw, double rhos, double rho,
                                     double d, double ws, double dstar, double tc, double tw,
                                     double tcwm, double tcw, double fc, double fw, double Db,
                                     double tcr);

// Bed load (m2/s) from the skin stresses: 12 tcwm0 sqrt(tc0 / rho) exp(-4.5 tcr / tcw0) /
// ((rhos - rho) 9.81) once the peak skin stress passes 0.2 tcr.
double compute_default_bed_load(const RippleShearStresses& st, double tcr, double rhos, double rho);

struct CellLoads {
    double qb = 0;  // bed load, m2/s
    double qs = 0;  // suspended load, m2/s
};

// Bed and suspended load of active cell i and class k with waves, from the cell's flow and wave
// fields.
CellLoads compute_wave_current_load(const Model& model, int i, int k);

// Fills ctkpot and rsk of every active cell and class by the default formula.
void compute_capacity_default(Model& model);

// --- van Rijn -------------------------------------------------------------------------------

struct VanRijnLoads {
    float qb = 0;  // bed load, m2/s, unscaled
    float qs = 0;  // suspended load, m2/s, unscaled
};

// Current alone: grains of diameter d (m), dimensionless size dstar, hiding factor f, in depth h
// (m) and current U (m/s); gs = (s - 1) g. The roughness of the critical velocity is d itself.
VanRijnLoads compute_van_rijn_current_loads(float d, float dstar, float f, float h, float U,
                                            float gs);
// Waves and current: roughness kr (m, the cell's grain roughness), orbital velocity Uw (m/s),
// period T (s).
VanRijnLoads compute_van_rijn_wave_loads(float d, float kr, float dstar, float f, float h, float U,
                                         float Uw, float T, float gs);

// Fills ctkpot and rsk of every active cell and class by van Rijn's formulas.
void compute_capacity_van_rijn(Model& model);

// --- Watanabe -------------------------------------------------------------------------------

// Fills ctkpot and rsk of every active cell and class by the Watanabe formula.
void compute_capacity_watanabe(Model& model);

}  // namespace zan
