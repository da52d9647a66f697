// A fresh temporary folder per test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace harvix {

class TTestFolder {
public:
    TTestFolder() {
        std::string Template = (std::filesystem::temp_directory_path() / "harvix-XXXXXX").string();
        FPath = mkdtemp(Template.data());
    }
    ~TTestFolder() {
        std::error_code Error;
        std::filesystem::remove_all(FPath, Error);
    }
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

} // namespace harvix
