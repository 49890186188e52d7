// The linear system of one wet strip of the column being solved at one frequency: the unknowns
// are the wave action N(row, bin) of the column. Each equation balances the action carried in
// from the upstream column against the action carried out downstream, lateral transport and
// diffraction between rows, refraction between bins, and the sources and sinks (mud damping,
// bottom friction, whitecapping, depth-induced breaking, wind input, nonlinear transfer between
// bins and frequencies). Strip ends are closed by their cell codes: no diffusion crosses an end
// beside land, whose transport towards the land is absorbed or, at a wall, reflected into the bin
// mirrored about the wall.
//
// Unknown n = (r - s) ndir + (b - idir_first) + 1; equation n reads
//     a1 N(n) + a2 N(n - ndir) + a3 N(n + ndir) + a4 N(n - 1) + a5 N(n + 1) = rhs(n)
//     slot:  1 itself   2 row r - 1    3 row r + 1     4 bin b - 1   5 bin b + 1
// with a reflecting end's slot 2 or 3 redirected to the mirrored bin of the same row.
#pragma once

#include "wave_solver/column_records.h"

namespace zan {

// Builds the ColumnSystem of strip rows s..e of column c at frequency bin f (fq = freq(f) and
// dfq = dfreq(f) in Hz); n_deep_cols leading columns have no diffraction. Reads the kinematics
// of compute_column_kinematics and compute_column_gradients and the upstream action, which the
// wind seeding may raise. Returns the number of unknowns (also in system.n_unknowns).
int assemble_column_system(WaveColumnRecords& rec, int c, int s, int e, float fq, float dfq, int f,
                           int n_deep_cols);

// The same system assembled straight into lane `lane` of the lane layout of the ColumnSystem
// (lane_sys and lane_sigma, see lane_relaxation.h), the coupling indices in sys_index: each
// value has the bits assemble_column_system gives it.
int assemble_column_system_in_lane(WaveColumnRecords& rec, int lane, int c, int s, int e, float fq,
                                   float dfq, int f, int n_deep_cols);

// The codes that close the first and the last row of strip s..e of column c (nj rows), chosen by
// what lies beyond each end, for a strip of one row as for any other: beyond row 1 or row nj the
// grid's side, closed as the side row's code closes it (2 open; a side row whose code tells of
// land beyond its other end, 5 in row 1 or 4 in row nj, is closed here as the open side row 2)
// unless the side row lies behind land in that row (its code 9 behind the land cell, or land in
// an earlier column of the row: land_low for row 1, land_high for row nj): then 9, folded as a
// line of symmetry; beyond a dry row land, closed as a land end (4 at the first row, 5 at the
// last, or the end row's own 6 or 7); beyond a blocked or wet row the end row's own code (a code
// 9 there closed as 3).
struct StripEndCodes {
    int first = 0, last = 0;
};
StripEndCodes strip_end_codes(const Array2<int>& icell, int c, int s, int e, int nj,
                              bool land_low = false, bool land_high = false);

// Whether an end of strip s..e of column c is a wall that reflects (a land end whose cell has a
// forward reflection entry with a coefficient other than 0): only such a strip can couple an end
// row's bin to its mirrored bin, which the lane relaxation does not take.
bool strip_end_may_reflect(const WaveColumnRecords& rec, int c, int s, int e);

// First entry of the forward reflection list in cell (c, r), 0 when the cell is not listed.
int find_forward_reflection_entry(const WaveReflectionLists& refl, int c, int r);
// Coefficient and wall angle (degrees) of that entry, 0 when the cell is not listed.
float lookup_forward_reflection_coef(const WaveReflectionLists& refl, int c, int r);
float lookup_forward_reflection_angle(const WaveReflectionLists& refl, int c, int r);

// Indexes the forward reflection entries of column c by row (first entry of each cell), so that
// the strip ends of one column solve find their wall without searching the list.
void index_forward_reflection_column(const WaveReflectionLists& refl, int c, int nj,
                                     WaveColumnState& col);

}  // namespace zan
