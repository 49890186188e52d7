// Reading helpers shared by the legacy case-file readers (grid, boundary lists, parameters,
// river and water-level series, wind stations).
#include "run/legacy_case_reader.h"

#include <filesystem>
#include <vector>

#include "base/free_format.h"
#include "base/stop.h"

namespace zan {

namespace {

// Second message line, naming the file and a given line; the one-argument form uses the reader's
// current line.
std::string place_of(const FreeReader& r, int line) {
    return free_line("       File " + r.file_name + ", line ", line);
}

std::string place_of(const FreeReader& r) {
    return place_of(r, r.line);
}

// Reads an int for int and a real for any other T; the end of the file and a bad value stop with
// the library's error lines, and a kept status (an empty field or a slash) stops as a missing
// value.
template <typename T>
void read_value(FreeReader& r, T& value, const std::string& what) {
    FreeRead status;
    if constexpr (std::is_same_v<T, int>) {
        status = read_free_int(r, value);
    } else {
        status = read_free_real(r, value);
    }
    if (status == FreeRead::end_of_file || status == FreeRead::bad_value) {
        stop_program(free_read_error_lines(r, status, what), StopLog::console_only,
                     StopWait::no_wait);
    }
    if (status == FreeRead::kept) {  // an empty field or a slash: the value is not in the record
        stop_program(
            {free_line("ERROR: Cannot read " + what + ": the value is missing"), place_of(r)},
            StopLog::console_only, StopWait::no_wait);
    }
}

}  // namespace

void open_case_file(FreeReader& r, const std::string& name) {
    std::error_code ec;
    // The regular-file test comes first, so a directory or a missing path gives the same message
    // as a file that fails to open.
    if (!std::filesystem::is_regular_file(name, ec) || !open_free_file(r, name)) {
        stop_program(free_line("ERROR: " + name + " does not exist"), StopLog::console_only,
                     StopWait::no_wait);
    }
}

namespace {

// A further value of a record comes from the record's own line: each legacy record is one line,
// and a value taken from the next line would shift every record after it.
template <typename T>
void read_further_value(FreeReader& r, T& value, const std::string& what) {
    // The line is taken before the read because a read that runs past the end of the line leaves
    // the reader on a later line, and the message must name the record's own line.
    const int line = r.line;
    read_value(r, value, what);
    if (r.line != line) {
        stop_program(
            {free_line("ERROR: Cannot read " + what + ": the value is missing from its line"),
             place_of(r, line)},
            StopLog::console_only, StopWait::no_wait);
    }
}

}  // namespace

void read_case_int(FreeReader& r, int& value, const std::string& what) {
    read_further_value(r, value, what);
}

void read_case_real(FreeReader& r, float& value, const std::string& what) {
    read_further_value(r, value, what);
}

// The first value of a record goes through read_value without the same-line check; only the
// further values are held to the record's line.
void read_case_record(FreeReader& r, int& a, const std::string& what) {
    start_free_list(r);
    read_value(r, a, what);
}

void read_case_record(FreeReader& r, float& a, const std::string& what) {
    start_free_list(r);
    read_value(r, a, what);
}

void skip_case_line(FreeReader& r, const std::string& what) {
    std::string text;
    // Any status other than ok stops, so an end of file cannot pass as a skipped separator.
    const FreeRead status = read_free_record(r, text);
    if (status != FreeRead::ok) {
        stop_program(free_read_error_lines(r, status, what), StopLog::console_only,
                     StopWait::no_wait);
    }
}

void check_count_fits(const FreeReader& r, long long count, int values_each,
                      const std::string& what) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(r.file_name, ec);
    // An unknown file size, or a count of zero or below, passes here and is left to the caller's
    // own checks.
    if (ec || count <= 0) return;
    // Each value needs a character and, except the last, a separator, so n bytes hold at most (n +
    // 1) / 2 values: the 9 bytes "1 2 3 4 5" hold 5, and with values_each 2 a 100-byte file holds
    // 25 items, so a count of 26 stops.
    const std::uintmax_t can_hold = (bytes + 1) / 2 / static_cast<std::uintmax_t>(values_each);
    if (static_cast<std::uintmax_t>(count) > can_hold) {
        stop_program({free_line("ERROR: " + what + " ", count, " is more than the ",
                                static_cast<long long>(bytes), " bytes of the file can hold"),
                      place_of(r)},
                     StopLog::console_only, StopWait::no_wait);
    }
}

void stop_on_case_value_at(const FreeReader& r, int line, const std::string& what,
                           const std::string& value, const std::string& rule) {
    stop_program({free_line("ERROR: " + what + " " + value + " " + rule), place_of(r, line)},
                 StopLog::console_only, StopWait::no_wait);
}

void stop_on_case_value(const FreeReader& r, const std::string& what, const std::string& value,
                        const std::string& rule) {
    stop_on_case_value_at(r, r.line, what, value, rule);
}

// The lines come by value, so the place line is appended without touching the caller's vector.
void stop_on_case_lines(const FreeReader& r, std::vector<std::string> lines) {
    lines.push_back(place_of(r));
    stop_program(lines, StopLog::console_only, StopWait::no_wait);
}

}  // namespace zan
