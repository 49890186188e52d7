// Legacy river and water-level series and their values at the current time.
//
// River file:  (unused) / nrivq / per string: separator, k, n angle expo, n lines (hours, m3/s)
// WSE file:    (unused) / nwsel / per string: separator, k, n kind, then by kind
//                1: n lines (hours, m)   2: 13 lines P1..P13   3: tbound, first block time
//                (hours), one line per entry (level m, u, v m/s); later blocks follow:
//                a time line and one line per entry each
#include "flow/legacy_boundary_values.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/free_format.h"
#include "base/stop.h"
#include "run/input_ranges.h"
#include "run/legacy_case_reader.h"
#include "run/model.h"

namespace zan {

namespace {

// Formats an index or count for the messages below in the same free format as the values they
// name.
std::string num(int v) {
    return free_int(v);
}

// Stops naming the line just read when a water level lies outside the range of every boundary
// level (a level of 1e30 would run until the solver diverges, naming neither file nor value).
void check_level(const FreeReader& r, const std::string& what, float level) {
    // A level inside kWaterLevelRange passes silently; otherwise the stop reports the value with
    // the range bounds in the message.
    if (in_range(kWaterLevelRange, level)) return;
    stop_on_case_value(r, what, free_real(level),
                       "m is outside " + free_real(kWaterLevelRange.lo) + " to " +
                           free_real(kWaterLevelRange.hi) + " m");
}

// n points of time (hours, stored in s) and value, from entry first on, times increasing; with
// levels set the values are water levels and are checked as such.
void read_points(FreeReader& r, const std::string& what, int first, int n, Array1<float>& times,
                 Array1<float>& values, bool levels = false) {
    // Entry e of the shared arrays is the j-th point of this string, so a string starting at first
    // = 5 with n = 3 fills entries 5, 6 and 7.
    for (int j = 1; j <= n; ++j) {
        const int e = first + j - 1;
        float hours = 0.0f;
        const std::string item = "point " + num(j) + " of " + what;
        read_case_record(r, hours, item);
        read_case_real(r, values(e), item);
        // Only kind-1 water-level strings pass levels = true; river discharges are not
        // range-checked.
        if (levels) check_level(r, "The level of " + item, values(e));
        // Hours are converted to seconds here, so every time compared later with model.clock.time
        // is in s (2.5 hours gives 9000 s).
        times(e) = hours * 3600.0f;
        // The negated comparison stops on equal times as well as falling ones: points at 1 and 1
        // hours stop. Strictly increasing times are what series_value relies on to divide by t(i +
        // 1) - t(i).
        if (j > 1 && !(times(e) > times(e - 1))) {
            stop_on_case_value(r, "The time of " + item, free_real(hours),
                               "hours does not follow the time before it");
        }
    }
}

void check_points(const FreeReader& r, const std::string& what, int n) {
    if (n < 1) stop_on_case_value(r, "The number of points of " + what, num(n), "is below 1");
}

// Fills the river side of BoundarySeries, where rivq_ptr is a running offset: the points of string
// k are entries rivq_ptr[k-1]+1 to rivq_ptr[k] of rivq_time and rivq_val, with rivq_ptr[0] = 0.
void read_river_file(Model& model) {
    const BoundaryLists& b = model.bnd_lists;
    BoundarySeries& ser = model.bnd_series;
    FreeReader r;
    open_case_file(r, model.settings.riv_file);
    int unused = 0;
    read_case_record(r, unused, "line 1 of the river file");
    // riv_q is only sized here; its values come from interpolate_river_discharge_case at each
    // step.
    ser.riv_q.resize(b.nriver, 0.0f);
    ser.riv_angle.resize(b.nriver, 0.0f);
    ser.riv_expo.resize(b.nriver, 0.0f);
    ser.rivq_ptr.assign(static_cast<size_t>(b.nriver) + 1, 0);
    read_case_record(r, ser.nrivq, "the total number of river points");
    if (ser.nrivq < 0) {
        stop_on_case_value(r, "The total number of river points", num(ser.nrivq), "is below 0");
    }
    check_count_fits(r, ser.nrivq, 2, "The total number of river points");
    ser.rivq_val.resize(ser.nrivq, 0.0f);
    ser.rivq_time.resize(ser.nrivq, 0.0f);
    for (int k = 1; k <= b.nriver; ++k) {
        const std::string what = "river string " + num(k);
        skip_case_line(r, "the separator before " + what);
        int number = 0;
        read_case_record(r, number, "the number of " + what);
        if (number != k) {
            stop_on_case_lines(
                r, {free_line("In riv file, sequence of River No. ", number, "  is wrong"),
                    free_line("ERROR: River string ", k, " is numbered ", number)});
        }
        int n = 0;
        read_case_record(r, n, "the header of " + what);
        read_case_real(r, ser.riv_angle(k), "the header of " + what);
        read_case_real(r, ser.riv_expo(k), "the header of " + what);
        // A string needs at least one point, so series_value is never called with an empty river
        // range.
        check_points(r, what, n);
        const size_t kk = static_cast<size_t>(k);
        // The sum is formed in long long so a huge n cannot wrap before the comparison. For
        // example, with nrivq = 10 and the first string at 4 points, a second string of 7 gives 11
        // and stops.
        const long long total = static_cast<long long>(ser.rivq_ptr[kk - 1]) + n;
        if (total > ser.nrivq) {
            stop_on_case_lines(
                r, {free_line("The Total Number in line 2 of *.riv is less"),
                    free_line("ERROR: The points up to river string ", k, " add up to ", total,
                              ", above the ", ser.nrivq, " of line 2")});
        }
        ser.rivq_ptr[kk] = static_cast<int>(total);
        // The new offset is stored before reading, so the points land directly after those of the
        // previous string.
        read_points(r, what, ser.rivq_ptr[kk - 1] + 1, n, ser.rivq_time, ser.rivq_val);
    }
    close_free_reader(r);
}

// One block of a kind-3 string: one line of level, u, v per entry of the range first..last.
void read_block_entries(FreeReader& r, int first, int last, Array1<float>& eta, Array1<float>& u,
                        Array1<float>& v) {
    // The level of each entry is checked; u and v are read as given.
    for (int e = first; e <= last; ++e) {
        const std::string what = "the block line of water-level entry " + num(e);
        read_case_record(r, eta(e), what);
        read_case_real(r, u(e), what);
        read_case_real(r, v(e), what);
        check_level(r, "The level of water-level entry " + num(e), eta(e));
    }
}

// Per-entry arrays are sized from the boundary lists' wse_ptr, not from the count n in the wse
// header. The three sets (current, old, new) hold the values at the step, the earlier block and
// the later block.
void read_cell_block_string(Model& model, FreeReader& r, int k) {
    const BoundaryLists& b = model.bnd_lists;
    BoundarySeries& ser = model.bnd_series;
    const int entries = list_entries(b.wse_ptr);
    for (Array1<float>* a : {&ser.wsecell_eta, &ser.wsecell_u, &ser.wsecell_v, &ser.wsecell_eta_old,
                             &ser.wsecell_u_old, &ser.wsecell_v_old, &ser.wsecell_eta_new,
                             &ser.wsecell_u_new, &ser.wsecell_v_new})
        a->resize(entries, 0.0f);
    ser.wsecell_per_entry = true;
    // tbound is stored but not used by the code here.
    read_case_record(r, ser.wsecell_tbound, "the bound time of water-level string " + num(k));
    float hours = 0.0f;
    read_case_record(r, hours, "the first block time of water-level string " + num(k));
    ser.wsecell_tfirst = hours * 3600.0f;
    // At the start both block times equal the first block time, so update_cell_blocks holds the
    // first block until the clock passes it.
    ser.wsecell_told = ser.wsecell_tfirst;
    ser.wsecell_tnew = ser.wsecell_tfirst;
    const int first = b.wse_ptr[static_cast<size_t>(k - 1)] + 1;
    const int last = b.wse_ptr[static_cast<size_t>(k)];
    // Only the first block is read now; later blocks are pulled forward one by one by
    // read_next_block.
    read_block_entries(r, first, last, ser.wsecell_eta_old, ser.wsecell_u_old, ser.wsecell_v_old);
}

void read_wse_file(Model& model) {
    const BoundaryLists& b = model.bnd_lists;
    BoundarySeries& ser = model.bnd_series;
    // The reader is the one kept in BoundarySeries, not a local, so a kind-3 string can continue
    // reading blocks from it during the run.
    FreeReader& r = ser.wse_blocks;
    open_case_file(r, model.settings.wse_file);
    int unused = 0;
    read_case_record(r, unused, "line 1 of the water-level file");
    ser.wse_eta.resize(b.nwse, 0.0f);
    ser.wse_type.resize(b.nwse, 0);
    ser.wsel_ptr.assign(static_cast<size_t>(b.nwse) + 1, 0);
    read_case_record(r, ser.nwsel, "the total number of water-level entries");
    if (ser.nwsel < 0) {
        stop_on_case_value(r, "The total number of water-level entries", num(ser.nwsel),
                           "is below 0");
    }
    check_count_fits(r, ser.nwsel, 1, "The total number of water-level entries");
    ser.wsel_val.resize(ser.nwsel, 0.0f);
    ser.wsel_time.resize(ser.nwsel, 0.0f);
    bool cell_blocks = false;
    for (int k = 1; k <= b.nwse; ++k) {
        const std::string what = "water-level string " + num(k);
        skip_case_line(r, "the separator before " + what);
        int number = 0;
        read_case_record(r, number, "the number of " + what);
        if (number != k) {
            stop_on_case_lines(
                r, {free_line("In WSE file, sequence of WSE No. ", number, "  is wrong"),
                    free_line("ERROR: Water-level string ", k, " is numbered ", number)});
        }
        int n = 0;
        int kind = 0;
        read_case_record(r, n, "the header of " + what);
        read_case_int(r, kind, "the header of " + what);
        if (kind < 1 || kind > 3) {
            stop_on_case_value(r, "The kind of " + what, num(kind), "is outside 1 to 3");
        }
        // Kind 3 may declare n = 0, since its entries come from wse_ptr; n only advances the wsel
        // offsets.
        if (n < 0) stop_on_case_value(r, "The number of entries of " + what, num(n), "is below 0");
        const size_t kk = static_cast<size_t>(k);
        const long long total = static_cast<long long>(ser.wsel_ptr[kk - 1]) + n;
        if (total > ser.nwsel) {
            stop_on_case_lines(
                r, {free_line("Total Number in line 2 of *.wse is less"),
                    free_line("ERROR: The entries up to water-level string ", k, " add up to ",
                              total, ", above the ", ser.nwsel, " of line 2")});
        }
        ser.wsel_ptr[kk] = static_cast<int>(total);
        ser.wse_type(k) = kind;
        const int first = ser.wsel_ptr[kk - 1] + 1;
        if (kind == 1) {
            check_points(r, what, n);
            read_points(r, what, first, n, ser.wsel_time, ser.wsel_val, true);
        } else if (kind == 2) {
            // The 13 parameters are P1 followed by four groups of three (amplitude, period, phase)
            // for j = 2..4, 5..7, 8..10 and 11..13, so the tests below pick them by j % 3.
            if (n != 13) {
                stop_on_case_lines(r, {free_line("Tidal flow function has 13 parameters"),
                                       free_line("Check *.wse bnd No. ", k),
                                       free_line("ERROR: Water-level string ", k, " has ", n,
                                                 " tide parameters, not 13")});
            }
            for (int j = 1; j <= 13; ++j) {
                read_case_record(r, ser.wsel_val(first + j - 1),
                                 "tide parameter " + num(j) + " of " + what);
                // The mean level P1 and the amplitudes P2, P5, P8, P11 are levels.
                if (j == 1 || j % 3 == 2) {
                    check_level(
                        r,
                        (j == 1 ? "The mean level P1 of " : "The amplitude P" + num(j) + " of ") +
                            what,
                        ser.wsel_val(first + j - 1));
                }
                // A period is above 0: 0 divides by zero, and a negative one turns the
                // constituent's phase round (-1e30 held the level still).
                if (j % 3 == 0 && ser.wsel_val(first + j - 1) == 0.0f) {
                    stop_on_case_value(r, "The period P" + num(j) + " of " + what, "0",
                                       "hours is not allowed");
                }
                // The phase parameters P4, P7, P10 and P13 are not checked.
                if (j % 3 == 0 && !(ser.wsel_val(first + j - 1) >= 0.0f)) {
                    stop_on_case_value(r, "The period P" + num(j) + " of " + what,
                                       free_real(ser.wsel_val(first + j - 1)),
                                       "hours is negative; a period is above 0 hours");
                }
            }
        } else {
            // After the first block, read_next_block takes everything left in the file as further
            // blocks. So no string may follow a kind-3 one, and at most one kind-3 string can
            // exist.
            if (k != b.nwse) {
                stop_on_case_lines(r, {free_line("Limit only one WSE boundary as type 3"),
                                       free_line("and it should be arranged as the last WSE"),
                                       free_line("ERROR: Water-level string ", k, " of ", b.nwse,
                                                 " is of type 3")});
            }
            cell_blocks = true;
            read_cell_block_string(model, r, k);
        }
    }
    // With a kind-3 string the file stays open for read_next_block.
    if (!cell_blocks) close_free_reader(r);
}

// The series rule: the first value up to the first time, linear between two points, the last
// value after the last time.
float series_value(const Array1<float>& t, const Array1<float>& v, int first, int last,
                   float time) {
    // An empty range gives 0. Otherwise, with times 0 and 3600 s and values 1 and 3, time 1800
    // gives 1 + 2 * 1800 / 3600 = 2.
    if (last < first) return 0.0f;
    // A time equal to the first point also returns the first value, which is why the interval test
    // below is open on the left.
    if (time <= t(first)) return v(first);
    for (int i = first; i < last; ++i) {
        if (t(i) < time && time <= t(i + 1)) {
            return v(i) + (v(i + 1) - v(i)) * (time - t(i)) / (t(i + 1) - t(i));
        }
    }
    return v(last);
}

// Reads the next block of the kind-3 string into the newer block; false at the end of the file.
bool read_next_block(Model& model, int first, int last) {
    BoundarySeries& ser = model.bnd_series;
    FreeReader& r = ser.wse_blocks;
    // The block time is read as a fresh free-format list. A clean end of file here is the normal
    // end of the series, not an error.
    start_free_list(r);
    float hours = 0.0f;
    const FreeRead status = read_free_real(r, hours);
    if (status == FreeRead::end_of_file) return false;
    if (status == FreeRead::bad_value) {
        stop_program(free_read_error_lines(r, status, "the time of a water-level block"),
                     StopLog::console_only, StopWait::no_wait);
    }
    const float t = hours * 3600.0f;
    // Block times must strictly increase past the older block. This keeps the interpolation
    // divisor tnew - told positive.
    if (!(t > ser.wsecell_told)) {
        stop_on_case_value(r, "The water-level block time", free_real(hours),
                           "hours does not follow the block before it");
    }
    ser.wsecell_tnew = t;
    read_block_entries(r, first, last, ser.wsecell_eta_new, ser.wsecell_u_new, ser.wsecell_v_new);
    return true;
}

// Advances the kind-3 blocks to the clock and writes wsecell_eta/u/v for entries
// wse_ptr[k-1]+1..wse_ptr[k]. The blocks are read only forward, so the clock must not go back past
// told.
void update_cell_blocks(Model& model, int k) {
    BoundarySeries& ser = model.bnd_series;
    const BoundaryLists& b = model.bnd_lists;
    const float time = model.clock.time;
    const int first = b.wse_ptr[static_cast<size_t>(k - 1)] + 1;
    const int last = b.wse_ptr[static_cast<size_t>(k)];
    auto hold_older = [&] {
        for (int e = first; e <= last; ++e) {
            ser.wsecell_eta(e) = ser.wsecell_eta_old(e);
            ser.wsecell_u(e) = ser.wsecell_u_old(e);
            ser.wsecell_v(e) = ser.wsecell_v_old(e);
        }
    };
    // Up to the first block time, the first block is copied. Between tfirst and an already
    // advanced told, the current values are left as last written.
    if (time <= ser.wsecell_told) {
        if (time <= ser.wsecell_tfirst) hold_older();
        return;
    }
    // The loop repeats until a newer block reaches the time. A step that skips over several block
    // times promotes and reads blocks until one lies at or after the time.
    for (;;) {
        if (ser.wsecell_have_new && ser.wsecell_tnew >= time) {
            // The weight is in (0, 1]. For example, with told = 0, tnew = 3600 and time = 900 s, w
            // = 0.25 and each value is a quarter of the way from the old block to the new one.
            const float w = (time - ser.wsecell_told) / (ser.wsecell_tnew - ser.wsecell_told);
            for (int e = first; e <= last; ++e) {
                ser.wsecell_eta(e) =
                    ser.wsecell_eta_old(e) + w * (ser.wsecell_eta_new(e) - ser.wsecell_eta_old(e));
                ser.wsecell_u(e) =
                    ser.wsecell_u_old(e) + w * (ser.wsecell_u_new(e) - ser.wsecell_u_old(e));
                ser.wsecell_v(e) =
                    ser.wsecell_v_old(e) + w * (ser.wsecell_v_new(e) - ser.wsecell_v_old(e));
            }
            return;
        }
        if (ser.wsecell_have_new) {  // the newer block lies before the time: it becomes the older
            ser.wsecell_told = ser.wsecell_tnew;
            for (int e = first; e <= last; ++e) {
                ser.wsecell_eta_old(e) = ser.wsecell_eta_new(e);
                ser.wsecell_u_old(e) = ser.wsecell_u_new(e);
                ser.wsecell_v_old(e) = ser.wsecell_v_new(e);
            }
            ser.wsecell_have_new = false;
        }
        // Once the end is found, at_end prevents any further reads. Every later call falls through
        // to holding the last block promoted to older.
        if (ser.wsecell_at_end || !read_next_block(model, first, last)) {
            ser.wsecell_at_end = true;  // after the last block that block holds
            hold_older();
            return;
        }
        ser.wsecell_have_new = true;
    }
}

}  // namespace

// p(j) is parameter j of the string. The loop takes j = 2, 5, 8 and 11 as amplitude, with j + 1 as
// period and j + 2 as phase. For example, at time 36000 s with a 12-hour period, the term's angle
// before the phase is 36000 / 120 = 300 degrees.
float legacy_tide_level(const Array1<float>& vals, int first, float time) {
    auto p = [&](int j) { return vals(first + j - 1); };
    float eta = p(1);
    for (int j = 2; j <= 11; j += 3) {
        eta += p(j) * std::cos((time / (10.0f * p(j + 1)) - p(j + 2)) * 0.01745328f);
    }
    return eta;
}

void read_river_and_wse_files(Model& model) {
    const BoundaryLists& b = model.bnd_lists;
    // With no strings of a kind, its file is not opened and its arrays stay unsized.
    if (b.nriver >= 1) read_river_file(model);
    if (b.nwse >= 1) read_wse_file(model);
}

void interpolate_river_discharge_case(Model& model) {
    const BoundaryLists& b = model.bnd_lists;
    BoundarySeries& ser = model.bnd_series;
    const float time = model.clock.time;
    for (int k = 1; k <= b.nriver; ++k) {
        // The range comes from the running offsets built by read_river_file, so string k reads
        // only its own points.
        const int first = ser.rivq_ptr[static_cast<size_t>(k - 1)] + 1;
        const int last = ser.rivq_ptr[static_cast<size_t>(k)];
        ser.riv_q(k) = series_value(ser.rivq_time, ser.rivq_val, first, last, time);
    }
}

void update_wse_boundaries_case(Model& model) {
    const BoundaryLists& b = model.bnd_lists;
    BoundarySeries& ser = model.bnd_series;
    const float time = model.clock.time;
    for (int k = 1; k <= b.nwse; ++k) {
        const int first = ser.wsel_ptr[static_cast<size_t>(k - 1)] + 1;
        const int last = ser.wsel_ptr[static_cast<size_t>(k)];
        // Kind 3 writes the per-entry arrays instead of wse_eta(k), which is left unchanged for
        // that string.
        switch (ser.wse_type(k)) {
            case 1:
                ser.wse_eta(k) = series_value(ser.wsel_time, ser.wsel_val, first, last, time);
                break;
            case 2:
                ser.wse_eta(k) = legacy_tide_level(ser.wsel_val, first, time);
                break;
            case 3:
                update_cell_blocks(model, k);
                break;
            default:
                break;
        }
    }
}

}  // namespace zan
