// The test fixtures' XMDF files hold what the grid, boundary, wind, salinity and sediment readers
// look for, at the paths those readers open.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <string>
#include <vector>

#include "kit/xmdf.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::TempDir;

// Reads a whole float property. It asks for the length first. On a negative status, for example a
// missing name, it returns an empty vector, so the caller's comparison fails with a readable
// difference instead of reading into a buffer of unknown size. The read itself must report
// xmdf_ok, and the property name is added to any failure message.
std::vector<float> read_floats(XmdfId group, const std::string& name) {
    int n = -1;
    if (xmdf_get_property_size(group, name, n) < 0) return {};
    std::vector<float> v(static_cast<size_t>(n));
    EXPECT_EQ(xmdf_read_float_property(group, name, n, v.data()), xmdf_ok) << name;
    return v;
}

// The int counterpart of read_floats. It also returns an empty vector when the size query gives a
// negative status.
std::vector<int> read_ints(XmdfId group, const std::string& name) {
    int n = -1;
    if (xmdf_get_property_size(group, name, n) < 0) return {};
    std::vector<int> v(static_cast<size_t>(n));
    EXPECT_EQ(xmdf_read_int_property(group, name, n, v.data()), xmdf_ok) << name;
    return v;
}

// Builds one parameter file from five cell-string specs, each filling a different set of fields,
// and one wind curve. It then reopens the file read-only and checks that each group holds exactly
// the arrays its spec set, and nothing where the spec set nothing.
TEST(XmdfFixture, ParameterFileHoldsEveryKindOfCellStringAndTheWindCurve) {
    TempDir dir;
    testing::ParameterFileSpec p;
    testing::CellStringSpec wse;
    wse.path = "Boundaries/WSE_1";
    wse.cells = {1, 2, 3};
    wse.times = {0.0f, 1.0f};
    wse.water_level = {0.5f, 0.75f};
    wse.sal_times = {0.0f, 12.0f, 24.0f};
    wse.salinity = {30.0f, 31.0f, 32.0f};
    testing::CellStringSpec flux;
    flux.path = "Boundaries/River";
    flux.cells = {7, 8};
    flux.times = {0.0f, 2.0f};
    flux.flow = {10.0f, 20.0f};
    testing::CellStringSpec tide;
    tide.path = "Boundaries/Tide";
    tide.cells = {4, 5, 6};
    // Tide sets only its cells, so the file gets no Times property for it, as the size query below
    // shows.
    testing::CellStringSpec multiv;
    multiv.path = "Boundaries/MultiV";
    multiv.cells = {4711, 12};
    multiv.times = {0.0f, 1.0f};
    // Each of left, right, top, bottom and wse_per_cell holds one series per cell, in the order of
    // cells. The loop below reads series[0] under the name ending in 4711 and series[1] under the
    // name ending in 12.
    multiv.left = {{0.2f, 0.2f}, {0.0f, 0.1f}};
    multiv.right = {{0.4f, 0.4f}, {0.0f, 0.3f}};
    multiv.top = {{1.0f, 1.0f}, {2.0f, 2.0f}};
    multiv.bottom = {{3.0f, 3.0f}, {4.0f, 4.0f}};
    multiv.wse_per_cell = {{0.1f, 0.2f}, {0.3f, 0.4f}};
    testing::CellStringSpec no_cells;
    no_cells.path = "Boundaries/Broken";
    // With write_cells false, no Cells array is written. Opening the group still works, and the
    // size query for Cells later reports xmdf_error_missing.
    no_cells.write_cells = false;
    no_cells.times = {0.0f};
    p.strings = {wse, flux, tide, multiv, no_cells};
    // The fields are, in order: the group path, the times, then the values read back as Magnitude
    // and as Direction.
    p.wind_curves.push_back({"Wind/Curve", {0.0f, 6.0f}, {5.0f, 10.0f}, {350.0f, 10.0f}});
    ASSERT_GE(testing::write_parameter_file("params.h5", p), 0);

    // g and sub are reopened over and over without being closed in between. Closing the file at
    // the end is what releases all of them, as the object count at the end checks.
    XmdfId file = xmdf_no_id, g = xmdf_no_id, sub = xmdf_no_id;
    ASSERT_EQ(xmdf_open_file("params.h5", true, file), xmdf_ok);

    ASSERT_EQ(xmdf_open_group(file, "Boundaries/WSE_1", g), xmdf_ok);
    EXPECT_EQ(read_ints(g, "Cells"), wse.cells);
    EXPECT_EQ(read_floats(g, "Times"), wse.times);
    EXPECT_EQ(read_floats(g, "WaterLevel"), wse.water_level);
    EXPECT_EQ(read_floats(g, "Sal_Times"), wse.sal_times);
    EXPECT_EQ(read_floats(g, "Salinity"), wse.salinity);

    ASSERT_EQ(xmdf_open_group(file, "Boundaries/River", g), xmdf_ok);
    EXPECT_EQ(read_ints(g, "Cells"), flux.cells);
    EXPECT_EQ(read_floats(g, "Flow"), flux.flow);

    ASSERT_EQ(xmdf_open_group(file, "Boundaries/Tide", g), xmdf_ok);
    EXPECT_EQ(read_ints(g, "Cells"), tide.cells);
    // A missing property gives a negative status from the size query, so n is left unchecked.
    int n = 0;
    EXPECT_LT(xmdf_get_property_size(g, "Times", n), 0);

    ASSERT_EQ(xmdf_open_group(file, "Boundaries/MultiV", g), xmdf_ok);
    EXPECT_EQ(read_ints(g, "Cells"), multiv.cells);
    struct Sub {
        const char* group;
        const char* prefix;
        std::vector<std::vector<float>> series;
    };
    const Sub subs[] = {{"Left", "Velocity_", multiv.left},
                        {"Right", "Velocity_", multiv.right},
                        {"Top", "Velocity_", multiv.top},
                        {"Bottom", "Velocity_", multiv.bottom},
                        {"WSE", "WaterLevel_", multiv.wse_per_cell}};
    // For each subgroup, the property name is the prefix followed by the decimal cell number, for
    // example "Velocity_4711" in Left or "WaterLevel_12" in WSE.
    for (const Sub& s : subs) {
        ASSERT_EQ(xmdf_open_group(g, s.group, sub), xmdf_ok) << s.group;
        EXPECT_EQ(read_floats(sub, std::string(s.prefix) + "4711"), s.series[0]) << s.group;
        EXPECT_EQ(read_floats(sub, std::string(s.prefix) + "12"), s.series[1]) << s.group;
    }

    ASSERT_EQ(xmdf_open_group(file, "Boundaries/Broken", g), xmdf_ok);
    EXPECT_EQ(xmdf_get_property_size(g, "Cells", n), xmdf_error_missing);

    ASSERT_EQ(xmdf_open_group(file, "Wind/Curve", g), xmdf_ok);
    EXPECT_EQ(read_floats(g, "Times"), (std::vector<float>{0.0f, 6.0f}));
    EXPECT_EQ(read_floats(g, "Magnitude"), (std::vector<float>{5.0f, 10.0f}));
    EXPECT_EQ(read_floats(g, "Direction"), (std::vector<float>{350.0f, 10.0f}));

    // Every group opened above is released by closing the file.
    EXPECT_EQ(xmdf_close_file(file), xmdf_ok);
    // Counts every open HDF5 object in every file. Zero means no group opened through the kit
    // outlived the file close.
    EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0);
}

