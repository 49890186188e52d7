// XMDF model-data kit: the model's own layer on the HDF5 C library.
//
// Every XMDF file the model reads (grid file, parameter file, sediment datasets) or writes (the
// solution file) goes through these calls. An XMDF file is an HDF5 file whose root holds the
// datasets "File Type" ("Xmdf") and "File Version" (1.31). Inside it:
//   - a property array is a one-dimensional dataset directly under a group ("CoordsI", "Cells");
//   - a scalar or vector dataset is a group (attribute "Grouptype" = "DATASET SCALAR" or
//     "DATASET VECTOR") holding the extendible datasets "Times" (hours), "Values" (time x point,
//     or time x point x 2 for vectors), "Mins" and "Maxs", one row per time step, and a
//     "PROPERTIES" subgroup with the null value.
//
// Every call returns an integer status: negative on failure (one of the xmdf_error_* codes),
// 0 on success, 1 on success of a create call. A failure never prints anything: HDF5's own error
// report is silenced inside every call, so a missing file or group is simply a negative answer.
//
// Ids are HDF5 ids. Files are opened with the strong close degree, so closing a file also
// releases every group and dataset still open from it; closing such a group afterwards returns a
// negative status and does nothing else. Paths are relative to the id they are given with (a
// leading "/" makes them absolute within the file); a trailing "/" is ignored and an empty path
// names the parent itself. Value arrays are passed as a count and a pointer to the first value
// (for the 1-based arrays: `a.data()`).
#pragma once

#include <cstdint>
#include <string>

