// Boundary values at the current time (series, tides, ramp, bracket search) and the river
// inflow shared among the faces of a string.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/boundary_values.h"
#include "flow/flow_fixture.h"
#include "flow/river_inflow.h"
#include "support/case_names.h"

namespace zan {
namespace {

using testing::cell_id;

BoundaryString series_string(int ncells, std::vector<float> times, std::vector<float> values) {
    BoundaryString s;
    s.bs_ncells = ncells;
    // Cell ids stay 0; the value updates in these tests use only the series and the cell count.
    s.bs_cells.resize(ncells, 0);
    s.bs_ntimes = static_cast<int>(times.size());
    s.bs_times.resize(s.bs_ntimes, 0.0f);
    s.bs_values.resize(s.bs_ntimes, 0.0f);
    for (int j = 1; j <= s.bs_ntimes; ++j) {
        // The vectors are 0-based and the series arrays are 1-based, hence j - 1.
        s.bs_times(j) = times[static_cast<size_t>(j - 1)];
        s.bs_values(j) = values[static_cast<size_t>(j - 1)];
    }
    return s;
}

// Sizes the per-string value arrays as the boundary lists do.
void size_series(Model& m, int nriver, int nwse) {
    m.bnd_lists.nriver = nriver;
    m.bnd_lists.nwse = nwse;
    BoundarySeries& s = m.bnd_series;
    // Every value starts at 0, so any entry that no string writes reads back as 0.
    s.riv_q.resize(nriver, 0.0f);
    s.wse_eta.resize(nwse, 0.0f);
    s.wse_type.resize(nwse, 0);
    s.wsecell_u.resize(nwse, 0.0f);
    s.wsecell_v.resize(nwse, 0.0f);
}

void at_hour(Model& m, float hours, float ramp) {
    // The clock runs in seconds while series times are in hours; for example, 6 hours becomes
    // 21600 s.
    m.clock.time = hours * 3600.0f;
    m.clock.ramp = ramp;
}

TEST(BoundaryValues, WaterLevelSeriesIsInterpolatedAndRamped) {
    Model m;
    testing::set_run_constants(m);
    m.bnd_strings.has_hdriver = true;
    m.bnd_strings.nhdriver = 1;
    m.bnd_strings.hdriver_rec.push_back(series_string(3, {0.0f, 24.0f}, {0.0f, 1.0f}));
    size_series(m, 0, 1);
    at_hour(m, 6.0f, 0.5f);
    update_wse_boundaries(m);
    // At hour 6, a rise from 0 to 1 over 24 hours gives 0.25; the ramp of 0.5 halves it to 0.125.
    EXPECT_FLOAT_EQ(m.bnd_series.wse_eta(1), 0.125f);
    // A plain water-level string sets no cell velocity.
    EXPECT_EQ(m.bnd_series.wsecell_u(1), 0.0f);
    EXPECT_EQ(m.bnd_series.wsecell_v(1), 0.0f);
}

TEST(BoundaryValues, RiverDischargePerCellIsScaledByCellsAndFlatSeriesKeepsIt) {
    Model m;
    testing::set_run_constants(m);
    m.bnd_strings.has_qdriver = true;
    m.bnd_strings.nqdriver = 1;
    m.bnd_strings.qdriver_rec.push_back(series_string(4, {0.0f, 0.5f, 10.0f}, {2.5f, 2.5f, 2.5f}));
    size_series(m, 1, 0);
    // This flattens the string's series into the shared rivq arrays and converts hours to seconds.
    build_boundary_series(m);
    EXPECT_EQ(m.bnd_series.nrivq, 3);
    // The string's three entries end at index 3 of the flat arrays.
    EXPECT_EQ(m.bnd_series.rivq_ptr[1], 3);
    // Entry 2, at 0.5 hours, becomes 1800 s.
    EXPECT_FLOAT_EQ(m.bnd_series.rivq_time(2), 1800.0f);
    EXPECT_FLOAT_EQ(m.bnd_series.rivq_val(2), 2.5f);
    at_hour(m, 1.0f, 1.0f);
    interpolate_river_discharge(m);
    // The series holds 2.5 per cell and the string has four cells, so the string's total is 10.
    EXPECT_FLOAT_EQ(m.bnd_series.riv_q(1), 10.0f);
}

TEST(BoundaryValues, FlatWaterLevelSeriesInSecondsWithKindOne) {
    Model m;
    testing::set_run_constants(m);
    m.bnd_strings.has_hdriver = true;
    m.bnd_strings.nhdriver = 2;
    m.bnd_strings.hdriver_rec.push_back(series_string(2, {0.0f, 0.5f}, {0.1f, 0.2f}));
    m.bnd_strings.hdriver_rec.push_back(series_string(2, {0.0f, 1.0f, 2.0f}, {0.3f, 0.4f, 0.5f}));
    size_series(m, 0, 3);
    build_boundary_series(m);
    const BoundarySeries& s = m.bnd_series;
    // Two entries from the first string plus three from the second make five flat entries, so the
    // strings end at 2 and 5.
    EXPECT_EQ(s.nwsel, 5);
    EXPECT_EQ(s.wsel_ptr[1], 2);
    EXPECT_EQ(s.wsel_ptr[2], 5);
    EXPECT_FLOAT_EQ(s.wsel_time(2), 1800.0f);
    // The last entry, at 2 hours, becomes 7200 s.
    EXPECT_FLOAT_EQ(s.wsel_time(5), 7200.0f);
    // Flat entry 4 is the second string's second value, 0.4.
    EXPECT_FLOAT_EQ(s.wsel_val(4), 0.4f);
    // Both series strings get kind 1.
    EXPECT_EQ(s.wse_type(1), 1);
    EXPECT_EQ(s.wse_type(2), 1);
}

TEST(BoundaryValues, TideSumsConstituentsWithRamp) {
    Model m;
    testing::set_run_constants(m);
    BoundaryStrings& b = m.bnd_strings;
    b.has_tide = true;
    b.ntidc = 1;
    // The speed is in degrees per hour, as the expected cosine below shows by converting speed
    // times hours to radians.
    b.tidc_speed[1] = 28.9841f;
    b.tidc_amp[1] = 1.0f;
    b.tidc_phase[1] = 0.0f;
    size_series(m, 0, 1);
    at_hour(m, 0.0f, 0.4f);
    update_wse_boundaries(m);
    // At t = 0 the cosine is 1, so the level is the amplitude 1 times the ramp 0.4.
    EXPECT_FLOAT_EQ(m.bnd_series.wse_eta(1), 0.4f);
    at_hour(m, 6.2f, 0.4f);
    update_wse_boundaries(m);
    // At 6.2 hours the phase is speed * 6.2 degrees; the amplitude and the ramp scale its cosine.
    EXPECT_NEAR(m.bnd_series.wse_eta(1), 0.4 * std::cos(28.9841 * 6.2 * 3.14159265358979 / 180.0),
                1.0e-5);
}

TEST(BoundaryValues, WseStringsAreNumberedSeriesTideThenMultipleCells) {
    Model m;
    testing::set_run_constants(m);
    BoundaryStrings& b = m.bnd_strings;
    // The wse entries are numbered in this order: the series string, then the tidal string, then
    // one entry per multiple water-level cell, then one per multiple velocity cell. That makes
    // five entries here.
    b.has_hdriver = true;
    b.nhdriver = 1;
    b.hdriver_rec.push_back(series_string(3, {0.0f, 10.0f}, {0.7f, 0.7f}));
    b.has_tide = true;
    b.ntidc = 0;
    b.has_multih = true;
    b.nmultih = 1;
    MultiLevelString ml;
    ml.bs_ncells = 2;
    ml.bs_ntimes = 2;
    ml.bs_times.resize(2, 0.0f);
    // The times are 0 and 10 hours, and the levels are flat, so hour 5 reads them unchanged.
    ml.bs_times(2) = 10.0f;
    ml.bs_levels.resize(2, 2, 0.0f);
    ml.bs_levels(1, 1) = ml.bs_levels(1, 2) = 0.3f;
    ml.bs_levels(2, 1) = ml.bs_levels(2, 2) = -0.2f;
    b.multih_rec.push_back(ml);
    b.has_multiv = true;
    b.nmultiv = 1;
    MultiVelocityString mv;
    mv.bs_ncells = 1;
    mv.bs_ntimes = 2;
    mv.bs_times.resize(2, 0.0f);
    mv.bs_times(2) = 10.0f;
    mv.bs_flows.resize(1, 2, 3, 0.0f);
    for (int t = 1; t <= 2; ++t) {
        mv.bs_flows(1, t, 1) = 0.5f;
        mv.bs_flows(1, t, 2) = -0.25f;
        // The third component is the level: 0.1 at hour 0 and 0.2 at hour 10, so hour 5 gives
        // 0.15.
        mv.bs_flows(1, t, 3) = 0.1f * static_cast<float>(t);
    }
    b.multiv_rec.push_back(mv);
    size_series(m, 0, 5);
    at_hour(m, 5.0f, 1.0f);
    update_wse_boundaries(m);
    const BoundarySeries& s = m.bnd_series;
    EXPECT_FLOAT_EQ(s.wse_eta(1), 0.7f);
    EXPECT_FLOAT_EQ(s.wse_eta(2), 0.0f);  // tide without constituents
    // Entries 3 and 4 are the two cells of the multiple water-level string.
    EXPECT_FLOAT_EQ(s.wse_eta(3), 0.3f);
    EXPECT_FLOAT_EQ(s.wse_eta(4), -0.2f);
    EXPECT_FLOAT_EQ(s.wse_eta(5), 0.15f);
    // The first two components become the cell's u and v.
    EXPECT_FLOAT_EQ(s.wsecell_u(5), 0.5f);
    EXPECT_FLOAT_EQ(s.wsecell_v(5), -0.25f);
    // All the other entries leave the velocities at 0.
    for (int w = 1; w <= 4; ++w) {
        EXPECT_EQ(s.wsecell_u(w), 0.0f);
        EXPECT_EQ(s.wsecell_v(w), 0.0f);
    }
}

// The bracket search at the edges of a series, for every kind of string.
struct BracketCase {
    // The what field names the case, expected is the value at the given hour, and expected_itime
    // is the bracket index left in the strings afterwards.
    const char* what;
    std::vector<float> times;
    std::vector<float> values;
    float hour;
    float expected;
    int expected_itime;
};

class SeriesEdges : public ::testing::TestWithParam<BracketCase> {};

TEST_P(SeriesEdges, HoldsLastValueAndExtrapolatesBeforeFirst) {
    const BracketCase tc = GetParam();
    Model m;
    testing::set_run_constants(m);
    BoundaryStrings& b = m.bnd_strings;
    const int n = static_cast<int>(tc.times.size());
    // The same series as a water-level string, a flux string of one cell, a multiple
    // water-level cell and a multiple velocity cell.
    b.has_hdriver = b.has_qdriver = b.has_multih = b.has_multiv = true;
    b.nhdriver = b.nqdriver = b.nmultih = b.nmultiv = 1;
    b.hdriver_rec.push_back(series_string(1, tc.times, tc.values));
    b.qdriver_rec.push_back(series_string(1, tc.times, tc.values));
    MultiLevelString ml;
    ml.bs_ncells = 1;
    ml.bs_ntimes = n;
    // The multiple-level string shares the series string's times, so all four kinds search the
    // same series.
    ml.bs_times = b.hdriver_rec[0].bs_times;
    ml.bs_levels.resize(1, n, 0.0f);
    MultiVelocityString mv;
    mv.bs_ncells = 1;
    mv.bs_ntimes = n;
    mv.bs_times = ml.bs_times;
    mv.bs_flows.resize(1, n, 3, 0.0f);
    for (int t = 1; t <= n; ++t) {
        ml.bs_levels(1, t) = tc.values[static_cast<size_t>(t - 1)];
        // All three velocity components take the value, so both the level entry and u read the
        // expected value.
        for (int k = 1; k <= 3; ++k) mv.bs_flows(1, t, k) = tc.values[static_cast<size_t>(t - 1)];
    }
    b.multih_rec.push_back(ml);
    b.multiv_rec.push_back(mv);
    // There is one river string and three wse entries: the series string, the multiple-level cell
    // and the multiple-velocity cell. No tide is set.
    size_series(m, 1, 3);
    // A ramp of 1 leaves the values unscaled, and a one-cell flux string makes riv_q equal to the
    // series value.
    at_hour(m, tc.hour, 1.0f);
    interpolate_river_discharge(m);
    update_wse_boundaries(m);
    const BoundarySeries& s = m.bnd_series;
    EXPECT_NEAR(s.riv_q(1), tc.expected, 1.0e-6f) << tc.what;
    EXPECT_NEAR(s.wse_eta(1), tc.expected, 1.0e-6f) << tc.what;
    EXPECT_NEAR(s.wse_eta(2), tc.expected, 1.0e-6f) << tc.what;
    EXPECT_NEAR(s.wse_eta(3), tc.expected, 1.0e-6f) << tc.what;
    EXPECT_NEAR(s.wsecell_u(3), tc.expected, 1.0e-6f) << tc.what;
    // The itime field is the lower end of the bracket used; it is checked on a series string and
    // on a multiple-velocity string.
    EXPECT_EQ(b.hdriver_rec[0].bs_itime, tc.expected_itime) << tc.what;
    EXPECT_EQ(b.multiv_rec[0].bs_itime, tc.expected_itime) << tc.what;
}

// Inside the series, hour 4 lies between hour 3 (value 3) and hour 5 (value 2), giving 2.5 with
// bracket 2. At or after the last time, the last value 2 holds with bracket 3. A single entry
// always gives its own value. Before the first time, the first bracket is extended back: at hour
// 1, 1 + (1 - 2) / (4 - 2) * (2 - 1) = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Brackets, SeriesEdges,
    ::testing::Values(
        BracketCase{"inside", {1.0f, 3.0f, 5.0f}, {1.0f, 3.0f, 2.0f}, 4.0f, 2.5f, 2},
        BracketCase{"at a series time", {1.0f, 3.0f, 5.0f}, {1.0f, 3.0f, 2.0f}, 3.0f, 3.0f, 2},
        BracketCase{"at the last time", {1.0f, 3.0f, 5.0f}, {1.0f, 3.0f, 2.0f}, 5.0f, 2.0f, 3},
        BracketCase{"after the last time", {1.0f, 3.0f, 5.0f}, {1.0f, 3.0f, 2.0f}, 9.0f, 2.0f, 3},
        BracketCase{"one entry", {2.0f}, {0.6f}, 7.0f, 0.6f, 1},
        BracketCase{"one entry, before it", {2.0f}, {0.6f}, 0.0f, 0.6f, 1},
        BracketCase{"before the first time", {2.0f, 4.0f}, {1.0f, 2.0f}, 1.0f, 0.5f, 1}),
    testing::NameFromWords());

TEST(BoundaryValues, BracketStaysWhenTimeMovesBack) {
    Array1<float> t(3, 0.0f), v(3, 0.0f);
    t(1) = 0.0f;
    t(2) = 1.0f;
    t(3) = 2.0f;
    int itime = 1;
    // Time 1.5 moves the bracket from the first interval to the second, so itime becomes 2.
    SeriesBracket b = bracket_series(t, 3, itime, 1.5f, 1.0e-20f);
    EXPECT_EQ(itime, 2);
    // Moving back to 0.5 leaves the bracket at 2 rather than searching backward. The fraction is
    // then taken on the interval from time 1 to time 2: (0.5 - 1) / (2 - 1) = -0.5.
    b = bracket_series(t, 3, itime, 0.5f, 1.0e-20f);
    EXPECT_EQ(itime, 2);
    EXPECT_EQ(b.lo, 2);
    EXPECT_FLOAT_EQ(b.f, -0.5f);
}

// River strings on the west boundary of a 3 x 3 basin: entry j is cell (1, j), face slot 4.
void make_river(Model& m, std::vector<float> ghost_depths, float q, float angle) {
    testing::set_run_constants(m);
    // Here ni is 3 and nj is the number of river entries, with 10 m cells and the bed at -1, so at
    // rest each cell's depth p / grav - zb is 1.
    testing::build_test_grid(m, 3, static_cast<int>(ghost_depths.size()), {10.0f}, {10.0f}, -1.0f);
    BoundaryLists& bl = m.bnd_lists;
    const int n = static_cast<int>(ghost_depths.size());
    bl.nriver = 1;
    // This is one string whose entries end at n.
    bl.riv_ptr = {0, n};
    bl.riv_cell.resize(n, 0);
    // Face slot 4 is the -i side in the fixture's neighbour offsets.
    bl.riv_face.resize(n, 4);
    bl.riv_side.resize(n, 4);
    m.bnd_series.riv_angle.resize(1, angle);
    m.bnd_series.riv_expo.resize(1, 0.667f);
    m.bnd_series.riv_q.resize(1, q);
    for (int j = 1; j <= n; ++j) {
        const int c = cell_id(m, 1, j);
        bl.riv_cell(j) = c;
        // The ghost beyond that face carries the river's inflow depth.
        const int gh = m.grid.nbcell(c, 4);
        m.flow.h(gh) = ghost_depths[static_cast<size_t>(j - 1)];
        // A ghost is wet only above 0.02 m, so the tests' 0.02 ghosts are dry.
        m.flow.wetflag(gh) = ghost_depths[static_cast<size_t>(j - 1)] > 0.02f ? 1 : 0;
    }
}

float river_flux(const Model& m, int j) {
    // This returns the flux on the entry's own cell at its face slot.
    return m.flow.flux(m.bnd_lists.riv_cell(j), m.bnd_lists.riv_face(j));
}

TEST(RiverInflow, SingleFaceCarriesTheWholeDischarge) {
    Model m;
    make_river(m, {1.5f}, 12.0f, 360.0f);
    distribute_river_discharge(m);
    EXPECT_FLOAT_EQ(river_flux(m, 1), 12.0f);
}

TEST(RiverInflow, FacesShareByDepthToTheFiveThirdsAndSumToDischarge) {
    Model m;
    make_river(m, {1.0f, 2.0f}, 30.0f, 360.0f);
    distribute_river_discharge(m);
    const float q1 = river_flux(m, 1);
    const float q2 = river_flux(m, 2);
    // With depths 1 and 2 and equal roughness, the deeper face carries 2^1.667 times as much, and
    // the two still sum to the discharge.
    EXPECT_NEAR(q2 / q1, std::pow(2.0f, 1.667f), 1.0e-4f);
    EXPECT_NEAR(q1 + q2, 30.0f, 1.0e-4f);
    EXPECT_GT(q1, 0.0f);
}

TEST(RiverInflow, RougherFaceCarriesLessInProportionToManningN) {
    Model m;
    make_river(m, {1.5f, 1.5f}, 9.0f, 360.0f);
    m.grid.cmann(m.bnd_lists.riv_cell(1)) = 0.02f;
    m.grid.cmann(m.bnd_lists.riv_cell(2)) = 0.04f;
    distribute_river_discharge(m);
    // With equal depths and n of 0.02 and 0.04, the shares go as 1/n, a ratio of 2 to 1, so the
    // faces take 6 and 3 of the 9.
    EXPECT_NEAR(river_flux(m, 1), 6.0f, 1.0e-5f);
    EXPECT_NEAR(river_flux(m, 2), 3.0f, 1.0e-5f);
}

TEST(RiverInflow, FrictionlessFacesShareByDepthAloneAndRoughFacesTakeNothing) {
    // Ghost depths 1, 2, 1.5, 1 m; Manning n 0, 0, 0.025 and 0 on a dry ghost: the wet faces of
    // n = 0 convey without bound, so they share the discharge as h^1.667 and the rough face
    // takes none; a frictionless face behind a dry ghost takes none either.
    Model m;
    make_river(m, {1.0f, 2.0f, 1.5f, 0.01f}, 12.0f, 360.0f);
    const float n[] = {0.0f, 0.0f, 0.025f, 0.0f};
    for (int j = 1; j <= 4; ++j) m.grid.cmann(m.bnd_lists.riv_cell(j)) = n[j - 1];
    distribute_river_discharge(m);
    for (int j = 1; j <= 4; ++j) EXPECT_TRUE(std::isfinite(river_flux(m, j))) << "face " << j;
    EXPECT_NEAR(river_flux(m, 2) / river_flux(m, 1), std::pow(2.0f, 1.667f), 1.0e-4f);
    EXPECT_NEAR(river_flux(m, 1) + river_flux(m, 2), 12.0f, 1.0e-5f);
    EXPECT_EQ(river_flux(m, 3), 0.0f);
    EXPECT_EQ(river_flux(m, 4), 0.0f);
    // With every wet frictionless face dry, the rough faces share it as before.
    m.flow.wetflag(m.grid.nbcell(m.bnd_lists.riv_cell(1), 4)) = 0;
    m.flow.wetflag(m.grid.nbcell(m.bnd_lists.riv_cell(2), 4)) = 0;
    distribute_river_discharge(m);
    EXPECT_NEAR(river_flux(m, 3), 12.0f, 1.0e-5f);
    for (int j : {1, 2, 4}) EXPECT_EQ(river_flux(m, j), 0.0f) << "face " << j;
}

TEST(RiverInflow, DryGhostTakesNothingAndOthersCarryAll) {
    Model m;
    // The middle ghost, at 0.02 m, is not above the wet threshold, so it is dry.
    make_river(m, {1.0f, 0.02f, 1.0f}, 8.0f, 360.0f);
    distribute_river_discharge(m);
    const int dry_ghost = m.grid.nbcell(m.bnd_lists.riv_cell(2), 4);
    EXPECT_EQ(m.flow.u(dry_ghost), 0.0f);
    EXPECT_EQ(river_flux(m, 2), 0.0f);
    EXPECT_NEAR(river_flux(m, 1) + river_flux(m, 3), 8.0f, 1.0e-5f);
    // The outer faces have the same depth and roughness, so each takes half of the 8, which is 4.
    EXPECT_FLOAT_EQ(river_flux(m, 1), river_flux(m, 3));
}

TEST(RiverInflow, NegativeDischargeReversesVelocitiesAndFluxes) {
    Model m;
    make_river(m, {1.0f, 2.0f}, -5.0f, 360.0f);
    distribute_river_discharge(m);
    EXPECT_NEAR(river_flux(m, 1) + river_flux(m, 2), -5.0f, 1.0e-5f);
    // The sign of the discharge carries into the ghost velocity, which then points out of the
    // grid.
    EXPECT_LT(m.flow.u(m.grid.nbcell(m.bnd_lists.riv_cell(1), 4)), 0.0f);
}

TEST(RiverInflow, WestBoundaryAt360DegreesFlowsEastward) {
    Model m;
    // Three equal faces share 6 evenly, 2 each.
    make_river(m, {1.0f, 1.0f, 1.0f}, 6.0f, 360.0f);
    distribute_river_discharge(m);
    for (int j = 1; j <= 3; ++j) {
        const int gh = m.grid.nbcell(m.bnd_lists.riv_cell(j), 4);
        // With the angle at 360, the ghost velocity lies along +x, into the grid from the -i side.
        EXPECT_GT(m.flow.u(gh), 0.0f);
        EXPECT_LT(std::fabs(m.flow.v(gh)), 1.0e-4f * m.flow.u(gh));
        EXPECT_NEAR(river_flux(m, j), 2.0f, 1.0e-5f);
    }
}

TEST(RiverInflow, AllGhostsDryLetsNoWaterIn) {
    Model m;
    make_river(m, {0.02f, 0.02f}, 5.0f, 360.0f);
    distribute_river_discharge(m);
    // With no wet ghost the discharge has nowhere to enter, so every face stays at 0.
    EXPECT_EQ(river_flux(m, 1), 0.0f);
    EXPECT_EQ(river_flux(m, 2), 0.0f);
}

}  // namespace
}  // namespace zan
