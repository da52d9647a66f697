/*
 * Finds download folders whose process has gone and removes them. DownloadFolderOwner reads the
 * process id from a folder's name, and SweepStaleDownloadFolders uses it to skip live owners. The
 * sweep also skips entries that are not real folders of this user, then takes a non-blocking
 * exclusive lock before removing each one.
 */
#include "StaleDownloadFolders.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harvix::sources {

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

bool IsTemplateCharacter(char C) {
    return IsDigit(C) || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

// Signal 0 sends nothing and only checks that the process exists; any other error, such as ESRCH,
// counts as gone.
bool ProcessRuns(pid_t Pid) {
    // EPERM: it runs, as another user.
    return kill(Pid, 0) == 0 || errno == EPERM;
}

} // namespace

pid_t DownloadFolderOwner(std::string_view Name) {
    if (Name.substr(0, DownloadFolderPrefix.size()) != DownloadFolderPrefix)
        return 0;
    Name.remove_prefix(DownloadFolderPrefix.size());
    // Our folders never write a process id with a leading zero: such a name is someone else's.
    if (!Name.empty() && Name[0] == '0')
        return 0;
    long long Pid = 0;
    std::size_t Digits = 0;
    // The loop stops once the value passes INT_MAX, so the long long never overflows and the check
    // below rejects it.
    while (Digits < Name.size() && IsDigit(Name[Digits]) && Pid <= INT_MAX) {
        Pid = Pid * 10 + (Name[Digits] - '0');
        ++Digits;
    }
    if (Digits == 0 || Pid <= 0 || Pid > INT_MAX)
        return 0;
    Name.remove_prefix(Digits);
    // After the id, exactly "-" and six letters or digits must follow:
    // "harvix-download-4242-aB3xYz" gives 4242.
    if (Name.size() != 7 || Name[0] != '-')
        return 0;
    for (const char C : Name.substr(1)) {
        if (!IsTemplateCharacter(C))
            return 0;
    }
    return static_cast<pid_t>(Pid);
}

std::size_t SweepStaleDownloadFolders(const std::string& Parent) {
    namespace fs = std::filesystem;
    std::size_t Removed = 0;
    std::error_code Error;
    fs::directory_iterator Entries(Parent, fs::directory_options::skip_permission_denied, Error);
    for (; !Error && Entries != fs::directory_iterator(); Entries.increment(Error)) {
        const fs::path& Path = Entries->path();
        const pid_t Owner = DownloadFolderOwner(Path.filename().native());
        if (Owner == 0 || Owner == getpid() || ProcessRuns(Owner))
            continue;
        struct stat Status {};
        // lstat, not stat, so a symlink bearing a folder's name is not followed and fails S_ISDIR.
        if (lstat(Path.c_str(), &Status) != 0 || !S_ISDIR(Status.st_mode) ||
            Status.st_uid != geteuid())
            continue;
        // Held for the removal, so that no other sweeper works on it at the same time.
        const int Lock = open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (Lock < 0)
            continue;
        // LOCK_NB makes a folder locked by another process be skipped rather than waited for.
        if (flock(Lock, LOCK_EX | LOCK_NB) == 0) {
            std::error_code Ignored;
            // Counted only when remove_all reports neither the -1 failure value nor an error.
            if (fs::remove_all(Path, Ignored) != static_cast<std::uintmax_t>(-1) && !Ignored)
                ++Removed;
        }
        close(Lock);
    }
    return Removed;
}

} // namespace harvix::sources
