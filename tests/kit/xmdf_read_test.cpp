// Reading XMDF grid and parameter files through the kit: property arrays, scalar time steps, the
// value count, and the negative statuses (printing nothing) for every kind of missing input.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <climits>
#include <string>
#include <vector>

#include "kit/xmdf.h"
#include "kit/xmdf_test_writers.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::GridFileSpec;
using testing::TempDir;

// A 3 x 2 grid with one inactive cell and varying widths.
GridFileSpec small_grid() {
    GridFileSpec g;
    g.coords_i = {10.0f, 30.0f, 60.0f};
    g.coords_j = {5.0f, 15.0f};
    // Six entries, one per cell of the 3 x 2 grid. The depth and manning arrays follow the same
    // count, which the size checks in the next test expect.
    g.cell_types = {1, 1, 0, 1, -1, 1};
    g.depths = {3.5f, 2.0f, 1.0f, 4.0f, 0.5f, 2.5f};
    g.manning = {0.02f, 0.025f, 0.03f, 0.02f, 0.02f, 0.04f};
    return g;
}

// Writes small_grid and reads each array back through the kit. Coordinates and cell types are read
// as plain properties; depth and Manning's n are read as step 1 of scalar datasets.
TEST(XmdfRead, GridFileReadsBackAsWritten) {
    TempDir dir;
    const GridFileSpec g = small_grid();
    ASSERT_GE(testing::write_grid_file("grid.h5", g), 0);

    XmdfId file = xmdf_no_id, grid = xmdf_no_id, types = xmdf_no_id, depth = xmdf_no_id,
           mann = xmdf_no_id;
    ASSERT_EQ(xmdf_open_file("grid.h5", true, file), xmdf_ok);
    ASSERT_EQ(xmdf_open_group(file, "Grid", grid), xmdf_ok);
    // The trailing slash opens the same group as "Grid/PROPERTIES", where write_grid_file puts
    // CellTypes by default.
    ASSERT_EQ(xmdf_open_group(file, "Grid/PROPERTIES/", types), xmdf_ok);
    ASSERT_EQ(xmdf_open_group(file, "Grid/Datasets/Depth", depth), xmdf_ok);
    ASSERT_EQ(xmdf_open_group(file, "Grid/Datasets/ManningN", mann), xmdf_ok);

    // Sizes are queried first because every read must be given the exact stored length. A shorter
    // or longer count is refused with xmdf_error_size, as the missing-inputs test shows.
    int ncells = 0, ni = 0, nj = 0;
    EXPECT_EQ(xmdf_get_property_size(types, "CellTypes", ncells), xmdf_ok);
    EXPECT_EQ(xmdf_get_property_size(grid, "CoordsI", ni), xmdf_ok);
    EXPECT_EQ(xmdf_get_property_size(grid, "CoordsJ", nj), xmdf_ok);
    EXPECT_EQ(ncells, 6);
    EXPECT_EQ(ni, 3);
    EXPECT_EQ(nj, 2);

    std::vector<float> ci(3), cj(2), d(6), m(6);
    std::vector<int> t(6);
    EXPECT_EQ(xmdf_read_float_property(grid, "CoordsI", 3, ci.data()), xmdf_ok);
    EXPECT_EQ(xmdf_read_float_property(grid, "CoordsJ", 2, cj.data()), xmdf_ok);
    EXPECT_EQ(xmdf_read_scalar_timestep(depth, 1, 6, d.data()), xmdf_ok);
    EXPECT_EQ(xmdf_read_scalar_timestep(mann, 1, 6, m.data()), xmdf_ok);
    EXPECT_EQ(xmdf_read_int_property(types, "CellTypes", 6, t.data()), xmdf_ok);
    EXPECT_EQ(ci, g.coords_i);
    EXPECT_EQ(cj, g.coords_j);
    EXPECT_EQ(d, g.depths);
    EXPECT_EQ(m, g.manning);
    EXPECT_EQ(t, g.cell_types);

    int count = 0;
    // The value count of a scalar dataset is the number of values in one step, here 6, and does
    // not depend on how many steps are stored.
    EXPECT_EQ(xmdf_get_value_count(depth, count), xmdf_ok);
    EXPECT_EQ(count, 6);

    // Closing the file releases the four groups; closing one afterwards is a quiet failure.
    EXPECT_EQ(xmdf_close_file(file), xmdf_ok);
    // grid was released together with the file, so its id no longer names an open object.
    EXPECT_LT(xmdf_close_group(grid), 0);
}

