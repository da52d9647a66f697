/*
 * Loads a filter plugin's shared object from the application folder and drives it the way a host
 * does. DllGetClassObject gives a factory, CreateInstance gives an IFilter, and QueryInterface
 * gives its IPersistFile; then come Load, Init and a loop of GetChunk and GetText calls.
 * LoadedPlugin owns the dlopen handle and the two entry points, and ReadDocument borrows it.
 * ReadDocument keeps each text chunk as UTF-16 and also joins them as UTF-8. A LoadedPlugin must
 * outlive every object obtained through it, since its destructor unloads the code those objects
 * run.
 */
#include "PluginHarness.h"

#include "FilterClassIds.h"
#include "PathUtf16.h"
#include "Utf16.h"

#include <dlfcn.h>

namespace harvix::filters::test {

using namespace platform;

const PluginInfo PdfPlugin{"pdf_filter.so", PdfFilterClassId};
const PluginInfo OoxmlPlugin{"ooxml_filter.so", OoxmlFilterClassId};
const PluginInfo LegacyPlugin{"legacy_office_filter.so", LegacyOfficeFilterClassId};
const PluginInfo RtfPlugin{"rtf_filter.so", RtfFilterClassId};
const PluginInfo OdfPlugin{"odf_filter.so", OpenDocumentFilterClassId};
const PluginInfo EpubPlugin{"epub_filter.so", EpubFilterClassId};
const PluginInfo MailPlugin{"mail_filter.so", MailFilterClassId};

// HARVIX_TEST_APP_DIR is a macro the build must define. Plugins are looked up in the filters
// folder beneath it.
std::string AppDir() {
    return HARVIX_TEST_APP_DIR;
}

LoadedPlugin::LoadedPlugin(const PluginInfo& Info, bool Global) : Info(Info) {
    const std::string Path = AppDir() + "/filters/" + Info.FileName;
    // RTLD_NOW resolves every symbol at load time, so a plugin with an unresolved name fails here
    // rather than partway through a test.
    Handle = dlopen(Path.c_str(), RTLD_NOW | (Global ? RTLD_GLOBAL : RTLD_LOCAL));
    if (Handle == nullptr)
        return;
    GetObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(Handle, "DllGetClassObject"));
    CanUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(Handle, "DllCanUnloadNow"));
    // A library that lacks either entry point is closed at once, leaving Loaded() false.
    // GetClassObject and CanUnloadNow must not be called after that, because their function
    // pointers are null.
    if (GetObject == nullptr || CanUnload == nullptr) {
        dlclose(Handle);
        Handle = nullptr;
    }
}

LoadedPlugin::~LoadedPlugin() {
    if (Handle != nullptr)
        dlclose(Handle);
}

HRESULT LoadedPlugin::GetClassObject(const CLSID& Class, const IID& Iid, void** Object) const {
    return GetObject(&Class, &Iid, Object);
}

bool LoadedPlugin::CreateFilter(IFilter** Filter, IPersistFile** Persist) const {
    *Filter = nullptr;
    *Persist = nullptr;
    IClassFactory* Factory = nullptr;
    // The HRESULT is ignored, and a null Factory is what marks failure. The same holds for
    // CreateInstance below.
    GetObject(&Info.FilterClass, &IID_IClassFactory, reinterpret_cast<void**>(&Factory));
    if (Factory == nullptr)
        return false;
    Factory->CreateInstance(nullptr, IID_IFilter, reinterpret_cast<void**>(Filter));
    Factory->Release();
    if (*Filter == nullptr)
        return false;
    (*Filter)->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(Persist));
    // QueryInterface is also judged by the pointer it leaves. On failure the filter is released,
    // so the caller gets both pointers null.
    if (*Persist == nullptr) {
        (*Filter)->Release();
        *Filter = nullptr;
        return false;
    }
    return true;
}

// Count is the size of each GetText request in WCHARs. The buffer holds Count + 1 units, although
// GetText is told only Count.
ReadResult ReadDocument(const LoadedPlugin& Plugin, const std::string& Path, ULONG Count) {
    ReadResult Result;
    IFilter* Filter = nullptr;
    IPersistFile* Persist = nullptr;
    if (!Plugin.CreateFilter(&Filter, &Persist))
        return Result;
    const std::u16string WidePath = base::PathToUtf16(Path);
    // The result of Load is not kept; only the Init result is recorded.
    Persist->Load(WidePath.c_str(), 0);
    ULONG Flags = 0;
    Result.InitResult = Filter->Init(0, 0, nullptr, &Flags);
    if (Result.InitResult == S_OK) {
        std::vector<WCHAR> Buffer(Count + 1);
        // A bound keeps a broken filter from looping the test for ever.
        for (int Calls = 0; Calls < 1000000; ++Calls) {
            STAT_CHUNK Stat{};
            const HRESULT Chunk = Filter->GetChunk(&Stat);
            Result.EndResult = Chunk;
            // FILTER_E_END_OF_CHUNKS is the only clean end. Any other failure stops the read with
            // EndedCleanly false and EndResult holding the code.
            if (Chunk == FILTER_E_END_OF_CHUNKS) {
                Result.EndedCleanly = true;
                break;
            }
            if (Chunk != S_OK)
                break;
            // Chunks that are not text are skipped without reading, so only text chunks reach
            // Chunks.
            if (Stat.flags != CHUNK_TEXT)
                continue;
            std::u16string Text;
            for (;;) {
                ULONG Got = Count;
                const HRESULT Piece = Filter->GetText(&Got, Buffer.data());
                // FILTER_S_LAST_TEXT still carries text, which is appended before the loop calls
                // again and gets FILTER_E_NO_MORE_TEXT.
                if (Piece == FILTER_E_NO_MORE_TEXT)
                    break;
                if (Piece != S_OK && Piece != FILTER_S_LAST_TEXT)
                    break;
                // A Got above Count would read past the buffer, so the chunk's text stops there.
                if (Got > Count)
                    break;
                Text.append(Buffer.data(), Got);
            }
            // A text chunk that yields no text still adds an empty entry, so Chunks keeps one
            // entry per text chunk.
            Result.Chunks.push_back(Text);
        }
    }
    // The interfaces are released here while the caller's LoadedPlugin still holds the code.
    Persist->Release();
    Filter->Release();
    for (const auto& Chunk : Result.Chunks)
        Result.Utf8 += base::Utf16ToUtf8(Chunk);
    return Result;
}

} // namespace harvix::filters::test
