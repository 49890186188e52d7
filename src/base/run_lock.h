// The lock of the working directory's run log: one run at a time writes ZAN_DIAG.TXT there.
//
// The lock is the file ZAN_DIAG.LOCK beside the run log, created exclusively (it fails when the
// file exists) and holding the process id and the host name of the run that holds it. It is
// removed at every end of the run: its normal end, every stop and an interrupt (the stop routine
// removes it). A lock left by a run that was killed (a crash, kill -9, a power cut) names a
// process that no longer exists on this host: the next run removes it and takes the lock. A lock
// of another host (a folder shared over a network) is never taken as stale.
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
