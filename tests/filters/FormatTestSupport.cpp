#include "FormatTestSupport.h"

#include "Harvix.h"
#include "Lines.h"
#include "PluginHarness.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace harvix::filters::test {

namespace fs = std::filesystem;

std::set<std::string> AddressesIn(const std::string& Utf8) {
    TTextLines Lines(Utf8);
    THarvix Engine(Lines);
    std::set<std::string> Out;
    for (const auto Address : Engine.Addresses())
        Out.emplace(Address);
    return Out;
}

std::string ReadBytes(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

ScratchFolder::ScratchFolder() {
    static std::atomic<int> Serial{0};
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string Name = Info != nullptr ? Info->name() : "x";
    for (char& C : Name)
        if (C == '/')
            C = '_';
    Folder = fs::temp_directory_path() / ("harvix-formats-" + std::to_string(getpid()) + "-" +
                                          std::to_string(Serial++) + "-" + Name);
    fs::create_directories(Folder);
}

ScratchFolder::~ScratchFolder() {
    std::error_code Ignored;
    fs::remove_all(Folder, Ignored);
}

std::string ScratchFolder::Write(const std::string& Name, const std::string& Bytes) const {
    const std::string Path = (Folder / Name).string();
    std::ofstream(Path, std::ios::binary) << Bytes;
    return Path;
}

std::string ScratchFolder::Copy(const std::string& Fixture, const std::string& Name) const {
    const fs::path Target = Folder / Name;
    fs::copy_file(FixturePath(Fixture), Target, fs::copy_options::overwrite_existing);
    return Target.string();
}

} // namespace harvix::filters::test
