// Whole wave cases with reflecting cells against the energy balance of partial reflection: beside
// a wall along the march the incident and the reflected waves add their energies (H = sqrt(1 +
// R^2) times the incident height), and a wall across the march sends R times the incident height
// back to the boundary on a flat bottom without wind.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "base/free_format.h"
#include "support/case_names.h"
#include "wave/wave_model.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_model;
using testing::TempDir;
using testing::write_case;
using testing::write_text_file;
using Record = testing::CaseRecord;

// Options of a windless swell case: no breaking, no set-up, the given reflection options and
// diffraction coefficient.
std::string reflection_options(int iark, float ark, int iarkr, float arkr, float akap = 1.0f) {
    std::ostringstream s;
    s << "1 0 0 0 0 0 0 0 " << iark << " " << iarkr << " " << free_real(akap) << " 0.0 "
      << free_real(ark) << " " << free_real(arkr) << " 0 0 0 0 0 1";
    return s.str();
}

// A reflection coefficient file of the grid's size holding r in every cell.
void write_reflection_file(const std::string& name, int ni, int nj, float dx, float r) {
    std::ostringstream s;
    s << ni << " " << nj << " " << free_real(dx) << "\n";
    for (int j = nj; j >= 1; --j) {
        for (int i = 1; i <= ni; ++i) s << free_real(r) << " ";
        s << "\n";
    }
    write_text_file(name, s.str());
}

// Reflection options above 2 ask for what 2 asks: the coefficient field when its file is there,
// the constant coefficient when it is not. Each case reflects with R = 0.6, taken from the file
// (whose constant would say 1) or from the constant.
struct OptionCase {
    const char* what;
    bool forward;  // a wall along the march (iark) or across it (iarkr)
    int option;
    bool field_file;
};

