#include "ComApartment.h"
#include "LongPath.h"
#include "Module.h"
#include "PlatformTestHooks.h"
#include "SystemFolder.h"
#include "TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace harvix {
namespace {

TEST(Guid, ParsesTheRegistryTextForm) {
    com::GUID Guid{};
    ASSERT_TRUE(com::GuidFromString("{89BCB740-6119-101A-BCB7-00DD010655AF}", Guid));
    EXPECT_EQ(Guid, com::IID_IFilter);
    ASSERT_TRUE(com::GuidFromString("{89bcb740-6119-101a-bcb7-00dd010655af}", Guid));
    EXPECT_EQ(Guid, com::IID_IFilter);
}

TEST(Guid, RejectsOtherForms) {
    for (const char* Text :
         {"", "{}", "89BCB740-6119-101A-BCB7-00DD010655AF", "{89BCB740-6119-101A-BCB7-00DD010655A}",
          "{89BCB740-6119-101A-BCB7-00DD010655AFF}", "{89BCB740+6119-101A-BCB7-00DD010655AF}",
          "{89BCB74G-6119-101A-BCB7-00DD010655AF}", "(89BCB740-6119-101A-BCB7-00DD010655AF)"}) {
        com::GUID Guid = com::IID_IUnknown;
        EXPECT_FALSE(com::GuidFromString(Text, Guid)) << Text;
        EXPECT_EQ(Guid, com::IID_IUnknown) << Text;
    }
}

TEST(Apartment, CountsPerThread) {
    EXPECT_EQ(com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED), com::S_OK);
    EXPECT_EQ(com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED), com::S_FALSE);
    int OtherDepth = -1;
    std::thread([&] {
        OtherDepth = com::ApartmentDepth();
        com::CoUninitialize(); // unbalanced: ignored
        OtherDepth += com::ApartmentDepth();
    }).join();
    EXPECT_EQ(OtherDepth, 0);
    EXPECT_EQ(com::ApartmentDepth(), 2);
    com::CoUninitialize();
    com::CoUninitialize();
    com::CoUninitialize();
    EXPECT_EQ(com::ApartmentDepth(), 0);
}

TEST(SystemFolder, IsTheExecutablesFolderUnlessSet) {
    const auto Exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(platform::SystemFolder(), Exe.parent_path().string());
    platform::SetSystemFolder("/opt/harvix/");
    EXPECT_EQ(platform::SystemFolder(), "/opt/harvix");
    platform::SetSystemFolder("");
    EXPECT_EQ(platform::SystemFolder(), Exe.parent_path().string());
}

TEST(LongPath, ResolvesLinksAndStepsOrKeepsThePath) {
    test::TTestFolder Folder;
    std::filesystem::create_directories(Folder.Path() / "real");
    std::ofstream(Folder.Path() / "real" / "f.so") << "x";
    std::filesystem::create_directory_symlink(Folder.Path() / "real", Folder.Path() / "link");
    const std::string Real = std::filesystem::canonical(Folder.Path() / "real" / "f.so").string();
    EXPECT_EQ(platform::LongPathName((Folder.Path() / "link" / ".." / "link" / "f.so").string()),
              Real);
    const std::string Missing = (Folder.Path() / "Missing" / "F.so").string();
    EXPECT_EQ(platform::LongPathName(Missing), Missing);
    EXPECT_EQ(platform::LongPathName(""), "");
}

TEST(Module, MissingModuleAndExport) {
    EXPECT_EQ(platform::LoadLibrary("/nonexistent/filter.so"), nullptr);
    EXPECT_EQ(platform::LoadLibrary(""), nullptr);
    EXPECT_EQ(platform::GetProcAddress(nullptr, "DllGetClassObject"), nullptr);
    EXPECT_FALSE(platform::FreeLibrary(nullptr));
}

} // namespace
} // namespace harvix
