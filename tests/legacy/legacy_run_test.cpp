// Whole legacy runs in mode 2 against physics: a closed basin stays at rest, a basin fed by a
// river gains the river's volume; the only outputs are the Tecplot pair in RESULT/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "legacy_case.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

// Stored water volume above the datum level 0 of the active cells, m3.
double volume_above_datum(const Model& m) {
    double v = 0.0;
    for (int c = 1; c <= m.grid.NCELLS; ++c) {
        v += static_cast<double>(m.grid.area(c)) * m.flow.p(c) / m.settings.grav;
    }
    return v;
}

std::set<std::string> files_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

TEST(LegacyRun, ClosedBasinStaysAtRest) {
    testing::TempDir dir;
    testing::Basin b;
    b.nx = 4;
    b.ny = 3;
    testing::write_case_file("basin", "geo", testing::basin_geo(b));
    testing::write_case_file("basin", "bnd", testing::basin_bnd(b));
    testing::write_case_file("basin", "flp", testing::join_lines(testing::flp_lines()));
    Model model;
    testing::run_case(model, "basin\n");
    EXPECT_EQ(model.clock.ntime, 11);  // ten steps done
    for (int c = 1; c <= model.grid.NCELLS; ++c) {
        EXPECT_LT(std::fabs(model.flow.u(c)), 1e-6f) << c;
        EXPECT_LT(std::fabs(model.flow.v(c)), 1e-6f) << c;
        EXPECT_LT(std::fabs(model.flow.zs(c)), 1e-6f) << c;
    }
    EXPECT_EQ(files_in("RESULT"), (std::set<std::string>{"basin.dat", "basin.his"}));
    EXPECT_EQ(files_in("."), (std::set<std::string>{"INPUT", "RESULT"}));
}

// A start time other than 0 from which every step time is a single-precision number: the clock
// advances by exactly the time step and the run ends after its steps.
TEST(LegacyRun, LaterStartTimeAdvancesByWholeSteps) {
    for (const char* stime : {"86400.0", "1.6e9"}) {
        testing::TempDir dir;
        testing::Basin b;
        testing::write_case_file("basin", "geo", testing::basin_geo(b));
        testing::write_case_file("basin", "bnd", testing::basin_bnd(b));
        std::vector<std::string> flp = testing::flp_lines();
        flp[3] = std::string(stime)[0] == '8' ? "60.0" : "128.0";  // 1.6e9 s: spacing 128 s
        flp[4] = stime;
        testing::write_case_file("basin", "flp", testing::join_lines(flp));
        Model model;
        testing::run_case(model, "basin\n");
        EXPECT_EQ(model.clock.ntime, 11) << stime;
        const double step = model.clock.dtime0;
        EXPECT_EQ(static_cast<double>(model.clock.time),
                  static_cast<double>(model.clock.stime) + 11.0 * step)
            << stime;
    }
}

TEST(LegacyRun, RiverFedBasinGainsTheRiversVolume) {
    testing::TempDir dir;
    testing::Basin b;
    b.nx = 5;
    b.ny = 3;
    b.rivers = {{{1, 4}, {6, 4}}};  // the west faces of the two lower cells of the first column
    testing::write_case_file("basin", "geo", testing::basin_geo(b));
    testing::write_case_file("basin", "bnd", testing::basin_bnd(b));
    testing::write_case_file("basin", "flp", testing::join_lines(testing::flp_lines()));
    testing::write_case_file("basin", "riv", "1\n2\n\n1\n2 0.0 0.667\n0.0 30.0\n10.0 30.0\n");
    Model model;
    testing::run_case(model, "basin\n");
    const double t = 10 * 60.0;
    const double gained = volume_above_datum(model);
    EXPECT_NEAR(gained, 30.0 * t, 0.005 * 30.0 * t);
    EXPECT_EQ(files_in("RESULT"), (std::set<std::string>{"basin.dat", "basin.his"}));
}

}  // namespace
}  // namespace zan
