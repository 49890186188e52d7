// Coupling geometry, interpolation weights and the transfers between the flow cells and the wave
// nodes, on hand-built flow grids and hand-filled wave records.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "base/console.h"
#include "coupling/coupling_services.h"
#include "coupling/grid_search.h"
#include "run/card_file.h"
#include "run/cell_connectivity.h"
#include "run/telescoping_grid.h"
#include "support/cell_grid_builders.h"
#include "support/temp_dir.h"
#include "wave/field_files.h"
#include "wave/water_level_file.h"
#include "wave/wave_arrays.h"

namespace zan {
namespace {

using testing::build_uniform_grid;

// A flow grid of nx x ny cells of size dxf placed at (ox, oy) with angle flow_angle, and a wave
// grid of wni x wnj cells of size dxw at (x0, y0) with the given azimuth; the latest case with
// imod 0 and every wave result 0.
void build_coupled_model(Model& m, int nx, int ny, float dxf, float ox, float oy, float flow_angle,
                         int wni, int wnj, float dxw, float x0, float y0, float azimuth) {
    set_card_defaults(m);
    build_uniform_grid(m, nx, ny, dxf, dxf);
    m.grid.flow_origin_x = ox;
    m.grid.flow_origin_y = oy;
    m.grid.flow_angle = flow_angle;
    WaveGrid& wg = m.wave_grid;
    wg.ni = wni;
    wg.nj = wnj;
    wg.dx = dxw;
    for (int i = 1; i <= wni; ++i) wg.dx_cells(i) = dxw;
    for (int j = 1; j <= wnj; ++j) wg.dy_cells(j) = dxw;
    wg.x0 = x0;
    wg.y0 = y0;
    wg.azimuth = azimuth;
    m.wave_options.ibk = 2;
    m.wave_options.icur = 1;
    allocate_wave_results(m.wave_results, std::max(wni, wnj) + 1);
}

void couple(Model& m) {
    setup_wave_coupling(m);
    compute_flow_to_wave_weights(m);
    compute_wave_to_flow_weights(m);
}

// The exhaustive scan of the flow-to-wave search: the lowest-numbered active cell whose box holds
// (x, y), else the lowest whose box holds it to within rounding, else 0.
int scan_for_holding_cell(const Model& m, FrameTurn t, float x, float y) {
    const CouplingMaps& cm = m.coupling;
    for (int n = 1; n <= m.grid.NCELLS; ++n) {
        if (cell_box_holds_point(m.grid, cm, n, t, m.settings.eps, x, y)) return n;
    }
    for (int n = 1; n <= m.grid.NCELLS; ++n) {
        const float slack = box_rounding_slack(m.grid, cm, n, x, y);
        if (cell_box_holds_point(m.grid, cm, n, t, m.settings.eps, x, y, slack)) return n;
    }
    return 0;
}

TEST(CouplingGeometry, FlowCentresLandAtTheirWaveFramePositions) {
    struct Case {
        float ox, oy, flow_angle, x0, y0, azimuth;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},             // equal placements: the frames coincide
        {1000, 500, 330, 900, 450, 0},  // GRID_ANGLE 30 (flow_angle 360 - 30)
        {1000, 500, 90, 800, 300, 25},  // a telescoping file's frame under a turned wave grid
    };
    for (const Case& c : cases) {
        Model m;
        build_coupled_model(m, 4, 3, 10, c.ox, c.oy, c.flow_angle, 5, 5, 20, c.x0, c.y0, c.azimuth);
        setup_wave_coupling(m);
        const double d2r = 3.14159265358979 / 180.0;
        for (int n = 1; n <= m.grid.NCELLSD; ++n) {
            const double x = m.grid.x(n), y = m.grid.y(n);
            const double af = c.flow_angle * d2r, aw = c.azimuth * d2r;
            const double X = x * std::cos(af) - y * std::sin(af) + c.ox - c.x0;
            const double Y = x * std::sin(af) + y * std::cos(af) + c.oy - c.y0;
            EXPECT_NEAR(m.coupling.cell_xw(n), X * std::cos(aw) + Y * std::sin(aw), 2e-3) << n;
            EXPECT_NEAR(m.coupling.cell_yw(n), -X * std::sin(aw) + Y * std::cos(aw), 2e-3) << n;
            if (c.flow_angle == 0 && c.azimuth == 0 && c.ox == 0) {
                EXPECT_EQ(m.coupling.cell_xw(n), m.grid.x(n));
                EXPECT_EQ(m.coupling.cell_yw(n), m.grid.y(n));
            }
        }
        EXPECT_FLOAT_EQ(m.coupling.node_x(1, 1), 10.0f);
        EXPECT_FLOAT_EQ(m.coupling.node_x(3, 2), 50.0f);
        EXPECT_FLOAT_EQ(m.coupling.node_y(3, 2), 30.0f);
        EXPECT_EQ(m.wave_cells.wavet_new(1), 1.0f);
        EXPECT_EQ(m.wave_cells.waveh_new(1), 0.0f);
    }
}

TEST(CouplingGeometry, QuarterTurnedLastCaseGivesInputOrientationCounts) {
    for (int imod = 0; imod <= 3; ++imod) {
        Model m;
        build_coupled_model(m, 2, 2, 10, 0, 0, 0, 7, 4, 5, 0, 0, 0);
        m.wave_case.imod = imod;
        if (imod == 1 || imod == 3)
            std::swap(m.wave_grid.ni, m.wave_grid.nj);  // as a case leaves them
        setup_wave_coupling(m);
        EXPECT_EQ(m.coupling.wave_ni, 7) << imod;
        EXPECT_EQ(m.coupling.wave_nj, 4) << imod;
    }
}

TEST(CouplingWeights, NodesTakeTheLowestCellOfABruteForceTurnedBoxTest) {
    // Flow grid at 30 degrees to the wave grid, the wave nodes covering it and more.
    Model m;
    build_coupled_model(m, 12, 9, 25, 300, 100, 30, 60, 50, 10, 0, 0, 0);
    couple(m);
    const CouplingMaps& cm = m.coupling;
    const FrameTurn t = frame_turn(30, 0, m.settings.pi);
    int inside = 0;
    for (int j = 1; j <= cm.wave_nj; ++j) {
        for (int i = 1; i <= cm.wave_ni; ++i) {
            const int expect = scan_for_holding_cell(m, t, cm.node_x(i, j), cm.node_y(i, j));
            ASSERT_EQ(cm.node_cell(i, j), expect) << i << "," << j;
            // A node strictly inside the turned flow domain must be held by some cell.
            const float dx = cm.node_x(i, j) - 300, dy = cm.node_y(i, j) - 100;
            const float a = 30 * 3.14159265f / 180;
            const float xl = dx * std::cos(a) + dy * std::sin(a),
                        yl = -dx * std::sin(a) + dy * std::cos(a);
            if (xl > 0.01f && xl < 299.99f && yl > 0.01f && yl < 224.99f) {
                EXPECT_GT(cm.node_cell(i, j), 0) << i << "," << j;
                ++inside;
                float sum = 0;
                for (int k = 0; k <= m.grid.ncface(expect); ++k)
                    sum += node_slot_weight(cm, i, j, k);
                EXPECT_NEAR(sum, 1.0f, 1e-6f);
            }
        }
    }
    EXPECT_GT(inside, 500);
}

TEST(CouplingWeights, TelescopingGridAtMapCoordinatesCoversEveryNodeAsAtTheOrigin) {
    // A telescoping grid of 10 m cells with a block of 5 m cells, and a wave grid of 10 m cells
    // on it (same origin and angle): the nodes lie on coarse centres and on the corners shared
    // by four fine cells. Turned by 30 degrees, at the origin and at map coordinates.
    std::vector<int> at_origin;
    for (const double ox : {0.0, 500000.0}) {
        Model m;
        set_card_defaults(m);
        testing::build_telescoping_grid(m, 6, 5, 5.0f, {{2, 2}, {3, 2}, {2, 3}, {3, 3}, {4, 3}});
        m.grid.flow_origin_x = static_cast<float>(ox);
        m.grid.flow_origin_y = static_cast<float>(8 * ox);
        m.grid.flow_angle = 30;
        WaveGrid& wg = m.wave_grid;
        wg.ni = 6;
        wg.nj = 5;
        wg.dx = 10;
        for (int i = 1; i <= wg.ni; ++i) wg.dx_cells(i) = 10;
        for (int j = 1; j <= wg.nj; ++j) wg.dy_cells(j) = 10;
        wg.x0 = m.grid.flow_origin_x;
        wg.y0 = m.grid.flow_origin_y;
        wg.azimuth = 30;
        allocate_wave_results(m.wave_results, 8);
        couple(m);
        const CouplingMaps& cm = m.coupling;
        std::vector<int> cells;
        for (int j = 1; j <= cm.wave_nj; ++j) {
            for (int i = 1; i <= cm.wave_ni; ++i) {
                EXPECT_GT(cm.node_cell(i, j), 0) << ox << ": node " << i << "," << j;
                cells.push_back(cm.node_cell(i, j));
            }
        }
        if (ox == 0.0) {
            at_origin = cells;
        } else {
            EXPECT_EQ(cells, at_origin);
        }
    }
}

TEST(CouplingWeights, TelescopingFileAtMapCoordinatesLeavesNoNodeWithoutACell) {
    // The same kind of grid, written to a telescoping grid file with its centres in world
    // coordinates and read back through the reader: 10 m cells with a band of 5 m cells, turned
    // by 30 degrees, at the origin and at (500000, 4000000). A wave grid of 10 m cells on the same
    // frame puts its nodes on coarse centres and on corners shared by four fine cells, where a
    // centre read to a few centimetres opens gaps between the cells.
    std::vector<std::pair<int, int>> refined;
    for (int j = 4; j <= 9; ++j) {
        for (int i = 6; i <= 18; ++i) refined.emplace_back(i, j);
    }
    std::vector<float> xs_at_origin, ys_at_origin;
    for (const float ox : {0.0f, 500000.0f}) {
        const float oy = 8.0f * ox;
        testing::TempDir dir;
        testing::write_text_file("grid.tel", testing::telescoping_grid_file_text(
                                                 24, 12, 5.0f, refined,
                                                 [](float, float) { return 4.0f; }, 30.0f, ox, oy));
        Model m;
        set_card_defaults(m);
        m.settings.telescoping_file = "grid.tel";
        ::testing::internal::CaptureStdout();
        read_telescoping_grid(m);
        build_cell_connectivity(m);
        ::testing::internal::GetCapturedStdout();
        const CellGrid& g = m.grid;
        for (int n = 1; n <= g.NCELLS; ++n) {
            if (ox == 0.0f) {
                xs_at_origin.push_back(g.x(n));
                ys_at_origin.push_back(g.y(n));
            } else {
                // The centres in the grid frame match those at the origin to well under a
                // millimetre (a float centre read at map coordinates is up to 0.07 m off).
                EXPECT_NEAR(g.x(n), xs_at_origin[static_cast<size_t>(n - 1)], 1.0e-3f) << n;
                EXPECT_NEAR(g.y(n), ys_at_origin[static_cast<size_t>(n - 1)], 1.0e-3f) << n;
            }
        }
        WaveGrid& wg = m.wave_grid;
        wg.ni = 24;
        wg.nj = 12;
        wg.dx = 10;
        for (int i = 1; i <= wg.ni; ++i) wg.dx_cells(i) = 10;
        for (int j = 1; j <= wg.nj; ++j) wg.dy_cells(j) = 10;
        wg.x0 = g.flow_origin_x;
        wg.y0 = g.flow_origin_y;
        wg.azimuth = 30;
        allocate_wave_results(m.wave_results, 25);
        ::testing::internal::CaptureStdout();
        couple(m);
        ::testing::internal::GetCapturedStdout();
        int holes = 0;
        for (int j = 1; j <= m.coupling.wave_nj; ++j) {
            for (int i = 1; i <= m.coupling.wave_ni; ++i) holes += m.coupling.node_cell(i, j) == 0;
        }
        EXPECT_EQ(holes, 0) << "grid at " << ox << ", " << oy;
    }
}

TEST(CouplingWeights, IndexAndScanAgreeOnRandomLayouts) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u01(0.0f, 1.0f);
    long long max_box_tests = 0, max_cell_tests = 0;
    for (int layout = 0; layout < 12; ++layout) {
        Model m;
        const float angle = layout % 3 == 0 ? 0.0f : 360.0f * u01(rng);
        const int nx = 5 + layout * 3, ny = 4 + layout * 2;
        build_coupled_model(m, nx, ny, 10 + 10 * u01(rng), 200 * u01(rng), 200 * u01(rng), angle,
                            8 + layout * 4, 6 + layout * 3, 8 + 8 * u01(rng), 0, 0, 20 * u01(rng));
        WaveGrid& wg = m.wave_grid;
        for (int i = 1; i <= wg.ni; ++i) wg.dx_cells(i) = 5 + 10 * u01(rng);  // variable widths
        setup_wave_coupling(m);
        CouplingMaps& cm = m.coupling;
        // Put a few centres exactly on node lines and on nodes.
        for (int n = 1; n <= 6 && n <= m.grid.NCELLSD; ++n) {
            const int i = 1 + static_cast<int>(u01(rng) * (cm.wave_ni - 1));
            const int j = 1 + static_cast<int>(u01(rng) * (cm.wave_nj - 1));
            cm.cell_xw(n) = cm.node_x(i, 1);
            if (n % 2 == 0) cm.cell_yw(n) = cm.node_y(1, j);
        }
        const FrameTurn t = frame_turn(m.grid.flow_angle, wg.azimuth, m.settings.pi);
        CellBuckets b;
        build_cell_buckets(b, m.grid, cm, t);
        for (int j = 1; j <= cm.wave_nj; ++j) {
            for (int i = 1; i <= cm.wave_ni; ++i) {
                long long tests = 0;
                const int got = find_cell_holding_point(b, m.grid, cm, t, m.settings.eps,
                                                        cm.node_x(i, j), cm.node_y(i, j), &tests);
                const int expect = scan_for_holding_cell(m, t, cm.node_x(i, j), cm.node_y(i, j));
                ASSERT_EQ(got, expect) << layout << ": node " << i << "," << j;
                max_box_tests = std::max(max_box_tests, tests);
            }
        }
        std::vector<float> xs, ys;
        for (int i = 1; i <= cm.wave_ni; ++i) xs.push_back(cm.node_x(i, 1));
        for (int j = 1; j <= cm.wave_nj; ++j) ys.push_back(cm.node_y(1, j));
        for (int n = 1; n <= m.grid.NCELLSD; ++n) {
            long long tests = 0;
            const WaveCellMatch got =
                find_wave_cell(m.grid, cm, xs, ys, n, m.settings.eps, t, &tests);
            WaveCellMatch expect;
            bool found = false;
            for (int i = 1; i <= cm.wave_ni - 1 && !found; ++i) {
                for (int j = 1; j <= cm.wave_nj - 1 && !found; ++j) {
                    found = match_wave_cell(m.grid, cm, xs, ys, n, i, j, m.settings.eps, t, expect);
                }
            }
            ASSERT_EQ(got.i, found ? expect.i : 0) << layout << ": cell " << n;
            ASSERT_EQ(got.j, found ? expect.j : 0) << layout << ": cell " << n;
            for (int k = 0; k < 4; ++k) ASSERT_EQ(got.w[k], found ? expect.w[k] : 0.0f);
            max_cell_tests = std::max(max_cell_tests, tests);
        }
    }
    // The work per query does not grow with the grids (up to 52 x 39 nodes here).
    EXPECT_LE(max_box_tests, 40);
    EXPECT_LE(max_cell_tests, 25);
}

