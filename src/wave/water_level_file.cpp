// The water-level file.
#include "wave/water_level_file.h"

#include <cmath>
#include <string>

#include "base/console.h"
#include "base/free_format.h"

#include "wave/depth_file.h"
#include "wave/sim_file.h"
#include "wave/wave_input.h"

namespace zan {
namespace {

bool missing(float v) {
    return std::fabs(v) >= 900.0f;
}

// The block is not there whole: no level is added (the run goes on), and one warning says so.
void warn_of_incomplete_block(const FreeReader& r, FreeRead status) {
    const std::string why = status == FreeRead::bad_value
                                ? "\"" + r.error_item + "\" cannot be read"
                                : std::string("the file ends before the block is whole");
    if (r.line == 0) {
        write_console_and_log({free_line("WARNING: Water-level file ", r.file_name,
                                         " is empty; no water level is added")});
        return;
    }
    write_console_and_log({free_line("WARNING: Water-level file ", r.file_name, ", line ", r.line,
                                     ": ", why, "; no water level is added")});
}

// The water level a file written by the user may give, as the spectrum file's tide: a level
// within 900 m that is not missing but beyond the seas' tides and surges is a damaged file.
constexpr WaveValueRange kLevelRange{"water level (m)", -50.0f, 50.0f};

// Index and block from the reader into wave_setup; false (and wave_setup 0) when incomplete.
// The end of the file before the index of a later block (a file of fewer blocks than cases) adds
// no level without a word; an unreadable item, or a first block that is not there whole, warns.
// With check_levels (a file the user wrote, not the coupling's) a level that is not missing and
// lies outside -50 to 50 m stops the run naming the file, the line and the cell.
bool read_level_block(Model& m, FreeReader& r, bool first_block, bool check_levels) {
    const WaveGrid& g = m.wave_grid;
    Array2<float>& level = m.wave_results.wave_setup;
    const int ni = input_ni(g, m.wave_case.imod), nj = input_nj(g, m.wave_case.imod);
    int index = 0;
    start_free_list(r);
    FreeRead status = read_free_int(r, index);
    bool ok = status == FreeRead::ok;
    const bool index_read = ok;
    // The whole block is one read: rows may spread over lines freely.
    if (ok) {
        start_free_list(r);
        for (int j = nj; j >= 1 && ok; --j) {
            for (int i = 1; i <= ni; ++i) {
                status = read_free_real(r, level(i, j));
                if (status == FreeRead::end_of_file || status == FreeRead::bad_value) {
                    ok = false;
                    break;
                }
                if (check_levels && !missing(level(i, j))) {
                    check_wave_cell_value("Water-level file " + r.file_name, r.line, i, j,
                                          kLevelRange, level(i, j));
                }
            }
        }
    }
    if (!ok) {
        if (first_block || index_read || status == FreeRead::bad_value)
            warn_of_incomplete_block(r, status);
        level.fill(0.0f);
        return false;
    }
    fill_water_level_gaps(level, ni, nj);
    add_water_level_to_depth(m);
    return true;
}

// Opens the file, reads its title and first block, closes it. check_levels: as read_level_block.
bool read_level_file_once(Model& m, bool check_levels) {
    FreeReader r;
    if (!open_free_file(r, m.wave_names.eta_file)) {
        m.wave_results.wave_setup.fill(0.0f);
        return false;
    }
    std::string title;
    bool ok = read_free_record(r, title) == FreeRead::ok;
    if (!ok) warn_of_incomplete_block(r, FreeRead::end_of_file);
    ok = ok && read_level_block(m, r, true, check_levels);
    if (!ok) m.wave_results.wave_setup.fill(0.0f);
    close_free_reader(r);
    return ok;
}

}  // namespace

void fill_water_level_gaps(Array2<float>& level, int ni, int nj) {
    for (int i = 1; i <= ni; ++i) {
        for (int j = 2; j <= nj - 1; ++j) {
            if (missing(level(i, j)) && !missing(level(i, j - 1)) && !missing(level(i, j + 1))) {
                level(i, j) = 0.5f * (level(i, j - 1) + level(i, j + 1));
            }
        }
    }
    for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i)
            if (missing(level(i, j))) level(i, j) = 0.0f;
}

void read_setup_water_level(Model& m, RunMode run_mode) {
    WaveFiles& f = m.wave_files;
    f.water_level_found = wave_file_exists(m.wave_names.eta_file);
    if (!f.water_level_found) {
        // A water-level file the simulation file names but that is not there (a misspelt name)
        // would add no level without a word; the default name is optional.
        if (name_is_given(m.wave_names, &WaveFileNames::eta_file)) {
            warn_of_missing_wave_input(
                m.wave_names, &WaveFileNames::eta_file, "water-level", "is not found",
                run_mode == RunMode::coupled ? "No water level is added to the depths, in this "
                                               "wave run or any later one"
                                             : "No water level is added to the depths");
        }
        return;
    }
    if (run_mode == RunMode::coupled) {
        read_level_file_once(m, true);
        return;
    }
    if (!open_free_file(f.water_level, m.wave_names.eta_file)) return;
    std::string title;
    if (read_free_record(f.water_level, title) != FreeRead::ok) {
        warn_of_incomplete_block(f.water_level, FreeRead::end_of_file);
        close_free_reader(f.water_level);
        return;
    }
    read_level_block(m, f.water_level, true, true);
}

bool read_case_water_level(Model& m, RunMode run_mode) {
    WaveFiles& f = m.wave_files;
    if (run_mode == RunMode::coupled) {
        if (!wave_file_exists(m.wave_names.eta_file)) {
            m.wave_results.wave_setup.fill(0.0f);
            return false;
        }
        // Each call after the first reads the file the coupling wrote from the flow's levels.
        return read_level_file_once(m, false);
    }
    if (!f.water_level.in) {
        m.wave_results.wave_setup.fill(0.0f);
        return false;
    }
    return read_level_block(m, f.water_level, false, true);
}

}  // namespace zan
