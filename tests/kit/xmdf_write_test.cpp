// Writing solution-file datasets through the kit: scalar and vector datasets over several steps
// read back exactly, Mins and Maxs ignore null values, a reopened file is extended (hot start),
// and the on-disk layout seen by h5dump has every attribute, type, chunk and filter.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/xmdf.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::TempDir;

// The Julian date of 1 February 2009 at 06:00, as the Julian test checks. It is the reference time
// of every dataset made here.
constexpr double kStartJulian = 2454863.75;

// The output writer's sequence for a new dataset: create, reference time, null value, location.
XmdfId create_output_dataset(XmdfId file, const std::string& path, bool vector) {
    XmdfId ds = xmdf_no_id;
    // A compression argument of 0 gives the DatasetCompression value of 0 and the DEFLATE LEVEL 0
    // filter that the layout test expects.
    const int created = vector ? xmdf_create_vector_dataset(file, path, "none", "Hours", 0, ds)
                               : xmdf_create_scalar_dataset(file, path, "none", "Hours", 0, ds);
    // The create calls signal success with a positive status.
    EXPECT_GE(created, 1) << path;
    EXPECT_EQ(xmdf_write_reference_time(ds, kStartJulian), xmdf_ok);
    XmdfId props = xmdf_no_id;
    // A dataset takes only one property group: a second create is refused with xmdf_error_exists,
    // as the refused-writes test shows.
    EXPECT_GE(xmdf_create_property_group(ds, props), 1);
    const float null_value = -999.0f;
    // The layout test expects this one-value nullvalue to have no filter.
    EXPECT_EQ(xmdf_write_float_property(props, "nullvalue", 1, &null_value, -1), xmdf_ok);
    // Vector datasets get LocalCoords and the DatasetLocationI and DatasetLocationJ attributes;
    // scalar datasets get a single DatasetLocation. This matches the attribute tables in the
    // layout test.
    if (vector) {
        EXPECT_EQ(xmdf_write_local_coords_flag(ds), xmdf_ok);
        EXPECT_EQ(xmdf_write_dataset_location_ij(ds, 0, 0), xmdf_ok);
    } else {
        EXPECT_EQ(xmdf_write_dataset_location(ds, 0), xmdf_ok);
    }
    return ds;
}

// A whole dataset of the file read as doubles, with its extents.
struct RawDataset {
    std::vector<hsize_t> dims;
    std::vector<double> values;
};

// Opens the file with HDF5 directly, apart from the kit, so the checks see what is on disk after
// the kit has closed it. Values are converted to double whatever their stored type, and an empty
// extent skips the read.
RawDataset read_raw(const std::string& file_name, const std::string& path) {
    RawDataset r;
    const hid_t f = H5Fopen(file_name.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    const hid_t ds = H5Dopen2(f, path.c_str(), H5P_DEFAULT);
    const hid_t space = H5Dget_space(ds);
    const int rank = H5Sget_simple_extent_ndims(space);
    r.dims.resize(static_cast<size_t>(rank));
    H5Sget_simple_extent_dims(space, r.dims.data(), nullptr);
    r.values.resize(static_cast<size_t>(H5Sget_simple_extent_npoints(space)));
    if (!r.values.empty()) {
        H5Dread(ds, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, r.values.data());
    }
    H5Sclose(space);
    H5Dclose(ds);
    H5Fclose(f);
    return r;
}

// Widens floats to double so expected values match what read_raw returns; for example, 1.0e-7f
// widened is not the double 1.0e-7.
std::vector<double> as_doubles(const std::vector<float>& v) {
    return {v.begin(), v.end()};
}

TEST(XmdfWrite, ScalarDatasetOverSeveralStepsReadsBackExactly) {
    TempDir dir;
    XmdfId file = xmdf_no_id;
    ASSERT_EQ(xmdf_create_file("case_sol.h5", false, file), xmdf_created);
    const XmdfId ds = create_output_dataset(file, "Simulation/Water_Elevation", false);
    // Step 1 mixes a null with a tiny positive value, step 2 holds an exact 0.0, and step 3 is all
    // nulls.
    const std::vector<std::vector<float>> steps = {{0.1f, -999.0f, 0.3f, 1.0e-7f},
                                                   {-0.25f, -999.0f, 7.5f, 0.0f},
                                                   {-999.0f, -999.0f, -999.0f, -999.0f}};
    const double times[] = {0.0, 0.5, 1.0};
    for (size_t s = 0; s < steps.size(); ++s) {
        EXPECT_EQ(xmdf_write_scalar_timestep(ds, times[s], 4, steps[s].data()), xmdf_ok);
    }
    int count = 0;
    EXPECT_EQ(xmdf_get_value_count(ds, count), xmdf_ok);
    // Three steps of four values give a count of 4, the values per step.
    EXPECT_EQ(count, 4);
    for (size_t s = 0; s < steps.size(); ++s) {
        std::vector<float> back(4);
        // Steps are numbered from 1, so loop index s reads step s + 1.
        EXPECT_EQ(xmdf_read_scalar_timestep(ds, static_cast<int>(s) + 1, 4, back.data()), xmdf_ok);
        EXPECT_EQ(back, steps[s]) << "step " << s + 1;
    }
    EXPECT_EQ(xmdf_close_file(file), xmdf_ok);

    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Water_Elevation/Times").values,
              (std::vector<double>{0.0, 0.5, 1.0}));
    // Nulls are ignored; a step of nulls only has the null value as its range.
    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Water_Elevation/Mins").values,
              as_doubles({1.0e-7f, -0.25f, -999.0f}));
    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Water_Elevation/Maxs").values,
              as_doubles({0.3f, 7.5f, -999.0f}));
    // Values has one row per step and one column per value, so 3 x 4 here.
    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Water_Elevation/Values").dims,
              (std::vector<hsize_t>{3, 4}));
}

