// Why an XMDF input file cannot be opened, in the words of the readers' messages.
#pragma once

#include <string>

namespace zan {

// "No such file: <name> (a file name is taken from the working directory)", "<name> is not an
// HDF5 file" or "<name> is an HDF5 file but not an XMDF file: ..."; empty when the file is an
// XMDF file (its failure lies elsewhere). An empty name is "no file is named".
std::string xmdf_file_cause(const std::string& file_name);

}  // namespace zan
