#include "Module.h"

#include "ModuleFile.h"

#include <dlfcn.h>

namespace harvix::platform {

HMODULE LoadLibrary(const std::string& Path) {
    if (Path.empty())
        return nullptr;
    // A damaged plugin fails its load; mapped as it is, it could kill the process.
    if (!HoldsEveryLoadableSegment(Path))
        return nullptr;
    // Filters are plugins: their symbols stay private to them.
    return dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(HMODULE Module, const char* Name) {
    return Module ? dlsym(Module, Name) : nullptr;
}

bool FreeLibrary(HMODULE Module) {
    return Module && dlclose(Module) == 0;
}

} // namespace harvix::platform
