/*
 * Keeps one private download folder per process and saves pages into it without ever replacing a
 * file. The folder is made on the first DownloadFolder call, through a function-local static
 * TPrivateFolder. That object locks the folder, registers it for removal on termination signals
 * and sweeps stale folders. Its destructor deletes the folder with everything in it at normal
 * exit. SaveDownloadedPage creates each file exclusively and falls back to a fresh unique
 * subfolder when the name is taken.
 */
#include "DownloadFolder.h"

#include "DownloadSignalCleanup.h"
#include "StaleDownloadFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace harvix::sources {

namespace {

// errno is read here, so callers set it or keep it untouched before calling.
[[noreturn]] void ThrowErrno(const std::string& What) {
    throw std::system_error(errno, std::generic_category(), What);
}

// mkdtemp: a new folder with a unique name, mode 0700.
std::string MakeUniqueFolder(const std::string& Parent, const char* Prefix) {
    // mkdtemp rewrites the six X's in the string's own buffer, which is why the path is returned
    // from Template.
    std::string Template = Parent + "/" + Prefix + "XXXXXX";
    if (!mkdtemp(Template.data()))
        ThrowErrno("cannot create a folder in " + Parent);
    return Template;
}

// Made with mkdtemp (mode 0700) and locked while the process runs.
class TPrivateFolder {
public:
    TPrivateFolder() {
        // A TMPDIR that does not exist or is not writable should not stop downloads.
        const std::string Prefix =
            std::string(DownloadFolderPrefix) + std::to_string(getpid()) + "-";
        const char* Tmp = std::getenv("TMPDIR");
        std::string Parent = Tmp && *Tmp ? Tmp : "/tmp";
        try {
            Path = MakeUniqueFolder(Parent, Prefix.c_str());
        } catch (const std::system_error&) {
            // Only a failure in a $TMPDIR other than /tmp gets one retry in /tmp; a failure in
            // /tmp itself propagates.
            if (Parent == "/tmp")
                throw;
            Parent = "/tmp";
            Path = MakeUniqueFolder(Parent, Prefix.c_str());
        }
        // The lock lasts as long as this descriptor, which the destructor closes; failing to open
        // or lock the folder is not treated as an error.
        FLock = open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (FLock >= 0)
            flock(FLock, LOCK_EX | LOCK_NB);
        RemoveOnTerminationSignals(Path);
        // The sweep looks in Parent, the folder actually used, which after a fallback is /tmp.
        SweepStaleDownloadFolders(Parent);
    }
    ~TPrivateFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
        if (FLock >= 0)
            close(FLock);
    }
    std::string Path;

private:
    int FLock = -1;
};

// Creates Path exclusively and writes all of Body; false when the name is taken.
bool WriteNewFile(const std::string& Path, std::string_view Body) {
    const int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (Fd < 0) {
        if (errno == EEXIST)
            return false;
        ThrowErrno("cannot create " + Path);
    }
    std::size_t Written = 0;
    while (Written < Body.size()) {
        const ssize_t N = write(Fd, Body.data() + Written, Body.size() - Written);
        if (N < 0 && errno == EINTR)
            continue;
        // A write that returns 0 is reported as ENOSPC. The partial file is unlinked so that no
        // truncated page remains, and errno is restored after close and unlink may change it.
        if (N <= 0) {
            const int Saved = N < 0 ? errno : ENOSPC;
            close(Fd);
            unlink(Path.c_str());
            errno = Saved;
            ThrowErrno("cannot write " + Path);
        }
        Written += static_cast<std::size_t>(N);
    }
    // An error from close also counts as a failed write, since data may not have reached the file.
    if (close(Fd) != 0) {
        const int Saved = errno;
        unlink(Path.c_str());
        errno = Saved;
        ThrowErrno("cannot write " + Path);
    }
    return true;
}

} // namespace

const std::string& DownloadFolder() {
    // Created on the first call and destroyed at normal exit, which removes the folder.
    static const TPrivateFolder Folder;
    return Folder.Path;
}

std::string SaveDownloadedPage(const std::string& Name, std::string_view Body) {
    // Rejecting slashes and dot names keeps the file directly inside the private folder.
    if (Name.empty() || Name == "." || Name == ".." || Name.find('/') != std::string::npos) {
        errno = EINVAL;
        ThrowErrno("not a file name: " + Name);
    }
    const std::string& Folder = DownloadFolder();
    std::string Path = Folder + "/" + Name;
    if (WriteNewFile(Path, Body))
        return Path;
    // The subfolder gets an mkdtemp name with no prefix, so the page keeps its own file name
    // inside it.
    Path = MakeUniqueFolder(Folder, "") + "/" + Name;
    if (!WriteNewFile(Path, Body)) {
        errno = EEXIST;
        ThrowErrno("cannot create " + Path);
    }
    return Path;
}

} // namespace harvix::sources
