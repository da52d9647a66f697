// Download folders left behind by processes that did not end normally (killed with SIGKILL,
// a crash, a power cut): each process names its folder after its process id and holds a lock
// on it while it runs, so the next process can tell a stale folder from a live one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace harvix::sources {

// Download folders are named "harvix-download-<pid>-XXXXXX" (mkdtemp's six characters).
inline constexpr std::string_view DownloadFolderPrefix = "harvix-download-";

// The process id in a download folder's name; 0 when Name is no download folder's name.
pid_t DownloadFolderOwner(std::string_view Name);

// Removes the download folders in Parent that this user owns, whose process no longer runs and
// that no process holds locked (a process of another PID namespace sharing the folder). Any
// other entry is left alone. Returns how many were removed.
std::size_t SweepStaleDownloadFolders(const std::string& Parent);

} // namespace harvix::sources