// A flow grid inside and around a 10 x 8 wave grid of 10 m cells (nodes at 5..95, 5..75).
struct WaveToFlowCase {
    const char* name;
    float xc, yc;      // flow cell centre in the wave frame
    float expect_sum;  // sum of the four weights
};

TEST(CouplingWeights, WaveValuesFadeOutsideTheWaveGrid) {
    // Cell size 10 m (S = 10): fade over 5 cell sizes beyond the outer node lines.
    const WaveToFlowCase cases[] = {
        {"inside", 42, 33, 1.0f},
        {"on node (1, 1)", 5, 5, 1.0f},
        {"0.05 cell below", 42, 4.5f, 1.0f},
        {"2.5 cells below", 42, -20, -1.0f},  // checked against the fade term below
        {"5 cells below", 42, -45, 0.0f},
        {"2.5 S from the lower-left corner", 5 - 25 / std::sqrt(2.0f), 5 - 25 / std::sqrt(2.0f),
         0.5f},
        {"0.05 cell right of the last column", 95.5f, 33, 1.0f},
        {"below the last node column", 95, 4.5f, 1.0f},
        {"above the last node column", 95, 75.5f, 1.0f},
    };
    for (const WaveToFlowCase& c : cases) {
        Model m;  // cell 2 stays inside the wave grid; cell 1 is moved to the case's centre
        build_coupled_model(m, 2, 1, 10, 0, 0, 0, 10, 8, 10, 0, 0, 0);
        setup_wave_coupling(m);
        m.coupling.cell_xw(1) = c.xc;
        m.coupling.cell_yw(1) = c.yc;
        compute_wave_to_flow_weights(m);
        const CouplingMaps& cm = m.coupling;
        float sum = 0;
        for (int k = 1; k <= 4; ++k) sum += cm.cell_wave_w(1, k);
        EXPECT_GT(cm.cell_wave_ij(1, 1), 0) << c.name;
        if (c.expect_sum < 0) {
            // Edge weights at g = 25 m beyond the edge of a cell of D = 10: T = 1/25.
            const float da = std::sqrt(49.0f + 25.0f * 25.0f), db = std::sqrt(9.0f + 25.0f * 25.0f);
            EXPECT_NEAR(sum, (1 / da + 1 / db) / (1 / da + 1 / db + 1.0f / 25.0f), 1e-5f) << c.name;
        } else {
            EXPECT_NEAR(sum, c.expect_sum, 1e-5f) << c.name;
        }
        // Uniform waves of 1.5 m and 8 s: the height fades with the weights, the period does
        // not.
        m.wave_results.wave_height.fill(1.5f);
        m.wave_results.wave_period.fill(8.0f);
        transfer_waves_to_flow(m);
        EXPECT_NEAR(m.wave_cells.waveh_new(1), 1.5f * sum, 2e-6f) << c.name;
        EXPECT_NEAR(m.wave_cells.wavet_new(1), 8.0f, 1e-5f) << c.name;
    }
}

