// Times the wave model's set-up and one call of the case writer on a 999 x 999 grid with every
// output on (wave field, setup.wav, dissipation, forcing, 10 stations, 10 nesting points).
// Runs in a fresh directory under the system's temporary directory.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "run/model.h"
#include "wave/wave_outputs.h"
#include "wave/wave_setup.h"

namespace {

using zan::Model;

// Writes the four wave inputs into the current directory. Rows go from j = n down to 1. Depth is
// 20 - 0.02 i + 0.001 j, so at n = 999 the shallowest cell is still about 0.02 m deep.
void write_inputs(int n) {
    std::FILE* f = std::fopen("dep.in", "w");
    std::fprintf(f, "%d %d 10.0\n", n, n);
    for (int j = n; j >= 1; --j) {
        for (int i = 1; i <= n; ++i) std::fprintf(f, "%.3f ", 20.0 - 0.02 * i + 0.001 * j);
        std::fprintf(f, "\n");
    }
    std::fclose(f);
    f = std::fopen("eta.in", "w");
    std::fprintf(f, "levels\n0\n");
    for (int j = n; j >= 1; --j) {
        // Cells where i+j is a multiple of 97 get the text 999 and form diagonal lines; all others
        // get 0.25.
        for (int i = 1; i <= n; ++i) std::fprintf(f, "%s ", (i + j) % 97 == 0 ? "999" : "0.25");
        std::fprintf(f, "\n");
    }
    std::fclose(f);
    f = std::fopen("options.std", "w");
    std::fprintf(f, "1 0 2 2 10 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
    // Ten station cells up to (900, 500), then a count of 10 and ten nesting points up to (600,
    // 950), all inside the 999 × 999 grid.
    for (int s = 1; s <= 10; ++s) std::fprintf(f, "%d %d\n", 90 * s, 50 * s);
    std::fprintf(f, "10\n");
    for (int p = 1; p <= 10; ++p) std::fprintf(f, "%d %d\n", 60 * p, 95 * p);
    std::fclose(f);
    f = std::fopen("spec.in", "w");
    std::fprintf(f, "25 35\n");
    // Frequencies are 0.05 to 0.29, followed by one record line and 25 × 35 = 875 equal spectral
    // values.
    for (int k = 1; k <= 25; ++k) std::fprintf(f, "%.3f ", 0.04 + 0.01 * k);
    std::fprintf(f, "\n1 0 0 0.1 0\n");
    for (int k = 0; k < 25 * 35; ++k) std::fprintf(f, "0.01 ");
    std::fprintf(f, "\n");
    std::fclose(f);
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
    const int n = 999;
    const auto dir = std::filesystem::temp_directory_path() / "zan_wave_io_bench";
    // Leftovers from an earlier run are removed first, so they cannot affect the run or the byte
    // total.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    write_inputs(n);

    auto m = std::make_unique<Model>();
    // The model's console output goes to console.txt; the figures are printed on stderr.
    std::FILE* console = std::freopen("console.txt", "w", stdout);
    auto t0 = std::chrono::steady_clock::now();
    zan::set_up_wave_model(*m, zan::RunMode::wave_only);
    const double setup = seconds_since(t0);

    // A hand-filled case on the input orientation.
    zan::WaveGrid& g = m->wave_grid;
    // The working grid is the input grid unchanged, every column is marked 2-D, and the bins come
    // straight from spec.in.
    g.ni_work = g.ni;
    g.nj_work = g.nj;
    g.col_2d_flag.fill(1);
    m->wave_bins.nf = m->wave_input.nf_in;
    for (int k = 1; k <= m->wave_bins.nf; ++k) m->wave_bins.freq(k) = m->wave_input.freq_in(k);
    m->wave_bins.idir_last = m->wave_input.nd;
    m->wave_case.case_index = 1;
    m->wave_case.hs_input = 1.5f;
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) {
            g.depth_work(i, j) = g.depth_in(i, j);
            m->wave_solver_fields.hs_fwd(i, j) = 1.5f - 0.001f * static_cast<float>(i);
            m->wave_results.wave_period(i, j) = 8.0f + 0.0001f * static_cast<float>(j);
            m->wave_results.wave_dir(i, j) = 0.01f * static_cast<float>(i - j);
            m->wave_results.dissipation(i, j) = -0.001f * static_cast<float>(i % 13);
            m->wave_results.wave_fx(i, j) = 1e-4f * static_cast<float>(j % 7);
            m->wave_results.wave_fy(i, j) = -2e-4f * static_cast<float>(i % 5);
            m->wave_results.wave_setup(i, j) = 0.001f * static_cast<float>(i % 3);
        }
    }
    t0 = std::chrono::steady_clock::now();
    zan::write_wave_outputs(*m);
    const double writer = seconds_since(t0);
    std::fflush(stdout);
    // stdout is reopened on the terminal only if the first redirect succeeded.
    if (console) std::freopen("/dev/tty", "w", stdout);
    std::fprintf(stderr, "wave set-up, %d x %d cells: %.3f s\n", n, n, setup);
    std::fprintf(stderr, "wave writer, every output on: %.3f s\n", writer);
    std::uintmax_t bytes = 0;
    for (const char* f : {"wavfld", "setup.wav", "break", "radstress", "spec.out", "nest.out"})
        bytes += std::filesystem::file_size(f);
    std::fprintf(stderr, "output written: %.1f MB\n", static_cast<double>(bytes) / 1e6);
    // The process leaves the directory before remove_all deletes it.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
    return 0;
}
