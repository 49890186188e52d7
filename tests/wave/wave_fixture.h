// Small wave-model inputs written into the working directory of a test, and a fresh model.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run/model.h"
#include "support/temp_dir.h"

namespace zan::testing {

std::unique_ptr<Model> make_wave_model();

// A depth file of ni x nj cells of size dx: header "ni nj dx<extra>", then rows top first.
void write_depth_file(const std::string& name, int ni, int nj, float dx,
                      const std::function<float(int, int)>& depth, const std::string& extra = "");

// A single-point spectrum file of nf frequencies (0.05, 0.1, ...) and nd bins with the given
// number of complete records (density 0.01 * record everywhere).
void write_single_point_spectrum(const std::string& name, int nf, int nd, int records);

// The three required files of a small set-up: options (one positional line plus `after`), a
// 6 x 4 depth grid of 5 m cells, 3 m deep, and a single-point spectrum of 2 records.
void write_minimal_wave_inputs(const std::string& options_line, const std::string& after = "");

// Whole cases through the case loop: records of 3 frequencies (0.09, 0.1, 0.11 Hz) and kBins
// direction bins of 5 degrees, bin b travelling at 5 b - 90 degrees.
constexpr int kBins = 35;

// One single-point record: energy only at one of the file's three frequencies (the middle one,
// 0.1 Hz unless a case chooses another, with neighbours 0.01 Hz either side) in the bin of
// direction dir_deg, of significant height hs. peak 1, 2 or 3 picks the frequency (the lower
// neighbour, the middle one, the upper neighbour), which the record's header gives as its peak.
struct CaseRecord {
    float hs = 0.5f;
    int dir_deg = 0;
    float wind = 0, wind_dir = 0, tide = 0;
    int peak = 2;
};

// The text of a single-point spectrum file holding the records (the last one cut inside its
// densities when cut_last), numbered from first_index.
std::string spectrum_file(const std::vector<CaseRecord>& records, bool cut_last = false,
                          float freq = 0.1f, int first_index = 1);

// Options (positional line), a depth grid "dep.in" and the records "spec.in", in the working
// directory.
void write_case(const std::string& options, int ni, int nj, float dx,
                const std::function<float(int, int)>& depth, const std::vector<CaseRecord>& records,
                float freq = 0.1f);

// One single-point record of significant height hs on the frequencies freqs, its header's peak
// frequency fp: the frequency shape shape[k], normalised by its sum over the frequency widths
// width[k], spread as cos^n about the march direction over the kBins direction bins.
std::string spread_sea_record(float hs, double fp, const std::vector<double>& freqs,
                              const std::vector<double>& shape, const std::vector<double>& width,
                              int n);

// One single-point record of height hs and peak period tp at normal incidence under the water
// level tide: seven frequencies a tenth of the peak frequency apart, Gaussian about it (a standard
// deviation of 0.1 fp), all of it in the bin along the march of the kBins 5-degree bins.
std::string normal_storm_record(float hs, float tp, float tide = 0);

// A current file of one record on ni x nj cells: header "ni nj", the record number 1, then the
// rows top first, u(i, j) and v(i, j) of every cell (v 0 everywhere when not given).
void write_current_file(const std::string& name, int ni, int nj,
                        const std::function<float(int, int)>& u,
                        const std::function<float(int, int)>& v = {});

// A plane beach along x: depth d0 at the centre of column 1 falling by `slope` per metre.
std::function<float(int, int)> plane_beach(float d0, float slope, float dx);

// Wave number (1/m) of linear waves of frequency freq (Hz) in depth h (m), in double precision for
// the expected values of the tests: Newton's iteration on the dispersion relation
// omega^2 = g k tanh(k h), g = 9.806 m/s2, from the deep-water value.
double linear_wave_number(double freq, double h);

// Runs fn with standard output captured and returns what it wrote.
std::string capture_console(const std::function<void()>& fn);

}  // namespace zan::testing

// Runs a statement that ends the program, with standard output sent to "console.txt" of the
// working directory; checks the exit status, and leaves the console text in `console`.
#define ZAN_EXPECT_EXIT_CONSOLE(statement, status, console)      \
    do {                                                         \
        EXPECT_EXIT(                                             \
            {                                                    \
                std::freopen("console.txt", "w", stdout);        \
                statement;                                       \
            },                                                   \
            ::testing::ExitedWithCode(status), "");              \
        console = ::zan::testing::read_text_file("console.txt"); \
    } while (0)