TEST(CouplingWeights, FadeRunsOverTheCellSizeAlongTheWaveAxisAtAnyTurn) {
    // A flow cell 4 m along the wave grid's y axis and 10 m along its x axis, at 0 degrees
    // (cell_dy 4) and at 90 degrees (cell_dx 4): below the grid, 10 m beyond its bottom node line,
    // both take the fade of D = 4 (T = 1/(20 - 10)); right of it, 10 m beyond the last node
    // column, that of D = 10 (T = 1/(50 - 10)).
    struct Case {
        float xc, yc, da, db, t;  // centre; distances to the two edge nodes; fade term
    };
    const Case cases[] = {{42, -5, std::hypot(3.0f, 10.0f), std::hypot(7.0f, 10.0f), 0.1f},
                          {105, 33, std::hypot(10.0f, 2.0f), std::hypot(10.0f, 8.0f), 0.025f}};
    for (const Case& c : cases) {
        float height[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            Model m;
            const float flow_angle = k == 0 ? 0.0f : 90.0f;
            build_coupled_model(m, 2, 1, 10, 0, 0, flow_angle, 10, 8, 10, 0, 0, 0);
            m.grid.cell_dx(1) = k == 0 ? 10.0f : 4.0f;
            m.grid.cell_dy(1) = k == 0 ? 4.0f : 10.0f;
            m.grid.area(1) = 40.0f;
            setup_wave_coupling(m);
            m.coupling.cell_xw(1) = c.xc;
            m.coupling.cell_yw(1) = c.yc;
            compute_wave_to_flow_weights(m);
            m.wave_results.wave_height.fill(1.0f);
            transfer_waves_to_flow(m);
            height[k] = m.wave_cells.waveh_new(1);
        }
        const float expect = (1 / c.da + 1 / c.db) / (1 / c.da + 1 / c.db + c.t);
        EXPECT_NEAR(height[0], expect, 2e-6f) << c.xc << "," << c.yc;
        EXPECT_NEAR(height[1], expect, 2e-6f) << c.xc << "," << c.yc;
    }
}

