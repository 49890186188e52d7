// Flow model benchmark: a square basin of n x n cells of 50 m, 5 m deep with a gentle slope,
// forced by a semi-diurnal tide of 0.5 m along its west edge and a 10 m/s wind from the
// south-west, run for a fixed number of steps of 60 s with GMRES and with Gauss-Seidel. The grid
// and parameter files and the card file are written into a fresh directory under /tmp and read
// by the model's own start-up. Prints, per run, the active cells times outer iterations per
// second and the seconds per step (start-up excluded).
//
//   flow_bench                          100 x 100 and 300 x 300 cells, both solvers
//   flow_bench n solver steps           one run: solver GMRES or GAUSS-SEIDEL
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "flow/flow_model.h"
#include "flow/flow_startup.h"
#include "flow/time_loop.h"
#include "kit/xmdf.h"
#include "kit/xmdf_test_writers.h"
#include "run/model.h"

namespace {

constexpr float kCell = 50.0f;  // m

// Any negative status counts as failure and is reported with its name; zero or positive passes. In
// the chains below, the first failure stops the later writes through && short-circuiting.
bool ok(int status, const char* what) {
    if (status < 0) std::fprintf(stderr, "flow_bench: cannot write %s (status %d)\n", what, status);
    return status >= 0;
}

// Writes grid.h5 and params.h5 into the current directory. Cells go row by row with i fastest,
// index (j-1)*n+i. Depth falls from 5 m at the west edge to 3 m at i = n, plus an alongshore
// ripple of ±0.5 m.
bool write_inputs(int n) {
    const int ncells = n * n;
    std::vector<float> ci, cj, depth, mann;
    std::vector<int> types(static_cast<size_t>(ncells), 1);
    for (int i = 1; i <= n; ++i) ci.push_back(kCell * static_cast<float>(i));
    for (int j = 1; j <= n; ++j) cj.push_back(kCell * static_cast<float>(j));
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) {
            depth.push_back(5.0f - 2.0f * static_cast<float>(i) / static_cast<float>(n) +
                            0.5f * std::sin(0.1f * static_cast<float>(j)));
            mann.push_back(0.025f);
        }
    }
    zan::XmdfId f = zan::xmdf_no_id;
    if (!ok(zan::xmdf_create_file("grid.h5", true, f), "grid.h5")) return false;
    bool good = ok(zan::xmdf_write_float_array(f, "Grid/CoordsI", n, ci.data()), "CoordsI") &&
                ok(zan::xmdf_write_float_array(f, "Grid/CoordsJ", n, cj.data()), "CoordsJ") &&
                ok(zan::xmdf_write_int_array(f, "Grid/PROPERTIES/CellTypes", ncells, types.data()),
                   "CellTypes") &&
                ok(zan::xmdf_write_single_step_scalar_dataset(f, "Grid/Datasets/Depth", 0.0, ncells,
                                                              depth.data()),
                   "Depth") &&
                ok(zan::xmdf_write_single_step_scalar_dataset(f, "Grid/Datasets/ManningN", 0.0,
                                                              ncells, mann.data()),
                   "ManningN");
    // The close sits on the left of the && so it runs even after a failed write, and good stays
    // false if either the writes or the close failed.
    good = ok(zan::xmdf_close_file(f), "grid.h5") && good;
    if (!good) return false;

    if (!ok(zan::xmdf_create_file("params.h5", true, f), "params.h5")) return false;
    std::vector<int> cells;
    // The tide cells are cell i = 1 of each row, index (j-1)*n+1, which is the west edge column.
    for (int j = 1; j <= n; ++j) cells.push_back((j - 1) * n + 1);
    std::vector<float> times, level;
    // Tide times are in hours at 0.25 h steps. k = 0..96 gives 0..24 h in 97 samples, which must
    // match the count of 97 in the Tide writes below.
    const double omega = 2.0 * M_PI / 12.42;
    for (int k = 0; k <= 96; ++k) {
        times.push_back(0.25f * static_cast<float>(k));
        level.push_back(static_cast<float>(0.5 * std::sin(omega * 0.25 * k)));
    }
    // Wind stays at 10 m/s from 225 degrees from 0 to 48 h, so any run shorter than that sees a
    // constant wind.
    const float wtimes[] = {0.0f, 48.0f};
    const float speed[] = {10.0f, 10.0f};
    const float dir[] = {225.0f, 225.0f};
    good = ok(zan::xmdf_write_int_array(f, "Tide/Cells", n, cells.data()), "Tide/Cells") &&
           ok(zan::xmdf_write_float_array(f, "Tide/Times", 97, times.data()), "Tide/Times") &&
           ok(zan::xmdf_write_float_array(f, "Tide/WaterLevel", 97, level.data()),
              "Tide/WaterLevel") &&
           ok(zan::xmdf_write_float_array(f, "Wind/Times", 2, wtimes), "Wind/Times") &&
           ok(zan::xmdf_write_float_array(f, "Wind/Magnitude", 2, speed), "Wind/Magnitude") &&
           ok(zan::xmdf_write_float_array(f, "Wind/Direction", 2, dir), "Wind/Direction");
    good = ok(zan::xmdf_close_file(f), "params.h5") && good;
    return good;
}

