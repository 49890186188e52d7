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

// Fills fwd_order and bwd_order of the factor of n rows from its pattern (ilu_jlu, ilu_ju), in
// blocks of factor.level_block rows (level_count holds level_block + 1 entries): a
// row comes after the rows of its block that its L entries (forward) or its U entries (backward)
// refer to. Called by factor_ilut after the last row.
void order_factor_rows(IluFactor& factor, int n);

}  // namespace zan
