// A private system folder per test: registry/ with a hive the test writes, filters/ with copies
// of the fake filter plugins under the names the test chooses.
#pragma once

#include "PlatformTestHooks.h"
#include "SystemFolder.h"
#include "TestFolder.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace harvix::sources {

inline constexpr const char* HandlerId = "{11111111-0000-0000-0000-000000000001}";
inline constexpr const char* FilterId = "{22222222-0000-0000-0000-0000000000AB}";

class FilterFixture : public testing::Test {
protected:
    test::TTestFolder Folder;

    void SetUp() override {
        std::filesystem::create_directories(Folder.Path() / "registry");
        std::filesystem::create_directories(Folder.Path() / "filters");
        platform::SetSystemFolder(Folder.Path().string());
        unsetenv("HARVIX_FAKE_FILTER");
    }
    void TearDown() override {
        platform::SetSystemFolder("");
        unsetenv("HARVIX_FAKE_FILTER");
    }

    void WriteHive(const std::string& Text, const std::string& Name = "test.reg") {
        std::ofstream(Folder.Path() / "registry" / Name) << Text;
    }
    // Copies a built plugin into filters/ under Name; returns its full path.
    std::string InstallPlugin(const std::string& Name, const char* Built = FAKE_FILTER_PATH) {
        const auto Target = Folder.Path() / "filters" / Name;
        std::filesystem::copy_file(Built, Target);
        return Target.string();
    }
    // The usual chain for Extension, ending in %SystemRoot%/filters/<Plugin>.
    void RegisterFilter(const std::string& Extension, const std::string& Plugin) {
        WriteHive("Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_LOCAL_MACHINE\\Software\\Classes\\" +
                  Extension + "\\PersistentHandler]\n@=\"" + HandlerId +
                  "\"\n\n[HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\" + HandlerId +
                  "\\PersistentAddinsRegistered\\{89BCB740-6119-101A-BCB7-00DD010655AF}]\n@=\"" +
                  FilterId + "\"\n\n[HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\" + FilterId +
                  "\\InprocServer32]\n@=\"%SystemRoot%/filters/" + Plugin + "\"\n");
    }
    std::string DocumentPath(const std::string& Name) {
        const auto Path = Folder.Path() / Name;
        std::ofstream(Path) << "document bytes";
        return Path.string();
    }
    static bool IsLoaded(const std::string& Path) {
        void* Handle = dlopen(Path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (Handle)
            dlclose(Handle);
        return Handle != nullptr;
    }
};

// Keeps a plugin loaded for the test to read its log and reference count.
class TPluginProbe {
public:
    explicit TPluginProbe(const std::string& Path) : FHandle(dlopen(Path.c_str(), RTLD_NOW)) {}
    ~TPluginProbe() {
        if (FHandle)
            dlclose(FHandle);
    }
    std::string Log() const {
        return reinterpret_cast<const char* (*)()>(dlsym(FHandle, "FakeFilterLog"))();
    }
    int LiveReferences() const {
        return reinterpret_cast<int (*)()>(dlsym(FHandle, "FakeFilterLiveReferences"))();
    }

private:
    void* FHandle;
};

} // namespace harvix::sources
