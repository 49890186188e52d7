// Helpers of the XMDF kit on the HDF5 C library: silent error handling, path clean-up, id checks,
// typed attributes and small one-dimensional datasets.
#include "kit/xmdf_hdf5.h"

#include <vector>

#include "kit/xmdf.h"

namespace zan::xmdf_detail {

// Saves the printer of the default error stack and then switches it off; run_quietly pairs each
// call with restore_hdf5_errors, so the saved printer is always put back.
Hdf5ErrorPrinter silence_hdf5_errors() {
    Hdf5ErrorPrinter saved;
    H5Eget_auto2(H5E_DEFAULT, &saved.func, &saved.data);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    return saved;
}

void restore_hdf5_errors(const Hdf5ErrorPrinter& saved) {
    // Clears the errors the silenced call left on the stack before the old printer returns, so a
    // later call with printing on does not report them.
    H5Eclear2(H5E_DEFAULT);
    H5Eset_auto2(H5E_DEFAULT, saved.func, saved.data);
}

std::string clean_path(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) return ".";
    return p;
}

bool is_location(hid_t id) {
    return is_file(id) || is_group(id);
}

bool is_group(hid_t id) {
    // A negative id (xmdf_no_id or a failed HDF5 result) is turned away before HDF5 is asked about
    // it.
    return id >= 0 && H5Iis_valid(id) > 0 && H5Iget_type(id) == H5I_GROUP;
}

bool is_file(hid_t id) {
    return id >= 0 && H5Iis_valid(id) > 0 && H5Iget_type(id) == H5I_FILE;
}

bool link_exists(hid_t loc, const std::string& path) {
    // Only a positive answer counts, so an HDF5 failure (a negative result) reads the same as a
    // missing link.
    return H5Lexists(loc, path.c_str(), H5P_DEFAULT) > 0;
}

hid_t intermediate_group_lcpl() {
    const hid_t lcpl = H5Pcreate(H5P_LINK_CREATE);
    if (lcpl >= 0) H5Pset_create_intermediate_group(lcpl, 1);
    return lcpl;
}

namespace {

// Writes a scalar attribute of the given file and memory types, replacing an old one.
bool write_scalar_attribute(hid_t loc, const char* name, hid_t file_type, hid_t memory_type,
                            const void* value) {
    // H5Acreate2 fails on an existing name, so an old attribute is deleted first; a failed delete
    // stops the write.
    if (H5Aexists(loc, name) > 0 && H5Adelete(loc, name) < 0) return false;
    const hid_t space = H5Screate(H5S_SCALAR);
    if (space < 0) return false;
    const hid_t attr = H5Acreate2(loc, name, file_type, space, H5P_DEFAULT, H5P_DEFAULT);
    bool ok = attr >= 0 && H5Awrite(attr, memory_type, value) >= 0;
    // A failed close makes the result false even after a good write.
    if (attr >= 0 && H5Aclose(attr) < 0) ok = false;
    H5Sclose(space);
    return ok;
}

// A fixed-length, null-terminated C string type of n bytes (terminator included).
hid_t string_type(size_t n) {
    const hid_t t = H5Tcopy(H5T_C_S1);
    if (t < 0) return t;
    if (H5Tset_size(t, n) < 0 || H5Tset_strpad(t, H5T_STR_NULLTERM) < 0) {
        H5Tclose(t);
        return -1;
    }
    return t;
}

// Reads a one-value fixed-length string (of file type ftype and dataspace space) through
// read(memory_type, buffer); false when it is not one such string or the read fails.
template <typename Read>
bool read_one_string(hid_t ftype, hid_t space, Read read, std::string& value) {
    // Variable-length strings and spaces of more than one element are refused; only one
    // fixed-length string is read.
    if (ftype < 0 || space < 0 || H5Tget_class(ftype) != H5T_STRING ||
        H5Tis_variable_str(ftype) != 0 || H5Sget_simple_extent_npoints(space) != 1) {
        return false;
    }
    // The kit's strings are names and signatures; a size beyond any of them is a damaged file,
    // not a buffer to allocate.
    constexpr size_t kLongestString = 65536;
    const size_t n = H5Tget_size(ftype);
    if (n == 0 || n > kLongestString) return false;
    // The memory type is one byte longer than the stored one, so the buffer ends in a null even
    // when the stored string fills all n bytes: a 5-byte "Xmdf" is read into 6 bytes.
    const hid_t mtype = string_type(n + 1);
    if (mtype < 0) return false;
    std::vector<char> buffer(n + 1, '\0');
    const bool ok = read(mtype, buffer.data());
    H5Tclose(mtype);
    // assign stops at the first null, so padding in the stored string is dropped.
    if (ok) value.assign(buffer.data());
    return ok;
}

}  // namespace

