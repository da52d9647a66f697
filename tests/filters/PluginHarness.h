// Loads a filter plugin with dlopen and reads a document through its COM interfaces, the way
// the document reader does.
#pragma once

#include "ComTypes.h"

#include <string>
#include <vector>

namespace harvix::filters::test {

struct PluginInfo {
    std::string FileName; // in the application's filters/ folder
    com::CLSID FilterClass;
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
    com::HRESULT GetClassObject(const com::CLSID& Class, const com::IID& Iid, void** Object) const;
    com::HRESULT CanUnloadNow() const { return CanUnload(); }
    // A new filter object with its IPersistFile view; both null on failure.
    bool CreateFilter(com::IFilter** Filter, com::IPersistFile** Persist) const;

    const PluginInfo& Info;

private:
    void* Handle = nullptr;
    com::DllGetClassObjectFn GetObject = nullptr;
    com::DllCanUnloadNowFn CanUnload = nullptr;
};

struct ReadResult {
    com::HRESULT InitResult = com::E_FAIL;
    std::vector<std::u16string> Chunks;   // text of each text chunk
    std::string Utf8;                     // all text, converted
    bool EndedCleanly = false;            // GetChunk ended with FILTER_E_END_OF_CHUNKS
    com::HRESULT EndResult = com::E_FAIL; // what the last GetChunk returned
    // The failure that ended the read, from Init or from a later GetChunk; S_OK for a clean end.
    com::HRESULT Failure() const {
        if (InitResult != com::S_OK)
            return InitResult;
        return EndedCleanly ? com::S_OK : EndResult;
    }
};

// Loads Path (UTF-8) and pulls every chunk with GetText pieces of at most Count units.
ReadResult ReadDocument(const LoadedPlugin& Plugin, const std::string& Path,
                        com::ULONG Count = 4096);

std::string FixturePath(const std::string& Name);
std::string AppDir();

} // namespace harvix::filters::test
