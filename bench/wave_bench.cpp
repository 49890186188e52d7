// Times one wave record on a plane beach: 201 x 101 cells of 5 m, 12 m deep offshore and rising
// 1 in 77 to 1 m above the datum, a 1.2 m, 10 s swell 15 degrees off the beach normal in 30
// frequencies and 36 direction bins, no wind, radiation stress and forcing (irs 1) and flux
// dissipation (ibk 2). The inputs are written into a scratch directory (the first argument, or
// "wave_bench_run"), where the run's output files also go. Prints the seconds of the set-up, the
// case preparation, the march (with forcing and dissipation) and the writer; bin-updates per
// second of the march (solved columns x wet rows x working frequencies x solved bins); the peak
// resident memory; the heap allocations made during the march (a counting operator new).
//
//   wave_bench [dir] [records]
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "run/model.h"
#include "wave/case_loop.h"
#include "wave/wave_outputs.h"
#include "wave/wave_setup.h"

namespace {

long long g_allocations = 0;

}  // namespace

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kNi = 201, kNj = 101, kNf = 30, kNd = 36;
constexpr float kDx = 5.0f;

float beach_depth(int i) {
    return 12.0f - 13.0f * static_cast<float>(i - 1) / static_cast<float>(kNi - 1);
}

void write_inputs(int records) {
    std::FILE* f = std::fopen("options.std", "w");
    std::fprintf(f, "1 0 2 1 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
    std::fclose(f);
    f = std::fopen("dep.in", "w");
    std::fprintf(f, "%d %d %.1f\n", kNi, kNj, kDx);
    for (int j = kNj; j >= 1; --j) {
        for (int i = 1; i <= kNi; ++i) std::fprintf(f, "%.3f ", beach_depth(i));
        std::fprintf(f, "\n");
    }
    std::fclose(f);
    f = std::fopen("spec.in", "w");
    std::fprintf(f, "%d %d\n", kNf, kNd);
    for (int k = 1; k <= kNf; ++k) std::fprintf(f, "%.4f ", 0.04f + 0.01f * (k - 1));
    std::fprintf(f, "\n");
    const double pi = 3.14159265358979, dth = pi / (kNd + 1), fp = 0.1, hs = 1.2;
    double sum = 0;
    static double s[kNf + 1][kNd + 1];
    for (int k = 1; k <= kNf; ++k) {
        const double fr = 0.04 + 0.01 * (k - 1);
        const double sig = fr <= fp ? 0.07 : 0.09;
        const double e =
            std::pow(fr, -5) * std::exp(-1.25 * std::pow(fp / fr, 4)) *
            std::pow(3.3, std::exp(-(fr - fp) * (fr - fp) / (2 * sig * sig * fp * fp)));
        for (int b = 1; b <= kNd; ++b) {
            const double c = std::cos(b * dth - pi / 2 - 15 * pi / 180);
            s[k][b] = c > 0 ? e * std::pow(c, 20) : 0.0;
            sum += s[k][b] * 0.01 * dth;
        }
    }
    const double scale = (hs / 4) * (hs / 4) / sum;
    for (int r = 1; r <= records; ++r) {
        std::fprintf(f, "%d 0.0 0.0 0.1 0.0\n", r);
        for (int k = 1; k <= kNf; ++k) {
            for (int b = 1; b <= kNd; ++b) {
                const double v = s[k][b] * scale;
                std::fprintf(f, "%.5e ", v < 1e-20 ? 0.0 : v);
            }
            std::fprintf(f, "\n");
        }
    }
    std::fclose(f);
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "wave_bench_run";
    const int records = argc > 2 ? std::atoi(argv[2]) : 3;
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    write_inputs(records);
    // The model's console lines go to a file; the figures go to standard error.
    if (!std::freopen("console.txt", "w", stdout)) return 1;

    auto m = std::make_unique<zan::Model>();
    m->run.sim_file = "none";
    auto t0 = std::chrono::steady_clock::now();
    zan::set_up_wave_model(*m, zan::RunMode::coupled);
    const double t_setup = seconds_since(t0);
    std::fprintf(stderr,
                 "wave_bench: %d x %d cells of %.0f m, %d frequencies, %d bins, irs %d, ibk %d\n",
                 kNi, kNj, kDx, kNf, kNd, m->wave_options.irs, m->wave_options.ibk);
    std::fprintf(stderr, "set-up                 %8.4f s\n", t_setup);
    for (int r = 1; r <= records; ++r) {
        t0 = std::chrono::steady_clock::now();
        if (!zan::start_wave_case(*m, zan::RunMode::coupled, r)) return 1;
        zan::prepare_wave_case(*m, zan::RunMode::coupled);
        const double t_prep = seconds_since(t0);
        const long long a0 = g_allocations;
        t0 = std::chrono::steady_clock::now();
        const zan::MarchReport rep = zan::compute_wave_case(*m);
        const double t_march = seconds_since(t0);
        const long long allocations = g_allocations - a0;
        t0 = std::chrono::steady_clock::now();
        zan::write_wave_outputs(*m);
        const double t_write = seconds_since(t0);
        const zan::WaveGrid& g = m->wave_grid;
        int wet = 0;
        for (int j = 1; j <= g.nj_work; ++j) wet += g.depth_work(g.ni_work / 2, j) >= 0.01f;
        const zan::WaveSpectralBins& bins = m->wave_bins;
        const double updates = static_cast<double>(rep.solved_columns) * g.nj_work * bins.nf *
                               (bins.idir_last - bins.idir_first + 1);
        std::fprintf(stderr,
                     "record %d: preparation %.4f s, march %.4f s, writer %.4f s, total %.4f s\n",
                     r, t_prep, t_march, t_write, t_prep + t_march + t_write);
        std::fprintf(stderr,
                     "  %d columns solved, %d post-processed, %d rows (%d wet mid-grid), %d "
                     "working frequencies, %d bins: %.3g bin-updates/s\n",
                     rep.solved_columns, rep.processed_columns, g.nj_work, wet, bins.nf,
                     bins.idir_last - bins.idir_first + 1, updates / t_march);
        std::fprintf(stderr, "  heap allocations during the march: %lld\n", allocations);
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::fprintf(stderr, "peak resident memory   %.1f MB\n",
                 static_cast<double>(u.ru_maxrss) / 1024.0);
    return 0;
}