TEST(CouplingWeights, NodeOnASharedFaceOutsideBothBoxesByRoundingGoesToTheFirstCell) {
    // Two 10 m cells side by side with their shared face on the node at x = 10; the centres are
    // moved apart by `gap` on each side, so that the node lies outside both boxes by that much.
    struct Case {
        float gap;   // m
        int expect;  // node_cell of the node on the face
    };
    const Case cases[] = {{0.0f, 1}, {2e-6f, 1}, {1e-3f, 0}};
    for (const Case& c : cases) {
        Model m;
        build_coupled_model(m, 2, 1, 10, 0, 0, 0, 1, 1, 20, 0, 0, 0);
        setup_wave_coupling(m);
        ASSERT_EQ(m.coupling.node_x(1, 1), 10.0f);
        m.coupling.cell_xw(1) = 5.0f - c.gap;
        m.coupling.cell_xw(2) = 15.0f + c.gap;
        const FrameTurn t = frame_turn(0, 0, m.settings.pi);
        CellBuckets b;
        build_cell_buckets(b, m.grid, m.coupling, t);
        EXPECT_EQ(find_cell_holding_point(b, m.grid, m.coupling, t, m.settings.eps, 10.0f, 10.0f,
                                          nullptr),
                  c.expect)
            << c.gap << (c.expect == 0 ? ": a real gap stays a gap" : "");
        if (c.expect == 0) continue;
        compute_flow_to_wave_weights(m);
        EXPECT_EQ(m.coupling.node_cell(1, 1), c.expect) << c.gap;
        float sum = 0;
        for (int k = 0; k <= m.grid.ncface(1); ++k) sum += node_slot_weight(m.coupling, 1, 1, k);
        EXPECT_NEAR(sum, 1.0f, 1e-6f) << c.gap;
    }
}

