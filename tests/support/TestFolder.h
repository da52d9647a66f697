// A fresh temporary folder for one test (mkdtemp: private and unique, in $TMPDIR or /tmp), removed
// with its contents afterwards, also where the test took its own rights away.
#pragma once

#include <filesystem>
#include <string>

namespace harvix::test {

class TTestFolder {
public:
    TTestFolder();
    ~TTestFolder();
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& Path() const { return FPath; }
    // Writes Bytes to Name inside the folder and returns the file's path.
    std::string Write(const std::string& Name, const std::string& Bytes) const;

private:
    std::filesystem::path FPath;
};

// The bytes of a file; empty when it cannot be read.
std::string ReadWhole(const std::filesystem::path& Path);

} // namespace harvix::test
