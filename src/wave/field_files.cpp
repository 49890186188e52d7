// Friction, mud, current and blocked-cell files.
#include "wave/field_files.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "base/console.h"
#include "base/free_format.h"
#include "wave/sim_file.h"
#include "wave/wave_bounds.h"
#include "wave/wave_input.h"

namespace zan {
namespace {

// A relative name, so the blocked-cell file is looked for in the working directory when
// read_block_file opens it.
const char* kBlockFile = "block.dat";

// Header "ni nj" (and dx when with_dx) of a field file; stops when it cannot be read.
void read_field_header(FreeReader& r, int& ni, int& nj, float* dx, const std::string& what) {
    read_wave_int(r, ni, what + " header");
    read_wave_int(r, nj, what + " header", false);
    // The cell size is read only when the caller passes a place for it. read_grid_field_header
    // passes one only for with_dx; read_case_mud and read_case_current pass nullptr.
    if (dx) read_wave_real(r, *dx, what + " header", false);
}

// Stops at the first negative value of a field read from `kind` file `file`, naming the file and
// the cell in the file's own (input) orientation.
void stop_at_negative_value(const WaveGrid& g, int imod, const Array2<float>& field,
                            const char* kind, const std::string& file) {
    // The field is stored on the working grid, but the input sizes let the bad cell be named as it
    // stands in the file.
    const int ni_in = input_ni(g, imod), nj_in = input_nj(g, imod);
    for (int j = 1; j <= g.nj_work; ++j) {
        for (int i = 1; i <= g.ni_work; ++i) {
            // The test is written as a negated less-than, so a NaN value is not taken as negative
            // and passes.
            if (!(field(i, j) < 0.0f)) continue;
            const WaveCell in = input_cell_of(imod, ni_in, nj_in, i, j);
            // The scan runs in working order (j outer, i inner), so the cell reported is the first
            // negative one in that order. It need not be the first negative one in the file.
            stop_wave(free_line("ERROR: ", kind, " file ", file, ": the value ", field(i, j),
                                " at cell (", in.i, ",", in.j, ") is negative"));
        }
    }
}

}  // namespace

void read_grid_field_header(FreeReader& r, const WaveGrid& g, bool with_dx,
                            const std::string& label, const std::string& wrong) {
    int ni = 0, nj = 0;
    float dx = 0;
    const std::string what = "the " + label + " file";
    // Only the mud check asks for dx; the friction check passes false and compares the cell counts
    // alone.
    read_field_header(r, ni, nj, with_dx ? &dx : nullptr, what);
    // The cell size is compared exactly: the field's values belong to the depth file's cells.
    if (ni == g.ni && nj == g.nj && (!with_dx || dx == g.dx)) return;
    std::string kind = label;
    // The label is capitalised for the ERROR line, for example "mud" becomes "Mud file ...". The
    // cast to unsigned char keeps std::toupper defined for characters above 127.
    kind[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
    const std::string file = "ERROR: " + kind + " file " + r.file_name + ", line ";
    // Two lines go to stop_wave: the caller's legacy line first, then the detail naming the file,
    // the reader's current line and both sizes.
    stop_wave({wrong, with_dx
                          ? free_line(file, r.line, ": its header gives ", ni, " x ", nj,
                                      " cells of ", dx, " m; the depth grid has ", g.ni, " x ",
                                      g.nj, " cells of ", g.dx, " m")
                          : free_line(file, r.line, ": its header gives ", ni, " x ", nj,
                                      " cells; the depth grid has ", g.ni, " x ", g.nj, " cells")});
}

FreeRead read_turned_rows(FreeReader& r, int imod, int ni, int nj, Array2<float>& field,
                          const WaveValueRange* range, const std::string& file) {
    // The file lists the top row first, so j counts down from nj. With nj = 2, the first row read
    // fills input row 2.
    for (int j = nj; j >= 1; --j) {
        start_free_list(r);
        for (int i = 1; i <= ni; ++i) {
            // (i, j) are input indices; working_cell_of gives the turned cell that stores the
            // value, while the range check and its message keep the input (i, j).
            const WaveCell w = working_cell_of(imod, ni, nj, i, j);
            const FreeRead s = read_free_real(r, field(w.i, w.j));
            // Only end of file and a bad value end the read early. Any other status, such as kept,
            // counts as a value read and the loop goes on.
            if (s == FreeRead::end_of_file || s == FreeRead::bad_value) return s;
            if (range) check_wave_cell_value(file, r.line, i, j, *range, field(w.i, w.j));
        }
    }
    return FreeRead::ok;
}

void check_field_file_headers(Model& m) {
    const WaveGrid& g = m.wave_grid;
    WaveFiles& f = m.wave_files;
    // mud_found depends only on the file existing, not on any option. read_case_mud tests it in
    // every case.
    f.mud_found = wave_file_exists(m.wave_names.mud_file);
    // The missing-file warning needs both an absent file and name_is_given to hold for the mud
    // name. An absent file whose name was not given passes without a line.
    if (!f.mud_found && name_is_given(m.wave_names, &WaveFileNames::mud_file)) {
        warn_of_missing_wave_input(m.wave_names, &WaveFileNames::mud_file, "mud", "is not found",
                                   "No mud damping is applied");
    }
    if (f.mud_found) {
        write_console({" ", " *** MudFile Found ***", " "});
        // The file is opened here only to check its header and is closed at once; each case opens
        // it again.
        FreeReader r;
        open_wave_file_or_stop(r, m.wave_names.mud_file, "mud");
        read_grid_field_header(r, g, true, "mud", "Wrong mud field file");
        close_free_reader(r);
    }
    // friction_found is reset on every call and set true only after the header check, which stops
    // the run on a mismatch. With ibf 0 the friction file is ignored even when present.
    f.friction_found = false;
    if (m.wave_options.ibf != 0 && !wave_file_exists(m.wave_names.fric_file) &&
        name_is_given(m.wave_names, &WaveFileNames::fric_file)) {
        warn_of_missing_wave_input(
            m.wave_names, &WaveFileNames::fric_file, "friction", "is not found",
            free_line("The constant friction coefficient bf = ", m.wave_options.bf, " is used")
                .substr(1));
    }
    if (m.wave_options.ibf != 0 && wave_file_exists(m.wave_names.fric_file)) {
        write_console({" ", " *** FricFile FOUND ***", "     Read friction coef file", " "});
        FreeReader r;
        open_wave_file_or_stop(r, m.wave_names.fric_file, "friction");
        read_grid_field_header(r, g, false, "friction", "Wrong friction field file");
        close_free_reader(r);
        f.friction_found = true;
    }
}

bool read_case_friction(Model& m) {
    // complete stays false on every path that does not read the whole field, so each of them ends
    // with the constant bf line.
    bool complete = false;
    const WaveGrid& g = m.wave_grid;
    const int imod = m.wave_case.imod;
    if (m.wave_options.ibf != 0 && m.wave_files.friction_found) {
        FreeReader r;
        open_wave_file_or_stop(r, m.wave_names.fric_file, "friction");
        // A negative coefficient would be taken as no friction at all; one above 1, the bound
        // of the constant bf, is no bed (1e30 drains every wave at the first cell).
        constexpr WaveValueRange kFriction{"friction coefficient", 0.0f, 1.0f};
        std::string head;
        // Record 1 is skipped, not compared again, since set-up checked it. When even that record
        // cannot be read, complete stays false with no error line.
        if (read_free_record(r, head) == FreeRead::ok) {
            complete = read_turned_rows(r, imod, input_ni(g, imod), input_nj(g, imod),
                                        m.wave_grid.friction_work, &kFriction,
                                        "Friction file " + m.wave_names.fric_file) == FreeRead::ok;
            if (!complete) write_console_and_log(" *** Error reading friction field data ***");
        }
        close_free_reader(r);
    }
    // Rows read before a failure stay in friction_work; only the false return marks the field as
    // incomplete.
    if (!complete)
        write_console(
            std::vector<std::string>{wave_label("Use friction coef=", m.wave_options.bf), " "});
    return complete;
}

void read_case_mud(Model& m) {
    if (!m.wave_files.mud_found) return;
    const WaveGrid& g = m.wave_grid;
    const int imod = m.wave_case.imod;
    FreeReader r;
    open_wave_file_or_stop(r, m.wave_names.mud_file, "mud");
    int ni = 0, nj = 0;
    // The header is read only to move past it; set-up already compared it with the grid.
    read_field_header(r, ni, nj, nullptr, "the mud file");
    const int ni_in = input_ni(g, imod), nj_in = input_nj(g, imod);
    const FreeRead s = read_turned_rows(r, imod, ni_in, nj_in, m.wave_grid.mud_work);
    // Unlike the friction field, a short or unreadable mud field stops the run.
    if (s != FreeRead::ok) stop_wave_read(r, s, "the mud field");
    close_free_reader(r);
    // A negative mud value would feed the waves instead of damping them.
    stop_at_negative_value(g, imod, m.wave_grid.mud_work, "Mud", m.wave_names.mud_file);
}

void read_case_current(Model& m, RunMode run_mode) {
    WaveOptions& o = m.wave_options;
    WaveFiles& f = m.wave_files;
    WaveGrid& g = m.wave_grid;
    const int imod = m.wave_case.imod;
    const int ni = input_ni(g, imod), nj = input_nj(g, imod);
    // A coupled call reads the file afresh: the coupling rewrites it before every call.
    if (!f.current_open || o.icur >= 2 || run_mode == RunMode::coupled) {
        close_free_reader(f.current);
        open_wave_input_or_stop(f.current, m.wave_names, &WaveFileNames::curr_file, "current");
        f.current_open = true;
        int cni = 0, cnj = 0;
        read_field_header(f.current, cni, cnj, nullptr, "the current file");
        // The sizes are compared with the input orientation of the case, the orientation in which
        // the file is written.
        if (cni != ni || cnj != nj) {
            stop_wave({" current field size does not match depth grid size",
                       free_line("ERROR: Current file " + m.wave_names.curr_file + " holds ", cni,
                                 " x ", cnj, " cells; the depth grid has ", ni, " x ", nj)});
        }
    }
    FreeReader& r = f.current;
    int index = 0;
    read_wave_int(r, index, "the current index");
    write_console(std::vector<std::string>{wave_label("Current Index =", index), " "});
    // A current beyond any sea's is a damaged file (or a diverged flow run that wrote it).
    const WaveValueRange current{"current component (m/s)", -wave_max_current, wave_max_current};
    const std::string label = "Current file " + r.file_name;
    // Rows of pairs u v, input orientation, turned onto the working grid with their components.
    for (int j = nj; j >= 1; --j) {
        start_free_list(r);
        for (int i = 1; i <= ni; ++i) {
            float u = 0, v = 0;
            FreeRead s = read_free_real(r, u);
            // v is read only when u was read or kept, so a failure on u is reported by the test
            // below.
            if (s == FreeRead::ok || s == FreeRead::kept) s = read_free_real(r, v);
            if (s == FreeRead::end_of_file || s == FreeRead::bad_value) {
                stop_wave_read(r, s, "current row " + std::to_string(j));
            }
            // Both components are checked against the bound in input orientation, before they are
            // turned.
            check_wave_value(label, r.line, current, u);
            check_wave_value(label, r.line, current, v);
            const WaveCell w = working_cell_of(imod, ni, nj, i, j);
            float wu = u, wv = v;
            // The vector turns with the grid. imod 1 maps (u, v) to (v, -u), imod 2 negates both,
            // imod 3 maps to (-v, u), and any other imod leaves them. For example, u = 1, v = 0
            // with imod 1 gives wu = 0, wv = -1.
            switch (imod) {
                case 1:
                    wu = v, wv = -u;
                    break;
                case 2:
                    wu = -u, wv = -v;
                    break;
                case 3:
                    wu = -v, wv = u;
                    break;
                default:
                    break;
            }
            g.u_work(w.i, w.j) = wu;
            g.v_work(w.i, w.j) = wv;
        }
    }
    // Look ahead: the next record's index, given back for the next case.
    start_free_list(r);
    int next = 0;
    const FreeRead s = read_free_int(r, next);
    if (s == FreeRead::ok || s == FreeRead::kept) {
        // The look-ahead index is given back, so the next call's read of the current index at its
        // start reads it again.
        step_back_record(r);
    } else if (s == FreeRead::bad_value) {
        std::vector<std::string> lines = free_read_error_lines(r, s, "the next current index");
        lines.insert(lines.begin(), "Current Input Index Error");
        stop_wave(lines);
    } else {
        // Neither a value nor a bad value: the file is taken as finished, and setting icur to 3
        // makes the next call reopen it.
        close_free_reader(r);
        f.current_open = false;
        o.icur = 3;
    }
}

bool read_block_file(const Model& m, std::vector<WaveCell>& cells) {
    // Cleared first, so a false return leaves no cells.
    cells.clear();
    if (!wave_file_exists(kBlockFile)) return false;
    FreeReader r;
    open_wave_file_or_stop(r, kBlockFile, "blocked-cell");
    int n = 0;
    read_wave_int(r, n, "the number of blocked cells");
    if (n < 0) {
        stop_wave(
            free_line("ERROR: ", kBlockFile, ": the number of blocked cells ", n, " is negative"));
    }
    // Each cell takes at least "i j" and a separator: a count the file cannot hold is refused
    // before anything is sized by it.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(kBlockFile, ec);
    // Each cell needs at least three bytes, so a 30-byte file allows at most 10 cells. When the
    // size cannot be read, the bound is skipped.
    if (!ec && static_cast<std::uintmax_t>(n) > size / 3) {
        stop_wave(free_line("ERROR: ", kBlockFile, ": the number of blocked cells ", n,
                            " is more than its ", static_cast<long long>(size), " bytes can hold"));
    }
    const WaveGrid& g = m.wave_grid;
    cells.reserve(static_cast<size_t>(n));
    for (int k = 1; k <= n; ++k) {
        WaveCell c;
        read_wave_int(r, c.i, "blocked cell " + std::to_string(k));
        read_wave_int(r, c.j, "blocked cell " + std::to_string(k), false);
        // The indices are 1-based and checked against the working grid, not the input grid.
        // Duplicate cells are kept as listed.
        if (c.i < 1 || c.i > g.ni_work || c.j < 1 || c.j > g.nj_work) {
            stop_wave(free_line("ERROR: ", kBlockFile, ": blocked cell ", k, " at (", c.i, ",", c.j,
                                ") lies outside the working grid of ", g.ni_work, " x ", g.nj_work,
                                " cells"));
        }
        cells.push_back(c);
    }
    close_free_reader(r);
    return true;
}

}  // namespace zan

namespace zan {

void find_block_cells(Model& m, std::vector<WaveCell>& cells) {
    cells.clear();
    // block_on is reset to 0 first, so a case without the file clears the flag left by an earlier
    // case.
    m.wave_case.block_on = 0;
    if (!wave_file_exists("block.dat")) return;
    m.wave_case.block_on = 1;
    write_console({" *** block.dat FILE FOUND ***", "     Read block cell file", " "});
    // The return value is not needed here, since the file's existence was just checked.
    read_block_file(m, cells);
}

}  // namespace zan
