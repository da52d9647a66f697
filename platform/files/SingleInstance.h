// Stands in for the named mutex the program tests at start: an exclusive flock on a lock file
// of that name in the user's runtime folder ($XDG_RUNTIME_DIR, else a private folder under
// /tmp). The lock is held until the process ends, when the kernel releases it as Windows
// releases the mutex; child processes do not inherit it.
#pragma once

#include <string>

namespace harvix::platform {

enum class TInstanceLock {
    Acquired,       // this process is the only one holding the name
    AlreadyRunning, // another process holds it
    Failed,         // the lock could not be tried; start-up goes on
};

TInstanceLock AcquireInstanceLock(const std::string& Name);

// The folder that holds the lock files, without a final "/"; empty when none is usable.
std::string InstanceLockFolder();

} // namespace harvix::platform
