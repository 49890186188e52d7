// Linear dispersion with a current, and the wave kinematics of one strip of a column.
//
// The intrinsic frequency sigma of a wave of number k on depth h obeys sigma^2 = g k tanh(kh);
// a current U along the wave turns the absolute frequency into omega = sigma + U k. The solver
// starts from an explicit deep-to-shallow approximation of the no-current root and refines it by
// Newton's method only where a current of some strength runs along or against the waves. Every
// kinematic quantity of the column solve (cell centres, cell corners, bin edges, the row tables
// of the breaking sinks) comes from here. g = 9.806 m/s2; tanh, cosh and sinh arguments are
// capped at 10.
#pragma once

#include "wave_solver/column_records.h"
#include "wave_solver/wave_kinematics.h"

namespace zan {

DepthKinematics depth_kinematics(float h, float omega);

// depth_kinematics(h, omega) kept in cache(slot, f): computed again only when the slot last held
// another depth or frequency. The answer is a pure function of (h, omega), so a kept one is the
// same to the bit; the march meets the same depth again in the next column (its upstream cell, the
// shared corner line) and in the assembly of the same row.
const DepthKinematics& cached_depth_kinematics(Array2<DepthKinematics>& cache, int slot, int f,
                                               float h, float omega);

// Kinematics of direction theta (radians, working grid) with the current (u, v) (m/s) on the
// depth and frequency of d: Newton's method on the Doppler-shifted relation where the current is
// at least 0.05 m/s (whatever its direction), else the explicit root; a current that blocks the
// waves gives the no-current fallback marked blocked.
WaveKinematics kinematics_with_current(const DepthKinematics& d, float theta, float u, float v);

// (C, Cg, sigma, k) of direction theta on depth h with current (u, v) at angular frequency
// omega; no failure is reported, a fallback answer is returned instead.
inline WaveKinematics solve_dispersion_with_current(float theta, float h, float u, float v,
                                                    float omega) {
    return kinematics_with_current(depth_kinematics(h, omega), theta, u, v);
}

// Upstream column of the step that solves column c: march_up_col when the march set it for a
// merged step, else c - 1 (column 1 is solved from itself).
int upstream_column(const WaveColumnState& col, int c);

// The along-march action flux of cell (c, r) bin by bin, for a single-column step from column
// c - 1: gain(f, b) = (sigma_c / sigma_up) (Cg_up cos(theta) + U_up) / (Cg_dn cos(theta) + U_dn)
// is the energy a bin takes into the cell for each unit of energy it had upstream when nothing
// but its flux through the cell's upstream and downstream faces acts on it (no lateral exchange,
// no sources or sinks): the Doppler shift and action flux of a current and the shoaling of the
// depth. The face speeds and currents are those of the column system (the means of the corner
// kinematics and corner currents of each face), the intrinsic frequencies those of the cell
// centres; a direction the current blocks, or carries back, has a gain of 0. gain(f, b) is held
// at index (f - 1) * wave_max_dirs + b - 1, for f = 1..nf and the solved bins.
void compute_along_march_gain(const WaveColumnRecords& rec, int c, int r, float* gain);

// Cell-centre kinematics of rows s..e of column c at frequency bin f: sigma_cur and wavenum of
// column c, sigma_up of the step's upstream column (equal to sigma_cur in column 1). Called per
// strip by solve_wave_column.
void compute_column_kinematics(WaveColumnRecords& rec, int c, int s, int e, int f);

// Corner kinematics of the strip (corner_c, corner_cg; corner_cg_up on the upstream face line of
// a merged step; corner_u, corner_v and strip_current, with the current where there is one;
// without a current in the strip, the same for every bin, only at bin idir_first) at
// frequency fq (Hz), and the row tables at each row's own period: strip_depth, strip_slope,
// strip_wavelen, strip_celerity, strip_sigma. Widths and depths one column or row beyond the
// grid are taken at the last one.
// f is the frequency's index, which keys the kept corner dispersion (0: nothing kept).
void compute_column_gradients(WaveColumnRecords& rec, int c, int s, int e, float fq, int f = 0);

// The two halves of compute_column_gradients: the corner kinematics, which depend on the
// frequency, and the row tables, which do not (a solve of several frequencies of one strip
// computes them once).
void compute_corner_kinematics(WaveColumnRecords& rec, int c, int s, int e, float fq, int f);
void compute_strip_row_tables(WaveColumnRecords& rec, int c, int s, int e);

}  // namespace zan
