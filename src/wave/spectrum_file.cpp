// The spectrum file, nest.dat and nest1.dat.
#include "wave/spectrum_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "wave/wave_bounds.h"
#include "wave/wave_input.h"
#include "wave/wave_model.h"

namespace zan {
namespace {

const char* kNestFile = "nest.dat";
const char* kNestCycleFile = "nest1.dat";

// Physical ranges of the values of a spectrum file (docs/wave_inputs.md lists them): a value
// beyond them is a damaged file, and would reach the outputs as an overflow or a field of stars.
constexpr float kMaxFrequency = 10.0f;  // Hz: periods down to a tenth of a second
constexpr WaveValueRange kDensity{"spectral density", 0.0f, 1.0e6f};
constexpr WaveValueRange kWindSpeed{"wind speed (m/s)", 0.0f, 100.0f};
constexpr WaveValueRange kWindDir{"wind direction (degrees)", -360.0f, 360.0f};
constexpr WaveValueRange kPeakFrequency{"peak frequency (Hz)", 0.0f, kMaxFrequency};
constexpr WaveValueRange kTide{"tide (m)", -50.0f, 50.0f};
constexpr WaveValueRange kPointX{"point x (m)", -1.0e10f, 1.0e10f};
constexpr WaveValueRange kPointY{"point y (m)", -1.0e10f, 1.0e10f};
constexpr WaveValueRange kPointHeight{"point wave height (m)", 0.0f, 100.0f};
constexpr WaveValueRange kSpectrumAngle{"orientation angle (degrees)", -360.0f, 360.0f};

std::string spectrum_file_label(const FreeReader& r) {
    return "Spectrum file " + r.file_name;
}

// The wind, peak frequency and tide of a case or point header read from `line`.
void check_case_values(const FreeReader& r, int line, float wind_speed, float wind_dir, float fp,
                       float tide) {
    const std::string file = spectrum_file_label(r);
    check_wave_value(file, line, kWindSpeed, wind_speed);
    check_wave_value(file, line, kWindDir, wind_dir);
    check_wave_value(file, line, kPeakFrequency, fp);
    check_wave_value(file, line, kTide, tide);
}

void read_frequencies(Model& m, FreeReader& r) {
    WaveInputSpectrum& s = m.wave_input;
    const FreeRead st = read_wave_reals(r, &s.freq_in(1), s.nf_in);
    if (st != FreeRead::ok) stop_wave_read(r, st, "the spectrum frequencies");
    for (int k = 1; k <= s.nf_in; ++k) {
        const bool bad = !(s.freq_in(k) > 0.0f) || !(s.freq_in(k) <= kMaxFrequency) ||
                         (k > 1 && !(s.freq_in(k) > s.freq_in(k - 1)));
        if (bad) {
            stop_wave(free_line("ERROR: Spectrum file ", r.file_name, ": frequency ", k, " = ",
                                s.freq_in(k), " Hz; the frequencies must be positive, increase",
                                " and stay at most ", kMaxFrequency, " Hz"));
        }
    }
}

// nf_in x nd densities by one read into spec(f, b), direction fastest.
FreeRead read_densities(Model& m, FreeReader& r, Array2<float>& spec) {
    const int nf = m.wave_input.nf_in, nd = m.wave_input.nd;
    start_free_list(r);
    for (int f = 1; f <= nf; ++f) {
        for (int b = 1; b <= nd; ++b) {
            const FreeRead s = read_free_real(r, spec(f, b));
            if (s == FreeRead::bad_value) stop_wave_read(r, s, "the spectral densities");
            if (s == FreeRead::end_of_file) return s;
            // A negative density is no energy a sea can hold.
            const float v = spec(f, b);
            if (!(v >= kDensity.lo && v <= kDensity.hi)) {
                check_wave_value(spectrum_file_label(r), r.line, kDensity, v);
            }
        }
    }
    return FreeRead::ok;
}

struct PointHeader {
    int case_index = 0;
    float wind_speed = 0, wind_dir = 0, fp = 0, tide = 0, x = 0, y = 0, hs = 0;
};

// A point header line: false at the end of the file; stops when one of the items up to y is
// missing or unreadable (the height may be left out).
bool read_point_header(FreeReader& r, PointHeader& h) {
    std::string line;
    if (read_free_record(r, line) != FreeRead::ok) return false;
    if (line.size() > 150) line.resize(150);
    FreeReader t;
    open_free_text(t, r.file_name, line);
    start_free_list(t);
    FreeRead s = read_free_int(t, h.case_index);
    float* reals[] = {&h.wind_speed, &h.wind_dir, &h.fp, &h.tide, &h.x, &h.y};
    for (float* v : reals) {
        if (s != FreeRead::ok) break;
        s = read_free_real(t, *v);
    }
    if (s != FreeRead::ok) {
        t.error_line = r.line;
        stop_wave_read(t, s == FreeRead::kept ? FreeRead::end_of_file : s,
                       "a boundary point header");
    }
    h.hs = 0.0f;
    if (read_free_real(t, h.hs) != FreeRead::ok) h.hs = 0.0f;
    check_case_values(r, r.line, h.wind_speed, h.wind_dir, h.fp, h.tide);
    const std::string file = spectrum_file_label(r);
    check_wave_value(file, r.line, kPointX, h.x);
    check_wave_value(file, r.line, kPointY, h.y);
    check_wave_value(file, r.line, kPointHeight, h.hs);
    return true;
}

// Skips one whole multi-point record. Returns ok, end_of_file (at point 1's header line),
// end_in_header (at a further point's header line) or end_in_spectrum (in a point's densities).
SpectrumRead skip_record(Model& m, FreeReader& r) {
    for (int p = 1; p <= m.wave_input.npts; ++p) {
        std::string line;
        if (read_free_record(r, line) != FreeRead::ok)
            return p == 1 ? SpectrumRead::end_of_file : SpectrumRead::end_in_header;
        if (read_densities(m, r, m.wave_input.point_spec) != FreeRead::ok)
            return SpectrumRead::end_in_spectrum;
    }
    return SpectrumRead::ok;
}

void take_point1_header(Model& m, const PointHeader& h) {
    WaveCase& c = m.wave_case;
    c.case_index = h.case_index;
    c.wind_speed = h.wind_speed;
    c.wind_dir = h.wind_dir;
    c.fp = h.fp;
    c.tide = h.tide;
    m.wave_input.point_x(1) = h.x;
    m.wave_input.point_y(1) = h.y;
    m.wave_input.point_hs(1) = h.hs;
}

// nest.dat ran out at record k: falls back to its last complete record.
void reset_nest_file(Model& m, int k) {
    FreeReader& r = m.wave_files.spectrum;
    if (k <= 1) {
        stop_wave(free_line("ERROR: The nested spectral input file ", kNestFile,
                            " holds no complete record"));
    }
    write_console({" ", std::string(" *** Reset Input Spectrum to No. ") + free_int(k - 1), " "});
    close_free_reader(r);
    open_wave_file_or_stop(r, kNestFile, "nested spectral input");
    std::string head;
    if (read_free_record(r, head) != FreeRead::ok)
        stop_wave_read(r, FreeRead::end_of_file, "the nest.dat header");
    read_frequencies(m, r);
    for (int n = 1; n <= k - 2; ++n) {
        if (skip_record(m, r) != SpectrumRead::ok)
            stop_wave_read(r, FreeRead::end_of_file, "a nest.dat record");
    }
    PointHeader h;
    if (!read_point_header(r, h)) stop_wave_read(r, FreeRead::end_of_file, "a nest.dat record");
    take_point1_header(m, h);
}

// A second reader of the file that `at` reads, at the same place: the file opened again and read
// up to the same record, with the same position in it. False when that cannot be done.
bool open_reader_at(const FreeReader& at, FreeReader& r) {
    if (!at.in || !open_free_file(r, at.file_name)) return false;
    std::string skipped;
    while (r.line < at.line && read_free_record(r, skipped) == FreeRead::ok) {
    }
    if (r.line != at.line) return false;
    r.record = at.record;
    r.pos = at.pos;
    r.have_record = at.have_record;
    r.new_list = at.new_list;
    r.stepped_back = at.stepped_back;
    r.list_ended = at.list_ended;
    r.at_end = at.at_end;
    return true;
}

// One whole record as the case loop reads it, its values checked as there (a damaged value stops
// the run with the reader's message); a record that nest1.dat's cycle skips as the case loop skips
// it. False at the end of the file, or at an end inside the record.
bool read_whole_record(Model& m, bool skipped) {
    FreeReader& r = m.wave_files.spectrum;
    if (m.wave_options.ibnd == 0) {
        return read_case_header(m) == SpectrumRead::ok && read_case_spectrum(m) == SpectrumRead::ok;
    }
    if (skipped) return skip_record(m, r) == SpectrumRead::ok;
    for (int p = 1; p <= m.wave_input.npts; ++p) {
        PointHeader h;
        if (!read_point_header(r, h)) return false;
        Array2<float>& spec = p == 1 ? m.wave_input.spec_in : m.wave_input.point_spec;
        if (read_densities(m, r, spec) != FreeRead::ok) return false;
    }
    return true;
}

// nest1.dat's integer, the cycles that earlier nested runs in this folder computed; stops when it
// cannot be read or has no next cycle.
int read_nest1_count() {
    FreeReader c;
    open_wave_file_or_stop(c, kNestCycleFile, "nesting cycle");
    int count = 0;
    read_wave_int(c, count, "the nesting cycle number");
    if (count < 0 || count == INT_MAX) {
        stop_wave(free_line("ERROR: ", kNestCycleFile, ": the cycle number ", count,
                            count < 0 ? " is negative" : " has no next cycle"));
    }
    close_free_reader(c);
    return count;
}

// The records skipped before each one read: nest1.dat's count, 0 without the file and in the
// first cycle of a steering run (a simulation file whose name begins with "1swsteer").
int nest_cycle_of(const Model& m, bool& steering_start) {
    steering_start = false;
    if (!wave_file_exists(kNestCycleFile)) return 0;
    const int count = read_nest1_count();
    if (last_component(m.wave_names.sim_file).compare(0, 8, "1swsteer") == 0) {
        steering_start = true;
        return 0;
    }
    return count;
}

// Whole records of nest.dat, counted up to `wanted`: after the header "nf_in nd npts angle" and
// the frequencies, each record is npts points of a header line and nf_in x nd values. -1 when the
// header, the frequencies or a value cannot be read: the set-up's reader names what is wrong.
long long count_nest_records(long long wanted) {
    FreeReader r;
    if (!open_free_file(r, kNestFile)) return -1;
    int nf = 0, nd = 0, npts = 0;
    start_free_list(r);
    const bool header = read_free_int(r, nf) == FreeRead::ok &&
                        read_free_int(r, nd) == FreeRead::ok &&
                        read_free_int(r, npts) == FreeRead::ok;
    if (!header || nf < wave_min_freqs || nf > wave_max_freqs || nd < 1 || nd > wave_max_dirs ||
        npts < 1 || npts > wave_max_points)
        return -1;
    float v = 0;
    start_free_list(r);
    for (int k = 1; k <= nf; ++k)
        if (read_free_real(r, v) != FreeRead::ok) return -1;
    long long whole = 0;
    while (whole < wanted) {
        for (int p = 1; p <= npts; ++p) {
            std::string line;
            if (read_free_record(r, line) != FreeRead::ok) return whole;
            start_free_list(r);
            for (int k = 1; k <= nf * nd; ++k) {
                const FreeRead st = read_free_real(r, v);
                if (st == FreeRead::end_of_file) return whole;
                if (st == FreeRead::bad_value) return -1;
            }
        }
        ++whole;
    }
    return whole;
}

}  // namespace

void check_nest_records(const Model& m) {
    if (m.wave_options.ibnd == 0 || !wave_file_exists(kNestFile)) return;
    bool steering_start = false;
    const int cycle = nest_cycle_of(m, steering_start);
    const long long record = static_cast<long long>(cycle) + 1;
    const long long held = count_nest_records(record);
    if (held < 0 || held >= record) return;
    const std::string counted =
        cycle > 0 ? free_line(" (", kNestCycleFile, " holds ", cycle, ")").substr(1) : "";
    stop_wave(
        {free_line("ERROR: ", kNestFile, " holds ", held, held == 1 ? " record" : " records",
                   "; this nested run is cycle ", record, counted, " and would compute record ",
                   record),
         free_line("       Each nested run computes the next record of ", kNestFile,
                   " and counts it in ", kNestCycleFile, ": ",
                   held == 0 ? std::string("the file holds no whole record")
                             : free_line("its ", held, " records are all computed").substr(1),
                   ". No output was changed; to begin again at cycle 1, delete ", kNestCycleFile)});
}

void check_spectrum_records(Model& m, int runs) {
    if (runs <= 0 || m.wave_files.spectrum_is_nest) return;
    const int cycle = m.wave_options.ibnd != 0 ? m.wave_input.nest_cycle : 0;
    const long long needed = static_cast<long long>(runs) * (cycle + 1);
    FreeReader scan;
    if (!open_reader_at(m.wave_files.spectrum, scan)) return;
    // The records are read through the case readers on the second reader; what they set is put
    // back, so that the first case reads as if no record had been looked at.
    const WaveCase case_kept = m.wave_case;
    const WaveInputSpectrum input_kept = m.wave_input;
    std::swap(scan, m.wave_files.spectrum);
    long long found = 0;
    while (found < needed && read_whole_record(m, (found + 1) % (cycle + 1) != 0)) ++found;
    std::swap(scan, m.wave_files.spectrum);
    m.wave_case = case_kept;
    m.wave_input = input_kept;
    close_free_reader(scan);
    if (found >= needed) return;
    std::vector<std::string> lines = {
        free_line("ERROR: Spectrum file ", m.wave_files.spectrum.file_name, " holds ", found,
                  found == 1 ? " case record" : " case records", "; this coupled run needs ",
                  needed),
        free_line("       Each of its ", runs,
                  " wave runs reads one: at the start, at the first step and at every steering "
                  "time the run passes; add records, or lengthen the steering interval")};
    if (cycle > 0) {
        lines.push_back(free_line("       nest1.dat's cycle ", cycle, " skips ", cycle,
                                  cycle == 1 ? " record" : " records", " before each one read"));
    }
    stop_wave(lines);
}

void read_spectrum_header(Model& m) {
    WaveInputSpectrum& s = m.wave_input;
    WaveFiles& f = m.wave_files;
    const int ibnd = m.wave_options.ibnd;
    f.spectrum_is_nest = false;
    s.nest_cycle = 0;
    if (ibnd != 0) {
        const bool nest = wave_file_exists(kNestFile);
        if (nest) {
            close_free_reader(f.spectrum);
            open_wave_file_or_stop(f.spectrum, kNestFile, "nested spectral input");
            f.spectrum_is_nest = true;
            write_console({" ", " *** nest.dat FILE FOUND ***",
                           "     Read new nested spectral input file", " "});
        }
        bool steering_start = false;
        s.nest_cycle = nest_cycle_of(m, steering_start);
        if (steering_start) write_console("*** Start Steering No.1 Cycle ***");
        if (nest) {
            // The next nested run reads its cycle from this file: one not written would repeat
            // this cycle without a word.
            std::FILE* c = std::fopen(kNestCycleFile, "w");
            bool written = c && std::fprintf(c, "%s\n", free_line(s.nest_cycle + 1).c_str()) > 0;
            if (c && std::fclose(c) != 0) written = false;
            if (!written) {
                stop_wave(free_line("ERROR: Cannot write the nesting cycle file ", kNestCycleFile,
                                    ": the next nested run would repeat cycle ", s.nest_cycle + 1));
            }
            write_console({" ", " *** Please check Cycle Number ***",
                           std::string("     You are in Cycle ") + free_int(s.nest_cycle + 1),
                           "     Check Cycle Number is correct not!!",
                           " *** Modify nest1.dat for correct cycle?", " "});
        }
        // A nest1.dat left in the folder by an earlier series of nested runs starts this run
        // part-way through the records, or skips records of a multi-point spectrum file.
        if (s.nest_cycle > 0) {
            const int cycle = s.nest_cycle + 1;
            write_console_and_log(
                nest ? std::vector<std::string>{free_line("WARNING: ", kNestCycleFile, " holds ",
                                                          s.nest_cycle,
                                                          ": this nested run is cycle ", cycle,
                                                          ", not cycle 1, and computes record ",
                                                          cycle, " of ", kNestFile),
                                                free_line("         ", kNestCycleFile,
                                                          " counts the records that earlier nested "
                                                          "runs in this folder computed; to begin "
                                                          "at cycle 1, delete it")}
                     : std::vector<std::string>{
                           free_line("WARNING: ", kNestCycleFile, " holds ", s.nest_cycle,
                                     ": this run skips ", s.nest_cycle,
                                     s.nest_cycle == 1 ? " whole record" : " whole records",
                                     " of spectrum file ", f.spectrum.file_name,
                                     " before each record it computes"),
                           free_line("         ", kNestCycleFile,
                                     " is the cycle count of nested runs that read nest.dat; to "
                                     "read every record, delete it")});
        }
    }
    FreeReader& r = f.spectrum;
    read_wave_int(r, s.nf_in, "the spectrum file header");
    read_wave_int(r, s.nd, "the spectrum file header", false);
    if (ibnd != 0) {
        read_wave_int(r, s.npts, "the spectrum file header", false);
        read_wave_real(r, s.spec_angle, "the spectrum file header", false);
        check_wave_value(spectrum_file_label(r), r.line, kSpectrumAngle, s.spec_angle);
    }
    if (s.nf_in < wave_min_freqs || s.nf_in > wave_max_freqs) {
        stop_wave(free_line("ERROR: Spectrum file ", r.file_name, ": ", s.nf_in,
                            " frequencies; allowed ", wave_min_freqs, " to ", wave_max_freqs));
    }
    if (s.nd < 1 || s.nd > wave_max_dirs) {
        stop_wave(free_line("ERROR: Spectrum file ", r.file_name, ": ", s.nd,
                            " direction bins; allowed 1 to ", wave_max_dirs));
    }
    if (ibnd != 0 && (s.npts < 1 || s.npts > wave_max_points)) {
        stop_wave(free_line("ERROR: Spectrum file ", r.file_name, ": ", s.npts,
                            " boundary points; allowed 1 to ", wave_max_points));
    }
    read_frequencies(m, r);
}

SpectrumRead read_case_header(Model& m) {
    FreeReader& r = m.wave_files.spectrum;
    WaveCase& c = m.wave_case;
    if (m.wave_options.ibnd == 0) {
        start_free_list(r);
        int index = 0;
        FreeRead s = read_free_int(r, index);
        const bool started = s == FreeRead::ok || s == FreeRead::kept;
        float* reals[] = {&c.wind_speed, &c.wind_dir, &c.fp, &c.tide};
        for (float* v : reals) {
            if (s == FreeRead::end_of_file || s == FreeRead::bad_value) break;
            s = read_free_real(r, *v);
        }
        if (s == FreeRead::end_of_file) {
            if (!started) return SpectrumRead::end_of_file;
            c.case_index = index;  // a header cut after its index: the record is cut
            return SpectrumRead::end_in_header;
        }
        if (s == FreeRead::bad_value) stop_wave_read(r, s, "the case header");
        c.case_index = index;
        check_case_values(r, r.line, c.wind_speed, c.wind_dir, c.fp, c.tide);
        return SpectrumRead::ok;
    }
    const bool nest = m.wave_files.spectrum_is_nest;
    for (int k = 1; k <= m.wave_input.nest_cycle; ++k) {
        const SpectrumRead s = skip_record(m, r);
        if (s == SpectrumRead::ok) continue;
        if (nest) {
            reset_nest_file(m, k);
            return SpectrumRead::ok;
        }
        if (s != SpectrumRead::end_of_file) return s;
        stop_wave_read(r, FreeRead::end_of_file, "a skipped boundary point header");
    }
    PointHeader h;
    if (!read_point_header(r, h)) {
        if (!nest) return SpectrumRead::end_of_file;
        reset_nest_file(m, m.wave_input.nest_cycle + 1);
        return SpectrumRead::ok;
    }
    take_point1_header(m, h);
    return SpectrumRead::ok;
}

SpectrumRead read_case_spectrum(Model& m) {
    return read_densities(m, m.wave_files.spectrum, m.wave_input.spec_in) == FreeRead::ok
               ? SpectrumRead::ok
               : SpectrumRead::end_in_spectrum;
}

SpectrumRead read_further_point(Model& m, int p, Array2<float>& spec) {
    FreeReader& r = m.wave_files.spectrum;
    PointHeader h;
    if (!read_point_header(r, h)) return SpectrumRead::end_in_header;
    WaveCase& c = m.wave_case;
    c.case_index = h.case_index;
    // Without wind input (iprp 1) the wind stays 0 whatever the further points give.
    if (c.iprp_work != 1) c.wind_speed = std::max(c.wind_speed, h.wind_speed);
    c.fp = std::min(c.fp, h.fp);
    c.tide = std::max(c.tide, h.tide);
    m.wave_input.point_x(p) = h.x;
    m.wave_input.point_y(p) = h.y;
    m.wave_input.point_hs(p) = h.hs;
    return read_densities(m, r, spec) == FreeRead::ok ? SpectrumRead::ok
                                                      : SpectrumRead::end_in_spectrum;
}

void end_wave_run(Model& m) {
    const int records = m.wave_case.itms - 1;
    show_continue_prompt();
    write_console_and_log(free_line("The spectrum file ", m.wave_files.spectrum.file_name, ": ",
                                    records,
                                    records == 1 ? " wave record done" : " wave records done"));
    report_run_end(m.log);
    end_program();
}

}  // namespace zan
