#include "TestFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace harvix::test {

TTestFolder::TTestFolder() {
    std::string Template = (std::filesystem::temp_directory_path() / "harvix-XXXXXX").string();
    if (mkdtemp(Template.data()))
        FPath = Template;
}

namespace {

// A test may take its own rights away from a folder to see a failure; they come back before
// the folder is removed. Links are not followed.
void GiveRightsBack(const std::filesystem::path& Folder) {
    std::error_code Ignored;
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, Ignored);
    for (const auto& Entry : std::filesystem::directory_iterator(Folder, Ignored))
        if (Entry.is_directory(Ignored) && !Entry.is_symlink(Ignored))
            GiveRightsBack(Entry.path());
}

} // namespace

TTestFolder::~TTestFolder() {
    if (FPath.empty())
        return;
    GiveRightsBack(FPath);
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
}

std::string TTestFolder::Write(const std::string& Name, const std::string& Bytes) const {
    const std::filesystem::path File = FPath / Name;
    std::filesystem::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary) << Bytes;
    return File.string();
}

std::string ReadWhole(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

} // namespace harvix::test
