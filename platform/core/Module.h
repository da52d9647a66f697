// Stands in for LoadLibraryA, GetProcAddress and FreeLibrary: dlopen, dlsym, dlclose.
#pragma once

#include <string>

namespace harvix::platform {

using HMODULE = void*;

// Null when the module cannot be loaded, also when its file is cut short or not a regular
// file. Each load is counted; each free undoes one.
HMODULE LoadLibrary(const std::string& Path);
// Null when the module does not export Name.
void* GetProcAddress(HMODULE Module, const char* Name);
bool FreeLibrary(HMODULE Module);

} // namespace harvix::platform
