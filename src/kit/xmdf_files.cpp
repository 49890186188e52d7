// XMDF files and groups: open, create and close a file, open and close a group.
//
// A file is opened with the strong close degree, so that closing it closes every group and dataset
// still open from it: a reader may open the groups it needs and close only the file. The file's
// signature is the root dataset "File Type" holding "Xmdf"; "File Version" holds 1.31 as a 32-bit
// real.
#include <hdf5.h>

#include "kit/xmdf.h"
#include "kit/xmdf_hdf5.h"

namespace zan {

using namespace xmdf_detail;

namespace {

constexpr const char* kFileTypeName = "File Type";
constexpr const char* kFileVersionName = "File Version";
constexpr const char* kFileTypeValue = "Xmdf";
constexpr float kFileVersion = 1.31f;

// File access properties of every kit file: closing the file closes all that is open in it.
hid_t strong_close_fapl() {
    const hid_t fapl = H5Pcreate(H5P_FILE_ACCESS);
    if (fapl >= 0 && H5Pset_fclose_degree(fapl, H5F_CLOSE_STRONG) < 0) {
        H5Pclose(fapl);
        return -1;
    }
    return fapl;
}

// Writes "File Type" and "File Version" at the root of a new file.
bool write_file_signature(hid_t file) {
    const std::string type = kFileTypeValue;
    const hid_t stype = H5Tcopy(H5T_C_S1);
    if (stype < 0) return false;
    bool ok =
        H5Tset_size(stype, type.size() + 1) >= 0 && H5Tset_strpad(stype, H5T_STR_NULLTERM) >= 0 &&
        write_array_dataset(file, kFileTypeName, stype, stype, 1, type.c_str(), -1) == xmdf_ok;
    H5Tclose(stype);
    const float version = kFileVersion;
    ok = ok && write_array_dataset(file, kFileVersionName, H5T_IEEE_F32LE, H5T_NATIVE_FLOAT, 1,
                                   &version, -1) == xmdf_ok;
    return ok;
}

}  // namespace

void xmdf_start_library() {
    H5dont_atexit();
    H5open();
}

bool xmdf_is_hdf5_file(const std::string& name) {
    return run_quietly([&] { return !name.empty() && H5Fis_hdf5(name.c_str()) > 0 ? 1 : 0; }) == 1;
}

int xmdf_open_file(const std::string& name, bool read_only, XmdfId& file_id) {
    file_id = xmdf_no_id;
    return run_quietly([&] {
        if (name.empty()) return xmdf_error_open;
        const htri_t hdf5 = H5Fis_hdf5(name.c_str());
        if (hdf5 < 0) return xmdf_error_open;
        if (hdf5 == 0) return xmdf_error_not_xmdf;
        const hid_t fapl = strong_close_fapl();
        if (fapl < 0) return xmdf_error_hdf5;
        const hid_t file = H5Fopen(name.c_str(), read_only ? H5F_ACC_RDONLY : H5F_ACC_RDWR, fapl);
        H5Pclose(fapl);
        if (file < 0) return xmdf_error_open;
        std::string type;
        if (!read_string_dataset(file, kFileTypeName, type) || type != kFileTypeValue) {
            H5Fclose(file);
            return xmdf_error_not_xmdf;
        }
        file_id = file;
        return xmdf_ok;
    });
}

int xmdf_create_file(const std::string& name, bool overwrite, XmdfId& file_id) {
    file_id = xmdf_no_id;
    return run_quietly([&] {
        if (name.empty()) return xmdf_error_open;
        const hid_t fapl = strong_close_fapl();
        if (fapl < 0) return xmdf_error_hdf5;
        const hid_t file =
            H5Fcreate(name.c_str(), overwrite ? H5F_ACC_TRUNC : H5F_ACC_EXCL, H5P_DEFAULT, fapl);
        H5Pclose(fapl);
        if (file < 0) return xmdf_error_open;
        if (!write_file_signature(file)) {
            H5Fclose(file);
            return xmdf_error_hdf5;
        }
        file_id = file;
        return xmdf_created;
    });
}

int xmdf_close_file(XmdfId file_id) {
    return run_quietly([&] {
        if (!is_file(file_id)) return xmdf_error_argument;
        return H5Fclose(file_id) >= 0 ? xmdf_ok : xmdf_error_hdf5;
    });
}

int xmdf_open_group(XmdfId parent_id, const std::string& path, XmdfId& group_id) {
    group_id = xmdf_no_id;
    return run_quietly([&] {
        if (!is_location(parent_id)) return xmdf_error_argument;
        const std::string p = clean_path(path);
        // Any object at the path is opened; only a group is an answer (a property dataset or a
        // missing link is a plain "no").
        const hid_t object = H5Oopen(parent_id, p.c_str(), H5P_DEFAULT);
        if (object < 0) return xmdf_error_missing;
        if (H5Iget_type(object) != H5I_GROUP) {
            H5Oclose(object);
            return xmdf_error_missing;
        }
        const hid_t group = object;
        group_id = group;
        return xmdf_ok;
    });
}

int xmdf_close_group(XmdfId group_id) {
    return run_quietly([&] {
        if (!is_group(group_id)) return xmdf_error_argument;
        return H5Gclose(group_id) >= 0 ? xmdf_ok : xmdf_error_hdf5;
    });
}

}  // namespace zan
