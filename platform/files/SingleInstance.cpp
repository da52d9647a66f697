/*
 * Finds a per-user folder for lock files, then takes an exclusive, non-blocking flock on a file of
 * the given name there to learn whether another process already holds that name.
 * InstanceLockFolder uses $XDG_RUNTIME_DIR when it is an absolute path to an existing directory.
 * Otherwise it creates /tmp/harvix-<uid> with mode 0700 and keeps it only when it passes
 * IsOwnPrivateFolder. AcquireInstanceLock looks up the folder on every call and never closes the
 * descriptor of a lock it gets.
 */
#include "SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix::platform {

namespace {

// Uses lstat, so a symbolic link at Path is not a directory and is refused. The folder must also
// belong to this user and be writable by no one else.
bool IsOwnPrivateFolder(const std::string& Path) {
    struct stat Info {};
    return ::lstat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode) &&
           Info.st_uid == ::getuid() && (Info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

std::string InstanceLockFolder() {
    if (const char* Runtime = std::getenv("XDG_RUNTIME_DIR"); Runtime && *Runtime == '/') {
        struct stat Info {};
        if (::stat(Runtime, &Info) == 0 && S_ISDIR(Info.st_mode))
            return Runtime;
    }
    // A folder of our own under /tmp; one made by someone else is not trusted.
    const std::string Folder = "/tmp/harvix-" + std::to_string(::getuid());
    // EEXIST is accepted so that a folder left by an earlier run is used again; its owner and mode
    // are checked next.
    if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsOwnPrivateFolder(Folder) ? Folder : std::string();
}

TInstanceLock AcquireInstanceLock(const std::string& Name) {
    const std::string Folder = InstanceLockFolder();
    if (Folder.empty())
        return TInstanceLock::Failed;
    const std::string Path = Folder + "/" + Name;
    const int File = ::open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (File < 0)
        return TInstanceLock::Failed;
    // Only EWOULDBLOCK means another open file holds the lock. Any other error gives Failed.
    if (::flock(File, LOCK_EX | LOCK_NB) != 0) {
        const bool Held = errno == EWOULDBLOCK;
        ::close(File);
        return Held ? TInstanceLock::AlreadyRunning : TInstanceLock::Failed;
    }
    // Deliberately left open: the lock lasts as long as the process.
    return TInstanceLock::Acquired;
}

} // namespace harvix::platform
