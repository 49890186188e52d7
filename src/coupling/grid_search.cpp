// Searches of the interpolation weights: the flow cell holding a wave node, and the wave cell
// serving a flow cell. See grid_search.h for the index behind each; both reproduce the first
// match of the exhaustive scans exactly, because every tested predicate is evaluated with the
// same single-precision expressions and the index only leaves out candidates that cannot pass.
#include "coupling/grid_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zan {

FrameTurn frame_turn(float flow_angle, float azimuth, float pi) {
    const float d = flow_angle - azimuth;
    const float a = pi * d / 180.0f;
    return {std::cos(a), std::sin(a)};
}

bool cell_box_holds_point(const CellGrid& g, const CouplingMaps& cm, int n, FrameTurn t, float eps,
                          float x, float y, float slack) {
    // Offset of the centre from the point, turned into the flow cell's own axes.
    const float dxo = cm.cell_xw(n) - x;
    const float dyo = cm.cell_yw(n) - y;
    const float dxf = t.c * dxo + t.s * dyo;
    const float dyf = -t.s * dxo + t.c * dyo;
    return 2.0f * std::fabs(dxf) <= g.cell_dx(n) + eps + slack &&
           2.0f * std::fabs(dyf) <= g.cell_dy(n) + eps + slack;
}

float box_rounding_slack(const CellGrid& g, const CouplingMaps& cm, int n, float x, float y) {
    // The centre, the point and the offset between them each carry half a unit in the last place
    // of their size, the turn another two; eight units of the largest, on the scale of the box's
    // full width, cover them.
    const float scale = std::fabs(cm.cell_xw(n)) + std::fabs(cm.cell_yw(n)) + std::fabs(x) +
                        std::fabs(y) + g.cell_dx(n) + g.cell_dy(n);
    return 8.0f * std::numeric_limits<float>::epsilon() * scale;
}

void cell_extents_along_wave_axes(const CellGrid& g, int n, FrameTurn t, float& ex, float& ey) {
    const float ac = std::fabs(t.c);
    const float as = std::fabs(t.s);
    ex = ac * g.cell_dx(n) + as * g.cell_dy(n);
    ey = as * g.cell_dx(n) + ac * g.cell_dy(n);
}

namespace {

// Half extents of the wave-frame bounding box of cell n's turned box, widened so that rounding in
// the box test never holds a point outside it.
void cell_half_extents(const CellGrid& g, const CouplingMaps& cm, int n, FrameTurn t, float& hx,
                       float& hy) {
    cell_extents_along_wave_axes(g, n, t, hx, hy);
    hx *= 0.5f;
    hy *= 0.5f;
    // Wide enough for the rounding slack of a point anywhere near the box (its position at most
    // the centre's plus the half extents away from the origin).
    const float reach = std::fabs(cm.cell_xw(n)) + std::fabs(cm.cell_yw(n)) + hx + hy;
    const float tol = 1.0e-4f * (hx + hy) + 1.0e-4f +
                      32.0f * std::numeric_limits<float>::epsilon() * (reach + hx + hy);
    hx += tol;
    hy += tol;
}

int bucket_of(float v, float v_min, float size, int nb) {
    const float r = std::floor((v - v_min) / size);
    if (!(r >= 0.0f)) return 0;  // also a NaN position
    if (r >= static_cast<float>(nb - 1)) return nb - 1;
    return static_cast<int>(r);
}

}  // namespace

