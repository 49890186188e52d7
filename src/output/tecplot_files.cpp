// Tecplot files of the flow state: a snapshot file rewritten with the current state and a
// history file that receives one zone per call. Per cell (active and ghost cells): centre x, y
// (m, grid frame), velocity u, v and speed uv (m/s), total depth h (m), water level zs = p/grav
// (m), bed zb (m), bed shear stress taub (Pa), eddy viscosity vis (m2/s), wet flag; with salinity
// sal; in a coupled run the wave forcing, height, period, orbital velocity, direction and
// dissipation.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

#include "base/free_format.h"
#include "base/stop.h"
#include "output/output_services.h"

namespace zan {
namespace {

constexpr int kValuesPerLine = 10;  // a block record is continued on further lines

// Called at once after the failed open, write or close, whose errno gives the reason.
[[noreturn]] void stop_on_tecplot_write(const std::string& file, int error = errno) {
    stop_program({" ERROR: COULD NOT WRITE TECPLOT FILE - " + file, system_reason_line(error)},
                 StopLog::console_and_log, StopWait::no_wait);
}

// The bit pattern of value i of a block; a field the run does not hold (no wave fields yet) is
// written as zeros.
template <typename T>
std::uint32_t block_value_bits(const Array1<T>& a, int i) {
    if (i > a.size()) return std::bit_cast<std::uint32_t>(0.0f);
    return std::bit_cast<std::uint32_t>(a(i));
}

template <typename T>
void append_block_value(std::string& out, std::uint32_t bits) {
    out += ' ';
    if constexpr (std::is_integral_v<T>) {
        append_free_int(out, std::bit_cast<T>(bits));
    } else {
        append_free_real(out, std::bit_cast<T>(bits));
    }
}

// One block: NCELLSD values as free-format records of at most kValuesPerLine values. A record
// whose values are those of the block's last layout is copied from it; the others are laid out
// anew. Leaves the block's text in b.text.
template <typename T>
void lay_out_block(TecplotText& t, TecplotBlockText& b, const Array1<T>& a, int n) {
    static_assert(sizeof(T) == sizeof(std::uint32_t));
    const int nrec = (n + kValuesPerLine - 1) / kValuesPerLine;
    const bool reuse = b.ncells == n;
    if (!reuse) b.bits.resize(n);
    if (t.fresh_end.size() < nrec) t.fresh_end.resize(nrec);
    std::string& out = t.fresh;
    out.clear();
    std::uint32_t* bits = b.bits.data();
    int old_start = 0;
    for (int r = 1; r <= nrec; ++r) {
        const int i0 = (r - 1) * kValuesPerLine + 1;
        const int i1 = std::min(n, i0 + kValuesPerLine - 1);
        bool same = reuse;
        for (int i = i0; i <= i1; ++i) {
            const std::uint32_t v = block_value_bits(a, i);
            same = same && bits[i - 1] == v;
            bits[i - 1] = v;
        }
        if (same) {
            const int old_end = b.record_end(r);
            out.append(b.text, static_cast<size_t>(old_start),
                       static_cast<size_t>(old_end - old_start));
        } else {
            for (int i = i0; i <= i1; ++i) append_block_value<T>(out, bits[i - 1]);
            out += '\n';
        }
        if (reuse) old_start = b.record_end(r);
        t.fresh_end(r) = static_cast<int>(out.size());
    }
    std::swap(b.text, out);
    if (b.record_end.size() < nrec) b.record_end.resize(nrec);
    for (int r = 1; r <= nrec; ++r) std::swap(b.record_end(r), t.fresh_end(r));
    b.ncells = n;
}

template <typename T>
void write_block(std::ostream& out, TecplotText& t, int index, const Array1<T>& a, int n) {
    TecplotBlockText& b = t.blocks[static_cast<size_t>(index)];
    lay_out_block(t, b, a, n);
    out.write(b.text.data(), static_cast<std::streamsize>(b.text.size()));
}

void write_header(std::ostream& out, const Model& model, const char* wave_names) {
    out << free_line("title= \"ZAN2D Results\"") << '\n'
        << free_line("variables = \"x\",\"y\",\"u\",\"v\",") << '\n'
        << free_line("\"uv\",\"h\",\"zs\",\"zb\",\"taub\",\"vis\",\"idry\"") << '\n';
    if (model.settings.calc_salinity) out << free_line(",\"sal\"") << '\n';
    if (model.run.run_mode == RunMode::coupled) out << free_line(wave_names) << '\n';
}

// Writes every block; false as soon as the stream has failed (a full disk).
bool write_blocks(std::ostream& out, Model& model) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    const int n = g.NCELLSD;
    Array1<float>& zs = model.output_work.cell_x;  // p / grav
    if (zs.size() != n) zs.resize(n);
    for (int i = 1; i <= n; ++i) zs(i) = f.p(i) / model.settings.grav;

