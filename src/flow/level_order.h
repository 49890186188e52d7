// Orders of the cells (rows) in which the Gauss-Seidel sweeps and the triangular solves of the
// incomplete factor run. Both recurrences, taken in number order, make each row wait for the
// row just before it; taken by level, the rows of one level are independent and the processor
// overlaps them, while every row still sees exactly the values it sees in number order, so the
// results are the same to the last bit.
//
// Rows are ordered in blocks of consecutive numbers, the blocks in turn, so that a block's rows
// and the vector entries they touch stay close in memory; within a block the rows go by level,
// and within a level by number (in the backward solve by decreasing number). A block spans about
// 16 grid rows (16 times the largest number distance between neighbours, at least 1024 cells),
// so that each level holds about 16 independent rows however wide the grid.
#pragma once

#include "base/arrays.h"

namespace zan {

struct Model;
struct IluFactor;
struct CellGrid;

inline constexpr int kLevelBlockMin = 1024;

// Rows per block for the grid: max(1024, 16 * the largest |nbcell(i,k) - i| between active
// cells), at most NCELLS (and at least 1). Called when the solver workspace is sized.
int level_block_size(const CellGrid& grid);

// Fills model.solver.sweep_order (NCELLS) from nbcell and ncface, in blocks of
// model.solver.level_block cells: within a block a cell's level
// exceeds that of every active neighbour of the block numbered below it and is below that of
// every one numbered above it. Called when the solver workspace is sized.
void order_sweep_cells(Model& model);

// Orders rows b0..b1, one block of factor.level_block rows (level_count holds level_block + 1
// entries), for both triangular solves: fills fwd_order and bwd_order at positions b0..b1 from
// the block's pattern (ilu_jlu, ilu_ju), a row coming after the rows of its block that its L
// entries (forward) or its U entries (backward) refer to, and copies the rows' entries in those
// orders to lower_terms, lower_end, upper_terms, upper_end and upper_diag. The blocks before b0
// must be done; the backward solve takes the blocks from the last one down. Called by
// factor_ilut as each block's last row is factored (its rows are still in cache), or for all
// blocks by order_factor_rows.
void order_factor_block(IluFactor& factor, int b0, int b1);

// Every block of the factor of n rows in turn, after a factorisation that exchanged columns.
void order_factor_rows(IluFactor& factor, int n);

}  // namespace zan
