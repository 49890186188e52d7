// Grouping of the cell lists by working column: a stable sort of the entries that lie inside
// the working grid, by column, or by column and row.
#include "wave/column_lists.h"

#include <algorithm>
#include <vector>

namespace zan {
namespace {

struct IndexedCell {
    int col = 0;
    int row = 0;
    int entry = 0;
};

// cell_of(q) gives the working cell of entry q. Entries keep list order within a column
// (by_row false) or within a cell (by_row true, rows ascending within a column).
template <typename CellOf>
void build_column_index(ColumnIndex& ix, int n, int ni, int nj, bool by_row, CellOf cell_of) {
    std::vector<IndexedCell> cells;
    cells.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int q = 1; q <= n; ++q) {
        const WaveCell c = cell_of(q);
        if (c.i >= 1 && c.i <= ni && c.j >= 1 && c.j <= nj) cells.push_back({c.i, c.j, q});
    }
    std::stable_sort(cells.begin(), cells.end(),
                     [by_row](const IndexedCell& a, const IndexedCell& b) {
                         if (a.col != b.col) return a.col < b.col;
                         return by_row && a.row < b.row;
                     });
    const int count = static_cast<int>(cells.size());
    if (ix.entry.size() < count) ix.entry.resize(count);
    if (ix.row.size() < count) ix.row.resize(count);
    ix.n_cols = ni;
    int p = 0;
    for (int c = 1; c <= ni; ++c) {
        ix.first(c) = p + 1;
        while (p < count && cells[static_cast<size_t>(p)].col == c) {
            ix.entry(p + 1) = cells[static_cast<size_t>(p)].entry;
            ix.row(p + 1) = cells[static_cast<size_t>(p)].row;
            ++p;
        }
    }
    ix.first(ni + 1) = p + 1;
}

}  // namespace

void index_lists_by_column(Model& m) {
    const WaveGrid& g = m.wave_grid;
    const int ni = g.ni_work, nj = g.nj_work, imod = m.wave_case.imod;
    const bool turned = imod == 1 || imod == 3;
    const int ni_in = turned ? nj : ni, nj_in = turned ? ni : nj;
    auto mapped = [&](int i, int j) {
        if (i < 1 || i > ni_in || j < 1 || j > nj_in) return WaveCell{0, 0};
        return working_cell_of(imod, ni_in, nj_in, i, j);
    };
    WaveStructures& st = m.wave_structures;
    build_column_index(st.bw_index, st.n_bw, ni, nj, true,
                       [&](int q) { return mapped(st.bw_i(q), st.bw_j(q)); });
    build_column_index(st.runup_index, st.n_runup, ni, nj, true,
                       [&](int q) { return mapped(st.runup_i(q), st.runup_j(q)); });
    build_column_index(st.mound_index, st.n_mound, ni, nj, false,
                       [&](int q) { return mapped(st.mound_i(q), st.mound_j(q)); });
    WaveReflectionLists& rl = m.wave_reflection;
    const int n_bwd = std::min(rl.n_refl_bwd, rl.refl_cells_bwd.extent2());
    build_column_index(rl.bwd_index, n_bwd, ni, nj, true, [&](int q) {
        return WaveCell{rl.refl_cells_bwd(1, q), rl.refl_cells_bwd(2, q)};
    });
}

}  // namespace zan
