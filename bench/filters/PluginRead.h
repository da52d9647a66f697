// Reads a document through a filter plugin's COM interfaces, as the document reader does.
#pragma once

#include "ComTypes.h"
#include "FilterClassIds.h"

#include <cstddef>
#include <string>

namespace harvix::bench {

// The count of UTF-16 units the plugin (a file name in the application's filters/) gives for
// Path; 0 when the plugin cannot be loaded.
std::size_t ReadThroughPlugin(const std::string& Plugin, const platform::CLSID& Class,
                              const std::string& Path);

} // namespace harvix::bench
