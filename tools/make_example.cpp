// Writes the XMDF inputs of the example case "inlet": a tidal basin behind a barrier island,
// joined to the sea by an inlet, with a river at its head.
//
//   make_example <output directory>
//
// writes <dir>/inlet_grid.h5 (Cartesian grid of 80 x 50 cells of 50 m: column edges, cell types,
// depths in m below the datum and Manning n) and <dir>/inlet_params.h5 (the tidal water-level
// string along the offshore edge, the river discharge string at the head of the basin and the
// wind curve), the files that examples/inlet.zancards names.
//
// Layout, rows from the south (j = 1) to the north (j = 50):
//   j  1..14  sea, 9.5 m deep offshore shoaling to 3 m
//   j 15      beach, 1 m deep
//   j 16..18  barrier island (inactive), cut by the inlet, columns 37..44, 6 m deep
//   j 19..50  basin: 2.5 m near the inlet rising to tidal flats above the datum at its head, a
//             channel meandering from the inlet to the river mouth, an island (inactive) and a
//             salt marsh in the north-east that stays dry
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/xmdf.h"
#include "kit/xmdf_test_writers.h"

namespace {

constexpr int kNi = 80;
constexpr int kNj = 50;
constexpr float kCell = 50.0f;  // m

int file_cell(int i, int j) {
    return (j - 1) * kNi + i;
}

bool in_inlet(int i) {
    return i >= 37 && i <= 44;
}

bool is_active(int i, int j) {
    if (j >= 16 && j <= 18 && !in_inlet(i)) return false;        // barrier island
    if (i >= 20 && i <= 24 && j >= 28 && j <= 31) return false;  // island in the basin
    return true;
}

// Centre column of the basin channel in row j.
float channel_centre(int j) {
    return 40.5f + 6.0f * std::sin(static_cast<float>(j - 19) / 5.0f);
}

// Depth below the datum, m (negative: land above the datum).
float depth_at(int i, int j) {
    const float fi = static_cast<float>(i);
    if (j <= 14) return 3.0f + 0.5f * static_cast<float>(14 - j);
    if (j == 15) return in_inlet(i) ? 5.0f : 1.0f;
    if (j <= 18) return in_inlet(i) ? 6.0f : -3.0f;
    if (i > 65 && j > 40) return -1.2f;  // salt marsh
    float d = 2.5f - 0.11f * static_cast<float>(j - 19) - 0.02f * std::fabs(fi - 40.5f);
    const float s = (fi - channel_centre(j)) / 2.5f;
    d += 3.0f * std::exp(-s * s);
    return d;
}

float manning_at(int i, int j) {
    const float d = depth_at(i, j);
    if (d < 0.5f) return 0.035f;  // flats and marsh
    if (j >= 19 && std::fabs(static_cast<float>(i) - channel_centre(j)) < 2.0f) return 0.020f;
    return 0.025f;
}

bool check(int status, const std::string& what) {
    if (status < 0)
        std::fprintf(stderr, "make_example: cannot write %s (status %d)\n", what.c_str(), status);
    return status >= 0;
}

bool write_floats(zan::XmdfId f, const std::string& path, const std::vector<float>& v) {
    return check(zan::xmdf_write_float_array(f, path, static_cast<int>(v.size()), v.data()), path);
}

bool write_grid(const std::string& name) {
    std::vector<float> ci, cj, depth, mann;
    std::vector<int> types;
    for (int i = 1; i <= kNi; ++i) ci.push_back(kCell * static_cast<float>(i));
    for (int j = 1; j <= kNj; ++j) cj.push_back(kCell * static_cast<float>(j));
    for (int j = 1; j <= kNj; ++j) {
        for (int i = 1; i <= kNi; ++i) {
            types.push_back(is_active(i, j) ? 1 : 0);
            depth.push_back(depth_at(i, j));
            mann.push_back(manning_at(i, j));
        }
    }
    zan::XmdfId f = zan::xmdf_no_id;
    if (!check(zan::xmdf_create_file(name, true, f), name)) return false;
    const int n = kNi * kNj;
    bool ok = write_floats(f, "Grid/CoordsI", ci) && write_floats(f, "Grid/CoordsJ", cj) &&
              check(zan::xmdf_write_int_array(f, "Grid/PROPERTIES/CellTypes", n, types.data()),
                    "CellTypes") &&
              check(zan::xmdf_write_single_step_scalar_dataset(f, "Grid/Datasets/Depth", 0.0, n,
                                                               depth.data()),
                    "Depth") &&
              check(zan::xmdf_write_single_step_scalar_dataset(f, "Grid/Datasets/ManningN", 0.0, n,
                                                               mann.data()),
                    "ManningN");
    ok = check(zan::xmdf_close_file(f), name) && ok;
    return ok;
}

bool write_params(const std::string& name) {
    zan::XmdfId f = zan::xmdf_no_id;
    if (!check(zan::xmdf_create_file(name, true, f), name)) return false;

    // Tide along the offshore edge: a semi-diurnal tide of 0.8 m amplitude, rising from the
    // mean level at the start, every half hour over 36 hours.
    std::vector<int> tide_cells;
    for (int i = 1; i <= kNi; ++i) tide_cells.push_back(file_cell(i, 1));
    std::vector<float> tide_times, tide_level;
    for (int n = 0; n <= 72; ++n) {
        const float t = 0.5f * static_cast<float>(n);
        tide_times.push_back(t);
        tide_level.push_back(0.8f * std::sin(2.0f * 3.1415927f * t / 12.42f));
    }
    bool ok =
        check(zan::xmdf_write_int_array(f, "Boundaries/Tide/Cells",
                                        static_cast<int>(tide_cells.size()), tide_cells.data()),
              "tide cells") &&
        write_floats(f, "Boundaries/Tide/Times", tide_times) &&
        write_floats(f, "Boundaries/Tide/WaterLevel", tide_level);

    // River at the head of the basin: three cells of the north edge at the channel, 15 m3/s per
    // cell, rising to 25 m3/s after a day.
    std::vector<int> river_cells = {file_cell(39, kNj), file_cell(40, kNj), file_cell(41, kNj)};
    ok = ok && check(zan::xmdf_write_int_array(f, "Boundaries/River/Cells", 3, river_cells.data()),
                     "river cells");
    ok = ok && write_floats(f, "Boundaries/River/Times", {0.0f, 24.0f, 48.0f}) &&
         write_floats(f, "Boundaries/River/Flow", {15.0f, 25.0f, 25.0f});

    // Wind from the south-west veering west and strengthening, every 3 hours.
    std::vector<float> wt, wm, wd;
    for (int n = 0; n <= 16; ++n) {
        const float t = 3.0f * static_cast<float>(n);
        wt.push_back(t);
        wm.push_back(5.0f + 6.0f * std::sin(3.1415927f * std::fmin(t, 24.0f) / 24.0f));
        wd.push_back(220.0f + 2.0f * t);
    }
    ok = ok && write_floats(f, "Wind/Curve/Times", wt) &&
         write_floats(f, "Wind/Curve/Magnitude", wm) && write_floats(f, "Wind/Curve/Direction", wd);
    ok = check(zan::xmdf_close_file(f), name) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example <output directory>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = write_grid(dir + "/inlet_grid.h5") && write_params(dir + "/inlet_params.h5");
    if (!ok) return 1;
    int active = 0;
    for (int j = 1; j <= kNj; ++j)
        for (int i = 1; i <= kNi; ++i) active += is_active(i, j);
    std::printf(" inlet example: %d x %d cells of %.0f m, %d active\n", kNi, kNj, kCell, active);
    return 0;
}
