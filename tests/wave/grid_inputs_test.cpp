// Depth, water-level, current, friction and structure inputs of the wave grid.
#include <gtest/gtest.h>

#include "base/free_reader.h"
#include "wave/depth_file.h"
#include "wave/field_files.h"
#include "wave/structure_file.h"
#include "wave/water_level_file.h"
#include "wave/wave_outputs.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_model;
using testing::read_text_file;
using testing::TempDir;
using testing::write_depth_file;
using testing::write_text_file;

// Reads the depth file "dep.in" as the set-up does (steps 8 and 10); returns the console.
std::string read_depth(Model& m) {
    // The depth reader is opened and the wave field and station files are opened before any depth
    // is read. The first test checks that the grid's size and spacing are then found in wavfld.
    FreeReader dep;
    open_free_file(dep, "dep.in");
    open_wave_field_and_station_files(m);
    // Only the console output of the two reading steps is captured and returned, so each test
    // compares exactly what those steps print, and an empty string means they printed nothing.
    return capture_console([&] {
        read_depth_setup(m, dep);
        read_cell_sizes(m, dep);
    });
}

TEST(DepthFile, HeaderWithoutDyGivesSquareCellsSilentlyAndTheFloorsApply) {
    TempDir dir;
    // The same 3 x 2 grid with spacing 10 and no dy item is read once with iwet 0 and once with
    // iwet 1. Only the land floor depends on iwet; the spacing and the column-1 figures come out
    // the same in both runs.
    for (const int iwet : {0, 1}) {
        SCOPED_TRACE(iwet);
        auto m = make_wave_model();
        m->wave_options.iwet = iwet;
        // The lambda returns d[j - 1][i - 1], so row j = 1 holds -35, 0.005 and 2, and row j = 2
        // holds 1.5, 4 and 6.
        write_depth_file("dep.in", 3, 2, 10.0f, [](int i, int j) {
            const float d[2][3] = {{-35.0f, 0.005f, 2.0f}, {1.5f, 4.0f, 6.0f}};
            return d[j - 1][i - 1];
        });
        EXPECT_EQ(read_depth(*m), "");
        const WaveGrid& g = m->wave_grid;
        // Cell (1,1) is read as -35 and is expected at -10 with iwet 1 or -20 with iwet 0. Cell
        // (2,1), read as 0.005, is kept with iwet 0 but expected at -10 with iwet 1.
        EXPECT_EQ(g.depth_in(1, 1), iwet ? -10.0f : -20.0f);
        EXPECT_EQ(g.depth_in(2, 1), iwet ? -10.0f : 0.005f);
        // The spacing is expected even for column 1000, far beyond the grid's 3 columns.
        EXPECT_FLOAT_EQ(g.dx_cells(1000), 10.0f);
        EXPECT_FLOAT_EQ(g.dy_cells(2), 10.0f);
        EXPECT_FLOAT_EQ(g.max_depth, 6.0f);
        // Column 1 holds -35 and 1.5. Its deepest value, 1.5, sets max_depth_col1 and also sets
        // hs_cap below, which is 0.78 x 1.5 = 1.17.
        EXPECT_FLOAT_EQ(g.max_depth_col1, 1.5f);
        EXPECT_FLOAT_EQ(g.min_depth_col1, -35.0f);             // as read
        EXPECT_FLOAT_EQ(g.min_depth, iwet ? -10.0f : -20.0f);  // after the rules
        // The calm limit is expected as a fixed 0.05 for this grid.
        EXPECT_FLOAT_EQ(g.calm_hs_limit, 0.05f);
        EXPECT_FLOAT_EQ(g.hs_cap, 0.78f * 1.5f);
        EXPECT_EQ(read_text_file("wavfld"), " 3 2 10.0\n");
        // reread_depth_file reads dep.in again. The iwet 1 floor is applied once more, so both
        // cells come back at -10 rather than at the values read from the file.
        if (iwet) {
            reread_depth_file(*m);
            EXPECT_EQ(g.depth_in(2, 1), -10.0f);
            EXPECT_EQ(g.depth_in(1, 1), -10.0f);
        }
    }
}

