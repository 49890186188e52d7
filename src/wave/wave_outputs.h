// The wave output files: wave field file (wavfld), "setup.wav", breaking file (break), forcing
// file (radstress), station spectra (spec.out), station parameters (selhts.out, appended) and the
// nesting output (nest.out). The set-up opens them and writes their headers; write_wave_outputs
// completes the results of a case and appends the case to each file in use.
#pragma once

#include "run/model.h"

namespace zan {

// Set-up step 7: the wave field file, and with kout >= 1 the station spectra file and the
// station parameter file (appended).
void open_wave_field_and_station_files(Model& m);
// Set-up step 8: "ni nj dx" to the wave field file.
void write_wave_field_header(Model& m);
// Set-up step 11: "setup.wav" created (irs >= 2).
void open_setup_wav(Model& m);
// Set-up step 14: the nesting output file created.
void open_nest_output(Model& m);
// Set-up step 15: breaking file (ibk >= 1) and forcing file (irs >= 1) with their headers, and
// the header of "setup.wav" (irs >= 2).
void open_breaking_and_forcing_files(Model& m);
// Set-up step 16: headers of the station spectra file (kout >= 1) and the nesting output file.
void write_spectrum_output_headers(Model& m);

// The records written since the last call become whole: every output file in use is flushed.
// When a write or a flush failed (a full disk), every output file is cut back to the end of its
// last whole record and the run stops with "ERROR: COULD NOT WRITE WAVE OUTPUT FILE - " and the
// file's name. Called at the end of the set-up (the headers) and of every case.
void commit_wave_output_records(Model& m);

// The end of a case: combined height and direction, period floor, blocked cells, the
// one-dimensional fill, the forcing turned back to the input axes, the water levels with set-up,
// run-up and tide, and one record of every output file in use, in input orientation.
void write_wave_outputs(Model& m);

// The station flux value of a station at working cell (iw, jw): the mean over the cells k =
// max(1, iw - 14)..iw of row jw at least 0.01 m deep of the current's depth-integrated speed
// (icur >= 1) or 9.806^0.55 H^1.45 T^0.1 c (c 2.2 breaking, else 0.18); 0 without such a cell.
float station_flux_value(const Model& m, int iw, int jw, bool with_current);

// The spectrum of a station or nesting point (entry e of station_spec, working frequencies and
// bins) at the input frequencies and bins: value(n, b) for n = 1..nf_in, b = 1..nd. The bins are
// those of the working frame of the case (a station line gives the turn), or with input_frame
// those of the input grid (the nesting output, read by a child grid in the parent's frame).
void station_spectrum_on_input_bins(const Model& m, int e, Array2<float>& value, bool input_frame);

}  // namespace zan
