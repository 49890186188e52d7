// WaveOptions: the twenty options of the options file, and the kinds the model dispatches on.
// The integers keep the file's values (they are echoed and compared with thresholds); the
// switches that select one of several routines are turned into their kinds here.
#pragma once

namespace zan {

struct WaveOptions {
    int iprp = 1;   // propagation: 1 no wind input; 2 or more wind with a chosen corner; -1 fast
    int icur = 0;   // current input: 0 none; 1 one field per case; 2 reopened per case; 3 exhausted
    int ibk = 0;    // breaking output: 0 none; 1 index; 2 flux dissipation; 3 column dissipation
    int irs = 0;    // radiation stress: 1 forcing and radstress; 2 also set-up, run-up, setup.wav
    int kout = 0;   // number of output stations after the options
    int ibnd = 0;   // nested boundary: 0 single-point file; non-zero multi-point or nest.dat
    int iwet = 0;   // 1: depths below 0.01 m become -10 m (land) when the depth file is read
    int ibf = 0;    // bottom friction: 0 none; non-zero friction.dat; 3 or more depth-converted
    int iark = 0;   // forward reflection: 0 none; 1 constant ark; 2 forward.dat field
    int iarkr = 0;  // backward reflection: 0 none; 1 constant arkr; 2 backward.dat field
    float akap = 1.0f;  // diffraction coefficient, at most 4
    float bf = 0.0f;    // bottom friction coefficient, at most 1
    float ark = 0.5f;   // forward reflection coefficient, at most 1
    float arkr = 0.3f;  // backward reflection coefficient, at most 1
    int iwvbk = 0;      // breaking formula selector (see breaking_formula)
    int nonln = 0;      // 1: nonlinear wave-wave transfer in the column assembly
    int igrav = 0;      // 1: the additional source-term variant of the column assembly
    int isolv = 0;      // linear solver of the column system 0..2 (see column_solver)
    int ixmdf = 0;      // read and echoed only
    int iproc = 1;      // read and echoed only
};

// What the breaking file holds (option ibk).
enum class BreakingOutput { none, breaking_index, flux_dissipation, column_dissipation };

inline BreakingOutput breaking_output(int ibk) {
    if (ibk <= 0) return BreakingOutput::none;
    if (ibk == 1) return BreakingOutput::breaking_index;
    if (ibk == 2) return BreakingOutput::flux_dissipation;
    return BreakingOutput::column_dissipation;
}

// Depth-induced breaking sink of the column assembly (option iwvbk): 1 Miche, 2 Battjes-Janssen,
// 3 bore with breaker parameter 0.6, 0 and every other value Goda.
enum class BreakingFormula { goda, miche, battjes_janssen, bore };

inline BreakingFormula breaking_formula(int iwvbk) {
    switch (iwvbk) {
        case 1:
            return BreakingFormula::miche;
        case 2:
            return BreakingFormula::battjes_janssen;
        case 3:
            return BreakingFormula::bore;
        default:
            return BreakingFormula::goda;
    }
}

// Linear solver of the column system (option isolv, reset to 0 when outside 0..2 on reading).
enum class ColumnSolver { line_relaxation, gauss_seidel, checked_gauss_seidel };

inline ColumnSolver column_solver(int isolv) {
    switch (isolv) {
        case 1:
            return ColumnSolver::gauss_seidel;
        case 2:
            return ColumnSolver::checked_gauss_seidel;
        default:
            return ColumnSolver::line_relaxation;
    }
}

}  // namespace zan
