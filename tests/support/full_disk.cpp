/*
 * Makes writes fail as on a full disk by capping the size any file may reach, with the console
 * moved to standard error first.
 */
#include "support/full_disk.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

namespace zan::testing {

void console_to_stderr() {
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

void fill_disk_at(std::uintmax_t limit) {
    console_to_stderr();
    // Ignored, so a write past the limit fails with an error instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t l = static_cast<rlim_t>(limit);
    const rlimit rl{l, l};
    setrlimit(RLIMIT_FSIZE, &rl);
}

void fill_disk_after(const std::string& file, std::uintmax_t extra) {
    fill_disk_at(std::filesystem::file_size(file) + extra);
}

}  // namespace zan::testing
