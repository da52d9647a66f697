// Which files go to the document reader, and which are refused on a 64-bit system.
#pragma once

#include <string>
#include <string_view>

namespace harvix::sources {

// From the file name's last dot on, dot included, letter case kept; empty without a dot.
std::string ExtractFileExt(std::string_view Path);
// Exact, case-sensitive comparison: ".PDF" is no document extension.
bool IsDocumentExtension(std::string_view Extension);
bool IsOfficeXExtension(std::string_view Extension);

} // namespace harvix::sources
