// Exclusive lock of the run log: create with O_CREAT | O_EXCL, the holder's pid and host inside.
#include "base/run_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zan {
namespace {

constexpr const char* kLockTitle = "zan run log lock";

std::string host_name() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "unknown";
    return name;
}

struct LockHolder {
    bool readable = false;  // the file holds the title line, a pid and a host
    long pid = 0;
    std::string host;
};

LockHolder read_lock_holder() {
    LockHolder h;
    std::ifstream in(kRunLockName);
    std::string title;
    if (!std::getline(in, title) || title != kLockTitle) return h;
    if (!(in >> h.pid >> h.host)) return h;
    h.readable = h.pid > 0;
    return h;
}

// A lock of this host whose process is gone: left by a run that was killed.
bool lock_is_stale(const LockHolder& h) {
    if (!h.readable || h.host != host_name()) return false;
    return kill(static_cast<pid_t>(h.pid), 0) != 0 && errno == ESRCH;
}

// Creates the lock file exclusively and writes the holder in one write; the errno of a failure.
int create_lock_file() {
    const int fd = open(kRunLockName, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return errno;
    std::ostringstream text;
    text << kLockTitle << '\n' << static_cast<long>(getpid()) << ' ' << host_name() << '\n';
    const std::string s = text.str();
    const ssize_t written = write(fd, s.data(), s.size());
    const int write_error = written == static_cast<ssize_t>(s.size()) ? 0 : errno;
    close(fd);
    if (write_error != 0 || written != static_cast<ssize_t>(s.size())) {
        unlink(kRunLockName);
        return write_error != 0 ? write_error : EIO;
    }
    return 0;
}

}  // namespace

RunLockResult take_run_lock() {
    RunLockResult result;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const int error = create_lock_file();
        if (error == 0) return result;
        if (error != EEXIST) {
            result.take = RunLockTake::not_writable;
            result.error = std::strerror(error);
            return result;
        }
        const LockHolder h = read_lock_holder();
        if (h.readable && h.pid == static_cast<long>(getpid()) && h.host == host_name()) {
            return result;
        }
        if (attempt == 1 && lock_is_stale(h)) {
            unlink(kRunLockName);
            continue;
        }
        result.take = RunLockTake::held;
        result.holder = h.readable ? "process " + std::to_string(h.pid) + " on host " + h.host
                                   : "a run that gives no process id";
        return result;
    }
    result.take = RunLockTake::held;
    result.holder = "a run that took it at the same moment";
    return result;
}

void release_run_lock() {
    const LockHolder h = read_lock_holder();
    if (h.readable && h.pid == static_cast<long>(getpid()) && h.host == host_name()) {
        unlink(kRunLockName);
    }
}

}  // namespace zan
