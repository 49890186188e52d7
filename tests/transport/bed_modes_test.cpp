// Small bed undulations along a channel under a current and breaking waves, against the linear
// stability of an erodible bed: the load grows with the current's speed, and by continuity the
// same discharge runs faster over a high bed, so a high cell loses sediment and a low one gains;
// with the lag of the load behind its capacity and the down-slope load the bed behaves as under a
// diffusion, every undulation decays, and the shorter the faster. Nothing grows at the grid
// scale: an undulation of two cells decays at least as fast as one of four and one of eight, on
// cells of 20 m and of 10 m. The same channel with the current reversed gives the mirror image
// of the bed change, and water plus bed keep the sediment the boundaries bring.
//
// The channel: 64 x 4 square cells, 1 m deep at its normal depth on a bed slope of 2e-4
// (Manning 0.025, 0.57 m/s), fed at the upstream column and held at its level at the downstream
// one; constant waves of 2 m and 6 s, broken to 0.78 m; morphological factor 10, two hours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "run/model.h"
#include "support/card_run.h"
#include "support/sediment_ledger.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::CellStringSpec;
using testing::GridFileSpec;
using testing::ParameterFileSpec;

constexpr int kNi = 64, kNj = 4;
constexpr double kSlope = 2.0e-4, kDepth = 1.0, kManning = 0.025;
constexpr double kPi = 3.14159265358979;
constexpr float kAmplitude = 0.005f;  // m, of each undulation
const int kModes[] = {2, 4, 8};       // wavelengths in cells
// The columns where the change is measured, clear of both ends by a quarter of the channel: 32
// columns, whole wavelengths of every mode.
constexpr int kFirst = 17, kLast = 48;

// Bed raised by each mode at column i (counted along the current), m.
double undulation(int i) {
    double z = 0;
    for (const int m : kModes) z += kAmplitude * std::cos(2.0 * kPi * i / m);
    return z;
}

struct Channel {
    float dx = 20.0f;
    bool undulating = false;
    bool reversed = false;  // the current runs west (the mirror image)
};

// Column of the grid file holding column i counted along the current.
int grid_column(const Channel& c, int i) {
    return c.reversed ? kNi + 1 - i : i;
}

// Runs the channel; returns the bed change at the end per column along the current and row.
// With a ledger, water plus bed of the run are checked against what the strings brought in.
std::vector<double> run_channel(const Channel& c, bool check_budget = false) {
    testing::TempDir dir;
    GridFileSpec grid =
        testing::make_uniform_grid(kNi, kNj, c.dx, c.dx, 1.0f, static_cast<float>(kManning));
    for (int j = 1; j <= kNj; ++j) {
        for (int i = 1; i <= kNi; ++i) {
            double d = kDepth + kSlope * c.dx * (i - 0.5);
            if (c.undulating && i > 4 && i <= kNi - 4) d -= undulation(i);
            grid.depths[static_cast<size_t>((j - 1) * kNi + grid_column(c, i) - 1)] =
                static_cast<float>(d);
        }
    }
    const double speed = std::pow(kDepth, 2.0 / 3.0) * std::sqrt(kSlope) / kManning;
    const float q = static_cast<float>(speed * kDepth * c.dx);  // per cell of the string
    const float level = static_cast<float>(-kSlope * c.dx * (kNi + 0.5));
    CellStringSpec in, out;
    in.path = "Boundaries/River";
    out.path = "Boundaries/Level";
    for (int j = 1; j <= kNj; ++j) {
        in.cells.push_back((j - 1) * kNi + grid_column(c, 1));
        out.cells.push_back((j - 1) * kNi + grid_column(c, kNi));
    }
    in.times = out.times = {0.0f, 24.0f};
    in.flow = {q, q};
    out.water_level = {level, level};
    ParameterFileSpec params;
    params.strings = {in, out};
    EXPECT_GE(testing::write_grid_file("grid.h5", grid), 0);
    EXPECT_GE(testing::write_parameter_file("params.h5", params), 0);
    testing::write_text_file("case.zancards",
                             testing::fixture_file_cards() +
                                 "QDRIVER_CELLSTRING params.h5 \"Boundaries/River\"\n"
                                 "HDRIVER_CELLSTRING params.h5 \"Boundaries/Level\"\n"
                                 "HYDRO_TIMESTEP 20.0\nDURATION_RUN 2.0\nDURATION_RAMP 0.01\n"
                                 "CALC_SEDIMENT_TRANSPORT ON\nCONSTANT_GRAIN_SIZE 0.2\n"
                                 "CALC_MORPH_DURING_RAMP ON\nMORPH_ACCEL_FACTOR 10\n"
                                 "CONSTANT_WAVE_HEIGHT 2.0\nCONSTANT_WAVE_PERIOD 6.0\n");
    Model m;
    testing::OpenSedimentLedger ledger;
    if (check_budget) {
        testing::run_case_cards(
            m, RunMode::flow_only,
            [&](Model& model) { testing::add_sediment_ledger_step(model, ledger); },
            [&](Model& model) { testing::open_sediment_ledger(model, ledger); });
        testing::expect_every_class_kept(m, ledger, 1e-4);
    } else {
        testing::run_case_cards(m, RunMode::flow_only);
    }
    std::vector<double> change(static_cast<size_t>(kNi * kNj));
    for (int j = 1; j <= kNj; ++j) {
        for (int i = 1; i <= kNi; ++i) {
            const int cell = m.grid.file_cell_map((j - 1) * kNi + grid_column(c, i));
            change[static_cast<size_t>((j - 1) * kNi + i - 1)] = m.sed.bed_change(cell);
        }
    }
    return change;
}

