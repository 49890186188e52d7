// The wave output files.
//
// Grid blocks are written in input orientation: one row per grid row j = nj..1, values of
// i = 1..ni, each taken from the working cell that holds the input cell; a row begins a new line
// and continues on further lines after 16 values. Rows are built in one line buffer per file.
#include "wave/wave_outputs.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "wave/depth_file.h"
#include "wave/field_files.h"
#include "wave/wave_input.h"

namespace zan {
namespace {

void create_output(WaveOutputFile& f, const std::string& name, const char* mode) {
    f.name = name;
    f.f.reset(std::fopen(name.c_str(), mode));
    if (!f.f) {
        const int error = errno;
        stop_wave({free_line("ERROR: Cannot create the wave output file ", name),
                   system_reason_line(error)});
    }
    // An appended file keeps what earlier runs wrote: its whole records end where it ends now.
    std::fseek(f.f.get(), 0, SEEK_END);
    const long end = std::ftell(f.f.get());
    f.whole_end = end > 0 ? end : 0;
    f.failed = false;
    f.error = 0;
}

// A write that does not go through whole (a full disk) marks the file; the end of the record
// reports it (commit_wave_output_records).
void put(WaveOutputFile& f, const std::string& text) {
    if (!f.open() || f.failed) return;
    if (std::fwrite(text.data(), 1, text.size(), f.f.get()) != text.size()) {
        f.failed = true;
        f.error = errno;
    }
}

void put_line(WaveOutputFile& f, const std::string& line) {
    put(f, line);
    put(f, "\n");
}

// The input frequencies, five per line, E15.7.
void put_frequencies(WaveOutputFile& f, const WaveInputSpectrum& s) {
    std::string line;
    for (int k = 1; k <= s.nf_in; ++k) {
        line += fmt_e(s.freq_in(k), 15, 7);
        if (k % 5 == 0 || k == s.nf_in) {
            put_line(f, line);
            line.clear();
        }
    }
}

// One grid block: value(iw, jw) of the working cell holding each input cell, format (16Fw.d).
template <typename Value>
void put_block(WaveOutputFile& f, std::string& buf, const Model& m, int w, int d, Value value) {
    const int imod = m.wave_case.imod;
    const int ni = input_ni(m.wave_grid, imod), nj = input_nj(m.wave_grid, imod);
    for (int j = nj; j >= 1; --j) {
        buf.clear();
        for (int i = 1; i <= ni; ++i) {
            const WaveCell c = working_cell_of(imod, ni, nj, i, j);
            append_fmt_f(buf, value(c.i, c.j), w, d);
            if (i % 16 == 0 || i == ni) buf += '\n';
        }
        put(f, buf);
    }
}

// One block of rows in free format (one line per row).
template <typename Emit>
void put_free_rows(WaveOutputFile& f, std::string& buf, const Model& m, Emit emit) {
    const int imod = m.wave_case.imod;
    const int ni = input_ni(m.wave_grid, imod), nj = input_nj(m.wave_grid, imod);
    for (int j = nj; j >= 1; --j) {
        buf.assign(1, ' ');
        for (int i = 1; i <= ni; ++i) {
            const WaveCell c = working_cell_of(imod, ni, nj, i, j);
            emit(buf, c.i, c.j, i == 1);
        }
        buf += '\n';
        put(f, buf);
    }
}

void add_free_real(std::string& buf, float v, bool first) {
    if (!first) buf += ' ';
    append_free_real(buf, v);
}

// nd values per input frequency, each group on new lines, 17 values per line, (1X, F8.3).
void put_spectrum(WaveOutputFile& f, std::string& buf, const Array2<float>& v, int nf, int nd) {
    for (int n = 1; n <= nf; ++n) {
        buf.clear();
        for (int b = 1; b <= nd; ++b) {
            buf += ' ';
            append_fmt_f(buf, v(n, b), 8, 3);
            if (b % 17 == 0 || b == nd) buf += '\n';
        }
        put(f, buf);
    }
}

// Step 1: combined height and direction, period floor.
void combine_heights(Model& m) {
    WaveResults& res = m.wave_results;
    const WaveSolverFields& sf = m.wave_solver_fields;
    const WaveGrid& g = m.wave_grid;
    const float deg2rad = m.wave_case.wave_deg2rad;
    const bool refl = m.wave_case.bwd_refl_on == 1;
    const bool shallow = g.max_depth < 1.0f;
    for (int j = 1; j <= g.nj_work; ++j) {
        for (int i = 1; i <= g.ni_work; ++i) {
            const float hf = sf.hs_fwd(i, j), hr = sf.hs_refl(i, j);
            const float h = std::sqrt(hf * hf + hr * hr);
            res.wave_height(i, j) = h;
            if (refl) {
                const float d1 = res.wave_dir(i, j) * deg2rad, d2 = sf.dir_refl(i, j) * deg2rad;
                res.wave_dir(i, j) = std::atan2(hf * std::sin(d1) + hr * std::sin(d2),
                                                hf * std::cos(d1) + hr * std::cos(d2)) /
                                     deg2rad;
            }
            float& t = res.wave_period(i, j);
            if (h < 0.01f) {
                t = 1.0f;
            } else if (!shallow && h < 0.1f) {
                t = std::max(t, 1.0f);
            }
        }
    }
}

// Step 3: the one-dimensional fill of the columns before the first two-dimensional one. Only a
// uniform boundary makes the columns uniform: a multi-point record gives every boundary row its
// own energy and direction, and the fill would copy the middle row over them.
void fill_one_dimensional(Model& m) {
    const WaveGrid& g = m.wave_grid;
    const WaveCase& c = m.wave_case;
    const WaveOptions& o = m.wave_options;
    const bool uniform_boundary = o.ibnd < 1 || m.wave_input.npts <= 1;
    if (o.icur >= 1 || c.wind_dir != 0.0f || c.bwd_refl_on != 0 || c.block_on != 0 ||
        m.wave_structures.n_feature != 0 || g.ni_work < 2 || !uniform_boundary) {
        return;
    }
    WaveResults& res = m.wave_results;
    const int mrow = std::max(1, g.nj_work / 2);
    for (int i = 1; i <= g.ni_work - 1; ++i) {
        if (g.col_2d_flag(i) == 1) break;
        for (int j = 1; j <= g.nj_work; ++j) {
            res.wave_height(i, j) = res.wave_height(i, mrow);
            res.wave_period(i, j) = res.wave_period(i, mrow);
            res.wave_dir(i, j) = res.wave_dir(i, mrow);
            if (o.ibk == 1) res.break_index(i, j) = res.break_index(i, mrow);
            if (o.ibk >= 2) res.dissipation(i, j) = res.dissipation(i, mrow);
        }
        if (o.irs >= 1 && !(i + 2 <= g.ni_work && g.col_2d_flag3(i) == 1)) {
            for (int j = 1; j <= g.nj_work; ++j) {
                res.wave_fx(i, j) = res.wave_fx(i, mrow);
                res.wave_fy(i, j) = res.wave_fy(i, mrow);
            }
        }
    }
}

// Step 4: the forcing from the working axes back to the input axes.
void turn_forcing_to_input_axes(Model& m) {
    WaveResults& res = m.wave_results;
    const WaveGrid& g = m.wave_grid;
    const int imod = m.wave_case.imod;
    if (imod == 0) return;
    for (int j = 1; j <= g.nj_work; ++j) {
        for (int i = 1; i <= g.ni_work; ++i) {
            const float fx = res.wave_fx(i, j), fy = res.wave_fy(i, j);
            switch (imod) {
                case 1:
                    res.wave_fx(i, j) = -fy, res.wave_fy(i, j) = fx;
                    break;
                case 2:
                    res.wave_fx(i, j) = -fx, res.wave_fy(i, j) = -fy;
                    break;
                default:
                    res.wave_fx(i, j) = fy, res.wave_fy(i, j) = -fx;
                    break;
            }
        }
    }
}

// The case index in a fixed field of w columns. An index wider than the field (a date-time such
// as 2024010112 in 8 columns) is written whole, the field widened, where stars would lose it: every
// line that holds it is read back item by item, and a blank or the line's start stands before it.
// The first such index of a run warns, naming the file.
void append_case_index(WaveOutputFile& f, std::string& buf, int index, int w) {
    const std::string whole = std::to_string(index);
    if (static_cast<int>(whole.size()) <= w) {
        append_fmt_i(buf, index, w);
        return;
    }
    buf += whole;
    if (f.wide_index_told) return;
    f.wide_index_told = true;
    write_console_and_log(free_line("WARNING: Wave output file ", f.name, ": the case index ",
                                    index, " is wider than its field of ", w,
                                    " columns; it is written whole, the field widened"));
}

std::string index_line_2x_i8(WaveOutputFile& f, int index) {
    std::string s = "  ";
    append_case_index(f, s, index, 8);
    s += '\n';
    return s;
}

// Step 7: the water level with set-up, run-up and tide of every working cell.
void compute_water_levels(Model& m, const Array2<float>& file_depth) {
    WaveGrid& g = m.wave_grid;
    WaveResults& res = m.wave_results;
    const Array2<int>& code = m.wave_solver_fields.icell;
    const float hs_in = m.wave_case.hs_input, tide = m.wave_case.tide;
    const int imod = m.wave_case.imod;
    const int ni_in = input_ni(g, imod), nj_in = input_nj(g, imod);
    const int ni = g.ni_work, nj = g.nj_work;
    const bool runup = m.wave_options.irs >= 2;
    Array2<float>& wl = res.wave_setup;
    for (int j = 1; j <= nj; ++j) {
        for (int i = 1; i <= ni; ++i) {
            float q = wl(i, j);
            const float h = res.wave_height(i, j), f = h / 2.0f;
            float l = 0.0f;
            if (q != 0.0f) {
                l = q + f;
            } else if (h > 0.0f && hs_in > g.depth_work(i, j)) {
                g.depth_work(i, j) = f;
                q = f;
                l = h;
            } else {
                l = f;
                if (h < 0.25f * hs_in) l = 0.0f;
            }
            if (runup && q > 0.01f && i > 1 && i < ni) {
                const int c = code(i + 1, j);
                bool low = false;
                if (j == 1) {
                    low = c != 2 &&
                          (wl(i + 1, 1) < 0.01f || wl(i - 1, 1) < 0.01f || wl(i, 2) < 0.01f);
                } else if (j == nj) {
                    low = c != 2 &&
                          (wl(i + 1, j) < 0.01f || wl(i - 1, j) < 0.01f || wl(i, j - 1) < 0.01f);
                } else {
                    low = c != 1 && (wl(i + 1, j) < 0.01f || wl(i - 1, j) < 0.01f ||
                                     wl(i, j + 1) < 0.01f || wl(i, j - 1) < 0.01f);
                }
                if (low) l = std::max(2.9f * std::pow(q, 1.1f), l);
            }
            const WaveCell in = input_cell_of(imod, ni_in, nj_in, i, j);
            const float d = std::max(file_depth(in.i, in.j), -20.0f);
            q += tide;
            if (q + d < 0.0f && g.depth_work(i, j) > 0.0f) {
                q = g.depth_work(i, j) - d;
                l = g.depth_work(i, j) + f - d - tide;
            }
            wl(i, j) = q;
            res.max_water_level(i, j) = l + tide;
        }
    }
}

bool is_runup_or_mound_cell(const WaveStructures& st, int i, int j) {
    for (int k = 1; k <= st.n_runup; ++k)
        if (st.runup_i(k) == i && st.runup_j(k) == j) return true;
    for (int k = 1; k <= st.n_mound; ++k)
        if (st.mound_i(k) == i && st.mound_j(k) == j) return true;
    return false;
}

// Every output file goes back to the end of its last whole record, so that all of them end with
// the same case and no reader meets a half-written one.
void cut_outputs_to_last_whole_case(Model& m) {
    WaveFiles& f = m.wave_files;
    WaveOutputFile* const files[] = {&f.wave_field,      &f.setup_wav,      &f.breaking, &f.forcing,
                                     &f.station_spectra, &f.station_params, &f.nest_out};
    for (WaveOutputFile* out : files) {
        if (!out->open()) continue;
        out->f.reset();
        std::error_code ec;
        std::filesystem::resize_file(out->name, static_cast<std::uintmax_t>(out->whole_end), ec);
    }
}

// A result that is not a finite number (a damaged input that passed every check, or a solve
// that broke down) must not reach an output: the outputs end with the case before and the run
// stops naming the quantity, the case and the cell (input orientation).
void check_finite_results(Model& m, const Array2<float>& field, const char* what) {
    const WaveGrid& g = m.wave_grid;
    const int imod = m.wave_case.imod;
    const int ni_in = input_ni(g, imod), nj_in = input_nj(g, imod);
    for (int j = 1; j <= g.nj_work; ++j) {
        for (int i = 1; i <= g.ni_work; ++i) {
            if (std::isfinite(field(i, j))) continue;
            const WaveCell in = input_cell_of(imod, ni_in, nj_in, i, j);
            cut_outputs_to_last_whole_case(m);
            stop_wave(free_line("ERROR: The ", what, " of wave case ", m.wave_case.case_index,
                                " is not a finite number at cell (", in.i, ",", in.j,
                                "); the outputs end with the case before"));
        }
    }
}

}  // namespace

float station_flux_value(const Model& m, int iw, int jw, bool with_current) {
    const WaveGrid& g = m.wave_grid;
    const WaveResults& res = m.wave_results;
    float sum = 0.0f;
    int n = 0;
    const float g055 = std::pow(9.806f, 0.55f);
    for (int k = std::max(1, iw - 14); k <= iw; ++k) {
        const float d = g.depth_work(k, jw);
        if (d < 0.01f) continue;
        if (with_current) {
            const float u = g.u_work(k, jw), v = g.v_work(k, jw);
            sum += d * std::sqrt(u * u + v * v);
        } else {
            const float c = res.break_index(k, jw) != 0 ? 2.2f : 0.18f;
            sum += g055 * std::pow(res.wave_height(k, jw), 1.45f) *
                   std::pow(res.wave_period(k, jw), 0.1f) * c;
        }
        ++n;
    }
    return n > 0 ? sum / static_cast<float>(n) : 0.0f;
}

void station_spectrum_on_input_bins(const Model& m, int e, Array2<float>& value, bool input_frame) {
    const WaveInputSpectrum& in = m.wave_input;
    const WaveSpectralBins& bins = m.wave_bins;
    const Array3<float>& spec = m.wave_solver_fields.station_spec;
    const int nf = bins.nf, nd = in.nd, nb = bins.idir_last;
    const bool regrouped = m.wave_case.dir_mode == 2;
    // The turn of the case undone, as the corner's spectrum turn moved the bins: a quarter turn
    // is `mid` bins (bin b of the working frame is bin b + mid of the input frame for imod 1, b -
    // mid for imod 3); after a half turn every working direction points against the input
    // grid's x axis, outside the input bins. Bins that leave the range hold nothing.
    const int imod = input_frame ? m.wave_case.imod : 0;
    const int shift = imod == 1 ? bins.mid_bin : (imod == 3 ? -bins.mid_bin : 0);
    const int n_work = regrouped ? nb : nd;
    auto working = [&](int k, int b) -> float {
        const int bw = b - shift;
        if (imod == 2 || bw < 1 || bw > n_work) return 0.0f;
        return spec(e, k, bw);
    };
    // stored(k, b): the stored value at working frequency k for input bin b.
    auto stored = [&](int k, int b) -> float {
        if (!regrouped) return working(k, b);
        const float r = static_cast<float>(nd - 1) / static_cast<float>(nb - 1);
        const int mm = static_cast<int>(static_cast<float>(b - 1) / r);
        const float w = (static_cast<float>(mm + 1) * r - static_cast<float>(b - 1)) / r;
        return (w * working(k, mm + 1) + (1.0f - w) * working(k, std::min(mm + 2, nb))) *
               static_cast<float>(nd + 1) / static_cast<float>(nb + 1);
    };
    for (int n = 1; n <= in.nf_in; ++n) {
        const float fi = in.freq_in(n);
        int k = 0;
        float w = 0.0f;
        enum { zero, first, tail, between } kind = between;
        if (fi < bins.freq(1)) {
            kind = zero;
        } else if (fi == bins.freq(1)) {
            kind = first;
        } else if (fi > bins.freq(nf)) {
            kind = tail;
            w = (in.freq_in(in.nf_in) - fi) / (in.freq_in(in.nf_in) - bins.freq(nf));
        } else {
            k = 1;
            while (k + 1 < nf && !(fi <= bins.freq(k + 1))) ++k;
            w = (bins.freq(k + 1) - fi) / (bins.freq(k + 1) - bins.freq(k));
        }
        for (int b = 1; b <= nd; ++b) {
            float v = 0.0f;
            switch (kind) {
                case zero:
                    v = 0.0f;
                    break;
                case first:
                    v = stored(1, b);
                    break;
                case tail:
                    v = stored(nf, b) * w;
                    break;
                case between:
                    v = w * stored(k, b) + (1.0f - w) * stored(k + 1, b);
                    break;
            }
            value(n, b) = v;
        }
    }
}

void open_wave_field_and_station_files(Model& m) {
    WaveFiles& f = m.wave_files;
    if (m.wave_options.kout >= 1) {
        create_output(f.station_spectra, m.wave_names.obse_file, "w");
        create_output(f.station_params, m.wave_names.selhts_file, "a");
        // The file keeps what earlier runs wrote: this run's part begins with a line that says so.
        if (f.station_params.whole_end > 0) {
            put_line(f.station_params,
                     free_line("New run: the station lines below are those of simulation file ",
                               m.wave_names.sim_file));
        }
    }
    create_output(f.wave_field, m.wave_names.wave_file, "w");
}

void write_wave_field_header(Model& m) {
    const WaveGrid& g = m.wave_grid;
    put_line(m.wave_files.wave_field, free_line(g.ni, g.nj, g.dx));
}

void open_setup_wav(Model& m) {
    if (m.wave_options.irs >= 2) create_output(m.wave_files.setup_wav, "setup.wav", "w");
}

void open_nest_output(Model& m) {
    create_output(m.wave_files.nest_out, m.wave_names.nest_file, "w");
}

void open_breaking_and_forcing_files(Model& m) {
    const WaveGrid& g = m.wave_grid;
    WaveFiles& f = m.wave_files;
    const std::string head = free_line(g.ni, g.nj, g.dx);
    if (m.wave_options.ibk >= 1) {
        create_output(f.breaking, m.wave_names.break_file, "w");
        put_line(f.breaking, head);
    }
    if (m.wave_options.irs >= 1) {
        create_output(f.forcing, m.wave_names.rads_file, "w");
        put_line(f.forcing, head);
    }
    if (m.wave_options.irs >= 2) put_line(f.setup_wav, head);
}

void write_spectrum_output_headers(Model& m) {
    const WaveInputSpectrum& s = m.wave_input;
    WaveFiles& f = m.wave_files;
    if (m.wave_options.kout >= 1) {
        put_line(f.station_spectra, free_line(s.nf_in, s.nd));
        put_frequencies(f.station_spectra, s);
    }
    if (f.nest_out.open() && m.wave_stations.nout >= 1) {
        put_line(f.nest_out, free_line(s.nf_in, s.nd, m.wave_stations.nout, m.wave_grid.azimuth));
        put_frequencies(f.nest_out, s);
    }
}

void write_wave_outputs(Model& m) {
    WaveGrid& g = m.wave_grid;
    WaveResults& res = m.wave_results;
    WaveFiles& f = m.wave_files;
    const WaveOptions& o = m.wave_options;
    const WaveCase& c = m.wave_case;
    const int imod = c.imod;
    const int ni_in = input_ni(g, imod), nj_in = input_nj(g, imod);
    std::string buf;
    buf.reserve(static_cast<size_t>(ni_in) * 24 + 64);

    combine_heights(m);
    if (c.block_on == 1) {
        for (int k = 1; k <= g.n_blocked; ++k)
            if (g.blocked_i(k) == 1) res.wave_height(1, g.blocked_j(k)) = 0.0f;
    }
    fill_one_dimensional(m);
    if (o.irs >= 1) turn_forcing_to_input_axes(m);
    check_finite_results(m, res.wave_height, "wave height");
    check_finite_results(m, res.wave_period, "wave period");
    check_finite_results(m, res.wave_dir, "wave direction");
    if (o.ibk >= 2) check_finite_results(m, res.dissipation, "wave dissipation");
    if (o.irs >= 1) {
        check_finite_results(m, res.wave_fx, "wave forcing along x");
        check_finite_results(m, res.wave_fy, "wave forcing along y");
    }
    if (o.ibk >= 1 && f.breaking.open()) {
        put(f.breaking, index_line_2x_i8(f.breaking, c.case_index));
        if (o.ibk == 1) {
            for (int j = nj_in; j >= 1; --j) {
                buf.clear();
                for (int i = 1; i <= ni_in; ++i) {
                    const WaveCell w = working_cell_of(imod, ni_in, nj_in, i, j);
                    append_fmt_i(buf, res.break_index(w.i, w.j), 5);
                    if (i % 16 == 0 || i == ni_in) buf += '\n';
                }
                put(f.breaking, buf);
            }
        } else {
            put_free_rows(f.breaking, buf, m, [&](std::string& b, int i, int j, bool first) {
                add_free_real(b, res.dissipation(i, j), first);
            });
        }
    }
    if (o.irs >= 1 && f.forcing.open()) {
        put(f.forcing, index_line_2x_i8(f.forcing, c.case_index));
        put_free_rows(f.forcing, buf, m, [&](std::string& b, int i, int j, bool first) {
            add_free_real(b, res.wave_fx(i, j), first);
            add_free_real(b, res.wave_fy(i, j), false);
        });
    }
    put_line(f.wave_field, free_line(c.case_index));
    if (o.irs >= 2) put_line(f.setup_wav, free_line(c.case_index));

    // The depth as the file gives it, with the structure depths.
    Array2<float> file_depth(g.dim, g.dim);
    read_depth_copy(m, file_depth);
    const WaveStructures& st = m.wave_structures;
    for (int k = 1; k <= st.n_feature; ++k)
        file_depth(st.feature_i(k), st.feature_j(k)) = st.feature_depth(k);
    for (int k = 1; k <= st.n_runup; ++k) file_depth(st.runup_i(k), st.runup_j(k)) = -st.runup_h(k);
    for (int k = 1; k <= st.n_mound; ++k)
        file_depth(st.mound_i(k), st.mound_j(k)) = -st.mound_crest(k);
    compute_water_levels(m, file_depth);
    if (o.irs >= 2) {
        check_finite_results(m, res.wave_setup, "water level with set-up");
        check_finite_results(m, res.max_water_level, "highest water level");
    }

    // Directions along the input axes, at least -99.9 degrees.
    const float turn = static_cast<float>(imod * 90);
    for (int j = 1; j <= g.nj_work; ++j)
        for (int i = 1; i <= g.ni_work; ++i)
            res.wave_dir(i, j) = std::max(res.wave_dir(i, j) + turn, -99.9f);
    put_block(f.wave_field, buf, m, 7, 3, [&](int i, int j) { return res.wave_height(i, j); });
    const int tw = g.max_depth >= 1.0f ? 5 : 7, td = g.max_depth >= 1.0f ? 1 : 3;
    put_block(f.wave_field, buf, m, tw, td, [&](int i, int j) { return res.wave_period(i, j); });
    put_block(f.wave_field, buf, m, 6, 1, [&](int i, int j) { return res.wave_dir(i, j); });
    if (o.irs >= 2 && f.setup_wav.open()) {
        put_block(f.setup_wav, buf, m, 7, 3, [&](int i, int j) { return res.wave_setup(i, j); });
        put_block(f.setup_wav, buf, m, 9, 4,
                  [&](int i, int j) { return res.max_water_level(i, j); });
        put_block(f.setup_wav, buf, m, 6, 0, [&](int i, int j) {
            return res.wave_setup(i, j) < 0.0f ? res.wave_dir(i, j) - 180.0f : res.wave_dir(i, j);
        });
    }

    // Stations and nesting points.
    Array2<float> spec(wave_max_freqs, wave_max_dirs);
    const WaveStations& sta = m.wave_stations;
    for (int s = 1; s <= o.kout; ++s) {
        const int i = sta.station_ij(1, s), j = sta.station_ij(2, s);
        const WaveCell w = working_cell_of(imod, ni_in, nj_in, i, j);
        buf = "  ";
        append_case_index(f.station_spectra, buf, c.case_index, 8);
        append_fmt_i(buf, i, 5);
        append_fmt_i(buf, j, 5);
        append_fmt_i(buf, imod * 90, 5);
        append_fmt_f(buf, res.wave_height(w.i, w.j), 8, 3);
        put_line(f.station_spectra, buf);
        station_spectrum_on_input_bins(m, s, spec, false);
        put_spectrum(f.station_spectra, buf, spec, m.wave_input.nf_in, m.wave_input.nd);
        float r = 0.0f;
        if (g.depth_work(w.i, w.j) > 0.0f && (o.icur >= 1 || is_runup_or_mound_cell(st, i, j))) {
            r = station_flux_value(m, w.i, w.j, o.icur >= 1);
        }
        buf.clear();
        append_case_index(f.station_params, buf, c.case_index, 10);
        buf += ' ';
        append_fmt_i(buf, i, 4);
        buf += ' ';
        append_fmt_i(buf, j, 4);
        append_fmt_f(buf, res.wave_height(w.i, w.j), 7, 3);
        append_fmt_f(buf, res.wave_period(w.i, w.j), 6, 2);
        append_fmt_f(buf, res.wave_dir(w.i, w.j), 7, 1);
        append_fmt_i(buf, res.break_index(w.i, w.j), 6);
        append_fmt_f(buf, res.max_water_level(w.i, w.j), 7, 3);
        append_fmt_f(buf, r, 7, 2);
        put_line(f.station_params, buf);
    }
    if (f.nest_out.open()) {
        const float az = g.azimuth * c.wave_deg2rad;
        float wind_deg = c.wind_dir_radians ? c.wind_dir / c.wave_deg2rad : c.wind_dir;
        // In the frame the header names: the corner's turn of the wind undone.
        if (imod != 0) {
            wind_deg += static_cast<float>(imod * 90);
            if (wind_deg > 180.0f) wind_deg -= 360.0f;
        }
        for (int p = 1; p <= sta.nout; ++p) {
            const int i = sta.nest_i(p), j = sta.nest_j(p);
            const WaveCell w = working_cell_of(imod, ni_in, nj_in, i, j);
            float x = 0.0f, y = 0.0f;
            for (int k = 1; k < i; ++k) x += g.dx_cells(k);
            for (int k = 1; k < j; ++k) y += g.dy_cells(k);
            x += g.dx_cells(i) / 2.0f;
            y += g.dy_cells(j) / 2.0f;
            const float wx = g.x0 + x * std::cos(az) - y * std::sin(az);
            const float wy = g.y0 + x * std::sin(az) + y * std::cos(az);
            buf = "  ";
            append_case_index(f.nest_out, buf, c.case_index, 8);
            append_fmt_f(buf, c.wind_speed, 8, 2);
            append_fmt_f(buf, wind_deg, 8, 2);
            append_fmt_f(buf, 1.0f / res.wave_period(w.i, w.j), 8, 4);
            append_fmt_f(buf, c.tide, 8, 2);
            append_fmt_f(buf, wx, 15, 2);
            append_fmt_f(buf, wy, 15, 2);
            append_fmt_f(buf, res.wave_height(w.i, w.j), 8, 3);
            put_line(f.nest_out, buf);
            station_spectrum_on_input_bins(m, o.kout + p, spec, true);
            put_spectrum(f.nest_out, buf, spec, m.wave_input.nf_in, m.wave_input.nd);
        }
    }
    commit_wave_output_records(m);
}

void commit_wave_output_records(Model& m) {
    WaveFiles& f = m.wave_files;
    WaveOutputFile* const files[] = {&f.wave_field,      &f.setup_wav,      &f.breaking, &f.forcing,
                                     &f.station_spectra, &f.station_params, &f.nest_out};
    const WaveOutputFile* failed = nullptr;
    for (WaveOutputFile* out : files) {
        if (!out->open()) continue;
        if (std::fflush(out->f.get()) != 0 || std::ferror(out->f.get())) {
            if (!out->failed) out->error = errno;
            out->failed = true;
        }
        if (out->failed && !failed) failed = out;
    }
    if (!failed) {
        for (WaveOutputFile* out : files)
            if (out->open()) out->whole_end = std::ftell(out->f.get());
        return;
    }
    const std::string name = failed->name;
    const int error = failed->error;
    cut_outputs_to_last_whole_case(m);
    stop_wave({" ERROR: COULD NOT WRITE WAVE OUTPUT FILE - " + name, system_reason_line(error)});
}

}  // namespace zan
