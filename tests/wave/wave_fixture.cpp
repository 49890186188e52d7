/*
 * Writes the small text inputs that the wave tests read from their working directory (depth grids,
 * single-point spectra, currents and options) through free_real and write_text_file, and supplies
 * the reference helpers the tests compare results against. Depth and current grids are written
 * rows top first, j from nj down to 1. Each spectrum record is a header line followed by one
 * density line per frequency across kBins direction bins. write_case and write_minimal_wave_inputs
 * write the fixed names options.std, dep.in and spec.in, so a test that writes one of those names
 * afterwards replaces that input.
 */
#include "wave_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "base/free_format.h"

namespace zan::testing {

std::unique_ptr<Model> make_wave_model() {
    return std::make_unique<Model>();
}

void write_depth_file(const std::string& name, int ni, int nj, float dx,
                      const std::function<float(int, int)>& depth, const std::string& extra) {
    std::ostringstream s;
    s << ni << " " << nj << " " << free_real(dx) << extra << "\n";
    // Rows go out from j = nj down to 1, so the file's first data row is the top row of the grid.
    for (int j = nj; j >= 1; --j) {
        for (int i = 1; i <= ni; ++i) s << free_real(depth(i, j)) << (i < ni ? " " : "");
        s << "\n";
    }
    write_text_file(name, s.str());
}

void write_single_point_spectrum(const std::string& name, int nf, int nd, int records) {
    std::ostringstream s;
    s << nf << " " << nd << "\n";
    for (int f = 1; f <= nf; ++f) s << free_real(0.05f * f) << (f < nf ? " " : "\n");
    for (int r = 1; r <= records; ++r) {
        s << r << " 0.0 0.0 0.1 0.0\n";
        for (int f = 1; f <= nf; ++f) {
            // Every bin of record r holds 0.01 * r, so record 2 is 0.02 throughout and the records
            // can be told apart.
            for (int b = 1; b <= nd; ++b) s << free_real(0.01f * r) << " ";
            s << "\n";
        }
    }
    write_text_file(name, s.str());
}

void write_minimal_wave_inputs(const std::string& options_line, const std::string& after) {
    write_text_file("options.std", options_line + "\n" + after);
    write_depth_file("dep.in", 6, 4, 5.0f, [](int, int) { return 3.0f; });
    write_single_point_spectrum("spec.in", 4, 5, 2);
}

std::string spectrum_file(const std::vector<CaseRecord>& records, bool cut_last, float freq,
                          int first_index) {
    std::ostringstream s;
    const double f = freq;  // six digits: "0.09 0.1 0.11"
    s << "3 " << kBins << "\n" << f - 0.01 << " " << f << " " << f + 0.01 << "\n";
    const double dtheta = 5.0 * 3.14159265358979 / 180.0;
    for (size_t n = 0; n < records.size(); ++n) {
        const CaseRecord& r = records[n];
        // peak 1, 2 and 3 select f - 0.01, f and f + 0.01; with f = 0.1 and peak 3 the header
        // gives 0.11.
        const float peak = static_cast<float>(f + 0.01 * (r.peak - 2));
        s << static_cast<int>(n) + first_index << " " << free_real(r.wind) << " "
          << free_real(r.wind_dir) << " " << free_real(peak) << " " << free_real(r.tide) << "\n";
        // Bin b points at 5 b - 90 degrees, so dir_deg 0 gives (0 + 90) / 5 = 18, the middle of
        // the 35 bins, and dir_deg 10 gives bin 20.
        const int bin = (r.dir_deg + 90) / 5;
        // The density over one bin of width dtheta and one frequency step of 0.01 Hz integrates to
        // (hs / 4)^2, which gives Hs = 4 sqrt(m0). For hs 0.5: 0.015625 / (0.0873 * 0.01) ≈ 17.9.
        const double density = (r.hs / 4.0) * (r.hs / 4.0) / (dtheta * 0.01);
        // With cut_last, the last record writes only 2 of its 3 frequency lines, so the file ends
        // inside that record's densities.
        const int nf = cut_last && n + 1 == records.size() ? 2 : 3;
        for (int f = 1; f <= nf; ++f) {
            for (int b = 1; b <= kBins; ++b)
                s << (f == r.peak && b == bin ? free_real(static_cast<float>(density)) : "0.0")
                  << " ";
            s << "\n";
        }
    }
    return s.str();
}

void write_case(const std::string& options, int ni, int nj, float dx,
                const std::function<float(int, int)>& depth, const std::vector<CaseRecord>& records,
                float freq) {
    write_text_file("options.std", options + "\n");
    write_depth_file("dep.in", ni, nj, dx, depth);
    write_text_file("spec.in", spectrum_file(records, false, freq));
}

std::string spread_sea_record(float hs, double fp, const std::vector<double>& freqs,
                              const std::vector<double>& shape, const std::vector<double>& width,
                              int n) {
    const double pi = 3.14159265358979, dtheta = 5 * pi / 180;
    const int nf = static_cast<int>(freqs.size());
    double s_sum = 0, d_sum = 0;
    // s_sum approximates the integral of the shape over frequency, using each frequency's own
    // width.
    for (int k = 0; k < nf; ++k) s_sum += shape[k] * width[k];
    std::vector<double> d_b(kBins);
    for (int b = 1; b <= kBins; ++b) {
        // Bin b points at 5 b - 90 degrees, so bin 18 (0 degrees) gets weight 1, and the end bins
        // at ±85 degrees get cos(85°)^n, which is near 0 for large n.
        d_b[b - 1] = std::pow(std::cos((5.0 * b - 90) * pi / 180), n);
        d_sum += d_b[b - 1] * dtheta;
    }
    std::ostringstream s;
    s << nf << " " << kBins << "\n";
    for (double f : freqs) s << free_real(static_cast<float>(f)) << " ";
    s << "\n1 0.0 0.0 " << free_real(static_cast<float>(fp)) << " 0.0\n";
    // scale makes the sum over k and b of density * width[k] * dtheta equal (hs / 4)^2.
    const double scale = (hs / 4.0) * (hs / 4.0) / (s_sum * d_sum);
    for (int k = 0; k < nf; ++k) {
        for (int b = 1; b <= kBins; ++b)
            s << free_real(static_cast<float>(scale * shape[k] * d_b[b - 1])) << " ";
        s << "\n";
    }
    return s.str();
}

std::string normal_storm_record(float hs, float tp, float tide) {
    const double pi = 3.14159265358979;
    // For tp = 10 s: fp = 0.1 Hz and df = 0.01 Hz, so the seven frequencies run from 0.07 to 0.13
    // Hz.
    const double fp = 1.0 / tp, df = 0.1 * fp, dtheta = 5.0 * pi / 180.0;
    std::ostringstream s;
    s << "7 " << kBins << "\n";
    double shape[7], sum = 0;
    for (int f = 0; f < 7; ++f) {
        s << free_real(static_cast<float>(fp + (f - 3) * df)) << " ";
        // The Gaussian is in steps of df about index 3, so its standard deviation is one step,
        // that is 0.1 fp.
        shape[f] = std::exp(-0.5 * (f - 3) * (f - 3));
        sum += shape[f] * df;
    }
    s << "\n1 0.0 0.0 " << free_real(static_cast<float>(fp)) << " " << free_real(tide) << "\n";
    for (int f = 0; f < 7; ++f) {
        // sum * dtheta normalises the profile so that the sum of density * df * dtheta over the
        // seven frequencies is (hs / 4)^2.
        const double density = (hs / 4.0) * (hs / 4.0) * shape[f] / (sum * dtheta);
        for (int b = 1; b <= kBins; ++b)
            s << (b == (kBins + 1) / 2 ? free_real(static_cast<float>(density)) : "0.0") << " ";
        s << "\n";
    }
    return s.str();
}

void write_current_file(const std::string& name, int ni, int nj,
                        const std::function<float(int, int)>& u,
                        const std::function<float(int, int)>& v) {
    std::ostringstream s;
    s << ni << " " << nj << "\n1\n";
    for (int j = nj; j >= 1; --j) {
        for (int i = 1; i <= ni; ++i)
            s << free_real(u(i, j)) << " " << free_real(v ? v(i, j) : 0.0f) << " ";
        s << "\n";
    }
    write_text_file(name, s.str());
}

std::function<float(int, int)> plane_beach(float d0, float slope, float dx) {
    // j is ignored. plane_beach(5, 0.02f, 10) gives 5.0, 4.8, 4.6, 4.4, 4.2, 4.0 down columns 1 to
    // 6.
    return [=](int i, int) { return d0 - slope * dx * static_cast<float>(i - 1); };
}

double linear_wave_number(double freq, double h) {
    constexpr double g = 9.806;
    const double w = 2 * 3.14159265358979 * freq;
    // Newton's iteration on g k tanh(k h) - w^2 starts at the deep-water root. The derivative g
    // (tanh + k h sech^2) is written with sech^2 = 1 - t^2. It runs a fixed 100 steps with no
    // convergence test.
    double k = w * w / g;
    for (int it = 0; it < 100; ++it) {
        const double t = std::tanh(k * h);
        k -= (g * k * t - w * w) / (g * (t + k * h * (1 - t * t)));
    }
    return k;
}

std::string capture_console(const std::function<void()>& fn) {
    ::testing::internal::CaptureStdout();
    fn();
    // Everything fn printed to standard output since the capture began comes back as one string.
    return ::testing::internal::GetCapturedStdout();
}

}  // namespace zan::testing
