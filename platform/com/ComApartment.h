// Stands in for the COM library calls the document reader makes: apartment entry and exit,
// kept as a count per thread, and the text form of class identifiers.
#pragma once

#include "ComTypes.h"

#include <string_view>

namespace harvix::platform {

inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// S_OK on the thread's first entry, S_FALSE on a nested one.
HRESULT CoInitializeEx(void* Reserved, DWORD CoInit);
// Leaves one level; extra calls are ignored.
void CoUninitialize();
// How many entries of the calling thread are not yet left.
int ApartmentDepth();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", hexadecimal in either case. False when Text has
// any other form; Out is then untouched.
bool GuidFromString(std::string_view Text, GUID& Out);

} // namespace harvix::platform
