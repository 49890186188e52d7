// Whole wave runs that meet a full disk or damaged inputs: each stops with a message that names
// the file (exit 1), and what the outputs completed before stays whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "wave/wave_model.h"
#include "wave_fixture.h"
#include "support/full_disk.h"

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

const char* kPlainOptions = "1 0 0 0 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1";
const char* kAllOutputs = "1 0 1 2 1 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n20 10\n1\n5 5";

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
        write_case(c.options, 40, 30, 10, plane_beach(5, 0.01f, 10), {{}, {}, {}});
        const char* outputs[] = {"wavfld", "break", "radstress", "setup.wav",
                                 "spec.out", "selhts.out", "nest.out"};
        // The outputs after one whole case, from a run on a disk with room.
        std::uintmax_t one_case[7] = {};
        {
            auto m = make_wave_model();
            capture_console([&] { run_wave_model(*m, RunMode::coupled, 1); });
        }
        for (int k = 0; k < 7; ++k) {
            if (std::filesystem::exists(outputs[k])) {
                one_case[k] = std::filesystem::file_size(outputs[k]);
                std::filesystem::rename(outputs[k], std::string(outputs[k]) + ".one");
            }
        }
        std::uintmax_t largest = 0;
        for (std::uintmax_t size : one_case) largest = size > largest ? size : largest;
        const std::uintmax_t limit = largest + largest / 2;
        auto m = make_wave_model();
        EXPECT_EXIT(
            {
                fill_disk_at(limit);
                run_wave_model(*m, RunMode::wave_only, 1);
            },
            ::testing::ExitedWithCode(1), c.message);
        for (int k = 0; k < 7; ++k) {
            if (one_case[k] == 0) continue;
            EXPECT_EQ(read_text_file(outputs[k]), read_text_file(std::string(outputs[k]) + ".one"))
                << outputs[k];
        }
    }
}

TEST(WaveRunFaultsDeathTest, HeaderOnAFullDeviceStopsTheSetUp) {
    TempDir dir;
    write_case(kPlainOptions, 6, 4, 10, plane_beach(5, 0.02f, 10), {CaseRecord{}});
    std::filesystem::create_symlink("/dev/full", "wavfld");
    auto m = make_wave_model();
    EXPECT_EXIT(run_wave_model(*m, RunMode::wave_only, 1), ::testing::ExitedWithCode(1),
                "ERROR: COULD NOT WRITE WAVE OUTPUT FILE - wavfld");
}

}  // namespace
}  // namespace zan
