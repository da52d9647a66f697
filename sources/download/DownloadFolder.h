// Where downloaded pages are saved: a folder of this process that only this user can read,
// removed with everything left in it when the process ends, whether it exits or is ended by
// SIGINT, SIGTERM or SIGHUP. Folders that processes killed otherwise left behind are swept
// when the next one is made.
#pragma once

#include <string>
#include <string_view>

namespace harvix::sources {

// Writes Body into a new file named Name in the private folder and returns its full path.
// Never replaces a file: a name already taken goes into a fresh subfolder, so the name and its
// extension stay as given. Throws std::system_error when the file cannot be written; its text
// ends with the system's reason ("No space left on device").
std::string SaveDownloadedPage(const std::string& Name, std::string_view Body);

// The private folder itself (created on first use): "harvix-download-<pid>-XXXXXX" in
// $TMPDIR, or in /tmp when that is unset or unusable.
const std::string& DownloadFolder();

} // namespace harvix::sources
