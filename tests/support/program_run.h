// Whole runs of the zan program as a separate process, in the working directory of a test, and
// the files such a run leaves there.
#pragma once

#include <map>
#include <string>

namespace zan::testing {

// Runs "zan <args>" with standard input from the file `input` (/dev/null: at its end at once) and
// the console in console.txt of the working directory; returns the exit status (128 + the
// signal's number when a signal ended it).
int run_zan(const std::string& args, const std::string& input = "/dev/null");

// The bytes of every regular file under the working directory, by its path relative to it.
std::map<std::string, std::string> working_directory_files();

}  // namespace zan::testing
