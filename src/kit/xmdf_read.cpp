// Reading XMDF files: property arrays (one-dimensional datasets under a group) and time steps of
// scalar datasets (row `step` of the dataset group's "Values", time x point).
//
// Every count is checked against what the file holds, so a dataset shorter or longer than the
// caller's array, or a step beyond the last, is a negative status and never a partial read. A
// count is only reported when the file stores the values it claims: an extent without written
// data (a small file claiming millions of values) is a size error, so that no reader sizes an
// array from a count the file cannot back.
#include <hdf5.h>

#include <climits>

#include "kit/xmdf.h"
#include "kit/xmdf_hdf5.h"

namespace zan {

using namespace xmdf_detail;

namespace {

constexpr const char* kValuesName = "Values";

// Opens the dataset (not a group) at name below loc; -1 when there is none.
hid_t open_dataset(hid_t loc, const std::string& name) {
    const std::string p = clean_path(name);
    if (p == "." || p == "/") return -1;
    const hid_t object = H5Oopen(loc, p.c_str(), H5P_DEFAULT);
    if (object < 0) return -1;
    if (H5Iget_type(object) != H5I_DATASET) {
        H5Oclose(object);
        return -1;
    }
    return object;
}

// Shape of a dataset: rank and extents (at most three are used by the kit).
struct DatasetShape {
    int rank = 0;
    hsize_t dims[3] = {0, 0, 0};
    hssize_t points = 0;
};

bool get_shape(hid_t ds, DatasetShape& shape) {
    const hid_t space = H5Dget_space(ds);
    if (space < 0) return false;
    const int rank = H5Sget_simple_extent_ndims(space);
    bool ok = rank >= 0 && rank <= 3;
    if (ok) {
        shape.rank = rank;
        ok = H5Sget_simple_extent_dims(space, shape.dims, nullptr) >= 0;
        shape.points = H5Sget_simple_extent_npoints(space);
        ok = ok && shape.points >= 0;
    }
    H5Sclose(space);
    return ok;
}

// Largest factor by which the deflate filter shrinks the bytes it stores (about 1032:1).
constexpr double kMaxDeflateRatio = 1032.0;

// True when the file stores the dataset's `points` values: its raw storage holds them all, or,
// with a filter, holds them shrunk at most kMaxDeflateRatio times.
bool stores_values(hid_t ds, hssize_t points) {
    if (points <= 0) return points == 0;
    const hid_t t = H5Dget_type(ds);
    if (t < 0) return false;
    const size_t size = H5Tget_size(t);
    H5Tclose(t);
    const hid_t dcpl = H5Dget_create_plist(ds);
    if (dcpl < 0) return false;
    const int filters = H5Pget_nfilters(dcpl);
    H5Pclose(dcpl);
    const double stored = static_cast<double>(H5Dget_storage_size(ds));
    const double needed = static_cast<double>(points) * static_cast<double>(size);
    return filters > 0 ? stored * kMaxDeflateRatio >= needed : stored >= needed;
}

// A count the kit can report: within an int and stored in the file.
bool countable(hid_t ds, hssize_t points) {
    return points <= static_cast<hssize_t>(INT_MAX) && stores_values(ds, points);
}

// True when the dataset holds numbers (integers or reals) that HDF5 converts on reading.
bool holds_numbers(hid_t ds) {
    const hid_t t = H5Dget_type(ds);
    if (t < 0) return false;
    const H5T_class_t c = H5Tget_class(t);
    H5Tclose(t);
    return c == H5T_INTEGER || c == H5T_FLOAT;
}

// Reads a whole property array as the given memory type, count values exactly.
int read_property(hid_t group_id, const std::string& name, int count, hid_t memory_type,
                  void* values) {
    if (!is_location(group_id)) return xmdf_error_argument;
    if (count < 0 || (count > 0 && values == nullptr)) return xmdf_error_argument;
    const hid_t ds = open_dataset(group_id, name);
    if (ds < 0) return xmdf_error_missing;
    DatasetShape shape;
    int status = xmdf_ok;
    if (!get_shape(ds, shape) || !holds_numbers(ds)) {
        status = xmdf_error_hdf5;
    } else if (shape.points != count) {
        status = xmdf_error_size;
    } else if (count > 0 && H5Dread(ds, memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values) < 0) {
        status = xmdf_error_hdf5;
    }
    H5Dclose(ds);
    return status;
}

}  // namespace

int xmdf_get_property_size(XmdfId group_id, const std::string& name, int& count) {
    return run_quietly([&] {
        if (!is_location(group_id)) return xmdf_error_argument;
        const hid_t ds = open_dataset(group_id, name);
        if (ds < 0) return xmdf_error_missing;
        DatasetShape shape;
        const bool ok = get_shape(ds, shape);
        const bool stored = ok && countable(ds, shape.points);
        H5Dclose(ds);
        if (!ok) return xmdf_error_hdf5;
        if (!stored) return xmdf_error_size;
        count = static_cast<int>(shape.points);
        return xmdf_ok;
    });
}

int xmdf_get_property_largest_value(XmdfId group_id, const std::string& name, long long& largest) {
    return run_quietly([&] {
        if (!is_location(group_id)) return xmdf_error_argument;
        const hid_t ds = open_dataset(group_id, name);
        if (ds < 0) return xmdf_error_missing;
        const hid_t t = H5Dget_type(ds);
        H5Dclose(ds);
        if (t < 0) return xmdf_error_hdf5;
        const H5T_class_t c = H5Tget_class(t);
        const size_t bytes = H5Tget_size(t);
        const bool is_signed = c == H5T_INTEGER && H5Tget_sign(t) == H5T_SGN_2;
        H5Tclose(t);
        if (c == H5T_FLOAT) {
            largest = INT_MAX;
            return xmdf_ok;
        }
        if (c != H5T_INTEGER || bytes == 0) return xmdf_error_hdf5;
        const int bits = static_cast<int>(bytes * 8);
        if (bits >= 63) {
            largest = LLONG_MAX;
        } else {
            largest = is_signed ? (1LL << (bits - 1)) - 1 : (1LL << bits) - 1;
        }
        return xmdf_ok;
    });
}

int xmdf_read_float_property(XmdfId group_id, const std::string& name, int count, float* values) {
    return run_quietly(
        [&] { return read_property(group_id, name, count, H5T_NATIVE_FLOAT, values); });
}

int xmdf_read_int_property(XmdfId group_id, const std::string& name, int count, int* values) {
    return run_quietly(
        [&] { return read_property(group_id, name, count, H5T_NATIVE_INT, values); });
}

int xmdf_get_value_count(XmdfId dataset_id, int& count) {
    return run_quietly([&] {
        if (!is_group(dataset_id)) return xmdf_error_argument;
        const hid_t ds = open_dataset(dataset_id, kValuesName);
        if (ds < 0) return xmdf_error_missing;
        DatasetShape shape;
        const bool ok = get_shape(ds, shape) && (shape.rank == 2 || shape.rank == 3);
        const bool stored =
            ok && countable(ds, shape.points) && shape.dims[1] <= static_cast<hsize_t>(INT_MAX);
        H5Dclose(ds);
        if (!ok) return xmdf_error_hdf5;
        if (!stored) return xmdf_error_size;
        count = static_cast<int>(shape.dims[1]);
        return xmdf_ok;
    });
}

int xmdf_read_scalar_timestep(XmdfId dataset_id, int step, int count, float* values) {
    return run_quietly([&] {
        if (!is_group(dataset_id)) return xmdf_error_argument;
        if (count < 0 || (count > 0 && values == nullptr)) return xmdf_error_argument;
        const hid_t ds = open_dataset(dataset_id, kValuesName);
        if (ds < 0) return xmdf_error_missing;
        DatasetShape shape;
        int status = xmdf_ok;
        if (!get_shape(ds, shape) || shape.rank != 2 || !holds_numbers(ds)) {
            status = xmdf_error_hdf5;
        } else if (step < 1 || static_cast<hsize_t>(step) > shape.dims[0]) {
            status = xmdf_error_step;
        } else if (shape.dims[1] != static_cast<hsize_t>(count)) {
            status = xmdf_error_size;
        } else if (count > 0) {
            const hid_t file_space = H5Dget_space(ds);
            const hsize_t start[2] = {static_cast<hsize_t>(step - 1), 0};
            const hsize_t extent[2] = {1, static_cast<hsize_t>(count)};
            const hid_t memory_space = H5Screate_simple(2, extent, nullptr);
            const bool ok =
                file_space >= 0 && memory_space >= 0 &&
                H5Sselect_hyperslab(file_space, H5S_SELECT_SET, start, nullptr, extent, nullptr) >=
                    0 &&
                H5Dread(ds, H5T_NATIVE_FLOAT, memory_space, file_space, H5P_DEFAULT, values) >= 0;
            if (memory_space >= 0) H5Sclose(memory_space);
            if (file_space >= 0) H5Sclose(file_space);
            if (!ok) status = xmdf_error_hdf5;
        }
        H5Dclose(ds);
        return status;
    });
}

}  // namespace zan
