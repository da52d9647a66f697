// Shared by the tests of the mail, OpenDocument, RTF and EPUB plugins: the addresses the engine
// finds in a text, and a scratch folder.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace harvix::filters::test {

// Every address the extraction engine accepts in Utf8, as it lists them.
std::set<std::string> AddressesIn(const std::string& Utf8);

std::string ReadBytes(const std::string& Path);

// A folder of its own for one test, removed with it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Write(const std::string& Name, const std::string& Bytes) const;
    std::string Copy(const std::string& Fixture, const std::string& Name) const;
    const std::filesystem::path& Path() const { return Folder; }

private:
    std::filesystem::path Folder;
};

} // namespace harvix::filters::test
