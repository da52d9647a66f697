// Recognises an OLE2 compound file by its signature: legacy Office documents are one, and so
// is a password-protected Office Open XML package.
#pragma once

#include <string>

namespace harvix::filters {

bool HasOle2Signature(const std::string& Path);

} // namespace harvix::filters