TEST(XmdfWrite, VectorDatasetHoldsComponentsPerPointAndMagnitudeRanges) {
    TempDir dir;
    XmdfId file = xmdf_no_id;
    ASSERT_EQ(xmdf_create_file("case_sol.h5", false, file), xmdf_created);
    const XmdfId ds = create_output_dataset(file, "Simulation/Current_Velocity", true);
    // x and y of each of three points in turn; the middle point is masked.
    const std::vector<float> step1 = {3.0f, 4.0f, -999.0f, -999.0f, 0.0f, -0.5f};
    const std::vector<float> step2 = {-6.0f, 8.0f, -999.0f, -999.0f, 1.0f, 0.0f};
    // The arguments after the time are the number of points (3) and the number of components per
    // point (2).
    EXPECT_EQ(xmdf_write_vector_timestep(ds, 0.25, 3, 2, step1.data()), xmdf_ok);
    EXPECT_EQ(xmdf_write_vector_timestep(ds, 0.75, 3, 2, step2.data()), xmdf_ok);
    int count = 0;
    EXPECT_EQ(xmdf_get_value_count(ds, count), xmdf_ok);
    // For a vector dataset the count is the number of points, 3, not the 6 components.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(xmdf_close_file(file), xmdf_ok);

    const RawDataset values = read_raw("case_sol.h5", "Simulation/Current_Velocity/Values");
    // The extents are steps x points x components, and the stored values are the two steps' arrays
    // one after the other.
    EXPECT_EQ(values.dims, (std::vector<hsize_t>{2, 3, 2}));
    std::vector<float> all = step1;
    all.insert(all.end(), step2.begin(), step2.end());
    EXPECT_EQ(values.values, as_doubles(all));
    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Current_Velocity/Times").values,
              (std::vector<double>{0.25, 0.75}));
    // Ranges are taken over the magnitudes of unmasked points. In step 1, (3, 4) has magnitude 5
    // and (0, -0.5) has 0.5. In step 2, (-6, 8) gives 10 and (1, 0) gives 1. That yields mins of
    // 0.5 and 1 and maxs of 5 and 10.
    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Current_Velocity/Mins").values,
              (std::vector<double>{0.5, 1.0}));
    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Current_Velocity/Maxs").values,
              (std::vector<double>{5.0, 10.0}));
}