// Writes a 2 x 2 uniform grid with two extra per-cell datasets, plus a separate file holding one
// scalar dataset. It then reads every dataset through the kit as step 1 of four values.
TEST(XmdfFixture, SedimentDatasetsReadAsScalarStepsOnTheGridFileCells) {
    TempDir dir;
    // The checks below show the effect of the arguments: coordinates of 10 and 20 along i, and 20
    // and 40 along j. The cases table then expects 3.0 in every cell of Depth and 0.025 in every
    // cell of ManningN.
    testing::GridFileSpec g = testing::make_uniform_grid(2, 2, 10.0f, 20.0f, 3.0f, 0.025f);
    // The -999 entries are stored and read back unchanged. Reading a step does not treat them as
    // nulls.
    g.extra_datasets.push_back({"Grid/Datasets/HardBottom", {-999.0f, 3.5f, 0.0f, -999.0f}});
    g.extra_datasets.push_back({"Grid/Datasets/D50", {0.3f, 0.3f, 0.2f, 0.2f}});
    ASSERT_GE(testing::write_grid_file("grid.h5", g), 0);
    ASSERT_GE(testing::write_scalar_dataset_file("tracer.h5", {"Tracer/Fraction", {1, 0, 0.5f, 1}}),
              0);
    EXPECT_EQ(g.coords_i, (std::vector<float>{10.0f, 20.0f}));
    EXPECT_EQ(g.coords_j, (std::vector<float>{20.0f, 40.0f}));
    EXPECT_EQ(testing::cell_types_card_path(g), "Grid/PROPERTIES/CellTypes");

    struct Case {
        const char* file;
        const char* path;
        std::vector<float> values;
    };
    const Case cases[] = {{"grid.h5", "Grid/Datasets/HardBottom", {-999.0f, 3.5f, 0.0f, -999.0f}},
                          {"grid.h5", "Grid/Datasets/D50", {0.3f, 0.3f, 0.2f, 0.2f}},
                          {"grid.h5", "Grid/Datasets/Depth", {3.0f, 3.0f, 3.0f, 3.0f}},
                          {"grid.h5", "Grid/Datasets/ManningN", {0.025f, 0.025f, 0.025f, 0.025f}},
                          {"tracer.h5", "Tracer/Fraction", {1.0f, 0.0f, 0.5f, 1.0f}}};
    // Each case opens its own file and closes it again before the next one. The count must be 4,
    // one value per grid cell, before anything is read into the four-float buffer.
    for (const Case& c : cases) {
        XmdfId file = xmdf_no_id, ds = xmdf_no_id;
        ASSERT_EQ(xmdf_open_file(c.file, true, file), xmdf_ok);
        ASSERT_EQ(xmdf_open_group(file, c.path, ds), xmdf_ok) << c.path;
        int n = 0;
        EXPECT_EQ(xmdf_get_value_count(ds, n), xmdf_ok);
        ASSERT_EQ(n, 4);
        std::vector<float> v(4);
        // Steps are numbered from 1. Each of these datasets holds a single step.
        EXPECT_EQ(xmdf_read_scalar_timestep(ds, 1, 4, v.data()), xmdf_ok);
        EXPECT_EQ(v, c.values) << c.path;
        EXPECT_EQ(xmdf_close_file(file), xmdf_ok);
    }
}

}  // namespace
}  // namespace zan
