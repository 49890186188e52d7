#include "support/coupled_beach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "base/free_format.h"
#include "support/card_run.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan::testing {
namespace {

constexpr int kBins = 35;  // 5 degree bins, bin b travelling at 5 b - 90 degrees

std::string spectrum_file(const CoupledBeach& b) {
    std::ostringstream s;
    s << "3 " << kBins << "\n0.09 0.1 0.11\n";
    const double dtheta = 5.0 * 3.14159265358979 / 180.0;
    const int bin = (b.dir_deg + 90) / 5;
    for (int n = 1; n <= b.records; ++n) {
        // Record n's height: hs, or, with a swell period, hs times a swell rising and falling
        // between 0.2 and 1 over that many records.
        double hs = b.hs;
        if (b.swell_records > 0) {
            hs *= 0.6 - 0.4 * std::cos(2.0 * 3.14159265358979 * (n - 1) / b.swell_records);
        }
        const double density = (hs / 4.0) * (hs / 4.0) / (dtheta * 0.01);
        s << n << " 0.0 0.0 0.1 " << free_real(b.level) << "\n";
        for (int f = 1; f <= 3; ++f) {
            for (int k = 1; k <= kBins; ++k)
                s << (f == 2 && k == bin ? free_real(static_cast<float>(density)) : "0.0") << " ";
            s << "\n";
        }
    }
    return s.str();
}

// A node field file of the wave grid: "header" / 0 / rows top first of `per_node` zeros.
std::string zero_node_file(const std::string& header, int ni, int nj, int per_node) {
    std::ostringstream s;
    s << header << "\n0\n";
    for (int j = nj; j >= 1; --j) {
        for (int i = 1; i <= ni * per_node; ++i) s << "0.0 ";
        s << "\n";
    }
    return s.str();
}

// The flow grid laid over the beach for a sea side: its turn from the beach's frame (degrees,
// anticlockwise), its columns and rows with their sizes, and where beach cell (ib, jb) lies in it.
struct FlowLayout {
    int quarter = 0;  // quarter turns: 0 sea west, 1 north, 2 east, 3 south
    int ni = 0, nj = 0;
    float dx = 0, dy = 0;
    explicit FlowLayout(const CoupledBeach& b) {
        static constexpr int quarter_of_side[5] = {0, 1, 2, 3, 0};
        quarter = b.sea_side >= 1 && b.sea_side <= 4 ? quarter_of_side[b.sea_side] : 0;
        const bool across = quarter % 2 == 1;  // columns run across the beach
        ni = across ? b.nj : b.ni;
        nj = across ? b.ni : b.nj;
        dx = across ? b.dy : b.dx;
        dy = across ? b.dx : b.dy;
    }
    // Grid-file number of beach cell (ib, jb).
    int file_cell(const CoupledBeach& b, int ib, int jb) const {
        int i = ib, j = jb;
        if (quarter == 1) i = jb, j = b.ni + 1 - ib;
        if (quarter == 2) i = b.ni + 1 - ib, j = b.nj + 1 - jb;
        if (quarter == 3) i = b.nj + 1 - jb, j = ib;
        return (j - 1) * ni + i;
    }
    // The grid's origin in the beach's frame: the beach corner that is its south-west one.
    void origin(const CoupledBeach& b, double& x, double& y) const {
        const double length = b.ni * static_cast<double>(b.dx);
        const double width = b.nj * static_cast<double>(b.dy);
        x = quarter == 1 || quarter == 2 ? length : 0.0;
        y = quarter == 2 || quarter == 3 ? width : 0.0;
    }
};

}  // namespace

int CoupledBeach::wave_ni() const {
    return wave_shift != 0.0 ? ni + 1 : ni;
}

int CoupledBeach::wave_nj() const {
    return static_cast<int>(std::ceil(static_cast<float>(nj) * dy / dx));
}

