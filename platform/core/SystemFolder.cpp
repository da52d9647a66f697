/*
 * Gives the application's folder: the override that SetSystemFolder sets when it is not empty,
 * else the folder of the executable named by /proc/self/exe, else the current directory.
 */
#include "SystemFolder.h"

#include "PlatformTestHooks.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace harvix::platform {
namespace {

std::mutex Guard;
std::string Override;

} // namespace

std::string SystemFolder() {
    {
        // The lock covers only reading the override; the filesystem calls run without it.
        const std::lock_guard Lock(Guard);
        if (!Override.empty())
            return Override;
    }
    std::error_code Error;
    const auto Exe = std::filesystem::read_symlink("/proc/self/exe", Error);
    if (Error)
        return std::filesystem::current_path(Error).string();
    return Exe.parent_path().string();
}

void SetSystemFolder(std::string Folder) {
    // Trailing slashes go but "/" stays: "/opt/app//" becomes "/opt/app".
    while (Folder.size() > 1 && Folder.back() == '/')
        Folder.pop_back();
    const std::lock_guard Lock(Guard);
    Override = std::move(Folder);
}

} // namespace harvix::platform
