// The stops of the per-case readers: current, mud, blocked cells, spectrum records and nest.dat.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/free_reader.h"
#include "wave/field_files.h"
#include "wave/spectrum_file.h"
#include "wave/wave_setup.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_model;
using testing::TempDir;
using testing::write_minimal_wave_inputs;
using testing::write_text_file;

// One case input that must stop the run: the options line for set-up, files rewritten after
// set-up, the per-case read that exits, and the message it must print.
struct CaseStop {
    const char* name;
    const char* options;               // options line of the set-up
    std::function<void()> write;       // files changed after the set-up
    std::function<void(Model&)> read;  // the per-case read that stops
    // Matched with a newline appended, so the printed line must end right after the text.
    const char* message;
};

TEST(WaveCaseReadersDeathTest, BadCaseInputsStopNamingTheFileAndTheValue) {
    // Reads the current as a wave-only run.
    auto current = [](Model& m) { read_case_current(m, RunMode::wave_only); };
    // The working size is copied from the grid size, because the blocked cell check and its
    // message use the working grid (6 x 4 here).
    auto block = [](Model& m) {
        std::vector<WaveCell> cells;
        m.wave_grid.ni_work = m.wave_grid.ni;
        m.wave_grid.nj_work = m.wave_grid.nj;
        read_block_file(m, cells);
    };
    // The spectrum is read only when the header reads ok, so a good header carries the read on to
    // the densities.
    auto header = [](Model& m) {
        SpectrumRead s = read_case_header(m);
        if (s == SpectrumRead::ok) s = read_case_spectrum(m);
    };
    const CaseStop cases[] = {
        {"missing current file", "1 1", [] {}, current,
         " ERROR: Cannot open the current file current.in"},
        {"current of another grid", "1 1", [] { write_text_file("current.in", "6 5\n"); }, current,
         " current field size does not match depth grid size"},
        {"current row cut short", "1 1",
         [] { write_text_file("current.in", "6 4\n1\n0 0 0 0 0 0 0 0 0 0 0 0\n0 0\n"); }, current,
         " ERROR: Cannot read current row 3: the file ends before it"},
        {"current index not an integer", "1 1",
         [] {
             // Four full rows of twelve values, then a word where the next integer index is
             // expected.
             std::string rows;
             for (int j = 0; j < 4; ++j) rows += "0 0 0 0 0 0 0 0 0 0 0 0\n";
             write_text_file("current.in", "6 4\n1\n" + rows + "next\n");
         },
         current, "Current Input Index Error"},
        {"mud value unreadable", "1", [] {},
         [](Model& m) {
             // mud_found is set directly so read_case_mud reads the file written here.
             write_text_file("mud.dat", "6 4 5.0\n1 1 1 1 1 1\nmud\n");
             m.wave_files.mud_found = true;
             read_case_mud(m);
         },
         " ERROR: Cannot read the mud field: \"mud\" is not a real number"},
        {"blocked cell outside", "1", [] { write_text_file("block.dat", "1\n7 1\n"); }, block,
         " ERROR: block.dat: blocked cell 1 at (7,1) lies outside the working grid of 6 x 4 cells"},
        {"blocked count negative", "1", [] { write_text_file("block.dat", "-2\n"); }, block,
         " ERROR: block.dat: the number of blocked cells -2 is negative"},
        {"blocked list cut short", "1", [] { write_text_file("block.dat", "2\n1 1\n"); }, block,
         " ERROR: Cannot read blocked cell 2: the file ends before it"},
        {"case header unreadable", "1", [] {},
         [](Model& m) {
             write_text_file("spec.in", "3 1\n0.1 0.2 0.3\n1 calm 0 0.1 0\n");
             // The spectrum reader is closed and opened again so the read starts at the spec.in
             // written here.
             close_free_reader(m.wave_files.spectrum);
             open_free_file(m.wave_files.spectrum, "spec.in");
             read_spectrum_header(m);
             read_case_header(m);
         },
         " ERROR: Cannot read the case header: \"calm\" is not a real number"},
        {"densities unreadable", "1", [] {},
         [&](Model& m) {
             write_text_file("spec.in", "3 1\n0.1 0.2 0.3\n1 0 0 0.1 0\n1 two 3\n");
             close_free_reader(m.wave_files.spectrum);
             open_free_file(m.wave_files.spectrum, "spec.in");
             read_spectrum_header(m);
             header(m);
         },
         " ERROR: Cannot read the spectral densities: \"two\" is not a real number"},
        {"point header without position", "1 0 0 0 0 1", [] {},
         [](Model& m) {
             // The case line is followed by densities, and the file ends where a boundary point
             // header is expected.
             write_text_file("spec.in", "3 1 1 0\n0.1 0.2 0.3\n1 0 0 0.1 0 5\n1 2 3\n");
             close_free_reader(m.wave_files.spectrum);
             open_free_file(m.wave_files.spectrum, "spec.in");
             read_spectrum_header(m);
             read_case_header(m);
         },
         " ERROR: Cannot read a boundary point header: the file ends before it"},
        {"file ending before the skipped record", "1 0 0 0 0 1", [] {},
         [](Model& m) {
             // Only the header and the frequencies are written, so the point header that would be
             // skipped is never reached.
             write_text_file("spec.in", "3 1 2 0\n0.1 0.2 0.3\n");
             write_text_file("nest1.dat", "1\n");
             close_free_reader(m.wave_files.spectrum);
             open_free_file(m.wave_files.spectrum, "spec.in");
             capture_console([&] { read_spectrum_header(m); });
             read_case_header(m);
         },
         " ERROR: Cannot read a skipped boundary point header: the file ends before it"},
        {"nest.dat without a record", "1 0 0 0 0 1", [] {},
         [](Model& m) {
             // nest.dat holds a header and frequencies but no record.
             write_text_file("nest.dat", "3 1 1 0\n0.1 0.2 0.3\n");
             read_spectrum_header(m);
             read_case_header(m);
         },
         " ERROR: The nested spectral input file nest.dat holds no complete record"},
    };
    // Each case runs in its own temporary directory with fresh minimal inputs.
    for (const CaseStop& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_minimal_wave_inputs(c.options);
        // Runs with options "1 0 0 0 0 1" also get a spec.in with a header and four frequencies
        // before set-up.
        if (std::string(c.options) == "1 0 0 0 0 1") {
            write_text_file("spec.in", "4 5 1 0\n0.05 0.1 0.15 0.2\n");
        }
        auto m = make_wave_model();
        // Set-up runs with its console captured; only the read after it is expected to stop.
        capture_console([&] { set_up_wave_model(*m, RunMode::wave_only); });
        c.write();
        std::string console;
        // The read must exit with code 1; its console output is kept in `console` for the check
        // below.
        ZAN_EXPECT_EXIT_CONSOLE(c.read(*m), 1, console);
        EXPECT_NE(console.find(std::string(c.message) + "\n"), std::string::npos) << console;
    }
}

}  // namespace
}  // namespace zan
