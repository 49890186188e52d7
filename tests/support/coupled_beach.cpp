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

}  // namespace

int CoupledBeach::wave_ni() const {
    return wave_shift != 0.0 ? ni + 1 : ni;
}

int CoupledBeach::wave_nj() const {
    return static_cast<int>(std::ceil(static_cast<float>(nj) * dy / dx));
}

void write_coupled_beach(const CoupledBeach& b) {
    GridFileSpec grid = make_uniform_grid(b.ni, b.nj, b.dx, b.dy, 1.0f, 0.02f);
    for (int j = 1; j <= b.nj; ++j) {
        for (int i = 1; i <= b.ni; ++i) {
            const size_t k = static_cast<size_t>((j - 1) * b.ni + i - 1);
            const float d = b.depth_at(b.dx * (static_cast<float>(i) - 0.5f));
            grid.depths[k] = d;
            grid.manning[k] = b.manning(d);
        }
    }
    ASSERT_GE(write_grid_file("grid.h5", grid), 0);
    CellStringSpec sea;
    sea.path = "Boundaries/Level";
    for (int j = 1; j <= b.nj; ++j) sea.cells.push_back((j - 1) * b.ni + 1);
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
        // A cross-shore string takes its boundary side from its last cell: listed from the
        // east, that is the offshore corner, whose first boundary face among north, east and
        // south is the row's own side.
        CellStringSpec south, north;
        south.path = "Boundaries/South";
        north.path = "Boundaries/North";
        for (int i = b.ni; i >= 1; --i) {
            south.cells.push_back(i);
            north.cells.push_back((b.nj - 1) * b.ni + i);
        }
        params.strings.push_back(south);
        params.strings.push_back(north);
        side_cards +=
            "CROSS-SHORE_CELLSTRING params.h5 \"Boundaries/South\"\n"
            "CROSS-SHORE_CELLSTRING params.h5 \"Boundaries/North\"\n";
    }
    ASSERT_GE(write_parameter_file("params.h5", params), 0);
    std::string placement_cards;
    if (b.turn_deg != 0.0) placement_cards += free_line("GRID_ANGLE ", 360.0 - b.turn_deg) + "\n";
    if (b.origin_x != 0.0 || b.origin_y != 0.0) {
        placement_cards += free_line("GRID_ORIGIN_X ", b.origin_x) + "\n" +
                           free_line("GRID_ORIGIN_Y ", b.origin_y) + "\n";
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

}  // namespace zan::testing
