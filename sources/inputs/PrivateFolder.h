// A temporary folder only this user can enter, removed with everything in it when the object
// goes: where a member that a document filter must open as a file is written.
#pragma once

#include <string>

namespace harvix::sources {

class TPrivateFolder {
public:
    // Throws std::system_error when no folder can be made.
    TPrivateFolder();
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;
    ~TPrivateFolder();

    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

} // namespace harvix::sources