namespace zan {

// An HDF5 id of an open file or group; xmdf_no_id when nothing is open.
using XmdfId = std::int64_t;
inline constexpr XmdfId xmdf_no_id = -1;

// Statuses.
inline constexpr int xmdf_ok = 0;
inline constexpr int xmdf_created = 1;
inline constexpr int xmdf_error_open = -1;      // file cannot be opened or created
inline constexpr int xmdf_error_not_xmdf = -2;  // an HDF5 file without the XMDF signature
inline constexpr int xmdf_error_missing = -3;   // no such group, dataset or attribute
inline constexpr int xmdf_error_size = -4;      // count differs from what the file holds
inline constexpr int xmdf_error_step = -5;      // time step outside 1..number of steps
inline constexpr int xmdf_error_argument = -6;  // bad id, negative count, null pointer, bad date
inline constexpr int xmdf_error_hdf5 = -7;      // any other failure inside HDF5
inline constexpr int xmdf_error_exists = -8;    // a create call found something at the path

// Null value of every output dataset, recorded as "nullvalue" in its PROPERTIES group.
inline constexpr float xmdf_null_value = -999.0f;

// --- Library --------------------------------------------------------------------------------

// Starts HDF5 for the run, before any other kit call, without the exit handler the library would
// register otherwise. Every kit file is closed after its use; a file whose close failed (a flush
// that found the disk full) stays half-closed inside HDF5, and closing it again at exit would
// crash the program instead of letting it report the failure and stop.
void xmdf_start_library();

// True when the file exists and is an HDF5 file (whether or not it is an XMDF file).
bool xmdf_is_hdf5_file(const std::string& name);

// --- Files ----------------------------------------------------------------------------------

// Opens an existing XMDF file, read-only or read-write. Fails (negative) when the file is missing,
// is not HDF5, or lacks the "File Type" = "Xmdf" signature.
int xmdf_open_file(const std::string& name, bool read_only, XmdfId& file_id);

// Creates a new XMDF file with the signature datasets "File Type" and "File Version". Without
// overwrite an existing file is left alone and the call fails. Returns 1 on success.
int xmdf_create_file(const std::string& name, bool overwrite, XmdfId& file_id);

// Closes the file and every group and dataset still open from it.
int xmdf_close_file(XmdfId file_id);

// --- Groups ---------------------------------------------------------------------------------

// Opens the group at path below parent_id (a file or a group). Fails when there is no group
// there (nothing at the path, or a one-dimensional property dataset).
int xmdf_open_group(XmdfId parent_id, const std::string& path, XmdfId& group_id);
int xmdf_close_group(XmdfId group_id);

// --- Writing a time-series dataset -------------------------------------------------------------

// Creates the dataset group at path below parent_id (intermediate groups are created as plain
// groups) with its attributes "Grouptype", "TimeUnits", "DatasetUnits" and "DatasetCompression".
// compression is the deflate level (0..9) of its datasets, or -1 for none. Fails when anything
// already exists at the path. Returns 1 on success.
int xmdf_create_scalar_dataset(XmdfId parent_id, const std::string& path, const std::string& units,
                               const std::string& time_units, int compression, XmdfId& dataset_id);
int xmdf_create_vector_dataset(XmdfId parent_id, const std::string& path, const std::string& units,
                               const std::string& time_units, int compression, XmdfId& dataset_id);

// Attribute "Reftime" (64-bit real): the Julian date of time 0 of the dataset.
int xmdf_write_reference_time(XmdfId dataset_id, double julian);

// Creates the "PROPERTIES" subgroup of a dataset group. Returns 1 on success.
int xmdf_create_property_group(XmdfId dataset_id, XmdfId& property_group_id);

// Writes a one-dimensional 32-bit real array under a group (for example "nullvalue" of the
// PROPERTIES group). compression: deflate level, or -1 for a plain uncompressed dataset.
int xmdf_write_float_property(XmdfId group_id, const std::string& name, int count,
                              const float* values, int compression);

// Attribute "DatasetLocation" of a scalar dataset (0: values at the cell centres).
int xmdf_write_dataset_location(XmdfId dataset_id, int location);
// Attribute "LocalCoords" = 1 of a vector dataset: components in the grid's local frame.
int xmdf_write_local_coords_flag(XmdfId dataset_id);
// Attributes "DatasetLocationI" and "DatasetLocationJ" of a vector dataset.
int xmdf_write_dataset_location_ij(XmdfId dataset_id, int location_i, int location_j);

// Appends one time step (time in the dataset's time units, hours for the model) of count values;
// the first step creates "Times", "Values", "Mins" and "Maxs" and the attribute "Data Type", every
// later step must have the same count. Mins and Maxs ignore values equal to the null value.
int xmdf_write_scalar_timestep(XmdfId dataset_id, double time, int count, const float* values);
// The same for a vector dataset: components (2) values per point, x and y of each point in turn
// (components * count values). Mins and Maxs hold the smallest and largest magnitude.
int xmdf_write_vector_timestep(XmdfId dataset_id, double time, int count, int components,
                               const float* values);

// --- Reading --------------------------------------------------------------------------------
// The two count calls fail with xmdf_error_size when the file does not store the values the
// dataset claims (an extent without written data, or more than an int counts), so that a count
// they report can size an array.

// Number of values per time step of a dataset group (points; for a vector, points not
// components).
int xmdf_get_value_count(XmdfId dataset_id, int& count);

// Reads time step `step` (1 = the first) of a scalar dataset group: exactly count values.
int xmdf_read_scalar_timestep(XmdfId dataset_id, int step, int count, float* values);

// Number of values of the one-dimensional property array `name` directly under the group.
int xmdf_get_property_size(XmdfId group_id, const std::string& name, int& count);

// The largest value the stored type of the property array `name` holds: for an integer type of
// b bits 2^b - 1 (unsigned) or 2^(b-1) - 1 (signed); for a real type the largest int. A reader of
// numbers (cell ids) stored in a type too narrow for them can tell that they were cut when the
// file was written.
int xmdf_get_property_largest_value(XmdfId group_id, const std::string& name, long long& largest);

// Reads the property array `name` under the group: count must equal its number of values.
int xmdf_read_float_property(XmdfId group_id, const std::string& name, int count, float* values);
int xmdf_read_int_property(XmdfId group_id, const std::string& name, int count, int* values);

// --- Dates ----------------------------------------------------------------------------------

// Astronomical Julian date (days from noon of 1 January 4713 BC, proleptic Julian calendar) of a
// Gregorian calendar date and time. era: nonzero for the common era (AD), 0 for years BC.
// Fails (and leaves julian unchanged) when the date or time is not a valid one.
int xmdf_calendar_to_julian(int era, int year, int month, int day, int hour, int minute, int second,
                            double& julian);

}  // namespace zan
