// Structure cells and reflection coefficients.
//
// Structure types: 1 and below a feature depth (value, below -999 taken as -10); 2 a run-up cell
// (beach or structure top; a negative value takes the cell's depth); 3 a floating breakwater
// (draft 0.05 m up to the depth); 4 and 5 a bottom mound (crest; below -999 the bed level);
// 6 and above a porous or permeable breakwater (depth without it, at least 0.05 m), whose cell
// depth becomes max(value + level, depth). Cells in input orientation. A breakwater record may
// give a fifth item, the width of the body along the waves (m); without it the width is
// default_breakwater_width (3 x draft, or the depth without the breakwater), said on the console.
#include "wave/structure_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/console.h"
#include "base/free_format.h"
#include "base/trim_blanks.h"
#include "wave/field_files.h"
#include "wave/sim_file.h"
#include "wave/wave_bounds.h"
#include "wave/wave_input.h"

namespace zan {
namespace {

const char* kWorkingStructFile = "struct.dat";

bool holds_a_line(const std::string& path) {
    FreeReader r;
    if (!open_free_file(r, path)) return false;
    std::string line;
    return read_free_record(r, line) == FreeRead::ok;
}

[[noreturn]] void stop_list_full(const std::string& path, const char* list, int bound) {
    stop_wave(free_line("ERROR: Structure file ", path, ": more than ", bound, " ", list,
                        " cells; the list holds at most ", bound));
}

void stop_runup_full() {
    const std::string stars(52, '*');
    stop_wave({" ", stars, "This version of ZAN-Wave is statically dimensioned.",
               "It has a limit of total wave run-up cells  = 50000.",
               "The input tota wave run-up cells is over the limit.",
               "Please revise the data in *.struct file and re-run.", stars});
}

// A structure record that is not taken as written: the run goes on (the record skipped, or its
// later items at their defaults), and a warning names the file, the line and why.
void warn_of_structure_record(const std::string& path, int line, const std::string& why) {
    write_console_and_log(
        {free_line("WARNING: Structure file ", path, ", line ", line, ": ", why)});
}

// The value of a structure record within its physical range, or a stop naming the file, the line,
// the cell and the value. Depths and drafts go as deep as the deepest sea (12000 m, the depth
// file's bound), heights and crests as high as the highest land (10000 m); the low values a type
// takes as a marker (a feature depth below -999, a negative run-up height, a mound crest below
// -999) and a land feature of any height pass. A run-up height of 1e30 filled the set-up and
// station files with stars.
void check_structure_value(const std::string& path, int line, int i, int j, int type, float value) {
    struct Bound {
        const char* what;
        float hi;
    };
    Bound b{"feature depth (m)", 12000.0f};
    switch (structure_kind(type)) {
        case StructureKind::feature:
            break;
        case StructureKind::runup:
            b = {"run-up height (m)", 10000.0f};
            break;
        case StructureKind::floating_breakwater:
            b = {"breakwater draft (m)", 12000.0f};
            break;
        case StructureKind::mound_breakwater:
            b = {"mound crest elevation (m)", 10000.0f};
            break;
        case StructureKind::porous_breakwater:
            b = {"depth without the breakwater (m)", 12000.0f};
            break;
    }
    if (std::isfinite(value) && value <= b.hi) return;
    const std::string at = free_line("ERROR: Structure file ", path, ", line ", line, ": ", b.what,
                                     " = ", value, " at cell (", i, ",", j, ") of type ", type);
    stop_wave(std::isfinite(value) ? at + " lies above " + free_real(b.hi)
                                   : at + " is not a finite number");
}

bool is_breakwater(int type) {
    const StructureKind k = structure_kind(type);
    return k == StructureKind::floating_breakwater || k == StructureKind::porous_breakwater;
}

// The width a breakwater record gives: above 0 (a body of no width would stop nothing) and at most
// 10000 m, or a stop naming the file, the line, the cell and the value.
void check_breakwater_width(const std::string& path, int line, int i, int j, int type,
                            float width) {
    constexpr float hi = 10000.0f;
    if (std::isfinite(width) && width > 0.0f && width <= hi) return;
    const std::string at =
        free_line("ERROR: Structure file ", path, ", line ", line,
                  ": breakwater width (m) = ", width, " at cell (", i, ",", j, ") of type ", type);
    stop_wave(!std::isfinite(width) ? at + " is not a finite number"
              : width > hi          ? at + " lies above " + free_real(hi)
                                    : at + " is not above 0");
}

// Lines after the last of the n records the count announces are not read: a count too small (0
// among them) drops the records after it. Warns once, at the first line that is not blank.
void warn_of_lines_after_the_records(FreeReader& r, const std::string& path, int n,
                                     int count_line) {
    std::string line;
    while (read_free_record(r, line) == FreeRead::ok) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        write_console_and_log(
            {free_line(
                 "WARNING: Structure file " + path + ", line ", r.line,
                 ": \"" + trim_trailing_blanks(line) + "\" is not read, nor any line after it"),
             free_line("         Line ", count_line, " counts ", n,
                       n == 1 ? " structure record" : " structure records",
                       "; the lines after them are not read: is the count too small?")});
        return;
    }
}

void apply_structure_record(Model& m, const std::string& path, int i, int j, int type, float value,
                            bool width_given, float width) {
    WaveStructures& st = m.wave_structures;
    float& depth = m.wave_grid.depth_in(i, j);
    const float level = m.wave_results.wave_setup(i, j);
    switch (structure_kind(type)) {
        case StructureKind::feature: {
            if (value < -999.0f) value = -10.0f;
            if (st.n_feature >= wave_max_structures)
                stop_list_full(path, "feature", wave_max_structures);
            const int k = ++st.n_feature;
            st.feature_i(k) = i;
            st.feature_j(k) = j;
            st.feature_depth(k) = value;
            depth = value;
            break;
        }
        case StructureKind::runup: {
            if (st.n_runup >= wave_max_runup) stop_runup_full();
            const int k = ++st.n_runup;
            st.runup_i(k) = i;
            st.runup_j(k) = j;
            if (value >= 0.0f) {
                st.runup_h(k) = value;
                depth = -value;
            } else {
                st.runup_h(k) = -depth;
            }
            break;
        }
        case StructureKind::floating_breakwater:
        case StructureKind::porous_breakwater: {
            const bool floating = type == 3;
            if (value < 0.05f || (floating && value > depth)) break;
            if (st.n_bw >= wave_max_structures)
                stop_list_full(path, "breakwater", wave_max_structures);
            const int k = ++st.n_bw;
            st.bw_i(k) = i;
            st.bw_j(k) = j;
            st.bw_value(k) = value;
            st.bw_type(k) = type;
            st.bw_depth0(k) = 0.0f;
            st.bw_width_given(k) = width_given ? 1 : 0;
            st.bw_width(k) = width_given ? width : default_breakwater_width(type, value);
            if (!floating) {
                st.bw_depth0(k) = depth;
                // depth_in already holds the water level: the level counts once.
                depth = std::max(value + level, depth);
            }
            break;
        }
        case StructureKind::mound_breakwater: {
            if (value < -999.0f) value = level - depth;
            if (st.n_mound >= wave_max_structures)
                stop_list_full(path, "bottom-mound", wave_max_structures);
            const int k = ++st.n_mound;
            st.mound_i(k) = i;
            st.mound_j(k) = j;
            st.mound_type(k) = type;
            st.mound_crest(k) = value;
            break;
        }
    }
}

void report_structures(Model& m) {
    const WaveStructures& st = m.wave_structures;
    int n3 = 0, n6 = 0, n7 = 0, w3 = 0, w6 = 0, w7 = 0;
    for (int k = 1; k <= st.n_bw; ++k) {
        const int t = st.bw_type(k), defaulted = st.bw_width_given(k) == 0;
        n3 += t == 3;
        n6 += t == 6;
        n7 += t == 7;
        w3 += t == 3 && defaulted;
        w6 += t == 6 && defaulted;
        w7 += t == 7 && defaulted;
    }
    // The cells whose record gives no width, and the width they take.
    auto defaulted_widths = [](const char* label, int n, const char* rule) {
        if (n >= 1) write_console({wave_label(label, n), rule});
    };
    if (st.n_feature >= 1) {
        write_console({" ", "*** Land/reef/trench feature ***", "   (need feature depth info,",
                       "    can be negative for land)",
                       wave_label("Total Struc 1 Cell(s)=", st.n_feature)});
    }
    if (st.n_runup >= 1) {
        write_console({" ", "*** Wave run-up calculation ***", "    (input max beach height,",
                       "     or top structure elev.,", "     no effect if elev < 0 m)",
                       wave_label("Total Struc 2 Cell(s)=", st.n_runup)});
        m.wave_options.irs = 2;
    }
    if (n3 >= 1) {
        write_console({" ", "*** Floating Breakwater ***", "    (need average draft",
                       "     < depth & > 0.05 m)", wave_label("Total Struc 3 Cell(s)=", n3)});
        defaulted_widths("Struc 3 Cell(s) without width=", w3, "    (width taken as 3 x draft)");
    }
    if (n6 >= 1) {
        write_console({" ", "*** Flexible Porous Breakwater ***", "    (need without-breakwater",
                       "     depth & > 0.05 m)", wave_label("Total Struc 6 Cell(s)=", n6)});
        defaulted_widths("Struc 6 Cell(s) without width=", w6,
                         "    (crest width taken as the depth without it)");
    }
    if (n7 >= 1) {
        write_console({" ", "*** Normal Permeable Breakwater ***", "    (need without-breakwater",
                       "     depth & > 0.05 m)", wave_label("Total Struc 7 Cell(s)=", n7)});
        defaulted_widths("Struc 7 Cell(s) without width=", w7,
                         "    (crest width taken as the depth without it)");
    }
    if (st.n_mound >= 1) {
        write_console({" ", "*** Bottom-mound Breakwater ***", "    (input crest elevation,",
                       "     can be submerged < 0 m)",
                       wave_label("Total Struc 4/5 Cell(s)=", st.n_mound)});
    }
}

// A reflection file that the run does not read though it asks for it (option 2 and no such file)
// or though the simulation file names it (option 0 or 1): each reflecting cell takes the constant
// coefficient (or none), which is warned of on the console and in the run log with the file looked
// for and the record that named it.
void warn_of_unread_reflection_file(const WaveFileNames& n, std::string WaveFileNames::*name,
                                    const char* way, const char* option, int value,
                                    const char* coef, float coef_value) {
    const bool given = name_is_given(n, name);
    const bool found = wave_file_exists(n.*name);
    if (value == 2 && found) return;
    if (value < 2 && !given) return;
    const std::string constant =
        free_line(": every ", way, " reflecting cell takes the constant coefficient ", coef, " = ",
                  coef_value)
            .substr(1);
    const std::string kind = std::string(way) + " reflection";
    if (value == 2) {
        warn_of_missing_wave_input(n, name, kind, "is not found",
                                   std::string(option) + " 2 is taken as 1" + constant);
    } else if (value == 1) {
        warn_of_missing_wave_input(n, name, kind, found ? "is not read" : "is not found",
                                   std::string(option) + " = 1" + constant);
    } else {
        warn_of_missing_wave_input(n, name, kind, found ? "is not read" : "is not found",
                                   std::string(option) + " = " + free_int(value) +
                                       ": the run computes no " + way + " reflection");
    }
}

// Reads a reflection coefficient file into field (input orientation); stops on a header that
// differs from the grid (with the legacy line `wrong`), an unreadable row or a coefficient
// outside 0..1 (naming the file kind `kind`, "forward reflection" or "backward reflection", the
// file, the line, the cell and the value).
void read_reflection_field(Model& m, const std::string& path, const char* wrong, const char* kind,
                           Array2<float>& field) {
    const WaveGrid& g = m.wave_grid;
    FreeReader r;
    open_wave_file_or_stop(r, path, "reflection coefficient");
    read_grid_field_header(r, g, true, kind, wrong);
    // A coefficient above 1 would reflect more than arrives, a negative one the opposite wave.
    constexpr WaveValueRange kCoefficient{"reflection coefficient", 0.0f, 1.0f};
    std::string file = std::string(kind) + " file " + path;
    file[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(file[0])));
    for (int j = g.nj; j >= 1; --j) {
        read_wave_row_in_range(r, field, j, g.ni, "reflection coefficient", file, kCoefficient);
    }
    close_free_reader(r);
}

}  // namespace

