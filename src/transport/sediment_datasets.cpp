// Sediment input datasets: the hard bottom and the median grain size from the grid file, and the
// tracer bed fraction from its own file. Each is an XMDF scalar dataset with one value per cell
// of the grid file (ncells_file values in the grid file's order), read at time step 1 and placed
// on the model cells through file_cell_map (0 for a grid-file cell that is not an active cell),
// so the same reader serves the Cartesian and the telescoping grid.
//
// Every kit status is checked: a file, group or time step that cannot be read, a dataset of
// another length than the grid file, or a value the sediment model cannot use stops the run
// naming the file, the dataset path and, for a value, the grid-file cell.
#include <cmath>
#include <string>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "kit/xmdf.h"
#include "transport/sediment_setup.h"
#include "wave/wave_model.h"

namespace zan {
namespace {

// Hard-bottom depth that marks a cell without a hard bottom.
constexpr float kErodibleMark = -999.0f;
constexpr float kNoHardBottom = -999999.0f;
// Deepest hard bottom a coastal grid can hold, m below the datum (and highest above it).
constexpr float kDeepestHardBottom = 10000.0f;
// Median grain sizes of the D50 dataset, mm: 1 micron to 10 cm, as the grain-size cards.
constexpr float kLeastD50 = 0.001f;
constexpr float kLargestD50 = 100.0f;

// A dataset and the card that named it; the tracer's failures keep their own two-line form.
struct DatasetSource {
    std::string file;
    std::string path;
    std::string card;
    bool tracer = false;
};

// A failure to open the file or the group: the error line (console and run log), then the
// card line (grid-file datasets) or the continue prompt (tracer); waits for Enter and stops.
[[noreturn]] void stop_on_source(const DatasetSource& src, const std::string& error) {
    if (src.tracer) {
        write_console_and_log(free_line(error));
        show_continue_prompt();
        stop_program(std::vector<std::string>{}, StopLog::console_only, StopWait::wait_for_enter);
    }
    stop_program({free_line(error), free_line("      Please check card: " + src.card)},
                 StopLog::console_and_log, StopWait::wait_for_enter);
}

// A dataset whose size, time step or values do not fit: names the file and the path.
[[noreturn]] void stop_on_dataset(const DatasetSource& src, const std::string& what) {
    stop_program({free_line("ERROR: Dataset " + src.path + " of file " + src.file + " " + what),
                  free_line("      Please check card: " + src.card)},
                 StopLog::console_and_log, StopWait::wait_for_enter);
}

// Reads time step 1 of the dataset into values (ncells_file of them).
void read_cell_dataset(const DatasetSource& src, int ncells_file, Array1<float>& values) {
    XmdfId file = xmdf_no_id;
    if (xmdf_open_file(src.file, true, file) < 0) {
        stop_on_source(src, "ERROR: Could not open file " + src.file);
    }
    XmdfId group = xmdf_no_id;
    if (xmdf_open_group(file, src.path, group) < 0) {
        xmdf_close_file(file);
        stop_on_source(src, "ERROR: Invalid dataset path " + src.path +
                                (src.tracer ? std::string() : " in file " + src.file));
    }
    int count = 0;
    if (xmdf_get_value_count(group, count) < 0) {
        xmdf_close_file(file);
        stop_on_dataset(src, "is not a scalar dataset");
    }
    if (count != ncells_file) {
        xmdf_close_file(file);
        stop_on_dataset(src, free_line("holds ", count, " values for the ", ncells_file,
                                       " cells of the grid file")
                                 .substr(1));
    }
    values.resize(ncells_file, 0.0f);
    if (ncells_file > 0 && xmdf_read_scalar_timestep(group, 1, ncells_file, values.data()) < 0) {
        xmdf_close_file(file);
        stop_on_dataset(src, "has no first time step to read");
    }
    xmdf_close_file(file);
}

// A value placed on a model cell that the sediment model cannot use.
[[noreturn]] void stop_on_value(const DatasetSource& src, int k, float value,
                                const std::string& rule) {
    stop_on_dataset(src, free_line("holds at grid-file cell ", k, " the value ", value).substr(1) +
                             "; " + rule);
}

DatasetSource grid_file_source(const Model& model, const std::string& path,
                               const std::string& card) {
    return {trim_trailing_blanks(model.settings.grid_file), trim_trailing_blanks(path), card,
            false};
}

}  // namespace

// Reads: grid_file, hardbottom_dataset, ncells_file, file_cell_map, NCELLSD. Writes HardBottom.
void read_hardbottom_dataset(Model& model) {
    const CellGrid& g = model.grid;
    HardBottom& hb = model.hard_bottom;
    const DatasetSource src =
        grid_file_source(model, model.settings.hardbottom_dataset, "HARDBOTTOM_DATASET");
    Array1<float> values;
    read_cell_dataset(src, g.ncells_file, values);
    hb.ishard.resize(g.NCELLSD, 0);
    hb.zbhard.resize(g.NCELLSD, kNoHardBottom);
    int nhard = 0;
    for (int k = 1; k <= g.ncells_file; ++k) {
        if (g.file_cell_map(k) == 0 || values(k) == kErodibleMark) continue;
        if (!(std::fabs(values(k)) <= kDeepestHardBottom)) {
            stop_on_value(src, k, values(k),
                          "a depth must lie within " + free_real(kDeepestHardBottom) + " m of 0");
        }
        ++nhard;
    }
    hb.nhard = nhard;
    hb.hardcell.resize(nhard, 0);
    hb.zbhard_list.resize(nhard, 0.0f);
    int n = 0;
    for (int k = 1; k <= g.ncells_file; ++k) {
        const int c = g.file_cell_map(k);
        if (c == 0 || values(k) == kErodibleMark) continue;
        ++n;
        hb.ishard(c) = 1;
        hb.hardcell(n) = c;
        hb.zbhard_list(n) = -values(k);
        hb.zbhard(c) = -values(k);
    }
}

// Reads: grid_file, d50_dataset, ncells_file, file_cell_map. Writes d50 and ksgrain (m) of the
// cells the dataset places.
void read_d50_dataset(Model& model) {
    const CellGrid& g = model.grid;
    SedimentState& sed = model.sed;
    const DatasetSource src = grid_file_source(model, model.settings.d50_dataset, "D50_DATASET");
    Array1<float> values;
    read_cell_dataset(src, g.ncells_file, values);
    for (int k = 1; k <= g.ncells_file; ++k) {
        const int c = g.file_cell_map(k);
        if (c == 0) continue;
        const float v = values(k);
        if (!(v >= kLeastD50 && v <= kLargestD50)) {
            stop_on_value(src, k, v,
                          "a median grain size must lie in " + free_real(kLeastD50) + " to " +
                              free_real(kLargestD50) + " mm");
        }
        sed.d50(c) = v / 1000.0f;
        sed.ksgrain(c) = v * 2.5f / 1000.0f;
    }
}

// Reads: tracer_file, tracer_path, ncells_file, file_cell_map. Writes pbk.
void read_tracer_bed_fraction(Model& model) {
    const CellGrid& g = model.grid;
    SedimentState& sed = model.sed;
    const DatasetSource src{trim_trailing_blanks(model.settings.tracer_file),
                            trim_trailing_blanks(model.settings.tracer_path), "TRACER_BED_FRACTION",
                            true};
    Array1<float> values;
    read_cell_dataset(src, g.ncells_file, values);
    for (int k = 1; k <= g.ncells_file; ++k) {
        const float v = values(k);
        if (g.file_cell_map(k) != 0 && !(v >= 0.0f && v <= 1.0f)) {
            stop_on_value(src, k, v, "a bed fraction must lie in 0 to 1");
        }
    }
    sed.pbk.fill(0.0f);
    for (int k = 1; k <= g.ncells_file; ++k) {
        const int c = g.file_cell_map(k);
        if (c != 0) sed.pbk(c, 1, 1) = values(k);
    }
}

}  // namespace zan