// Each case adds an item to the depth header and appends text after the two rows of 3 depths. The
// console text and the dx and dy of the second cell then show how the trailing lists were taken.
TEST(DepthFile, CellSizeLists) {
    TempDir dir;
    struct Case {
        const char* extra;
        const char* after_rows;
        const char* console;
        float dx2, dy2;
    };
    const Case cases[] = {
        {" 999", "4 5 6\n7\n8\n", " \n *** Variable dx and dy arrays ***\n", 5.0f, 8.0f},
        {" 999", "4 5 6\n7\n8\n\n  \n", " \n *** Variable dx and dy arrays ***\n", 5.0f, 8.0f},
        {" 999", "4 5 6\n7\n8\n9\n",
         " \n *** Variable dx and dy arrays ***\n"
         " WARNING: Depth file dep.in, line 7: \"9\" is not read, nor any line after it\n"
         "          The depth rows may be shifted (a doubled or extra line): the 2 rows of 3 "
         "depths and the cell sizes end at line 6\n",
         5.0f, 8.0f},
        {" 999", "4 5 6\n7\n",
         " \n*** Incomplete dx & dy arrays ***\n  So switch to square cell grid\n", 2.0f, 2.0f},
        {" 3.5", "", " \n Constant dx= 2.0\n Constant dy= 3.5\n", 2.0f, 3.5f},
        {" 0", "", "", 2.0f, 2.0f},
        {" 0", " \n\t\n", "", 2.0f, 2.0f},
        {" 0", "1 1 1\n\n",
         " WARNING: Depth file dep.in, line 4: \"1 1 1\" is not read, nor any line after it\n"
         "          The depth rows may be shifted (a doubled or extra line): the 2 rows of 3 "
         "depths end at line 3\n",
         2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra + std::string("|") + c.after_rows);
        auto m = make_wave_model();
        // Every depth is 1.0 and the spacing is 2.0, so without size lists dx(2) and dy(2) are
        // both 2.
        write_depth_file(
            "dep.in", 3, 2, 2.0f, [](int, int) { return 1.0f; }, c.extra);
        // The file is read back and rewritten with after_rows appended, which places the case's
        // text after the rows that write_depth_file produced.
        write_text_file("dep.in", read_text_file("dep.in") + c.after_rows);
        EXPECT_EQ(read_depth(*m), c.console);
        EXPECT_FLOAT_EQ(m->wave_grid.dx_cells(2), c.dx2);
        EXPECT_FLOAT_EQ(m->wave_grid.dy_cells(2), c.dy2);
    }
}

TEST(WaterLevelFile, GapsBetweenPresentLevelsAreFilledAndEdgeGapsBecomeZero) {
    // Column 1 shows the interior fill. The gap between 1 (row 2) and 3 (row 4) becomes 2, and the
    // 999 at the edge becomes 0. In column 2 the values -999 and 950 are both expected to end as
    // 0.
    Array2<float> level(4, 4);
    // Column 1 rows 1..4: 999 (edge), 1, 999 (gap), 3 -> 0, 1, 2, 3.
    // Column 2: 1, 999, 999, 4: the first gap has a missing neighbour above; filled upwards it
    // stays missing, so both become 0.
    const float col1[] = {999, 1, 999, 3}, col2[] = {1, -999, 950, 4};
    for (int j = 1; j <= 4; ++j) {
        level(1, j) = col1[j - 1];
        level(2, j) = col2[j - 1];
    }
    // The fill is applied to 2 columns of 4 rows each.
    fill_water_level_gaps(level, 2, 4);
    const float want1[] = {0, 1, 2, 3}, want2[] = {1, 0, 0, 4};
    for (int j = 1; j <= 4; ++j) {
        EXPECT_FLOAT_EQ(level(1, j), want1[j - 1]);
        EXPECT_FLOAT_EQ(level(2, j), want2[j - 1]);
    }
}

