// Writes the XMDF inputs of an example case: its flow grid and its parameter file.
//
//   make_example <output directory> [inlet | coupled_beach]
//
// inlet (the default): <dir>/inlet_grid.h5 (Cartesian grid of 80 x 50 cells of 50 m: column
// edges, cell types, depths in m below the datum and Manning n) and <dir>/inlet_params.h5 (the
// tidal water-level string along the offshore edge, the river discharge string at the head of
// the basin and the wind curve), the files that examples/inlet.zancards names. A tidal basin
// behind a barrier island, joined to the sea by an inlet, with a river at its head; rows from the
// south (j = 1) to the north (j = 50):
//   j  1..14  sea, 9.5 m deep offshore shoaling to 3 m
//   j 15      beach, 1 m deep
//   j 16..18  barrier island (inactive), cut by the inlet, columns 37..44, 6 m deep
//   j 19..50  basin: 2.5 m near the inlet rising to tidal flats above the datum at its head, a
//             channel meandering from the inlet and running straight north over the last rows
//             into the river mouth (columns 39..41 of row 50), an island (inactive) and a salt
//             marsh in the north-east that stays dry
//
// coupled_beach: <dir>/beach_grid.h5 and <dir>/beach_params.h5, the flow inputs of the coupled
// example examples/coupled_beach/ (beach.zancards): a straight plane beach, 72 columns of 5 m
// from the offshore edge in the west to the land in the east and 20 rows of 10 m alongshore,
// every cell active; the still-water depth at cross-shore distance x (m) is 6 - x/50 m (1 in 50,
// the shoreline at x = 300 m, 1.2 m above the datum at the east edge), the profile of the wave
// depth file dep.in; Manning n 0.025. The parameter file holds the water-level string along the
// offshore column (the datum, constant) and the cross-shore strings of the south and north rows.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/xmdf.h"
#include "kit/xmdf_test_writers.h"

