// Storage of the linear solvers, sized once per run from the grid's face pattern.
//
// SparseMatrix is the active-cell system ap(j) phi(j) - sum_k acoef(j,k) phi(nb) in compressed
// sparse-row form (row j: lower neighbours, diagonal, upper neighbours, in increasing number);
// IluFactor is its incomplete LU factor with threshold dropping and column exchanges, in
// modified sparse-row form. Matrix and factor values are double precision; every vector a solver
// works with is single precision. Nothing here is allocated during a solve: the arrays are sized
// by `allocate_sparse_matrix` and the pattern is built once by `build_csr_pattern`.
#pragma once

#include <array>
#include <cstdint>

#include "base/arrays.h"

namespace zan {

// What one linear solve did, for its caller to judge or print.
struct SolverReport {
    int iterations = 0;      // sweeps, BiCGSTAB iterations or GMRES restart cycles done
    float residual = 0;      // final value of the solver's own convergence measure
    bool converged = false;  // the measure reached the solver's tolerance
};

// Thresholds of the incomplete factorisation.
struct IlutSettings {
    int lfil = 8;            // largest number of L entries (and of U entries with the diagonal)
    float droptol = 0.001f;  // multipliers: absolute; U entries: relative to the row mean
    float permtol = 0.5f;    // a column is exchanged when permtol*|a| exceeds the diagonal
    // A zero pivot becomes zero_pivot times the row's mean magnitude (the drop tolerance plus
    // 0.0001, held as the decimal 0.0011 so that the product in double is that of 0.0011).
    double zero_pivot = 0.0011;
};

struct SparseMatrix {
    int nrows = 0;               // NCELLS the pattern was built for
    bool patterned = false;      // build_csr_pattern has filled the pattern of these arrays
    Array1<double> csr_val;      // entry values, rows one after the other
    Array1<int> csr_ja;          // column (cell number) of each entry
    Array1<int> csr_ia;          // (NCELLS+1) first entry of each row
    Array1<int> nlower, nupper;  // (NCELLS) lower / upper entries of each row
    Array2<int> lower_slot;      // (NCELLS, 6) face slot of the k-th lower entry of row j
    Array2<int> upper_slot;      // (NCELLS, 6) face slot of the k-th upper entry of row j
    // The same slots as one flat map: for each off-diagonal entry the zero-based position of its
    // coefficient in acoef's storage (whose first extent was acoef_extent when patterned).
    Array1<int> csr_src;
    int acoef_extent = 0;
};

// One off-diagonal entry of a matrix row as a solve reads it: its value and the zero-based index
// of the vector entry it multiplies. (The factor's off-diagonal entries are single-precision
// values widened to double, so a single holds each one exactly.)
struct MatrixTerm {
    float value = 0;
    int col = 0;
};

struct IluFactor {
    IlutSettings settings;
    Array1<double> ilu_alu;  // 1..n: inverse diagonal of U; n+2..: L then U entries of each row
    Array1<int> ilu_jlu;     // 1..n+1: first position of each row; n+2..: column of each entry
    Array1<int> ilu_ju;      // (n) position of the first U entry of each row
    // iperm(1..n): original column of each factor column; iperm(n+1..2n): factor column of each
    // original column. Kept with the factor so that a preconditioned vector is mapped back.
    Array1<int> iperm;
    bool columns_exchanged = false;
    int nrows = 0;  // rows of the factor last computed
    // Orders of the rows for the two triangular solves, rebuilt with every factor: the rows are
    // taken in blocks of consecutive numbers (the forward solve from the first block up, the
    // backward solve from the last block down) and within a block by level, a row's level being
    // one more than the highest level of the rows of its block that it refers to. Rows of one
    // level are independent, so the solves give the values of the row-by-row loops.
    int level_block = 1;    // rows per block of the level orders
    Array1<int> fwd_order;  // (n) rows of the forward solve with the unit lower factor
    Array1<int> bwd_order;  // (n) per block (positions of the block's rows) its backward order
    // The factor's rows copied in those orders, so that each solve reads one contiguous stream
    // per block: the L entries of the q-th row of fwd_order end before lower_end(q) (zero-based,
    // the rows one after the other), the U entries of the q-th row of bwd_order before
    // upper_end(q), and that row's inverse diagonal is upper_diag(q).
    Array1<MatrixTerm> lower_terms;  // (n lfil)
    Array1<int> lower_end;           // (n)
    Array1<MatrixTerm> upper_terms;  // (n (lfil - 1))
    Array1<int> upper_end;           // (n)
    Array1<double> upper_diag;       // (n)
    // Work arrays of the factorisation and of the preconditioner (contents do not outlive a call).
    Array1<float> row_norm;  // (n) mean magnitude of each row of the matrix
    Array1<float> w;         // (n+1) the row: diagonal and U part from ii, multipliers from 1
    Array1<int> jw;          // (2n) its columns and the back pointers of the columns
    Array1<float> wl;        // (n) the row's L part, by column
    Array1<std::uint64_t> l_pending;  // (n / 64 + 1) bits of the L columns not yet eliminated
    Array1<int> row_level;            // (n) level of each row within its block
    Array1<int> level_count;          // (block + 1) rows per level while a block is ordered
    Array1<float> xperm;              // (n) copy of a preconditioned vector while it is mapped back
};

// Work vectors of the Krylov solvers. Vectors the preconditioner writes and the cell operator
// reads (z, y) cover all NCELLSD cells; their ghost entries are zero and never written.
struct KrylovVectors {
    std::array<Array1<float>, 4> basis;  // (NCELLS) each: GMRES Krylov basis v1..v4
    Array1<float> z;                     // (NCELLSD) preconditioned basis vector
    Array1<float> u;                     // (NCELLS) GMRES update
    Array1<float> r, rhat, p, v, t;      // (NCELLS) BiCGSTAB vectors
    Array1<float> y;                     // (NCELLSD) BiCGSTAB preconditioned vector
};

struct SolverWorkspace {
    bool allocated = false;
    int ncells = 0;       // NCELLS the workspace was sized for
    int ncellsd = 0;      // NCELLSD the workspace was sized for
    bool krylov = false;  // matrix, factor and Krylov vectors exist
    Array1<float> ap;     // (NCELLS) under-relaxed diagonal of the solve in progress
    // Gauss-Seidel and SOR: the cells in sweep order, fixed by the grid. Blocks of consecutive
    // numbers in turn, within a block by level: a cell comes after every lower-numbered neighbour
    // of its block and before every higher-numbered one, so each cell sees the new values of its
    // lower and the old values of its higher neighbours, as in a sweep in number order.
    int level_block = 1;         // cells per block of the level orders (flow/level_order.h)
    Array1<int> sweep_order;     // (NCELLS)
    Array1<float> sweep_change;  // (NCELLS) last sweep's Gauss-Seidel correction, for the report
    // The system in sweep order, copied at the start of every Gauss-Seidel or SOR solve so that
    // each sweep reads one contiguous stream: the q-th cell of sweep_order has the coefficients
    // acoef(i,k) of its face slots in slot order, with the zero-based numbers of the cells across,
    // ending before sweep_end(q) (zero-based), and its su and diagonal.
    Array1<MatrixTerm> sweep_terms;  // (sum of ncface over the cells)
    Array1<int> sweep_end;           // (NCELLS)
    Array1<float> sweep_su;          // (NCELLS)
    Array1<float> sweep_diag;        // (NCELLS)
    SparseMatrix csr;
    IluFactor ilu;
    KrylovVectors kv;
};

}  // namespace zan
