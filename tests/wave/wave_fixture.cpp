#include "wave_fixture.h"

#include <gtest/gtest.h>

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

std::string capture_console(const std::function<void()>& fn) {
    ::testing::internal::CaptureStdout();
    fn();
    return ::testing::internal::GetCapturedStdout();
}

}  // namespace zan::testing
