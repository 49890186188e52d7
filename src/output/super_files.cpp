// SUPER text datasets of the flow results: water level, current and eddy viscosity after every
// step and at their output times; with sediment the depth (-zb, m), bed change (m), total
// concentration (kg/m3) and total-load transport (m2/s); with salinity the salinity. Values of
// the active cells as they are (dry cells not masked); a value that is not finite is written as
// -999. The points are the active cell centres turned by the grid angle and moved to the grid
// origin: X = x0 + x cos a - y sin a, Y = y0 + x sin a + y cos a.
#include "output/super_files.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/fixed_format.h"
#include "base/stop.h"
#include "output/output_services.h"

namespace zan {
namespace {

enum class SuperKind { scalar, vector };

struct SuperDataset {
    const char* name;
    int object_id;
    SuperKind kind;
};

constexpr SuperDataset kFlowDatasets[] = {
    {"eddy", 17266, SuperKind::scalar},
    {"elev", 17288, SuperKind::scalar},
    {"vel", 17244, SuperKind::vector},
};
constexpr SuperDataset kSedimentDatasets[] = {
    {"depth", 17212, SuperKind::scalar},
    {"morph", 17213, SuperKind::scalar},
    {"Ct", 17211, SuperKind::scalar},
    {"trans", 17222, SuperKind::vector},
};
constexpr SuperDataset kSalinityDataset = {"sal", 17277, SuperKind::scalar};

constexpr const char* kEnd = "ENDDS";
constexpr const char* kMissing = "   -999.";  // -999. in a field of 8 (a value that is no number)

// Both are called at once after the failed open, write or close, whose errno gives the reason
// (or are handed the errno taken there).
[[noreturn]] void stop_on_super_file(const std::string& file) {
    const int error = errno;
    stop_program({" ERROR: COULD NOT OPEN SUPER DATASET FILE - " + file, system_reason_line(error)},
                 StopLog::console_and_log, StopWait::no_wait);
}

[[noreturn]] void stop_on_super_write(const std::string& file, int error = errno) {
    stop_program(
        {" ERROR: COULD NOT WRITE SUPER DATASET FILE - " + file, system_reason_line(error)},
        StopLog::console_and_log, StopWait::no_wait);
}

// Closes a written SUPER file; a write that failed on the way (a full disk) or at the close
// stops the run naming the file.
void close_super_file(std::ofstream& out, const std::string& file) {
    out.close();
    if (out.fail()) stop_on_super_write(file);
}

// A step that could not be written whole is taken off again: the ".dat" file is cut back to the
// end of the step before and closed with "ENDDS", so that every earlier step stays readable.
[[noreturn]] void stop_on_super_step(std::ofstream& out, const std::string& dat,
                                     std::uintmax_t step_start) {
    const int error = errno;
    out.close();
    std::error_code ec;
    std::filesystem::resize_file(dat, step_start, ec);
    if (!ec) {
        std::ofstream end(dat, std::ios::app);
        end << kEnd << '\n';
    }
    stop_on_super_write(dat, error);
}

void create_super_dataset(const Model& model, const SuperDataset& d) {
    write_super_sup_file(model, d.name);
    write_super_xy_file(model, d.object_id, d.name);
    const std::string dat = super_file_name(model, d.name, ".dat");
    {
        std::ofstream out(dat, std::ios::trunc);
        if (!out) stop_on_super_file(dat);
        out << "DATASET\n"
            << "OBJTYPE \"scat2d\"\n";
        close_super_file(out, dat);
    }
    if (d.kind == SuperKind::scalar) {
        write_super_scalar_header(model, d.object_id, d.name);
    } else {
        write_super_vector_header(model, d.object_id, d.name);
    }
}

void append_super_header(const Model& model, const char* begin, int object_id,
                         const std::string& name) {
    const std::string dat = super_file_name(model, name, ".dat");
    if (!std::filesystem::exists(dat)) stop_on_super_file(dat);
    std::ofstream out(dat, std::ios::app);
    if (!out) stop_on_super_file(dat);
    const int n = model.grid.NCELLS;
    out << begin << '\n'
        << "OBJID " << fmt_i(object_id, 5) << '\n'
        << "ND " << fmt_i(n, 6) << '\n'
        << "NC " << fmt_i(n, 6) << '\n'
        << "NAME \"" << name << "\"\n"
        << "RT_JULIAN " << fmt_f(model.settings.start_julian, 15, 3) << '\n'
        << "TIMEUNITS hours\n"
        << kEnd << '\n';
    close_super_file(out, dat);
}

// Opens the ".dat" file positioned at its end with the closing "ENDDS" line taken off; the step
// block written next, from step_start on, ends with it again. Stops the run when the file is
// missing.
std::ofstream open_super_step(const std::string& dat, std::uintmax_t& step_start) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(dat, ec);
    if (ec) stop_on_super_file(dat);
    step_start = size;
    const std::string tail = std::string(kEnd) + "\n";
    if (size >= tail.size()) {
        std::ifstream in(dat, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(size - tail.size()));
        std::string last(tail.size(), '\0');
        in.read(last.data(), static_cast<std::streamsize>(last.size()));
        in.close();
        if (last == tail) {
            std::filesystem::resize_file(dat, size - tail.size(), ec);
            step_start = size - tail.size();
        }
        if (ec) stop_on_super_file(dat);
    }
    std::ofstream out(dat, std::ios::app);
    if (!out) stop_on_super_file(dat);
    return out;
}

// Ends the step block laid out in buf with the closing "ENDDS" line and writes it at once; a
// failed write or close cuts the file back to step_start and stops the run.
void finish_super_step(std::ofstream& out, std::string& buf, const std::string& dat,
                       std::uintmax_t step_start) {
    buf += kEnd;
    buf += '\n';
    out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
    if (!out) stop_on_super_step(out, dat, step_start);
    out.close();
    if (out.fail()) stop_on_super_step(out, dat, step_start);
}

std::string super_step_line(const Model& model) {
    const float t_h = model.clock.time / 3600.0f;
    return "TS 0 " + fmt_f(t_h, 8, 1);
}

}  // namespace