std::string prepare_structure_file(Model& m) {
    std::string path;
    const WaveFileNames& n = m.wave_names;
    if (holds_a_line(n.struc_file)) {
        path = n.struc_file;
    } else if (name_is_given(n, &WaveFileNames::struc_file)) {
        warn_of_missing_wave_input(
            n, &WaveFileNames::struc_file, "structure",
            wave_file_exists(n.struc_file) ? "holds no line" : "is not found",
            wave_file_exists(kWorkingStructFile)
                ? "struct.dat of the working directory is read in its place"
                : "No structure cell is read");
    }
    if (wave_file_exists(kWorkingStructFile)) {
        write_console({" *** struct.dat FILE FOUND ***", "     Read struct.dat file", " "});
        path = kWorkingStructFile;
    }
    return path;
}

void read_structure_file(Model& m, const std::string& path) {
    WaveStructures& st = m.wave_structures;
    st.n_feature = st.n_runup = st.n_bw = st.n_mound = 0;
    if (path.empty()) return;
    FreeReader r;
    if (!open_free_file(r, path)) return;
    // A UTF-8 byte-order mark written by an editor is not part of the count.
    std::string first;
    if (read_free_record(r, first) == FreeRead::ok) {
        if (r.record.compare(0, 3, "\xEF\xBB\xBF") == 0) r.record.erase(0, 3);
        step_back_record(r);
    }
    int n = 0;
    start_free_list(r);
    const FreeRead counted = read_free_int(r, n);
    // A count that cannot be read would drop every structure without a word.
    if (counted == FreeRead::bad_value || counted == FreeRead::kept) {
        stop_wave(free_line(
            "ERROR: Structure file ", path, ", line ", r.line,
            ": the number of structure records cannot be read from \"" + r.record + "\""));
    }
    if (counted == FreeRead::end_of_file) {
        // struct.dat is announced as found: an empty one would drop every structure unseen.
        write_console_and_log({free_line("WARNING: Structure file ", path,
                                         " holds no count of structure records; no structure is "
                                         "read")});
        n = 0;
    }
    if (n < 0) {
        stop_wave(free_line("ERROR: Structure file ", path, ", line ", r.line,
                            ": the number of structure records ", n, " is negative"));
    }
    const int count_line = r.line;
    const WaveGrid& g = m.wave_grid;
    std::string rec;
    bool all_read = counted != FreeRead::end_of_file;
    for (int k = 1; k <= n; ++k) {
        if (read_free_record(r, rec) != FreeRead::ok) {
            warn_of_structure_record(path, r.line,
                                     "the file ends after " + free_int(k - 1) + " of " +
                                         free_int(n) + " structure records");
            all_read = false;
            break;
        }
        if (rec.size() > 180) rec.resize(180);
        int ints[3] = {0, 0, 0};
        float reals[2] = {-1000.0f, 0.0f};  // value, width
        FreeRead stopped = FreeRead::ok;
        const int got = parse_leading_ints_reals(path, rec, "iiirr", ints, reals, &stopped);
        float value = reals[0];
        // A fifth item only a breakwater reads (its width); after the value of any other type it
        // is passed over, as before the width was read.
        const bool width_unread = got == 4 && stopped == FreeRead::bad_value;
        // Type and value may be left out; a record without its cell, or with an item that is
        // there but cannot be read, is a damaged line.
        if (got < 2 || (stopped == FreeRead::bad_value && !width_unread)) {
            static constexpr const char* item[4] = {"i", "j", "the type", "the value"};
            warn_of_structure_record(
                path, r.line,
                "record " + free_int(k) + " \"" + rec + "\"" +
                    (got < 2 && stopped != FreeRead::bad_value
                         ? std::string(" gives no cell; it is skipped")
                         : std::string(": ") + item[got] + " cannot be read; " +
                               (got < 2 ? "it is skipped" : "the items before it are taken")));
        }
        if (got < 1) continue;
        if (got < 3) ints[2] = 0;
        if (got < 4) value = -1000.0f;
        const int i = ints[0], j = got >= 2 ? ints[1] : 0;
        if (got < 2) continue;
        // A record in row 0 is passed over by the layout's rule: said, so that a cell (0, 0) is
        // not lost unseen where a cell (-1, 5) stops the run.
        if (j == 0) {
            warn_of_structure_record(path, r.line,
                                     "record " + free_int(k) + " \"" + trim_trailing_blanks(rec) +
                                         "\" lies in row j = 0; a record in row 0 is skipped");
            continue;
        }
        if (i < 1 || i > g.ni || j < 1 || j > g.nj) {
            stop_wave(free_line("ERROR: Structure file ", path, ", line ", r.line, ": record ", k,
                                ": cell (", i, ",", j, ") lies outside the wave grid of ", g.ni,
                                " x ", g.nj, " cells"));
        }
        check_structure_value(path, r.line, i, j, ints[2], value);
        const bool width_given = got >= 5 && is_breakwater(ints[2]);
        if (width_given) check_breakwater_width(path, r.line, i, j, ints[2], reals[1]);
        if (width_unread && is_breakwater(ints[2])) {
            warn_of_structure_record(path, r.line,
                                     "record " + free_int(k) + " \"" + trim_trailing_blanks(rec) +
                                         "\": the width cannot be read; the breakwater takes "
                                         "the width of a record without it");
        }
        apply_structure_record(m, path, i, j, ints[2], value, width_given, reals[1]);
    }
    if (all_read) warn_of_lines_after_the_records(r, path, n, count_line);
    close_free_reader(r);
    report_structures(m);
}

