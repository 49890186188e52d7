// The one stop routine: console, run log, wait for Enter at end of input, exit status.
#include <gtest/gtest.h>

#include "base/console.h"
#include "base/stop.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using zan::testing::read_text_file;
using zan::testing::TempDir;

TEST(StopRoutineDeathTest, WritesConsoleAndLogAndExitsWithOne) {
    TempDir dir;
    append_run_log(" earlier line");
    EXPECT_EXIT(stop_program(" ERROR: bad card", StopLog::console_and_log, StopWait::no_wait),
                ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(read_text_file(kRunLogName), " earlier line\n ERROR: bad card\n");
}

TEST(StopRoutineDeathTest, EveryStopEndsTheLogWithItsMessage) {
    TempDir dir;
    append_run_log(" banner");
    ::testing::internal::CaptureStdout();
    EXPECT_EXIT(stop_program(std::vector<std::string>{" first", " second"}, StopLog::console_only,
                             StopWait::no_wait),
                ::testing::ExitedWithCode(1), "");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(read_text_file(kRunLogName), " banner\n first\n second\n");
}

TEST(StopRoutineDeathTest, WaitForEnterReturnsAtEndOfInput) {
    TempDir dir;
    // Standard input of the death-test child is at its end: the wait returns at once.
    EXPECT_EXIT(
        {
            std::freopen("/dev/null", "r", stdin);
            stop_program(" ERROR: waits", StopLog::console_and_log, StopWait::wait_for_enter);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(read_text_file(kRunLogName), " ERROR: waits\n");
}

TEST(StopRoutineDeathTest, NormalEndExitsWithZero) {
    EXPECT_EXIT(end_program(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zan
