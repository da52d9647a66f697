/*
 * Makes a new folder of its own under TMPDIR, or under /tmp when TMPDIR is unset or empty, and
 * removes it with all its content on destruction.
 */
#include "PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace harvix::sources {

TPrivateFolder::TPrivateFolder() {
    const char* Temp = std::getenv("TMPDIR");
    std::string Pattern = std::string(Temp && *Temp ? Temp : "/tmp") + "/harvix-XXXXXX";
    std::vector<char> Name(Pattern.begin(), Pattern.end());
    Name.push_back('\0');
    // mkdtemp makes the folder with mode 0700.
    if (!::mkdtemp(Name.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    FPath = Name.data();
}

TPrivateFolder::~TPrivateFolder() {
    // Removal errors are dropped, so the destructor never throws.
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
}

} // namespace harvix::sources
