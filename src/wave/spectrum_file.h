// The spectrum file (or "nest.dat" in its place): header, frequencies, and one case record per
// call. Single-point layout (ibnd 0): "nf_in nd", the frequencies, then per case a header
// "case_index wind_speed wind_dir fp tide" and nf_in x nd densities (direction fastest).
// Multi-point layout (ibnd not 0): "nf_in nd npts spec_angle", the frequencies, then per case
// npts points, each a header line "case_index wind_speed wind_dir fp tide x y [height]" and its
// densities. "nest1.dat" holds the cycle number: that many whole records are skipped per case.
#pragma once

#include "run/model.h"

namespace zan {

// What a case read found. The end of the file between records is the normal end of a run: the
// caller ends it (end_wave_run). An end inside a record is a cut file: end_in_spectrum inside a
// record's densities, end_in_header inside its header lines (a single-point header after its
// first item, or the header line of a further point).
enum class SpectrumRead { ok, end_of_file, end_in_spectrum, end_in_header };

// Before any wave output is created (after the options): with ibnd not 0 and nest.dat in the
// working directory, the record this nested run computes (nest1.dat's count + 1) must be a whole
// record of nest.dat; a cycle beyond its last record stops the run naming nest.dat, the cycle and
// the records it holds, so that no output is written again from a record computed before.
void check_nest_records(const Model& m);

// Set-up step 16 (1 to 3): with ibnd not 0 the nest.dat and nest1.dat handling; the header and
// the frequencies, checked against the bounds (3 to 40 frequencies, positive and increasing; 1 to
// 50 directions; 1 to 3000 points). With nest.dat the next cycle number is written to
// nest1.dat; a nest1.dat that cannot be written stops the run naming it. A nest1.dat whose count
// is not 0 (this run's cycle is not 1) is warned of on the console and in the run log.
void read_spectrum_header(Model& m);

// A coupled run of `runs` wave runs (counted at its start, 0 when not known): after the header, the
// file must hold a whole record for every run (times nest1.dat's cycle + 1 in the multi-point
// layout; nest.dat serves every run with its last record). Read ahead on a second reader, through
// the case readers and their value checks, and put back; a file short of records stops the run
// at the set-up, naming the file and the records found and needed, not hours into the flow:
//   " ERROR: Spectrum file <name> holds <found> case records; this coupled run needs <needed>"
void check_spectrum_records(Model& m, int runs);

// The header of the next case: the record header (ibnd 0), or point 1's header line after
// skipping nest_cycle whole records (ibnd not 0; nest.dat falls back to its last record).
SpectrumRead read_case_header(Model& m);

// The densities of the case (point 1) into spec_in(f, b).
SpectrumRead read_case_spectrum(Model& m);

// Point p (2..npts) of the record: its header line (updating wind_speed, fp, tide, case_index
// and the point's position and height) and its densities into spec(f, b).
SpectrumRead read_further_point(Model& m, int p, Array2<float>& spec);

// The end of the run at the end of the spectrum file between records (and of a nested run at its
// second case): the continue prompt, the number of records done (computed or calm) and the end
// report with the processor and wall-clock times (console and run log), exit status 0 (128 + the
// signal's number when a signal came during the last record: end_program).
[[noreturn]] void end_wave_run(Model& m);

}  // namespace zan
