// Transmission through breakwaters across a channel in whole cases, on cells of 5 to 50 m: a
// floating box transmits Macagno's coefficient for its own width and draft,
//     Kt = (1 + (k B sinh kh / (2 cosh k(h - D)))^2)^(-1/2),
// whatever the cells that hold it, and more the smaller its draft; porous and permeable
// breakwaters transmit the same on every cell size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "wave/case_loop.h"
#include "wave/wave_model.h"
#include "wave/wave_setup.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::CaseRecord;
using testing::linear_wave_number;
using testing::make_wave_model;
using testing::TempDir;
using testing::write_text_file;

constexpr double kPi = 3.14159265358979;

double macagno(double k, double b, double h, double d) {
    const double t = k * b * std::sinh(k * h) / (2 * std::cosh(k * (h - d)));
    return 1 / std::sqrt(1 + t * t);
}

// A 400 m channel of depth h, 5 rows of dx cells, a breakwater record `record` ("type value
// [width]") in every row of the middle column, whose cells the depth file gives crest deep; one
// swell record of 0.5 m at frequency f along the channel, no set-up. Returns the heights in the
// middle row before the breakwater and in its lee.
struct Passage {
    double front = 0, lee = 0;
    double kt() const { return lee / front; }
};

Passage run_channel(float dx, float h, float f, const std::string& record, float crest) {
    TempDir dir;
    const int ni = static_cast<int>(400 / dx), nj = 5, col = ni / 2;
    std::string st = std::to_string(nj) + "\n";
    for (int r = 1; r <= nj; ++r)
        st += std::to_string(col) + " " + std::to_string(r) + " " + record + "\n";
    write_text_file("struct.dat", st);
    testing::write_case(
        "1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1", ni, nj, dx,
        [&](int i, int) { return i == col ? crest : h; }, {CaseRecord{}}, f);
    auto m = make_wave_model();
    capture_console([&] {
        set_up_wave_model(*m, RunMode::coupled);
        ASSERT_TRUE(start_wave_case(*m, RunMode::coupled, 1));
        prepare_wave_case(*m, RunMode::coupled);
        compute_wave_case(*m);
    });
    const Array2<float>& hs = m->wave_solver_fields.hs_fwd;
    return {hs(col - 1, 3), hs(ni, 3)};
}

constexpr float kCells[] = {5, 10, 20, 50};

TEST(BreakwaterTransmission, AFloatingBoxTransmitsMacagnosCoefficientOnEveryCellSize) {
    const float h = 4;
    struct Box {
        float draft, width;  // width 0: the record gives none (3 x the draft)
    };
    const Box boxes[] = {{3.5f, 0},  {2.0f, 0}, {1.0f, 0}, {0.3f, 0},
                         {0.05f, 0}, {3.0f, 8}, {1.0f, 8}, {0.3f, 8}};
    for (float f : {0.16f, 0.25f}) {
        const double k = linear_wave_number(f, h);
        double last = 0, last_width = -1;
        for (const Box& b : boxes) {
            const double width = b.width > 0 ? b.width : 3.0 * b.draft;
            const double expect = macagno(k, width, h, b.draft);
            std::string record = "3 " + std::to_string(b.draft);
            if (b.width > 0) record += " " + std::to_string(b.width);
            double lo = 2, hi = 0;
            for (float dx : kCells) {
                SCOPED_TRACE(::testing::Message() << f << " Hz, draft " << b.draft << ", width "
                                                  << width << ", cells of " << dx << " m");
                const double kt = run_channel(dx, h, f, record, h).kt();
                EXPECT_NEAR(kt, expect, 0.02 * expect);
                lo = std::min(lo, kt);
                hi = std::max(hi, kt);
            }
            EXPECT_LT(hi / lo - 1, 0.05) << "draft " << b.draft;
            // In each list of widths the smaller draft lets more through.
            if (b.width == last_width) {
                EXPECT_GT(expect, last) << "draft " << b.draft;
            }
            last = expect;
            last_width = b.width;
        }
    }
}

// Porous (type 6) and permeable (type 7) breakwaters, 4 m deep without them, crest 0.2 m under
// the water: the same transmission on cells of 5 to 50 m, with their crest width given (10 m) or
// not (the depth without them, 4 m); type 7 by Kt = 0.64 (Hp / B)^0.31 + 0.4 d0 / Hp.
TEST(BreakwaterTransmission, PorousAndPermeableBreakwatersTransmitTheSameOnEveryCellSize) {
    const float h = 4, crest = 0.2f;
    for (const char* record : {"6 4.0", "6 4.0 10.0", "7 4.0", "7 4.0 10.0"}) {
        const double width = std::string(record).size() > 5 ? 10.0 : 4.0;
        double lo = 2, hi = 0;
        for (float dx : kCells) {
            SCOPED_TRACE(::testing::Message() << "\"" << record << "\", cells of " << dx << " m");
            const Passage p = run_channel(dx, h, 0.16f, record, crest);
            if (record[0] == '7') {
                const double kt =
                    std::min(1.0, 0.64 * std::pow(p.front / width, 0.31) + 0.4 * crest / p.front);
                EXPECT_NEAR(p.kt(), kt, 0.02 * kt);
            }
            EXPECT_LT(p.kt(), 0.95);
            lo = std::min(lo, p.kt());
            hi = std::max(hi, p.kt());
        }
        EXPECT_LT(hi / lo - 1, 0.05) << record;
    }
}

}  // namespace
}  // namespace zan