// The hot-start case: the file of an earlier run is opened read-write, the existing dataset is
// found by its path and the new steps extend it.
TEST(XmdfWrite, ReopenedFileIsExtendedByNewSteps) {
    TempDir dir;
    // c ends in a null, so the maximum for step 3 is 5, not -999.
    const std::vector<float> a = {1.0f, 2.0f}, b = {3.0f, 4.0f}, c = {5.0f, -999.0f};
    const std::vector<float> va = {1.0f, 0.0f, 0.0f, 1.0f}, vb = {2.0f, 0.0f, 0.0f, 2.0f};
    {
        XmdfId file = xmdf_no_id;
        ASSERT_EQ(xmdf_create_file("case_sol.h5", false, file), xmdf_created);
        const XmdfId s = create_output_dataset(file, "Simulation/Water_Elevation", false);
        const XmdfId v = create_output_dataset(file, "Simulation/Current_Velocity", true);
        EXPECT_EQ(xmdf_write_scalar_timestep(s, 1.0, 2, a.data()), xmdf_ok);
        EXPECT_EQ(xmdf_write_scalar_timestep(s, 2.0, 2, b.data()), xmdf_ok);
        EXPECT_EQ(xmdf_write_vector_timestep(v, 1.0, 2, 2, va.data()), xmdf_ok);
        EXPECT_EQ(xmdf_close_file(file), xmdf_ok);
    }
    XmdfId file = xmdf_no_id, s = xmdf_no_id, v = xmdf_no_id;
    // false opens the file read-write, which appending steps needs. The existing datasets are then
    // found with xmdf_open_group rather than created.
    ASSERT_EQ(xmdf_open_file("case_sol.h5", false, file), xmdf_ok);
    ASSERT_EQ(xmdf_open_group(file, "Simulation/Water_Elevation", s), xmdf_ok);
    ASSERT_EQ(xmdf_open_group(file, "Simulation/Current_Velocity", v), xmdf_ok);
    EXPECT_EQ(xmdf_write_scalar_timestep(s, 3.0, 2, c.data()), xmdf_ok);
    EXPECT_EQ(xmdf_write_vector_timestep(v, 3.0, 2, 2, vb.data()), xmdf_ok);
    std::vector<float> back(2);
    EXPECT_EQ(xmdf_read_scalar_timestep(s, 3, 2, back.data()), xmdf_ok);
    EXPECT_EQ(back, c);
    // Step 1 still reads as the first run wrote it, so appending step 3 did not overwrite earlier
    // steps.
    EXPECT_EQ(xmdf_read_scalar_timestep(s, 1, 2, back.data()), xmdf_ok);
    EXPECT_EQ(back, a);
    EXPECT_EQ(xmdf_close_file(file), xmdf_ok);

    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Water_Elevation/Times").values,
              (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Water_Elevation/Maxs").values,
              (std::vector<double>{2.0, 4.0, 5.0}));
    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Current_Velocity/Values").dims,
              (std::vector<hsize_t>{2, 2, 2}));
    // Step 1's points (1, 0) and (0, 1) both have magnitude 1. Step 2's points (2, 0) and (0, 2)
    // both have magnitude 2.
    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Current_Velocity/Mins").values,
              (std::vector<double>{1.0, 2.0}));
}