    TecplotText& t = model.output_work.tecplot;
    const Array1<float>* blocks[] = {&g.x, &g.y, &f.u,  &f.v,    &f.uv,
                                     &f.h, &zs,  &g.zb, &f.taub, &f.vis};
    int index = 0;
    for (const Array1<float>* a : blocks) {
        write_block(out, t, index++, *a, n);
        if (!out) return false;
    }
    Array1<int>& wet = model.output_work.wet;  // 1 wet, 0 dry, as the other outputs show it
    if (wet.size() != n) wet.resize(n);
    for (int i = 1; i <= n; ++i) wet(i) = wet_at_output(model, i) ? 1 : 0;
    write_block(out, t, 10, wet, n);
    if (model.settings.calc_salinity) write_block(out, t, 11, model.salinity.sal, n);
    if (model.run.run_mode == RunMode::coupled) {
        const WaveFieldsOnCells& w = model.wave_cells;
        index = 12;
        for (const Array1<float>* a :
             {&w.wavestrx, &w.wavestry, &w.waveh, &w.wavet, &w.waveob, &w.waveangle, &w.wavediss})
            write_block(out, t, index++, *a, n);
    }
    return static_cast<bool>(out);
}

}  // namespace

// Rewrites tec_dat_file with the header, one zone and the blocks of the current state.
// Called at the end of the start-up, after every step and at the end of the run.
void write_tecplot_snapshot(Model& model) {
    const std::string& name = model.settings.tec_dat_file;
    std::ofstream out(name, std::ios::trunc);
    if (!out)
        stop_program(" ERROR: COULD NOT OPEN TECPLOT FILE - " + name, StopLog::console_and_log,
                     StopWait::no_wait);
    write_header(out, model,
                 ",\"wavestrx\",\"wavestry\", \"waveh\",\"wavet\",\"waveob\",\"waveangle\","
                 "\"wavediss\"");
    out << free_line("zone f=block,") << '\n' << free_line("i =", model.grid.NCELLSD) << '\n';
    const bool written = write_blocks(out, model);
    out.close();
    if (!written || out.fail()) stop_on_tecplot_write(name);
}

// Appends the header, a zone named by its time in hours and the blocks to his_file, which is
// opened (replacing an old file) at the first call and stays open. Called after every even step
// and once at the end of the run (HistoryZone::end_of_run).
void append_tecplot_history(Model& model, HistoryZone zone) {
    TecplotHistory& h = model.tecplot;
    if (!h.opened) {
        h.his.open(model.settings.his_file, std::ios::trunc);
        if (!h.his) {
            const int error = errno;
            stop_program({" ERROR: COULD NOT OPEN TECPLOT FILE - " + model.settings.his_file,
                          system_reason_line(error)},
                         StopLog::console_and_log, StopWait::no_wait);
        }
        h.opened = true;
    }
    // A zone that cannot be written whole (a full disk) is cut off again, so that the history
    // keeps its earlier zones, complete.
    const std::streampos zone_start = h.his.tellp();
    const OutputWork& w = model.output_work;
    const float time =
        zone == HistoryZone::end_of_run && w.has_step_time ? w.last_step_time : model.clock.time;
    const float t_h = time / 3600.0f;
    write_header(h.his, model,
                 ",\"wavestrx\",\"wavestry\",  \"waveh\",\"wavet\",\"waveob\",\"waveangle\","
                 "\"wavediss\"");
    h.his << free_line("zone t=\"", t_h, "\",    f=block,") << '\n'
          << free_line("i =", model.grid.NCELLSD) << '\n';
    const bool written = write_blocks(h.his, model);
    h.his.flush();
    if (!written || !h.his) {
        const int error = errno;
        h.his.close();
        std::error_code ec;
        if (zone_start >= 0)
            std::filesystem::resize_file(model.settings.his_file,
                                         static_cast<std::uintmax_t>(zone_start), ec);
        stop_on_tecplot_write(model.settings.his_file, error);
    }
}

}  // namespace zan
