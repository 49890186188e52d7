// A card-mode run with ASCII_INPUT_FILES saves its model as the five legacy case files: their
// columns, and a legacy run of the saved files that gives the card run's levels and currents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/console.h"
#include "support/temp_dir.h"
#include "support/xmdf_fixture.h"

namespace zan {
namespace {

using testing::read_text_file;

// A 4 x 3 grid of 100 m cells, 2 m deep: a river on the west column (two cells), a water-level
// string on the east column.
void write_card_inputs(int ni = 4, int nj = 3) {
    testing::GridFileSpec grid = testing::make_uniform_grid(ni, nj, 100.0f, 100.0f, 2.0f, 0.025f);
    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
    testing::ParameterFileSpec params;
    testing::CellStringSpec east;
    east.path = "Boundaries/East";
    // Cells are numbered row by row from 1, so (j - 1) * ni + ni is the last cell of row j; for
    // the 4 x 3 grid that gives 4, 8 and 12, whose east faces basin.bnd lists with direction code
    // 2.
    for (int j = 1; j <= nj; ++j) east.cells.push_back((j - 1) * ni + ni);
    east.times = {0.0f, 1.0f};
    east.water_level = {0.0f, 0.05f};
    params.strings.push_back(east);
    testing::CellStringSpec west;
    west.path = "Boundaries/West";
    // These are the first cells of the first two rows: 1 and 5 on the 4 x 3 grid, and 1 and 3 on
    // the 2 x 2 grid.
    west.cells = {1, 1 + ni};
    west.times = {0.0f, 1.0f};
    west.flow = {2.5f, 5.0f};
    params.strings.push_back(west);
    // Not named by the basic cards: a multiple water-level string on the south faces of the two
    // middle cells of the first row, and a wind curve.
    testing::CellStringSpec south;
    south.path = "Bnd/South";
    south.cells = {2, 3};
    south.times = {0.0f, 1.0f};
    // Each cell of a multiple water-level string has its own level series, one per entry of cells.
    south.wse_per_cell = {{0.0f, 0.02f}, {0.0f, 0.02f}};
    params.strings.push_back(south);
    params.wind_curves.push_back({"Wind/Curve", {0.0f, 1.0f}, {5.0f, 5.0f}, {180.0f, 180.0f}});
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
}

// These are the cards that every grid case shares, with the caller's cards appended last.
// ASCII_INPUT_FILES ON makes the run save basin.geo, .bnd, .riv, .wse and .flp.
// GLOBAL_TECPLOT_FILES ON gives the basin.dat snapshot that the read-back test compares. Some
// tests cut the QDRIVER line out of the returned text.
std::string cards(const std::string& extra) {
    return "GRID_FILE grid.h5\n"
           "PARAMS_FILE params.h5\n"
           "BATHYMETRY_DATASET grid.h5 \"Grid/Datasets/Depth\"\n"
           "GRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
           "MANNINGS_N_DATASET grid.h5 \"Grid/Datasets/ManningN\"\n"
           "HDRIVER_CELLSTRING params.h5 \"Boundaries/East\"\n"
           "QDRIVER_CELLSTRING params.h5 \"Boundaries/West\"\n"
           "HYDRO_TIMESTEP 36.0\n"
           "STARTING_JDATE 24152\n"
           "STARTING_JDATE_HOUR 0.0\n"
           "ASCII_INPUT_FILES ON\n"
           "GLOBAL_TECPLOT_FILES ON\n" +
           extra;
}

// std::system runs the command through the shell, so the redirections and the here-document in the
// callers work. Its result is a wait status: WEXITSTATUS gives the program's exit code, and a run
// that did not exit normally, for example one killed by a signal, gives -1.
int run_zan(const std::string& command) {
    const int status = std::system((std::string(ZAN_BINARY) + " " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Standard input comes from /dev/null, so a prompt cannot block the test. Standard output and
// standard error go together into card_console.txt, which every assertion prints on failure.
int run_card_case(const std::string& card_text) {
    testing::write_text_file("basin.zancards", card_text);
    return run_zan("basin.zancards </dev/null >card_console.txt 2>&1");
}

// getline drops the empty piece after the final newline, so only blank lines inside the text come
// back as empty strings. This is why geo[size - 2] can be "" while the last line holds data.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(LegacyWriter, RecordsStandInTheirColumns) {
    testing::TempDir dir;
    write_card_inputs();
    ASSERT_EQ(run_card_case(cards("DURATION_RAMP 0.0\nDURATION_RUN 0.01\n")), 0)
        << read_text_file("card_console.txt");

    const std::vector<std::string> geo = lines_of(read_text_file("basin.geo"));
    ASSERT_GE(geo.size(), 5u);
    // The count line starts the file, and after it come 26 records of two lines each: the 12 cells
    // plus one ghost for each of the 14 boundary faces. The face table therefore starts at index 2
    // * 26 + 1.
    EXPECT_EQ(geo[0], "          12           26");
    EXPECT_EQ(geo[1], "      1        50.0000        50.0000    0.000   -2.000  0.025");
    EXPECT_EQ(geo[2], "  100.000   100.000   4");
    // A face line gives the cell, its neighbour and a direction code. Cell 5 lies one row above
    // cell 1 under code 1, which the telescoping check counts as north. Cell 2, to its east, has
    // code 2, and the ghosts follow under codes 3 (south) and 4 (west).
    EXPECT_EQ(geo[2 * 26 + 1], "       1        5   1");
    EXPECT_EQ(geo[2 * 26 + 2], "       1        2   2");
    EXPECT_EQ(geo[2 * 26 + 3].substr(0, 9), "       1 ");  // then its south and west ghosts
    EXPECT_EQ(geo[2 * 26 + 4].substr(17), "   4");
    EXPECT_EQ(geo[geo.size() - 2], "");
    EXPECT_EQ(geo.back(), "       0.0000        0.0000   360.0000");

    const std::vector<std::string> bnd = lines_of(read_text_file("basin.bnd"));
    ASSERT_GE(bnd.size(), 3u);
    EXPECT_EQ(bnd[0], "    9");  // 14 boundary faces less 2 river and 3 water-level faces
    // The first land face is the south face of cell 1, code 3.
    EXPECT_EQ(bnd[1], "       1   3");
    // The river section holds one string with two faces, the west faces of cells 1 and 5. It is
    // followed by the water-level section, which opens with one string of 3 faces.
    const std::string river = "\n    1\n     2\n       1   4\n       5   4\n\n    1\n     3\n";
    EXPECT_NE(read_text_file("basin.bnd").find(river), std::string::npos)
        << read_text_file("basin.bnd");
    // The east faces of the water-level string, then a blank line and a trailing zero count.
    EXPECT_NE(
        read_text_file("basin.bnd").find("\n       4   2\n       8   2\n      12   2\n\n    0\n"),
        std::string::npos);

    // The river values are the whole string's discharge: twice the per-cell series.
    EXPECT_EQ(read_text_file("basin.riv"), " 1\n 2\n\n 1\n 2 360.0 0.667\n 0.0 5.0\n 1.0 10.0\n");
    EXPECT_EQ(read_text_file("basin.wse"),
              " 1\n 2\n\n  1\n    2   1\n    0.0000     0.0000\n    1.0000     0.0500\n");

    // With no TURBULENCE_MODEL card, the parameter lines run straight on from turbul to maxit.
    // Here ntimet is 1 because the 0.01 h run is 36 s, one 36 s step, and nramp is 0 because
    // DURATION_RAMP is 0.
    const std::string flp =
        " 5            !turbul, toggle, 1-Falconer, 2-Parabolic Model, 3-Subgrid Model\n"
        "  20        !maxit, Maximum number of iterations, integer\n"
        "    36.0      !dtime, Hydro time step, seconds\n"
        "     0.0      !stime, Starting time, seconds\n"
        "    1        !ntimet, Number of time steps, integer\n"
        "  0        !nramp, Ramp period, iterations\n"
        "0.8,0.8,0.8,!Relaxation coefficients for u, v, and p\n"
        "  4        !nsolv, Solver, 1-Gauss-Seidel, 2-GS with SOR, 3-BiCGSTAB, 4-GMRES\n"
        "  2        !ndsch, Convection scheme, 1-hybrid,  2-exponential, 3-hlpa\n"
        "1025.0,0.000001,9.81,8.432,0.41    !densit,viscos,grav,elog,cappa, Parameters\n"
        "  0.00000000   !fcoriolis,  Corriolis Coefficient\n"
        "0.02        !hmin, Minimum water depth, m\n"
        "  0              !mwindefct, Include wind effects\n"
        " 0.5              !viscosity coef due to wave breaking\n";
    // The file opens with the start toggle line, here a cold start, before the shared parameter
    // text.
    EXPECT_EQ(read_text_file("basin.flp"),
              " 0            !0-mstar, toggle, 0-cold start, 1-hot start\n" + flp);
}

TEST(LegacyWriter, ValuesThatDoNotFitTheirFieldAreWrittenWhole) {
    testing::TempDir dir;
    write_card_inputs(2, 2);
    // 1440 ramp steps of 36 s; a time step and Manning-free constants that need more decimals.
    ASSERT_EQ(run_card_case(cards("DURATION_RAMP 0.6\nDURATION_RUN 0.0\nTURBULENCE_MODEL "
                                  "FALCONER\nEDDY_VISCOSITY_BOTTOM 0.125\n")),
              0)
        << read_text_file("card_console.txt");
    // With FALCONER, a cvisbot line is put in after turbul at index 2. This moves nramp from index
    // 6, where the default text has it, to index 7.
    const std::vector<std::string> flp = lines_of(read_text_file("basin.flp"));
    ASSERT_GE(flp.size(), 9u);
    EXPECT_EQ(flp[2], " 0.125          !cvisbot, Turbulence model coefficient");
    EXPECT_EQ(flp[7], " 1440        !nramp, Ramp period, iterations");
    // No '*' anywhere shows that no fixed-width field was filled with an overflow mark, even with
    // the four-digit 1440 in a field that held "0".
    EXPECT_EQ(read_text_file("basin.flp").find('*'), std::string::npos);
    EXPECT_EQ(read_text_file("basin.geo").find('*'), std::string::npos);
}

TEST(LegacyWriter, RunWithoutRiversWritesTheirCountsAlone) {
    testing::TempDir dir;
    write_card_inputs();
    std::string text = cards("DURATION_RAMP 0.0\nDURATION_RUN 0.01\n");
    // This erases from "QDRIVER" up to and including its newline: the length is the newline
    // position + 1 - the start.
    text.erase(text.find("QDRIVER"),
               text.find('\n', text.find("QDRIVER")) + 1 - text.find("QDRIVER"));
    ASSERT_EQ(run_card_case(text), 0) << read_text_file("card_console.txt");
    // Both river counts are written, as zeros, with no series after them.
    EXPECT_EQ(read_text_file("basin.riv"), " 0\n 0\n");
    const std::string bnd = read_text_file("basin.bnd");
    // All 14 boundary faces, less the 3 east water-level faces, are land faces.
    EXPECT_EQ(bnd.substr(0, 6), "   11\n");  // the west faces are land now
    // The river count 0 is followed directly by the water-level section, one string of 3 faces.
    EXPECT_NE(bnd.find("\n\n    0\n\n    1\n     3\n"), std::string::npos) << bnd;
}

TEST(LegacyWriter, OnlyTheWaterLevelStringsAreSavedNotTheTide) {
    testing::TempDir dir;
    testing::GridFileSpec grid = testing::make_uniform_grid(4, 3, 100.0f, 100.0f, 2.0f, 0.025f);
    ASSERT_GE(testing::write_grid_file("grid.h5", grid), 0);
    testing::ParameterFileSpec params;
    for (const auto& [path, cells] :
         {std::pair<std::string, std::vector<int>>{"Bnd/East", {4, 8, 12}},
          {"Bnd/West", {1, 5, 9}},
          {"Bnd/South", {2, 3}}}) {
        testing::CellStringSpec str;
        str.path = path;
        str.cells = cells;
        str.times = {0.0f, 1.0f};
        str.water_level = {0.0f, 0.0f};
        params.strings.push_back(str);
    }
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
    // Bnd/East (after the replace below) and Bnd/West drive water levels, and Bnd/South is tidal.
    // Of these, the writer saves only the first two.
    std::string text = cards(
        "DURATION_RAMP 0.0\nDURATION_RUN 0.01\n"
        "HDRIVER_CELLSTRING params.h5 \"Bnd/West\"\n"
        "TIDAL_CELLSTRING params.h5 \"Bnd/South\"\n"
        "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.05 0.0\n"
        "TIDAL_CONSTITUENTS_END\n");
    text.erase(text.find("QDRIVER"),
               text.find('\n', text.find("QDRIVER")) + 1 - text.find("QDRIVER"));
    // 15 is the length of "Boundaries/East". Only its first match is replaced, the HDRIVER line
    // from cards().
    for (const char* from : {"Boundaries/East"}) text.replace(text.find(from), 15, "Bnd/East");
    ASSERT_EQ(run_card_case(text), 0) << read_text_file("card_console.txt");
    const std::string bnd = read_text_file("basin.bnd");
    EXPECT_NE(bnd.find("\n\n    2\n     3\n     6\n"), std::string::npos) << bnd;
    const std::string wse = read_text_file("basin.wse");
    EXPECT_EQ(wse.substr(0, 6), " 2\n 4\n") << wse;
    EXPECT_NE(wse.find("\n  2\n    2   1\n"), std::string::npos) << wse;
    // No third string: the tidal Bnd/South goes into no file, only into a warning.
    EXPECT_EQ(wse.find("\n  3\n"), std::string::npos) << wse;
    EXPECT_NE(read_text_file("card_console.txt")
                  .find("WARNING: TIDAL_CELLSTRING with its TIDAL_CONSTITUENTS is not carried"),
              std::string::npos)
        << read_text_file("card_console.txt");
}

// Each card setting that the legacy files cannot carry is named once, on the console and in the
// run log; settings the files carry, or that stand at the default a legacy run takes, are not.
TEST(LegacyWriter, SettingsTheFilesCannotCarryAreNamed) {
    // extra holds the cards added for one case. Each entry of warnings is a regular expression,
    // hence the escaped parentheses and the " +" that matches the indent of the second line.
    struct Warned {
        const char* extra;
        std::vector<const char*> warnings;
    };
    // The FALCONER case with a bottom coefficient gives no warning, because basin.flp has a
    // cvisbot line for that model. SUBGRID names both coefficients, while SUBGRID-WU names only
    // the bottom one.
    const Warned cases[] = {
        {"DURATION_RAMP 0.0\n", {}},
        {"DURATION_RAMP 0.01\n", {"The ramp of the boundary values \\(DURATION_RAMP\\) is not"}},
        {"DURATION_RAMP 0.0\nWIND_INPUT_CURVE params.h5 \"Wind/Curve\"\n",
         {"WIND_INPUT_CURVE is not carried by the legacy case files\n"
          " +A legacy run of the files has no wind"}},
        {"DURATION_RAMP 0.0\nMULTI_HDRIVER_CELLSTRING params.h5 \"Bnd/South\"\n",
         {"MULTI_HDRIVER_CELLSTRING is not carried"}},
        {"DURATION_RAMP 0.0\nTURBULENCE_MODEL SUBGRID\nEDDY_VISCOSITY_HORIZ 0.3\n"
         "EDDY_VISCOSITY_BOTTOM 0.1\n",
         {"EDDY_VISCOSITY_BOTTOM 0.1 is not carried by the legacy case files\n"
          " +A legacy run of this turbulence model uses 0.0667",
          "EDDY_VISCOSITY_HORIZ 0.3 is not carried by the legacy case files\n"
          " +A legacy run of this turbulence model uses 0.2"}},
        {"DURATION_RAMP 0.0\nTURBULENCE_MODEL SUBGRID-WU\nEDDY_VISCOSITY_HORIZ 0.3\n"
         "EDDY_VISCOSITY_BOTTOM 0.1\n",
         {"EDDY_VISCOSITY_BOTTOM 0.1 is not carried"}},
        {"DURATION_RAMP 0.0\nTURBULENCE_MODEL FALCONER\nEDDY_VISCOSITY_BOTTOM 0.1\n", {}},
    };
    // Each case gets a fresh directory and fresh inputs, so no output from an earlier case can
    // satisfy a search.
    for (const Warned& c : cases) {
        testing::TempDir dir;
        write_card_inputs();
        ASSERT_EQ(run_card_case(cards(std::string("DURATION_RUN 0.01\n") + c.extra)), 0)
            << read_text_file("card_console.txt");
        const std::string console = read_text_file("card_console.txt");
        const std::string log = read_text_file(kRunLogName);
        // Counting every "is not carried" on the console catches a setting that is warned twice or
        // one that is warned when it should not be. The run log is only searched, not counted.
        size_t count = 0;
        for (size_t at = console.find("is not carried"); at != std::string::npos;
             at = console.find("is not carried", at + 1))
            ++count;
        EXPECT_EQ(count, c.warnings.size()) << c.extra << console;
        for (const char* w : c.warnings) {
            const std::regex warning(std::string("WARNING: ") + w);
            EXPECT_TRUE(std::regex_search(console, warning)) << w << "\n" << console;
            EXPECT_TRUE(std::regex_search(log, warning)) << w << "\n" << log;
        }
    }
}

TEST(LegacyWriterDeath, FileThatCannotBeCreatedStopsTheRun) {
    testing::TempDir dir;
    write_card_inputs(2, 2);
    // A directory with the file's name makes creating basin.riv fail. The run must then exit with
    // code 1.
    std::filesystem::create_directory("basin.riv");  // a folder in the way of the river file
    EXPECT_EQ(run_card_case(cards("DURATION_RAMP 0.0\nDURATION_RUN 0.01\n")), 1);
    const std::string message = "ERROR: Cannot create the legacy case file basin.riv";
    EXPECT_NE(read_text_file("card_console.txt").find(message), std::string::npos)
        << read_text_file("card_console.txt");
    EXPECT_NE(read_text_file(kRunLogName).find(message), std::string::npos);
    // basin.wse is missing, so the run stopped at the failed file instead of going on to write the
    // later ones.
    EXPECT_FALSE(std::filesystem::exists("basin.wse"));
}

// A telescoping grid: two 200 m cells, each under two 100 m cells (records 3 to 6), 2 m deep; a
// river on the west face of record 1, a water-level string on the east faces of records 2 and 6.
void write_telescoping_inputs() {
    testing::write_text_file("tel.txt",
                             "two large cells under four small ones\n"
                             "0.0 0.0 0.0 6\n"
                             "1 100.0 100.0 200.0 200.0  3 4  2 0  0 0  0 0  2.0\n"
                             "2 300.0 100.0 200.0 200.0  5 6  0 0  0 0  1 0  2.0\n"
                             "3  50.0 250.0 100.0 100.0  0 0  4 0  1 0  0 0  2.0\n"
                             "4 150.0 250.0 100.0 100.0  0 0  5 0  1 0  3 0  2.0\n"
                             "5 250.0 250.0 100.0 100.0  0 0  6 0  2 0  4 0  2.0\n"
                             "6 350.0 250.0 100.0 100.0  0 0  0 0  2 0  5 0  2.0\n");
    testing::ParameterFileSpec params;
    testing::CellStringSpec east;
    east.path = "Boundaries/East";
    // Records 2 and 6 lie at the east edge, and record 1 takes the river.
    east.cells = {2, 6};
    east.times = {0.0f, 1.0f};
    east.water_level = {0.0f, 0.05f};
    params.strings.push_back(east);
    testing::CellStringSpec west;
    west.path = "Boundaries/West";
    west.cells = {1};
    west.times = {0.0f, 1.0f};
    west.flow = {2.5f, 5.0f};
    params.strings.push_back(west);
    ASSERT_GE(testing::write_parameter_file("params.h5", params), 0);
}

// There is no GRID_FILE or bathymetry card: the TELESCOPING file gives the cells, their neighbours
// and their depths.
std::string telescoping_cards(const std::string& extra) {
    return "TELESCOPING tel.txt\n"
           "PARAMS_FILE params.h5\n"
           "HDRIVER_CELLSTRING params.h5 \"Boundaries/East\"\n"
           "QDRIVER_CELLSTRING params.h5 \"Boundaries/West\"\n"
           "HYDRO_TIMESTEP 36.0\n"
           "STARTING_JDATE 24152\n"
           "STARTING_JDATE_HOUR 0.0\n"
           "ASCII_INPUT_FILES ON\n"
           "GLOBAL_TECPLOT_FILES ON\n" +
           extra;
}

// Blocks of a Tecplot snapshot: the values after the zone lines, NCELLSD per block.
std::vector<double> snapshot_values(const std::string& file) {
    // Lines up to and including the first one that contains "i =" are skipped. Every number after
    // that is read into one flat list, block after block.
    std::istringstream in(read_text_file(file));
    std::vector<double> v;
    bool data = false;
    for (std::string l; std::getline(in, l);) {
        if (!data) {
            data = l.find("i =") != std::string::npos;
            continue;
        }
        std::istringstream items(l);
        for (double x; items >> x;) v.push_back(x);
    }
    return v;
}

TEST(LegacyWriter, SavedCaseRunsLikeTheCardRun) {
    struct ReadBack {
        const char* turbulence;
        bool telescoping;
        int ni, nj;
    };
    // Uniform grids of two sizes and the telescoping grid are each run with all three turbulence
    // models. For telescoping cases, ni and nj are not used.
    const ReadBack cases[] = {
        {"FALCONER", false, 4, 3}, {"SUBGRID-WU", false, 4, 3}, {"SUBGRID", false, 5, 2},
        {"FALCONER", true, 0, 0},  {"SUBGRID-WU", true, 0, 0},  {"SUBGRID", true, 0, 0},
    };
    for (const ReadBack& c : cases) {
        testing::TempDir dir;
        const std::string extra =
            std::string("DURATION_RAMP 0.0\nDURATION_RUN 0.1\nTURBULENCE_MODEL ") + c.turbulence +
            "\n";
        if (c.telescoping) {
            write_telescoping_inputs();
        } else {
            write_card_inputs(c.ni, c.nj);
        }
        ASSERT_EQ(run_card_case(c.telescoping ? telescoping_cards(extra) : cards(extra)), 0)
            << read_text_file("card_console.txt");
        if (c.telescoping) {  // the large cell 1 has two faces on its north side
            // A face line is 21 characters: 8 for the cell, 9 for the neighbour and 4 for the
            // direction. Cell 1 with code 1 counts one north face, and the large cell must have
            // two, one to each small cell above it.
            int north = 0;
            for (const std::string& l : lines_of(read_text_file("basin.geo")))
                north += l.size() == 21 && l.rfind("       1 ", 0) == 0 && l.substr(17) == "   1";
            EXPECT_EQ(north, 2);
        }
        // The legacy run reads its case from INPUT and writes to RESULT, so both are made and the
        // five saved files are copied in.
        std::filesystem::create_directories("INPUT");
        std::filesystem::create_directories("RESULT");
        for (const char* ext : {".geo", ".bnd", ".riv", ".wse", ".flp"}) {
            std::filesystem::copy_file(std::string("basin") + ext,
                                       std::string("INPUT/basin") + ext);
        }
        // The here-document answers the run's prompt for the case name with "basin".
        ASSERT_EQ(run_zan("INPUT/basin.flp >legacy_console.txt 2>&1 <<EOF\nbasin\nEOF"), 0)
            << read_text_file("legacy_console.txt");
        const std::vector<double> card = snapshot_values("basin.dat");
        const std::vector<double> legacy = snapshot_values("RESULT/basin.dat");
        ASSERT_EQ(card.size(), legacy.size()) << c.turbulence;
        // The snapshot holds 11 blocks of equal length, so n is the number of cells in a block.
        const size_t n = card.size() / 11;  // x y u v uv h zs zb taub vis idry
        double largest_level = 0.0;
        // Blocks 2, 3 and 6 are u, v and zs in the order of the list above, compared cell by cell
        // to 1e-4.
        for (const size_t block : {2u, 3u, 6u}) {
            for (size_t i = 0; i < n; ++i) {
                EXPECT_NEAR(card[block * n + i], legacy[block * n + i], 1e-4)
                    << c.turbulence << (c.telescoping ? " telescoping" : "") << " block " << block
                    << " cell " << i + 1;
                // largest_level starts at 0, so only a water level above zero in the card run can
                // raise it.
                if (block == 6) largest_level = std::max(largest_level, card[block * n + i]);
            }
        }
        // If no level rose above 1e-3, two still solutions would match without testing anything.
        EXPECT_GT(largest_level, 1e-3) << "the case has no flow to compare";
    }
}

}  // namespace
}  // namespace zan