void write_coupled_beach(const CoupledBeach& b) {
    const FlowLayout flow(b);
    GridFileSpec grid = make_uniform_grid(flow.ni, flow.nj, flow.dx, flow.dy, 1.0f, 0.02f);
    for (int jb = 1; jb <= b.nj; ++jb) {
        for (int ib = 1; ib <= b.ni; ++ib) {
            const size_t k = static_cast<size_t>(flow.file_cell(b, ib, jb) - 1);
            const float d = b.depth_at(b.dx * (static_cast<float>(ib) - 0.5f));
            grid.depths[k] = d;
            grid.manning[k] = b.manning(d);
        }
    }
    ASSERT_GE(write_grid_file("grid.h5", grid), 0);
    CellStringSpec sea;
    sea.path = "Boundaries/Level";
    for (int jb = 1; jb <= b.nj; ++jb) sea.cells.push_back(flow.file_cell(b, 1, jb));
    // A rising level is given up to 10 hours, where it is still a sea's level; a constant one
    // for 1000 hours.
    const float end_hours = b.level_rise == 0.0f ? 1000.0f : 10.0f;
    sea.times = {0.0f, end_hours};
    sea.water_level = {b.level, b.level + end_hours * b.level_rise};
    if (b.tide_amplitude != 0.0f) {
        // The tide sampled every quarter of an hour over the run and an hour beyond it.
        sea.times.clear();
        sea.water_level.clear();
        for (int n = 0; 0.25f * static_cast<float>(n) <= b.hours + 1.0f; ++n) {
            const float t = 0.25f * static_cast<float>(n);
            sea.times.push_back(t);
            sea.water_level.push_back(
                b.level + b.tide_amplitude * std::sin(2.0f * 3.14159265f * t / b.tide_hours));
        }
    }
    if (b.level_salinity >= 0.0f) {
        sea.sal_times = {0.0f, 1000.0f};
        sea.salinity = {b.level_salinity, b.level_salinity};
    }
    ParameterFileSpec params;
    if (b.level_string) params.strings = {sea};
    std::string side_cards =
        b.level_string ? "HDRIVER_CELLSTRING params.h5 \"Boundaries/Level\"\n" : "";
    if (b.cross_shore_sides) {
        // The beach's first and last rows, each listed from the shore to the sea.
        CellStringSpec south, north;
        south.path = "Boundaries/South";
        north.path = "Boundaries/North";
        for (int ib = b.ni; ib >= 1; --ib) {
            south.cells.push_back(flow.file_cell(b, ib, 1));
            north.cells.push_back(flow.file_cell(b, ib, b.nj));
        }
        params.strings.push_back(south);
        params.strings.push_back(north);
        side_cards +=
            "CROSS-SHORE_CELLSTRING params.h5 \"Boundaries/South\"\n"
            "CROSS-SHORE_CELLSTRING params.h5 \"Boundaries/North\"\n";
    }
    ASSERT_GE(write_parameter_file("params.h5", params), 0);
    // The flow grid's frame on the map: turned by the beach's turn and its own quarter turns,
    // its origin at the beach corner that is its south-west one.
    std::string placement_cards;
    const double flow_turn = b.turn_deg + 90.0 * flow.quarter;
    if (flow_turn != 0.0) {
        placement_cards += free_line("GRID_ANGLE ", 360.0 - std::fmod(flow_turn, 360.0)) + "\n";
    }
    double corner_x = 0.0, corner_y = 0.0;
    flow.origin(b, corner_x, corner_y);
    const double beach_turn = b.turn_deg * 3.14159265358979 / 180.0;
    const double flow_x =
        b.origin_x + corner_x * std::cos(beach_turn) - corner_y * std::sin(beach_turn);
    const double flow_y =
        b.origin_y + corner_x * std::sin(beach_turn) + corner_y * std::cos(beach_turn);
    if (flow_x != 0.0 || flow_y != 0.0) {
        placement_cards +=
            free_line("GRID_ORIGIN_X ", flow_x) + "\n" + free_line("GRID_ORIGIN_Y ", flow_y) + "\n";
    }
    write_text_file("case.zancards", fixture_file_cards() + side_cards + placement_cards +
                                         free_line("HYDRO_TIMESTEP ", b.dt) + "\n" +
                                         free_line("DURATION_RUN ", b.hours) + "\n" +
                                         free_line("DURATION_RAMP ", b.ramp_hours / 24.0f) + "\n" +
                                         b.extra_cards);

    // The wave grid: square cells of dx, depths at the cell centres, rows top first.
    const int wni = b.wave_ni();
    const int wnj = b.wave_nj();
    const float shift = static_cast<float>(b.wave_shift);
    std::ostringstream dep;
    dep << wni << " " << wnj << " " << free_real(b.dx) << "\n";
    for (int j = wnj; j >= 1; --j) {
        for (int i = 1; i <= wni; ++i)
            dep << free_real(b.depth_at(shift + b.dx * (static_cast<float>(i) - 0.5f))) << " ";
        dep << "\n";
    }
    write_text_file("dep.in", dep.str());
    write_text_file("options.std", b.options + "\n");
    write_text_file("spec.in", spectrum_file(b));
    write_text_file("current.in", zero_node_file(free_line(wni, wnj), wni, wnj, 2));
    write_text_file("eta.in", zero_node_file("cur", wni, wnj, 1));
    // The wave grid's placement in the simulation file's fixed columns 9-23, 24-38 and 39-53.
    const double turn = b.turn_deg * 3.14159265358979 / 180.0;
    char placement[80];
    std::snprintf(placement, sizeof placement, "ZAN     %15.5f%15.5f%15.5f\n",
                  b.origin_x + b.wave_shift * std::cos(turn),
                  b.origin_y + b.wave_shift * std::sin(turn), b.turn_deg);
    write_text_file("beach.sim",
                    placement +
                        std::string("OPTS  options.std\nDEP   dep.in\nCURR  current.in\nETA   "
                                    "eta.in\n") +
                        "SPEC  spec.in\nWAVE  wavfld\nBREAK break\nRADS  radstress\n");
}

std::string run_coupled_beach(Model& m, const CoupledBeach& b,
                              const std::function<void(Model&)>& after_step,
                              const std::function<void(Model&)>& after_start) {
    write_coupled_beach(b);
    m.run.sim_file = "beach.sim";
    m.run.waves_on = true;  // as the command line sets it for a coupled run
    m.run.steer_interval = b.steer_hours * 3600.0f;
    return run_case_cards(m, RunMode::coupled, after_step, after_start);
}

int beach_cell(const Model& m, int i, int j) {
    return m.grid.file_cell_map((j - 1) * m.grid.ncoords_i + i);
}

int beach_frame_cell(const Model& m, const CoupledBeach& b, int ib, int jb) {
    return m.grid.file_cell_map(FlowLayout(b).file_cell(b, ib, jb));
}

void beach_frame_velocity(const CoupledBeach& b, float u, float v, float& cross, float& along) {
    // The beach's axes in the flow grid's frame, turned back by the quarter turns.
    switch (FlowLayout(b).quarter) {
        case 1:
            cross = -v, along = u;
            break;
        case 2:
            cross = -u, along = -v;
            break;
        case 3:
            cross = v, along = -u;
            break;
        default:
            cross = u, along = v;
            break;
    }
}

}  // namespace zan::testing
