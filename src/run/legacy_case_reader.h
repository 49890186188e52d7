// Reading the legacy case files: every one is plain free-format text, each record starting on a
// new line and ignoring what is left of its last line. A missing file, a value that cannot be read,
// an early end of the file and a value outside its range stop the run on the console (these
// readers write nothing to the run log) with a message that names the file, the item and the
// value.
#pragma once

#include <string>
#include <vector>

#include "base/free_reader.h"

namespace zan {

// Opens a case file; a missing file stops the run with "ERROR: <name> does not exist".
void open_case_file(FreeReader& r, const std::string& name);

// Reads the next value of the current record; the end of the file, a value of the wrong kind and a
// missing value (an empty field between two commas, a slash that ends the record before it, or
// a line that ends before it: every record is one line) stop the run naming what was read, the
// file and the line.
void read_case_int(FreeReader& r, int& value, const std::string& what);
void read_case_real(FreeReader& r, float& value, const std::string& what);

// Starts a new record and reads its first one, two or three values.
void read_case_record(FreeReader& r, int& a, const std::string& what);
void read_case_record(FreeReader& r, float& a, const std::string& what);

// Skips one line, whatever it holds; the end of the file stops the run naming the item.
void skip_case_line(FreeReader& r, const std::string& what);

// Stops the run when a count read from the file asks for more values than the file can hold
// (every value takes at least one character and a separator): `count` items of `values_each`
// values each, checked before anything is sized by the count.
//   " ERROR: <what> <count> is more than the <bytes> bytes of the file can hold"
void check_count_fits(const FreeReader& r, long long count, int values_each,
                      const std::string& what);

// Stops the run on a value outside its range:
//   " ERROR: <what> <value> <rule>"
//   "        File <name>, line <n>"
[[noreturn]] void stop_on_case_value(const FreeReader& r, const std::string& what,
                                     const std::string& value, const std::string& rule);

// The same for a value read at an earlier line of the file.
[[noreturn]] void stop_on_case_value_at(const FreeReader& r, int line, const std::string& what,
                                        const std::string& value, const std::string& rule);

// Stops the run after the given console lines, adding the file and line of the reader.
[[noreturn]] void stop_on_case_lines(const FreeReader& r, std::vector<std::string> lines);

}  // namespace zan
