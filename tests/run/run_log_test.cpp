// Run log, banner, start and end reports, elapsed-time split; the program's first behaviour.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/console.h"
#include "base/run_lock.h"
#include "run/cell_grid.h"
#include "run/command_line.h"
#include "run/model.h"
#include "run/run_log.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace zan {
namespace {

using zan::testing::read_text_file;
using zan::testing::TempDir;
using zan::testing::write_text_file;

TEST(RunLog, BannerHasFixedRulesReleaseAndDateLines) {
    const auto lines = banner_lines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], " " + std::string(55, '*'));
    EXPECT_EQ(lines[7], lines[1]);
    EXPECT_EQ(lines[2].size(), 56u);
    EXPECT_EQ(lines[3].size(), 56u);
    EXPECT_EQ(lines[4].substr(0, 11), std::string(11, ' '));
    // The flow component's line names the release that "zan --version" prints.
    EXPECT_EQ(lines[4], "           ZAN-Flow, Version 4.00.00");
    EXPECT_EQ(lines[5], "         ZAN, Version 4.00.00 RELEASE");
    EXPECT_EQ(lines[6], "               Last updated - 05/03/2009                ");
    EXPECT_EQ(lines[6].size(), 56u);
}

TEST(RunLog, SecondRunReplacesTheLogAndWarningsSurviveTheEndReport) {
    TempDir dir;
    std::string earlier;
    for (const std::string& l : banner_lines()) earlier += l + "\n";
    write_text_file(kRunLogName, earlier + " old run\n");
    ::testing::internal::CaptureStdout();
    open_run_log();
    append_run_log(" WARNING: something");
    RunLog log;
    report_run_start(log);
    report_run_end(log);
    ::testing::internal::GetCapturedStdout();
    const std::string text = read_text_file(kRunLogName);
    EXPECT_EQ(text.find("old run"), std::string::npos);
    EXPECT_EQ(text.rfind(" \n *****", 0), 0u);
    EXPECT_NE(text.find(" WARNING: something\n"), std::string::npos);
    EXPECT_NE(text.find("  START OF SIMULATION \n"), std::string::npos);
    EXPECT_NE(text.find(" END OF SIMULATION \n  - CPU time: 0 min, 0 s\n  - Clock time: "),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 21), " " + std::string(19, '*') + "\n");
}