TEST(CouplingTransfer, UniformWaveFieldsArriveUnchangedInsideAndTurnWithTheFrames) {
    for (float dang : {0.0f, 30.0f, 360.0f}) {
        Model m;
        build_coupled_model(m, 6, 5, 10, 40, 20, dang, 12, 10, 10, 0, 0, 0);
        couple(m);
        WaveResults& r = m.wave_results;
        r.wave_height.fill(1.5f);
        r.wave_period.fill(8.0f);
        r.wave_dir.fill(20.0f);
        r.wave_fx.fill(0.01f);
        r.wave_fy.fill(0.0f);
        r.dissipation.fill(-0.2f);
        transfer_waves_to_flow(m);
        const WaveFieldsOnCells& w = m.wave_cells;
        const float a = dang * m.settings.pi / 180;
        for (int n = 1; n <= m.grid.NCELLS; ++n) {
            EXPECT_NEAR(w.waveh_new(n), 1.5f, 1.5e-6f) << n;
            EXPECT_NEAR(w.wavet_new(n), 8.0f, 8e-6f) << n;
            EXPECT_NEAR(w.wavediss_new(n), -0.2f, 2e-6f) << n;
            // 20 - d within 0..360: 20, 350 and 20 again.
            EXPECT_NEAR(w.waveangle_new(n), dang == 30.0f ? 350.0f : 20.0f, 4e-5f) << n;
            // Forcing turned by -d into the flow frame.
            EXPECT_NEAR(w.wavestrx_new(n), 0.01f * std::cos(a), 1e-7f) << n;
            EXPECT_NEAR(w.wavestry_new(n), -0.01f * std::sin(a), 1e-7f) << n;
        }
        // Every stored direction lies in 0..360, also where no wave cell serves the cell.
        m.coupling.cell_wave_ij(1, 1) = 0;
        transfer_waves_to_flow(m);
        for (int n = 1; n <= m.grid.NCELLSD; ++n) {
            EXPECT_GE(w.waveangle_new(n), 0.0f) << n;
            EXPECT_LT(w.waveangle_new(n), 360.0f) << n;
        }
        EXPECT_NEAR(w.waveangle_new(1), dang == 30.0f ? 330.0f : 0.0f, 4e-5f) << "no waves";
    }
}