TEST(WaterLevelFile, SetUpBlockIsAddedAndAnIncompleteFileAddsNothing) {
    TempDir dir;
    // A complete eta.in gives rows top first. Row j = 2 holds 0.5 0.5, so depth (1,2) goes from 2
    // to 2.5 and the set-up (1,2) is 0.5. Row j = 1 holds 0.25 999, so (1,1) becomes 2.25, while
    // the 999 at the edge adds 0. The file cut after one value adds nothing and leaves the set-up
    // at 0.
    for (const bool complete : {true, false}) {
        auto m = make_wave_model();
        write_depth_file("dep.in", 2, 2, 1.0f, [](int, int) { return 2.0f; });
        read_depth(*m);
        write_text_file("eta.in", complete ? "title\n0\n0.5 0.5\n0.25 999\n" : "title\n0\n0.5\n");
        read_setup_water_level(*m, RunMode::wave_only);
        EXPECT_FLOAT_EQ(m->wave_grid.depth_in(1, 2), complete ? 2.5f : 2.0f);
        EXPECT_FLOAT_EQ(m->wave_grid.depth_in(1, 1), complete ? 2.25f : 2.0f);
        EXPECT_FLOAT_EQ(m->wave_grid.depth_in(2, 1), 2.0f);  // missing at the edge: 0
        EXPECT_FLOAT_EQ(m->wave_results.wave_setup(1, 2), complete ? 0.5f : 0.0f);
    }
}

TEST(WaterLevelFile, LaterCoupledCallReadsAFileThatAppearedAfterTheSetUp) {
    TempDir dir;
    // In a coupled run the set-up step finds no eta.in and records that. A later case call returns
    // false until the file exists, and true once it does.
    auto m = make_wave_model();
    write_depth_file("dep.in", 2, 2, 1.0f, [](int, int) { return 2.0f; });
    read_depth(*m);
    read_setup_water_level(*m, RunMode::coupled);
    EXPECT_FALSE(m->wave_files.water_level_found);
    reread_depth_file(*m);
    EXPECT_FALSE(read_case_water_level(*m, RunMode::coupled));
    write_text_file("eta.in", "cur\n0\n1 1\n1 1\n");
    // The depth is reread before each case call, so the level is added to the depth as read from
    // the file. For example 2 + 1 = 3, and after the rewrite 2 - 0.5 = 1.5, not 3 - 0.5.
    reread_depth_file(*m);
    EXPECT_TRUE(read_case_water_level(*m, RunMode::coupled));
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(2, 2), 3.0f);
    // Rewritten by the coupling before the next call: read afresh.
    write_text_file("eta.in", "cur\n0\n-0.5 -0.5\n-0.5 -0.5\n");
    reread_depth_file(*m);
    EXPECT_TRUE(read_case_water_level(*m, RunMode::coupled));
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(2, 2), 1.5f);
}

TEST(WaterLevelFile, WaveOnlyRunTakesTheNextBlockPerCase) {
    TempDir dir;
    auto m = make_wave_model();
    write_depth_file("dep.in", 1, 2, 1.0f, [](int, int) { return 2.0f; });
    read_depth(*m);
    // On a 1 x 2 grid each block is an index line followed by one row of two levels, top row
    // first. The set-up block adds 0.1 at row 2, and the next block adds 0.4 at row 1.
    write_text_file("eta.in", "t\n1\n0.1 0.2\n2\n0.3 0.4\n");
    read_setup_water_level(*m, RunMode::wave_only);
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(1, 2), 2.1f);
    reread_depth_file(*m);
    EXPECT_TRUE(read_case_water_level(*m, RunMode::wave_only));
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(1, 1), 2.4f);
    reread_depth_file(*m);
    // With no block left the call returns false and the freshly reread depth of 2.0 stays as it
    // is.
    EXPECT_FALSE(read_case_water_level(*m, RunMode::wave_only));
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(1, 1), 2.0f);
}

