// The legacy case input: the case name at the console and the file names it gives, the grid and
// boundary-list files, the parameter file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "legacy_case.h"
#include "run/grid_fixtures.h"
#include "run/legacy_case_input.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using testing::copy_fixture;

// Copies the grid file from the fixture named by geo and the four other case files from the pair
// fixture, all under the given stem. A test can therefore swap only the grid, as the coupled test
// does with pair_frame, while the boundary lists and parameters stay the pair's.
void copy_pair(const std::string& stem, const std::string& geo = "pair") {
    copy_fixture(geo, "geo", stem);
    for (const char* ext : {"bnd", "flp", "riv", "wse"}) copy_fixture("pair", ext, stem);
}

// One console line and the stem every case file name should carry after it is read.
struct NameCase {
    std::string typed;
    std::string stem;
};

// The stem is the first word of the typed line. Leading blanks and tabs, a trailing carriage
// return and anything after the first blank are dropped. A 40-character stem is kept whole. Input
// files go under INPUT/ and the two results under RESULT/.
TEST(LegacyCaseName, TypedLineGivesTheStemOfEveryCaseFile) {
    const std::string long_stem(40, 'b');
    const NameCase cases[] = {
        {"harbour", "harbour"},       {"harbour two", "harbour"}, {" harbour", "harbour"},
        {"\tharbour  \r", "harbour"}, {long_stem, long_stem},
    };
    for (const NameCase& c : cases) {
        testing::TempDir dir;
        // Only the grid file is copied, under the expected stem, because ask_case_name stops when
        // INPUT/<stem>.geo does not exist, as the next test shows.
        copy_fixture("pair", "geo", c.stem);
        Model model;
        std::istringstream in(c.typed + "\n");
        ask_case_name(model, in);
        const RunSettings& s = model.settings;
        EXPECT_EQ(s.geo_file, "INPUT/" + c.stem + ".geo") << c.typed;
        EXPECT_EQ(s.bnd_file, "INPUT/" + c.stem + ".bnd");
        EXPECT_EQ(s.riv_file, "INPUT/" + c.stem + ".riv");
        EXPECT_EQ(s.wse_file, "INPUT/" + c.stem + ".wse");
        EXPECT_EQ(s.flp_file, "INPUT/" + c.stem + ".flp");
        EXPECT_EQ(s.his_file, "RESULT/" + c.stem + ".his");
        EXPECT_EQ(s.tec_dat_file, "RESULT/" + c.stem + ".dat");
    }
}

// An empty line, a line of blanks and no input at all each give the same stop. Each message is a
// regular expression matched against what the child process writes to stderr.
TEST(LegacyCaseName, EmptyNameMissingFolderOrGridFileStops) {
    struct StopCase {
        std::string typed;
        bool result_folder;
        const char* message;
    };
    const StopCase cases[] = {
        {"\n", true, "ERROR: No case name was given"},
        {"   \n", true, "ERROR: No case name was given"},
        {"", true, "ERROR: No case name was given"},
        {"harbour\n", false, "ERROR: The folder RESULT/ for the results of case harbour does not"},
        {"bay\n", true, "ERROR: INPUT/bay.geo does not exist"},
    };
    for (const StopCase& c : cases) {
        testing::TempDir dir;
        copy_fixture("pair", "geo", "harbour");
        // The working directory comes with a RESULT folder. It is removed only for the case that
        // checks the stop for a missing results folder.
        if (!c.result_folder) std::filesystem::remove("RESULT");
        Model model;
        std::istringstream in(c.typed);
        // console_to_stderr sends the console text to stderr so that EXPECT_EXIT can match it
        // against the message.
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                ask_case_name(model, in);
            },
            ::testing::ExitedWithCode(1), c.message)
            << c.typed;
    }
}