TEST(XmdfWrite, WritesThatDoNotFitAreRefusedQuietly) {
    TempDir dir;
    XmdfId file = xmdf_no_id;
    ASSERT_EQ(xmdf_create_file("case_sol.h5", false, file), xmdf_created);
    const XmdfId s = create_output_dataset(file, "Simulation/Water_Elevation", false);
    const XmdfId v = create_output_dataset(file, "Simulation/Current_Velocity", true);
    // The first step fixes each dataset's shape: 3 values per step for the scalar dataset, and 3
    // points of 2 components for the vector dataset. Later steps must match that shape.
    const std::vector<float> three = {1.0f, 2.0f, 3.0f}, six(6, 1.0f);
    ASSERT_EQ(xmdf_write_scalar_timestep(s, 0.0, 3, three.data()), xmdf_ok);
    ASSERT_EQ(xmdf_write_vector_timestep(v, 0.0, 3, 2, six.data()), xmdf_ok);

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    XmdfId other = xmdf_no_id, props = xmdf_no_id;
    struct Case {
        const char* what;
        int status;
        int expected;
    };
    // The statuses are computed in order while the array is initialised, inside the capture
    // window. They are compared only after the capture has ended.
    const Case cases[] = {
        {"step of another length", xmdf_write_scalar_timestep(s, 1.0, 2, three.data()),
         xmdf_error_size},
        {"vector step of another length", xmdf_write_vector_timestep(v, 1.0, 2, 2, six.data()),
         xmdf_error_size},
        {"scalar step into a vector", xmdf_write_scalar_timestep(v, 1.0, 3, three.data()),
         xmdf_error_argument},
        {"vector step into a scalar", xmdf_write_vector_timestep(s, 1.0, 3, 2, six.data()),
         xmdf_error_argument},
        {"no values", xmdf_write_scalar_timestep(s, 1.0, 0, three.data()), xmdf_error_argument},
        {"dataset that exists",
         xmdf_create_scalar_dataset(file, "Simulation/Water_Elevation", "none", "Hours", 0, other),
         xmdf_error_exists},
        {"dataset below a dataset",
         xmdf_create_scalar_dataset(file, "File Version/X", "none", "Hours", 0, other),
         xmdf_error_hdf5},
        {"second property group", xmdf_create_property_group(s, props), xmdf_error_exists},
        {"compression out of range",
         xmdf_create_scalar_dataset(file, "Simulation/X", "none", "Hours", 12, other),
         xmdf_error_argument},
    };
    EXPECT_EQ(xmdf_close_file(file), xmdf_ok);
    // A file opened read-only takes no steps.
    XmdfId ro = xmdf_no_id, ros = xmdf_no_id;
    ASSERT_EQ(xmdf_open_file("case_sol.h5", true, ro), xmdf_ok);
    ASSERT_EQ(xmdf_open_group(ro, "Simulation/Water_Elevation", ros), xmdf_ok);
    // Only a negative status is required here. The refused step leaves the one-step shape checked
    // below.
    const int read_only_write = xmdf_write_scalar_timestep(ros, 1.0, 3, three.data());
    EXPECT_EQ(xmdf_close_file(ro), xmdf_ok);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();

    for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
    EXPECT_LT(read_only_write, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    // Nothing is left open by the failed calls (files, groups, datasets, attributes).
    EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0);
    // The refused steps left the datasets as they were.
    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Water_Elevation/Values").dims,
              (std::vector<hsize_t>{1, 3}));
    EXPECT_EQ(read_raw("case_sol.h5", "Simulation/Water_Elevation/Times").dims,
              (std::vector<hsize_t>{1}));
}

// --- Layout as h5dump shows it --------------------------------------------------------------

// Output of a command (empty when it cannot run).
std::string command_output(const std::string& command) {
    // Reads the command's output 4096 bytes at a time until fread returns 0. A command that cannot
    // start gives an empty string, which the caller's ASSERT_FALSE rejects.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    pclose(pipe);
    return out;
}

// The block of the dump that starts at `header` (searched from `from`) up to its closing brace.
std::string block(const std::string& text, const std::string& header, size_t from = 0) {
    // Depth rises at each '{' and falls at each '}', counting from the header onward. The text is
    // cut at the '}' that brings depth back to 0. If the header is absent or no brace closes it,
    // the result is empty.
    const size_t start = text.find(header, from);
    if (start == std::string::npos) return "";
    int depth = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return text.substr(start, i - start + 1);
    }
    return "";
}

// Text with all runs of white space made single blanks, for matching across lines.
std::string squeeze(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char ch : text) {
        if (ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r') {
            blank = true;
            continue;
        }
        // A blank is added only before the next visible character, so leading and trailing white
        // space disappear; for example, "A {\n   B" becomes "A { B".
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += ch;
    }
    return out;
}

bool h5dump_present() {
    // Only this one fixed path is checked for the h5dump program.
    return std::filesystem::exists("/usr/bin/h5dump");
}