TEST(CurrentFile, TwoFieldsServeFourCasesAsOneTwoOneOne) {
    TempDir dir;
    auto m = make_wave_model();
    write_depth_file("dep.in", 2, 1, 1.0f, [](int, int) { return 2.0f; });
    read_depth(*m);
    m->wave_options.icur = 1;
    // The grid header is "2 1", followed by two fields with indices 7 and 8, each holding the u v
    // pairs of both cells. Cell (1,1) therefore gets u = 0.1 from field 7 and 1.1 from field 8.
    write_text_file("current.in", "2 1\n7\n0.1 0.2 0.3 0.4\n8\n1.1 1.2 1.3 1.4\n");
    // The four cases receive fields 1, 2, 1, 1. icur is expected to change from 1 to 3 after the
    // second case, after which field 7 is served again.
    const float want[] = {0.1f, 1.1f, 0.1f, 0.1f};
    const int icur_after[] = {1, 3, 3, 3};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const std::string out = capture_console([&] { read_case_current(*m, RunMode::wave_only); });
        EXPECT_FLOAT_EQ(m->wave_grid.u_work(1, 1), want[c]);
        EXPECT_EQ(m->wave_options.icur, icur_after[c]);
        EXPECT_EQ(out, c == 1 ? " Current Index = 8\n \n" : " Current Index = 7\n \n");
    }
}

TEST(CurrentFile, FieldIsTurnedWithTheGridAndItsComponentsToo) {
    TempDir dir;
    // Rows are written top first, so the first data row is j = 2.
    write_depth_file("dep.in", 3, 2, 1.0f, [](int, int) { return 2.0f; });
    // Input cell (i, j) holds u = i + j / 10, v = -(i + j / 10).
    write_text_file("current.in",
                    "3 2\n1\n1.2 -1.2 2.2 -2.2 3.2 -3.2\n1.1 -1.1 2.1 -2.1 3.1 -3.1\n");
    for (int imod = 0; imod <= 3; ++imod) {
        SCOPED_TRACE(imod);
        auto m = make_wave_model();
        read_depth(*m);
        m->wave_options.icur = 2;
        m->wave_case.imod = imod;
        // An odd imod turns the grid a quarter, so the working grid's ni and nj are swapped before
        // reading.
        if (imod % 2 == 1) std::swap(m->wave_grid.ni, m->wave_grid.nj);
        capture_console([&] { read_case_current(*m, RunMode::wave_only); });
        for (int i = 1; i <= 3; ++i) {
            for (int j = 1; j <= 2; ++j) {
                const WaveCell w = working_cell_of(imod, 3, 2, i, j);
                const float u = static_cast<float>(i) + 0.1f * static_cast<float>(j), v = -u;
                // The components turn with the grid. With imod 1, for example, the input (u, v) is
                // expected as (v, -u) at the working cell that working_cell_of gives.
                const float wu[] = {u, v, -u, -v}, wv[] = {v, -u, -v, u};
                EXPECT_FLOAT_EQ(m->wave_grid.u_work(w.i, w.j), wu[imod]);
                EXPECT_FLOAT_EQ(m->wave_grid.v_work(w.i, w.j), wv[imod]);
            }
        }
    }
}

TEST(FrictionFile, UnreadableRowFallsBackToTheConstantCoefficient) {
    TempDir dir;
    auto m = make_wave_model();
    write_depth_file("dep.in", 2, 2, 1.0f, [](int, int) { return 2.0f; });
    read_depth(*m);
    m->wave_options.ibf = 1;
    m->wave_options.bf = 0.05f;
    // The "x" in the second row makes the field unreadable.
    write_text_file("friction.dat", "2 2\n0.1 0.2\n0.3 x\n");
    EXPECT_EQ(capture_console([&] { check_field_file_headers(*m); }),
              " \n *** FricFile FOUND ***\n     Read friction coef file\n \n");
    // The read returns false, says so on the console and falls back to bf = 0.05.
    bool complete = true;
    EXPECT_EQ(capture_console([&] { complete = read_case_friction(*m); }),
              " *** Error reading friction field data ***\n Use friction coef= 0.05\n \n");
    EXPECT_FALSE(complete);
    write_text_file("friction.dat", "2 2\n0.1 0.2\n0.3 0.4\n");
    capture_console([&] { complete = read_case_friction(*m); });
    EXPECT_TRUE(complete);
    // The rows are top first, so cell (1,1) comes from the second row, whose first value is 0.3.
    EXPECT_FLOAT_EQ(m->wave_grid.friction_work(1, 1), 0.3f);
}