// Amplitude of the bed's undulation of `cells` at the end over its amplitude at the start: the
// start's cosine plus the projection of the change that the undulation made (the undulating run
// less the plain one) on the cosine and the sine of the mode.
double amplitude_ratio(const std::vector<double>& plain, const std::vector<double>& undulating,
                       int cells) {
    double c = 0, s = 0, norm = 0;
    for (int j = 1; j <= kNj; ++j) {
        for (int i = kFirst; i <= kLast; ++i) {
            const size_t k = static_cast<size_t>((j - 1) * kNi + i - 1);
            const double a = 2.0 * kPi * i / cells;
            c += (undulating[k] - plain[k]) * std::cos(a);
            s += (undulating[k] - plain[k]) * std::sin(a);
            norm += std::cos(a) * std::cos(a);
        }
    }
    return std::hypot(kAmplitude + c / norm, cells > 2 ? s / norm : 0.0) / kAmplitude;
}

TEST(BedModes, GridScaleUndulationDecaysFastestOnTwoCellSizesMirroredAndKeepingTheBudget) {
    for (const float dx : {20.0f, 10.0f}) {
        SCOPED_TRACE(dx);
        Channel c;
        c.dx = dx;
        const std::vector<double> plain = run_channel(c);
        c.undulating = true;
        const bool coarse = dx == 20.0f;
        const std::vector<double> undulating = run_channel(c, coarse);
        double ratio[3];
        for (int n = 0; n < 3; ++n) {
            ratio[n] = amplitude_ratio(plain, undulating, kModes[n]);
            ::testing::Test::RecordProperty("ratio_" + std::to_string(kModes[n]) + "_cells_" +
                                                std::to_string(static_cast<int>(dx)) + "m",
                                            std::to_string(ratio[n]));
        }
        EXPECT_LT(ratio[0], 1.0) << "two cells";
        EXPECT_LE(ratio[0], ratio[1]) << "two cells against four";
        EXPECT_LE(ratio[1], ratio[2]) << "four cells against eight";
        EXPECT_LT(ratio[2], 1.0) << "eight cells";
        if (!coarse) continue;
        // The current reversed: the mirror image, within 5 % of the largest change.
        c.reversed = true;
        const std::vector<double> mirrored = run_channel(c, true);
        double largest = 0, worst = 0;
        for (size_t k = 0; k < undulating.size(); ++k) {
            largest = std::max(largest, std::fabs(undulating[k]));
            worst = std::max(worst, std::fabs(undulating[k] - mirrored[k]));
        }
        ASSERT_GT(largest, 0.5 * kAmplitude);
        EXPECT_LT(worst, 0.05 * largest) << "largest change " << largest;
        ::testing::Test::RecordProperty("mirror_difference_of_largest",
                                        std::to_string(worst / largest));
    }
}

}  // namespace
}  // namespace zan
