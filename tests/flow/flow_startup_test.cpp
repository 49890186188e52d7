// Flow start-up: the state at the start time after the common part of the start-up, the cold
// start, and the legacy case mode's first question.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "flow/flow_fixture.h"
#include "flow/flow_startup.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::cell_id;

// Every field that the start-up should reset gets a non-start value here, so each test can see
// that the reset happened. The island's bed at 4 m stands above the 0.25 m level.
void make_model(Model& m) {
    testing::set_run_constants(m);
    testing::build_test_grid(m, 9, 8, {10.0f}, {8.0f}, -1.5f);
    m.grid.zb(cell_id(m, 5, 4)) = 4.0f;  // a dry island in the middle
    testing::set_level(m, 0.25f);
    m.clock.stime = 3600.0f;
    // The u and v relaxations are given different values, so copying u's value into v can be seen.
    m.sys.relax[2] = 0.7f;
    m.sys.relax[3] = 0.3f;
    m.sys.resid = {9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f};
    m.flow.u.fill(1.0f);
    m.flow.v.fill(1.0f);
    m.flow.pp.fill(1.0f);
    m.flow.u_old.fill(2.0f);
    m.flow.v_old.fill(2.0f);
    m.flow.wstressx.fill(1.0e-4f);
    m.flow.wstressy.fill(1.0e-4f);
    m.wave_cells.wavestrx.fill(1.0e-4f);
    m.wave_cells.wavestry.fill(1.0e-4f);
    m.flow.wallfric.fill(5.0f);
    m.flow.wetflag_old.fill(0);
}

// The clock starts at stime. A wet cell's depth is level minus bed, 0.25 - (-1.5) = 1.75 m.
TEST(FlowStartup, StartsFromStillWaterAtTheInitialLevel) {
    testing::TempDir dir;
    Model m;
    make_model(m);
    ::testing::internal::CaptureStdout();
    prepare_flow_state(m);
    ::testing::internal::GetCapturedStdout();
    const FlowState& f = m.flow;
    EXPECT_EQ(m.clock.time, 3600.0f);
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        EXPECT_EQ(f.u(c), 0.0f);
        EXPECT_EQ(f.v(c), 0.0f);
        EXPECT_EQ(f.u_old(c), 0.0f);
        EXPECT_EQ(f.v_old(c), 0.0f);
        EXPECT_EQ(f.pp(c), 0.0f);
    }
    for (int c = 1; c <= m.grid.NCELLSD; ++c) {
        EXPECT_EQ(f.p_old(c), f.p(c));
        EXPECT_EQ(f.h_old(c), f.h(c));
        EXPECT_EQ(f.wetflag_old(c), f.wetflag(c));
        EXPECT_EQ(f.wstressx(c), 0.0f);
        EXPECT_EQ(f.wstressy(c), 0.0f);
        EXPECT_EQ(m.wave_cells.wavestrx(c), 0.0f);
        EXPECT_EQ(m.wave_cells.wavestry(c), 0.0f);
    }
    // The initial level gave the depths and wet flags: the island is dry, the rest wet.
    EXPECT_EQ(f.wetflag(cell_id(m, 5, 4)), 0);
    EXPECT_EQ(f.wetflag(cell_id(m, 1, 1)), 1);
    EXPECT_FLOAT_EQ(f.h(cell_id(m, 1, 1)), 1.75f);
}

// The 5.0 from make_model must become 0.0002 in all six slots, ghost cells included.
TEST(FlowStartup, EveryFaceSlotOfEveryCellStartsWithTheSameWallFriction) {
    testing::TempDir dir;
    Model m;
    make_model(m);
    ::testing::internal::CaptureStdout();
    prepare_flow_state(m);
    ::testing::internal::GetCapturedStdout();
    for (int k = 1; k <= 6; ++k)
        for (int c = 1; c <= m.grid.NCELLSD; ++c) EXPECT_EQ(m.flow.wallfric(c, k), 0.0002f);
}

TEST(FlowStartup, VEquationTakesTheRelaxationOfU) {
    testing::TempDir dir;
    Model m;
    make_model(m);
    ::testing::internal::CaptureStdout();
    prepare_flow_state(m);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.sys.relax[3], 0.7f);
    EXPECT_EQ(m.sys.relax[2], 0.7f);
    // Only residual slots 1 to 5 are checked; slot 0 keeps its 9.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(m.sys.resid[static_cast<size_t>(k)], 0.0f);
}

// The CSR arrays are built only when the chosen solver is BiCGSTAB or GMRES.
TEST(FlowStartup, SparseMatrixOnlyForTheKrylovSolvers) {
    for (MatrixSolver solver : {MatrixSolver::gauss_seidel, MatrixSolver::sor,
                                MatrixSolver::bicgstab, MatrixSolver::gmres}) {
        testing::TempDir dir;
        Model m;
        make_model(m);
        m.sys.nsolv = solver;
        ::testing::internal::CaptureStdout();
        prepare_flow_state(m);
        ::testing::internal::GetCapturedStdout();
        const bool krylov = solver == MatrixSolver::bicgstab || solver == MatrixSolver::gmres;
        EXPECT_EQ(m.solver.csr.csr_ia.size() > 0, krylov) << static_cast<int>(solver);
    }
}

// A cold start keeps h as h_old and p as p_old, stops the velocities and sets the clock back to
// stime (3600 s).
TEST(FlowStartup, ColdStartKeepsTheLevelAndStopsTheWater) {
    Model m;
    make_model(m);
    for (int c = 1; c <= m.grid.NCELLSD; ++c) m.flow.h(c) = 0.5f + static_cast<float>(c);
    cold_start_flow(m);
    for (int c = 1; c <= m.grid.NCELLSD; ++c) {
        EXPECT_EQ(m.flow.h_old(c), 0.5f + static_cast<float>(c));
        EXPECT_EQ(m.flow.p_old(c), m.flow.p(c));
        EXPECT_EQ(m.flow.u(c), 0.0f);
        EXPECT_EQ(m.flow.u_old(c), 0.0f);
    }
    EXPECT_EQ(m.clock.time, 3600.0f);
}

// In legacy mode initialise_flow_model asks for a case name on stdin. Stdin reads from /dev/null,
// so no name arrives and the process exits with code 1. Standard output is flushed and then
// redirected to standard error, because EXPECT_EXIT matches its pattern against standard error, so
// the prompt and the error must both appear there in order.
TEST(FlowStartupDeath, LegacyCaseModeAsksForACaseNameAndStopsWithoutOne) {
    testing::TempDir dir;
    Model m;
    m.run.card_mode = false;
    EXPECT_EXIT(
        {
            if (!std::freopen("/dev/null", "r", stdin)) std::abort();
            std::cout.flush();
            dup2(STDERR_FILENO, STDOUT_FILENO);
            initialise_flow_model(m);
        },
        ::testing::ExitedWithCode(1),
        "Key in case name \\(up to 12 characters\\)\n ERROR: No case name was given");
}

}  // namespace
}  // namespace zan
