// Salinity in coupled runs on a plane beach under swell, whose shoreline moves with the tide and
// the wave set-up, so that the cells about it fall dry and wet again, across a front between sea
// water offshore and fresher water inshore: every cell stays within the range of the initial
// field and the boundary salinity (to 1e-4 of that range) at every step, and the salt is kept:
// open to the sea, what the water holds changes by what the level string carries in and out
// (within 1e-4 of the gross exchange); closed, it does not change (within 1e-5 of the salt held).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "support/card_run.h"
#include "support/case_names.h"
#include "support/coupled_beach.h"
#include "support/salt_ledger.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

struct CoupledFlatsCase {
    const char* what;
    bool open;  // a level string with a tide across the offshore column
};

void PrintTo(const CoupledFlatsCase& c, std::ostream* os) {
    *os << c.what;
}

class CoupledSalinity : public ::testing::TestWithParam<CoupledFlatsCase> {};

TEST_P(CoupledSalinity, StaysWithinItsBoundsAndKeepsItsSaltWhereTheShorelineMoves) {
    const CoupledFlatsCase& k = GetParam();
    testing::TempDir dir;
    testing::CoupledBeach b;
    b.ni = 24;
    b.nj = 3;
    b.dx = 10.0f;
    b.dy = 20.0f;
    b.depth0 = 4.0f;
    b.slope = 0.02f;  // the still-water shoreline at 200 m, four columns of land behind it
    b.hs = 2.0f;
    b.swell_records = 6;
    b.level_string = k.open;
    b.tide_amplitude = k.open ? 0.6f : 0.0f;
    b.tide_hours = 6.0f;
    b.level_salinity = 35.0f;
    b.hours = 6.0f;
    b.dt = 20.0f;
    b.ramp_hours = 0.25f;
    b.steer_hours = 0.5f;
    b.records = 20;
    // Sea water offshore, water of 5 over the last metre of depth.
    testing::write_text_file("points.txt",
                             "x y salinity\n15 10 35.0\n15 50 35.0\n185 10 5.0\n185 50 5.0\n");
    b.extra_cards = "CALC_SALINITY ON\nSALINITY_IC_ASCII points.txt\n";
    Model m;
    testing::SaltWatch watch;
    testing::run_coupled_beach(
        m, b, [&](Model& mm) { testing::add_salt_watch_step(mm, watch); },
        [&](Model& mm) {
            const float sea = k.open ? 35.0f : mm.salinity.sal(1);
            testing::open_salt_watch(mm, sea, sea, watch);
        });
    ASSERT_GE(watch.hi - watch.lo, 20.0f);
    EXPECT_GE(m.run.steer_cycle, 10);
    EXPECT_GT(watch.dried, 5);
    EXPECT_GT(watch.wetted, 5);
    testing::expect_salt_kept(m, watch, k.open, 0.1);
}

INSTANTIATE_TEST_SUITE_P(CoupledSalinityWetDry, CoupledSalinity,
                         ::testing::Values(CoupledFlatsCase{"beach open to a tide", true},
                                           CoupledFlatsCase{"closed box", false}),
                         testing::NameFromWords());

}  // namespace
}  // namespace zan
