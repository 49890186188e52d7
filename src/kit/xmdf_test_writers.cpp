// Writers of XMDF input files for tests and tools: one-dimensional arrays under a path, and scalar
// datasets of one time step (bathymetry, roughness, sediment fields on the grid-file cells).
#include "kit/xmdf_test_writers.h"

#include <hdf5.h>

#include "kit/xmdf_hdf5.h"

namespace zan {

using namespace xmdf_detail;

// Stores native ints as little-endian 32-bit integers in the file; the trailing -1 is the
// compression value handed to write_array_dataset.
int xmdf_write_int_array(XmdfId parent_id, const std::string& path, int count, const int* values) {
    return run_quietly([&] {
        if (!is_location(parent_id)) return xmdf_error_argument;
        return write_array_dataset(parent_id, path, H5T_STD_I32LE, H5T_NATIVE_INT, count, values,
                                   -1);
    });
}

int xmdf_write_float_array(XmdfId parent_id, const std::string& path, int count,
                           const float* values) {
    return run_quietly([&] {
        if (!is_location(parent_id)) return xmdf_error_argument;
        return write_array_dataset(parent_id, path, H5T_IEEE_F32LE, H5T_NATIVE_FLOAT, count, values,
                                   -1);
    });
}

int xmdf_write_single_step_scalar_dataset(XmdfId parent_id, const std::string& path, double time,
                                          int count, const float* values) {
    XmdfId dataset = xmdf_no_id;
    int status = xmdf_create_scalar_dataset(parent_id, path, "none", "Hours", 0, dataset);
    // Any non-negative status below 1 (created) is turned into an HDF5 error, so callers never see
    // 0.
    if (status < 1) return status < 0 ? status : xmdf_error_hdf5;
    XmdfId properties = xmdf_no_id;
    // The null value must be in PROPERTIES before the step is written, because write_timestep
    // reads it back to leave null points out of Mins and Maxs.
    const float null_value = xmdf_null_value;
    int s = xmdf_create_property_group(dataset, properties);
    // Each step runs only while s is non-negative, so s keeps the first failure's status.
    if (s >= 0) s = xmdf_write_float_property(properties, "nullvalue", 1, &null_value, -1);
    if (s >= 0) s = xmdf_write_dataset_location(dataset, 0);
    if (s >= 0) s = xmdf_write_scalar_timestep(dataset, time, count, values);
    // The dataset group is closed on every path after its creation, even when a later step failed.
    if (properties != xmdf_no_id) xmdf_close_group(properties);
    xmdf_close_group(dataset);
    return s < 0 ? s : xmdf_created;
}

}  // namespace zan
