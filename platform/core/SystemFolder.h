// Stands in for GetWindowsDirectoryA and "%systemroot%": the application's system folder, the
// folder that holds registry/ and filters/. That is the executable's own folder.
#pragma once

#include <string>

namespace harvix::platform {

// Without a trailing separator.
std::string SystemFolder();

} // namespace harvix::platform