std::string super_file_name(const Model& model, const std::string& name, const std::string& ext) {
    return model.run.case_name + "_" + name + ext;
}

// The ".xy" and ".dat" files lie beside the ".sup" file, so it names them by their last path
// component: a case name with a directory part would otherwise repeat it.
void write_super_sup_file(const Model& model, const std::string& name) {
    const std::string sup = super_file_name(model, name, ".sup");
    std::ofstream out(sup, std::ios::trunc);
    if (!out) stop_on_super_file(sup);
    auto beside = [&](const char* ext) {
        return std::filesystem::path(super_file_name(model, name, ext)).filename().string();
    };
    out << "SUPER\n"
        << "SCAT2D\t\"" << beside(".xy") << "\"\n"
        << "DATA    \"" << beside(".dat") << "\"\n";
    close_super_file(out, sup);
}

void write_super_xy_file(const Model& model, int object_id, const std::string& name) {
    const std::string xy = super_file_name(model, name, ".xy");
    std::ofstream out(xy, std::ios::trunc);
    if (!out) stop_on_super_file(xy);
    const CellGrid& g = model.grid;
    const RunSettings& s = model.settings;
    out << "SCAT2D\n"
        << "BEGSET\n"
        << "NAME  \"Results\"\n"
        << "ID " << fmt_i(object_id, 5) << '\n'
        << "DELEV 0.0000e+000\n"
        << "IXY " << fmt_i(g.NCELLS, 6) << '\n';
    const float a = s.grid_angle * s.deg2rad;
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    for (int i = g.NCELLS; i >= 1; --i) {
        const float xw = s.grid_origin_x + g.x(i) * ca - g.y(i) * sa;
        const float yw = s.grid_origin_y + g.x(i) * sa + g.y(i) * ca;
        out << fmt_i(i, 8) << ' ' << fmt_f(xw, 16, 4) << ' ' << fmt_f(yw, 16, 4) << '\n';
        if (!out) stop_on_super_write(xy);
    }
    out << "TRIANGLES 0\n";
    close_super_file(out, xy);
}

void write_super_scalar_header(const Model& model, int object_id, const std::string& name) {
    append_super_header(model, "BEGSCL", object_id, name);
}

void write_super_vector_header(const Model& model, int object_id, const std::string& name) {
    append_super_header(model, "BEGVEC", object_id, name);
}

// The records of one step are laid out in the output's text buffer and written at once.
void append_super_scalar_step(Model& model, const Array1<float>& values, const std::string& name) {
    const std::string dat = super_file_name(model, name, ".dat");
    std::uintmax_t step_start = 0;
    std::ofstream out = open_super_step(dat, step_start);
    std::string& buf = model.output_work.text;
    buf.clear();
    buf += super_step_line(model);
    buf += '\n';
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        const float v = values(i);
        if (std::isfinite(v)) {
            append_fmt_f(buf, v, 12, 6);
        } else {
            buf += kMissing;
        }
        buf += '\n';
    }
    finish_super_step(out, buf, dat, step_start);
}

void append_super_vector_step(Model& model, const Array1<float>& x, const Array1<float>& y,
                              const std::string& name) {
    const std::string dat = super_file_name(model, name, ".dat");
    std::uintmax_t step_start = 0;
    std::ofstream out = open_super_step(dat, step_start);
    std::string& buf = model.output_work.text;
    buf.clear();
    buf += super_step_line(model);
    buf += '\n';
    for (int i = 1; i <= model.grid.NCELLS; ++i) {
        if (std::isfinite(x(i)) && std::isfinite(y(i))) {
            append_fmt_f(buf, x(i), 12, 6);
            append_fmt_f(buf, y(i), 12, 6);
        } else {
            buf += kMissing;
            buf += kMissing;
        }
        buf += '\n';
    }
    finish_super_step(out, buf, dat, step_start);
}

void init_super_datasets(Model& model) {
    for (const SuperDataset& d : kFlowDatasets) create_super_dataset(model, d);
    if (model.settings.calc_sediment)
        for (const SuperDataset& d : kSedimentDatasets) create_super_dataset(model, d);
    if (model.settings.calc_salinity) create_super_dataset(model, kSalinityDataset);
}

void list_super_files(const Model& model, RunFiles& files) {
    auto add = [&](const SuperDataset& d) {
        for (const char* ext : {".sup", ".xy", ".dat"})
            files.push_back({"SUPER file", super_file_name(model, d.name, ext)});
    };
    for (const SuperDataset& d : kFlowDatasets) add(d);
    if (model.settings.calc_sediment)
        for (const SuperDataset& d : kSedimentDatasets) add(d);
    if (model.settings.calc_salinity) add(kSalinityDataset);
}

void append_super_flow_steps(Model& model) {
    const FlowState& f = model.flow;
    append_super_scalar_step(model, f.vis, "eddy");
    append_super_scalar_step(model, f.zs, "elev");
    append_super_vector_step(model, f.u, f.v, "vel");
}

}  // namespace zan
