// RunControl: which models run, where the flow model takes its input from, how often the wave
// model runs in a coupled run. Filled once from the command line; lives for the whole run.
#pragma once

#include <string>

namespace zan {

enum class RunMode { wave_only = 1, flow_only = 2, coupled = 3 };

struct RunControl {
    RunMode run_mode = RunMode::coupled;
    float steer_interval = 10800.0f;  // s between two wave runs in a coupled run
    int steer_cycle = 0;              // wave runs started so far
    bool waves_on = false;            // wave forcing present
    bool card_mode = false;           // true: card file; false: legacy case files
    std::string card_file;            // card file as typed on the command line, kept whole
    std::string case_name;            // base name of every case and output file
    std::string sim_file = "none";    // wave simulation file wherever it stood on the command line
    int wave_runs_needed = 0;  // wave runs of a coupled run, counted at its start (0: not known)
};

}  // namespace zan