TEST(StructureFile, EachTypeChangesTheDepthAndTheListsAsItSays) {
    TempDir dir;
    auto m = make_wave_model();
    write_depth_file("dep.in", 8, 2, 1.0f, [](int, int) { return 2.0f; });
    read_depth(*m);
    // The set-up of 1 and the depth raised to 3 along row 1 act as a water level already added.
    for (int i = 1; i <= 8; ++i) m->wave_results.wave_setup(i, 1) = 1.0f;
    for (int i = 1; i <= 8; ++i) m->wave_grid.depth_in(i, 1) += 1.0f;  // level already in
    // Each record gives a cell, then a type and a value. Expected results with depth 3: a feature
    // without a value becomes -10. Drafts of 0.04 and 4.0 leave their cells alone. Run-up value -1
    // gives runup_h = -3, the cell's depth negated, with the depth kept at 3. A mound without a
    // crest gets 1 - 3 = -2. The porous breakwater gets max(2.5 + 1, 3) = 3.5 with bw_depth0 = 3.
    // Row 0 and "x" are skipped.
    write_text_file("st.dat",
                    "9\n"
                    "1 1\n"         // feature without type or value: land at -10
                    "2 1 3 0.04\n"  // draft too small: nothing
                    "3 1 3 4.0\n"   // draft deeper than the cell: nothing
                    "4 1 2 -1\n"    // run-up height from the depth
                    "5 1 4\n"       // mound without crest: the bed level
                    "6 1 6 2.5\n"   // porous: max(2.5 + 1, 3)
                    "7 1 2 1.5\n"   // run-up: depth -1.5
                    "8 0 1 5\n"     // row 0: skipped
                    "x 1 1 5\n");   // unreadable: skipped
    const std::string out = capture_console([&] { read_structure_file(*m, "st.dat"); });
    const WaveStructures& s = m->wave_structures;
    const WaveGrid& g = m->wave_grid;
    EXPECT_EQ(s.n_feature, 1);
    EXPECT_FLOAT_EQ(g.depth_in(1, 1), -10.0f);
    EXPECT_EQ(s.n_bw, 1);
    EXPECT_EQ(s.bw_type(1), 6);
    EXPECT_FLOAT_EQ(s.bw_depth0(1), 3.0f);
    EXPECT_FLOAT_EQ(g.depth_in(6, 1), 3.5f);
    EXPECT_EQ(s.n_runup, 2);
    EXPECT_FLOAT_EQ(s.runup_h(1), -3.0f);
    EXPECT_FLOAT_EQ(g.depth_in(4, 1), 3.0f);
    EXPECT_FLOAT_EQ(g.depth_in(7, 1), -1.5f);
    EXPECT_EQ(s.n_mound, 1);
    EXPECT_FLOAT_EQ(s.mound_crest(1), 1.0f - 3.0f);
    // irs is expected to be set to 2 by the structure records.
    EXPECT_EQ(m->wave_options.irs, 2);
    EXPECT_NE(out.find(" \n*** Land/reef/trench feature ***\n   (need feature depth info,\n"
                       "    can be negative for land)\n Total Struc 1 Cell(s)= 1\n"),
              std::string::npos);
    EXPECT_NE(out.find("*** Flexible Porous Breakwater ***"), std::string::npos);
    // Both type-3 records change nothing, and no floating breakwater heading is printed.
    EXPECT_EQ(out.find("*** Floating Breakwater ***"), std::string::npos);
    EXPECT_NE(out.find(" Total Struc 4/5 Cell(s)= 1\n"), std::string::npos);
}