// Writes three steps to one scalar and one vector dataset, then checks the header dump. -H leaves
// out dataset values and -p adds each dataset's storage layout and filters.
TEST(XmdfWrite, SolutionFileLayoutIsWhatReadersExpect) {
    if (!h5dump_present()) GTEST_SKIP() << "h5dump (hdf5-tools) is not installed";
    TempDir dir;
    XmdfId file = xmdf_no_id;
    ASSERT_EQ(xmdf_create_file("case_sol.h5", false, file), xmdf_created);
    const XmdfId s = create_output_dataset(file, "Simulation/Water_Elevation", false);
    const XmdfId v = create_output_dataset(file, "Simulation/Current_Velocity", true);
    const std::vector<float> values = {1.0f, 2.0f, -999.0f, 4.0f, 5.0f};
    const std::vector<float> vectors(10, 0.5f);
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(xmdf_write_scalar_timestep(s, 0.5 * step, 5, values.data()), xmdf_ok);
        EXPECT_EQ(xmdf_write_vector_timestep(v, 0.5 * step, 5, 2, vectors.data()), xmdf_ok);
    }
    EXPECT_EQ(xmdf_close_file(file), xmdf_ok);

    const std::string dump = command_output("h5dump -H -p -A case_sol.h5 2>&1");
    ASSERT_FALSE(dump.empty());

    // Root: the file signature.
    const std::string file_type = squeeze(block(dump, "DATASET \"File Type\""));
    EXPECT_NE(file_type.find("H5T_STRING"), std::string::npos) << file_type;
    EXPECT_NE(file_type.find("CTYPE H5T_C_S1"), std::string::npos);
    const std::string version = squeeze(block(dump, "DATASET \"File Version\""));
    EXPECT_NE(version.find("DATATYPE H5T_IEEE_F32LE"), std::string::npos) << version;
    const std::string signature =
        command_output("h5dump -d \"/File Type\" -d \"/File Version\" case_sol.h5 2>&1");
    EXPECT_NE(signature.find("\"Xmdf\""), std::string::npos) << signature;
    EXPECT_NE(signature.find("1.31"), std::string::npos) << signature;

    // The label group has no attributes: its first item is a dataset group.
    const std::string label = squeeze(block(dump, "GROUP \"Simulation\""));
    ASSERT_FALSE(label.empty());
    // After squeeze, an attribute placed right after the group's opening brace would appear as
    // exactly this text, so its absence shows the group has no attributes.
    EXPECT_EQ(label.find("GROUP \"Simulation\" { ATTRIBUTE"), std::string::npos) << label;

    struct Attribute {
        const char* name;
        const char* type;   // text of the DATATYPE line
        const char* value;  // text of the DATA line
    };
    // h5dump's default number format prints Reftime as 2.45486e+06. Its exact value is checked at
    // the end with -m %.17g.
    const Attribute common[] = {
        {"TimeUnits", "H5T_STRING", "\"Hours\""},
        {"DatasetUnits", "H5T_STRING", "\"none\""},
        {"DatasetCompression", "H5T_STD_I32LE", "(0): 0"},
        {"Reftime", "H5T_IEEE_F64LE", "(0): 2.45486e+06"},
        {"Data Type", "H5T_STD_I32LE", "(0): 0"},
    };
    const Attribute scalar_only[] = {{"Grouptype", "H5T_STRING", "\"DATASET SCALAR\""},
                                     {"DatasetLocation", "H5T_STD_I32LE", "(0): 0"}};
    const Attribute vector_only[] = {{"Grouptype", "H5T_STRING", "\"DATASET VECTOR\""},
                                     {"LocalCoords", "H5T_STD_I32LE", "(0): 1"},
                                     {"DatasetLocationI", "H5T_STD_I32LE", "(0): 0"},
                                     {"DatasetLocationJ", "H5T_STD_I32LE", "(0): 0"}};

    struct Dataset {
        const char* name;
        const char* type;
        const char* space;
        const char* chunk;
    };
    // Times, Mins and Maxs grow by one value per step in chunks of 10. Values grows by one step
    // per chunk, with its other extents fixed at 5 points (and 2 components for vectors).
    const Dataset scalar_sets[] = {
        {"Times", "H5T_IEEE_F64LE", "( 3 ) / ( H5S_UNLIMITED )", "CHUNKED ( 10 )"},
        {"Values", "H5T_IEEE_F32LE", "( 3, 5 ) / ( H5S_UNLIMITED, 5 )", "CHUNKED ( 1, 5 )"},
        {"Mins", "H5T_IEEE_F32LE", "( 3 ) / ( H5S_UNLIMITED )", "CHUNKED ( 10 )"},
        {"Maxs", "H5T_IEEE_F32LE", "( 3 ) / ( H5S_UNLIMITED )", "CHUNKED ( 10 )"},
    };
    const Dataset vector_sets[] = {
        {"Times", "H5T_IEEE_F64LE", "( 3 ) / ( H5S_UNLIMITED )", "CHUNKED ( 10 )"},
        {"Values", "H5T_IEEE_F32LE", "( 3, 5, 2 ) / ( H5S_UNLIMITED, 5, 2 )",
         "CHUNKED ( 1, 5, 2 )"},
        {"Mins", "H5T_IEEE_F32LE", "( 3 ) / ( H5S_UNLIMITED )", "CHUNKED ( 10 )"},
        {"Maxs", "H5T_IEEE_F32LE", "( 3 ) / ( H5S_UNLIMITED )", "CHUNKED ( 10 )"},
    };

    auto check_group = [&](const char* group_name, const auto& own_attributes,
                           const auto& datasets) {
        // Finds the group's header and passes that position to block. Each group's text is then
        // searched on its own, so the same dataset names in the other group do not match.
        const size_t at = dump.find(std::string("GROUP \"") + group_name + "\"");
        ASSERT_NE(at, std::string::npos) << group_name;
        const std::string group = block(dump, std::string("GROUP \"") + group_name + "\"", at);
        // Each attribute's block must name its type, a scalar dataspace and its value.
        auto check_attribute = [&](const Attribute& a) {
            const std::string text =
                squeeze(block(group, std::string("ATTRIBUTE \"") + a.name + "\""));
            EXPECT_NE(text.find(a.type), std::string::npos) << group_name << " " << a.name;
            EXPECT_NE(text.find("DATASPACE SCALAR"), std::string::npos) << a.name;
            EXPECT_NE(text.find(a.value), std::string::npos) << group_name << " " << text;
        };
        for (const Attribute& a : common) check_attribute(a);
        for (const Attribute& a : own_attributes) check_attribute(a);
        for (const Dataset& d : datasets) {
            const std::string text =
                squeeze(block(group, std::string("DATASET \"") + d.name + "\""));
            EXPECT_NE(text.find(std::string("DATATYPE ") + d.type), std::string::npos)
                << group_name << "/" << d.name << ": " << text;
            EXPECT_NE(text.find(std::string("DATASPACE SIMPLE { ") + d.space + " }"),
                      std::string::npos)
                << group_name << "/" << d.name << ": " << text;
            EXPECT_NE(text.find(d.chunk), std::string::npos) << group_name << "/" << d.name;
            // Level 0 still records a deflate filter on every dataset of the group. Only
            // nullvalue, checked below, has none.
            EXPECT_NE(text.find("FILTERS { COMPRESSION DEFLATE { LEVEL 0 } }"), std::string::npos)
                << group_name << "/" << d.name << ": " << text;
        }
        // PROPERTIES: its own Grouptype and the uncompressed one-value null value.
        const std::string props = squeeze(block(group, "GROUP \"PROPERTIES\""));
        EXPECT_NE(props.find("ATTRIBUTE \"Grouptype\""), std::string::npos) << props;
        EXPECT_NE(props.find("\"PROPERTIES\""), std::string::npos) << props;
        const std::string null_value = squeeze(block(props, "DATASET \"nullvalue\""));
        EXPECT_NE(null_value.find("DATATYPE H5T_IEEE_F32LE"), std::string::npos) << null_value;
        EXPECT_NE(null_value.find("DATASPACE SIMPLE { ( 1 ) / ( 1 ) }"), std::string::npos);
        EXPECT_NE(null_value.find("FILTERS { NONE }"), std::string::npos) << null_value;
    };
    check_group("Water_Elevation", scalar_only, scalar_sets);
    check_group("Current_Velocity", vector_only, vector_sets);

    // The exact values of the reference time and the null value.
    const std::string exact = command_output(
        "h5dump -m %.17g -a \"/Simulation/Water_Elevation/Reftime\" "
        "-d \"/Simulation/Water_Elevation/PROPERTIES/nullvalue\" case_sol.h5 2>&1");
    // At 17 significant digits the reference time prints as 2454863.75 exactly, not as a rounded
    // 2.45486e+06.
    EXPECT_NE(exact.find("2454863.75"), std::string::npos) << exact;
    EXPECT_NE(exact.find("-999"), std::string::npos) << exact;
}

}  // namespace
}  // namespace zan
