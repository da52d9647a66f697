/*
 * Checks the platform layer's Windows-style shims: GUID text parsing, per-thread apartment
 * counting, the system folder, long path resolution and module loading. Each test calls a shim
 * directly and compares its result with fixed constants or with what std::filesystem reports for
 * the same path. The only setting a test changes that other tests share is the system folder, and
 * the test sets it back to empty before it ends.
 */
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

namespace harvix::platform {
namespace {

TEST(Guid, ParsesTheRegistryTextForm) {
    platform::GUID Guid{};
    // Upper-case and lower-case hex digits must parse to the same GUID.
    ASSERT_TRUE(platform::GuidFromString("{89BCB740-6119-101A-BCB7-00DD010655AF}", Guid));
    EXPECT_EQ(Guid, platform::IID_IFilter);
    ASSERT_TRUE(platform::GuidFromString("{89bcb740-6119-101a-bcb7-00dd010655af}", Guid));
    EXPECT_EQ(Guid, platform::IID_IFilter);
}

TEST(Guid, RejectsOtherForms) {
    // In order: empty, braces only, no braces, one digit short, one digit too many, a wrong
    // separator, a non-hex digit and round brackets instead of braces.
    for (const char* Text :
         {"", "{}", "89BCB740-6119-101A-BCB7-00DD010655AF", "{89BCB740-6119-101A-BCB7-00DD010655A}",
          "{89BCB740-6119-101A-BCB7-00DD010655AFF}", "{89BCB740+6119-101A-BCB7-00DD010655AF}",
          "{89BCB74G-6119-101A-BCB7-00DD010655AF}", "(89BCB740-6119-101A-BCB7-00DD010655AF)"}) {
        // The output starts as IID_IUnknown so the test can see that a rejected string leaves it
        // untouched.
        platform::GUID Guid = platform::IID_IUnknown;
        EXPECT_FALSE(platform::GuidFromString(Text, Guid)) << Text;
        EXPECT_EQ(Guid, platform::IID_IUnknown) << Text;
    }
}

TEST(Apartment, CountsPerThread) {
    // The first call on a thread gives S_OK and a repeat gives S_FALSE, but both count, which is
    // why the depth is 2 further down.
    EXPECT_EQ(platform::CoInitializeEx(nullptr, platform::COINIT_APARTMENTTHREADED),
              platform::S_OK);
    EXPECT_EQ(platform::CoInitializeEx(nullptr, platform::COINIT_APARTMENTTHREADED),
              platform::S_FALSE);
    int OtherDepth = -1;
    // The count belongs to each thread: a fresh thread sees 0, and its unbalanced CoUninitialize
    // keeps it at 0, so the sum is 0 + 0 = 0.
    std::thread([&] {
        OtherDepth = platform::ApartmentDepth();
        platform::CoUninitialize(); // unbalanced: ignored
        OtherDepth += platform::ApartmentDepth();
    }).join();
    EXPECT_EQ(OtherDepth, 0);
    EXPECT_EQ(platform::ApartmentDepth(), 2);
    // Three calls against a depth of 2; the extra one must leave the depth at 0 rather than below
    // it.
    platform::CoUninitialize();
    platform::CoUninitialize();
    platform::CoUninitialize();
    EXPECT_EQ(platform::ApartmentDepth(), 0);
}

TEST(SystemFolder, IsTheExecutablesFolderUnlessSet) {
    const auto Exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(platform::SystemFolder(), Exe.parent_path().string());
    // A trailing slash is dropped from the stored folder, and setting it to empty brings back the
    // executable's folder.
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
    // The path runs through the symlink, up through "..", and back through the link, and must come
    // out equal to the canonical path of the real file.
    EXPECT_EQ(platform::LongPathName((Folder.Path() / "link" / ".." / "link" / "f.so").string()),
              Real);
    const std::string Missing = (Folder.Path() / "Missing" / "F.so").string();
    // A path that does not exist comes back exactly as given, letter case included.
    EXPECT_EQ(platform::LongPathName(Missing), Missing);
    EXPECT_EQ(platform::LongPathName(""), "");
}

TEST(Module, MissingModuleAndExport) {
    // Each failure shows as nullptr or false, and the other calls accept the null handle a failed
    // load returns.
    EXPECT_EQ(platform::LoadLibrary("/nonexistent/filter.so"), nullptr);
    EXPECT_EQ(platform::LoadLibrary(""), nullptr);
    EXPECT_EQ(platform::GetProcAddress(nullptr, "DllGetClassObject"), nullptr);
    EXPECT_FALSE(platform::FreeLibrary(nullptr));
}

} // namespace
} // namespace harvix::platform