// A breakwater record's fifth item is the body's width along the waves (m); without it a floating
// box is 3 x its draft wide and a porous or permeable breakwater's crest as wide as the water
// without it is deep, which the console says with the count of such cells. After the value of any
// other type a fifth item is passed over, as in a file written before the width was read.
TEST(StructureFile, ABreakwaterWidthIsReadOrTakenFromTheBody) {
    TempDir dir;
    auto m = make_wave_model();
    write_depth_file("dep.in", 8, 2, 1.0f, [](int, int) { return 2.0f; });
    read_depth(*m);
    write_text_file("st.dat",
                    "7\n"
                    "2 1 3 1.0 8.0\n"   // floating box 8 m wide
                    "3 1 3 0.5\n"       // without width: 1.5 m
                    "4 1 6 2.5 12.0\n"  // porous crest 12 m wide
                    "5 1 7 2.5\n"       // without width: 2.5 m
                    "6 1 1 -3.0 7.0\n"  // a feature passes over its fifth item
                    "7 1 3 1.0 wide\n"  // unreadable width: 3 m, with a warning
                    "8 1 8 0.6\n");     // type 8: reported nowhere, 0.6 m
    const std::string out = capture_console([&] { read_structure_file(*m, "st.dat"); });
    const WaveStructures& s = m->wave_structures;
    // Six records (types 3, 3, 6, 7, 3 and 8) enter the breakwater list, while the type-1 record
    // counts as a feature.
    ASSERT_EQ(s.n_bw, 6);
    // A draft of 0.5 without a width gives 3 x 0.5 = 1.5. The unreadable width after a draft of
    // 1.0 gives 3 with given = 0.
    const float width[] = {8.0f, 1.5f, 12.0f, 2.5f, 3.0f, 0.6f};
    const int given[] = {1, 0, 1, 0, 0, 0};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_FLOAT_EQ(s.bw_width(k), width[k - 1]) << k;
        EXPECT_EQ(s.bw_width_given(k), given[k - 1]) << k;
    }
    EXPECT_EQ(s.n_feature, 1);
    EXPECT_FLOAT_EQ(m->wave_grid.depth_in(6, 1), -3.0f);
    EXPECT_NE(out.find(" Total Struc 3 Cell(s)= 3\n Struc 3 Cell(s) without width= 2\n"
                       "    (width taken as 3 x draft)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Struc 6 Cell(s) without width"), std::string::npos);
    EXPECT_NE(out.find(" Total Struc 7 Cell(s)= 1\n Struc 7 Cell(s) without width= 1\n"
                       "    (crest width taken as the depth without it)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("line 7: record 6 \"7 1 3 1.0 wide\": the width cannot be read"),
              std::string::npos);
    EXPECT_EQ(out.find("line 6"), std::string::npos);
}

TEST(StructureFile, WorkingDirectoryStructDatTakesThePlaceOfTheNamedFile) {
    TempDir dir;
    auto m = make_wave_model();
    m->wave_names.struc_file = "named.dat";
    // An empty named file is expected to yield "", and one with content is expected to yield its
    // name.
    write_text_file("named.dat", "");
    EXPECT_EQ(prepare_structure_file(*m), "");
    write_text_file("named.dat", "1\n");
    EXPECT_EQ(prepare_structure_file(*m), "named.dat");
    // Once struct.dat exists in the working directory it is chosen over the named file, and the
    // console reports it.
    write_text_file("struct.dat", "0\n");
    std::string path;
    EXPECT_EQ(capture_console([&] { path = prepare_structure_file(*m); }),
              " *** struct.dat FILE FOUND ***\n     Read struct.dat file\n \n");
    EXPECT_EQ(path, "struct.dat");
}

TEST(ReflectionFiles, SecondOptionWithoutItsFileFallsBackToTheConstant) {
    TempDir dir;
    auto m = make_wave_model();
    write_depth_file("dep.in", 2, 2, 1.0f, [](int, int) { return 2.0f; });
    read_depth(*m);
    // With iark 2 and no forward.dat, iark is expected to fall back to 1 and arkr to 0.
    m->wave_options.iark = 2;
    m->wave_options.iarkr = 0;
    settle_reflection_options(*m);
    EXPECT_EQ(m->wave_options.iark, 1);
    EXPECT_FLOAT_EQ(m->wave_options.arkr, 0.0f);
    m->wave_options.iark = 2;
    // Once forward.dat exists, iark stays at 2. The rows are top first, so (2,2) takes 0.2 from
    // the first row.
    write_text_file("forward.dat", "2 2 1.0\n0.1 0.2\n0.3 0.4\n");
    EXPECT_EQ(capture_console([&] { settle_reflection_options(*m); }),
              " *** FrflFile Found ***\n     Read foreward reflection coef file\n \n");
    EXPECT_EQ(m->wave_options.iark, 2);
    EXPECT_FLOAT_EQ(m->wave_reflection.refl_field_fwd(2, 2), 0.2f);
}

}  // namespace
}  // namespace zan