void build_cell_buckets(CellBuckets& b, const CellGrid& g, const CouplingMaps& cm, FrameTurn t) {
    b = CellBuckets{};
    if (cm.wave_ni < 1 || cm.wave_nj < 1) return;
    const float x_min = cm.node_x(1, 1);
    const float x_max = cm.node_x(cm.wave_ni, 1);
    const float y_min = cm.node_y(1, 1);
    const float y_max = cm.node_y(1, cm.wave_nj);
    const double width = std::max(0.0, static_cast<double>(x_max) - x_min);
    const double height = std::max(0.0, static_cast<double>(y_max) - y_min);

    // Bucket side: the mean bounding-box side of the cells that reach the node extent, but no
    // more buckets than about two per cell, so the index stays linear in the cells and nodes.
    double side_sum = 0.0;
    int n_reach = 0;
    for (int n = 1; n <= g.NCELLS; ++n) {
        float hx = 0, hy = 0;
        cell_half_extents(g, cm, n, t, hx, hy);
        if (cm.cell_xw(n) + hx < x_min || cm.cell_xw(n) - hx > x_max) continue;
        if (cm.cell_yw(n) + hy < y_min || cm.cell_yw(n) - hy > y_max) continue;
        side_sum += hx + hy;
        ++n_reach;
    }
    double size = n_reach > 0 ? side_sum / n_reach : 1.0;
    const double min_size = std::sqrt(width * height / (2.0 * std::max(n_reach, 1) + 1.0));
    size = std::max({size, min_size, 1.0e-3});
    b.x_min = x_min;
    b.y_min = y_min;
    b.size = static_cast<float>(size);
    b.nbx = static_cast<int>(std::min(width / size, 1.0e6)) + 1;
    b.nby = static_cast<int>(std::min(height / size, 1.0e6)) + 1;
    const size_t nbuckets = static_cast<size_t>(b.nbx) * static_cast<size_t>(b.nby);
    b.start.assign(nbuckets + 1, 0);

    // Two passes over the cells in their order: count, then fill, so each bucket lists its cells
    // in ascending order.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> fill_at;
        if (pass == 1) {
            for (size_t k = 1; k <= nbuckets; ++k) b.start[k] += b.start[k - 1];
            b.cells.assign(static_cast<size_t>(b.start[nbuckets]), 0);
            fill_at.assign(b.start.begin(), b.start.end() - 1);
        }
        for (int n = 1; n <= g.NCELLS; ++n) {
            float hx = 0, hy = 0;
            cell_half_extents(g, cm, n, t, hx, hy);
            const float xlo = cm.cell_xw(n) - hx, xhi = cm.cell_xw(n) + hx;
            const float ylo = cm.cell_yw(n) - hy, yhi = cm.cell_yw(n) + hy;
            if (xhi < x_min || xlo > x_max || yhi < y_min || ylo > y_max) continue;
            const int bx0 = bucket_of(xlo, b.x_min, b.size, b.nbx);
            const int bx1 = bucket_of(xhi, b.x_min, b.size, b.nbx);
            const int by0 = bucket_of(ylo, b.y_min, b.size, b.nby);
            const int by1 = bucket_of(yhi, b.y_min, b.size, b.nby);
            for (int by = by0; by <= by1; ++by) {
                for (int bx = bx0; bx <= bx1; ++bx) {
                    const size_t k = static_cast<size_t>(by) * b.nbx + bx;
                    if (pass == 0) {
                        ++b.start[k + 1];
                    } else {
                        b.cells[static_cast<size_t>(fill_at[k]++)] = n;
                    }
                }
            }
        }
    }
}

int find_cell_holding_point(const CellBuckets& b, const CellGrid& g, const CouplingMaps& cm,
                            FrameTurn t, float eps, float x, float y, long long* tests) {
    if (b.nbx < 1 || b.nby < 1) return 0;
    const int bx = bucket_of(x, b.x_min, b.size, b.nbx);
    const int by = bucket_of(y, b.y_min, b.size, b.nby);
    const size_t k = static_cast<size_t>(by) * b.nbx + bx;
    for (int e = b.start[k]; e < b.start[k + 1]; ++e) {
        const int n = b.cells[static_cast<size_t>(e)];
        if (tests) ++*tests;
        if (cell_box_holds_point(g, cm, n, t, eps, x, y)) return n;
    }
    // On a face shared by two cells (to rounding) and outside both boxes: the first cell whose
    // box holds the point to within rounding.
    for (int e = b.start[k]; e < b.start[k + 1]; ++e) {
        const int n = b.cells[static_cast<size_t>(e)];
        if (tests) ++*tests;
        if (cell_box_holds_point(g, cm, n, t, eps, x, y, box_rounding_slack(g, cm, n, x, y))) {
            return n;
        }
    }
    return 0;
}

