// Whole wave runs that meet a full disk or damaged inputs: each stops with a message that names
// the file (exit 1), and what the outputs completed before stays whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/full_disk.h"
#include "wave/wave_model.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::CaseRecord;
using testing::fill_disk_at;
using testing::make_wave_model;
using testing::plane_beach;
using testing::read_text_file;
using testing::TempDir;
using testing::write_case;

// The plain option line: every run of the fault tests starts from it, and the one-record runs
// write a wave field named wavfld under it.
const char* kPlainOptions = "1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1";
// The same option line with its third to fifth fields set, followed by three more lines the run
// reads; the full-disk case that uses it expects any of wavfld, setup.wav or radstress to be the
// file that fails.
const char* kAllOutputs = "1 0 1 2 1 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n20 10\n1\n5 5";

// A one-record spectrum file whose last density is `value`.
void write_last_density(const char* value) {
    // rfind takes the last "0.0" in the file's text as the last density, so the replacement
    // changes only that one value; without any "0.0" the replace throws std::out_of_range.
    std::string spec = testing::spectrum_file({CaseRecord{}});
    spec.replace(spec.rfind("0.0"), 3, value);
    testing::write_text_file("spec.in", spec);
}

TEST(WaveRunFaultsDeathTest, FullDiskCutsEveryOutputBackToTheLastWholeCase) {
    // A 40 x 30 beach: one case's wave field is larger than everything the console shows in two.
    // The limit lies half a case beyond the largest output's first case: some file of the
    // second case finds the disk full.
    struct Case {
        const char* what;
        const char* options;
        const char* message;
    };
    const Case cases[] = {
        {"wave field only", kPlainOptions, "ERROR: COULD NOT WRITE WAVE OUTPUT FILE - wavfld\n"},
        {"every output", kAllOutputs,
         "ERROR: COULD NOT WRITE WAVE OUTPUT FILE - (wavfld|setup.wav|radstress)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The outputs after one whole case, from a run of one record on a disk with room.
        write_case(c.options, 40, 30, 10, plane_beach(5, 0.01f, 10), {{}});
        {
            auto m = make_wave_model();
            // The run goes in a child process and writes into the shared directory; the empty
            // pattern accepts any stderr.
            EXPECT_EXIT(
                {
                    std::freopen("/dev/null", "w", stdout);
                    run_wave_model(*m, RunMode::wave_only, 1);
                },
                ::testing::ExitedWithCode(0), "");
        }
        // Three records: the second case is the one that meets the full disk.
        write_case(c.options, 40, 30, 10, plane_beach(5, 0.01f, 10), {{}, {}, {}});
        const char* outputs[] = {"wavfld",   "break",      "radstress", "setup.wav",
                                 "spec.out", "selhts.out", "nest.out"};
        // Outputs the one-record run did not write keep size 0 and are skipped in the comparison
        // below.
        std::uintmax_t one_case[7] = {};
        for (int k = 0; k < 7; ++k) {
            if (std::filesystem::exists(outputs[k])) {
                one_case[k] = std::filesystem::file_size(outputs[k]);
                // Renaming keeps each reference copy and lets the failing run create its outputs
                // afresh.
                std::filesystem::rename(outputs[k], std::string(outputs[k]) + ".one");
            }
        }
        std::uintmax_t largest = 0;
        for (std::uintmax_t size : one_case) largest = size > largest ? size : largest;
        // Half a case beyond the largest output, e.g. 12000 bytes gives a limit of 18000: the
        // first case fits and the second does not.
        const std::uintmax_t limit = largest + largest / 2;
        auto m = make_wave_model();
        // The message is a regular expression matched against stderr, which is how the alternation
        // in the second case names any of three files.
        EXPECT_EXIT(
            {
                fill_disk_at(limit);
                run_wave_model(*m, RunMode::wave_only, 1);
            },
            ::testing::ExitedWithCode(1), c.message);
        for (int k = 0; k < 7; ++k) {
            if (one_case[k] == 0) continue;
            // Each output must hold exactly the first case, with no partial second case left
            // behind.
            EXPECT_EQ(read_text_file(outputs[k]), read_text_file(std::string(outputs[k]) + ".one"))
                << outputs[k];
        }
    }
}

TEST(WaveRunFaultsDeathTest, HeaderOnAFullDeviceStopsTheSetUp) {
    TempDir dir;
    write_case(kPlainOptions, 6, 4, 10, plane_beach(5, 0.02f, 10), {CaseRecord{}});
    // On Linux every write to /dev/full fails with ENOSPC, so the first write to wavfld, its
    // header, fails.
    std::filesystem::create_symlink("/dev/full", "wavfld");
    auto m = make_wave_model();
    EXPECT_EXIT(
        {
            testing::console_to_stderr();
            run_wave_model(*m, RunMode::wave_only, 1);
        },
        ::testing::ExitedWithCode(1), "ERROR: COULD NOT WRITE WAVE OUTPUT FILE - wavfld");
}

TEST(WaveRunFaultsDeathTest, DamagedInputsStopNamingTheFileTheItemAndTheValue) {
    // Each case starts from a good 6 x 4 beach with one record and damages one input.
    struct Case {
        const char* what;
        std::function<void(Model&)> damage;
        int status;
        const char* console;  // a line the run writes
    };
    // Writes the depth file with header_extra added to its header, then appends `after`: with 999
    // that holds six column widths and four row heights for the 6 x 4 grid.
    auto depth_with = [](const std::string& header_extra, const std::string& after) {
        testing::write_depth_file("dep.in", 6, 4, 10, plane_beach(5, 0.02f, 10), header_extra);
        std::ofstream("dep.in", std::ios::app) << after;
    };
    const Case cases[] = {
        {"a zero column width", [&](Model&) { depth_with(" 999", "10 10 0 10 10 10\n5 5 5 5\n"); },
         1, " ERROR: Depth file dep.in: column width 3 = 0.0 m is not positive\n"},
        {"a negative row height",
         [&](Model&) { depth_with(" 999", "10 10 10 10 10 10\n5 -5 5 5\n"); }, 1,
         " ERROR: Depth file dep.in: row height 2 = -5.0 m is not positive\n"},
        {"a negative header dy", [&](Model&) { depth_with(" -5", ""); }, 1,
         " ERROR: Depth file dep.in: cell height dy = -5.0 is negative (0 gives square cells, "
         "999 lists the sizes)\n"},
        {"a negative mud value",
         [](Model&) {
             // A single cell, (2,3), is negative; every other cell holds 0.1.
             testing::write_depth_file(
                 "mud.dat", 6, 4, 10, [](int i, int j) { return i == 2 && j == 3 ? -0.5f : 0.1f; });
         },
         1, " ERROR: Mud file mud.dat: the value -0.5 at cell (2,3) is negative\n"},
        {"an infinite x0",
         [](Model& m) {
             // 1e308 is a valid double but lies beyond the largest float, about 3.4e38.
             testing::write_text_file("case.sim", "ZAN     1e308\n");
             m.run.sim_file = "case.sim";
         },
         1,
         " ERROR: Cannot read x0: \"1e308\" is out of range for a single-precision real "
         "number\n"},
        {"an azimuth beyond a turn",
         [](Model& m) {
             // The value stands 35 blanks after the tag, the place the run reads as the azimuth
             // according to the expected message.
             testing::write_text_file("case.sim", "ZAN" + std::string(35, ' ') + "1.0e34\n");
             m.run.sim_file = "case.sim";
         },
         1, " ERROR: Simulation file case.sim: azimuth = 1.0E+34 lies outside -360.0 to 360.0\n"},
        {"the last nesting cycle",
         [](Model&) {
             // Sets the sixth option field to 1, which makes the run read nest1.dat.
             testing::write_text_file("options.std",
                                      "1 0 0 0 0 1 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n");
             // The largest int: one more cycle would overflow.
             testing::write_text_file("nest1.dat", "2147483647\n");
         },
         1, " ERROR: nest1.dat: the cycle number 2147483647 has no next cycle\n"},
        {"a blocked-cell count beyond the file",
         [](Model&) { testing::write_text_file("block.dat", "2147483647\n2 2\n"); }, 1,
         " ERROR: block.dat: the number of blocked cells 2147483647 is more than its 15 bytes "
         "can hold\n"},
        {"a density beyond single precision", [](Model&) { write_last_density("1e39"); }, 1,
         " ERROR: Cannot read the spectral densities: \"1e39\" is out of range for a "
         "single-precision real number\n"},
        {"a density below single precision", [](Model&) { write_last_density("3.6e-47"); }, 0,
         " Press <RETURN> to continue...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_case(kPlainOptions, 6, 4, 10, plane_beach(5, 0.02f, 10), {CaseRecord{}});
        auto m = make_wave_model();
        // Damage comes after write_case, so its files replace the good ones, and it can redirect
        // the model, as with sim_file.
        c.damage(*m);
        std::string console;
        ZAN_EXPECT_EXIT_CONSOLE(run_wave_model(*m, RunMode::wave_only, 1), c.status, console);
        // The console text gathered from the run is searched for the expected line, and the whole
        // text is printed when it is missing.
        EXPECT_NE(console.find(c.console), std::string::npos) << console;
    }
}

}  // namespace
}  // namespace zan
