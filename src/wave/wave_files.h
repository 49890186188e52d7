// WaveFiles: the wave model's files that stay open between the set-up, the cases and the calls of
// a coupled run, and what the set-up found out about the optional inputs.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "base/free_reader.h"

namespace zan {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

// An output text file opened by the set-up and appended to by every case. `whole_end` is the
// length of the file up to the end of its last whole record (header or case): a case that
// cannot be written whole is cut back to it.
struct WaveOutputFile {
    std::string name;                          // as opened, for messages
    std::unique_ptr<std::FILE, FileCloser> f;  // null when the file is not in use
    long whole_end = 0;                        // bytes, end of the last whole record
    bool failed = false;                       // a write of the present record failed
    int error = 0;                             // the errno of that failed write
    bool wide_index_told = false;              // the warning of a case index wider than its field
    bool open() const { return f != nullptr; }
};

struct WaveFiles {
    FreeReader options;             // options file: options at set-up, then the station lists
    FreeReader spectrum;            // spectrum file, or nest.dat when that replaced it
    bool spectrum_is_nest = false;  // nest.dat is read in place of the spectrum file
    FreeReader water_level;         // water-level file (kept open between cases in a wave-only run)
    bool water_level_found = false;  // the water-level file existed at set-up
    FreeReader current;              // current file, open between cases
    bool current_open = false;       // current holds an open current file
    bool friction_found = false;     // ibf not 0 and the friction file existed at set-up
    bool mud_found = false;          // the mud file existed at set-up
    bool nout_line_read = false;     // the options file held the nesting-point count line
    bool points_span_told = false;   // rows beyond the boundary points warned of
    WaveOutputFile wave_field;       // wave_file: height, period, direction
    WaveOutputFile setup_wav;        // "setup.wav": levels and directions (irs >= 2)
    WaveOutputFile breaking;         // break_file (ibk >= 1)
    WaveOutputFile forcing;          // rads_file (irs >= 1)
    WaveOutputFile station_spectra;  // obse_file (kout >= 1)
    WaveOutputFile station_params;   // selhts_file, appended (kout >= 1)
    WaveOutputFile nest_out;         // nest_file (nesting-point count line present)
};

}  // namespace zan