struct Result {
    int ncells = 0;
    int steps = 0;
    long outer = 0;
    double seconds = 0;
};

Result run_one(const std::string& solver, int steps) {
    // The run ends half a step past steps × 60 s, so the step count does not hinge on float
    // equality at the end time. For example, 30 steps gives 30.5 min, about 0.508 h.
    const float hours = (static_cast<float>(steps) + 0.5f) * 60.0f / 3600.0f;
    std::ofstream cards("bench.zancards");
    cards << "GRID_FILE grid.h5\nPARAMS_FILE params.h5\n"
             "BATHYMETRY_DATASET grid.h5 \"Grid/Datasets/Depth\"\n"
             "GRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
             "MANNINGS_N_DATASET grid.h5 \"Grid/Datasets/ManningN\"\n"
             "STARTING_JDATE 24001\nHYDRO_TIMESTEP 60.0\nDURATION_RAMP 0.0\n"
             "AVERAGE_LATITUDE 40.0\n"
          << "DURATION_RUN " << hours << "\nMATRIX_SOLVER " << solver << "\n"
          << "HDRIVER_CELLSTRING params.h5 \"Tide\"\n"
             "WIND_INPUT_CURVE params.h5 \"Wind\"\n";
    // The card file must be closed, and so flushed, before initialise_flow_model reads it by the
    // name set below.
    cards.close();

    auto m = std::make_unique<zan::Model>();
    m->run.run_mode = zan::RunMode::flow_only;
    m->run.card_mode = true;
    m->run.card_file = "bench.zancards";
    zan::initialise_flow_model(*m);
    zan::begin_time_loop(m->clock);
    Result r;
    r.ncells = m->grid.NCELLS;
    // Timing starts only after initialisation and begin_time_loop, so start-up is not in the
    // figures.
    const auto t0 = std::chrono::steady_clock::now();
    while (zan::time_loop_continues(m->clock)) {
        zan::run_time_step(*m);
        // Adds clock.iter minus one after each step, summed as a long over the whole run.
        r.outer += m->clock.iter - 1;
        ++r.steps;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    struct Run {
        int n;
        std::string solver;
        int steps;
    };
    std::vector<Run> runs;
    // Four arguments give one run. n must be at least 2, steps at least 1, and the solver name
    // must match one of the two exactly.
    if (argc == 4) {
        runs.push_back({std::atoi(argv[1]), argv[2], std::atoi(argv[3])});
        const std::string& solver = runs.back().solver;
        if (runs.back().n < 2 || runs.back().steps < 1 ||
            (solver != "GMRES" && solver != "GAUSS-SEIDEL")) {
            std::fprintf(stderr, "usage: flow_bench [n (>= 2) GMRES|GAUSS-SEIDEL steps (>= 1)]\n");
            return 1;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: flow_bench [n (>= 2) GMRES|GAUSS-SEIDEL steps (>= 1)]\n");
        return 1;
    } else {
        // Runs with equal n sit next to each other, so the input files are written only twice.
        runs = {{100, "GMRES", 30},
                {100, "GAUSS-SEIDEL", 30},
                {300, "GMRES", 10},
                {300, "GAUSS-SEIDEL", 10}};
    }
    // mkdtemp rewrites the XXXXXX in place, so this must be a writable array. The returned dir
    // points into it.
    char dir_template[] = "/tmp/zan_flow_bench_XXXXXX";
    const char* dir = mkdtemp(dir_template);
    if (dir == nullptr || chdir(dir) != 0) {
        std::fprintf(stderr, "flow_bench: cannot make a working directory\n");
        return 1;
    }
    // Zero means nothing has been written yet. The inputs are rewritten only when n changes from
    // the last run.
    int written_n = 0;
    for (const Run& run : runs) {
        if (run.n != written_n) {
            if (!write_inputs(run.n)) return 1;
            written_n = run.n;
        }
        // Flushing before the redirect keeps buffered output from being lost. The real stdout is
        // kept in saved and put back with dup2 after the model's output is flushed into /dev/null.
        std::fflush(stdout);
        // The model's console lines are not part of the figures.
        const int saved = dup(STDOUT_FILENO);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
        const Result r = run_one(run.solver, run.steps);
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        char line[256];
        std::snprintf(line, sizeof line,
                      "%4d x %-4d %-13s cells %6d  steps %3d  outer its %4ld  "
                      "cells*its/s %10.4g  s/step %8.4f",
                      run.n, run.n, run.solver.c_str(), r.ncells, r.steps, r.outer,
                      static_cast<double>(r.ncells) * static_cast<double>(r.outer) / r.seconds,
                      r.seconds / r.steps);
        // Figures go to standard error, which the redirect of stdout never touches.
        std::fprintf(stderr, "%s\n", line);
    }
    // The process leaves the scratch directory before deleting it.
    std::filesystem::current_path("/tmp");
    std::filesystem::remove_all(dir);
    return 0;
}