TEST(CouplingTransfer, DirectionsAcrossTheWrapAverageOnTheShortArc) {
    Model m;
    build_coupled_model(m, 1, 1, 10, 0, 0, 0, 4, 4, 10, 0, 0, 0);
    setup_wave_coupling(m);
    m.coupling.cell_xw(1) = 20;  // half way between node columns 2 and 3 (x 15 and 25)
    m.coupling.cell_yw(1) = 15;  // on node row 2
    compute_wave_to_flow_weights(m);
    WaveResults& r = m.wave_results;
    for (int j = 1; j <= 4; ++j) {
        for (int i = 1; i <= 4; ++i) r.wave_dir(i, j) = i <= 2 ? 179.0f : -179.0f;
    }
    transfer_waves_to_flow(m);
    const float a = m.wave_cells.waveangle_new(1);
    EXPECT_NEAR(std::fabs(a), 180.0f, 0.01f);
}

TEST(CouplingTransfer, TurnedCasesPutEveryValueBackOnItsInputNode) {
    // Input grid 50 x 30 nodes; the working grid of a quarter-turned case is 30 x 50.
    for (int imod = 0; imod <= 3; ++imod) {
        Model m;
        build_coupled_model(m, 1, 1, 1, 0, 0, 0, 50, 30, 10, 0, 0, 0);
        setup_wave_coupling(m);
        m.wave_case.imod = imod;
        // Fill the working grid with the code of the input node each working cell holds.
        const bool quarter = imod == 1 || imod == 3;
        const int niw = quarter ? 30 : 50, njw = quarter ? 50 : 30;
        for (int jw = 1; jw <= njw; ++jw) {
            for (int iw = 1; iw <= niw; ++iw) {
                const WaveCell in = input_cell_of(imod, 50, 30, iw, jw);
                m.wave_results.wave_height(iw, jw) = static_cast<float>(in.i * 1000 + in.j);
            }
        }
        // One flow cell on each of a few nodes.
        for (auto [i, j] : {std::pair{1, 1}, {50, 30}, {17, 4}, {3, 29}}) {
            m.coupling.cell_xw(1) = m.coupling.node_x(i, j);
            m.coupling.cell_yw(1) = m.coupling.node_y(i, j);
            compute_wave_to_flow_weights(m);
            transfer_waves_to_flow(m);
            EXPECT_NEAR(m.wave_cells.waveh_new(1), static_cast<float>(i * 1000 + j), 0.05f)
                << "imod " << imod << " node " << i << "," << j;
        }
    }
}

