// The one stop routine: console, run log, wait for Enter at end of input, exit status; the
// interrupt handler's second signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "base/console.h"
#include "base/interrupt.h"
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

// The interrupt handler serves once: the first SIGINT or SIGTERM is noted and the run goes on to
// the end of its step, a second one takes the signal's default action and ends the program at
// once, as a signal does (a long step can be cut short by asking twice).
TEST(InterruptDeathTest, FirstSignalIsNotedAndASecondEndsTheProgram) {
    for (const int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(interrupt_name(signal_number));
        EXPECT_EXIT(
            {
                catch_interrupts();
                std::raise(signal_number);
                if (caught_interrupt() != signal_number) std::exit(2);
                std::raise(signal_number);
                std::exit(3);  // the second signal did not end the program
            },
            ::testing::KilledBySignal(signal_number), "");
    }
}

}  // namespace
}  // namespace zan
