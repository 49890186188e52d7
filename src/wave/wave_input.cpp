// Shared pieces of the wave model's file readers.
#include "wave/wave_input.h"

#include <filesystem>

#include "base/free_format.h"
#include "base/stop.h"

namespace zan {

void stop_wave(const std::vector<std::string>& lines) {
    stop_program(lines, StopLog::console_only, StopWait::no_wait);
}

void stop_wave(const std::string& line) {
    stop_program(line, StopLog::console_only, StopWait::no_wait);
}

void stop_wave_read(const FreeReader& r, FreeRead status, const std::string& what) {
    stop_wave(free_read_error_lines(r, status, what));
}

void check_wave_value(const std::string& file, int line, const WaveValueRange& range, float value) {
    if (value >= range.lo && value <= range.hi) return;
    stop_wave(free_line("ERROR: ", file, ", line ", line, ": ", range.what, " = ", value,
                        " lies outside ", range.lo, " to ", range.hi));
}

void check_wave_cell_value(const std::string& file, int line, int i, int j,
                           const WaveValueRange& range, float value) {
    if (value >= range.lo && value <= range.hi) return;
    stop_wave(free_line("ERROR: ", file, ", line ", line, ": ", range.what, " = ", value,
                        " at cell (", i, ",", j, ") lies outside ", range.lo, " to ", range.hi));
}

bool wave_file_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

void open_wave_file_or_stop(FreeReader& r, const std::string& path, const std::string& what) {
    if (!open_free_file(r, path)) {
        stop_wave(free_line("ERROR: Cannot open the " + what + " file " + path));
    }
}

void read_wave_int(FreeReader& r, int& value, const std::string& what, bool start_list) {
    if (start_list) start_free_list(r);
    const FreeRead s = read_free_int(r, value);
    if (s == FreeRead::end_of_file || s == FreeRead::bad_value) stop_wave_read(r, s, what);
}

void read_wave_real(FreeReader& r, float& value, const std::string& what, bool start_list) {
    if (start_list) start_free_list(r);
    const FreeRead s = read_free_real(r, value);
    if (s == FreeRead::end_of_file || s == FreeRead::bad_value) stop_wave_read(r, s, what);
}

FreeRead read_wave_reals(FreeReader& r, float* values, int n) {
    start_free_list(r);
    for (int k = 0; k < n; ++k) {
        const FreeRead s = read_free_real(r, values[k]);
        if (s == FreeRead::end_of_file || s == FreeRead::bad_value) return s;
    }
    return FreeRead::ok;
}

namespace {

// Whether the current record holds items after the position the last read stopped at: items a
// row read leaves on its last line, which the next row's read drops.
bool record_has_items_left(const FreeReader& r) {
    for (size_t k = r.pos; k < r.record.size(); ++k) {
        const char c = r.record[k];
        if (c != ' ' && c != '\t' && c != ',') return true;
    }
    return false;
}

// A row that took its last values from a later line and left values on it is a row written
// short: every row after it is read out of step, and the file runs out before its last row.
// The first such row is kept, so that the end-of-file message can name it.
void note_row_out_of_step(FreeReader& r, int first_line, int j, int ni, const std::string& what) {
    if (!r.layout_note.empty() || r.line == first_line || !record_has_items_left(r)) return;
    r.layout_note = free_line("       The values ran out of step at " + what + " row ", j,
                              " (line ", first_line, "): it holds fewer than ", ni,
                              " values, and its read went on into line ", r.line);
}

// Stops on a failed row read; at the end of the file, with the row that ran short first.
void stop_wave_row_read(const FreeReader& r, FreeRead s, const std::string& what, int j) {
    std::vector<std::string> lines =
        free_read_error_lines(r, s, what + " row " + std::to_string(j));
    if (s == FreeRead::end_of_file && !r.layout_note.empty()) lines.push_back(r.layout_note);
    stop_wave(lines);
}

// Reads row j of a row-by-row field: ni values from a new list, each checked against `range`
// (naming `file` and its line) when one is given; stops on a failed read, and notes the first
// row that ran short.
void read_row_values(FreeReader& r, Array2<float>& field, int j, int ni, const std::string& what,
                     const std::string* file, const WaveValueRange* range) {
    start_free_list(r);
    int first_line = 0;
    for (int i = 1; i <= ni; ++i) {
        const FreeRead s = read_free_real(r, field(i, j));
        if (s == FreeRead::end_of_file || s == FreeRead::bad_value)
            stop_wave_row_read(r, s, what, j);
        if (i == 1) first_line = r.line;
        if (range) check_wave_cell_value(*file, r.line, i, j, *range, field(i, j));
    }
    note_row_out_of_step(r, first_line, j, ni, what);
}

}  // namespace

void read_wave_row(FreeReader& r, Array2<float>& field, int j, int ni, const std::string& what) {
    read_row_values(r, field, j, ni, what, nullptr, nullptr);
}

void read_wave_row_in_range(FreeReader& r, Array2<float>& field, int j, int ni,
                            const std::string& what, const std::string& file,
                            const WaveValueRange& range) {
    read_row_values(r, field, j, ni, what, &file, &range);
}

int parse_leading_ints_reals(const std::string& name, const std::string& text, const char* kinds,
                             int* ints, float* reals, FreeRead* stopped) {
    FreeReader t;
    open_free_text(t, name, text);
    start_free_list(t);
    int count = 0;
    int ni = 0, nr = 0;
    FreeRead s = FreeRead::ok;
    for (const char* k = kinds; *k; ++k) {
        if (*k == 'i') {
            s = read_free_int(t, ints[ni++]);
        } else {
            s = read_free_real(t, reals[nr++]);
        }
        if (s != FreeRead::ok) break;
        ++count;
    }
    if (stopped) *stopped = s;
    return count;
}

std::string wave_label(const std::string& label, int value) {
    return free_line(label, " ", value);
}

std::string last_component(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string wave_label(const std::string& label, float value) {
    return free_line(label, " ", value);
}

}  // namespace zan
