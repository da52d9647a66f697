// Loads a filter plugin with dlopen and reads a document through its COM interfaces, the way
// the document reader does.
#pragma once

#include "ComTypes.h"
#include "Fixtures.h"

#include <string>
#include <vector>

namespace harvix::filters::test {

struct PluginInfo {
    std::string FileName; // in the application's filters/ folder
    platform::CLSID FilterClass;
};

extern const PluginInfo PdfPlugin;
extern const PluginInfo OoxmlPlugin;
extern const PluginInfo LegacyPlugin;
extern const PluginInfo RtfPlugin;
extern const PluginInfo OdfPlugin;
extern const PluginInfo EpubPlugin;
extern const PluginInfo MailPlugin;

class LoadedPlugin {
public:
    // Global: its symbols are offered to every later load, as some hosts load plugins.
    explicit LoadedPlugin(const PluginInfo& Info, bool Global = false);
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    bool Loaded() const { return Handle != nullptr; }
    platform::HRESULT GetClassObject(const platform::CLSID& Class, const platform::IID& Iid,
                                     void** Object) const;
    platform::HRESULT CanUnloadNow() const { return CanUnload(); }
    // A new filter object with its IPersistFile view; both null on failure.
    bool CreateFilter(platform::IFilter** Filter, platform::IPersistFile** Persist) const;

    const PluginInfo& Info;

private:
    void* Handle = nullptr;
    platform::DllGetClassObjectFn GetObject = nullptr;
    platform::DllCanUnloadNowFn CanUnload = nullptr;
};

struct ReadResult {
    platform::HRESULT InitResult = platform::E_FAIL;
    std::vector<std::u16string> Chunks;             // text of each text chunk
    std::string Utf8;                               // all text, converted
    bool EndedCleanly = false;                      // GetChunk ended with FILTER_E_END_OF_CHUNKS
    platform::HRESULT EndResult = platform::E_FAIL; // what the last GetChunk returned
    // The failure that ended the read, from Init or from a later GetChunk; S_OK for a clean end.
    platform::HRESULT Failure() const {
        if (InitResult != platform::S_OK)
            return InitResult;
        return EndedCleanly ? platform::S_OK : EndResult;
    }
};

// Loads Path (UTF-8) and pulls every chunk with GetText pieces of at most Count units.
ReadResult ReadDocument(const LoadedPlugin& Plugin, const std::string& Path,
                        platform::ULONG Count = 4096);

using harvix::test::FixturePath;
std::string AppDir();

} // namespace harvix::filters::test