// A file of the log's name that is no earlier log may be an input of the run (a depth file named
// ZAN_DIAG.TXT, or a link of that name to one): it is not overwritten, and the run stops with its
// message on the console alone. An empty file is replaced.
TEST(RunLogDeathTest, FileOfTheLogsNameThatIsNoLogIsLeftAsItWas) {
    TempDir dir;
    write_text_file("dep.in", "3 2 10.0\n1 2 3\n1 2 3\n");
    std::filesystem::create_symlink("dep.in", kRunLogName);
    EXPECT_EXIT(
        {
            std::freopen("console.txt", "w", stdout);
            open_run_log();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(read_text_file("dep.in"), "3 2 10.0\n1 2 3\n1 2 3\n");
    EXPECT_NE(read_text_file("console.txt")
                  .find(" ERROR: The file ZAN_DIAG.TXT in the working directory is not a run log: "
                        "creating the run log would erase it\n"),
              std::string::npos);
    std::filesystem::remove(kRunLogName);
    write_text_file(kRunLogName, "");
    ::testing::internal::CaptureStdout();
    open_run_log();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(read_text_file(kRunLogName).rfind(" \n *****", 0), 0u);
}

// Runs started together on a stale lock file (left by a killed run): exactly one takes it, each
// of the others is refused as long as that one runs.
TEST(RunLogLock, RunsStartedTogetherOnAStaleLockLetOneIn) {
    TempDir dir;
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    write_text_file(kRunLockName, "zan run log lock\n999999999 " + std::string(host) + "\n");
    constexpr int kRuns = 6;
    int start[2], answers[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(answers), 0);
    pid_t runs[kRuns];
    for (pid_t& run : runs) {
        run = fork();
        ASSERT_GE(run, 0);
        if (run == 0) {
            char go = 0;
            close(start[1]);
            if (read(start[0], &go, 1) != 1) _exit(2);
            const char taken = take_run_lock().take == RunLockTake::taken ? 't' : 'h';
            if (write(answers[1], &taken, 1) != 1) _exit(2);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            _exit(0);
        }
    }
    close(start[0]);
    close(answers[1]);
    const std::string go(kRuns, 'g');
    ASSERT_EQ(write(start[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
    std::string taken;
    char c = 0;
    while (read(answers[0], &c, 1) == 1) taken += c;
    for (const pid_t run : runs) waitpid(run, nullptr, 0);
    close(start[1]);
    close(answers[0]);
    ASSERT_EQ(taken.size(), static_cast<size_t>(kRuns));
    EXPECT_EQ(std::count(taken.begin(), taken.end(), 't'), 1) << taken;
}

TEST(RunLog, ElapsedTimeSplitsIntoHoursMinutesAndWholeSeconds) {
    EXPECT_EQ(elapsed_time_line("  - CPU time: ", 2 * 3600 + 3 * 60 + 4.6),
              "  - CPU time: 2 hrs, 3 min, 4 s");
    EXPECT_EQ(elapsed_time_line("  - CPU time: ", 59.99), "  - CPU time: 0 min, 59 s");
    EXPECT_EQ(elapsed_time_line("  - Clock time: ", 3600.0), "  - Clock time: 1 hrs, 0 min, 0 s");
    EXPECT_EQ(elapsed_time_line("  - CPU time: ", 3599.5), "  - CPU time: 59 min, 59 s");
    // A run past midnight adds a day to the clock difference.
    EXPECT_DOUBLE_EQ(clock_difference(86000.0, 400.0), 800.0);
    EXPECT_DOUBLE_EQ(clock_difference(100.0, 400.0), 300.0);
}

TEST(CellArrays, StartValuesCoverGhostRowsAndSpareSlots) {
    Model m;
    m.grid.NCELLSD = 7;
    allocate_cell_arrays(m.grid, m.flow, m.sys, m.wave_cells);
    EXPECT_EQ(m.flow.wetflag.size(), 7);
    EXPECT_EQ(m.grid.nbcell.size(), 42);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(m.flow.wetflag(i), 1);
        EXPECT_EQ(m.flow.wetflag_old(i), 1);
        EXPECT_EQ(m.flow.wetfac(i), 1.0f);
        EXPECT_EQ(m.flow.dist_dry(i), 1.0e8f);
        EXPECT_EQ(m.flow.p(i), 0.0f);
        EXPECT_EQ(m.wave_cells.wavestrx(i), 0.0f);
        EXPECT_EQ(m.sys.su(i), 0.0f);
        for (int k = 1; k <= 6; ++k) {
            EXPECT_EQ(m.grid.nbcell(i, k), 0);
            EXPECT_EQ(m.flow.wallfric(i, k), 0.0f);
            EXPECT_EQ(m.sys.acoef(i, k), 0.0f);
        }
    }
    Model empty;
    empty.grid.NCELLSD = 0;
    allocate_cell_arrays(empty.grid, empty.flow, empty.sys, empty.wave_cells);
    EXPECT_EQ(empty.flow.u.size(), 0);
}

// The built program: a missing card file stops with its message and exit status 1, returning
// at once although it waits for Enter, because standard input is at its end.
TEST(Program, MissingCardFileStopsWithStatusOneAndLogsTheMessage) {
    TempDir dir;
    EXPECT_EQ(zan::testing::run_zan("nothere.zancards"), 1);
    const std::string line =
        " ERROR: nothere.zancards" + std::string(80 - 16, ' ') + " does not exist\n";
    EXPECT_NE(read_text_file("console.txt").find(line), std::string::npos);
    const std::string log = read_text_file(kRunLogName);
    EXPECT_NE(log.find(line), std::string::npos);
    EXPECT_EQ(log.find("START OF SIMULATION"), std::string::npos);
}

TEST(Program, WaveOnlyRunWritesTheStartReportButNoEndReport) {
    TempDir dir;
    write_text_file("w.sim", "x\n");
    const int status = zan::testing::run_zan("w.sim");
    EXPECT_NE(status, 0);    // a simulation file that cannot be read: no fake success
    EXPECT_LT(status, 128);  // stopped, not killed by a signal
    const std::string log = read_text_file(kRunLogName);
    EXPECT_NE(log.find("START OF SIMULATION"), std::string::npos);
    EXPECT_EQ(log.find("END OF SIMULATION"), std::string::npos);
}

// A folder the run cannot write in: the first line after the banner says that the run log
// cannot be written there and why, before any input is read (here a card file naming a grid that
// is not there); the run goes on to that input's own message. A run as root writes anywhere, so
// the program is then run as the user nobody.
// The others may search every folder above a path and run the file itself.
bool others_may_run(const std::filesystem::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    for (std::filesystem::path p = file.parent_path(); !p.empty(); p = p.parent_path()) {
        if (stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
        if (p == p.root_path()) break;
    }
    return true;
}

TEST(Program, ReadOnlyFolderIsToldFirstThatTheRunLogCannotBeWritten) {
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "run as root without setpriv: the run cannot be made as nobody";
        }
        if (!others_may_run(std::filesystem::absolute(ZAN_BINARY))) {
            GTEST_SKIP() << "run as root, and the user nobody may not run " << ZAN_BINARY;
        }
    }
    TempDir console_dir(false);
    std::filesystem::permissions(console_dir.path, std::filesystem::perms::all);
    TempDir dir;
    write_text_file("case.zancards", "GRID_FILE grid.h5\nHYDRO_TIMESTEP 60.0\n");
    ASSERT_EQ(chmod(".", 0555), 0);
    const std::string console = console_dir.file("console.txt");
    const std::string as_user =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string cmd =
        as_user + ZAN_BINARY + " case.zancards </dev/null >" + console + " 2>&1";
    const int status = std::system(cmd.c_str());
    chmod(".", 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string text = read_text_file(console);
    const std::string warning =
        " WARNING: The run log ZAN_DIAG.TXT cannot be written in the folder " +
        std::filesystem::current_path().string() +
        ": Permission denied\n"
        "          The run goes on without it: its warnings and messages "
        "are on the console only\n";
    std::string banner;
    for (const std::string& l : banner_lines()) banner += l + "\n";
    EXPECT_EQ(text.rfind(banner + warning, 0), 0u) << text;
    EXPECT_NE(text.find("grid.h5", banner.size() + warning.size()), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(kRunLogName));
    EXPECT_FALSE(std::filesystem::exists("ZAN_DIAG.LOCK"));
}

// "zan --help" and "zan --version": the usage or the version on the console, exit status 0, and
// nothing written in the working directory (no run log either); a negative steering interval is
// a number, not an option, and keeps its own error.
TEST(Program, OptionArgumentsAnswerWithoutRunningOrWritingAFile) {
    struct OptionCase {
        const char* args;
        const char* first_line;
    };
    const OptionCase cases[] = {
        {"--help", "Usage: zan [wave.sim] [case.zancards | case.flp] [steering interval in hours]"},
        {"-h", "Usage: zan [wave.sim]"},
        {"-x", "Usage: zan [wave.sim]"},
        {"bay.zancards --help", "Usage: zan [wave.sim]"},
        {"--version", "zan 4.00.00 RELEASE"},
        {"-v", "zan 4.00.00 RELEASE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        TempDir dir;
        const std::string cmd = std::string(ZAN_BINARY) + " " + c.args + " </dev/null 2>&1";
        FILE* pipe = popen(cmd.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buf[256];
        while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(out.rfind(c.first_line, 0), 0u) << out;
        EXPECT_EQ(out.find("Version"), std::string::npos);  // no banner
        EXPECT_TRUE(std::filesystem::is_empty(".")) << "a file was written";
    }
    // The banner of a run carries the same release as --version.
    EXPECT_EQ(banner_lines()[5], "         ZAN, Version 4.00.00 RELEASE");
    EXPECT_TRUE(option_argument_lines({"waves.sim", "bay.zancards", "-2"}).empty());
    EXPECT_TRUE(option_argument_lines({"bay.zancards"}).empty());
}

}  // namespace
}  // namespace zan