namespace {

float distance(float ax, float ay, float bx, float by, float eps) {
    const float dx = ax - bx;
    const float dy = ay - by;
    return std::sqrt(dx * dx + eps + dy * dy);
}

// Weights of two edge nodes at da and db with the fade term of a centre g beyond the edge of a
// grid whose cell size there is dsize.
void edge_weights(float da, float db, float g, float dsize, float eps, float& wa, float& wb) {
    const float fade = g <= 0.1f * dsize ? 0.0f : 1.0f / (std::max(5.0f * dsize - g, 0.0f) + eps);
    const float sum = 1.0f / da + 1.0f / db + fade;
    wa = (1.0f / da) / sum;
    wb = (1.0f / db) / sum;
}

// Weight of a corner node at distance d from a centre beyond both outer node lines.
float corner_weight(float d, float s, float eps) {
    if (d <= 0.1f * s) return 1.0f;
    return (1.0f / d) / (1.0f / d + 1.0f / (std::max(5.0f * s - d, 0.0f) + eps));
}

}  // namespace

bool match_wave_cell(const CellGrid& g, const CouplingMaps& cm, const std::vector<float>& node_xs,
                     const std::vector<float>& node_ys, int n, int i, int j, float eps, FrameTurn t,
                     WaveCellMatch& m) {
    const int ni = cm.wave_ni;
    const int nj = cm.wave_nj;
    const float xc = cm.cell_xw(n);
    const float yc = cm.cell_yw(n);
    // Corners P1 (i, j), P2 (i+1, j), P3 (i+1, j+1), P4 (i, j+1).
    const float x1 = node_xs[static_cast<size_t>(i - 1)], x2 = node_xs[static_cast<size_t>(i)];
    const float y1 = node_ys[static_cast<size_t>(j - 1)], y4 = node_ys[static_cast<size_t>(j)];
    const float x3 = x2, x4 = x1, y2 = y1, y3 = y4;
    const float d1 = distance(x1, y1, xc, yc, eps);
    const float d2 = distance(x2, y2, xc, yc, eps);
    const float d3 = distance(x3, y3, xc, yc, eps);
    const float d4 = distance(x4, y4, xc, yc, eps);
    auto set = [&](float w1, float w2, float w3, float w4) {
        m.i = i;
        m.j = j;
        m.w[0] = w1;
        m.w[1] = w2;
        m.w[2] = w3;
        m.w[3] = w4;
        return true;
    };
    // Node hit on the lower-left node.
    if (d1 < 0.0002f) return set(1.0f, 0.0f, 0.0f, 0.0f);
    // Inside, the upper bounds inclusive.
    if (x1 <= xc && xc <= x2 + eps && y1 <= yc && yc <= y4 + eps) {
        const float sum = 1.0f / d1 + 1.0f / d2 + 1.0f / d3 + 1.0f / d4;
        return set((1.0f / d1) / sum, (1.0f / d2) / sum, (1.0f / d3) / sum, (1.0f / d4) / sum);
    }
    // Strips beyond the first and last rows (on the last node column the upper x bound is
    // inclusive, so a centre straight below or above the last node line is served), then beyond
    // the last and first columns. The fade runs over the flow cell's size along the wave axis
    // across the edge, whatever the angle between the grids.
    const bool last_col = i == ni - 1;
    const bool in_x = x1 <= xc && (xc < x2 || (last_col && xc <= x2));
    float wa = 0, wb = 0;
    const bool strip_below = j == 1 && in_x && yc <= y1;
    const bool strip_above =
        j == nj - 1 && x4 <= xc && (xc < x3 || (last_col && xc <= x3)) && yc >= y4;
    const bool strip_right = i == ni - 1 && y2 <= yc && yc < y3 && xc >= x2;
    const bool strip_left = i == 1 && y1 <= yc && yc < y4 && xc <= x1;
    if (strip_below || strip_above || strip_right || strip_left) {
        float size_x = 0, size_y = 0;
        cell_extents_along_wave_axes(g, n, t, size_x, size_y);
        if (strip_below) {
            edge_weights(d1, d2, y1 - yc, size_y, eps, wa, wb);
            return set(wa, wb, 0.0f, 0.0f);
        }
        if (strip_above) {
            edge_weights(d4, d3, yc - y4, size_y, eps, wa, wb);
            return set(0.0f, 0.0f, wb, wa);
        }
        if (strip_right) {
            edge_weights(d2, d3, xc - x2, size_x, eps, wa, wb);
            return set(0.0f, wa, wb, 0.0f);
        }
        edge_weights(d1, d4, x1 - xc, size_x, eps, wa, wb);
        return set(wa, 0.0f, 0.0f, wb);
    }
    // Corners beyond both outer node lines.
    const float s = std::sqrt(g.area(n));
    if (i == 1 && j == nj - 1 && yc > y1 && xc < x1)
        return set(0.0f, 0.0f, 0.0f, corner_weight(d4, s, eps));
    if (i == ni - 1 && j == nj - 1 && yc > y1 && xc > x2) {
        return set(0.0f, 0.0f, corner_weight(d3, s, eps), 0.0f);
    }
    if (i == 1 && j == 1 && yc < y1 && xc < x1)
        return set(corner_weight(d1, s, eps), 0.0f, 0.0f, 0.0f);
    if (i == ni - 1 && j == 1 && yc < y1 && xc > x2) {
        return set(0.0f, corner_weight(d2, s, eps), 0.0f, 0.0f);
    }
    return false;
}

