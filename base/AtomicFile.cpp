#include "AtomicFile.h"

#include "FileIO.h"
#include "UniqueFd.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace harvix::base {

namespace {

std::string FolderOf(const std::string& Path) {
    const auto Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

} // namespace

int WriteFileAtomically(const std::string& Path, std::string_view Bytes) {
    // Renaming over a symbolic link would replace the link, not the file the user meant.
    std::string Target = Path;
    if (char* Real = ::realpath(Path.c_str(), nullptr)) {
        Target = Real;
        std::free(Real);
    }
    std::string Template = Target + ".XXXXXX";
    std::vector<char> Name(Template.begin(), Template.end());
    Name.push_back('\0');
    UniqueFd Fd(::mkostemp(Name.data(), O_CLOEXEC));
    if (!Fd)
        return errno;
    const std::string TempPath(Name.data());

    auto Fail = [&](int Error) {
        ::unlink(TempPath.c_str());
        return Error;
    };

    struct stat Old {};
    mode_t Mode;
    if (::stat(Target.c_str(), &Old) == 0) {
        Mode = Old.st_mode & 07777;
    } else {
        const mode_t Mask = ::umask(0);
        ::umask(Mask);
        Mode = 0666 & ~Mask;
    }
    if (::fchmod(Fd.Get(), Mode) != 0)
        return Fail(errno);
    if (!WriteAll(Fd.Get(), Bytes))
        return Fail(errno);
    if (::fsync(Fd.Get()) != 0)
        return Fail(errno);
    if (Fd.Reset() != 0)
        return Fail(errno);
    if (::rename(TempPath.c_str(), Target.c_str()) != 0)
        return Fail(errno);
    // The rename itself must reach the disk too, or a crash could bring back the old file.
    UniqueFd Folder(::open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Folder)
        ::fsync(Folder.Get());
    return 0;
}

} // namespace harvix::base