TEST(CouplingTransfer, BreakingRaisesNeighboursOnlyAboveNineTenths) {
    struct Case {
        float own, neighbour, expect;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.5f}, {0.0f, 0.9f, 0.0f}, {0.5f, 1.0f, 0.5f}, {0.4f, 0.95f, 0.5f}};
    for (const Case& c : cases) {
        Model m;
        build_coupled_model(m, 2, 1, 10, 0, 0, 0, 2, 1, 20, 0, 0, 0);
        setup_wave_coupling(m);
        // Flow cells 1 and 2 of a two-cell strip; weights put cell 1 on node (1,1), cell 2 on
        // (2,1).
        CouplingMaps& cm = m.coupling;
        for (int n = 1; n <= m.grid.NCELLSD; ++n) {
            cm.cell_wave_ij(n, 1) = 1;
            cm.cell_wave_ij(n, 2) = 1;
            for (int k = 1; k <= 4; ++k) cm.cell_wave_w(n, k) = 0;
        }
        // The breaking flags are 1 at both nodes; the weights give the two cells the fractional
        // indicators of the case (exactly 0.5 and 0.9 included).
        cm.cell_wave_w(1, 1) = c.own;
        cm.cell_wave_w(2, 2) = c.neighbour;
        m.wave_results.break_index(1, 1) = 1;
        m.wave_results.break_index(2, 1) = 1;
        transfer_waves_to_flow(m);
        EXPECT_FLOAT_EQ(m.wave_cells.wavebreak_new(1),
                        c.own < 0.5f && c.neighbour > 0.9f ? 0.5f : c.own)
            << c.own << " " << c.neighbour;
    }
}

TEST(CouplingTransfer, FlowFieldsReachTheWaveFilesTurnedAndShifted) {
    testing::TempDir dir;
    Model m;
    // A 3 x 2 wave grid of 10 m under a flow grid of 4 x 3 cells of 10 m turned by 30 degrees,
    // and node (3, 2) left outside the flow domain.
    build_coupled_model(m, 4, 3, 10, -5, -5, 30, 3, 2, 10, 0, 0, 0);
    m.wave_grid.dx_cells(3) = 60;  // node 3 at x = 10 + 35 = 45: outside
    m.wave_names.flow_curr_file = dir.file("current.in");
    m.wave_names.flow_eta_file = dir.file("eta.in");
    couple(m);
    m.flow.u.fill(0.3f);
    m.flow.v.fill(0.1f);
    m.flow.p.fill(9.81f * 0.5f);
    m.steering.tide_mean_now = 0.2f;
    m.steering.tide_mean_next = 0.35f;
    transfer_flow_to_waves(m);
    const CouplingMaps& cm = m.coupling;
    const float a = 30 * m.settings.pi / 180;
    for (int j = 1; j <= 2; ++j) {
        for (int i = 1; i <= 3; ++i) {
            if (cm.node_cell(i, j) > 0) {
                EXPECT_NEAR(cm.node_u(i, j), 0.3f * std::cos(a) - 0.1f * std::sin(a), 1e-6f);
                EXPECT_NEAR(cm.node_v(i, j), 0.3f * std::sin(a) + 0.1f * std::cos(a), 1e-6f);
                EXPECT_NEAR(cm.node_eta(i, j), 0.5f - 0.2f + 0.35f, 1e-6f);
            } else {
                EXPECT_EQ(cm.node_u(i, j), 0.0f);
                EXPECT_EQ(cm.node_eta(i, j), 0.35f);
            }
        }
    }
    EXPECT_EQ(cm.node_cell(3, 2), 0);
    // Four records of the current file: the counts, 0, then row 2 and row 1 with six values.
    std::istringstream cur(testing::read_text_file(dir.file("current.in")));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(cur, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " 3 2");
    EXPECT_EQ(lines[1], " 0");
    for (int r = 2; r <= 3; ++r) {
        std::istringstream row(lines[static_cast<size_t>(r)]);
        std::vector<float> v;
        float x = 0;
        while (row >> x) v.push_back(x);
        ASSERT_EQ(v.size(), 6u);
        const int j = r == 2 ? 2 : 1;
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(v[static_cast<size_t>(2 * i - 2)], cm.node_u(i, j));
            EXPECT_EQ(v[static_cast<size_t>(2 * i - 1)], cm.node_v(i, j));
        }
    }
    std::istringstream eta(testing::read_text_file(dir.file("eta.in")));
    std::getline(eta, line);
    EXPECT_EQ(line, " cur");
}

