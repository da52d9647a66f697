// A fresh temporary folder for one test, removed with its contents afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace harvix {

class TTestFolder {
public:
    TTestFolder() {
        std::string Template = (std::filesystem::temp_directory_path() / "harvix-XXXXXX").string();
        if (mkdtemp(Template.data()))
            FPath = Template;
    }
    ~TTestFolder() {
        std::error_code Ignored;
        if (!FPath.empty())
            std::filesystem::remove_all(FPath, Ignored);
    }
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

} // namespace harvix