// An empty cell_type_group makes write_grid_file put CellTypes in the root group. An empty path
// given to xmdf_open_group then opens the file's root group.
TEST(XmdfRead, EmptyPathOpensTheParentAndTrailingSlashIsIgnored) {
    TempDir dir;
    GridFileSpec g = small_grid();
    g.cell_type_group = "";  // "CellTypes" at the root
    ASSERT_GE(testing::write_grid_file("grid.h5", g), 0);
    XmdfId file = xmdf_no_id, root = xmdf_no_id, grid = xmdf_no_id;
    ASSERT_EQ(xmdf_open_file("grid.h5", true, file), xmdf_ok);
    EXPECT_EQ(xmdf_open_group(file, "", root), xmdf_ok);
    int n = 0;
    EXPECT_EQ(xmdf_get_property_size(root, "CellTypes", n), xmdf_ok);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(xmdf_open_group(file, "Grid/", grid), xmdf_ok);
    EXPECT_EQ(xmdf_get_property_size(grid, "CoordsI", n), xmdf_ok);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(xmdf_close_file(file), xmdf_ok);
}

// A cell string with per-cell water levels keeps them in a WSE subgroup. That subgroup is opened
// relative to the cell-string group rather than the file.
TEST(XmdfRead, SubgroupsOpenFromAGroup) {
    TempDir dir;
    testing::ParameterFileSpec p;
    testing::CellStringSpec s;
    s.path = "Boundaries/Multi";
    s.cells = {12, 13};
    s.times = {0.0f, 1.0f, 2.0f};
    s.wse_per_cell = {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}};
    p.strings.push_back(s);
    ASSERT_GE(testing::write_parameter_file("params.h5", p), 0);

    XmdfId file = xmdf_no_id, group = xmdf_no_id, wse = xmdf_no_id;
    ASSERT_EQ(xmdf_open_file("params.h5", true, file), xmdf_ok);
    ASSERT_EQ(xmdf_open_group(file, "Boundaries/Multi", group), xmdf_ok);
    ASSERT_EQ(xmdf_open_group(group, "WSE", wse), xmdf_ok);
    std::vector<int> cells(2);
    std::vector<float> level(3);
    EXPECT_EQ(xmdf_read_int_property(group, "Cells", 2, cells.data()), xmdf_ok);
    EXPECT_EQ(cells, (std::vector<int>{12, 13}));
    // WaterLevel_13 belongs to cell 13, the second cell, so it holds the second row of
    // wse_per_cell.
    EXPECT_EQ(xmdf_read_float_property(wse, "WaterLevel_13", 3, level.data()), xmdf_ok);
    EXPECT_EQ(level, (std::vector<float>{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(xmdf_close_file(file), xmdf_ok);
}

// Every failure of a reader's call: negative status, nothing on stdout or stderr.
TEST(XmdfRead, MissingInputsGiveNegativeStatusesAndPrintNothing) {
    TempDir dir;
    ASSERT_GE(testing::write_grid_file("grid.h5", small_grid()), 0);
    testing::write_text_file("plain.txt", "not an HDF5 file\n");

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Output is captured before the first kit call, so any printing by the kit or by HDF5's error
    // stack would show up in out or err.
    XmdfId file = xmdf_no_id, grid = xmdf_no_id, depth = xmdf_no_id, g = xmdf_no_id;
    std::vector<float> buf(6);
    std::vector<int> ibuf(6);
    int n = 0;

    struct Case {
        const char* what;
        int status;
        int expected;
    };
    // Statuses are only collected here. They are compared after the capture ends, so the text of a
    // failing EXPECT does not end up in the captured output.
    std::vector<Case> cases;
    cases.push_back({"missing file", xmdf_open_file("nofile.h5", true, g), xmdf_error_open});
    cases.push_back({"not HDF5", xmdf_open_file("plain.txt", true, g), xmdf_error_not_xmdf});
    // This is the only open that should succeed. grid and depth come from it and feed the cases
    // below, and their own statuses are not checked.
    const int opened = xmdf_open_file("grid.h5", true, file);
    xmdf_open_group(file, "Grid", grid);
    xmdf_open_group(file, "Grid/Datasets/Depth", depth);
    cases.push_back(
        {"missing group", xmdf_open_group(file, "Grid/Nothing/Here", g), xmdf_error_missing});
    // CoordsI is a dataset, not a group, and opening it as a group counts as missing.
    cases.push_back(
        {"property is not a group", xmdf_open_group(file, "Grid/CoordsI", g), xmdf_error_missing});
    cases.push_back(
        {"group from a bad id", xmdf_open_group(xmdf_no_id, "Grid", g), xmdf_error_argument});
    cases.push_back(
        {"missing property size", xmdf_get_property_size(grid, "CoordsK", n), xmdf_error_missing});
    cases.push_back({"missing property", xmdf_read_float_property(grid, "CoordsK", 3, buf.data()),
                     xmdf_error_missing});
    // CoordsI holds three values. Asking for 2 or for 4 both fail with xmdf_error_size, and the
    // int read of the two-value CoordsJ fails the same way.
    cases.push_back(
        {"short read", xmdf_read_float_property(grid, "CoordsI", 2, buf.data()), xmdf_error_size});
    cases.push_back(
        {"long read", xmdf_read_float_property(grid, "CoordsI", 4, buf.data()), xmdf_error_size});
    cases.push_back({"int short read", xmdf_read_int_property(grid, "CoordsJ", 1, ibuf.data()),
                     xmdf_error_size});
    // Steps count from 1, and the depth dataset holds only step 1, so both 2 and 0 are out of
    // range.
    cases.push_back(
        {"step 2 of 1", xmdf_read_scalar_timestep(depth, 2, 6, buf.data()), xmdf_error_step});
    cases.push_back(
        {"step 0", xmdf_read_scalar_timestep(depth, 0, 6, buf.data()), xmdf_error_step});
    cases.push_back({"step of wrong length", xmdf_read_scalar_timestep(depth, 1, 5, buf.data()),
                     xmdf_error_size});
    cases.push_back(
        {"value count of a plain group", xmdf_get_value_count(grid, n), xmdf_error_missing});
    // The comma expression closes depth once, discarding that status, and records only the second
    // close. That second close is refused because the id is no longer valid.
    cases.push_back({"close a group twice", (xmdf_close_group(depth), xmdf_close_group(depth)),
                     xmdf_error_argument});
    // Closing the file also releases grid, so the query on grid after this is an argument error
    // rather than a missing property.
    xmdf_close_file(file);
    cases.push_back(
        {"read after close", xmdf_get_property_size(grid, "CoordsI", n), xmdf_error_argument});
    cases.push_back({"close a closed file", xmdf_close_file(file), xmdf_error_argument});
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(opened, xmdf_ok);
    for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
    // Nothing is left open by the failed calls (files, groups, datasets, attributes).
    EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

// One-dimensional 32-bit integer dataset of count values at name under the root, chunked; with
// write, every value 0 and the chunks deflated at level 9, otherwise nothing stored.
void write_claimed_array(const std::string& file, const char* name, hsize_t count, bool write) {
    // The id made by the kit's create call is passed directly as the location for H5Dcreate2.
    XmdfId f = xmdf_no_id;
    ASSERT_GE(xmdf_create_file(file, true, f), 0);
    // Chunks hold 65536 values, and chunked layout is needed for the deflate filter. When nothing
    // is written, HDF5 allocates no chunks, so the file stays small even though its extent claims
    // count values.
    const hsize_t chunk = 1 << 16;
    const hid_t space = H5Screate_simple(1, &count, nullptr);
    const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    H5Pset_chunk(dcpl, 1, &chunk);
    if (write) H5Pset_deflate(dcpl, 9);
    const hid_t ds = H5Dcreate2(f, name, H5T_STD_I32LE, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
    ASSERT_GE(ds, 0);
    if (write) {
        const std::vector<int> zeros(count, 0);
        ASSERT_GE(H5Dwrite(ds, H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, zeros.data()), 0);
    }
    H5Dclose(ds);
    H5Pclose(dcpl);
    H5Sclose(space);
    xmdf_close_file(f);
}

// A count is only reported when the file stores the values: a dataset whose extent claims values
// it never stored is a size error, while values that deflate shrinks a thousandfold still count.
TEST(XmdfRead, CountOfValuesTheFileDoesNotStoreIsASizeError) {
    // The first file claims 1,600,000,000 four-byte integers, about 6.4 GB, with nothing stored.
    // The size query refuses it and leaves count at its starting value of -1.
    TempDir dir;
    int count = -1;
    XmdfId file = xmdf_no_id;
    write_claimed_array("claimed.h5", "CellTypes", 1600000000ULL, false);
    ASSERT_EQ(xmdf_open_file("claimed.h5", true, file), xmdf_ok);
    EXPECT_EQ(xmdf_get_property_size(file, "CellTypes", count), xmdf_error_size);
    EXPECT_EQ(count, -1);
    xmdf_close_file(file);

    // 4,000,000 zeros are 16 MB before deflate. They are all stored, so the size is reported in
    // full.
    write_claimed_array("deflated.h5", "CellTypes", 4000000ULL, true);
    ASSERT_EQ(xmdf_open_file("deflated.h5", true, file), xmdf_ok);
    EXPECT_EQ(xmdf_get_property_size(file, "CellTypes", count), xmdf_ok);
    EXPECT_EQ(count, 4000000);
    xmdf_close_file(file);
}

// Two plain HDF5 files that the kit's open must refuse: one with no "File Type" at all, and one
// whose "File Type" holds other text.
TEST(XmdfRead, HdfFileWithoutTheXmdfSignatureIsRefused) {
    TempDir dir;
    // Plain HDF5 files: one without "File Type", one whose "File Type" names another format.
    const hid_t bare = H5Fcreate("bare.h5", H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(bare, 0);
    const float coords[2] = {1.0f, 2.0f};
    // The kit's array writer creates the missing "Grid" group on the way to the dataset, on a file
    // that has no XMDF signature.
    EXPECT_EQ(xmdf_write_float_array(bare, "Grid/CoordsI", 2, coords), xmdf_ok);
    H5Fclose(bare);
    const hid_t other = H5Fcreate("other.h5", H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(other, 0);
    const hid_t type = H5Tcopy(H5T_C_S1);
    // A fixed-length string of 6 bytes holds "Other" and its terminating null.
    H5Tset_size(type, 6);
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t ds =
        H5Dcreate2(other, "File Type", type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    H5Dwrite(ds, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, "Other");
    H5Dclose(ds);
    H5Sclose(space);
    H5Tclose(type);
    H5Fclose(other);

    ::testing::internal::CaptureStderr();
    // file starts at 123 so the check below proves a failed open resets the id to xmdf_no_id
    // instead of leaving it unchanged.
    XmdfId file = 123;
    EXPECT_EQ(xmdf_open_file("bare.h5", true, file), xmdf_error_not_xmdf);
    EXPECT_EQ(file, xmdf_no_id);
    // Opening for writing (false) is refused the same way.
    EXPECT_EQ(xmdf_open_file("other.h5", false, file), xmdf_error_not_xmdf);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// With false, creation refuses to replace an existing file. The refusal is silent and resets the
// id. With true, the file is created anew.
TEST(XmdfRead, CreateDoesNotOverwriteAnExistingFile) {
    TempDir dir;
    XmdfId file = xmdf_no_id;
    ASSERT_EQ(xmdf_create_file("a.h5", false, file), xmdf_created);
    ASSERT_EQ(xmdf_close_file(file), xmdf_ok);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(xmdf_create_file("a.h5", false, file), xmdf_error_open);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(file, xmdf_no_id);
    EXPECT_EQ(xmdf_create_file("a.h5", true, file), xmdf_created);
    EXPECT_EQ(xmdf_close_file(file), xmdf_ok);
}

// Checks xmdf_calendar_to_julian against known Julian dates for leap days, the 1900 non-leap year,
// the modified Julian day origin and the first Gregorian day.
TEST(XmdfJulian, KnownDatesGiveTheirJulianDates) {
    struct Case {
        int year, month, day, hour, minute, second;
        double julian;
    };
    const Case cases[] = {
        {2009, 2, 1, 6, 0, 0, 2454863.75},    // the start of a run at 6 h
        {2000, 1, 1, 12, 0, 0, 2451545.0},    // the J2000 epoch
        {2000, 1, 1, 0, 0, 0, 2451544.5},     // midnight is half a day earlier
        {1996, 2, 29, 0, 0, 0, 2450142.5},    // a leap day
        {1996, 3, 1, 0, 0, 0, 2450143.5},     // the day after it
        {1900, 3, 1, 0, 0, 0, 2415079.5},     // 1900 has no 29 February
        {1858, 11, 17, 0, 0, 0, 2400000.5},   // day 0 of the modified Julian date
        {1582, 10, 15, 12, 0, 0, 2299161.0},  // first Gregorian day
        {2020, 12, 31, 18, 30, 36, 2459215.271250},
    };
    for (const Case& c : cases) {
        double jd = 0.0;
        EXPECT_EQ(
            xmdf_calendar_to_julian(1, c.year, c.month, c.day, c.hour, c.minute, c.second, jd),
            xmdf_ok);
        // The tolerance of 1e-6 days is under a tenth of a second. For the last case, 18:30:36 is
        // 66636 s, which is 0.77125 of a day; added to 2459214.5 for that midnight, it gives
        // 2459215.27125.
        EXPECT_NEAR(jd, c.julian, 1e-6) << c.year << "-" << c.month << "-" << c.day;
    }
    // Noon of 1 January 4713 BC in the Julian calendar is day 0; in the proleptic Gregorian
    // calendar that day is 24 November 4714 BC.
    double jd = -1.0;
    // With a first argument of 0, the year 4714 is read as 4714 BC, as the expected day 0 shows.
    EXPECT_EQ(xmdf_calendar_to_julian(0, 4714, 11, 24, 12, 0, 0, jd), xmdf_ok);
    EXPECT_DOUBLE_EQ(jd, 0.0);
}

// Each case breaks one field of a date: a day that the month lacks, a month, day, hour or minute
// out of range, a negative second, or year 0 with a first argument of 1. jd starts at 42 so the
// check shows that a refused call leaves it untouched.
TEST(XmdfJulian, InvalidDatesAreRefusedAndLeaveTheResult) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    const Case cases[] = {
        {1997, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2009, 13, 1, 0, 0, 0},
        {2009, 0, 1, 0, 0, 0},  {2009, 4, 31, 0, 0, 0}, {2009, 1, 0, 0, 0, 0},
        {2009, 1, 1, 24, 0, 0}, {2009, 1, 1, 0, 60, 0}, {2009, 1, 1, 0, 0, -1},
        {0, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        double jd = 42.0;
        EXPECT_EQ(
            xmdf_calendar_to_julian(1, c.year, c.month, c.day, c.hour, c.minute, c.second, jd),
            xmdf_error_argument);
        EXPECT_EQ(jd, 42.0);
    }
    double jd = 0.0;
    // 2000 is divisible by 400, so it is a leap year, while 1900 in the cases above is not.
    EXPECT_EQ(xmdf_calendar_to_julian(1, 2000, 2, 29, 0, 0, 0, jd), xmdf_ok);  // 2000 is leap
}

// The largest value a property array's stored type holds: what a reader of cell numbers needs to
// tell numbers cut by a narrow integer type from whole ones.
TEST(XmdfRead, LargestStoredValueFollowsTheDatasetsType) {
    // Adds four two-value datasets of different integer widths, signs and byte orders to the grid
    // group. They are never written, because only the stored type is examined.
    TempDir dir;
    ASSERT_GE(testing::write_grid_file("grid.h5", small_grid()), 0);
    const hid_t f = H5Fopen("grid.h5", H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(f, 0);
    const hsize_t n = 2;
    const hid_t space = H5Screate_simple(1, &n, nullptr);
    const struct {
        const char* name;
        hid_t type;
    } types[] = {{"Grid/U8", H5T_STD_U8LE},
                 {"Grid/I8", H5T_STD_I8LE},
                 {"Grid/U16", H5T_STD_U16BE},
                 {"Grid/I64", H5T_STD_I64LE}};
    for (const auto& t : types) {
        const hid_t ds =
            H5Dcreate2(f, t.name, t.type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        ASSERT_GE(ds, 0);
        H5Dclose(ds);
    }
    H5Sclose(space);
    H5Fclose(f);

    XmdfId file = xmdf_no_id, grid = xmdf_no_id, cell_types = xmdf_no_id;
    ASSERT_EQ(xmdf_open_file("grid.h5", true, file), xmdf_ok);
    ASSERT_EQ(xmdf_open_group(file, "Grid", grid), xmdf_ok);
    ASSERT_EQ(xmdf_open_group(file, "Grid/PROPERTIES", cell_types), xmdf_ok);
    long long largest = 0;
    EXPECT_EQ(xmdf_get_property_largest_value(grid, "U8", largest), xmdf_ok);
    EXPECT_EQ(largest, 255);
    EXPECT_EQ(xmdf_get_property_largest_value(grid, "I8", largest), xmdf_ok);
    EXPECT_EQ(largest, 127);
    EXPECT_EQ(xmdf_get_property_largest_value(grid, "U16", largest), xmdf_ok);
    EXPECT_EQ(largest, 65535);
    EXPECT_EQ(xmdf_get_property_largest_value(grid, "I64", largest), xmdf_ok);
    EXPECT_EQ(largest, LLONG_MAX);
    EXPECT_EQ(xmdf_get_property_largest_value(cell_types, "CellTypes", largest), xmdf_ok);
    EXPECT_EQ(largest, INT_MAX);  // the kit writes 32-bit integers
    EXPECT_EQ(xmdf_get_property_largest_value(grid, "CoordsI", largest), xmdf_ok);
    EXPECT_EQ(largest, INT_MAX);  // a real type holds any int
    EXPECT_EQ(xmdf_get_property_largest_value(grid, "Missing", largest), xmdf_error_missing);
    xmdf_close_file(file);
}

}  // namespace
}  // namespace zan
