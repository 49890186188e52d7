// RunFile: one file a run reads or writes, under the name the run opens it by and with what it is
// in the input that names it (a card keyword, a simulation-file record, "solution file", ...).
#pragma once

#include <string>
#include <vector>

namespace zan {

struct RunFile {
    std::string what;  // "GRID_FILE", "WAVE", "solution file", ...
    std::string name;  // the path as the run opens it
};

using RunFiles = std::vector<RunFile>;

}  // namespace zan
