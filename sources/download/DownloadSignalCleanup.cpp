#include "DownloadSignalCleanup.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace harvix::sources {

namespace {

// Everything the handler reads is set before it is installed and never changes afterwards:
// no allocation, no locks, only calls that are safe in a signal handler.
constexpr std::array<int, 3> TerminationSignals = {SIGINT, SIGTERM, SIGHUP};
char GFolder[PATH_MAX];
// A child forked without exec inherits the handler; the folder is not its own.
pid_t GOwner = 0;
struct sigaction GPrevious[TerminationSignals.size()];

// Folder holds the saved pages and, for names already taken, subfolders of one page each.
constexpr int MaxDepth = 2;

bool IsDotOrDotDot(const char* Name) {
    return Name[0] == '.' && (Name[1] == '\0' || (Name[1] == '.' && Name[2] == '\0'));
}

// Unlinks what Folder holds. getdents64 rather than readdir, which may allocate. Entries
// removed while reading may shift the rest, so the listing is read again until a pass finds
// nothing it can remove.
void RemoveEntries(int Folder, int Depth) {
    alignas(8) char Buffer[4096];
    for (int Pass = 0; Pass < 8; ++Pass) {
        bool Removed = false;
        if (lseek(Folder, 0, SEEK_SET) != 0)
            return;
        for (;;) {
            const ssize_t Length = getdents64(Folder, Buffer, sizeof(Buffer));
            if (Length <= 0)
                break;
            for (ssize_t Offset = 0; Offset < Length;) {
                const auto* Entry = reinterpret_cast<const dirent64*>(Buffer + Offset);
                Offset += Entry->d_reclen;
                if (IsDotOrDotDot(Entry->d_name))
                    continue;
                if (unlinkat(Folder, Entry->d_name, 0) == 0) {
                    Removed = true;
                    continue;
                }
                if (errno != EISDIR || Depth == 0)
                    continue;
                const int Sub =
                    openat(Folder, Entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (Sub < 0)
                    continue;
                RemoveEntries(Sub, Depth - 1);
                close(Sub);
                if (unlinkat(Folder, Entry->d_name, AT_REMOVEDIR) == 0)
                    Removed = true;
            }
        }
        if (!Removed)
            return;
    }
}

void RemoveFolder() {
    const int Folder = open(GFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (Folder < 0)
        return;
    RemoveEntries(Folder, MaxDepth);
    close(Folder);
    rmdir(GFolder);
}

void OnTerminationSignal(int Signal, siginfo_t* Info, void* Context) {
    const int SavedErrno = errno;
    if (getpid() == GOwner)
        RemoveFolder();
    for (std::size_t I = 0; I < TerminationSignals.size(); ++I) {
        if (TerminationSignals[I] != Signal)
            continue;
        const struct sigaction& Previous = GPrevious[I];
        if (Previous.sa_flags & SA_SIGINFO) {
            Previous.sa_sigaction(Signal, Info, Context);
        } else if (Previous.sa_handler != SIG_DFL && Previous.sa_handler != SIG_IGN) {
            Previous.sa_handler(Signal);
        } else {
            // The signal is blocked while this runs: it arrives again, with the default
            // action, as soon as the handler returns, and ends the process as it would have.
            sigaction(Signal, &Previous, nullptr);
            raise(Signal);
        }
    }
    errno = SavedErrno;
}

} // namespace

void RemoveOnTerminationSignals(const std::string& Folder) {
    if (Folder.empty() || Folder.size() >= sizeof(GFolder))
        return;
    std::memcpy(GFolder, Folder.c_str(), Folder.size() + 1);
    GOwner = getpid();
    struct sigaction Action {};
    Action.sa_sigaction = &OnTerminationSignal;
    Action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&Action.sa_mask);
    for (const int Signal : TerminationSignals)
        sigaddset(&Action.sa_mask, Signal);
    for (std::size_t I = 0; I < TerminationSignals.size(); ++I) {
        if (sigaction(TerminationSignals[I], nullptr, &GPrevious[I]) != 0)
            continue;
        if (!(GPrevious[I].sa_flags & SA_SIGINFO) && GPrevious[I].sa_handler == SIG_IGN)
            continue;
        sigaction(TerminationSignals[I], &Action, nullptr);
    }
}

} // namespace harvix::sources
