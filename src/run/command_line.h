// The command line: up to three arguments. The first two name the input files, told apart by the
// extension of their last path component ("zancards" card file, "flp" legacy parameter file,
// "sim" wave simulation file); a third gives the steering interval in hours.
#pragma once

#include <string>
#include <vector>

#include "run/model.h"

namespace zan {

// An argument that begins with "-" and is not a number asks for the program's usage or, as
// "--version", "-version" or "-v", for its version: the lines to print, empty when no argument
// asks. Read before the run log is created, so such a call writes no file.
std::vector<std::string> option_argument_lines(const std::vector<std::string>& args);

// Fills model.run from model.args; stops the program on a bad argument.
void parse_command_line(Model& model);

// Extension of a file argument: the text after the first "." of its last path component, up to
// the last non-blank character; empty with `found` false when that component has no ".".
std::string file_extension(const std::string& arg, bool& found);
// The argument up to the first "." of its last path component, directory part kept.
std::string file_stem(const std::string& arg);

}  // namespace zan