TEST(LegacyGridFiles, PairOfCellsWithSixGhostsAndItsLists) {
    testing::TempDir dir;
    copy_pair("pair");
    Model model;
    testing::read_case(model, "pair\n");
    const CellGrid& g = model.grid;
    // Two active cells and six ghosts give 2 + 6 = 8. Ghosts are numbered after the active cells,
    // so indices 3 to 8 are ghosts.
    ASSERT_EQ(g.NCELLS, 2);
    ASSERT_EQ(g.NCELLSD, 8);
    EXPECT_FLOAT_EQ(model.flow.p(1), 4.905f);  // level 0.5 m times grav 9.81
    EXPECT_FLOAT_EQ(model.flow.p(3), 0.0f);
    EXPECT_FLOAT_EQ(g.zb(2), -2.0f);
    EXPECT_FLOAT_EQ(g.x(7), 250.0f);
    // Cell 1's faces stand W, S, E, N in the file: they are kept in side order.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(g.face_side(1, k), k);
    // Through its first and fourth faces cell 1 meets ghosts 3 and 5. Through its second face it
    // meets active cell 2.
    EXPECT_EQ(g.nbcell(1, 1), 3);
    EXPECT_EQ(g.nbcell(1, 2), 2);
    EXPECT_EQ(g.nbcell(1, 4), 5);
    // Cell 1 reaches cell 2 through its face 2, and the face of cell 2 that leads back to cell 1
    // is its fourth.
    EXPECT_EQ(g.idjface(1, 2), 4);  // connectivity derived
    // A ghost has no faces of its own.
    EXPECT_EQ(g.ncface(3), 0);
    // Mode 2 reads no frame: the file ends after the face lines.
    EXPECT_FLOAT_EQ(g.flow_origin_x, 0.0f);

    const BoundaryLists& b = model.bnd_lists;
    EXPECT_EQ(b.nland, 0);
    EXPECT_EQ(b.land_cell.size(), 0);
    ASSERT_EQ(b.nriver, 2);
    // riv_ptr holds running entry counts. String k owns entries riv_ptr[k-1]+1 to riv_ptr[k], so
    // string 1 owns entries 1 to 3 and string 2 owns entries 4 and 5.
    EXPECT_EQ(b.riv_ptr, (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(b.riv_cell(3), 2);
    EXPECT_EQ(b.riv_side(5), 2);
    EXPECT_EQ(b.riv_face(5), 2);
    ASSERT_EQ(b.nwse, 1);
    EXPECT_EQ(b.wse_face(1), 4);
    EXPECT_EQ(b.nxsh, 0);
}

TEST(LegacyGridFiles, AGhostCellMarkedByANoDataBedLevelIsReadAsLand) {
    // A bed level of 99999 m (a no-data marker) is land like any other: read as it stands.
    testing::TempDir dir;
    copy_pair("pair");
    testing::write_text_file("INPUT/pair.geo",
                             testing::with_line(testing::read_text_file("INPUT/pair.geo"), 9,
                                                "5 -50.0 50.0 0.0 99999 0.025"));
    Model model;
    testing::read_case(model, "pair\n");
    // The bed-level check in the range tests sets only a lower bound of -12000 m, so 99999 passes
    // unchanged.
    EXPECT_FLOAT_EQ(model.grid.zb(5), 99999.0f);
}

TEST(LegacyGridFiles, CoupledRunReadsTheGridFrameAndNeedsIt) {
    testing::TempDir dir;
    copy_pair("framed", "pair_frame");
    Model model;
    testing::read_case(model, "framed\n", RunMode::coupled);
    EXPECT_FLOAT_EQ(model.grid.flow_origin_x, 1000.5f);
    EXPECT_FLOAT_EQ(model.grid.flow_origin_y, 2000.25f);
    EXPECT_FLOAT_EQ(model.grid.flow_angle, 30.0f);
    EXPECT_FLOAT_EQ(model.settings.eddy_viscosity_wave, 0.7f);  // line 16 in mode 3 only

    // The pair's own grid file has no frame after its face lines. A coupled read of it stops in a
    // child process.
    copy_pair("bare");
    EXPECT_EXIT(testing::read_case_in_child("bare\n", RunMode::coupled),
                ::testing::ExitedWithCode(1),
                "Cannot read the separator before the grid frame: the file ends before it");
}

TEST(LegacyParameterFile, RecordsReachTheSettings) {
    testing::TempDir dir;
    copy_pair("pair");
    Model model;
    testing::read_case(model, "pair\n");
    const RunSettings& s = model.settings;
    EXPECT_EQ(s.turbul, TurbulenceModel::subgrid_wu);
    EXPECT_FLOAT_EQ(s.eddy_viscosity_horiz, 0.25f);
    EXPECT_FLOAT_EQ(s.cvisbot, 0.0667f);
    EXPECT_EQ(model.clock.maxit, 20);
    EXPECT_FLOAT_EQ(model.clock.dtime, 60.0f);
    EXPECT_EQ(model.clock.ntimet, 10);
    EXPECT_FLOAT_EQ(model.sys.relax[2], 0.8f);
    EXPECT_FLOAT_EQ(model.sys.relax[3], 0.8f);
    EXPECT_FLOAT_EQ(model.sys.relax[8], 0.6f);  // "0.8,0.8,0.6,!Relaxation ..."
    EXPECT_EQ(model.sys.nsolv, MatrixSolver::gauss_seidel);
    EXPECT_EQ(model.sys.nsweep[1], 80);
    EXPECT_EQ(model.sys.ndsch, AdvectionScheme::exponential);
    EXPECT_FLOAT_EQ(s.viscos, 1.0e-6f);
    // The viscosity read from the file reaches the per-cell array up to the last ghost, cell 8.
    EXPECT_FLOAT_EQ(model.flow.vis(8), 1.0e-6f);
    EXPECT_FLOAT_EQ(s.hmin, 0.05f);
    EXPECT_EQ(model.clock.nresprint, 20);
    EXPECT_FLOAT_EQ(s.pi, 3.14159f);
    EXPECT_FALSE(s.mwindefct);
    EXPECT_TRUE(s.global_tecplot_files);
    // Mode 2 does not read line 16: the card default stays.
    EXPECT_FLOAT_EQ(s.eddy_viscosity_wave, 0.5f);
    // Settings the file does not give keep the card defaults.
    EXPECT_FLOAT_EQ(s.wind_drag_coefficient, 0.4f);
    EXPECT_FLOAT_EQ(s.deg2rad, 0.017453292f);
}

// The model number on the second line decides whether a coefficient line follows. Models 1 and 4
// read one; models 0 and 5 do not. Falconer's coefficient goes to cvisbot, and the mixing-length
// coefficient goes to the horizontal eddy viscosity.
TEST(LegacyParameterFile, TurbulenceModelDecidesTheCoefficientLine) {
    struct TurbulenceCase {
        const char* model_line;
        const char* coefficient;  // nullptr: no line 3
        TurbulenceModel turbul;
        float cvisbot, horiz;
    };
    const TurbulenceCase cases[] = {
        {"5", nullptr, TurbulenceModel::subgrid, 0.0667f, 0.2f},
        {"0", nullptr, TurbulenceModel::constant, 0.0667f, 0.2f},
        {"1", "0.08", TurbulenceModel::falconer, 0.08f, 0.2f},
        {"4", "0.3", TurbulenceModel::mixing_length, 0.0667f, 0.3f},
    };
    for (const TurbulenceCase& c : cases) {
        testing::TempDir dir;
        copy_pair("pair");
        std::vector<std::string> lines = testing::flp_lines();
        lines[1] = c.model_line;
        // The coefficient is inserted as a new third line and shifts every later line down by one.
        // The maxit check then shows the reader took exactly one extra line.
        if (c.coefficient) lines.insert(lines.begin() + 2, c.coefficient);
        testing::write_case_file("pair", "flp", testing::join_lines(lines));
        Model model;
        testing::read_case(model, "pair\n");
        EXPECT_EQ(model.settings.turbul, c.turbul) << c.model_line;
        EXPECT_FLOAT_EQ(model.settings.cvisbot, c.cvisbot) << c.model_line;
        EXPECT_FLOAT_EQ(model.settings.eddy_viscosity_horiz, c.horiz) << c.model_line;
        EXPECT_EQ(model.clock.maxit, 20) << c.model_line;  // the next line is still maxit
    }
}

}  // namespace
}  // namespace zan
