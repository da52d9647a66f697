#include "TestFolder.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace harvix::test {

TTestFolder::TTestFolder() {
    std::string Template = (std::filesystem::temp_directory_path() / "harvix-XXXXXX").string();
    if (mkdtemp(Template.data()))
        FPath = Template;
}

TTestFolder::~TTestFolder() {
    std::error_code Ignored;
    if (!FPath.empty())
        std::filesystem::remove_all(FPath, Ignored);
}

std::string TTestFolder::Write(const std::string& Name, const std::string& Bytes) const {
    const std::filesystem::path File = FPath / Name;
    std::filesystem::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary) << Bytes;
    return File.string();
}

} // namespace harvix::test
