// Writing XMDF time-series datasets: the dataset group with its attributes, its PROPERTIES
// subgroup and property arrays, and the time steps appended to its extendible datasets.
//
// A dataset group holds, one row per time step,
//   "Times"  64-bit reals (hours), chunks of 10 steps;
//   "Values" 32-bit reals, step x point (scalar) or step x point x component (vector), chunks of
//            one step;
//   "Mins", "Maxs" 32-bit reals, chunks of 10 steps: the smallest and largest value of the step,
//            of the vector magnitudes for a vector dataset, ignoring null values (a vector point
//            is null when any component is); both are the null value when every point is null.
// All four are compressed with the deflate filter at the dataset's "DatasetCompression" level
// (none when it is -1). They are made with the first step, which also adds the attribute
// "Data Type" = 0 (32-bit real values); later steps, also after the file has been closed and
// opened again read-write (a hot start), grow them by one row.
#include <hdf5.h>

#include <cmath>
#include <string>

#include "kit/xmdf.h"
#include "kit/xmdf_hdf5.h"

namespace zan {

using namespace xmdf_detail;

namespace {

constexpr const char* kGrouptype = "Grouptype";
constexpr const char* kScalarGrouptype = "DATASET SCALAR";
constexpr const char* kVectorGrouptype = "DATASET VECTOR";
constexpr const char* kPropertiesName = "PROPERTIES";
constexpr const char* kNullValuePath = "PROPERTIES/nullvalue";
constexpr const char* kCompressionName = "DatasetCompression";
constexpr const char* kTimesName = "Times";
constexpr const char* kValuesName = "Values";
constexpr const char* kMinsName = "Mins";
constexpr const char* kMaxsName = "Maxs";
constexpr hsize_t kTimeChunk = 10;

enum class DatasetKind { scalar, vector };

int create_dataset_group(XmdfId parent_id, const std::string& path, const std::string& units,
                         const std::string& time_units, int compression, DatasetKind kind,
                         XmdfId& dataset_id) {
    if (!is_location(parent_id)) return xmdf_error_argument;
    if (compression < -1 || compression > 9) return xmdf_error_argument;
    const std::string p = clean_path(path);
    if (p == "." || p == "/") return xmdf_error_argument;
    if (link_exists(parent_id, p)) return xmdf_error_exists;
    const hid_t lcpl = intermediate_group_lcpl();
    if (lcpl < 0) return xmdf_error_hdf5;
    const hid_t group = H5Gcreate2(parent_id, p.c_str(), lcpl, H5P_DEFAULT, H5P_DEFAULT);
    H5Pclose(lcpl);
    if (group < 0) return xmdf_error_hdf5;
    const char* type = kind == DatasetKind::scalar ? kScalarGrouptype : kVectorGrouptype;
    const bool ok = write_string_attribute(group, kGrouptype, type) &&
                    write_string_attribute(group, "TimeUnits", time_units) &&
                    write_string_attribute(group, "DatasetUnits", units) &&
                    write_int_attribute(group, kCompressionName, compression);
    if (!ok) {
        H5Gclose(group);
        return xmdf_error_hdf5;
    }
    dataset_id = group;
    return xmdf_created;
}

// True when the group is a dataset group of that kind.
bool is_dataset_group(hid_t group, DatasetKind kind) {
    std::string type;
    if (!read_string_attribute(group, kGrouptype, type)) return false;
    return type == (kind == DatasetKind::scalar ? kScalarGrouptype : kVectorGrouptype);
}

// The null value of the dataset from its PROPERTIES group, when it has one.
bool read_null_value(hid_t group, float& null_value) {
    if (!link_exists(group, kPropertiesName) || !link_exists(group, kNullValuePath)) return false;
    const hid_t ds = H5Dopen2(group, kNullValuePath, H5P_DEFAULT);
    if (ds < 0) return false;
    const hid_t space = H5Dget_space(ds);
    const bool ok = space >= 0 && H5Sget_simple_extent_npoints(space) == 1 &&
                    H5Dread(ds, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &null_value) >= 0;
    if (space >= 0) H5Sclose(space);
    H5Dclose(ds);
    return ok;
}

// Creates an empty extendible dataset: rank dims with the first growing from 0 by chunk rows.
hid_t create_growing_dataset(hid_t group, const char* name, hid_t file_type, int rank,
                             const hsize_t* row_dims, hsize_t chunk_rows, int deflate) {
    hsize_t dims[3] = {0, 0, 0};
    hsize_t max_dims[3] = {H5S_UNLIMITED, 0, 0};
    hsize_t chunk[3] = {chunk_rows, 0, 0};
    for (int r = 1; r < rank; ++r) {
        dims[r] = max_dims[r] = chunk[r] = row_dims[r];
    }
    const hid_t space = H5Screate_simple(rank, dims, max_dims);
    const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    hid_t ds = -1;
    if (space >= 0 && dcpl >= 0 && H5Pset_chunk(dcpl, rank, chunk) >= 0 &&
        (deflate < 0 || H5Pset_deflate(dcpl, static_cast<unsigned>(deflate)) >= 0)) {
        ds = H5Dcreate2(group, name, file_type, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
    }
    if (dcpl >= 0) H5Pclose(dcpl);
    if (space >= 0) H5Sclose(space);
    return ds;
}

// The four datasets of a dataset group's time steps.
struct StepDatasets {
    hid_t times = -1;
    hid_t values = -1;
    hid_t mins = -1;
    hid_t maxs = -1;
};

void close_step_datasets(StepDatasets& s) {
    for (hid_t* ds : {&s.times, &s.values, &s.mins, &s.maxs}) {
        if (*ds >= 0) H5Dclose(*ds);
        *ds = -1;
    }
}

// Creates the four datasets for steps of count points with the given components (0 for scalar).
bool create_step_datasets(hid_t group, int count, int components, StepDatasets& s) {
    int deflate = -1;
    if (!read_int_attribute(group, kCompressionName, deflate) || deflate < -1 || deflate > 9) {
        deflate = -1;
    }
    const hsize_t row[3] = {1, static_cast<hsize_t>(count), static_cast<hsize_t>(components)};
    const int rank = components > 0 ? 3 : 2;
    s.times =
        create_growing_dataset(group, kTimesName, H5T_IEEE_F64LE, 1, row, kTimeChunk, deflate);
    s.values = create_growing_dataset(group, kValuesName, H5T_IEEE_F32LE, rank, row, 1, deflate);
    s.mins = create_growing_dataset(group, kMinsName, H5T_IEEE_F32LE, 1, row, kTimeChunk, deflate);
    s.maxs = create_growing_dataset(group, kMaxsName, H5T_IEEE_F32LE, 1, row, kTimeChunk, deflate);
    return s.times >= 0 && s.values >= 0 && s.mins >= 0 && s.maxs >= 0 &&
           write_int_attribute(group, "Data Type", 0);
}

// Extents of a dataset (rank up to 3); false when it cannot be read.
bool get_extent(hid_t ds, int& rank, hsize_t* dims) {
    const hid_t space = H5Dget_space(ds);
    if (space < 0) return false;
    rank = H5Sget_simple_extent_ndims(space);
    const bool ok = rank >= 1 && rank <= 3 && H5Sget_simple_extent_dims(space, dims, nullptr) >= 0;
    H5Sclose(space);
    return ok;
}

// Grows a dataset by one row and writes that row (row_dims: extents of one row, first = 1).
bool append_row(hid_t ds, int rank, hsize_t row_index, const hsize_t* row_dims, hid_t memory_type,
                const void* data) {
    hsize_t new_dims[3] = {row_index + 1, 0, 0};
    hsize_t start[3] = {row_index, 0, 0};
    for (int r = 1; r < rank; ++r) new_dims[r] = row_dims[r];
    if (H5Dset_extent(ds, new_dims) < 0) return false;
    const hid_t file_space = H5Dget_space(ds);
    const hid_t memory_space = H5Screate_simple(rank, row_dims, nullptr);
    const bool ok =
        file_space >= 0 && memory_space >= 0 &&
        H5Sselect_hyperslab(file_space, H5S_SELECT_SET, start, nullptr, row_dims, nullptr) >= 0 &&
        H5Dwrite(ds, memory_type, memory_space, file_space, H5P_DEFAULT, data) >= 0;
    if (memory_space >= 0) H5Sclose(memory_space);
    if (file_space >= 0) H5Sclose(file_space);
    return ok;
}

// Smallest and largest value of a step (magnitudes for components > 0), nulls ignored.
void step_range(int count, int components, const float* values, bool has_null, float null_value,
                float& lowest, float& highest) {
    bool found = false;
    lowest = highest = null_value;
    for (int i = 0; i < count; ++i) {
        float v = 0.0f;
        bool is_null = false;
        if (components == 0) {
            v = values[i];
            is_null = has_null && v == null_value;
        } else {
            float sum = 0.0f;
            for (int c = 0; c < components; ++c) {
                const float x = values[static_cast<size_t>(i) * components + c];
                if (has_null && x == null_value) is_null = true;
                sum += x * x;
            }
            v = std::sqrt(sum);
        }
        if (is_null) continue;
        if (!found || v < lowest) lowest = v;
        if (!found || v > highest) highest = v;
        found = true;
    }
}

// Appends one step; components 0 for a scalar dataset.
int write_timestep(XmdfId dataset_id, DatasetKind kind, double time, int count, int components,
                   const float* values) {
    if (!is_group(dataset_id) || !is_dataset_group(dataset_id, kind)) return xmdf_error_argument;
    if (count < 1 || values == nullptr) return xmdf_error_argument;
    if (kind == DatasetKind::vector && components < 1) return xmdf_error_argument;

    StepDatasets s;
    hsize_t step = 0;
    if (!link_exists(dataset_id, kTimesName)) {
        if (!create_step_datasets(dataset_id, count, components, s)) {
            close_step_datasets(s);
            return xmdf_error_hdf5;
        }
    } else {
        s.times = H5Dopen2(dataset_id, kTimesName, H5P_DEFAULT);
        s.values = H5Dopen2(dataset_id, kValuesName, H5P_DEFAULT);
        s.mins = H5Dopen2(dataset_id, kMinsName, H5P_DEFAULT);
        s.maxs = H5Dopen2(dataset_id, kMaxsName, H5P_DEFAULT);
        int rank_t = 0, rank_v = 0, rank_lo = 0, rank_hi = 0;
        hsize_t dt[3], dv[3], dlo[3], dhi[3];
        const int rank_expected = components > 0 ? 3 : 2;
        if (s.times < 0 || s.values < 0 || s.mins < 0 || s.maxs < 0 ||
            !get_extent(s.times, rank_t, dt) || !get_extent(s.values, rank_v, dv) ||
            !get_extent(s.mins, rank_lo, dlo) || !get_extent(s.maxs, rank_hi, dhi) ||
            rank_v != rank_expected || dv[0] != dt[0] || dlo[0] != dt[0] || dhi[0] != dt[0]) {
            close_step_datasets(s);
            return xmdf_error_hdf5;
        }
        if (dv[1] != static_cast<hsize_t>(count) ||
            (components > 0 && dv[2] != static_cast<hsize_t>(components))) {
            close_step_datasets(s);
            return xmdf_error_size;
        }
        step = dt[0];
    }

    float null_value = xmdf_null_value;
    const bool has_null = read_null_value(dataset_id, null_value);
    float lowest = 0.0f, highest = 0.0f;
    step_range(count, components, values, has_null, null_value, lowest, highest);

    const hsize_t one[1] = {1};
    const hsize_t row[3] = {1, static_cast<hsize_t>(count), static_cast<hsize_t>(components)};
    const bool ok =
        append_row(s.times, 1, step, one, H5T_NATIVE_DOUBLE, &time) &&
        append_row(s.values, components > 0 ? 3 : 2, step, row, H5T_NATIVE_FLOAT, values) &&
        append_row(s.mins, 1, step, one, H5T_NATIVE_FLOAT, &lowest) &&
        append_row(s.maxs, 1, step, one, H5T_NATIVE_FLOAT, &highest);
    close_step_datasets(s);
    return ok ? xmdf_ok : xmdf_error_hdf5;
}

// Writes an integer attribute on a dataset group.
int write_group_int_attribute(XmdfId dataset_id, const char* name, int value) {
    if (!is_group(dataset_id)) return xmdf_error_argument;
    return write_int_attribute(dataset_id, name, value) ? xmdf_ok : xmdf_error_hdf5;
}

}  // namespace

int xmdf_create_scalar_dataset(XmdfId parent_id, const std::string& path, const std::string& units,
                               const std::string& time_units, int compression, XmdfId& dataset_id) {
    dataset_id = xmdf_no_id;
    return run_quietly([&] {
        return create_dataset_group(parent_id, path, units, time_units, compression,
                                    DatasetKind::scalar, dataset_id);
    });
}

int xmdf_create_vector_dataset(XmdfId parent_id, const std::string& path, const std::string& units,
                               const std::string& time_units, int compression, XmdfId& dataset_id) {
    dataset_id = xmdf_no_id;
    return run_quietly([&] {
        return create_dataset_group(parent_id, path, units, time_units, compression,
                                    DatasetKind::vector, dataset_id);
    });
}

int xmdf_write_reference_time(XmdfId dataset_id, double julian) {
    return run_quietly([&] {
        if (!is_group(dataset_id)) return xmdf_error_argument;
        return write_double_attribute(dataset_id, "Reftime", julian) ? xmdf_ok : xmdf_error_hdf5;
    });
}

int xmdf_create_property_group(XmdfId dataset_id, XmdfId& property_group_id) {
    property_group_id = xmdf_no_id;
    return run_quietly([&] {
        if (!is_group(dataset_id)) return xmdf_error_argument;
        if (link_exists(dataset_id, kPropertiesName)) return xmdf_error_exists;
        const hid_t group =
            H5Gcreate2(dataset_id, kPropertiesName, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        if (group < 0) return xmdf_error_hdf5;
        if (!write_string_attribute(group, kGrouptype, kPropertiesName)) {
            H5Gclose(group);
            return xmdf_error_hdf5;
        }
        property_group_id = group;
        return xmdf_created;
    });
}

int xmdf_write_float_property(XmdfId group_id, const std::string& name, int count,
                              const float* values, int compression) {
    return run_quietly([&] {
        if (!is_location(group_id) || compression < -1) return xmdf_error_argument;
        return write_array_dataset(group_id, name, H5T_IEEE_F32LE, H5T_NATIVE_FLOAT, count, values,
                                   compression);
    });
}

int xmdf_write_dataset_location(XmdfId dataset_id, int location) {
    return run_quietly(
        [&] { return write_group_int_attribute(dataset_id, "DatasetLocation", location); });
}

int xmdf_write_local_coords_flag(XmdfId dataset_id) {
    return run_quietly([&] { return write_group_int_attribute(dataset_id, "LocalCoords", 1); });
}

int xmdf_write_dataset_location_ij(XmdfId dataset_id, int location_i, int location_j) {
    return run_quietly([&] {
        const int si = write_group_int_attribute(dataset_id, "DatasetLocationI", location_i);
        if (si < 0) return si;
        return write_group_int_attribute(dataset_id, "DatasetLocationJ", location_j);
    });
}

int xmdf_write_scalar_timestep(XmdfId dataset_id, double time, int count, const float* values) {
    return run_quietly(
        [&] { return write_timestep(dataset_id, DatasetKind::scalar, time, count, 0, values); });
}

int xmdf_write_vector_timestep(XmdfId dataset_id, double time, int count, int components,
                               const float* values) {
    return run_quietly([&] {
        return write_timestep(dataset_id, DatasetKind::vector, time, count, components, values);
    });
}

}  // namespace zan
