#include "FolderWalk.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace harvix::sources {
namespace {

std::string JoinPath(const std::string& Folder, const std::string& Name) {
    if (!Folder.empty() && Folder.back() == '/')
        return Folder + Name;
    return Folder + "/" + Name;
}

// The names in one folder, sorted; the folder is closed again before its subfolders are
// walked, so a deep tree holds no more than one descriptor.
bool ListNames(const std::string& Folder, std::vector<std::string>& Names, int& Error) {
    DIR* Handle = ::opendir(Folder.c_str());
    if (!Handle) {
        Error = errno;
        return false;
    }
    errno = 0;
    while (const dirent* Entry = ::readdir(Handle)) {
        const std::string_view Name = Entry->d_name;
        if (Name != "." && Name != "..")
            Names.emplace_back(Name);
        errno = 0;
    }
    Error = errno;
    ::closedir(Handle);
    // std::string compares as unsigned bytes: byte order of the names.
    std::sort(Names.begin(), Names.end());
    return Error == 0;
}

void Walk(const std::string& Folder, const std::function<void(const TFolderEntry&)>& Visit) {
    std::vector<std::string> Names;
    int Error = 0;
    if (!ListNames(Folder, Names, Error)) {
        Visit({Folder, TFolderEntryKind::Unreadable, Error});
        return;
    }
    for (const std::string& Name : Names) {
        const std::string Path = JoinPath(Folder, Name);
        struct stat Info {};
        if (::lstat(Path.c_str(), &Info) != 0) {
            Visit({Path, TFolderEntryKind::Unreadable, errno});
        } else if (S_ISDIR(Info.st_mode)) {
            Walk(Path, Visit);
        } else if (S_ISREG(Info.st_mode)) {
            Visit({Path, TFolderEntryKind::File, 0});
        } else {
            Visit({Path, TFolderEntryKind::Skipped, 0});
        }
    }
}

} // namespace

void WalkFolder(const std::string& Root, const std::function<void(const TFolderEntry&)>& Visit) {
    Walk(Root, Visit);
}

} // namespace harvix::sources
