/*
 * Loads a filter plugin from the application's filters folder and gets its class factory through
 * DllGetClassObject. It creates an IFilter, loads the file through IPersistFile, then walks every
 * chunk and drains its text, summing UTF-16 units. The interfaces are released in the reverse
 * order they were taken, and the module is unloaded last.
 */
#include "PluginRead.h"

#include <dlfcn.h>
#include <vector>

namespace harvix::bench {

using namespace platform;

std::size_t ReadThroughPlugin(const std::string& Plugin, const CLSID& Class,
                              const std::string& Path) {
    void* Module = dlopen((std::string(HARVIX_BENCH_APP_DIR) + "/filters/" + Plugin).c_str(),
                          RTLD_NOW | RTLD_LOCAL);
    if (Module == nullptr)
        return 0;
    auto GetObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(Module, "DllGetClassObject"));
    IClassFactory* Factory = nullptr;
    GetObject(&Class, &IID_IClassFactory, reinterpret_cast<void**>(&Factory));
    IFilter* Filter = nullptr;
    Factory->CreateInstance(nullptr, IID_IFilter, reinterpret_cast<void**>(&Filter));
    IPersistFile* Persist = nullptr;
    Filter->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&Persist));
    // Each byte of Path becomes one UTF-16 unit.
    const std::u16string Wide(Path.begin(), Path.end());
    Persist->Load(Wide.c_str(), 0);
    ULONG Flags = 0;
    std::size_t Units = 0;
    if (Filter->Init(0, 0, nullptr, &Flags) == S_OK) {
        std::vector<WCHAR> Buffer(4096);
        STAT_CHUNK Stat{};
        while (Filter->GetChunk(&Stat) == S_OK) {
            // Count goes in as the buffer's capacity and comes back as the units written.
            // FILTER_S_LAST_TEXT still counts; the next call ends the chunk.
            for (;;) {
                ULONG Count = 4096;
                const HRESULT Result = Filter->GetText(&Count, Buffer.data());
                if (Result != S_OK && Result != FILTER_S_LAST_TEXT)
                    break;
                Units += Count;
            }
        }
    }
    Persist->Release();
    Filter->Release();
    Factory->Release();
    // The module is closed after every Release, since the objects' code lives in it.
    dlclose(Module);
    return Units;
}

} // namespace harvix::bench