using CouplingDeathTest = ::testing::Test;

TEST(CouplingDeathTest, UnwritableWaveInputFileStopsNamingIt) {
    testing::TempDir dir;
    Model m;
    build_coupled_model(m, 2, 2, 10, 0, 0, 0, 3, 3, 10, 0, 0, 0);
    m.wave_names.flow_curr_file = dir.file("no_such_dir/current.in");
    m.wave_names.flow_eta_file = dir.file("eta.in");
    couple(m);
    EXPECT_EXIT(transfer_flow_to_waves(m), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(
        testing::read_text_file(kRunLogName)
            .find("COULD NOT CREATE WAVE MODEL INPUT FILE - " + dir.file("no_such_dir/current.in")),
        std::string::npos);
}

TEST(CouplingDeathTest, GridsThatDoNotOverlapStopNamingBothPlacements) {
    testing::TempDir dir;
    Model m;
    build_coupled_model(m, 2, 2, 10, 5000, 5000, 0, 3, 3, 10, 0, 0, 0);
    setup_wave_coupling(m);
    EXPECT_EXIT(compute_flow_to_wave_weights(m), ::testing::ExitedWithCode(1), "");
    const std::string log = testing::read_text_file(kRunLogName);
    EXPECT_NE(log.find("do not overlap: no wave node lies in an active flow cell"),
              std::string::npos);
    EXPECT_NE(log.find("Wave grid: x0 = 0.0, y0 = 0.0, azimuth = 0.0"), std::string::npos);
    EXPECT_NE(log.find("Flow grid: origin = 5000.0, 5000.0, flow_angle = 0.0"), std::string::npos);
}

}  // namespace
}  // namespace zan

namespace zan {
namespace {

TEST(CouplingTransfer, WaveModelReadsBackTheFlowFieldsItIsHanded) {
    testing::TempDir dir;
    Model m;
    build_coupled_model(m, 6, 5, 10, 2, 3, 20, 5, 4, 10, 0, 0, 0);
    m.wave_names.flow_curr_file = dir.file("current.in");
    m.wave_names.flow_eta_file = dir.file("eta.in");
    couple(m);
    for (int n = 1; n <= m.grid.NCELLSD; ++n) {
        m.flow.u(n) = 0.01f * n;
        m.flow.v(n) = -0.02f * n;
        m.flow.p(n) = 9.81f * (0.1f + 0.001f * n);
    }
    m.steering.tide_mean_now = 0.05f;
    m.steering.tide_mean_next = 0.25f;
    transfer_flow_to_waves(m);

    // The wave model's own readers, as a coupled call reads them.
    allocate_wave_arrays(m, 5, 4);
    m.wave_options.icur = 1;
    m.wave_case.imod = 0;
    read_case_current(m, RunMode::coupled);
    EXPECT_TRUE(read_case_water_level(m, RunMode::coupled));
    const CouplingMaps& cm = m.coupling;
    for (int j = 1; j <= 4; ++j) {
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(m.wave_grid.u_work(i, j), cm.node_u(i, j)) << i << "," << j;
            EXPECT_EQ(m.wave_grid.v_work(i, j), cm.node_v(i, j)) << i << "," << j;
            EXPECT_EQ(m.wave_results.wave_setup(i, j), cm.node_eta(i, j)) << i << "," << j;
        }
    }
}

}  // namespace
}  // namespace zan