namespace {

bool check(int status, const std::string& what) {
    if (status < 0)
        std::fprintf(stderr, "make_example: cannot write %s (status %d)\n", what.c_str(), status);
    return status >= 0;
}

bool write_floats(zan::XmdfId f, const std::string& path, const std::vector<float>& v) {
    return check(zan::xmdf_write_float_array(f, path, static_cast<int>(v.size()), v.data()), path);
}

// A Cartesian grid of ni x nj cells of di x dj m; the cell values in grid-file order,
// k = (j - 1) * ni + i, rows from the south, columns from the west.
struct ExampleGrid {
    int ni = 0;
    int nj = 0;
    float di = 0.0f;             // m, column width
    float dj = 0.0f;             // m, row height
    std::vector<int> types;      // 1 active, 0 inactive
    std::vector<float> depth;    // m below the datum (negative: land above it)
    std::vector<float> manning;  // Manning n
};

// The grid file: column and row edges, cell types, the depth and Manning datasets.
bool write_grid(const std::string& name, const ExampleGrid& g) {
    std::vector<float> ci, cj;
    for (int i = 1; i <= g.ni; ++i) ci.push_back(g.di * static_cast<float>(i));
    for (int j = 1; j <= g.nj; ++j) cj.push_back(g.dj * static_cast<float>(j));
    zan::XmdfId f = zan::xmdf_no_id;
    if (!check(zan::xmdf_create_file(name, true, f), name)) return false;
    const int n = g.ni * g.nj;
    bool ok = write_floats(f, "Grid/CoordsI", ci) && write_floats(f, "Grid/CoordsJ", cj) &&
              check(zan::xmdf_write_int_array(f, "Grid/PROPERTIES/CellTypes", n, g.types.data()),
                    "CellTypes") &&
              check(zan::xmdf_write_single_step_scalar_dataset(f, "Grid/Datasets/Depth", 0.0, n,
                                                               g.depth.data()),
                    "Depth") &&
              check(zan::xmdf_write_single_step_scalar_dataset(f, "Grid/Datasets/ManningN", 0.0, n,
                                                               g.manning.data()),
                    "ManningN");
    ok = check(zan::xmdf_close_file(f), name) && ok;
    return ok;
}

// A water-level string of the parameter file: its cells, times (hours) and levels (m).
bool write_level_string(zan::XmdfId f, const std::string& path, const std::vector<int>& cells,
                        const std::vector<float>& times, const std::vector<float>& level) {
    return check(zan::xmdf_write_int_array(f, path + "/Cells", static_cast<int>(cells.size()),
                                           cells.data()),
                 path + "/Cells") &&
           write_floats(f, path + "/Times", times) && write_floats(f, path + "/WaterLevel", level);
}

int active_cells(const ExampleGrid& g) {
    int n = 0;
    for (int t : g.types) n += t > 0;
    return n;
}

namespace inlet {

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

// Fraction 0..1 of the way from a to b that x has gone, held at the ends.
float ramp_between(float x, float a, float b) {
    return std::fmin(1.0f, std::fmax(0.0f, (x - a) / (b - a)));
}

// Centre column of the basin channel in row j: it meanders from the inlet, and from row 38 its
// swing dies out so that from row 46 it runs straight north into the river mouth, centred on the
// river cells 39..41. A channel that met the edge as a diagonal staircase two or three cells wide
// would be dried around low water as a strip too narrow to hold flow, and the river would not
// reach the basin.
float channel_centre(int j) {
    const float meander = 0.5f + 6.0f * std::sin(static_cast<float>(j - 19) / 5.0f);
    return 40.0f + meander * (1.0f - ramp_between(static_cast<float>(j), 38.0f, 46.0f));
}

// Width scale of the channel's cross-section in row j (cells): 2.5, widening from row 40 to 3.5
// from row 46, so that the channel over the tidal flats of the head stays five cells wide at low
// water.
float channel_width(int j) {
    return 2.5f + ramp_between(static_cast<float>(j), 40.0f, 46.0f);
}

// Depth below the datum, m (negative: land above the datum).
float depth_at(int i, int j) {
    const float fi = static_cast<float>(i);
    if (j <= 14) return 3.0f + 0.5f * static_cast<float>(14 - j);
    if (j == 15) return in_inlet(i) ? 5.0f : 1.0f;
    if (j <= 18) return in_inlet(i) ? 6.0f : -3.0f;
    if (i > 65 && j > 40) return -1.2f;  // salt marsh
    float d = 2.5f - 0.11f * static_cast<float>(j - 19) - 0.02f * std::fabs(fi - 40.5f);
    const float s = (fi - channel_centre(j)) / channel_width(j);
    d += 3.0f * std::exp(-s * s);
    return d;
}

float manning_at(int i, int j) {
    const float d = depth_at(i, j);
    if (d < 0.5f) return 0.035f;  // flats and marsh
    if (j >= 19 && std::fabs(static_cast<float>(i) - channel_centre(j)) < 2.0f) return 0.020f;
    return 0.025f;
}

ExampleGrid grid() {
    ExampleGrid g{kNi, kNj, kCell, kCell, {}, {}, {}};
    for (int j = 1; j <= kNj; ++j) {
        for (int i = 1; i <= kNi; ++i) {
            g.types.push_back(is_active(i, j) ? 1 : 0);
            g.depth.push_back(depth_at(i, j));
            g.manning.push_back(manning_at(i, j));
        }
    }
    return g;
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
    bool ok = write_level_string(f, "Boundaries/Tide", tide_cells, tide_times, tide_level);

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

bool write_case(const std::string& dir) {
    const ExampleGrid g = grid();
    if (!write_grid(dir + "/inlet_grid.h5", g) || !write_params(dir + "/inlet_params.h5"))
        return false;
    std::printf(" inlet example: %d x %d cells of %.0f m, %d active\n", kNi, kNj, kCell,
                active_cells(g));
    return true;
}

}  // namespace inlet

namespace coupled_beach {

constexpr int kNi = 72;          // columns, west (offshore) to east (land)
constexpr int kNj = 20;          // rows alongshore, south to north
constexpr float kDx = 5.0f;      // m, column width
constexpr float kDy = 10.0f;     // m, row height
constexpr float kDepth0 = 6.0f;  // m below the datum at the offshore edge, x = 0
constexpr float kSlope = 0.02f;  // 1 in 50, rising onshore

// Still-water depth (m) of column i, at its centre; the same profile as dep.in.
float depth_at(int i) {
    return kDepth0 - kSlope * kDx * (static_cast<float>(i) - 0.5f);
}

bool write_case(const std::string& dir) {
    ExampleGrid g{kNi, kNj, kDx, kDy, {}, {}, {}};
    for (int j = 1; j <= kNj; ++j) {
        for (int i = 1; i <= kNi; ++i) {
            g.types.push_back(1);
            g.depth.push_back(depth_at(i));
            g.manning.push_back(0.025f);
        }
    }
    if (!write_grid(dir + "/beach_grid.h5", g)) return false;

    // The sea along the offshore column: a constant level at the datum.
    const std::string name = dir + "/beach_params.h5";
    zan::XmdfId f = zan::xmdf_no_id;
    if (!check(zan::xmdf_create_file(name, true, f), name)) return false;
    std::vector<int> sea_cells;
    for (int j = 1; j <= kNj; ++j) sea_cells.push_back((j - 1) * kNi + 1);
    bool ok = write_level_string(f, "Boundaries/Sea", sea_cells, {0.0f, 48.0f}, {0.0f, 0.0f});
    // The south and north rows: cross-shore strings. A string's boundary side is the first of
    // north, east, south on which its last cell has a boundary face: listed from the east, the
    // last cell is the offshore corner (a cell of the sea string), which gives the row's own
    // side, where the land corner would give east.
    std::vector<int> south, north;
    for (int i = kNi; i >= 1; --i) {
        south.push_back(i);
        north.push_back((kNj - 1) * kNi + i);
    }
    ok = ok && check(zan::xmdf_write_int_array(f, "Boundaries/South/Cells", kNi, south.data()),
                     "south cells");
    ok = ok && check(zan::xmdf_write_int_array(f, "Boundaries/North/Cells", kNi, north.data()),
                     "north cells");
    ok = check(zan::xmdf_close_file(f), name) && ok;
    if (!ok) return false;
    std::printf(" coupled_beach example: %d x %d cells of %.0f x %.0f m, %d active\n", kNi, kNj,
                kDx, kDy, active_cells(g));
    return true;
}

}  // namespace coupled_beach

}  // namespace

int main(int argc, char** argv) {
    const std::string which = argc == 3 ? argv[2] : "inlet";
    if ((argc != 2 && argc != 3) || (which != "inlet" && which != "coupled_beach")) {
        std::fprintf(stderr, "usage: make_example <output directory> [inlet | coupled_beach]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = which == "inlet" ? inlet::write_case(dir) : coupled_beach::write_case(dir);
    return ok ? 0 : 1;
}
