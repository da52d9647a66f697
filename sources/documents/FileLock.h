// Whether another program holds a file: the stand-in for opening it without sharing.
#pragma once

#include <string>

namespace harvix::sources {

// False when the file does not exist. True when it cannot be opened for reading or another
// process holds an exclusive lock on it.
bool IsFileLocked(const std::string& Path);

} // namespace harvix::sources
