// WaveFileNames: the simulation file and the eighteen wave file names it may set. Names are kept
// whole, folders and blanks included; every name but selhts_file is taken from the simulation
// file's directory (an absolute name as it stands).
#pragma once

#include <string>
#include <vector>

namespace zan {

struct WaveFileNames {
    std::string sim_file = "none";                // simulation file, "none" without one
    std::string opts_file = "options.std";        // OPTS: options and station lists
    std::string dep_file = "dep.in";              // DEP: depth grid
    std::string curr_file = "current.in";         // CURR: current fields
    std::string spec_file = "spec.in";            // SPEC: input spectra
    std::string wave_file = "wavfld";             // WAVE: height, period, direction per case
    std::string obse_file = "spec.out";           // OBSE: station spectra
    std::string selhts_file = "selhts.out";       // station parameters (no keyword, appended)
    std::string nest_file = "nest.out";           // NEST: nesting output spectra
    std::string break_file = "break";             // BREAK: breaking index or dissipation
    std::string rads_file = "radstress";          // RADS: wave forcing
    std::string struc_file = "struct.dat";        // STRUC: structure cells
    std::string eta_file = "eta.in";              // SUR or ETA: water levels
    std::string mud_file = "mud.dat";             // MUD: mud field
    std::string fric_file = "friction.dat";       // FRIC: bottom friction field
    std::string fref_file = "forward.dat";        // FREF: forward reflection coefficients
    std::string bref_file = "backward.dat";       // BREF: backward reflection coefficients
    std::string wind_file = "wind.dat";           // WIND: held, never opened
    std::string h5_out_file = "zan_wave_out.h5";  // XMDF: held, never opened
    // The current and water-level files that a coupled run writes from the flow before every
    // wave run but the first, in the simulation file's directory: the wave runs after the first
    // read them in place of CURR and ETA, which stay as the user wrote them.
    std::string flow_curr_file = "flow_current.in";
    std::string flow_eta_file = "flow_eta.in";

    // A name the simulation file gives, for messages: which name it sets, the record's keyword,
    // the name as written (blanks around it dropped) and the line. In file order; a later record
    // for the same name replaces the earlier one.
    struct Given {
        std::string WaveFileNames::*name = nullptr;
        std::string keyword;
        std::string written;
        int line = 0;
    };
    std::vector<Given> given;
};

}  // namespace zan
