#include "FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix::sources {

bool IsFileLocked(const std::string& Path) {
    struct stat Info {};
    if (stat(Path.c_str(), &Info) != 0)
        return false;
    const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0)
        return true;
    // A shared probe fails only against an exclusive lock; released at once.
    const bool Locked = flock(Fd, LOCK_SH | LOCK_NB) != 0;
    close(Fd);
    return Locked;
}

} // namespace harvix::sources
