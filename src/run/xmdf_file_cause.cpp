// Why an XMDF input file cannot be opened: it is not there, it is not an HDF5 file, or it is an
// HDF5 file without the XMDF markers.
#include "run/xmdf_file_cause.h"

#include <filesystem>
#include <system_error>

#include "kit/xmdf.h"

namespace zan {

std::string xmdf_file_cause(const std::string& file_name) {
    if (file_name.empty()) return "no file is named";
    std::error_code ec;
    if (!std::filesystem::exists(file_name, ec)) {
        return "No such file: " + file_name + " (a file name is taken from the working directory)";
    }
    if (!xmdf_is_hdf5_file(file_name)) return file_name + " is not an HDF5 file";
    XmdfId file = xmdf_no_id;
    if (xmdf_open_file(file_name, true, file) >= 0) {
        xmdf_close_file(file);
        return {};
    }
    return file_name +
           " is an HDF5 file but not an XMDF file: it has no \"File Type\" dataset holding "
           "\"Xmdf\"";
}

}  // namespace zan
