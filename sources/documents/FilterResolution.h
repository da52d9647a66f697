// Finds the document filter registered for a file's extension: extension → persistent
// handler (directly, or through the ProgID and its class) → the handler's IFilter add-in →
// the add-in's in-process server module.
#pragma once

#include "Registry.h"

#include <string>

namespace harvix::sources {

struct TFilterLocation {
    std::string FilterClassId; // registry text form, "{...}"
    std::string DllPath;       // empty: no filter found
};

// Every key is read under HKEY_LOCAL_MACHINE from Registry. "%systemroot%" (any letter case)
// in the module path becomes the system folder; nothing else in the path changes. Throws
// platform::ERegistryError when a value on the chain is not a string.
TFilterLocation ResolveFilter(const std::string& FileName, platform::TRegistry& Registry);

// The module path as registered, made loadable: "%systemroot%" replaced, then resolved.
std::string ExpandFilterPath(const std::string& Registered);

} // namespace harvix::sources
