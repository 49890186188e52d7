// Helpers of the XMDF kit on the HDF5 C library, shared by its files: silencing HDF5's error
// report around a kit call, path clean-up, id checks, and typed attributes and small datasets.
// Not for use outside src/kit.
#pragma once

#include <hdf5.h>

#include <string>

namespace zan::xmdf_detail {

// HDF5's automatic error printer, saved while a kit call runs silently.
struct Hdf5ErrorPrinter {
    H5E_auto2_t func = nullptr;
    void* data = nullptr;
};

// Turns HDF5's error printing off and returns the printer that was in place.
Hdf5ErrorPrinter silence_hdf5_errors();
// Clears the error stack the silenced call left and puts the saved printer back.
void restore_hdf5_errors(const Hdf5ErrorPrinter& saved);

// Runs one kit operation with HDF5's error printing off; returns its status.
template <typename Body>
int run_quietly(Body&& body) {
    const Hdf5ErrorPrinter saved = silence_hdf5_errors();
    const int status = body();
    restore_hdf5_errors(saved);
    return status;
}

// A path as HDF5 takes it: trailing "/" removed, "." for an empty path (the location itself);
// "/" stays the root.
std::string clean_path(const std::string& path);

// True when id is an open file or group (a place below which paths are looked up).
bool is_location(hid_t id);
bool is_group(hid_t id);
bool is_file(hid_t id);

// True when a link of that name exists directly at loc (no error for missing intermediates).
bool link_exists(hid_t loc, const std::string& path);

// Link creation properties that create missing intermediate groups; close with H5Pclose.
hid_t intermediate_group_lcpl();

// Scalar attributes of a group, replaced when present. Strings are fixed-length, null-terminated;
// integers 32-bit, reals 64-bit little-endian on disk.
bool write_string_attribute(hid_t loc, const char* name, const std::string& value);
bool write_int_attribute(hid_t loc, const char* name, int value);
bool write_double_attribute(hid_t loc, const char* name, double value);
bool read_string_attribute(hid_t loc, const char* name, std::string& value);
bool read_int_attribute(hid_t loc, const char* name, int& value);

// One-dimensional datasets of count values (32-bit reals or integers on disk). deflate >= 0
// stores them chunked with the deflate filter at that level, -1 plain and contiguous.
// Returns a kit status.
int write_array_dataset(hid_t loc, const std::string& path, hid_t file_type, hid_t memory_type,
                        int count, const void* values, int deflate);

// Reads the one-dataset string (the file signature) at name; false when absent or not a string.
bool read_string_dataset(hid_t loc, const char* name, std::string& value);

}  // namespace zan::xmdf_detail