void settle_reflection_options(Model& m) {
    WaveOptions& o = m.wave_options;
    // Every value above 2 asks for the per-cell coefficients as 2 does: it is settled to 2 here,
    // so that the reading of the file and the coefficient of each listed cell agree.
    o.iark = std::min(o.iark, 2);
    o.iarkr = std::min(o.iarkr, 2);
    if (o.iark == 0) o.ark = 0.0f;
    warn_of_unread_reflection_file(m.wave_names, &WaveFileNames::fref_file, "forward", "iark",
                                   o.iark, "ark", o.ark);
    if (o.iark == 2) {
        if (wave_file_exists(m.wave_names.fref_file)) {
            write_console(
                {" *** FrflFile Found ***", "     Read foreward reflection coef file", " "});
            read_reflection_field(m, m.wave_names.fref_file, "Wrong forward reflection field file",
                                  "forward reflection", m.wave_reflection.refl_field_fwd);
        } else {
            o.iark = 1;
        }
    }
    if (o.iarkr == 0) o.arkr = 0.0f;
    warn_of_unread_reflection_file(m.wave_names, &WaveFileNames::bref_file, "backward", "iarkr",
                                   o.iarkr, "arkr", o.arkr);
    if (o.iarkr == 2) {
        if (wave_file_exists(m.wave_names.bref_file)) {
            write_console(
                {" *** BrflFile FOUND ***", "     Read backward reflection coef file", " "});
            read_reflection_field(m, m.wave_names.bref_file, "Wrong backward reflection field file",
                                  "backward reflection", m.wave_reflection.refl_field_bwd);
        } else {
            o.iarkr = 1;
        }
    }
}

}  // namespace zan