bool write_string_attribute(hid_t loc, const char* name, const std::string& value) {
    // The size counts the terminator: "DATASET SCALAR" (14 characters) gets a 15-byte type.
    const hid_t t = string_type(value.size() + 1);
    if (t < 0) return false;
    const bool ok = write_scalar_attribute(loc, name, t, t, value.c_str());
    H5Tclose(t);
    return ok;
}

bool write_int_attribute(hid_t loc, const char* name, int value) {
    return write_scalar_attribute(loc, name, H5T_STD_I32LE, H5T_NATIVE_INT, &value);
}

bool write_double_attribute(hid_t loc, const char* name, double value) {
    return write_scalar_attribute(loc, name, H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, &value);
}

bool read_string_attribute(hid_t loc, const char* name, std::string& value) {
    if (H5Aexists(loc, name) <= 0) return false;
    const hid_t attr = H5Aopen(loc, name, H5P_DEFAULT);
    if (attr < 0) return false;
    const hid_t ftype = H5Aget_type(attr);
    const hid_t space = H5Aget_space(attr);
    const bool ok = read_one_string(
        ftype, space, [&](hid_t mtype, char* buf) { return H5Aread(attr, mtype, buf) >= 0; },
        value);
    if (space >= 0) H5Sclose(space);
    if (ftype >= 0) H5Tclose(ftype);
    H5Aclose(attr);
    return ok;
}

bool read_int_attribute(hid_t loc, const char* name, int& value) {
    if (H5Aexists(loc, name) <= 0) return false;
    const hid_t attr = H5Aopen(loc, name, H5P_DEFAULT);
    if (attr < 0) return false;
    // HDF5 converts the stored numeric type to a native int on the read; only the single-value
    // count is checked here.
    const hid_t space = H5Aget_space(attr);
    bool ok = space >= 0 && H5Sget_simple_extent_npoints(space) == 1 &&
              H5Aread(attr, H5T_NATIVE_INT, &value) >= 0;
    if (space >= 0) H5Sclose(space);
    H5Aclose(attr);
    return ok;
}

int write_array_dataset(hid_t loc, const std::string& path, hid_t file_type, hid_t memory_type,
                        int count, const void* values, int deflate) {
    // Every negative deflate means plain storage; only levels above 9 are refused.
    if (count < 0 || (count > 0 && values == nullptr) || deflate > 9) return xmdf_error_argument;
    const std::string p = clean_path(path);
    // The location itself or the root cannot be a dataset.
    if (p == "." || p == "/") return xmdf_error_argument;
    // An existing link is never replaced: the call answers xmdf_error_exists instead.
    if (link_exists(loc, p)) return xmdf_error_exists;
    const hsize_t dims[1] = {static_cast<hsize_t>(count)};
    const hid_t space = H5Screate_simple(1, dims, nullptr);
    const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    const hid_t lcpl = intermediate_group_lcpl();
    int status = xmdf_error_hdf5;
    if (space >= 0 && dcpl >= 0 && lcpl >= 0) {
        bool ready = true;
        // The one chunk spans the whole array; an empty array stays contiguous, as chunk
        // dimensions must be positive.
        if (deflate >= 0 && count > 0) {
            ready = H5Pset_chunk(dcpl, 1, dims) >= 0 &&
                    H5Pset_deflate(dcpl, static_cast<unsigned>(deflate)) >= 0;
        }
        const hid_t ds =
            ready ? H5Dcreate2(loc, p.c_str(), file_type, space, lcpl, dcpl, H5P_DEFAULT) : -1;
        if (ds >= 0) {
            const bool written =
                count == 0 || H5Dwrite(ds, memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values) >= 0;
            const bool closed = H5Dclose(ds) >= 0;
            // Success needs both the write and the close: a close that cannot flush its data still
            // fails the call.
            if (written && closed) status = xmdf_ok;
        }
    }
    // The property lists and the dataspace are released on every path, success or failure.
    if (lcpl >= 0) H5Pclose(lcpl);
    if (dcpl >= 0) H5Pclose(dcpl);
    if (space >= 0) H5Sclose(space);
    return status;
}

bool read_string_dataset(hid_t loc, const char* name, std::string& value) {
    // A missing name is answered before H5Dopen2, so the check of a file's signature does not
    // depend on an open error.
    if (!link_exists(loc, name)) return false;
    const hid_t ds = H5Dopen2(loc, name, H5P_DEFAULT);
    if (ds < 0) return false;
    const hid_t ftype = H5Dget_type(ds);
    const hid_t space = H5Dget_space(ds);
    const bool ok = read_one_string(
        ftype, space,
        [&](hid_t mtype, char* buf) {
            return H5Dread(ds, mtype, H5S_ALL, H5S_ALL, H5P_DEFAULT, buf) >= 0;
        },
        value);
    if (space >= 0) H5Sclose(space);
    if (ftype >= 0) H5Tclose(ftype);
    H5Dclose(ds);
    return ok;
}

}  // namespace zan::xmdf_detail