class ReflectionOptionReflects : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ReflectionOptionReflects, WithTheCoefficientOfTheFileOrTheConstant) {
    const OptionCase& c = GetParam();
    const float r = 0.6f;
    const float constant = c.field_file ? 1.0f : r;
    TempDir dir;
    if (c.forward) {
        // Waves at 30 degrees towards land in rows 15 and 16 from column 2 on.
        const int ni = 30, nj = 16;
        const float dx = 10;
        write_case(reflection_options(c.option, constant, 0, 0.0f), ni, nj, dx,
                   [](int i, int j) { return i == 1 || j <= 14 ? 5.0f : -2.0f; },
                   {Record{0.5f, 30}});
        if (c.field_file) write_reflection_file("forward.dat", ni, nj, dx, r);
        auto m = make_wave_model();
        capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
        const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
        const float want = std::sqrt(1 + r * r) * hs(1, 14);
        for (int i = 8; i <= 29; ++i) EXPECT_NEAR(hs(i, 14), want, 0.03f * want) << "column " << i;
    } else {
        // Normal incidence on a flat 5 m bottom closed by land from column 51 on.
        const int ni = 52, nj = 7;
        const float dx = 10;
        write_case(reflection_options(0, 0.0f, c.option, constant), ni, nj, dx,
                   [](int i, int) { return i <= 50 ? 5.0f : -1.0f; }, {Record{}});
        if (c.field_file) write_reflection_file("backward.dat", ni, nj, dx, r);
        auto m = make_wave_model();
        capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
        const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
        const Array2<float>& hr = m->wave_solver_fields.hs_refl;
        for (int j = 3; j <= 5; ++j)
            EXPECT_NEAR(hr(1, j), r * hs(1, j), 0.03f * r * hs(1, j)) << "row " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Options, ReflectionOptionReflects,
                         ::testing::Values(OptionCase{"forward 2 with a file", true, 2, true},
                                           OptionCase{"forward 3 with a file", true, 3, true},
                                           OptionCase{"forward 5 without a file", true, 5, false},
                                           OptionCase{"backward 2 with a file", false, 2, true},
                                           OptionCase{"backward 3 with a file", false, 3, true},
                                           OptionCase{"backward 4 without a file", false, 4,
                                                      false}),
                         testing::NameFromWords());

// A full reflector across the whole width of the march (land from a column on, flat 5 m bottom,
// no wind, diffraction on): the reflected waves are as wide as the grid, so beside the boundary
// every row, the side rows too, holds the incident and the reflected waves of equal height, sqrt 2
// times the incident one, whatever the number of rows.
struct WidthCase {
    const char* what;
    int nj;
    float dx;
};

class FullWidthReflector : public ::testing::TestWithParam<WidthCase> {};

TEST_P(FullWidthReflector, ReturnsTheIncidentHeightToEveryRow) {
    const WidthCase& c = GetParam();
    TempDir dir;
    const int wet = static_cast<int>(500 / c.dx), ni = wet + static_cast<int>(200 / c.dx);
    write_case(
        reflection_options(0, 0.0f, 1, 1.0f), ni, c.nj, c.dx,
        [=](int i, int) { return i <= wet ? 5.0f : -1.0f; }, {Record{}}, 0.125f);
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    const Array2<float>& hr = m->wave_solver_fields.hs_refl;
    for (int j = 1; j <= c.nj; ++j) {
        const float want = std::sqrt(2.0f) * hs(1, j);
        for (int i = 1; i <= wet; i += (i < 10 ? 1 : 10)) {
            const float both = std::sqrt(hs(i, j) * hs(i, j) + hr(i, j) * hr(i, j));
            EXPECT_NEAR(both, want, 0.03f * want) << "row " << j << ", column " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, FullWidthReflector,
                         ::testing::Values(WidthCase{"5 rows", 5, 10}, WidthCase{"7 rows", 7, 10},
                                           WidthCase{"11 rows", 11, 10},
                                           WidthCase{"21 rows", 21, 10},
                                           WidthCase{"41 rows", 41, 10},
                                           WidthCase{"9 rows of 20 m", 9, 20}),
                         testing::NameFromWords());

}  // namespace
}  // namespace zan
namespace zan {
namespace {

// Set-up in front of a full backward reflector (land from column 41 on, a flat bottom deeper than
// 2 m, no wind, irs 2): the waves do not break, so the mean level stays within the 1 cm cap of
// cells deeper than 2 m (linear theory: a standing wave lowers or raises the mean level by
// E k / sinh(2kh), a few millimetres here) also in the last wet column, where the rule of a dry
// next cell (the shore rule, 0.085 H there) once gave 0.02-0.04 m.
struct WallSetUpCase {
    const char* what;
    float h, hs;
};

class SetUpInFrontOfAWall : public ::testing::TestWithParam<WallSetUpCase> {};

TEST_P(SetUpInFrontOfAWall, StaysWithinTheDeepWaterCap) {
    const WallSetUpCase& c = GetParam();
    TempDir dir;
    const int ni = 60, nj = 11;
    std::ostringstream s;
    s << "1 0 0 2 0 0 0 0 0 1 1.0 0.0 0.5 1.0 0 0 0 0 0 1";
    write_case(
        s.str(), ni, nj, 10, [=](int i, int) { return i <= 40 ? c.h : -1.0f; }, {Record{c.hs}},
        0.125f);
    auto m = make_wave_model();
    capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
    ASSERT_GT(m->wave_solver_fields.hs_fwd(40, 6), 0.9f * c.hs);
    for (int i = 1; i <= 40; ++i)
        for (int j = 1; j <= nj; ++j)
            EXPECT_LE(std::fabs(m->wave_results.wave_setup(i, j)), 0.01f)
                << "column " << i << ", row " << j;
}

INSTANTIATE_TEST_SUITE_P(Depths, SetUpInFrontOfAWall,
                         ::testing::Values(WallSetUpCase{"0.5 m waves in 8 m", 8, 0.5f},
                                           WallSetUpCase{"1 m waves in 8 m", 8, 1.0f},
                                           WallSetUpCase{"0.7 m waves in 3 m", 3, 0.7f},
                                           WallSetUpCase{"1 m waves in 20 m", 20, 1.0f}),
                         testing::NameFromWords());

}  // namespace
}  // namespace zan
