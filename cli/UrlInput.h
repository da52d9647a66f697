// Which command-line inputs are web addresses.
#pragma once

#include <string>

namespace harvix::cli {

// True for an argument that begins with http:// or https:// (any letter case).
bool IsUrlInput(const std::string& Input);

} // namespace harvix::cli
