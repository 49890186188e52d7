// The two searches behind the interpolation weights, each the first match of an exhaustive scan
// found through an index:
//   - the active flow cell whose box holds a point of the wave frame (lowest cell number first,
//     and when none, the first whose box holds it to within rounding): cells bucketed on a
//     uniform grid by the wave-frame bounding box of their turned box;
//   - the wave cell that serves a flow cell centre (wave cells scanned column by column, i
//     outer and j inner, ten tests each): only wave cells whose node lines lie near the centre,
//     found by bisection, and the edge columns and rows can pass a test, so only those are tried,
//     in scan order.
// Both give exactly the scan's answer; the count of tests made is reported for the benchmark and
// the tests.
#pragma once

#include <vector>

#include "coupling/coupling_maps.h"
#include "run/cell_grid.h"

namespace zan {

// The turn between the frames: d = flow_angle - azimuth (degrees), c = cos d, s = sin d.
struct FrameTurn {
    float c = 1;
    float s = 0;
};
FrameTurn frame_turn(float flow_angle, float azimuth, float pi);

// True when the box of active cell n (cell_dx by cell_dy, laid along the flow grid's axes)
// holds the point (x, y) of the wave frame; `slack` (m) widens the box by slack/2 on each side.
bool cell_box_holds_point(const CellGrid& g, const CouplingMaps& cm, int n, FrameTurn t, float eps,
                          float x, float y, float slack = 0.0f);

// The widening of cell n's box by which a point on a face that the cell shares with another
// still lies in both boxes in spite of rounding: a few units in the last place of the positions
// and sizes that the box test subtracts and turns.
float box_rounding_slack(const CellGrid& g, const CouplingMaps& cm, int n, float x, float y);

// Extents (m) of flow cell n's box along the wave grid's x and y axes: the widths of its
// footprint on them, |c| cell_dx + |s| cell_dy and |s| cell_dx + |c| cell_dy.
void cell_extents_along_wave_axes(const CellGrid& g, int n, FrameTurn t, float& ex, float& ey);

struct CellBuckets {
    float x_min = 0, y_min = 0;  // m, lower-left corner of bucket (0, 0)
    float size = 1;              // m, side of a bucket
    int nbx = 0, nby = 0;        // buckets along x and y
    std::vector<int> start;      // nbx * nby + 1 offsets into cells
    std::vector<int> cells;      // cell numbers of each bucket, ascending
};

// Buckets the active cells 1..NCELLS over the extent of the wave nodes.
void build_cell_buckets(CellBuckets& b, const CellGrid& g, const CouplingMaps& cm, FrameTurn t);

// The lowest-numbered active cell whose box holds (x, y); when no box holds it, the
// lowest-numbered whose box widened by box_rounding_slack does (a point on a shared face that
// rounding leaves just outside both cells); 0 when none. Adds the box tests made to *tests when
// given.
int find_cell_holding_point(const CellBuckets& b, const CellGrid& g, const CouplingMaps& cm,
                            FrameTurn t, float eps, float x, float y, long long* tests);

// The wave cell serving a flow cell and the weights of its four nodes.
struct WaveCellMatch {
    int i = 0;
    int j = 0;
    float w[4] = {0, 0, 0, 0};
};

// The ten tests of wave cell (i, j) for flow cell n, in their order; true and the weights in m
// for the first that holds. node_xs(i) and node_ys(j) are the node lines (0-based vectors). In
// the strips beyond the grid's edges the values fade over five of the flow cell's sizes along
// the wave axis across the edge (cell_extents_along_wave_axes with the frame turn t).
bool match_wave_cell(const CellGrid& g, const CouplingMaps& cm, const std::vector<float>& node_xs,
                     const std::vector<float>& node_ys, int n, int i, int j, float eps, FrameTurn t,
                     WaveCellMatch& m);

// The first wave cell, in scan order, whose tests hold for flow cell n; i = j = 0 when none.
WaveCellMatch find_wave_cell(const CellGrid& g, const CouplingMaps& cm,
                             const std::vector<float>& node_xs, const std::vector<float>& node_ys,
                             int n, float eps, FrameTurn t, long long* tests);

}  // namespace zan
