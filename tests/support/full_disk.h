// A full disk in the child of a death test: the console goes to standard error, where the test
// matches it, and the process's file-size limit makes a write beyond it fail as a full disk does
// (the signal it would raise is ignored).
#pragma once

#include <cstdint>
#include <string>

namespace zan::testing {

// The console to standard error only (a device, not a file: no limit).
void console_to_stderr();
// No file may grow beyond `limit` bytes.
void fill_disk_at(std::uintmax_t limit);
// No file may grow beyond `extra` bytes past the present size of `file`.
void fill_disk_after(const std::string& file, std::uintmax_t extra);

}  // namespace zan::testing
