// Stands in for GetWindowsDirectoryA and "%systemroot%": the application's system folder, the
// folder that holds registry/ and filters/. That is the executable's own folder.
#pragma once

#include <string>

namespace harvix::platform {

// Without a trailing separator.
std::string SystemFolder();
// Tests point the layer at a folder of their own; an empty path restores the default.
void SetSystemFolder(std::string Folder);

} // namespace harvix::platform
