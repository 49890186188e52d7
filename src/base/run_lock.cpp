// The run log's lock: ZAN_DIAG.LOCK held under an advisory lock (flock) for the whole run, the
// holder's pid and host inside.
#include "base/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// Read through a stream of its own: an flock belongs to the descriptor that took it, so opening
// and closing the file again leaves the lock in place.
LockHolder read_lock_holder() {
    LockHolder h;
    std::ifstream in(kRunLockName);
    std::string title;
    if (!std::getline(in, title) || title != kLockTitle) return h;
    if (!(in >> h.pid >> h.host)) return h;
    h.readable = h.pid > 0;
    return h;
}

bool names_this_process(const LockHolder& h) {
    return h.readable && h.pid == static_cast<long>(getpid()) && h.host == host_name();
}

std::string holder_text(const LockHolder& h) {
    return h.readable ? "process " + std::to_string(h.pid) + " on host " + h.host
                      : "a run that gives no process id";
}

// The descriptor still names the file of the lock's name: a run that ended removed the file it
// held, and a run that opened it before then and locked it after holds a file nobody else sees.
bool is_the_named_file(int fd) {
    struct stat held {
    }, named{};
    if (fstat(fd, &held) != 0 || stat(kRunLockName, &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Replaces the file's text with this run as its holder; the errno of a failure.
int write_holder(int fd) {
    std::ostringstream text;
    text << kLockTitle << '\n' << static_cast<long>(getpid()) << ' ' << host_name() << '\n';
    const std::string s = text.str();
    if (ftruncate(fd, 0) != 0) return errno;
    const ssize_t written = pwrite(fd, s.data(), s.size(), 0);
    if (written == static_cast<ssize_t>(s.size())) return 0;
    return written < 0 ? errno : EIO;
}

}  // namespace

RunLockResult take_run_lock() {
    RunLockResult result;
    for (int attempt = 1; attempt <= 8; ++attempt) {
        // The descriptor is kept open to the end of the process and never passed to a child: the
        // kernel drops the lock at every end of the run, a kill -9 or a crash included, so that
        // a file left behind without its lock is known to be stale.
        const int fd = open(kRunLockName, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            result.take = RunLockTake::not_writable;
            result.error = std::strerror(errno);
            return result;
        }
        // A file system that keeps no locks (flock fails otherwise) leaves the file as the only
        // sign: the run goes on as if it held the lock.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close(fd);
            const LockHolder h = read_lock_holder();
            if (names_this_process(h)) return result;
            result.take = RunLockTake::held;
            result.holder = holder_text(h);
            return result;
        }
        if (!is_the_named_file(fd)) {
            close(fd);
            continue;
        }
        // Not locked: left by a run that was killed, or by none. Its holder is replaced in place,
        // under the lock. A file that names another host is left alone: that host's runs may hold
        // their locks where this host cannot see them (a folder shared over a network).
        const LockHolder h = read_lock_holder();
        if (h.readable && h.host != host_name()) {
            close(fd);
            result.take = RunLockTake::held;
            result.holder = holder_text(h);
            return result;
        }
        const int error = write_holder(fd);
        if (error != 0) {
            unlink(kRunLockName);
            close(fd);
            result.take = RunLockTake::not_writable;
            result.error = std::strerror(error);
            return result;
        }
        return result;
    }
    result.take = RunLockTake::held;
    result.holder = "a run that took it at the same moment";
    return result;
}

void release_run_lock() {
    // The file is removed while this run still holds its lock (the lock goes with the process);
    // a run that opened it meanwhile finds it no longer named and opens the name again.
    if (names_this_process(read_lock_holder())) unlink(kRunLockName);
}

}  // namespace zan
