// The lock of the working directory's run log: one run at a time writes ZAN_DIAG.TXT there.
//
// The lock is the file ZAN_DIAG.LOCK beside the run log, held under an advisory lock (flock) from
// the start of the run to its end, and holding the process id and the host name of the run that
// holds it. The kernel drops the advisory lock at every end of the process, a crash or kill -9
// included; the file is removed at every end that passes the stop routine (the normal end, every
// stop and an interrupt). A file that no run holds locked was left by a run that was killed: the
// next run takes it over in place, whatever process id it names. A file that names another host
// (a folder shared over a network) is never taken as stale, as that host's locks may not be seen
// here.
#pragma once

#include <string>

namespace zan {

inline constexpr const char* kRunLockName = "ZAN_DIAG.LOCK";

enum class RunLockTake {
    taken,         // this run holds the lock
    held,          // another run holds it: `holder` says which
    not_writable,  // the lock cannot be created in the working directory: `error` says why
};

struct RunLockResult {
    RunLockTake take = RunLockTake::taken;
    std::string holder;  // "process <pid> on host <host>", as the lock file gives it
    std::string error;   // the system's reason, e.g. "Permission denied"
};

// Takes the lock in the working directory. A lock held by this process already counts as taken.
RunLockResult take_run_lock();

// Removes the lock when this process holds it; any other lock is left alone. Called by the stop
// routine at every end of the program.
void release_run_lock();

}  // namespace zan
