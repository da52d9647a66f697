// Stands in for GetLongPathNameA: the path with every link and relative step resolved.
#pragma once

#include <string>

namespace harvix::platform {

// The resolved path, or the path unchanged when it cannot be resolved (e.g. it does not exist).
std::string LongPathName(const std::string& Path);

} // namespace harvix::platform
