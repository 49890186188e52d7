// Command line: run mode, card or legacy mode, simulation file, steering interval.
#include <gtest/gtest.h>

#include <cstdio>

#include "base/console.h"
#include "run/command_line.h"
#include "run/model.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using zan::testing::read_text_file;
using zan::testing::TempDir;
using zan::testing::write_text_file;

// One case of the command-line table; steer_interval is in seconds, and 10800 s is the default of
// 3.0 hours.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    RunMode mode;
    bool card_mode;
    float steer_interval;
    bool warning;              // "No steering interval" on the console and in the log
    const char* console_text;  // text the console must show ("" for none)
    std::string card_file;
    std::string sim_file;
};

TEST(CommandLine, CasesGiveRunModeCardModeAndSteeringInterval) {
    TempDir dir;
    // A directory whose name holds a point checks that the extension is taken from the last
    // component of the path only.
    std::filesystem::create_directories("runs/v1.2");
    // Each named file must exist, because a missing file stops the run, as the death test below
    // shows.
    for (const char* f : {"bay.zancards", "waves.sim", "old.flp", "runs/v1.2/bay.zancards"})
        write_text_file(f, "x\n");
    // Only a third argument after the simulation and card files sets the interval, 1.5 hours
    // giving 5400 s; a fourth argument makes the interval be ignored, and a legacy .flp file gives
    // flow_only without card mode.
    const CommandLineCase cases[] = {
        {"no arguments", {}, RunMode::coupled, false, 10800.0f, false, "", "", "none"},
        {"card file alone",
         {"bay.zancards"},
         RunMode::flow_only,
         true,
         10800.0f,
         false,
         "",
         "bay.zancards",
         "none"},
        {"simulation and card file",
         {"waves.sim", "bay.zancards"},
         RunMode::coupled,
         true,
         10800.0f,
         true,
         "         Using default value of 3.0 hours",
         "bay.zancards",
         "waves.sim"},
        {"steering interval",
         {"waves.sim", "bay.zancards", "1.5"},
         RunMode::coupled,
         true,
         5400.0f,
         false,
         " STEERING INTERVAL: 1.5 hours",
         "bay.zancards",
         "waves.sim"},
        {"interval read in free format, D exponent included",
         {"waves.sim", "bay.zancards", "1.5D0"},
         RunMode::coupled,
         true,
         5400.0f,
         false,
         " STEERING INTERVAL: 1.5 hours",
         "bay.zancards",
         "waves.sim"},
        {"zero interval is allowed",
         {"waves.sim", "bay.zancards", "0"},
         RunMode::coupled,
         true,
         0.0f,
         false,
         " STEERING INTERVAL: 0.0 hours",
         "bay.zancards",
         "waves.sim"},
        {"fourth argument ignores the interval",
         {"waves.sim", "bay.zancards", "1.5", "x"},
         RunMode::coupled,
         true,
         10800.0f,
         false,
         "",
         "bay.zancards",
         "waves.sim"},
        {"simulation file alone",
         {"waves.sim"},
         RunMode::wave_only,
         false,
         10800.0f,
         false,
         "",
         "",
         "waves.sim"},
        {"argument without a point is skipped",
         {"nodot", "bay.zancards"},
         RunMode::flow_only,
         true,
         10800.0f,
         true,
         "",
         "bay.zancards",
         "none"},
        {"card file given first keeps the simulation file",
         {"bay.zancards", "waves.sim"},
         RunMode::coupled,
         true,
         10800.0f,
         true,
         "",
         "bay.zancards",
         "waves.sim"},
        {"directory with a point",
         {"runs/v1.2/bay.zancards"},
         RunMode::flow_only,
         true,
         10800.0f,
         false,
         "",
         "runs/v1.2/bay.zancards",
         "none"},
        {"legacy parameter file",
         {"old.flp"},
         RunMode::flow_only,
         false,
         10800.0f,
         false,
         "",
         "",
         "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the log first means any warning found in it was written by this case.
        std::remove(kRunLogName);
        Model model;
        model.args = c.args;
        ::testing::internal::CaptureStdout();
        parse_command_line(model);
        const std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(model.run.run_mode, c.mode);
        EXPECT_EQ(model.run.card_mode, c.card_mode);
        // Exact comparison; 1.5 hours must give exactly 5400 s.
        EXPECT_EQ(model.run.steer_interval, c.steer_interval);
        EXPECT_EQ(model.run.card_file, c.card_file);
        EXPECT_EQ(model.run.sim_file, c.sim_file);
        const bool warned =
            console.find("WARNING: No steering interval specified") != std::string::npos;
        EXPECT_EQ(warned, c.warning);
        EXPECT_EQ(read_text_file(kRunLogName).find("WARNING: No steering interval specified") !=
                      std::string::npos,
                  c.warning);
        // An empty console_text is always found, so "" sets no demand on the console.
        EXPECT_NE(console.find(c.console_text), std::string::npos) << console;
        // The steering interval line is on the console only.
        EXPECT_EQ(read_text_file(kRunLogName).find("STEERING INTERVAL"), std::string::npos);
    }
}

// The case name keeps the whole path with only the extension cut off, even where a directory in
// the path has a point in its name.
TEST(CommandLine, LegacyParameterFileSetsTheCaseNameFromItsStem) {
    TempDir dir;
    std::filesystem::create_directories("a.b");
    write_text_file("a.b/inlet.flp", "x\n");
    Model model;
    model.args = {"a.b/inlet.flp"};
    parse_command_line(model);
    EXPECT_EQ(model.run.case_name, "a.b/inlet");
}

// The extension begins at the first point of the last component, so "a.b.zancards" gives
// "b.zancards"; found reports whether there was a point at all, and the stem keeps the directory
// part.
TEST(CommandLine, ExtensionComesFromTheLastPathComponent) {
    bool found = false;
    EXPECT_EQ(file_extension("./bay.zancards", found), "zancards");
    EXPECT_TRUE(found);
    EXPECT_EQ(file_extension("runs/v1.2/bay.zancards", found), "zancards");
    EXPECT_EQ(file_extension("a.b.zancards", found), "b.zancards");
    EXPECT_EQ(file_extension("runs/v1.2/bay", found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(file_stem("runs/v1.2/bay.zancards"), "runs/v1.2/bay");
    EXPECT_EQ(file_stem("./bay.zancards"), "./bay");
}

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the whole console/log line
};

// Names are padded to a fixed width: "missing.zancards" has 16 characters and is padded to 80,
// while "none.sim" has 8 and is padded to 100. A name longer than the field, 99 characters here,
// is kept whole. Bay.ZANCARDS exists on disk, so its failure comes from the extension's case and
// not from a missing file.
TEST(CommandLineDeathTest, BadArgumentsStopWithTheirMessageInConsoleAndLog) {
    TempDir dir;
    write_text_file("bay.zancards", "x\n");
    write_text_file("waves.sim", "x\n");
    write_text_file("Bay.ZANCARDS", "x\n");
    const std::string long_name = std::string(90, 'c') + ".zancards";
    const FailureCase cases[] = {
        {"missing card file",
         {"missing.zancards"},
         " ERROR: missing.zancards" + std::string(80 - 16, ' ') + " does not exist"},
        {"long missing card file kept whole",
         {long_name},
         " ERROR: " + long_name + " does not exist"},
        {"missing simulation file",
         {"none.sim"},
         " ERROR: none.sim" + std::string(100 - 8, ' ') + " does not exist"},
        {"missing legacy file",
         {"none.flp"},
         " ERROR: none.flp" + std::string(100 - 8, ' ') + " does not exist"},
        {"capital extension",
         {"Bay.ZANCARDS"},
         " File not found: Bay.ZANCARDS" + std::string(100 - 12, ' ')},
        {"second point",
         {"bay.v2.zancards"},
         " File not found: bay.v2.zancards" + std::string(100 - 15, ' ')},
        {"interval not a number",
         {"waves.sim", "bay.zancards", "soon"},
         " ERROR: Steering interval soon is not a number"},
        {"empty interval",
         {"waves.sim", "bay.zancards", ""},
         " ERROR: Steering interval  is not a number"},
        {"hexadecimal interval",
         {"waves.sim", "bay.zancards", "0x10"},
         " ERROR: Steering interval 0x10 is not a number"},
        {"negative interval",
         {"waves.sim", "bay.zancards", "-2"},
         " ERROR: Steering interval -2 is negative"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(kRunLogName);
        Model model;
        model.args = c.args;
        // In the child process, stdin is reopened on /dev/null, so any read from it meets end of
        // file instead of waiting for input.
        EXPECT_EXIT(
            {
                std::freopen("/dev/null", "r", stdin);
                parse_command_line(model);
            },
            ::testing::ExitedWithCode(1), "");
        const std::string log = read_text_file(kRunLogName);
        // The trailing newline makes the message match only as a complete line, padding included.
        EXPECT_NE(log.find(c.message + "\n"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace zan