namespace {

// Wave cells along one axis (1..lines.size()-1) that can pass a test for a centre at v: those
// whose two node lines bracket v with a margin wider than the node-hit radius and the rounding of
// the tests (lo..hi), then the first and the last cell (edge strips and corners).
struct CandidateSpan {
    int ncell = 0;
    int lo = 1;
    int hi = 0;
};

CandidateSpan candidate_span(const std::vector<float>& lines, float v) {
    CandidateSpan sp;
    sp.ncell = static_cast<int>(lines.size()) - 1;
    if (sp.ncell < 1) return sp;
    const float tol = 0.001f + 1.0e-5f * std::fabs(v);
    // lo: the first cell whose upper line is at or beyond v - tol (cell c spans lines[c-1] to
    // lines[c]); hi: the last cell whose lower line is at or below v + tol.
    sp.lo =
        static_cast<int>(std::lower_bound(lines.begin() + 1, lines.end(), v - tol) - lines.begin());
    sp.hi =
        static_cast<int>(std::upper_bound(lines.begin(), lines.end() - 1, v + tol) - lines.begin());
    sp.lo = std::max(sp.lo, 1);
    sp.hi = std::min(sp.hi, sp.ncell);
    return sp;
}

// The candidate after c in ascending order: 1, then lo..hi, then ncell; beyond ncell ends.
int next_candidate(int c, const CandidateSpan& sp) {
    int nx = c + 1;
    if (nx < sp.lo) nx = sp.lo;
    if (nx > sp.hi && nx < sp.ncell) nx = sp.ncell;
    if (nx > sp.ncell && c < sp.ncell) nx = sp.ncell;
    return nx;
}

}  // namespace

WaveCellMatch find_wave_cell(const CellGrid& g, const CouplingMaps& cm,
                             const std::vector<float>& node_xs, const std::vector<float>& node_ys,
                             int n, float eps, FrameTurn t, long long* tests) {
    WaveCellMatch m;
    const CandidateSpan si = candidate_span(node_xs, cm.cell_xw(n));
    const CandidateSpan sj = candidate_span(node_ys, cm.cell_yw(n));
    for (int i = 1; i <= si.ncell; i = next_candidate(i, si)) {
        for (int j = 1; j <= sj.ncell; j = next_candidate(j, sj)) {
            if (tests) ++*tests;
            if (match_wave_cell(g, cm, node_xs, node_ys, n, i, j, eps, t, m)) return m;
        }
    }
    return WaveCellMatch{};
}

}  // namespace zan
