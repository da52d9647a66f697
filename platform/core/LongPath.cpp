/*
 * Resolves a path with realpath, returning the input unchanged when it is empty or realpath fails.
 */
#include "LongPath.h"

#include <cstdlib>
#include <memory>

namespace harvix::platform {

std::string LongPathName(const std::string& Path) {
    if (Path.empty())
        return Path;
    // With a null buffer realpath allocates the result with malloc, so std::free releases it.
    const std::unique_ptr<char, decltype(&std::free)> Resolved(realpath(Path.c_str(), nullptr),
                                                               &std::free);
    return Resolved ? std::string(Resolved.get()) : Path;
}

} // namespace harvix::platform
