// Shared pieces of the wave model's file readers: the wave model's stop (console and run log, at
// once),
// opening an input file or stopping, reading one value or one grid row or stopping with the free
// reader's message (file, line, item), and a file-existence test.
#pragma once

#include <string>
#include <vector>

#include "base/arrays.h"
#include "base/free_reader.h"

namespace zan {

// Every fatal check of the wave model: console and run log, no wait for Enter, exit status 1.
[[noreturn]] void stop_wave(const std::vector<std::string>& lines);
[[noreturn]] void stop_wave(const std::string& line);

// Stops with the free reader's message for a failed read of `what`.
[[noreturn]] void stop_wave_read(const FreeReader& r, FreeRead status, const std::string& what);

bool wave_file_exists(const std::string& path);

// The physical range of a value read from a wave input file; the ranges are listed in
// docs/wave_inputs.md.
struct WaveValueRange {
    const char* what;  // the quantity, as the message names it ("wind speed")
    float lo, hi;
};
// Stops when value lies outside the range (or is not a number), naming the file kind and file
// (`file`, e.g. "Spectrum file spec.in"), the line, the quantity and the value.
void check_wave_value(const std::string& file, int line, const WaveValueRange& range, float value);

// As check_wave_value for a value of grid cell (i, j) (input orientation):
//   " ERROR: <file>, line <n>: <what> = <value> at cell (<i>,<j>) lies outside <lo> to <hi>"
void check_wave_cell_value(const std::string& file, int line, int i, int j,
                           const WaveValueRange& range, float value);

// Opens a wave input file, or stops naming the file and what it holds.
void open_wave_file_or_stop(FreeReader& r, const std::string& path, const std::string& what);

// One value starting a new list read (start_list) or continuing the current one; stops at the end
// of the file or a bad value. A null item keeps the value.
void read_wave_int(FreeReader& r, int& value, const std::string& what, bool start_list = true);
void read_wave_real(FreeReader& r, float& value, const std::string& what, bool start_list = true);

// n reals by one list read that starts at a new record into values[0..n-1]; returns the status
// of the first read that failed (ok when all were read or kept).
FreeRead read_wave_reals(FreeReader& r, float* values, int n);

// Grid row j (ni values, i = 1..ni) into field(i, j) by one list read; stops naming the row.
void read_wave_row(FreeReader& r, Array2<float>& field, int j, int ni, const std::string& what);
// As read_wave_row, each value checked against its range as it is read (check_wave_cell_value,
// naming `file` and the value's line).
void read_wave_row_in_range(FreeReader& r, Array2<float>& field, int j, int ni,
                            const std::string& what, const std::string& file,
                            const WaveValueRange& range);

// The first items of a text (a record read whole) in free format, for records whose later items
// may be missing: reads up to n values into values[0..] and returns how many were read before the
// first that failed or was missing. `stopped` (when given) gets the status of that read: ok when
// every item was read, end_of_file when the text ran out, bad_value for an item that is there
// but cannot be read.
int parse_leading_ints_reals(const std::string& name, const std::string& text, const char* kinds,
                             int* ints, float* reals, FreeRead* stopped = nullptr);

// Right-hand label helpers of the wave console lines: "label value".
// The last path component of a file name (the whole name without a '/').
std::string last_component(const std::string& name);

std::string wave_label(const std::string& label, int value);
std::string wave_label(const std::string& label, float value);

}  // namespace zan
