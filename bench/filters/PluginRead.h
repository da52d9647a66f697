// Reads a document through a filter plugin's COM interfaces, as the document reader does.
#pragma once

#include "ComTypes.h"

#include <cstddef>
#include <string>

namespace harvix::bench {

inline constexpr platform::CLSID PdfFilter = {
    0x2CF5F78D, 0xE706, 0x4A08, {0x80, 0xED, 0xE6, 0x3A, 0x10, 0x46, 0x08, 0x5C}};
inline constexpr platform::CLSID OoxmlFilter = {
    0x8BD3DE3B, 0x319A, 0x42EE, {0x89, 0x63, 0x20, 0x94, 0xBE, 0x5D, 0xDD, 0xC5}};

// The count of UTF-16 units the plugin (a file name in the application's filters/) gives for
// Path; 0 when the plugin cannot be loaded.
std::size_t ReadThroughPlugin(const std::string& Plugin, const platform::CLSID& Class,
                              const std::string& Path);

} // namespace harvix::bench
